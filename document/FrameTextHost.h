#pragma once
// FrameTextHost: the text engine's view of a label document's text boxes, kept by the frame
// table and given to the story table's engine. It answers the layout and drawing questions from
// the frame table (chains, text ranges, the shown flag), the boxes (line tables, text areas,
// flow options) and the document (its style sheet, font table, label defaults, zoom, colours and
// view). While a box draws its story, the context it draws on is the engine's drawing context;
// what the engine draws on the view's own surface is shown on the screen at once.
#include "document/LabelPrefs.h"
#include "text/TextEngineHost.h"

class CFrames;
class CFText;
class TextToolLink;

// The text settings of a label defaults record: small caps, superscript and subscript sizes, the
// justification and line-end choices and the default tab width.
TextSettings TextSettingsOf(const LabelDefaults& defaults);

class FrameTextHost : public TextEngineHost {
public:
    explicit FrameTextHost(CFrames* frames) : frames_(frames) {}

    // The document's sheet.
    const CSheet* StyleSheet() const override;
    bool IsStorySelected() const override;
    // The label defaults' justification choice "Justify alignment ".
    bool JustifiesAllButLastLine() const override;
    // The box the text tool edits.
    TextBoxLink* ActiveTextBox() const override;

    // The text settings of the document's label defaults (the Preferences dialog's values).
    TextSettings GetTextSettings() const override;
    // The document's font table: the face of an id, a replacement's for a face not installed.
    bool GetLogFont(int16 fontId, plat::LogFont* out) const override;
    uint32 FontTableStamp() const override;
    void GetBoxTextRange(const TextBoxLink* box, StoryPosition* start, StoryPosition* end) const override;
    TextLineTable* LineTableOf(const TextBoxLink* box) const override;
    uint8 FlowOptionOf(const TextBoxLink* box) const override;
    plat::Rect BoxBounds(const TextBoxLink* box) const override;

    plat::Dc* DrawingContext() const override;
    // -1 while the engine draws on the view's own surface (no other context pushed), else 0.
    int32 RegionState() const override;
    // On the view's own surface the rectangle is invalidated; other contexts need nothing.
    void ShowDrawn(const plat::Rect& viewRect) override;
    void RegionToLogical(plat::HRgn region, plat::Dc& dc) const override;
    void RegionToDevice(plat::HRgn region, plat::Dc& dc) const override;
    int32 DocToScreenValue(int32 value) const override;
    plat::Point DocToScreenPoint(plat::Point point) const override;
    plat::Rect DocToScreenRect(const plat::Rect& rect) const override;
    void GetZoom(int32* numerator, int32* denominator) const override;
    plat::ColorRef ShadedColor(int16 colorIndex, int16 shade) const override;

    void SetBoxTextEnd(TextBoxLink* box, const StoryPosition& end) override;
    bool IsLinked(const TextBoxLink* box) const override;
    TextBoxLink* FindBoxForTextPosition(TextBoxLink* box, int32 character, int32 paragraph) const override;
    TextBoxLink* GetNeighbourBox(const TextBoxLink* box, bool next) const override;
    bool IsBoxShown(const TextBoxLink* box) const override;
    void ReflowBox(TextBoxLink* box) override;
    void MarkChainForReflow(TextBoxLink* box) override;
    int32 PageAtRect(const plat::Rect& bounds) const override;
    int32 GetPageNumberOfPage(int32 page) const override;

    // The text tool, its caret and its selection (TextToolLink, document/LabelDocWindows.h).
    bool IsTextToolCurrent() const override;
    int32 TextToolSize() const override;
    void LeaveBox() override;
    void ActivateBox(TextBoxLink* box, int32 mode) override;
    void AfterDrawBox(TextBoxLink* box) override;
    // Lines drawn on the view itself (typing, replacing), not inside a frame's drawing: the
    // frames in front of the box that meet the area are drawn again over them, bottom to top.
    void AfterDrawLines(TextBoxLink* box, const plat::Rect& screenArea) override;
    void HideCaret() override;
    bool GetSelection(StoryPosition* start, StoryPosition* end) const override;
    void SetSelection(const StoryPosition& start, const StoryPosition& end) override;
    bool HasSelection() const override;
    int32 TextToolClickKind() const override;
    bool TypographicQuotes() const override;
    int32 QuoteStyle() const override;
    CLTxtMng* ClipboardTextEngine() const override;
    // Nothing: the clipboard's CopyText takes the text and redraws once the engine is done.
    void ClipboardHoldsText() override;
    void RebindTextManager() override;
    void MarkBoxChanged(TextBoxLink* box) override;
    void MarkStoryForReflow() override;
    void SetStorySelectionFlag(bool on) override;
    void RedrawPage() override;
    void UpdateLinkedBoxes(TextBoxLink* box) override;
    TextStyle TextToolStyle() const override;
    void SetStyleRecord(const TextStyle& style) override;
    void SetTextToolKerning(int16 kerning) override;
    void SendTextAttributes() override;
    void SetToolFieldEntry(int32 entry) override;
    // The field's position in the "Insert Field" list.
    int32 FieldListIndex(int16 fieldId) const override;
    void ResumeCaret() override;
    void UpdateCaret() override;
    void ShowCaret() override;
    void SetModified() override;
    void ClearUndo() override;
    void PrepareUndo(int32 kind) override;
    bool ScrollIntoView(plat::Point viewPoint) override;
    void SetSelectionFlag(bool on) override;
    void SetStorySelected(bool on) override;
    void Beep(int16 kind) override;

    // The context a box draws its story on, for the duration of the drawing (null: the view's).
    void SetDrawingContext(plat::Dc* dc) { dc_ = dc; }

private:
    CFText* BoxOf(const TextBoxLink* box) const;
    // Whether the drawing context is the view's own retained surface.
    bool DrawsOnViewSurface() const;
    // The document's text tool, or null.
    TextToolLink* Tool() const;

    CFrames* frames_;
    plat::Dc* dc_ = nullptr;
};
