// The sheet arithmetic: a label type in points, the pasteboard and its cells, the printable
// margins, the label rectangles of the sheet, the zoom levels, texts and conversions.
#include "document/SheetGeometry.h"

#include "document/CurrPageMng.h"
#include "document/FUndef.h"
#include "document/LabelsDoc.h"
#include "document/Pages.h"
#include "platform/Alerts.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

TLabel_2 Label(double width, double height, int32 unit, double left, double top, int32 across, int32 down)
{
    TLabel_2 l;
    l.width = width;
    l.height = height;
    l.unit = unit;
    l.leftMargin = left;
    l.topMargin = top;
    l.across = across;
    l.down = down;
    l.horizontalSpacing = 0;
    l.verticalSpacing = 0;
    return l;
}

TEST(SheetGeometryTest, LabelTypeInPointsAndThePasteboard)
{
    struct Case {
        const char* name;
        TLabel_2 label;
        bool spread;
        int16 width, height, boardWidth, boardHeight;
        plat::Rect cell0, cell1;
    };
    // At 72 points per inch 2.0 x 3.5 in is 144 x 252. The board is three labels each way, 432 x
    // 756, with cell 0 in the middle and cell 1 to its right; a spread makes it four widths, 576.
    const std::vector<Case> cases = {
        {"2.0 x 3.5 in", TLabel_2{}, false, 144, 252, 432, 756, {144, 252, 288, 504}, {288, 252, 432, 504}},
        {"the spread adds one width", TLabel_2{}, true, 144, 252, 576, 756, {144, 252, 288, 504}, {288, 252, 432, 504}},
        {"5 x 3 cm", Label(5, 3, kUnitCentimeters, 0, 0, 1, 1), false, 141, 84, 423, 252, {141, 84, 282, 168},
         {282, 84, 423, 168}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLabelsDoc doc;
        doc.ApplyLabelType(c.label);
        // ApplyLabelType sets the spread back to 0, so it has to be set afterwards, and before
        // ComputePasteboard, which works out the board width from it.
        doc.Settings().spread = c.spread;
        doc.ComputePasteboard(false);
        const LabelDocSettings& s = doc.Settings();
        EXPECT_EQ(s.labelWidth, c.width);
        EXPECT_EQ(s.labelHeight, c.height);
        EXPECT_EQ(s.pasteboardWidth, c.boardWidth);
        EXPECT_EQ(s.pasteboardHeight, c.boardHeight);
        EXPECT_EQ(s.cellRect[0], c.cell0);
        EXPECT_EQ(s.cellRect[1], c.cell1);
        EXPECT_EQ(doc.CurrPageMng()->CellRect(0), c.cell0);
        EXPECT_EQ(doc.CurrPageMng()->CellRect(1), c.cell1);
        plat::Rect board;
        doc.GetPasteboardRect(&board);
        EXPECT_EQ(board, (plat::Rect{0, 0, c.boardWidth, c.boardHeight}));
    }
}

TEST(SheetGeometryTest, ApplyLabelTypeTakesTheSheetAndCutsTheDisplayName)
{
    TLabel_2 label;
    SetLabelText(label.itemNumber, kLabelItemNumberSize, "5160");
    // Item number, two spaces and name share the display name: 4 + 2 + 57 = 63 characters, and the
    // rest of the 120 letters is cut off.
    SetLabelText(label.name, kLabelNameSize, std::string(120, 'n').c_str());
    label.horizontalSpacing = 0.125;
    label.verticalSpacing = 0.25;
    CLabelsDoc doc;
    doc.Defaults().horizontalMeasure = 3;
    doc.Defaults().verticalMeasure = 2;
    doc.Settings().firstPageNumber = 5;
    doc.Settings().spread = 1;
    doc.ApplyLabelType(label);
    const LabelDocSettings& s = doc.Settings();
    EXPECT_EQ(s.leftMargin, 54);
    EXPECT_EQ(s.topMargin, 36);
    EXPECT_EQ(s.horizontalSpacing, 9);
    EXPECT_EQ(s.verticalSpacing, 18);
    EXPECT_EQ(s.across, 2);
    EXPECT_EQ(s.down, 5);
    EXPECT_EQ(s.firstPageNumber, 1);
    EXPECT_EQ(s.spread, 0);
    EXPECT_EQ(std::string(s.displayName), "5160  " + std::string(57, 'n')) << "63 characters in all";
    EXPECT_EQ(doc.Defaults().horizontalMeasure, 0);
    EXPECT_EQ(doc.Defaults().verticalMeasure, 0);
    TLabel_2 copy;
    EXPECT_TRUE(doc.CopyLabelType(copy).Equals(label));

    // The label at column 1, row 2 of the sheet.
    EXPECT_EQ(doc.GetCellRectAt(1, 2), (plat::Rect{207, 576, 351, 828}));
    // A step is the label plus the gap. Column 1 starts at 54 + 144 + 9 = 207 and row 2 at 36 + 2
    // * (252 + 18) = 576.
    EXPECT_EQ(doc.GetCellRectAt(0, 0), (plat::Rect{54, 36, 198, 288}));
}

TEST(SheetGeometryTest, PrintableMarginsAgainstTheNoPrinterPage)
{
    struct Case {
        const char* name;
        TLabel_2 label;
        plat::Rect margins;
    };
    // The default page is printable from 31 to 583 across and from 30 to 760 down. A left margin
    // of 18 leaves 31 - 18 = 13. On the right the first column edge past 583 counts: 3-inch labels
    // from 54 end at 270, 486 and 702, which gives 702 - 583 = 119, and the fourth column plays no
    // part. Downwards 288, 540 and 792 give 792 - 760 = 32. The caps are 72 - 31 - 5 = 36 and 36 -
    // 30 - 5 = 1.
    const std::vector<Case> cases = {
        {"left margin 18 points", Label(2, 3.5, kUnitInches, 0.25, 0.25, 2, 2), {13, 12, 0, 0}},
        {"left margin 36 points", Label(2, 3.5, kUnitInches, 0.5, 0.5, 2, 2), {0, 0, 0, 0}},
        {"the last column beyond the right edge", Label(3, 1, kUnitInches, 0.75, 0.5, 4, 1), {0, 0, 119, 0}},
        {"right capped at width - left - 5", Label(1, 1, kUnitInches, 0, 0.5, 10, 1), {31, 0, 36, 0}},
        {"the last row below the bottom edge", Label(2, 3.5, kUnitInches, 0.5, 0.5, 1, 5), {0, 0, 0, 32}},
        {"bottom capped at height - top - 5", Label(1, 0.5, kUnitInches, 0.5, 0, 1, 30), {0, 30, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ComputePrintableMargins(c.label, PrinterPage{}), c.margins);
        EXPECT_EQ(ComputePrintableMargins(c.label), c.margins) << "without a printer the same page stands in";
    }
    // A label type from a damaged file: labels of no width in two billion columns end at once,
    // and margins far off the page hold within their fields.
    {
        SCOPED_TRACE("damaged sizes");
        // Labels without width never move the edge, so the number of columns makes no difference
        // and the result must equal that of a 2 x 2 sheet.
        const TLabel_2 empty = Label(0, 0, kUnitInches, 0, 0, INT32_MAX, INT32_MAX);
        EXPECT_EQ(ComputePrintableMargins(empty, PrinterPage{}), ComputePrintableMargins(Label(0, 0, kUnitInches, 0, 0, 2, 2), PrinterPage{}));
        // The distance from -3e9 to the printable area does not fit in 32 bits, so the margins are
        // held at INT32_MAX.
        const TLabel_2 far = Label(1, 1, kUnitPoints, -3e9, -3e9, 1, 1);
        const plat::Rect m = ComputePrintableMargins(far, PrinterPage{});
        EXPECT_EQ(m.left, INT32_MAX);
        EXPECT_EQ(m.top, INT32_MAX);
    }
    // Columns and rows stepped one by one, as the margins were worked out before runs of equal
    // steps were taken at once; pitches with a fraction step differently left of the page's
    // origin than right of it.
    {
        SCOPED_TRACE("runs of equal steps");
        const PrinterPage page{};
        auto stepped = [&](const TLabel_2& l) {
            const double k = UnitPointsPerUnit(l.unit);
            int32 x = plat::TruncToInt32(k * l.width + k * l.leftMargin);
            for (int32 column = 1; column < l.across && x <= page.printable.right; ++column) {
                // The fraction is cut at every step, not once at the end. With a width of 1.5 and
                // no spacing the edge goes 1, 2, 3 right of the origin but -4998, -4996 left of
                // it, because cutting goes toward 0. The step is 1 on one side and 2 on the other.
                const int32 next = plat::TruncToInt32(k * l.horizontalSpacing + k * l.width + x);
                const bool moved = next > x;
                x = next;
                // A step that gains no whole point would repeat for every further column: with a
                // width of 0.4 an edge at 0 stays at 0.
                if (!moved) break;
            }
            return x;
        };
        for (const double width : {1.0, 0.4, 1.5, 2.7, 250.0})
            for (const double left : {-5000.0, -3.5, 0.0, 17.25})
                for (const double spacing : {0.0, 0.3, -0.2})
                    for (const int32 across : {1, 3, 4000}) {
                        TLabel_2 l = Label(width, 1, kUnitPoints, left, 0, across, 1);
                        l.horizontalSpacing = spacing;
                        const int32 kLeft = plat::TruncToInt32(left), kWidth = plat::TruncToInt32(width);
                        const int32 marginLeft = page.printable.left > kLeft ? plat::ClampToInt32(int64(page.printable.left) - kLeft) : 0;
                        const int64 d = int64(stepped(l)) - page.printable.right;
                        // An edge short of the printable limit needs no margin; otherwise the
                        // overshoot is capped by the label width less the left margin and 5. For
                        // narrow labels the cap goes below 0: width 1 and left 17.25 give 1 - 14 -
                        // 5 = -18.
                        const int32 right = d < 0 ? 0 : plat::ClampToInt32(std::min<int64>(d, int64(kWidth) - marginLeft - 5));
                        EXPECT_EQ(ComputePrintableMargins(l, page).right, right)
                            << "width " << width << ", left " << left << ", spacing " << spacing << ", across " << across;
                    }
        // Two billion columns a point apart from two billion points left of the page: the edge
        // passes the printable area's right edge by one.
        const TLabel_2 many = Label(1, 1, kUnitPoints, -2e9, 0, INT32_MAX, 1);
        // The left margin is 31 + 2000000000, so here the cap decides and not the overshoot of 1:
        // 1 - 2000000031 - 5 = -2000000035.
        const plat::Rect m = ComputePrintableMargins(many, page);
        EXPECT_EQ(m.right, plat::ClampToInt32(std::min<int64>(1, 1 - int64(m.left) - 5)));
    }
    CLabelsDoc doc;
    doc.ApplyLabelType(cases[0].label);
    doc.UpdatePrintableMargins();
    EXPECT_EQ(doc.Settings().nonprintLeft, 13);
    EXPECT_EQ(doc.Settings().nonprintTop, 12);
}

TEST(SheetGeometryTest, ZoomLevelsTextsAndConversions)
{
    ZoomRatio z;
    ASSERT_TRUE(ZoomForLevel(kZoomFit, 600, 400, 144, 252, 0, &z));
    EXPECT_EQ(z, (ZoomRatio{158, 100, kZoomFit})) << "min(416.6, 158.7)";
    EXPECT_EQ(ZoomText(z.numerator, z.denominator, false), "Fit");
    ASSERT_TRUE(ZoomForLevel(kZoomOther, 0, 0, 0, 0, 150, &z));
    EXPECT_EQ(ZoomText(z.numerator, z.denominator, true), "150%");
    ASSERT_TRUE(ZoomForLevel(kZoom25, 0, 0, 0, 0, 0, &z));
    EXPECT_EQ(z, (ZoomRatio{1, 4, kZoom25}));
    EXPECT_EQ(ZoomText(z.numerator, z.denominator, false), "25%");
    ASSERT_TRUE(ZoomForLevel(kZoom200, 0, 0, 0, 0, 0, &z));
    EXPECT_EQ(ZoomText(z.numerator, z.denominator, false), "200%");
    EXPECT_EQ(ZoomText(3, 0, false), "300%") << "a denominator of 0 counts as 1";
    EXPECT_EQ(ZoomText(3, 0, true), "300%");

    // An odd ratio to start with shows that a refused call leaves the caller's zoom untouched.
    z = ZoomRatio{7, 7, kZoom50};
    EXPECT_FALSE(ZoomForLevel(kZoomFit, 600, 400, 0, 252, 0, &z)) << "a label of size 0 keeps the zoom";
    EXPECT_FALSE(ZoomForLevel(7, 600, 400, 144, 252, 0, &z));
    EXPECT_EQ(z, (ZoomRatio{7, 7, kZoom50}));
    ASSERT_TRUE(ZoomForLevel(kZoomFit, 0, 0, 144, 252, 0, &z));
    EXPECT_EQ(z.numerator, 1) << "never a zoom of 0";

    // Ratios with a term of 0 or below are 100 %; conversions stay in 32 bits.
    EXPECT_EQ(UsableZoom({0, 100, kZoomOther}), (ZoomRatio{1, 1, kZoom100}));
    EXPECT_EQ(UsableZoom({3, -4, kZoom75}), (ZoomRatio{1, 1, kZoom100}));
    EXPECT_EQ(ScaleToScreen(100, {3, 4, kZoom75}), 75);
    EXPECT_EQ(ScaleToDocument(75, {3, 4, kZoom75}), 100);
    EXPECT_EQ(ScaleToScreen(INT32_MAX, {2, 1, kZoom200}), INT32_MAX);
    EXPECT_EQ(ScaleToScreen(-7, {1, 2, kZoom50}), -3) << "truncated toward zero";
    EXPECT_EQ(ScaleToDocument(50, {0, 0, kZoom50}), 50);

    // The pasteboard side of a label from a damaged defaults record stays in 16 bits.
    EXPECT_EQ(PasteboardLength(144, 100), 432);
    // With 100 the board is three labels long, 3 * 144 = 432. Extreme values are held between 1
    // and 32767.
    EXPECT_EQ(PasteboardLength(30000, 100000), 32767);
    EXPECT_EQ(PasteboardLength(144, -100000), 1);
}

TEST(SheetGeometryTest, DocumentZoomStateAndPageState)
{
    CLabelsDoc doc;
    CCurrPageMng& mng = *doc.CurrPageMng();
    mng.SetZoom(3, 4, kZoom75, false);
    EXPECT_EQ(doc.DocToScreenValue(100), 75);
    EXPECT_EQ(doc.GetZoomPercent(), 75);
    // All four values divide by 4, so 3/4 leaves no fraction and the way back gives the same
    // rectangle: 40 to 30 to 40.
    plat::Rect r{40, 80, 400, 800};
    doc.DocToScreenRect(&r);
    EXPECT_EQ(r, (plat::Rect{30, 60, 300, 600}));
    doc.ScreenToDocRect(&r);
    EXPECT_EQ(r, (plat::Rect{40, 80, 400, 800}));
    // A ratio with denominator 0 is replaced by 1/1 when it is set, and the ratio in use until
    // then becomes the previous zoom.
    mng.SetZoom(5, 0, kZoomOther, false);
    EXPECT_EQ(mng.Zoom(), (ZoomRatio{1, 1, kZoom100}));
    EXPECT_EQ(mng.PreviousZoom(), (ZoomRatio{3, 4, kZoom75}));

    mng.PushZoom(false, 1, 1);
    mng.SetZoom(2, 1, kZoom200, false);
    mng.RestoreZoom(false);
    EXPECT_EQ(mng.Zoom(), (ZoomRatio{1, 1, kZoom100}));

    // Page state: guides and, with "Save Page Scale", the zoom of each page.
    doc.ApplyLabelType(TLabel_2{});
    doc.AddInitialPages();
    doc.Pages()->InsertPages(1, 1, kPageKindNormal, 0);
    doc.ComputePasteboard(false);
    doc.Defaults().savePageScale = 1;
    ASSERT_TRUE(mng.SetShownPages(1, kNoPageNumber, 0));
    EXPECT_FALSE(mng.SetShownPages(1, kNoPageNumber, 0)) << "unchanged";
    mng.LoadPageState();
    mng.SetZoom(1, 2, kZoom50, false);
    mng.Guides(0)[0] = GuideEntry{20, kGuideVertical, 0};
    // Guides and zoom changed since the load live in the manager until this call writes them to
    // the page's record.
    mng.SavePageState();
    PageRecord rec;
    doc.Pages()->GetPageRecord(0, &rec);
    EXPECT_EQ(rec.guides[0].position, 20);
    EXPECT_EQ(rec.zoomDenominator, 2);

    // Page 2's record carries a zoom no conversion could use.
    doc.Pages()->GetPageRecord(1, &rec);
    rec.zoomNumerator = 0;
    rec.zoomDenominator = 0;
    rec.zoomLevel = kZoomOther;
    // Has to be stored before page 2 is loaded, since LoadPageState takes the zoom from this
    // record and turns 0/0 into 1/1.
    doc.Pages()->SetPageRecord(1, rec);
    ASSERT_TRUE(mng.SetShownPages(2, kNoPageNumber, 0));
    mng.LoadPageState();
    EXPECT_EQ(mng.Zoom(), (ZoomRatio{1, 1, kZoom100}));
    EXPECT_EQ(mng.Guides(0)[0].type, kGuideUnused);
    // The argument is the page's list index, not its number: page 2 is at index 1 and shown on
    // side 0.
    EXPECT_EQ(doc.GetShownSide(1), 0);
    EXPECT_EQ(doc.GetShownSide(2), -1);

    // A point in view pixels on the shown cell, made relative to it.
    plat::Point p;
    EXPECT_EQ(doc.PageAtPoint({150, 260}, &p), 1);
    EXPECT_EQ(p, (plat::Point{6, 8}));
    EXPECT_EQ(doc.PageAtPoint({10, 10}, &p), 0);

    // A page that is gone: no page on that side; saving its state says so.
    plat::ScopedAlertRecorder alerts;
    // The page is deleted while it is still shown. SavePageState reports the missing page and
    // LoadPageState then clears the side, so the alert is checked between the two.
    doc.Pages()->DeletePages(2, 2);
    mng.SavePageState();
    ASSERT_EQ(alerts.recorder.shown.size(), 1u);
    EXPECT_EQ(alerts.recorder.Last().text, std::string("Not Found Page .[CurrPage2Page]") + "   ") << "one text part, three empty ones";
    mng.LoadPageState();
    EXPECT_EQ(mng.ShownPageNumber(0), kNoPageNumber);
    EXPECT_EQ(mng.ShownPageId(0), kNoPageId);
    EXPECT_EQ(doc.GetShownSide(1), -1);

    plat::Rect cell;
    EXPECT_EQ(doc.GetLabelCellRect(&cell, -1), 1);
    EXPECT_TRUE(cell.IsEmpty());
    EXPECT_EQ(alerts.recorder.Last().text, std::string("GetBoundPG Error -1") + "   ") << "one text part, three empty ones";
    // The cell comes from the pasteboard and needs no page: side 1 has a rectangle although
    // nothing is shown there.
    EXPECT_EQ(doc.GetLabelCellRect(&cell, 1), 0);
    EXPECT_EQ(cell, (plat::Rect{288, 252, 432, 504}));
}

} // namespace

// A new label type taken after the document is on screen: the page comes back on the new
// sheet with its frames, and the document is marked modified.
TEST(SheetGeometryTest, RefreshAfterLabelSetupShowsThePageOnTheNewSheet)
{
    CLabelsDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    doc.InitialUpdate();
    ASSERT_NE(doc.CreateFrame(kFrameKindUndef), nullptr);
    // Cleared after the frame was made, so the flag checked below can come just from the label
    // change.
    doc.SetModifiedFlag(false);
    TLabel_2 label = doc.LabelType();
    label.unit = 0; // points
    label.width = 300;
    label.height = 100;
    doc.ApplyLabelType(label);
    // Of the two ruler units just the horizontal one is set to 2 here, yet both default measures
    // must read 2 after the refresh.
    doc.Settings().horizontalRulerUnit = 2;
    doc.RefreshAfterLabelSetup();
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.HasShownPage());
    EXPECT_EQ(doc.CurrPageMng()->FrameCountOnDisplay(), 1);
    EXPECT_EQ(doc.CurrPageMng()->CellRect(0).Width(), 300);
    // The rectangle is held twice, in the settings and in the page manager, and both have to
    // follow the new label.
    EXPECT_EQ(doc.Settings().cellRect[0], doc.CurrPageMng()->CellRect(0));
    EXPECT_EQ(doc.Defaults().horizontalMeasure, 2);
    EXPECT_EQ(doc.Defaults().verticalMeasure, 2);
}
