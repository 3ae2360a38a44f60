#pragma once
// TextEngineHost: what the text engine asks of the label document around it (the frame table,
// the story table, the text tool, the caret, the view, the current-page manager, the document's
// settings, fonts and colours). The document implements it and hands it to its text engine with
// CLTxtMng::SetHost; an engine without a host works on its story alone (style "Normal", no
// boxes, no selection). Every call is pure: a host answers each one itself, so a call it leaves
// out does not build instead of answering a default nobody chose.
#include "platform/ColorRef.h"
#include "platform/GdiObjects.h"
#include "platform/GdiTypes.h"
#include "platform/Rect.h"
#include "platform/Types.h"
#include "text/Sheet.h"
#include "text/TextAttributes.h"
#include "text/TextBoxLink.h"

namespace plat {
class Dc;
}

class CLTxtMng;
class CSheet;
class TextBoxLink;
class TextLineTable;

// The text settings of the document's label defaults (the preferences record).
struct TextSettings {
    int32 smallCapsPercent = 85;
    int32 superscriptPercent = 70;
    int32 subscriptPercent = 70;
    int32 justification = 1; // 0 "Force justify alignment", 1 "Justify alignment "
    int32 wordWrap = 1;      // 1 - hyphenation
    int32 hyphenation = 0;   // the line-end choice: 0 "Text Wrap", 1 "Hyphenation"
    int32 tabWidth = 20;     // default tab width in points
};

// The record of the text tool's settings for the menus and toolbars; tracking while a selection
// is shown, else kerning.
inline TextAttributes TextToolAttributes(const TextStyle& style, bool selectionShown)
{
    TextAttributes a;
    a.fontId = style.chars.font;
    a.fontSize = style.chars.size;
    a.typeStyle = style.chars.typeStyle;
    a.alignment = uint8(style.paragraph.alignment);
    a.lineSpacing = style.paragraph.lineSpacing;
    a.leading = style.paragraph.leading;
    a.tracking = selectionShown ? style.chars.tracking : style.chars.kerning;
    a.styleIndex = int32(style.id);
    a.smallCaps = uint8(style.chars.smallCaps);
    a.verticalPosition = uint8(style.chars.verticalPosition);
    return a;
}

// A position in a story: paragraph and character.
struct StoryPosition {
    int32 paragraph = 0;
    int32 character = 0;
    bool operator==(const StoryPosition&) const = default;
};

class TextEngineHost {
public:
    virtual ~TextEngineHost() = default;

    // The document's style sheet; null gives the "Normal" style for every id.
    virtual const CSheet* StyleSheet() const = 0;
    // The attached story is selected as a whole (the story table's flag).
    virtual bool IsStorySelected() const = 0;
    // The document's justification switch: justified paragraphs leave their last line alone.
    virtual bool JustifiesAllButLastLine() const = 0;
    // The text tool's active box, or null.
    virtual TextBoxLink* ActiveTextBox() const = 0;

    // --- Layout (line breaking and flow) -------------------------------------------------
    // The text settings of the document's label defaults.
    virtual TextSettings GetTextSettings() const = 0;
    // Where a box's text begins (the end position of the previous box of its chain, (0, 0) for
    // the first) and ends.
    virtual void GetBoxTextRange(const TextBoxLink* box, StoryPosition* start, StoryPosition* end) const = 0;
    // The box's line table (owned by the box), or null.
    virtual TextLineTable* LineTableOf(const TextBoxLink* box) const = 0;
    // The flow option of the box's placement record: runaround only with 0.
    virtual uint8 FlowOptionOf(const TextBoxLink* box) const = 0;
    // The box's bounds on the page.
    virtual plat::Rect BoxBounds(const TextBoxLink* box) const = 0;
    // The shown page side that a rectangle meets, or -1 (the pasteboard), and its page number.
    virtual int32 PageAtRect(const plat::Rect& bounds) const = 0;
    virtual int32 GetPageNumberOfPage(int32 page) const = 0;
    // The font table: the face of a font id (false when the table has no such id), and a stamp
    // that changes whenever the table does.
    virtual bool GetLogFont(int16 fontId, plat::LogFont* out) const = 0;
    virtual uint32 FontTableStamp() const = 0;

    // --- Drawing, the caret and the text tool ---------------------------------------------
    // The context text is drawn into (the view's retained surface on screen), or null: nothing
    // is drawn.
    virtual plat::Dc* DrawingContext() const = 0;
    // The view's region state: -1 while drawing clips to what the view repaints, so lines clip
    // to their text area inside the context's present clip region.
    virtual int32 RegionState() const = 0;
    // A region between device and logical units of the drawing context.
    virtual void RegionToLogical(plat::HRgn region, plat::Dc& dc) const = 0;
    virtual void RegionToDevice(plat::HRgn region, plat::Dc& dc) const = 0;
    // The engine drew into the rectangle (view units) of the drawing context: what it drew on
    // the view's surface outside a paint is shown on the screen.
    virtual void ShowDrawn(const plat::Rect& viewRect) = 0;
    // Document units to view units at the view's zoom.
    virtual int32 DocToScreenValue(int32 value) const = 0;
    virtual plat::Point DocToScreenPoint(plat::Point point) const = 0;
    virtual plat::Rect DocToScreenRect(const plat::Rect& rect) const = 0;
    // The view's zoom as a fraction.
    virtual void GetZoom(int32* numerator, int32* denominator) const = 0;
    // A colour of the document's colour table at a shade percentage.
    virtual plat::ColorRef ShadedColor(int16 colorIndex, int16 shade) const = 0;
    // The text tool: whether it is the document's current tool, its current size in points.
    virtual bool IsTextToolCurrent() const = 0;
    virtual int32 TextToolSize() const = 0;
    // The text tool leaves its active box, or takes a box (mode 1: with the caret shown).
    virtual void LeaveBox() = 0;
    virtual void ActivateBox(TextBoxLink* box, int32 mode) = 0;
    // Called once after a given box was drawn: the text tool refreshes its caret and points its
    // engine at its active box again.
    virtual void AfterDrawBox(TextBoxLink* box) = 0;
    // Called after lines of a box were drawn, or the space below its last line erased, in the
    // screen area given: what lies in front of the box is drawn again there.
    virtual void AfterDrawLines(TextBoxLink* box, const plat::Rect& screenArea) = 0;
    // Hides the document's caret.
    virtual void HideCaret() = 0;
    // The frame table: a box's new text end (the next box is marked for reflow when it changed).
    virtual void SetBoxTextEnd(TextBoxLink* box, const StoryPosition& end) = 0;
    // Whether a box belongs to a chain of more than one box; the box of the chain that shows a
    // story position (null when none); a box's neighbour in its chain; whether it is shown.
    virtual bool IsLinked(const TextBoxLink* box) const = 0;
    virtual TextBoxLink* FindBoxForTextPosition(TextBoxLink* box, int32 character, int32 paragraph) const = 0;
    virtual TextBoxLink* GetNeighbourBox(const TextBoxLink* box, bool next) const = 0;
    virtual bool IsBoxShown(const TextBoxLink* box) const = 0;

    // --- Editing ----------------------------------------------------------------------------
    // The frame table's selection in the attached story: false when the active box shows none.
    virtual bool GetSelection(StoryPosition* start, StoryPosition* end) const = 0;
    virtual void SetSelection(const StoryPosition& start, const StoryPosition& end) = 0;
    // The text tool's last click kind (4: a whole paragraph was selected).
    virtual int32 TextToolClickKind() const = 0;
    // The document's typographic-quotes switch and quote style.
    virtual bool TypographicQuotes() const = 0;
    virtual int32 QuoteStyle() const = 0;
    // The clipboard's own text engine (emptied by the caller), and the clipboard taking text as
    // its content and redrawing at once.
    virtual CLTxtMng* ClipboardTextEngine() const = 0;
    virtual void ClipboardHoldsText() = 0;
    // The text tool points its engine at its active box again.
    virtual void RebindTextManager() = 0;

    // --- Formatting commands ------------------------------------------------------------------
    // The active box shows a selection (the frame table's flag).
    virtual bool HasSelection() const = 0;
    // The frame table: a box marked changed and invalidated, reflowed now, the boxes of the
    // chain after it or of the whole story marked for reflow, the story's boxes' selection flag.
    virtual void MarkBoxChanged(TextBoxLink* box) = 0;
    virtual void ReflowBox(TextBoxLink* box) = 0;
    virtual void MarkChainForReflow(TextBoxLink* box) = 0;
    virtual void MarkStoryForReflow() = 0;
    virtual void SetStorySelectionFlag(bool on) = 0;
    // The current page redrawn; the text tool recomposing the chain of a box.
    virtual void RedrawPage() = 0;
    virtual void UpdateLinkedBoxes(TextBoxLink* box) = 0;
    // The text tool's current settings, and the record the engine reports for the caret or the
    // selection (the tool copies it and sends its attribute records to the document).
    virtual TextStyle TextToolStyle() const = 0;
    virtual void SetStyleRecord(const TextStyle& style) = 0;
    virtual void SetTextToolKerning(int16 kerning) = 0;
    virtual void SendTextAttributes() = 0;
    // The text tool's inline-field entry (-1111 for none) and the place of a field in the
    // document's field list.
    virtual void SetToolFieldEntry(int32 entry) = 0;
    virtual int32 FieldListIndex(int16 fieldId) const = 0;
    // The caret: blinking again, its height following the settings, shown.
    virtual void ResumeCaret() = 0;
    virtual void UpdateCaret() = 0;
    virtual void ShowCaret() = 0;

    // --- Keys, selection, paste, find and replace ---------------------------------------------
    // The document's modified mark.
    virtual void SetModified() = 0;
    // The text tool's undo step: dropped, or prepared before a change of a kind (4: a replaced
    // match of find and replace).
    virtual void ClearUndo() = 0;
    virtual void PrepareUndo(int32 kind) = 0;
    // The view scrolls so that a point (view units) is visible: true when it scrolled.
    virtual bool ScrollIntoView(plat::Point viewPoint) = 0;
    // The frame table's selection-shown flag of the active box (SetSelection leaves it alone).
    virtual void SetSelectionFlag(bool on) = 0;
    // The story table's whole-story selection.
    virtual void SetStorySelected(bool on) = 0;
    // The engine's refusals and "nothing found": a system sound of a kind (5, 10, 12).
    virtual void Beep(int16 kind) = 0;
};
