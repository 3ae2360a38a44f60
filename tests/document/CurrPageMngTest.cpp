// The current-page manager: the display and group lists, showing and releasing pages over a
// real swap file, the redraw marks, the guides and the alignment links.
#include "document/CurrPageMng.h"

#include "document/FGroup.h"
#include "document/FUndef.h"
#include "document/Frames.h"
#include "document/LabelsDoc.h"
#include "document/Pages.h"
#include "document/PasteboardFrames.h"
#include "platform/Alerts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kFramesFull = "Out of limit frames on current page.";
constexpr const char* kGroupsFull = "Out of limit group frames on current page.";

// Matches the start of the text only, because rfind with position 0 looks nowhere else. Other
// alerts may be recorded without disturbing the count.
int CountAlerts(const plat::RecordingAlertService& r, const char* start)
{
    int n = 0;
    for (const plat::AlertRequest& a : r.shown)
        if (a.text.rfind(start, 0) == 0) ++n;
    return n;
}

// A box at (x, y), w wide and h high.
void Place(CFUndef* f, int32 x, int32 y, int16 w = 10, int16 h = 10)
{
    f->Attributes().geometry.x = x;
    f->Attributes().geometry.y = y;
    f->Attributes().geometry.width = w;
    f->Attributes().geometry.height = h;
    // The geometry fields are written directly, so the frame has to recompute before its bounds
    // are used.
    f->Recompute(false);
}

// Frames that belong to the test, listed on a manager without a document.
struct LooseFrames {
    // The manager is handed raw pointers while this vector owns the frames. Growing it moves the
    // smart pointers, not the frames, so pointers returned earlier stay valid.
    std::vector<std::unique_ptr<CFUndef>> owned;
    template <typename T = CFUndef>
    T* Make(int32 x = 0, int32 y = 0, int16 w = 10, int16 h = 10)
    {
        auto f = std::make_unique<T>();
        // Ids start at 1 and follow the order of creation, so the third frame made has id 3.
        f->Placement().frameId = uint16(owned.size() + 1);
        Place(f.get(), x, y, w, h);
        T* raw = f.get();
        owned.push_back(std::move(f));
        return raw;
    }
};

// Lists the frames from bottom to top: index 0 is drawn beneath the others and the last index is
// the topmost.
std::vector<CFUndef*> Order(const CCurrPageMng& m)
{
    std::vector<CFUndef*> v;
    for (int32 i = 0; i < m.FrameCountOnDisplay(); ++i) v.push_back(m.FrameAt(i));
    return v;
}

TEST(CurrPageLists, PositionsZOrderAndHitTesting)
{
    CCurrPageMng m(nullptr);
    LooseFrames f;
    CFUndef* a = f.Make(0, 0);
    CFUndef* b = f.Make(0, 0);
    CFUndef* c = f.Make(0, 0);
    CFUndef* d = f.Make(100, 100);
    CFUndef* e = f.Make(0, 0);
    EXPECT_FALSE(m.AddFrame(nullptr));
    ASSERT_TRUE(m.AddFrame(a));
    EXPECT_TRUE(m.AddFrame(a)) << "listed once";
    EXPECT_EQ(m.FrameCountOnDisplay(), 1);
    EXPECT_TRUE(m.InsertFrameAt(b, -1)); // at the bottom
    EXPECT_TRUE(m.InsertFrameAt(c, 1));  // in the middle
    EXPECT_TRUE(m.InsertFrameAt(d, 99)); // past the end: on top
    EXPECT_EQ(Order(m), (std::vector<CFUndef*>{b, c, a, d}));
    EXPECT_TRUE(m.AddFrame(e)); // b c a d e

    // The number is how many frames stay above the moved one. With 2, b rises from the bottom to
    // just below d and e.
    m.MoveFrameToFront(b, 2); // below the two topmost
    EXPECT_EQ(Order(m), (std::vector<CFUndef*>{c, a, b, d, e}));
    m.MoveFrameBackTo(d, 3); // above its own position: nothing
    m.MoveFrameBackTo(b, 5);
    EXPECT_EQ(Order(m), (std::vector<CFUndef*>{c, a, b, d, e}));
    // Here the position counts from the bottom. d goes from 3 to 0, and c, a and b each shift up
    // by one.
    m.MoveFrameBackTo(d, 0);
    EXPECT_EQ(Order(m), (std::vector<CFUndef*>{d, c, a, b, e}));
    // The number is how many top places are protected. A frame already in one of them stays; any
    // other trades with its upper neighbour. b is second from the top and only one place is
    // protected, so it moves.
    m.ShuffleFrameForward(b, 1); // the second from the top trades places with the top one
    EXPECT_EQ(Order(m), (std::vector<CFUndef*>{d, c, a, e, b}));
    m.ShuffleFrameForward(b, 0); // the top frame stays
    m.ShuffleFrameForward(a, 2); // third from the top: not among the two kept
    EXPECT_EQ(Order(m), (std::vector<CFUndef*>{d, c, e, a, b}));
    m.ShuffleFrameForward(a, 2); // now within the two topmost
    EXPECT_EQ(Order(m), (std::vector<CFUndef*>{d, c, e, a, b}));

    // Hit tests from the top, leaving out the skipped frames.
    EXPECT_EQ(m.FrameAtPoint({5, 5}, -1), b);
    EXPECT_EQ(m.FrameAtPoint({5, 5}, 1), a);
    // Leaving out four frames removes b, a, e and c. d starts at 100, so the point at 5 misses it.
    EXPECT_EQ(m.FrameAtPoint({5, 5}, 4), nullptr) << "only d is left, and it lies elsewhere";
    EXPECT_EQ(m.FrameAtPoint({105, 105}, 0), d);
    EXPECT_EQ(m.IndexOfFrameId(a->Placement().frameId), 3);
    EXPECT_EQ(m.FindFrameById(999), nullptr);
    EXPECT_TRUE(m.RemoveFrame(c));
    EXPECT_FALSE(m.RemoveFrame(c));
    EXPECT_EQ(Order(m), (std::vector<CFUndef*>{d, e, a, b}));
}

TEST(CurrPageLists, TheGroupListHoldsFourHundredFortyNine)
{
    plat::ScopedAlertRecorder alerts;
    CCurrPageMng m(nullptr);
    LooseFrames f;
    // One less than the capacity is the real limit: with 450 slots, the 449th frame is accepted
    // and the next is refused.
    for (int32 i = 0; i < CCurrPageMng::kGroupCapacity - 1; ++i) ASSERT_TRUE(m.AddGroupFrame(f.Make<CFGroup>()));
    CFGroup* extra = f.Make<CFGroup>();
    EXPECT_FALSE(m.AddGroupFrame(extra));
    EXPECT_FALSE(m.AddGroupFrame(extra));
    EXPECT_EQ(CountAlerts(alerts.recorder, kGroupsFull), 1) << "once until the next page load";
    EXPECT_EQ(m.GroupFrameCount(), CCurrPageMng::kGroupCapacity - 1);
    // Ids count from 1 and list positions from 0, so id 3 sits at index 2.
    EXPECT_EQ(m.FindGroupFrameById(3), m.GroupFrameAt(2));
    EXPECT_EQ(m.FrameCountOnDisplay(), 0) << "group frames stay out of the display list";
}

TEST(CurrPageLists, GroupBoundsFitTheMembersAndANestedGroupKeepsItsBox)
{
    CCurrPageMng m(nullptr);
    LooseFrames f;
    // Starts as a 1 by 1 box away from its members, so the bounds expected below can come only
    // from a and b.
    CFGroup* g = f.Make<CFGroup>(0, 0, 1, 1);
    CFGroup* nested = f.Make<CFGroup>(7, 7, 3, 3);
    EXPECT_EQ(g->GetKind(), kFrameKindGroup);
    EXPECT_EQ(g->Placement().handleCount, 0);
    CFUndef* a = f.Make(10, 20, 30, 10);
    CFUndef* b = f.Make(50, 5, 10, 10);
    CFUndef* loose = f.Make(200, 200);
    // A frame carries its groups from the innermost to the outermost. a is in the nested group,
    // which is in g, while b is in g directly.
    a->PushGroupId(nested->Placement().frameId);
    a->PushGroupId(g->Placement().frameId); // outermost last
    b->PushGroupId(g->Placement().frameId);
    for (CFUndef* x : {a, b, loose}) m.AddFrame(x);
    m.AddGroupFrame(g);
    m.AddGroupFrame(nested);
    // a covers 10 to 40 across and 20 to 30 down, b covers 50 to 60 and 5 to 15. Together that is
    // 10, 5, 60, 30, and the loose frame at 200 adds nothing.
    EXPECT_EQ(m.GetGroupBounds(g->Placement().frameId), (plat::Rect{10, 5, 60, 30}));
    // Writes the computed bounds into the group frames themselves. Members count toward their last
    // group id only, so the nested group has none and keeps its own box.
    m.UpdateGroupFrames();
    plat::Rect r;
    g->GetBounds(&r, 0, false);
    EXPECT_EQ(r, (plat::Rect{10, 5, 60, 30}));
    nested->GetBounds(&r, 0, false);
    EXPECT_EQ(r, (plat::Rect{7, 7, 10, 10})) << "no member names it outermost";
    // For a grouped frame this is the box of its outermost group, for a loose one its own bounds.
    EXPECT_EQ(m.GetLinkedBounds(b), (plat::Rect{10, 5, 60, 30}));
    EXPECT_EQ(m.GetLinkedBounds(loose), (plat::Rect{200, 200, 210, 210}));
}

// ---------------------------------------------------------------- pages over the swap file

class CurrPagePages : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc = std::make_unique<CLabelsDoc>();
        ASSERT_TRUE(doc->OnNewDocument());
        // The new document already has one page, so a single insertion after it gives the two
        // pages the tests move between.
        doc->InsertPages(1, 1, kPageKindNormal, 0); // pages 1 and 2
        doc->InitialUpdate();
        m = doc->CurrPageMng();
        // A copy of the first side's cell in pasteboard coordinates. Tests add its corner to turn
        // positions on the cell into the coordinates that shown frames use.
        cell = doc->Settings().cellRect[0];
        ASSERT_EQ(doc->GetCurrentPageNumber(), 1);
        ASSERT_FALSE(cell.IsEmpty());
    }
    // A frame at (x, y) relative to the cell.
    CFUndef* NewAt(int32 x, int32 y, int16 kind = kFrameKindUndef)
    {
        CFUndef* f = doc->CreateFrame(kind);
        // An ASSERT returns without a value and cannot be used in a function that returns a
        // pointer. Hence the soft check, followed by the test that keeps Place away from null.
        EXPECT_NE(f, nullptr);
        if (f) Place(f, cell.left + x, cell.top + y);
        return f;
    }
    // Reads the frame table, which also knows the frames of pages that are not shown, unlike the
    // display list.
    FrameTableEntry Entry(uint16 id)
    {
        FrameTableEntry e;
        doc->Frames()->GetEntry(id, &e);
        return e;
    }
    // Compares ids instead of pointers, because ids still identify the frames after a page has
    // been released and shown again.
    std::vector<uint16> Ids()
    {
        std::vector<uint16> v;
        for (int32 i = 0; i < m->FrameCountOnDisplay(); ++i) v.push_back(m->FrameAt(i)->Placement().frameId);
        return v;
    }

    // Declared before the document and therefore destroyed after it, so alerts raised while the
    // document closes are still caught.
    plat::ScopedAlertRecorder alerts;
    std::unique_ptr<CLabelsDoc> doc;
    CCurrPageMng* m = nullptr;
    plat::Rect cell;
};

TEST_F(CurrPagePages, FramesStayOnTheirPagesAndComeBackInOrder)
{
    CFUndef* a = NewAt(5, 6);
    CFUndef* b = NewAt(20, 30);
    // The negative offsets cancel the cell corner that NewAt adds, which puts the frame at 1, 1,
    // outside the cell.
    CFUndef* onBoard = NewAt(-cell.left + 1, -cell.top + 1); // the pasteboard's top-left corner
    const uint16 ida = a->Placement().frameId, idb = b->Placement().frameId, idp = onBoard->Placement().frameId;
    m->MoveFrameBackTo(b, 0); // b below a
    ASSERT_EQ(Ids(), (std::vector<uint16>{idb, ida, idp}));

    // Leaving page 1 is what files its frames: those on the cell go to the page, those off it to
    // the pasteboard.
    doc->GoToPage(2);
    EXPECT_EQ(doc->GetCurrentPageNumber(), 2);
    int32 page1 = 0, page2 = 0;
    // Page numbers shift when pages are inserted or removed, so the frame table refers to pages by
    // id. The numbers are translated before comparing.
    doc->Pages()->FindPageByNumber(1, &page1);
    doc->Pages()->FindPageByNumber(2, &page2);
    EXPECT_EQ(Entry(idp).location, kFrameOnPasteboard);
    EXPECT_EQ(Entry(ida).pageId, page1);
    EXPECT_EQ(Entry(ida).location, kFrameOnPage);
    // Only the pasteboard frame is shown on page 2, at the bottom of a new frame.
    ASSERT_EQ(Ids(), (std::vector<uint16>{idp}));
    const uint16 idc = NewAt(40, 40)->Placement().frameId;
    ASSERT_EQ(Ids(), (std::vector<uint16>{idp, idc}));
    PageRecord r;
    // Records are indexed from 0, so this is page 1. The count covers a and b but not the
    // pasteboard frame.
    doc->Pages()->GetPageRecord(0, &r);
    EXPECT_EQ(r.frameCount, 2) << "page 1 counted its frames when it was released";

    doc->GoToPage(1);
    // Pasteboard frames are listed first and so lie at the bottom. The page's own frames follow in
    // their stored order, with b still below a.
    ASSERT_EQ(Ids(), (std::vector<uint16>{idp, idb, ida}));
    CFUndef* back = m->FindFrameById(ida);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Attributes().geometry.x, cell.left + 5) << "back in pasteboard coordinates";
    EXPECT_EQ(back->Attributes().geometry.y, cell.top + 6);
    EXPECT_EQ(m->FindFrameById(idc), nullptr);

    // Dragged off the cell, a frame goes to the pasteboard and shows on every page.
    back->MoveBy({-cell.left - 200, 0}, 0, true);
    // The move put the frame at -195 to -185 across, clear of the cell. Its new place is recorded
    // when page 1 is released.
    doc->GoToPage(2);
    EXPECT_EQ(Entry(ida).location, kFrameOnPasteboard);
    EXPECT_EQ(m->IndexOfFrameId(ida), 1) << "below the page's frame, above the older pasteboard frame";

    // Stored records keep cell-relative positions: the frame table reads them back the same.
    EXPECT_EQ(doc->Frames()->GetFrameById(idb)->Attributes().geometry.x, cell.left + 20)
        << "a frame of another page takes the document to that page";
    EXPECT_EQ(doc->GetCurrentPageNumber(), 1);
}

TEST_F(CurrPagePages, TheFourHundredFiftiethFrameIsNotShownAndTheMessageIsArmedAgain)
{
    // Spreads the frames one unit apart in rows of 50, so that they start within a small area at
    // the cell's corner.
    for (int32 i = 0; i < CCurrPageMng::kDisplayCapacity - 1; ++i) ASSERT_NE(NewAt(i % 50, i / 50), nullptr);
    EXPECT_TRUE(alerts.recorder.shown.empty());
    EXPECT_EQ(doc->CreateFrame(kFrameKindUndef), nullptr);
    EXPECT_EQ(doc->CreateFrame(kFrameKindUndef), nullptr);
    // Two refusals give one message. Showing a page again arms it once more, which is why the
    // total reaches 2 at the end.
    EXPECT_EQ(CountAlerts(alerts.recorder, kFramesFull), 1);
    EXPECT_FALSE(doc->CanAddFrame());

    doc->GoToPage(2);
    doc->GoToPage(1);
    EXPECT_EQ(m->FrameCountOnDisplay(), CCurrPageMng::kDisplayCapacity - 1) << "all 449 come back";
    EXPECT_EQ(doc->CreateFrame(kFrameKindUndef), nullptr);
    EXPECT_EQ(CountAlerts(alerts.recorder, kFramesFull), 2);
}

TEST_F(CurrPagePages, GroupMembersFollowTheGroupFramesPage)
{
    CFUndef* g = doc->CreateFrame(kFrameKindGroup);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(m->GroupFrameCount(), 1);
    CFUndef* a = NewAt(10, 10);
    // A member that reaches off the cell onto the pasteboard goes with its group.
    CFUndef* b = NewAt(-cell.left + 1, 12);
    // On its own, b at x 1 would be filed on the pasteboard. Membership overrides that and ties it
    // to the page of its group frame.
    for (CFUndef* x : {a, b}) x->PushGroupId(g->Placement().frameId);
    // Brings the group's box in line with its members before the page change, which files the
    // frames.
    m->UpdateGroupFrames();
    const uint16 idg = g->Placement().frameId, idb = b->Placement().frameId;
    doc->GoToPage(2);
    int32 page1 = 0;
    doc->Pages()->FindPageByNumber(1, &page1);
    EXPECT_EQ(Entry(idg).pageId, page1);
    EXPECT_EQ(Entry(idb).pageId, page1);
    EXPECT_EQ(Entry(idb).location, kFrameOnPage);
    // Pasteboard frames show on every page, so an empty list on page 2 confirms that b was not
    // filed there.
    EXPECT_EQ(m->FrameCountOnDisplay(), 0);
    doc->GoToPage(1);
    EXPECT_EQ(m->GroupFrameCount(), 1);
    EXPECT_EQ(m->FrameCountOnDisplay(), 2);
    EXPECT_TRUE(doc->DeleteFrame(m->GroupFrameAt(0)));
    EXPECT_EQ(m->GroupFrameCount(), 0);
    EXPECT_FALSE(doc->DeleteFrame(nullptr));
}

TEST_F(CurrPagePages, MissingPagesZoomAndPageNumbers)
{
    // A page whose record is missing shows no page.
    doc->ClosePage();
    // Accepts page 7 although the document has two. The missing record is noticed by
    // LoadShownPages, which then resets both the number and the id.
    EXPECT_TRUE(m->SetShownPages(7, kNoPageNumber, 0));
    m->LoadShownPages(true);
    EXPECT_EQ(m->ShownPageNumber(0), kNoPageNumber);
    EXPECT_EQ(m->ShownPageId(0), kNoPageId);
    // -1 stands for no page shown, while 0 and 1 are the two sides.
    EXPECT_EQ(doc->GetShownSide(1), -1);
    doc->ShowPage(1, true);

    // "Save Page Scale" off: the zoom stays over a page change; on: each page has its own.
    m->SetZoom(1, 2, kZoom50, true);
    doc->GoToPage(2);
    EXPECT_EQ(m->Zoom().level, kZoom50);
    doc->Defaults().savePageScale = 1;
    // With the option on, leaving page 2 stores its 200 %, so coming back finds that value and not
    // the 50 % of page 1.
    m->SetZoom(2, 1, kZoom200, true);
    doc->GoToPage(1); // page 1 stored 50 % when it was left
    EXPECT_EQ(m->Zoom().level, kZoom50);
    doc->GoToPage(2);
    EXPECT_EQ(m->Zoom().level, kZoom200);

    // Inserting before the shown page keeps it under its new number.
    const int32 id = m->ShownPageId(0);
    // Two pages go in ahead of page 1, so the shown page 2 becomes page 4. Its id does not change,
    // which is how it is recognised.
    doc->InsertPages(0, 2, kPageKindNormal, 0);
    EXPECT_EQ(doc->GetCurrentPageNumber(), 4);
    EXPECT_EQ(m->ShownPageId(0), id);
    EXPECT_EQ(m->GetPageNumberOfPage(id), 4);
    EXPECT_EQ(m->GetSideOfPage(id), 0);
    EXPECT_TRUE(alerts.recorder.shown.empty());
    // An unknown id gives 0 and an alert. The empty record checked just before shows that the
    // earlier steps were silent.
    EXPECT_EQ(m->GetPageNumberOfPage(12345), 0);
    EXPECT_EQ(alerts.recorder.Last().text.rfind(" GetPageNumber Error .....", 0), 0u);

    // Deleting every page leaves one new page, shown.
    NewAt(1, 1);
    // The count may exceed the four pages there are. The frame made just before has to vanish with
    // its page, as the final count of 0 checks.
    doc->DeletePages(1, 99);
    EXPECT_EQ(doc->GetPageCount(), 1);
    EXPECT_EQ(doc->GetCurrentPageNumber(), 1);
    EXPECT_EQ(m->FrameCountOnDisplay(), 0);
    EXPECT_EQ(doc->Frames()->Count(), 0);
}

TEST_F(CurrPagePages, CellOriginFollowsTheFirstShownSide)
{
    const plat::Rect* cells = doc->Settings().cellRect;
    doc->UpdateCellOrigin();
    EXPECT_EQ(doc->Settings().cellOriginX, cells[0].left);
    doc->ClosePage();
    // Leaves the first slot empty and shows page 2 in the second, so the origin must come from the
    // second side's cell.
    m->SetShownPages(kNoPageNumber, 2, 0);
    doc->UpdateCellOrigin();
    EXPECT_EQ(doc->GetShownSide(1), 1);
    EXPECT_EQ(doc->Settings().cellOriginX, cells[1].left);
    EXPECT_EQ(doc->Settings().cellOriginY, cells[1].top);
    // With a spread, the origin is the first cell even though only the second side is shown.
    doc->Settings().spread = 1;
    doc->UpdateCellOrigin();
    EXPECT_EQ(doc->Settings().cellOriginX, cells[0].left);
    // With neither side shown there is no cell to follow, and the origin falls back to 0, 0.
    m->SetShownPages(kNoPageNumber, kNoPageNumber, 0);
    doc->UpdateCellOrigin();
    EXPECT_EQ(doc->Settings().cellOriginX, 0);
    EXPECT_EQ(doc->Settings().cellOriginY, 0);
    EXPECT_EQ(doc->GetShownSide(1), -1);
}

// ---------------------------------------------------------------- redraw marks

class StubTextBox : public CFUndef {
public:
    // Changes only the reported kind. That is enough to reach the manager's handling of text boxes
    // without any real text.
    int16 GetKind() const override { return kFrameKindText; }
};

class StubFieldFrame : public CFUndef {
public:
    int16 GetKind() const override { return kFrameKindField; }
};

// Records the areas the manager would repaint.
class RecordingPageMng : public CCurrPageMng {
public:
    using CCurrPageMng::CCurrPageMng;
    std::vector<plat::Rect> invalidated;
    int updates = 0;

protected:
    // Takes the place of repainting, so the areas can be checked in the order they were requested
    // and no view is needed.
    void InvalidateViewRect(const plat::Rect& r) override { invalidated.push_back(r); }
    void UpdateViewNow() override { ++updates; }
};

void MakeUnfilled(CFUndef* f)
{
    // The redraw cases show what this changes: above a vacated area a filled frame ends in state
    // 0, an unfilled one in state 2, because what lies beneath shows through it.
    f->Attributes().backgroundColor = 255;
    f->Attributes().fillPattern = 1;
}

TEST(CurrPageRedraw, WhatAChangeMarksForRedrawing)
{
    struct Case {
        const char* what;
        bool moved;      // the changed frame moves from x 0 to x 50; else only its content changes
        bool compare;    // Redraw's compare flag
        int16 otherKind; // the other frame: kind, fill, above or below, where
        bool otherFilled;
        bool otherAbove;
        int32 otherX;
        uint8 expected; // its redraw state afterwards
    };
    // State 2 means marked for redrawing and 0 means left alone. A plain frame at 50 is hidden
    // completely by the filled one that lands on it, so it needs nothing. A text box there is
    // marked all the same, because its text has to run around the newcomer.
    const Case cases[] = {
        {"a filled frame above the area left", true, false, kFrameKindUndef, true, true, 0, 0},
        {"an unfilled frame above the area left", true, false, kFrameKindUndef, false, true, 0, 2},
        {"a frame below the area left", true, false, kFrameKindUndef, true, false, 0, 2},
        {"a frame below the area a filled frame now covers", true, false, kFrameKindUndef, true, false, 50, 0},
        {"a text box below the area a runaround frame now covers", true, false, kFrameKindText, true, false, 50, 2},
        {"a content change without compare redraws below", false, false, kFrameKindUndef, true, false, 0, 2},
        {"a content change with compare acts as mode 8", false, true, kFrameKindUndef, true, false, 0, 0},
        {"mode 8 redraws the unfilled frames above", false, true, kFrameKindUndef, false, true, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingPageMng m(nullptr);
        LooseFrames f;
        CFUndef* changed = f.Make(0, 0);
        CFUndef* other = c.otherKind == kFrameKindText ? f.Make<StubTextBox>(c.otherX, 0) : f.Make(c.otherX, 0);
        if (!c.otherFilled) MakeUnfilled(other);
        // The frame added last lies on top, so the order of these two calls decides which is
        // above.
        m.AddFrame(c.otherAbove ? changed : other);
        m.AddFrame(c.otherAbove ? other : changed);
        // 1 is neither of the expected results, so Redraw must have set the state itself.
        other->SetRedrawState(1);
        if (c.moved) changed->MoveBy({50, 0}, 0, false);
        else changed->MarkChanged(true, false);
        // The second argument holds back the immediate update. The next test passes false there
        // and counts one.
        m.Redraw(false, true, c.compare);
        EXPECT_EQ(other->RedrawState(), c.expected);
        EXPECT_FALSE(changed->IsChanging()) << "the change marks are cleared";
        EXPECT_EQ(m.updates, 0) << "no update asked for";
    }
}

TEST(CurrPageRedraw, TheAreasAreTheBoundsGrownByOne)
{
    RecordingPageMng m(nullptr);
    LooseFrames f;
    CFUndef* a = f.Make(0, 0);
    // Covers 55 to 65 and so overlaps the moved frame's new place at 50 to 60, but not the place
    // it left.
    CFUndef* above = f.Make(55, 0);
    MakeUnfilled(above);
    m.AddFrame(a);
    m.AddFrame(above);
    a->MoveBy({50, 0}, 0, false);
    m.Redraw(false, false, false);
    ASSERT_EQ(m.invalidated.size(), 2u);
    // The bounds 0 to 10 become -1 to 11, and 50 to 60 becomes 49 to 61. The area left comes
    // first.
    EXPECT_EQ(m.invalidated[0], (plat::Rect{-1, -1, 11, 11})) << "the area left";
    EXPECT_EQ(m.invalidated[1], (plat::Rect{49, -1, 61, 11})) << "the area covered";
    EXPECT_EQ(above->RedrawState(), 2);
    EXPECT_EQ(m.updates, 1);

    // A frame that abuts it is marked as overlapping.
    CFUndef* touching = f.Make(60, 0); // abuts a: only the grown bounds meet it
    m.AddFrame(touching);
    // Cleared so that the 2 checked below can only come from the marking call.
    touching->SetRedrawState(0);
    m.MarkFramesOverlapping(a, true);
    EXPECT_EQ(touching->RedrawState(), 2);
}

TEST_F(CurrPagePages, ShowingAnotherRecordLeavesTheDocumentUnmodified)
{
    auto field = std::make_unique<StubFieldFrame>();
    field->Placement().showRecordData = 1;
    StubFieldFrame plain; // shows its field name: nothing to refresh
    ASSERT_TRUE(m->AddFrame(field.get()));
    ASSERT_TRUE(m->AddFrame(&plain));
    // The set-up has already worked on the document, so the flag is cleared to observe the refresh
    // alone.
    doc->SetModifiedFlag(false);
    field->SetRedrawState(0);
    plain.SetRedrawState(1);
    // Marks and redraws the frames that show record data, but bypasses the modified flag that an
    // ordinary Redraw sets. Moving through records must not make the document look edited.
    m->RefreshDataFrames();
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(field->RedrawState(), 2);
    EXPECT_FALSE(field->IsChanging());
    EXPECT_TRUE(m->DrawnSinceReflow());
    m->Redraw(false, true, false);
    EXPECT_TRUE(doc->IsModified()) << "an edit does mark it";
    // These frames belong to the test body and are destroyed at its end, while the fixture's
    // document lives longer. They must leave the list first.
    m->RemoveFrame(field.get());
    m->RemoveFrame(&plain);
}

// ---------------------------------------------------------------- guides and alignment

TEST_F(CurrPagePages, GuidesSnapAddFillAndGrid)
{
    const int32 gx = cell.left + 50;
    ASSERT_TRUE(m->AddGuide(kGuideVertical, {gx, cell.top + 5}));
    // Guides are stored relative to the cell: the point at cell.left + 50 becomes 50.
    EXPECT_EQ(m->Guides(0)[0].position, 50);
    EXPECT_EQ(m->Guides(0)[0].type, kGuideVertical);
    EXPECT_FALSE(m->AddGuide(kGuideVertical, {0, 0})) << "no page under the point";

    // At 100 % the tolerance is 9 units, at 25 % 18; x snaps, y stays.
    plat::Point out;
    m->SnapToGuides({gx + 8, cell.top + 7}, &out);
    EXPECT_EQ(out, (plat::Point{gx, cell.top + 7}));
    m->SnapToGuides({gx + 12, cell.top + 7}, &out);
    EXPECT_EQ(out.x, gx + 12);
    m->SetZoom(1, 4, kZoom25, false);
    // Points are given in view coordinates, a quarter of the units at this zoom. The integer
    // division loses up to 3 units, so 16 may count as 13 and 23 as 20, which still fall on either
    // side of the tolerance of 18.
    const int32 near = (gx + 16) / 4, far = (gx + 23) / 4; // 13..16 and 20..23 units away
    m->SnapToGuides({near, (cell.top + 7) / 4}, &out);
    // The snapped result is in view coordinates too, hence the divided guide position.
    EXPECT_EQ(out.x, gx / 4);
    m->SnapToGuides({far, (cell.top + 7) / 4}, &out);
    EXPECT_EQ(out.x, far);
    // Back to one to one, because the points below are given in undivided units.
    m->SetZoom(1, 1, kZoom100, false);

    // 40 slots, then refused.
    for (int32 i = 1; i < kGuidesPerPage; ++i) ASSERT_TRUE(m->AddGuide(kGuideHorizontal, {gx, cell.top + i})) << i;
    // One vertical and 39 horizontal guides fill the 40 slots.
    EXPECT_FALSE(m->AddGuide(kGuideHorizontal, {gx, cell.top + 2}));
    int32 v = 0, h = 0;
    m->CountGuides(&v, &h);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(h, kGuidesPerPage - 1);
    m->GetGuideSpacing(&v, &h);
    // The lone vertical guide reports its distance of 50 from the cell edge, and the horizontal
    // ones their step of 1.
    EXPECT_EQ(v, 50);
    EXPECT_EQ(h, 1);

    // Picking one up takes it out (the view drags it again).
    EXPECT_TRUE(m->PickUpGuide({gx + 2, cell.top + 30}));
    // The point is 2 units from the vertical guide and exactly on the horizontal one at 30. The
    // vertical guide in slot 0 is the one taken.
    EXPECT_EQ(m->Guides(0)[0].type, kGuideUnused);
    // The vertical guide is gone and the lowest horizontal one lies at 39, 21 units away and out
    // of reach.
    EXPECT_FALSE(m->PickUpGuide({gx + 20, cell.top + 60}));

    // The grid: horizontal and vertical guides alternate; with no x step every second slot stays
    // unused.
    const int32 height = cell.Height();
    EXPECT_EQ(m->MakeGuideGrid(0, 20), 1);
    // Points into the live guide table, so the same pointer shows the second grid after the next
    // call.
    const GuideEntry* g = m->Guides(0);
    int32 rows = 0;
    for (int32 i = 0; i < kGuidesPerPage; ++i) {
        if (i % 2 == 1) {
            EXPECT_EQ(g[i].type, kGuideUnused) << i;
        } else if (g[i].type == kGuideHorizontal) {
            // Even slots hold the horizontal guides: slot 0 is at 20, slot 2 at 40 and slot 4 at
            // 60.
            EXPECT_EQ(g[i].position, 20 * (i / 2 + 1));
            ++rows;
        }
    }
    // A guide has to lie inside the cell, not on its far edge. A height of 100 would give 99 / 20
    // = 4 guides, the last at 80. Half of the slots is the upper limit.
    EXPECT_EQ(rows, std::min((height - 1) / 20, kGuidesPerPage / 2));
    EXPECT_EQ(m->MakeGuideGrid(30, 20), 1);
    EXPECT_EQ(g[0].type, kGuideHorizontal);
    EXPECT_EQ(g[1].type, kGuideVertical);
    EXPECT_EQ(g[1].position, 30);
    EXPECT_EQ(g[3].position, 60);
    doc->ClosePage();
    // Without a shown page there is no cell to divide, and the result is 0.
    EXPECT_EQ(m->MakeGuideGrid(30, 20), 0);
}

TEST(CurrPageAlignment, CentresInIntegerHalvesAndClearing)
{
    CCurrPageMng m(nullptr);
    LooseFrames f;
    CFUndef* reference = f.Make(0, 40, 10, 10);
    CFUndef* frame = f.Make(100, 0, 5, 5);
    CFUndef* other = f.Make(0, 0, 5, 5);
    CFUndef* unrelated = f.Make(0, 0, 5, 5);
    for (CFUndef* x : {reference, frame, other, unrelated}) m.AddFrame(x);
    const int16 ref = int16(reference->Placement().frameId);
    // The arguments are the horizontal and vertical references, then the two modes. Mode 2
    // centres, mode 1 lines up the near edges and mode 3 the far ones.
    frame->SetAlignLinks(ref, ref, 2, 1);
    other->SetAlignLinks(ref, ref, 3, 3);
    unrelated->SetAlignLinks(99, 99, 1, 1); // its reference is not on display
    EXPECT_TRUE(m.ApplyAlignLinks());
    // Centres 10 / 2 = 5 and 205 / 2 = 102: moved by -97.
    EXPECT_EQ(frame->Attributes().geometry.x, 3);
    EXPECT_EQ(frame->Attributes().geometry.y, 40);
    EXPECT_EQ(other->Attributes().geometry.x, 5);
    // The reference ends at 50 and the frame is 5 high, so lining up the bottom edges puts it at
    // 45.
    EXPECT_EQ(other->Attributes().geometry.y, 45);
    EXPECT_EQ(unrelated->Attributes().geometry.x, 0);

    // Clears the links that point to this reference and leaves those to 99 in place.
    m.ClearAlignLinksTo(ref, 0);
    int16 h = 0, v = 0, hm = 0, vm = 0;
    frame->GetAlignLinks(&h, &v, &hm, &vm);
    EXPECT_EQ(h + v + hm + vm, 0);
    other->GetAlignLinks(&h, &v, &hm, &vm);
    EXPECT_EQ(h, 0);
    unrelated->GetAlignLinks(&h, &v, &hm, &vm);
    EXPECT_EQ(h, 99);
    m.ReleaseAlignLinks(unrelated);
    unrelated->GetAlignLinks(&h, &v, &hm, &vm);
    EXPECT_EQ(h, 0);
    // The last link has just been released, so there is nothing to apply and the result is false.
    EXPECT_FALSE(m.ApplyAlignLinks());
}

TEST(CurrPageRedraw, RunaroundOverlapsAndTheFramesAboveABox)
{
    RecordingPageMng m(nullptr);
    LooseFrames f;
    StubTextBox* box = f.Make<StubTextBox>(0, 0, 40, 40);
    StubTextBox* aside = f.Make<StubTextBox>(0, 0, 40, 40);
    aside->Placement().runaroundOff = 1; // its text ignores the frames above
    CFUndef* wrap = f.Make(10, 10);
    CFUndef* far = f.Make(100, 100);
    // The casts give the braced list a single element type, without which the loop would not
    // compile.
    for (CFUndef* x : {static_cast<CFUndef*>(box), static_cast<CFUndef*>(aside), wrap, far}) m.AddFrame(x);
    for (CFUndef* x : {static_cast<CFUndef*>(box), static_cast<CFUndef*>(aside), far}) x->SetRedrawState(0);
    m.MarkOverlapsOfFrame(wrap, false, false);
    EXPECT_EQ(box->RedrawState(), 2);
    EXPECT_EQ(aside->RedrawState(), 2) << "marked, but its text is not redone";
    EXPECT_EQ(far->RedrawState(), 0);
    ASSERT_EQ(m.invalidated.size(), 1u) << "only the wrapping box's area";
    // The box covers 0 to 40 and the area is shrunk by one on every side, unlike the redraw areas,
    // which are grown by one.
    EXPECT_EQ(m.invalidated[0], (plat::Rect{1, 1, 39, 39}));
    wrap->Placement().runaroundMode = 0;
    m.invalidated.clear();
    m.MarkOverlapsOfFrame(wrap, false, false);
    EXPECT_TRUE(m.invalidated.empty()) << "no runaround: nothing to do unless forced";

    m.CollectFramesAbove(box);
    EXPECT_EQ(Runaround().boxId, box->Placement().frameId);
    // Only overlapping frames above the box are collected, from the bottom up. The one at 100 does
    // not touch it.
    ASSERT_EQ(Runaround().count, 2);
    EXPECT_EQ(Runaround().frames[0], aside);
    EXPECT_EQ(Runaround().frames[1], wrap);
    m.Redraw(false, true, false);
    // The collected frames are shared state that outlives this manager. Redraw empties it, so no
    // stale frame pointers remain for later users.
    EXPECT_EQ(Runaround().boxId, 0);
}

TEST_F(CurrPagePages, CellDrawingMovesTheFramesIntoTheCellAtOneToOne)
{
    CFUndef* a = NewAt(5, 6);
    m->SetZoom(1, 2, kZoom50, true);
    doc->BeginPrintPage(3, 1);
    EXPECT_EQ(doc->printing, 1);
    // Fetched again from the list, so the test does not depend on the earlier pointer surviving
    // the switch to printing.
    a = m->FrameAt(0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Attributes().geometry.x, 5);
    EXPECT_EQ(a->Attributes().geometry.y, 6);
    EXPECT_TRUE(a->InCellMode());
    EXPECT_EQ(a->CellModeValue(), 3);
    // Compared as a ratio, since equal terms mean one to one whatever their value. The 50 % set
    // above must be suspended here and return after printing.
    EXPECT_EQ(m->Zoom().numerator, m->Zoom().denominator);
    doc->EndPrintPage(1);
    EXPECT_EQ(doc->printing, 0);
    // Ending the page adds the cell corner back, which undoes the shift into cell coordinates.
    EXPECT_EQ(a->Attributes().geometry.x, cell.left + 5);
    EXPECT_FALSE(a->InCellMode());
    EXPECT_EQ(m->Zoom().level, kZoom50);
}

} // namespace
