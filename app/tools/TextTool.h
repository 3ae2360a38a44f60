#pragma once
// CTextTool: tool 1, which edits the text of one text box at a time, the active box. It takes a
// box (straightening a rotated one while it is edited), places the caret and selections with the
// mouse, hands keys to the document's text engine, applies text attributes to the selection or
// the typing position, inserts page numbers and database fields, runs the Edit commands on text
// and keeps one undo step that copies the whole story (kind 4) or refers to a resized box (2).
//
// The text engine does the editing; the tool points it at the active box before every operation
// (RebindTextManager) and keeps, between operations, the paragraph and character the engine's
// caret stood at, so that an engine left on another story (drawing other boxes attaches it to
// theirs) comes back to the same place.
//
// Keys: a box the engine marks for a deferred reflow is laid out once the keys queued before it
// are handled. After each key one low-priority event is posted (at most one at a time); when it
// runs, the box is reflowed and drawn, so a burst of typed keys is laid out once.
#include "app/tools/TextCaret.h"
#include "app/tools/UndefTool.h"
#include "document/LabelDocWindows.h"
#include "text/Sheet.h"
#include "text/TextEngineHost.h"

#include <QObject>

#include <memory>
#include <string>

class CFText;
class CGTxtMng;
class CLTxtMng;
class FwMenu;

class CTextTool : public CUndefTool, public TextToolLink {
public:
    explicit CTextTool(CLabelsDoc* document);
    ~CTextTool() override;

    int16 GetToolNumber() const override { return kToolText; }
    int16 GetFrameKind() override { return kFrameKindText; }
    int32 Activate(CUndefTool* previous, int32 argument) override;
    void Deactivate() override;
    void ReleasePage() override;
    void RefreshPage() override;
    bool KeyDown(const ToolKeyEvent& key) override;
    bool MouseDown(const ToolMouseEvent& mouse) override;
    bool ContextMenu(int32 screenX, int32 screenY) override;
    bool CanEdit(int16 operation) override;
    bool DoEdit(int16 operation) override;
    CUndefTask* NewTask(int16 kind) override;
    void SetColor(int16 colour, int16 target) override;
    void SetShade(int16 percent, int16 target) override;
    void SetGeometryValue(int16 which, int32 value, int32 unused, bool redraw) override;
    void SendAttributes(int32 styleIndex) override;
    void SetFont(int16 fontId) override;
    void SetFontSize(int16 points) override;
    void SetTypeStyle(int16 style, bool plain, int32 changeMask) override;
    void SetAlignment(int32 value) override;
    // -1 and -2 (any value with bit 15 set): one point more or less than the leading at the
    // caret.
    void SetLeading(int32 value) override;
    void SetTrackingOrKerning(int32 value) override;
    void SetLineSpacing(int32 code) override;
    // Inserts the field at the list position at the caret (beep inside a field).
    void SetDatabaseField(int32 menuPosition) override;
    void SetSmallCaps(int32 value) override;
    void SetVerticalPosition(int32 value) override;
    void SetBaselineShift(int32 value) override;
    void GetGraphicAttributes(GraphicAttributes* out) override;
    void GetTextAttributes(TextAttributes* out) override;
    int32 GetCursor(plat::Point viewPoint) override;
    void DoUndo() override;
    bool PrepareUndo(int16 kind) override;
    void ClearUndo() override;
    void ForgetFrame(CFUndef* frame) override;

    // ---- the tool's own operations
    // Makes the box the active box (an earlier box of its chain starting at the same text
    // position instead), straightened and drawn with its handles.
    void ActivateBox(CFText* box, int32 flag) override;
    void DeactivateBox(int32 flag) override;
    void HideCaret() override;
    // With lines and no selection: the caret shown with its blink timer.
    void ShowCaret() override;
    void ApplyParagraphAttributes();
    // After the Character Info dialog: the engine's typing attributes named by the mask.
    void ApplyCharacterAttributes(uint16 mask, uint16 styleMask);
    // Points the engine at the active box again: outlines, text area, box, story, and the
    // paragraph and caret the tool last took from it. Nothing without a box.
    void RebindTextManager();
    // The same in the middle of an edit of the engine's: the engine's caret is the tool's.
    void RebindAfterEngineEdit() override;
    // The engine's position becomes where the box's text begins.
    void UpdateLinkInfo();
    void SetStyleRecord(const TextStyle& style) override;
    // The chain of the box's story from its first box: the whole-story selection on or off,
    // with select each box's selection over its lines, with redraw the story reflowed.
    void UpdateLinkedBoxes(CFText* box, bool select, bool redraw) override;
    // The clipboard's text at the caret.
    void PasteText();
    // After text went in at the engine's caret: that caret becomes the tool's, the box is
    // redrawn, the view scrolled to a shown caret, and a caret past the box's text goes on in
    // the box of the chain that shows it.
    void FollowInsertedText();
    // Styles 0 "1, 2, 3", 1 "I, II", 2 "i, ii", 3 "A, B", 4 "a, b".
    void InsertPageNumber(int32 style);
    // The text of a page number of a style on the box's page ("- " on the pasteboard).
    std::string PageNumberText(int32 style) const;

    CFText* ActiveBox() const override;
    TextCaret& Caret() { return caret_; }
    const TextStyle& Style() const { return style_; }
    TextStyle& Style() override { return style_; }
    int16 ClickKind() const override { return clickCount_; }
    int16 FieldPosition() const { return fieldPosition_; }
    void SetFieldPosition(int32 entry) override { fieldPosition_ = int16(entry); }
    // The text engine's host reaches the caret, the page and the attribute records through these.
    void CaretCovered() override { caret_.Covered(); }
    void RefreshCaret() override { caret_.Refresh(); }
    void RedrawToolPage() override { RedrawPage(); }
    void SendToolTextAttributes() override { SendTextAttributes(); }
    bool BoxHasSelection() const;

    // The deferred reflow: whether one is posted, running it now, and how many ran (tests).
    bool DeferredReflowPosted() const { return reflowPosted_; }
    void RunDeferredReflow();
    static int32 DeferredReflowCount();

protected:
    CLTxtMng* Engine() const;
    CGTxtMng* Stories() const;
    // The story copy an undo step keeps (0 when none could be made).
    virtual uint16 CopyStoryForUndo(uint16 story);

private:
    // The engine pointed at the active box for a character or paragraph command; null without
    // a box or an engine.
    CLTxtMng* BoundEngine();
    void PostDeferredReflow();
    // The engine's caret position taken as the tool's, when the engine works on the box's story.
    void RememberEnginePosition();
    // The ordered selection of the box as the engine's and the frame table's, with the flag.
    void StoreSelection(StoryPosition start, StoryPosition end);
    void ClearBoxSelection();
    // Steps 6 and 7 of inserting a field or a page number: the text at the caret with its run.
    void InsertInlineText(const std::string& text, int16 fieldId, int32 pageStyle);
    void ReflowActiveBox();
    void ScrollCaretIntoView();
    void DeleteSelectionByKey();

    TextStyle style_;
    int16 clickCount_ = 0;
    int16 fieldPosition_ = -1111;
    uint8 reportUndoFailure_ = 1;
    TextCaret caret_;
    // The engine's position in the active box's story between operations.
    int32 paragraph_ = 0;
    int32 character_ = 0;
    // The box the tool edited when the page went; RefreshPage looks for its story again.
    uint16 pageBoxId_ = 0;
    bool reflowPosted_ = false;
    std::unique_ptr<QObject> reflowReceiver_;
};
