// The label as its parts see it: the label document's own answers, and a frame and the page list
// on a small label of no more than a test gives them.
#include "document/LabelOfFrames.h"

#include "document/CurrPageMng.h"
#include "document/FUndef.h"
#include "document/Frames.h"
#include "document/LabelDocWindows.h"
#include "document/LabelViewLink.h"
#include "document/LabelsDoc.h"
#include "document/Pages.h"
#include "document/StoryTable.h"
#include "tests/document/FramePlacing.h"
#include "tests/document/SmallLabel.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// The document is read through a LabelOfFrames reference here, the same view its frames and page
// list have of it. Most checks change or fetch something on the CLabelsDoc side and read it back
// through the label, so an answer taken from a stale copy would fail.
TEST(LabelOfFrames, TheLabelDocumentAnswersWithItsOwnPartsAndState)
{
    CLabelsDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    LabelOfFrames& label = doc;

    // The tables are the document's and know it as their label.
    ASSERT_NE(label.Frames(), nullptr);
    ASSERT_NE(label.Pages(), nullptr);
    // These compare addresses, not contents: both tables must point back to this very document,
    // because frames and pages ask that pointer for zoom, numbers and defaults.
    EXPECT_EQ(label.Frames()->Document(), &label);
    EXPECT_EQ(label.Pages()->Document(), &label);
    EXPECT_EQ(label.Frames()->Stories(), label.Stories());
    EXPECT_EQ(label.Pages()->Count(), doc.GetPageCount());
    EXPECT_NE(label.CurrPageMng(), nullptr);
    EXPECT_NE(label.Stories(), nullptr);
    EXPECT_NE(label.PasteboardFrames(), nullptr);
    EXPECT_NE(label.FontTable(), nullptr);
    EXPECT_NE(label.StyleSheet(), nullptr);
    EXPECT_NE(label.SwapFile(), nullptr);
    CFUndef* frame = doc.CreateFrame(kFrameKindRect);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Document(), &label);

    // A page change asked through the label shows that page.
    const int16 first = doc.Settings().firstPageNumber;
    // Two pages go in after the page numbered first, which makes first + 2 a number that can be
    // shown. GoToPage takes a page number, not an index, and returns 0 on success.
    doc.InsertPages(first, 2, kPageKindNormal, 0);
    EXPECT_EQ(label.GoToPage(int16(first + 2)), 0);
    EXPECT_EQ(doc.GetCurrentPageNumber(), first + 2);

    // The first page number, the defaults and the colours are the document's own.
    doc.Settings().firstPageNumber = 7;
    EXPECT_EQ(label.FirstPageNumber(), 7);
    doc.Defaults().autosaveMinutes = 13;
    EXPECT_EQ(label.Defaults().autosaveMinutes, 13);
    EXPECT_EQ(&label.Colors(), &doc.Colors());
    // std::as_const picks the const overload of Colors, so both overloads are shown to return the
    // same object.
    EXPECT_EQ(&std::as_const(label).Colors(), &std::as_const(doc).Colors());

    // The display switches and the modified flag, both ways.
    for (uint8 on : {0, 1}) {
        doc.showGuides = on;
        doc.previewing = on;
        EXPECT_EQ(label.ShowsGuides(), on != 0);
        EXPECT_EQ(label.IsPreviewing(), on != 0);
        label.SetModifiedFlag(on != 0);
        // The cast reads the flag through the FwDocument base and the next line through the label
        // base. Both must report the one flag that was set through the label.
        EXPECT_EQ(static_cast<FwDocument&>(doc).IsModified(), on != 0);
        EXPECT_EQ(label.IsModified(), on != 0);
    }

    // Without windows: no view, no tools; the windows' text tool is asked with the document.
    EXPECT_EQ(label.View(), nullptr);
    EXPECT_EQ(ViewOf(&label), nullptr);
    EXPECT_EQ(label.CurrentToolNumber(), -1);
    EXPECT_EQ(label.TextTool(), nullptr);
    // DocWindows() hands out one shared table of window hooks, so it is copied before the test
    // puts in its own. The lambda captures the local vector by reference and must not stay in the
    // table once this test ends.
    const LabelDocWindows saved = DocWindows();
    std::vector<const CLabelsDoc*> asked;
    DocWindows().textTool = [&](const CLabelsDoc& d) -> TextToolLink* {
        asked.push_back(&d);
        return nullptr;
    };
    EXPECT_EQ(label.TextTool(), nullptr);
    DocWindows() = saved;
    // Comparing whole vectors checks two things at once: the hook was called exactly once, and
    // with this document.
    EXPECT_EQ(asked, (std::vector<const CLabelsDoc*>{&doc}));
}

TEST(LabelOfFrames, TheLabelDocumentConvertsAtItsPageManagersZoom)
{
    CLabelsDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    // 3/2 is a ratio of whole numbers, so the even coordinates below convert without a remainder
    // and the way back gives exactly the starting values.
    doc.CurrPageMng()->SetZoom(3, 2, kZoomOther, false);
    const LabelOfFrames& label = doc;

    int16 numerator = 0, denominator = 0, level = 0;
    ASSERT_TRUE(label.GetZoom(&numerator, &denominator, &level));
    EXPECT_EQ(numerator, 3);
    EXPECT_EQ(denominator, 2);
    EXPECT_EQ(level, kZoomOther);
    EXPECT_EQ(label.DocToScreenValue(10), 15);
    EXPECT_DOUBLE_EQ(label.DocToScreenReal(1.0), 1.5);
    plat::Point p{10, -4};
    label.DocToScreenPoint(&p);
    // 10 * 3 / 2 = 15 and -4 * 3 / 2 = -6, so points left of or above the origin scale the same
    // way.
    EXPECT_EQ(p, (plat::Point{15, -6}));
    label.ScreenToDocPoint(&p);
    EXPECT_EQ(p, (plat::Point{10, -4}));
    plat::Rect r{2, 4, 10, 20};
    label.DocToScreenRect(&r);
    EXPECT_EQ(r, (plat::Rect{3, 6, 15, 30}));
    label.ScreenToDocRect(&r);
    EXPECT_EQ(r, (plat::Rect{2, 4, 10, 20}));

    // The document's frames are shown at that zoom.
    CFUndef* frame = doc.CreateFrame(kFrameKindRect);
    ASSERT_NE(frame, nullptr);
    PlaceFrame(*frame, 10, 20, 40, 30);
    // The frame is placed by left, top, width and height but shown by its edges: the right edge is
    // (10 + 40) * 3 / 2 = 75 and the bottom (20 + 30) * 3 / 2 = 75.
    EXPECT_EQ(frame->ScreenBounds(), (plat::Rect{15, 30, 75, 75}));
}

TEST(PartsOnASmallLabel, AFrameIsShownAtItsLabelsZoomAndOneToOneOnALabelWithoutOne)
{
    SmallLabel label;
    label.zoom = {3, 2, kZoomOther};
    CFUndef frame;
    // The frame has no zoom of its own to set; it gets 3/2 from the label it is attached to.
    frame.SetDocument(&label);
    PlaceFrame(frame, 10, 20, 40, 30);
    EXPECT_EQ(frame.ScreenBounds(), (plat::Rect{15, 30, 75, 75}));
    plat::Point p{15, 30};
    frame.ScreenToDocPoint(&p);
    EXPECT_EQ(p, (plat::Point{10, 20}));

    label.hasZoom = false;
    // The label changed without telling the frame, so the bounds are recomputed before they are
    // read. Without a zoom they equal the document edges: 10, 20, 10 + 40 and 20 + 30.
    frame.Recompute(true);
    EXPECT_EQ(frame.ScreenBounds(), (plat::Rect{10, 20, 50, 50}));
}

TEST(PartsOnASmallLabel, NewPagesTakeTheLabelsZoomAndFirstNumberAndKeepTheirOwnWithoutAZoom)
{
    SmallLabel label;
    label.zoom = {3, 2, kZoom200};
    label.firstPage = 7;
    CDPages pages(&label);
    // Inserting after -1 in an empty list makes the first pages, numbered from the label's first
    // number: 7 and 8. The later insert names page 8, not index 8, and so makes page 9.
    pages.InsertPages(-1, 2, kPageKindNormal, 0);
    label.hasZoom = false;
    pages.InsertPages(8, 1, kPageKindNormal, 0);

    struct Expected {
        int16 number, numerator, denominator, level;
    } const expected[] = {{7, 3, 2, kZoom200}, {8, 3, 2, kZoom200}, {9, 1, 1, kZoom100}};
    ASSERT_EQ(pages.Count(), 3);
    for (int32 i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        PageRecord r;
        ASSERT_EQ(pages.GetPageRecord(i, &r), 0);
        EXPECT_EQ(r.number, expected[i].number);
        EXPECT_EQ(r.zoomNumerator, expected[i].numerator);
        EXPECT_EQ(r.zoomDenominator, expected[i].denominator);
        EXPECT_EQ(r.zoomLevel, expected[i].level);
    }
}

} // namespace
