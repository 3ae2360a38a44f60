#pragma once
// The graphic attribute dialogs of the selected frames, each on its own value record:
//   CDlgFillInfo         "Fill Information"   FillInfoValues   fill pattern, colour, shade,
//                                                              background, opaque or clear
//   CDlgFrameInfo        "Frame Information"  FrameInfoValues  border style, pattern, colour,
//                                                              shade, width, the four sides
//   CDlgLineInformation  "Line Information"   LineInfoValues   line style, pattern, colour,
//                                                              shade, width, end shapes, end
//                                                              points, flags, unit
// They follow the rules of CAttributeDialog: the mask word brings the known fields in (a mixed
// one opens empty, indeterminate or at a default) and takes the changed ones out; the caller
// applies exactly those. Colours are indexes into a ColorTable, shades percentages 0-100,
// patterns fill-pattern numbers (0 solid, 1 none, then hatches and bitmaps), styles 1-9, end
// shapes 0-6. A value from a file outside its list selects nothing there and is left alone
// until the user picks one; the samples draw a stand-in for it (GraphicSamples.h).
//
// Every change is applied to the record at once and the sample redrawn. Shade and width boxes
// take a picked item or typed digits, clamped to 0-100; a box that was typed into shows the
// clamped number when it loses the focus, so what is applied is what it shows.
#include "dialogs/AttributeDialog.h"
#include "dialogs/AttributeMenus.h"
#include "document/ColorTable.h"
#include "platform/framework/FwMenu.h"

#include <QComboBox>
#include <QPoint>

#include <functional>
#include <initializer_list>
#include <string_view>

class CColorComboBox;
class CPatternListBox;
class CPreviewFillInfo;
class CPreviewFrameInfo;
class CPreviewLineStyle;
class QGridLayout;
class QRadioButton;

struct FillInfoValues {
    int32 fillPattern = 0;
    int32 fillColor = 0;
    int32 backgroundColor = 0;
    int32 fillShade = 0;
    int32 spare = 0;
    int32 opaque = 0; // non-zero opaque, 0 clear
    uint32 mask = 0;  // kAttrOpacity on entry: the opacity is known
};

struct FrameInfoValues {
    int16 style = 1; // 1-9
    int16 color = 0;
    int16 width = 0; // points
    int16 shade = 0;
    uint8 top = 0; // 1 when the side carries a border
    uint8 bottom = 0;
    uint8 left = 0;
    uint8 right = 0;
    int16 pattern = 0;
    // For the sample only; the dialog never changes these.
    int16 fillColor = 0;
    int16 backgroundColor = 0;
    int16 fillShade = 0;
    int16 fillPattern = 0;
    uint8 opaque = 0;
    // 1 when the selection's frames are box-shaped: nine styles and four sides to switch.
    uint8 fourSided = 0;
    void* commandData = nullptr; // kept by the caller, not read here
    uint32 mask = 0;
};

struct LineInfoValues {
    int32 style = 1; // 1-9
    int32 pattern = 0;
    int32 startShape = 0; // 0-6
    int32 endShape = 0;
    int32 color = 0;
    int32 shade = 0;
    int32 width = 0; // points
    int32 printable = 0; // 0, 1 or 2 (indeterminate)
    int32 locked = 0;
    int32 visible = 0;
    // Points from the ruler origin.
    double firstAcross = 0;
    double firstDown = 0;
    double secondAcross = 0;
    double secondDown = 0;
    int32 unit = 0; // UnitTable index
    int32 spare = 0;
    int32 selectedCount = 0;
    uint32 mask = 0;
};

struct FillFrameLineIds {
    static constexpr int32 SamplePlace = 1000;
    static constexpr int32 Sample = 4096;
    static constexpr int32 Pattern = 1252;
    static constexpr int32 Color = 1277;
    static constexpr int32 Background = 1257;
    static constexpr int32 Opaque = 1258;
    static constexpr int32 Clear = 1413;
    static constexpr int32 Shade = 1275;
    static constexpr int32 Width = 1248;
    static constexpr int32 BorderStyle = 1251;
    static constexpr int32 Above = 1254;
    static constexpr int32 Below = 1150;
    static constexpr int32 Right = 1151;
    static constexpr int32 Left = 1152;
    static constexpr int32 LineStyle = 1239;
    static constexpr int32 LinePattern = 1240;
    static constexpr int32 FirstAcross = 1241;
    static constexpr int32 FirstDown = 1242;
    static constexpr int32 SecondAcross = 1243;
    static constexpr int32 SecondDown = 1244;
    static constexpr int32 Printable = 1197;
    static constexpr int32 Locked = 1198;
    static constexpr int32 Visible = 1199;
    static constexpr int32 Units = 1249;
    // The end-shape menu commands: shape n is FirstShapeCommand + n.
    static constexpr uint32 FirstShapeCommand = 33314;
    static constexpr uint32 LastShapeCommand = 33320;
};

// The number in a shade or width box's text, as the leading digits read (an optional sign,
// blanks before it); 0 when there are none. Clamped to 0-100.
int32 ReadPercentText(std::string_view text);

// An editable box of numbers 0-100 with suggested items. ValueChosen reports a picked item or
// each typed change, clamped; after typing, leaving the box shows the clamped number.
class CPercentBox : public QComboBox {
    Q_OBJECT
public:
    CPercentBox(std::initializer_list<int> items, QWidget* parent = nullptr);
    // Shows the number, or nothing for a field that is not known.
    void ShowValue(int32 value);
    void ShowEmpty();

signals:
    void ValueChosen(int32 value);

private:
    int32 typed_ = -1; // the last typed value not yet shown, -1 for none
};

// The rows the three dialogs share (lists, colour and number boxes, the sample place), laid out
// under CAttributeDialog's own rows.
class CGraphicAttributeDialog : public CAttributeDialog {
    Q_OBJECT
protected:
    CGraphicAttributeDialog(const char* title, QWidget* parent);

    // Stores a choice (a row, a colour index, a number) into its record field.
    using Store = std::function<void(int32)>;

    // Each control reports the user's choices while the dialog is initialised: the value is
    // stored, the bit marked and, unless told otherwise, the sample redrawn (OnValuesChanged).
    CPatternListBox* AddPatternList(const char* caption, int32 id, uint32 bit, Store store);
    CColorComboBox* AddColorBox(const char* caption, int32 id, uint32 bit, Store store);
    CPercentBox* AddPercentBox(const char* caption, int32 id, std::initializer_list<int> items, uint32 bit, Store store,
                               bool redraw = true);
    // The framed place (164 x 104) of a sample pane, which is put 2 pixels inside it.
    void AddSample(QWidget* pane);
    // Shows the index in a list or colour box; an index outside it selects nothing. No change is
    // reported.
    static void SelectColor(CColorComboBox* box, int32 index);

    QGridLayout* rows_ = nullptr;

private:
    void Chosen(uint32 bit, int32 value, const Store& store, bool redraw);
};

class CDlgFillInfo : public CGraphicAttributeDialog {
    Q_OBJECT
public:
    static constexpr int32 kTemplateId = 171;
    explicit CDlgFillInfo(QWidget* parent = nullptr);
    FillInfoValues values;
    // The document's table (not owned); null draws from the default colours.
    const ColorTable* colors = nullptr;

    CPreviewFillInfo* Sample() const { return sample_; }

protected:
    void OnOpened() override;
    void OnValuesChanged() override;

private:
    const ColorTable& Colors() const { return colors ? *colors : defaults_; }
    void OpacityClicked(bool opaque);


    CPatternListBox* patterns_ = nullptr;
    CColorComboBox* color_ = nullptr;
    CColorComboBox* background_ = nullptr;
    QRadioButton* opaque_ = nullptr;
    QRadioButton* clear_ = nullptr;
    CPercentBox* shade_ = nullptr;
    CPreviewFillInfo* sample_ = nullptr;
    ColorTable defaults_;
};

class CDlgFrameInfo : public CGraphicAttributeDialog {
    Q_OBJECT
public:
    static constexpr int32 kTemplateId = 169;
    explicit CDlgFrameInfo(QWidget* parent = nullptr);
    FrameInfoValues values;
    const ColorTable* colors = nullptr;

    CPreviewFrameInfo* Sample() const { return sample_; }
    bool OnInitDialog() override;

protected:
    void OnOpened() override;
    void OnBoxChanged(int32 id) override;
    void OnValuesChanged() override;

private:
    const ColorTable& Colors() const { return colors ? *colors : defaults_; }

    CPatternListBox* styles_ = nullptr;
    CPatternListBox* patterns_ = nullptr;
    CColorComboBox* color_ = nullptr;
    CPercentBox* shade_ = nullptr;
    CPercentBox* width_ = nullptr;
    CPreviewFrameInfo* sample_ = nullptr;
    ColorTable defaults_;
    // The side boxes' 0/1/2, which the record keeps as 0/1 bytes.
    int32 above_ = 0, below_ = 0, rightSide_ = 0, leftSide_ = 0;
};

class CDlgLineInformation : public CGraphicAttributeDialog, public FwMenuHost {
    Q_OBJECT
public:
    static constexpr int32 kTemplateId = 165;
    // Which end the next shape command goes to.
    static constexpr int32 kPendingNone = 0;
    static constexpr int32 kPendingFirst = 1;
    static constexpr int32 kPendingSecond = 2;

    explicit CDlgLineInformation(QWidget* parent = nullptr);
    LineInfoValues values;
    // The dialog's own copy of the document's table (the caller fills it with CopyFrom).
    ColorTable colors{ColorTable::kMessageGroup};

    CPreviewLineStyle* Sample() const { return sample_; }
    CCapsMenu& EndMenu(int32 end) { return end == kPendingFirst ? firstMenu_ : secondMenu_; }
    int32 PendingEnd() const { return pending_; }

    bool OnInitDialog() override;
    // A press in the sample's zone of an end (CPreviewLineStyle::kFirstEnd or kSecondEnd) at a
    // screen point: that end's menu opens 5 pixels right of and below it with the current shape
    // checked.
    void OnCapsClicked(QPoint screenPoint, int end);
    // The shape commands; others are ignored here.
    void OnMenuCommand(uint32 id) override;
    void OnInitMenuPopup(FwMenu&) override {}

protected:
    void OnOpened() override;
    void OnValuesChanged() override;
    // Builds one end's shape menu from its picture strip; false when it cannot.
    virtual bool BuildEndMenu(CCapsMenu& menu, uint32 stripId);

private:
    void RefreshSample();

    CPatternListBox* styles_ = nullptr;
    CPatternListBox* patterns_ = nullptr;
    CColorComboBox* color_ = nullptr;
    CPercentBox* shade_ = nullptr;
    CPercentBox* width_ = nullptr;
    CPreviewLineStyle* sample_ = nullptr;
    CCapsMenu firstMenu_;
    CCapsMenu secondMenu_;
    int32 pending_ = kPendingNone;
    int16 unit_ = 0; // the units combo's copy of values.unit
};
