// The frame table's reflow of linked text boxes: each box's story is flowed into it from where
// its previous box ends, and the box's end is stored in its entry, where the next box begins.
// Reflow is lazy: boxes are marked (kFrameNeedsReflow) and reflowed when they are shown, asked
// for, or when a story position is looked up.
#include "document/CurrPageMng.h"
#include "document/FText.h"
#include "document/FrameTextHost.h"
#include "document/Frames.h"
#include "document/LabelOfFrames.h"
#include "document/StoryTable.h"
#include "document/ToolRecords.h"
#include "text/LTxtMng.h"
#include "text/Runaround.h"

#include <utility>

namespace {

std::function<bool()>& KeyWaitProbe()
{
    static std::function<bool()> probe;
    return probe;
}

std::function<bool()>& TextToolProbe()
{
    static std::function<bool()> probe;
    return probe;
}

bool EndsAtOrAfter(const StoryPosition& end, const StoryPosition& position)
{
    return !StoryPositionBefore(end, position);
}

// Whether the box shows a line, laid out afresh when its lines may be stale or gone. An end of
// (0, 0) stands both for a box that placed nothing and for one whose only line holds character 0
// of paragraph 0 (an empty first paragraph that fills the box): only its lines tell them apart.
bool BoxShowsALine(CFrames& frames, uint16 id)
{
    FrameTableEntry e;
    if (frames.GetEntry(id, &e) < 0) return false;
    CFText* box = AsTextBox(frames.GetLoadedFrame(id));
    const bool loadedHere = box == nullptr;
    if (loadedHere) box = AsTextBox(frames.LoadFrame(id, 0));
    if (!box) return false;
    // Lines in memory count only while the box is not marked; a box without lines is laid out
    // again in case they were dropped.
    if (loadedHere || e.head.Has(kFrameNeedsReflow) || box->Lines().Count() == 0) frames.ReflowBox(id, false);
    const bool shows = box->Lines().Count() > 0;
    if (loadedHere && frames.GetLoadedFrame(id) == box) frames.UnloadCurrent();
    return shows;
}

// Whether a box before this one in its chain shows the story's first character. Asked only for
// a box whose text would begin at (0, 0): every box before it then ends there too.
bool EarlierBoxShowsStoryStart(CFrames& frames, uint16 id, int32 limit)
{
    uint16 at = frames.GetNeighbourBox(false, id, 0);
    for (int32 steps = 0; at != 0 && at != id && steps < limit; ++steps) {
        if (BoxShowsALine(frames, at)) return true;
        at = frames.GetNeighbourBox(false, at, 0);
    }
    return false;
}

} // namespace

void CFrames::SetKeyWaitProbe(std::function<bool()> probe) { KeyWaitProbe() = std::move(probe); }
bool CFrames::KeysWaiting() { return KeyWaitProbe() && KeyWaitProbe()(); }
void CFrames::SetTextToolProbe(std::function<bool()> probe) { TextToolProbe() = std::move(probe); }

void CFrames::SetStoryTable(CGTxtMng* stories)
{
    mStories = stories;
    if (!mTextHost) mTextHost = std::make_unique<FrameTextHost>(this);
    CLTxtMng* engine = stories ? stories->TextEngine() : nullptr;
    if (engine && !engine->Host()) engine->SetHost(mTextHost.get());
}

void CFrames::GetCurrentBoxTextArea(plat::Rect* area)
{
    *area = plat::Rect();
    TheWrapOutlineBuffer().count = 0;
    CFText* box = AsTextBox(FrameOf(mCurrent));
    if (!box) return;
    box->GetTextRect(area);
    box->LoadWrapOutlines();
}

bool CFrames::ReflowBox(uint16 id, bool check)
{
    if (FindById(id) < 0) return check;
    bool startPlaced = false;
    if (mEntry.previous != 0) {
        StoryPosition start;
        StoryPosition end;
        GetBoxTextRange(id, &start, &end);
        if (start == StoryPosition()) startPlaced = EarlierBoxShowsStoryStart(*this, id, mCount);
        if (FindById(id) < 0) return check;
    }
    CFUndef* frame = FrameOf(mCurrent);
    bool loadedHere = false;
    if (!frame) {
        frame = LoadFrame(id, 0);
        loadedHere = frame != nullptr;
    }
    CFText* box = AsTextBox(frame);
    CLTxtMng* engine = mStories ? mStories->TextEngine() : nullptr;
    bool changed = false;
    if (box && engine && FindById(id) >= 0) {
        plat::Rect area;
        GetCurrentBoxTextArea(&area);
        engine->SetTextRect(TextArea{area.left, area.top, area.right, area.bottom});
        StoryPosition start;
        StoryPosition end;
        GetBoxTextRange(id, &start, &end);
        box->Lines().Clear();
        StoryPosition newEnd = start;
        const int16 story = box->Placement().storyId;
        if (story > 0 && mStories->LoadById(uint16(story), kFrameShown) == 0)
            engine->FlowIntoBox(start.paragraph, start.character, &newEnd, box,
                                startPlaced && start == StoryPosition());
        changed = SetBoxTextEnd(id, newEnd);
    } else if (check) {
        changed = true;
    }
    if (loadedHere && FindById(id) >= 0) UnloadCurrent();
    return changed;
}

void CFrames::MarkChainForReflow(uint16 id)
{
    uint16 at = id;
    // Where the marked boxes that are on display lie (view units).
    plat::Rect shown;
    for (int32 steps = 0; steps < mCount; ++steps) {
        // Only while a shown box still follows.
        if (GetNeighbourBox(true, at, 2) == 0) break;
        const uint16 next = GetNeighbourBox(true, at, 0);
        if (next == 0 || next == id) break;
        MarkEntryForReflow(next, true);
        FrameTableEntry e;
        if (CFUndef* box = GetLoadedFrame(next); box && GetEntry(next, &e) >= 0 && e.head.Has(kFrameShown)) {
            plat::Rect r;
            box->GetBounds(&r, 0, true);
            shown = shown.IsEmpty() ? r : plat::Rect::Union(shown, r);
        }
        at = next;
    }
    CCurrPageMng* page = mDocument ? mDocument->CurrPageMng() : nullptr;
    if (!page) return;
    // Without a probe the document's own current tool answers.
    const bool textTool = TextToolProbe() ? TextToolProbe()() : mDocument->CurrentToolNumber() == kToolText;
    if (!textTool || KeysWaiting()) page->Redraw(true, false, false);
    else if (!page->DrawnSinceReflow()) page->Redraw(true, true, false);
    else return;
    // The redraw laid the boxes out again and only invalidated them: they are drawn on the
    // view's surface here, as the paint of that area would draw them.
    if (shown.IsEmpty()) return;
    shown.Inflate(1, 1);
    mDocument->RepaintViewArea(shown);
}

uint16 CFrames::FindBoxForTextPosition(uint16 id, StoryPosition position)
{
    uint16 at = FindChainStart(id, false, 0);
    uint16 last = at;
    for (int32 steps = 0; at != 0 && steps < mCount; ++steps) {
        FrameTableEntry e;
        if (!TextBoxEntry(at, &e)) break;
        if (e.head.Has(kFrameNeedsReflow)) {
            ReflowBox(at, false);
            TextBoxEntry(at, &e);
        }
        last = at;
        // A box ending at (0, 0) holds the story's first character only when it shows a line.
        const bool holds = EndsAtOrAfter(e.End(), position) && (e.End() != StoryPosition() || BoxShowsALine(*this, at));
        if (holds) return at;
        if (!TextBoxEntry(at, &e)) break;
        at = e.next;
    }
    return last;
}

bool CFrames::ReflowShownBoxes(bool shownOnly)
{
    bool moved = false;
    if (shownOnly) {
        CCurrPageMng* page = mDocument ? mDocument->CurrPageMng() : nullptr;
        if (!page) return false;
        int32 index = 0;
        while (CFUndef* shown = page->FindNextTextFrame(&index)) {
            const uint16 target = shown->Placement().frameId;
            FrameTableEntry e;
            uint16 at = FindChainStart(target, true, 0);
            if (!TextBoxEntry(at, &e) || !e.head.Has(kFrameNeedsReflow)) continue;
            for (int32 steps = 0; at != 0 && steps < mCount; ++steps) {
                ReflowBox(at, false);
                moved = true;
                if (at == target) break;
                at = GetNeighbourBox(true, at, 0);
            }
        }
        return moved;
    }
    for (int32 i = 0; i < mCount; ++i) {
        FrameTableEntry x;
        x.Load(ElementAt(i));
        if (x.kind != kFrameKindText || !x.head.Has(kFrameShown) || !x.head.Has(kFrameNeedsReflow)) continue;
        const uint16 target = x.head.id;
        uint16 at = FindChainStart(target, true, 2);
        bool reached = false;
        for (int32 steps = 0; at != 0 && steps < mCount; ++steps) {
            const bool changed = ReflowBox(at, false);
            moved = true;
            if (at == target) reached = true;
            if (reached && !changed) break;
            at = GetNeighbourBox(true, at, 2);
        }
    }
    return moved;
}
