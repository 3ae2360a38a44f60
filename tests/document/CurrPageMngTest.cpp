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
    f->Recompute(false);
}

// Frames that belong to the test, listed on a manager without a document.
struct LooseFrames {
    std::vector<std::unique_ptr<CFUndef>> owned;
    template <typename T = CFUndef>
    T* Make(int32 x = 0, int32 y = 0, int16 w = 10, int16 h = 10)
    {
        auto f = std::make_unique<T>();
        f->Placement().frameId = uint16(owned.size() + 1);
        Place(f.get(), x, y, w, h);
        T* raw = f.get();
        owned.push_back(std::move(f));
        return raw;
    }
};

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

    m.MoveFrameToFront(b, 2); // below the two topmost
    EXPECT_EQ(Order(m), (std::vector<CFUndef*>{c, a, b, d, e}));
    m.MoveFrameBackTo(d, 3); // above its own position: nothing
    m.MoveFrameBackTo(b, 5);
    EXPECT_EQ(Order(m), (std::vector<CFUndef*>{c, a, b, d, e}));
    m.MoveFrameBackTo(d, 0);
    EXPECT_EQ(Order(m), (std::vector<CFUndef*>{d, c, a, b, e}));
    m.ShuffleFrameForward(b, 1); // the second from the top trades places with the top one
    EXPECT_EQ(Order(m), (std::vector<CFUndef*>{d, c, a, e, b}));
    m.ShuffleFrameForward(b, 0); // the top frame stays
    m.ShuffleFrameForward(a, 2); // among the two topmost... no: a is third, it moves
    EXPECT_EQ(Order(m), (std::vector<CFUndef*>{d, c, e, a, b}));
    m.ShuffleFrameForward(a, 2); // now within the two topmost
    EXPECT_EQ(Order(m), (std::vector<CFUndef*>{d, c, e, a, b}));

    // Hit tests from the top, leaving out the skipped frames.
    EXPECT_EQ(m.FrameAtPoint({5, 5}, -1), b);
    EXPECT_EQ(m.FrameAtPoint({5, 5}, 1), a);
    EXPECT_EQ(m.FrameAtPoint({5, 5}, 4), d == m.FrameAt(0) ? nullptr : d) << "d lies elsewhere";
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
    for (int32 i = 0; i < CCurrPageMng::kGroupCapacity - 1; ++i) ASSERT_TRUE(m.AddGroupFrame(f.Make<CFGroup>()));
    CFGroup* extra = f.Make<CFGroup>();
    EXPECT_FALSE(m.AddGroupFrame(extra));
    EXPECT_FALSE(m.AddGroupFrame(extra));
    EXPECT_EQ(CountAlerts(alerts.recorder, kGroupsFull), 1) << "once until the next page load";
    EXPECT_EQ(m.GroupFrameCount(), CCurrPageMng::kGroupCapacity - 1);
    EXPECT_EQ(m.FindGroupFrameById(3), m.GroupFrameAt(2));
    EXPECT_EQ(m.FrameCountOnDisplay(), 0) << "group frames stay out of the display list";
}

TEST(CurrPageLists, GroupBoundsFitTheMembersAndANestedGroupKeepsItsBox)
{
    CCurrPageMng m(nullptr);
    LooseFrames f;
    CFGroup* g = f.Make<CFGroup>(0, 0, 1, 1);
    CFGroup* nested = f.Make<CFGroup>(7, 7, 3, 3);
    EXPECT_EQ(g->GetKind(), kFrameKindGroup);
    EXPECT_EQ(g->Placement().handleCount, 0);
    CFUndef* a = f.Make(10, 20, 30, 10);
    CFUndef* b = f.Make(50, 5, 10, 10);
    CFUndef* loose = f.Make(200, 200);
    a->PushGroupId(nested->Placement().frameId);
    a->PushGroupId(g->Placement().frameId); // outermost last
    b->PushGroupId(g->Placement().frameId);
    for (CFUndef* x : {a, b, loose}) m.AddFrame(x);
    m.AddGroupFrame(g);
    m.AddGroupFrame(nested);
    EXPECT_EQ(m.GetGroupBounds(g->Placement().frameId), (plat::Rect{10, 5, 60, 30}));
    m.UpdateGroupFrames();
    plat::Rect r;
    g->GetBounds(&r, 0, false);
    EXPECT_EQ(r, (plat::Rect{10, 5, 60, 30}));
    nested->GetBounds(&r, 0, false);
    EXPECT_EQ(r, (plat::Rect{7, 7, 10, 10})) << "no member names it outermost";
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
        doc->InsertPages(1, 1, kPageKindNormal, 0); // pages 1 and 2
        doc->InitialUpdate();
        m = doc->CurrPageMng();
        cell = doc->Settings().cellRect[0];
        ASSERT_EQ(doc->GetCurrentPageNumber(), 1);
        ASSERT_FALSE(cell.IsEmpty());
    }
    // A frame at (x, y) relative to the cell.
    CFUndef* NewAt(int32 x, int32 y, int16 kind = kFrameKindUndef)
    {
        CFUndef* f = doc->CreateFrame(kind);
        EXPECT_NE(f, nullptr);
        if (f) Place(f, cell.left + x, cell.top + y);
        return f;
    }
    FrameTableEntry Entry(uint16 id)
    {
        FrameTableEntry e;
        doc->Frames()->GetEntry(id, &e);
        return e;
    }
    std::vector<uint16> Ids()
    {
        std::vector<uint16> v;
        for (int32 i = 0; i < m->FrameCountOnDisplay(); ++i) v.push_back(m->FrameAt(i)->Placement().frameId);
        return v;
    }

    plat::ScopedAlertRecorder alerts;
    std::unique_ptr<CLabelsDoc> doc;
    CCurrPageMng* m = nullptr;
    plat::Rect cell;
};

TEST_F(CurrPagePages, FramesStayOnTheirPagesAndComeBackInOrder)
{
    CFUndef* a = NewAt(5, 6);
    CFUndef* b = NewAt(20, 30);
    CFUndef* onBoard = NewAt(-cell.left + 1, -cell.top + 1); // the pasteboard's top-left corner
    const uint16 ida = a->Placement().frameId, idb = b->Placement().frameId, idp = onBoard->Placement().frameId;
    m->MoveFrameBackTo(b, 0); // b below a
    ASSERT_EQ(Ids(), (std::vector<uint16>{idb, ida, idp}));

    doc->GoToPage(2);
    EXPECT_EQ(doc->GetCurrentPageNumber(), 2);
    int32 page1 = 0, page2 = 0;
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
    doc->Pages()->GetPageRecord(0, &r);
    EXPECT_EQ(r.frameCount, 2) << "page 1 counted its frames when it was released";

    doc->GoToPage(1);
    ASSERT_EQ(Ids(), (std::vector<uint16>{idp, idb, ida}));
    CFUndef* back = m->FindFrameById(ida);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Attributes().geometry.x, cell.left + 5) << "back in pasteboard coordinates";
    EXPECT_EQ(back->Attributes().geometry.y, cell.top + 6);
    EXPECT_EQ(m->FindFrameById(idc), nullptr);

    // Dragged off the cell, a frame goes to the pasteboard and shows on every page.
    back->MoveBy({-cell.left - 200, 0}, 0, true);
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
    for (int32 i = 0; i < CCurrPageMng::kDisplayCapacity - 1; ++i) ASSERT_NE(NewAt(i % 50, i / 50), nullptr);
    EXPECT_TRUE(alerts.recorder.shown.empty());
    EXPECT_EQ(doc->CreateFrame(kFrameKindUndef), nullptr);
    EXPECT_EQ(doc->CreateFrame(kFrameKindUndef), nullptr);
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
    for (CFUndef* x : {a, b}) x->PushGroupId(g->Placement().frameId);
    m->UpdateGroupFrames();
    const uint16 idg = g->Placement().frameId, idb = b->Placement().frameId;
    doc->GoToPage(2);
    int32 page1 = 0;
    doc->Pages()->FindPageByNumber(1, &page1);
    EXPECT_EQ(Entry(idg).pageId, page1);
    EXPECT_EQ(Entry(idb).pageId, page1);
    EXPECT_EQ(Entry(idb).location, kFrameOnPage);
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
    EXPECT_TRUE(m->SetShownPages(7, kNoPageNumber, 0));
    m->LoadShownPages(true);
    EXPECT_EQ(m->ShownPageNumber(0), kNoPageNumber);
    EXPECT_EQ(m->ShownPageId(0), kNoPageId);
    EXPECT_EQ(doc->GetShownSide(1), -1);
    doc->ShowPage(1, true);

    // "Save Page Scale" off: the zoom stays over a page change; on: each page has its own.
    m->SetZoom(1, 2, kZoom50, true);
    doc->GoToPage(2);
    EXPECT_EQ(m->Zoom().level, kZoom50);
    doc->Defaults().savePageScale = 1;
    m->SetZoom(2, 1, kZoom200, true);
    doc->GoToPage(1); // page 1 stored 50 % when it was left
    EXPECT_EQ(m->Zoom().level, kZoom50);
    doc->GoToPage(2);
    EXPECT_EQ(m->Zoom().level, kZoom200);

    // Inserting before the shown page keeps it under its new number.
    const int32 id = m->ShownPageId(0);
    doc->InsertPages(0, 2, kPageKindNormal, 0);
    EXPECT_EQ(doc->GetCurrentPageNumber(), 4);
    EXPECT_EQ(m->ShownPageId(0), id);
    EXPECT_EQ(m->GetPageNumberOfPage(id), 4);
    EXPECT_EQ(m->GetSideOfPage(id), 0);
    EXPECT_TRUE(alerts.recorder.shown.empty());
    EXPECT_EQ(m->GetPageNumberOfPage(12345), 0);
    EXPECT_EQ(alerts.recorder.Last().text.rfind(" GetPageNumber Error .....", 0), 0u);

    // Deleting every page leaves one new page, shown.
    NewAt(1, 1);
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
    m->SetShownPages(kNoPageNumber, 2, 0);
    doc->UpdateCellOrigin();
    EXPECT_EQ(doc->GetShownSide(1), 1);
    EXPECT_EQ(doc->Settings().cellOriginX, cells[1].left);
    EXPECT_EQ(doc->Settings().cellOriginY, cells[1].top);
    doc->Settings().spread = 1;
    doc->UpdateCellOrigin();
    EXPECT_EQ(doc->Settings().cellOriginX, cells[0].left);
    m->SetShownPages(kNoPageNumber, kNoPageNumber, 0);
    doc->UpdateCellOrigin();
    EXPECT_EQ(doc->Settings().cellOriginX, 0);
    EXPECT_EQ(doc->Settings().cellOriginY, 0);
    EXPECT_EQ(doc->GetShownSide(1), -1);
}

} // namespace
