#pragma once
// The font boxes of the toolbars and dialogs.
//
// CFontComboBox shows a CFontArray (not owned): item i is face i of the list, its text the face
// name (so typing a letter jumps to the faces), and every row is drawn through a plat::Dc: the
// background by state, a mark for TrueType and device faces at left + 2 (mask then mark, so the
// row colour shows around it) and the name from left + 15, in the box's own font. The list is
// read only while filling and drawing; after a rebuild of the list the box must be filled again.
//
// CFontSizeComboBox is an editable size box that adds nothing typed to its list and reports
// Enter in its edit to its parent as the FontSizeComboBoxEnter signal, once per key press.
#include "platform/ColorRef.h"
#include "platform/GdiObjects.h"
#include "platform/GdiTypes.h"
#include "platform/Rect.h"
#include "platform/Types.h"

#include <QComboBox>
#include <string>

class CFontArray;
class QKeyEvent;
class QLineEdit;
struct FwDrawItemInfo;

namespace plat {
class Dc;
}

// Draws a face's type mark at x, vertically centred in the row: the mask ORed in, then the mark
// ANDed over it, so the row's colour stays around it.
void DrawFontTypeMark(plat::Dc& dc, plat::HBitmap mark, plat::HBitmap mask, int32 x, const plat::Rect& row);

// Draws a face name from the rectangle's left, vertically centred and clipped to it, in the font
// and colour given, over what the row shows.
void DrawFaceName(plat::Dc& dc, const plat::LogFont& font, plat::ColorRef color, const plat::Rect& textRect,
                  const std::string& name);

class CFontComboBox : public QComboBox {
    Q_OBJECT
public:
    // The resource numbers of the marks most boxes use.
    static constexpr uint32 kTrueTypeMark = 202;
    static constexpr uint32 kDeviceMark = 203;
    static constexpr uint32 kTrueTypeMask = 204;
    static constexpr uint32 kDeviceMask = 205;
    // Pixels of the mark and where the name starts.
    static constexpr int32 kMarkSize = 11;
    static constexpr int32 kMarkLeft = 2;
    static constexpr int32 kTextLeft = 15;

    explicit CFontComboBox(QWidget* parent = nullptr);
    ~CFontComboBox() override;
    CFontComboBox(const CFontComboBox&) = delete;
    CFontComboBox& operator=(const CFontComboBox&) = delete;

    // Keeps the list and loads the four bitmaps; false when one is missing.
    bool Init(CFontArray* list, uint32 trueTypeMark, uint32 trueTypeMask, uint32 deviceMark, uint32 deviceMask);
    // One item per face of the list, and the drop-down as wide as the widest name + the scroll
    // bar + 18.
    void Fill();
    // Draws item info.itemId (a face index) into info.rect; nothing for an index off the list.
    void DrawItem(const FwDrawItemInfo& info) const;

    CFontArray* List() const { return list_; }
    int32 DroppedWidth() const { return droppedWidth_; }
    // The box's font as the Dc draws it.
    plat::LogFont DrawingFont() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showPopup() override;

private:
    void FreeBitmaps();

    CFontArray* list_ = nullptr;
    plat::HBitmap trueTypeMark_;
    plat::HBitmap deviceMark_;
    plat::HBitmap trueTypeMask_;
    plat::HBitmap deviceMask_;
    int32 droppedWidth_ = 0;
};

class CFontSizeComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CFontSizeComboBox(QWidget* parent = nullptr);

    QLineEdit* Edit() const;

signals:
    // Enter in the edit; the key goes no further.
    void FontSizeComboBoxEnter();

protected:
    // Enter reaches the box by either road: the box has the focus and passes its keys on to the
    // edit itself (no filter sees them there), or the edit gets them directly.
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
