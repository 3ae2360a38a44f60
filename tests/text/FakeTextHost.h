#pragma once
// A stand-in for the document around a text engine: a style sheet, the story-selected and
// justification switches, and a chain of fake text boxes of which one may be active.
#include "support/AlertMessages.h"
#include "text/LTxtMng.h"
#include "text/Sheet.h"
#include "text/TextBoxLink.h"
#include "text/TextEngineHost.h"
#include "text/TextLine.h"

#include <cstring>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

namespace pmltest {

class FakeTextBox : public TextBoxLink {
public:
    FakeTextBox(uint16 id, TextArea area) : id_(id), area_(area) {}
    uint16 FrameId() const override { return id_; }
    TextArea GetTextArea() const override { return area_; }
    TextBoxLink* NextBox() const override { return next_; }
    TextBoxLink* PreviousBox() const override { return previous_; }
    int32 LineCount() const override { return lines; }
    bool ShowsRecordData() const override { return showsData; }
    bool InCellMode() const override { return cellMode; }
    bool IsRotated() const override { return rotated; }
    uint8 DeferredReflow() const override { return deferred; }
    void SetDeferredReflow(uint8 value) override { deferred = value; }

    int32 lines = 0;
    bool showsData = false;
    bool cellMode = false;
    bool rotated = false;
    uint8 deferred = 0;
    // What the layout asks of a box: its line table, where its text begins and ends in the
    // story, its flow option and its bounds on the page.
    TextLineTable table;
    StoryPosition textStart;
    StoryPosition textEnd;
    uint8 flowOption = 0;
    plat::Rect bounds;

private:
    friend class FakeTextHost;
    uint16 id_;
    TextArea area_;
    FakeTextBox* next_ = nullptr;
    FakeTextBox* previous_ = nullptr;
};

class FakeTextHost : public TextEngineHost {
public:
    const CSheet* StyleSheet() const override { return &sheet; }
    bool IsStorySelected() const override { return storySelected; }
    bool JustifiesAllButLastLine() const override { return justifyAllButLast; }
    TextBoxLink* ActiveTextBox() const override { return active; }
    TextSettings GetTextSettings() const override { return settings; }
    void GetBoxTextRange(const TextBoxLink* box, StoryPosition* start, StoryPosition* end) const override
    {
        const FakeTextBox* b = static_cast<const FakeTextBox*>(box);
        *start = b ? b->textStart : StoryPosition();
        *end = b ? b->textEnd : StoryPosition();
    }
    TextLineTable* LineTableOf(const TextBoxLink* box) const override
    {
        return box ? &const_cast<FakeTextBox*>(static_cast<const FakeTextBox*>(box))->table : nullptr;
    }
    uint8 FlowOptionOf(const TextBoxLink* box) const override
    {
        return box ? static_cast<const FakeTextBox*>(box)->flowOption : 0;
    }
    plat::Rect BoxBounds(const TextBoxLink* box) const override
    {
        return box ? static_cast<const FakeTextBox*>(box)->bounds : plat::Rect();
    }
    // Page sides are the rectangles of `pages`; their numbers are pageNumbers (index + 1 without).
    int32 PageAtRect(const plat::Rect& r) const override
    {
        for (size_t i = 0; i < pages.size(); ++i) {
            const plat::Rect& p = pages[i];
            if (r.left < p.right && p.left < r.right && r.top < p.bottom && p.top < r.bottom) return int32(i);
        }
        return -1;
    }
    int32 GetPageNumberOfPage(int32 page) const override
    {
        return page < int32(pageNumbers.size()) ? pageNumbers[size_t(page)] : page + 1;
    }
    bool GetLogFont(int16 fontId, plat::LogFont* out) const override
    {
        const auto it = fonts.find(fontId);
        if (it == fonts.end()) return false;
        *out = plat::LogFont();
        std::strncpy(out->faceName, it->second.c_str(), sizeof out->faceName - 1);
        return true;
    }
    uint32 FontTableStamp() const override { return fontStamp; }

    // Drawing and the text tool: a context, a zoom of zoomNum / zoomDen, calls recorded.
    plat::Dc* DrawingContext() const override { return dc; }
    int32 RegionState() const override { return regionState; }
    // The context's coordinates are the view's: regions stay as they are.
    void RegionToLogical(plat::HRgn, plat::Dc&) const override {}
    void RegionToDevice(plat::HRgn, plat::Dc&) const override {}
    void ShowDrawn(const plat::Rect& r) override { drawn.push_back(r); }
    int32 DocToScreenValue(int32 v) const override { return int32(int64(v) * zoomNum / zoomDen); }
    plat::Point DocToScreenPoint(plat::Point p) const override { return {DocToScreenValue(p.x), DocToScreenValue(p.y)}; }
    plat::Rect DocToScreenRect(const plat::Rect& r) const override
    {
        return {DocToScreenValue(r.left), DocToScreenValue(r.top), DocToScreenValue(r.right), DocToScreenValue(r.bottom)};
    }
    void GetZoom(int32* num, int32* den) const override
    {
        *num = zoomNum;
        *den = zoomDen;
    }
    plat::ColorRef ShadedColor(int16 color, int16 shade) const override
    {
        const auto it = colors.find(color);
        (void)shade;
        return it == colors.end() ? plat::Rgb(0, 0, 0) : it->second;
    }
    bool IsTextToolCurrent() const override { return textToolCurrent; }
    int32 TextToolSize() const override { return toolSize; }
    void LeaveBox() override { calls.push_back("LeaveBox"); }
    void ActivateBox(TextBoxLink* box, int32 mode) override
    {
        calls.push_back("ActivateBox " + std::to_string(box ? box->FrameId() : 0) + " " + std::to_string(mode));
        active = static_cast<FakeTextBox*>(box);
    }
    void AfterDrawBox(TextBoxLink* box) override { calls.push_back("AfterDrawBox " + std::to_string(box->FrameId())); }
    // Counted apart from `calls`: it comes with every drawing of lines.
    void AfterDrawLines(TextBoxLink*, const plat::Rect&) override { ++linesDrawnNotices; }
    void HideCaret() override { calls.push_back("HideCaret"); }
    void SetBoxTextEnd(TextBoxLink* box, const StoryPosition& end) override
    {
        static_cast<FakeTextBox*>(box)->textEnd = end;
    }
    // The box of the chain whose [textStart, textEnd] holds the position.
    TextBoxLink* FindBoxForTextPosition(TextBoxLink* box, int32 character, int32 paragraph) const override
    {
        (void)box;
        for (const auto& b : boxes) {
            const StoryPosition p{paragraph, character};
            auto before = [](const StoryPosition& a, const StoryPosition& c) {
                return a.paragraph < c.paragraph || (a.paragraph == c.paragraph && a.character <= c.character);
            };
            if (before(b->textStart, p) && before(p, b->textEnd)) return b.get();
        }
        return nullptr;
    }
    bool IsBoxShown(const TextBoxLink* box) const override
    {
        return box && !hidden.count(box->FrameId());
    }
    bool IsLinked(const TextBoxLink* box) const override { return box && (box->NextBox() || box->PreviousBox()); }
    TextBoxLink* GetNeighbourBox(const TextBoxLink* box, bool next) const override
    {
        return box ? (next ? box->NextBox() : box->PreviousBox()) : nullptr;
    }

    // Editing: the frame table's selection, the click kind, the quote settings, the clipboard.
    bool GetSelection(StoryPosition* start, StoryPosition* end) const override
    {
        if (!hasSelection) return false;
        *start = selectionStart;
        *end = selectionEnd;
        return true;
    }
    void SetSelection(const StoryPosition& start, const StoryPosition& end) override
    {
        hasSelection = true;
        selectionStart = start;
        selectionEnd = end;
    }
    bool HasSelection() const override { return hasSelection; }
    int32 TextToolClickKind() const override { return clickKind; }
    bool TypographicQuotes() const override { return typographicQuotes; }
    int32 QuoteStyle() const override { return quoteStyle; }
    CLTxtMng* ClipboardTextEngine() const override { return clipboard; }
    void ClipboardHoldsText() override { calls.push_back("ClipboardHoldsText"); }

    // Formatting: the text tool's settings, what the engine reports to it, and the frame table
    // and page calls (recorded).
    TextStyle TextToolStyle() const override { return tool; }
    void SetStyleRecord(const TextStyle& style) override
    {
        reported = style;
        ++reports;
    }
    void SetTextToolKerning(int16 kerning) override
    {
        tool.chars.kerning = kerning;
        calls.push_back("SetTextToolKerning " + std::to_string(kerning));
    }
    void SendTextAttributes() override { calls.push_back("SendTextAttributes"); }
    void SetToolFieldEntry(int32 entry) override { fieldEntry = entry; }
    int32 FieldListIndex(int16 fieldId) const override { return fieldId + 100; }
    void MarkBoxChanged(TextBoxLink* box) override { calls.push_back("MarkBoxChanged " + std::to_string(box ? box->FrameId() : 0)); }
    void ReflowBox(TextBoxLink* box) override
    {
        calls.push_back("ReflowBox " + std::to_string(box ? box->FrameId() : 0));
        ReflowChain();
    }
    void MarkChainForReflow(TextBoxLink* box) override
    {
        calls.push_back("MarkChainForReflow " + std::to_string(box ? box->FrameId() : 0));
        ReflowChain();
    }
    void ReflowChain();
    void MarkStoryForReflow() override { calls.push_back("MarkStoryForReflow"); }
    void SetStorySelectionFlag(bool on) override { calls.push_back(on ? "SetStorySelectionFlag 1" : "SetStorySelectionFlag 0"); }
    void RedrawPage() override { calls.push_back("RedrawPage"); }
    void UpdateLinkedBoxes(TextBoxLink*) override { calls.push_back("UpdateLinkedBoxes"); }
    void RebindTextManager() override { calls.push_back("RebindTextManager"); }
    void ResumeCaret() override { calls.push_back("ResumeCaret"); }
    void UpdateCaret() override { calls.push_back("UpdateCaret"); }
    void ShowCaret() override { calls.push_back("ShowCaret"); }

    // Keys, paste and find: the selection flag, the story's selection, beeps by kind, the undo
    // and scrolling calls (recorded); with reflowEngine set, reflowing a box or marking the chain
    // lays the whole chain out again through that engine, as the frame table would.
    void SetSelectionFlag(bool on) override { hasSelection = on; }
    void SetStorySelected(bool on) override { storySelected = on; }
    void Beep(int16 kind) override
    {
        beepKinds.push_back(kind);
        PlayBeep(kind);
    }
    void SetModified() override { ++modified; }
    void ClearUndo() override { calls.push_back("ClearUndo"); }
    void PrepareUndo(int32 kind) override { calls.push_back("PrepareUndo " + std::to_string(kind)); }
    bool ScrollIntoView(plat::Point p) override
    {
        calls.push_back("ScrollIntoView " + std::to_string(p.x) + " " + std::to_string(p.y));
        return scrolls;
    }

    // Appends a box to the chain (linked after the last one) and returns it.
    FakeTextBox* AddBox(TextArea area)
    {
        boxes.push_back(std::make_unique<FakeTextBox>(uint16(boxes.size() + 1), area));
        FakeTextBox* box = boxes.back().get();
        if (boxes.size() > 1) {
            FakeTextBox* previous = boxes[boxes.size() - 2].get();
            previous->next_ = box;
            box->previous_ = previous;
        }
        return box;
    }

    CSheet sheet;
    bool storySelected = false;
    bool justifyAllButLast = false;
    FakeTextBox* active = nullptr;
    TextSettings settings;
    std::vector<plat::Rect> pages;
    std::vector<int32> pageNumbers;
    std::map<int16, std::string> fonts; // font id to face name
    uint32 fontStamp = 0;
    plat::Dc* dc = nullptr;
    int32 regionState = 0;
    std::vector<plat::Rect> drawn; // what the engine said it drew, in view units
    int32 zoomNum = 1;
    int32 zoomDen = 1;
    std::map<int16, plat::ColorRef> colors;
    bool textToolCurrent = true;
    int32 toolSize = 12;
    std::vector<std::string> calls;
    int linesDrawnNotices = 0;
    std::set<uint16> hidden; // frame ids of boxes not shown
    std::vector<std::unique_ptr<FakeTextBox>> boxes;
    bool hasSelection = false;
    StoryPosition selectionStart;
    StoryPosition selectionEnd;
    int32 clickKind = 0;
    bool typographicQuotes = false;
    int32 quoteStyle = 0;
    CLTxtMng* clipboard = nullptr;
    TextStyle tool = TextStyle::Normal();
    TextStyle reported;
    int32 reports = 0;
    int32 fieldEntry = 0;
    CLTxtMng* reflowEngine = nullptr;
    std::vector<int16> beepKinds;
    int32 modified = 0;
    bool scrolls = false;
};

// Flows every box of the host's chain, each from where the one before it ended.
inline void FlowChainOf(CLTxtMng& engine, FakeTextHost& host)
{
    StoryPosition start;
    bool placed = false; // a box before shows a line
    for (auto& b : host.boxes) {
        b->textStart = start;
        StoryPosition end;
        engine.FlowIntoBox(start.paragraph, start.character, &end, b.get(), placed);
        placed = placed || b->table.Count() > 0;
        b->textEnd = end;
        start = end;
    }
}

inline void FakeTextHost::ReflowChain()
{
    if (!reflowEngine) return;
    CLTxtMng& engine = *reflowEngine;
    const int32 paragraph = engine.CurrentIndex();
    const uint16 caret = engine.Caret();
    for (auto& b : boxes) b->table.Clear();
    FlowChainOf(engine, *this);
    engine.SetActiveBox(active);
    if (active) engine.SetTextRect(active->GetTextArea());
    if (paragraph >= 0 && paragraph < engine.Count() && engine.LoadParagraph(paragraph) == 0) engine.SetCaretRaw(caret);
}

} // namespace pmltest
