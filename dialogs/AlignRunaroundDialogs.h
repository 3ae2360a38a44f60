#pragma once
// Two small dialogs whose choices the selection tool carries out after OK:
//   CDlgAlignFrame      how the selected frames line up across and down, optionally against the
//                       frame selected first, shown on a miniature of the page (CPreviewAlign)
//                       before anything moves
//   CDlgTextRunaround   "Text Runaround": how text flows around a frame (not at all, around its
//                       rectangle, around its actual shape) and the margin in points, 0-1000
//
// The align dialog works on an AlignSelection that the command fills from the selection (the
// page rectangle, the selected frames, the anchor and the first leftmost and topmost frames);
// it reads the three choices back on OK. Text Runaround's three picture buttons are checkable
// tool buttons of one exclusive group: the arrow keys move the focus among them and Space
// chooses. A margin that is not a whole number from 0 to 1000 is refused at OK.
#include "dialogs/AlignItems.h"
#include "platform/GdiObjects.h"
#include "platform/framework/FwModal.h"

#include <QToolButton>

#include <array>
#include <vector>

class CIntEdit;
class CPreviewAlign;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;

struct AlignRunaroundIds {
    static constexpr int32 Sample = 4096;
    static constexpr int32 SamplePlace = 1423;
    static constexpr int32 ToFirstSelected = 1297;
    // "Horizontal": No Change, Left Sides, Centers, Right Sides.
    static constexpr int32 AcrossNoChange = 1419;
    static constexpr int32 AcrossLeft = 1420;
    static constexpr int32 AcrossCenters = 1176;
    static constexpr int32 AcrossRight = 1421;
    // "Vertical": No Change, Top Sides, Centers, Bottom Sides.
    static constexpr int32 DownNoChange = 1415;
    static constexpr int32 DownTop = 1416;
    static constexpr int32 DownCenters = 1417;
    static constexpr int32 DownBottom = 1418;

    static constexpr int32 RunaroundNone = 1219;
    static constexpr int32 RunaroundRectangle = 1220;
    static constexpr int32 RunaroundShape = 1221;
    static constexpr int32 Margin = 1222;
    static constexpr int32 MarginSpin = 1400;
    // The pictures of the three buttons.
    static constexpr uint32 FirstBitmap = 159;
};

class CDlgAlignFrame : public FwDialog {
    Q_OBJECT
public:
    static constexpr int32 kTemplateId = 508;
    explicit CDlgAlignFrame(QWidget* parent = nullptr);

    // The choices: 0 no change, 1 left (top) sides, 2 centres, 3 right (bottom) sides; -1 until
    // the command sets them.
    int32 horizontalMode = -1;
    int32 verticalMode = -1;
    int32 spare = 0;
    int32 toFirstSelected = 0;
    // What the command hands over of the selection.
    AlignSelection selection;

    bool OnInitDialog() override;
    void OnOK() override;

    // Reads the controls into the choices and redraws the sample.
    void OnChoiceClicked();
    // The items' offsets for the current choices (the sample calls this before it draws).
    void ComputeOffsets();

    const std::vector<AlignItem>& Items() const { return items_; }
    int16 ItemCount() const { return itemCount_; }
    const plat::Rect& PageArea() const { return pageArea_; }
    const plat::Rect& PageOutline() const { return pageOutline_; }
    // The anchor item drawn in green, or -1 without "To First Selected Frame".
    int32 AnchorItem() const;
    CPreviewAlign* Sample() const { return sample_; }

private:
    void ReadChoices();
    void ShowChoices();

    std::array<QAbstractButton*, 4> across_{};
    std::array<QAbstractButton*, 4> down_{};
    QCheckBox* toFirst_ = nullptr;
    CPreviewAlign* sample_ = nullptr;
    std::vector<AlignItem> items_;
    int16 anchorIndex_ = -1;
    int16 topmostIndex_ = 0;
    int16 leftmostIndex_ = 0;
    int16 itemCount_ = 0;
    plat::Rect pageArea_;
    plat::Rect pageOutline_;
};

// A checkable picture button of an exclusive group: the arrow keys move the focus to the
// previous or next button of its group (round the ends), Space chooses the focused one.
class CPictureRadioButton : public QToolButton {
    Q_OBJECT
public:
    using QToolButton::QToolButton;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class CDlgTextRunaround : public FwDialog {
    Q_OBJECT
public:
    static constexpr int32 kTemplateId = 162;
    static constexpr int32 kMarginMax = 1000;
    explicit CDlgTextRunaround(QWidget* parent = nullptr);
    ~CDlgTextRunaround() override;

    int32 margin = 0; // points
    int32 mode = 0;   // 0 none, 1 rectangular boundary, 2 actual shape

    bool OnInitDialog() override;
    void OnOK() override;

    QAbstractButton* Button(int32 mode) const;

private:
    void FreeBitmaps();

    std::array<CPictureRadioButton*, 3> buttons_{};
    QButtonGroup* group_ = nullptr;
    CIntEdit* margin_ = nullptr;
    std::array<plat::HBitmap, 3> bitmaps_{};
};
