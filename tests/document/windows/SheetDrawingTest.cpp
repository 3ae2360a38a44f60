// Sheet drawing on a pixel image (pasteboard, cell outline, unprintable area, guides in front of
// or behind the frames) and the arithmetic of printing a sheet.
#include "document/SheetDrawing.h"

#include "app/LabelsView.h"
#include "database/OpenDatabaseList.h"
#include "document/LogFontArray.h"
#include "document/CurrPageMng.h"
#include "document/FField.h"
#include "document/FUndef.h"
#include "document/LabelsDoc.h"
#include "document/Pages.h"
#include "platform/DcDevice.h"
#include "tests/database/EngineTestUtil.h"
#include "tests/document/CurrentRecordKit.h"
#include "tests/document/SheetDocument.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kGrey = 0xFFC0C0C0;
constexpr QRgb kGuide = 0xFF21FFFF; // 0xFFFF21 is 0x00BBGGRR: red 0x21, green and blue 0xFF

class SheetDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc = std::make_unique<CLabelsDoc>();
        ASSERT_TRUE(doc->OnNewDocument());
        doc->InitialUpdate();
        doc->Settings().nonprintLeft = doc->Settings().nonprintTop = 0;
        doc->Settings().nonprintRight = doc->Settings().nonprintBottom = 0;
        plat::Rect board;
        doc->GetPasteboardRect(&board);
        image = QImage(board.right + 4, board.bottom + 4, QImage::Format_RGB32);
        image.fill(0xFF123456);
        dc = std::make_unique<plat::Dc>(&image);
        view.resize(image.width(), image.height());
        doc->SetView(&view);
        view.PushDC(dc.get(), 1);
        cell = doc->Settings().cellRect[0];
        ASSERT_FALSE(cell.IsEmpty());
    }
    void TearDown() override
    {
        view.PopDC();
        doc->SetView(nullptr);
    }
    QRgb At(int x, int y) const { return image.pixel(x, y) | 0xFF000000; }
    void Draw()
    {
        image.fill(0xFF123456);
        doc->DrawSheet(*dc);
    }

    std::unique_ptr<CLabelsDoc> doc;
    CLabelsView view;
    QImage image;
    std::unique_ptr<plat::Dc> dc;
    plat::Rect cell;
};

TEST_F(SheetDrawing, SquareCellWithShadowAndAOnePixelGreyRing)
{
    doc->showGuides = 0;
    Draw();
    EXPECT_EQ(At(cell.left - 4, cell.top + 10), kWhite) << "the pasteboard";
    EXPECT_EQ(At(cell.left, cell.top + 10), kBlack) << "the cell's outline";
    EXPECT_EQ(At(cell.left - 1, cell.top + 10), kGrey) << "the ring outside the cell";
    EXPECT_EQ(At(cell.right, cell.top + 10), kGrey) << "the ring covers the shadow's outer half";
    EXPECT_EQ(At(cell.left + 5, cell.top + 10), kWhite) << "margins 0: nothing grey inside";

    doc->showNonprinting = 0;
    Draw();
    EXPECT_EQ(At(cell.right, cell.top + 10), kBlack) << "the right shadow line";
    EXPECT_EQ(At(cell.left + 10, cell.bottom), kBlack) << "the bottom shadow line";
    EXPECT_EQ(At(cell.left - 1, cell.top + 10), kWhite);

    doc->showNonprinting = 1;
    doc->Settings().nonprintLeft = 10;
    Draw();
    EXPECT_EQ(At(cell.left + 5, cell.top + 20), kGrey);
    EXPECT_EQ(At(cell.left + 12, cell.top + 20), kWhite);

    doc->sheetDrawing = 0;
    image.fill(0xFF123456);
    doc->DrawSheet(*dc);
    EXPECT_EQ(At(cell.left + 12, cell.top + 20), 0xFF123456u) << "sheet drawing off";
}

// A label type from a file can make a margin of any size (a stored margin of -1e300 inches gives
// one of 2^31 - 1 points): the cell is then all unprintable, and drawing it is sound.
TEST_F(SheetDrawing, MarginsOfAnySizeGreyTheWholeCell)
{
    doc->showGuides = 0;
    int32* margins[] = {&doc->Settings().nonprintLeft, &doc->Settings().nonprintTop, &doc->Settings().nonprintRight,
                        &doc->Settings().nonprintBottom};
    for (int32* margin : margins) {
        for (int32* m : margins) *m = 0;
        *margin = INT32_MAX;
        Draw();
        EXPECT_EQ(At((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2), kGrey);
    }
}

TEST_F(SheetDrawing, ARoundedCellIsWhiteAndTheGreyFollowsTheCorners)
{
    // The label type brings a 20-point radius; the sheet geometry stays the fixture's.
    const LabelDocSettings kept = doc->Settings();
    TLabel_2 label = doc->LabelType();
    label.cornerRadius = 20;
    label.unit = 0; // points
    doc->ApplyLabelType(label);
    doc->Settings() = kept;
    ASSERT_EQ(doc->CornerRadiusPoints(), 20);
    doc->showGuides = 0;
    Draw();
    EXPECT_EQ(At(cell.left + 20, cell.top + 20), kWhite);
    EXPECT_EQ(At(cell.left + 1, cell.top + 1), kWhite) << "the corner outside the curve is pasteboard";
    EXPECT_NE(At(cell.left - 1, cell.top + 1), kGrey) << "the grey ring is cut at the corner";
    EXPECT_EQ(At(cell.left - 1, (cell.top + cell.bottom) / 2), kGrey);
}

TEST_F(SheetDrawing, GuidesBehindOrInFrontOfTheFrames)
{
    doc->showGuides = 1;
    doc->CurrPageMng()->Guides(0)[0] = GuideEntry{30, kGuideVertical, 0};
    CFUndef* f = doc->CreateFrame(kFrameKindUndef);
    ASSERT_NE(f, nullptr);
    FrameGeometry& g = f->Attributes().geometry;
    g.x = cell.left + 20;
    g.y = cell.top + 20;
    g.width = 30;
    g.height = 30;
    f->Attributes().backgroundColor = 3; // red
    f->Attributes().fillColor = 3;
    f->Recompute(true);
    const int x = cell.left + 30;
    doc->Defaults().guidesInBack = 1;
    Draw();
    EXPECT_EQ(At(x, cell.top + 10), kGuide) << "the guide outside the frame";
    EXPECT_EQ(At(x, cell.top + 35), 0xFFFF0000u) << "covered by the frame";
    doc->Defaults().guidesInBack = 0;
    f->SetRedrawState(1);
    Draw();
    EXPECT_EQ(At(x, cell.top + 35), kGuide) << "over the frame";
}

// A frame filled with the mask mix (no background) over another frame: on paper the mix has
// nothing to act on, so that cell goes to the printer as an image and the colours combine as on
// the screen; a cell without such an overlap goes as vectors. Every printed cell has one clip.
TEST_F(SheetDrawing, MaskedFramesOverOthersPrintAsAnImageOfTheCell)
{
    auto MakeFrame = [&](int32 x, int32 y, uint8 background, uint8 fill) {
        CFUndef* f = doc->CreateFrame(kFrameKindUndef);
        f->Attributes().geometry = FrameGeometry{cell.left + x, cell.top + y, 20, 20, 0.0f, 0.0f, 1, 1, 255};
        f->Attributes().backgroundColor = background;
        f->Attributes().fillColor = fill;
        f->Attributes().linePattern = 1;
        f->Recompute(true);
        return f;
    };
    MakeFrame(4, 4, 3, 3);                 // opaque red
    CFUndef* green = MakeFrame(14, 4, 255, 8); // green through the mask mix
    ASSERT_NE(green, nullptr);
    ASSERT_TRUE(green->DrawsWithMaskMix());

    auto Print = [&](plat::RecordingDevice& device) {
        plat::Dc printer(&device);
        doc->PrintLabelSheet(printer, 72, 72, 1, 1, 0, 1, plat::Point{1, 1}, 3);
    };
    auto Count = [](const plat::RecordingDevice& device, const std::string& call, size_t args) {
        int n = 0;
        for (const std::string& line : device.Notes())
            if (line.rfind(call, 0) == 0 && size_t(std::count(line.begin(), line.end(), ' ')) == args) ++n;
        return n;
    };
    {
        plat::RecordingDevice device(700, 900, true, 72);
        Print(device);
        EXPECT_EQ(Count(device, "StretchDIBits", 9), 3) << "each of the three cells as an image";
        EXPECT_EQ(Count(device, "SelectClipRgn", 4), 3) << "one clip per cell";
        const QImage& page = device.Image();
        const plat::Rect first = doc->GetCellRectAt(0, 0);
        EXPECT_EQ(page.pixel(first.left + 18, first.top + 10) | 0xFF000000, 0xFF000000u) << "green masked by red";
        EXPECT_EQ(page.pixel(first.left + 30, first.top + 10) | 0xFF000000, 0xFF00FF00u) << "green on paper";
        EXPECT_EQ(page.pixel(first.left + 8, first.top + 10) | 0xFF000000, 0xFFFF0000u);
    }
    // Apart, the frames print as vectors (printing loaded the page again).
    green = doc->CurrPageMng()->FrameAt(1);
    ASSERT_NE(green, nullptr);
    green->SetGeometryValue(1, int16(cell.top + 40));
    plat::RecordingDevice device(700, 900, true, 72);
    Print(device);
    EXPECT_EQ(Count(device, "StretchDIBits", 9), 0);
    EXPECT_EQ(Count(device, "SelectClipRgn", 4), 3);
}

// On paper each frame's fill goes out once and each cell's clip once: an opaque white frame over
// a black one still hides it in every cell, the black shows beside it, and nothing of a cell
// reaches past its clip into the next.
TEST_F(SheetDrawing, AnOpaqueWhiteFrameOverAFilledOneHidesItOnThePrintedPage)
{
    auto MakeFrame = [&](int32 x, int32 width, uint8 colour) {
        CFUndef* f = doc->CreateFrame(kFrameKindUndef);
        f->Attributes().geometry = FrameGeometry{cell.left + x, cell.top + 4, 20, int16(width), 0.0f, 0.0f, 1, 1, 255};
        f->Attributes().backgroundColor = colour;
        f->Attributes().fillColor = colour;
        f->Attributes().linePattern = 1;
        f->Recompute(true);
        return f;
    };
    ASSERT_NE(MakeFrame(4, 40, 15), nullptr);  // black
    ASSERT_NE(MakeFrame(14, 10, 0), nullptr);  // white over it
    // A black frame running past the cell's right edge: the clip cuts it there.
    ASSERT_NE(MakeFrame(cell.Width() - 10, 40, 15), nullptr);
    plat::RecordingDevice device(700, 900, true, 72);
    {
        plat::Dc printer(&device);
        doc->PrintLabelSheet(printer, 72, 72, 1, 1, 0, 1, plat::Point{1, 1}, 2);
    }
    ASSERT_EQ(doc->Settings().across, 2);
    const QImage& page = device.Image();
    auto At = [&](int x, int y) { return page.pixel(x, y) | 0xFF000000; };
    for (int32 column = 0; column < 2; ++column) {
        const plat::Rect r = doc->GetCellRectAt(column, 0);
        EXPECT_EQ(At(r.left + 8, r.top + 10), kBlack) << "cell " << column + 1;
        EXPECT_EQ(At(r.left + 18, r.top + 10), kWhite) << "the black is hidden in cell " << column + 1;
        EXPECT_EQ(At(r.left + 36, r.top + 10), kBlack);
        EXPECT_EQ(At(r.right - 4, r.top + 10), kBlack) << "inside the cell";
        // The next cell's own frames start 4 points in; past the last cell there is paper.
        EXPECT_EQ(At(r.right + 1, r.top + 10), kWhite) << "clipped at the cell's edge";
    }
    const plat::Rect third = doc->GetCellRectAt(0, 1);
    EXPECT_EQ(At(third.left + 8, third.top + 10), kWhite) << "the third cell is not printed";
}

// On paper a white background over nothing drawn before it in the cell would paint white on
// white: it goes out only where a frame below lies under it.
TEST_F(SheetDrawing, AWhiteBackgroundOverNothingPrintsNoFill)
{
    struct Case {
        const char* name;
        bool blackBelow;
        int32 whiteX;  // the white frame's left, in points from the cell's
        size_t fills;
    };
    const Case cases[] = {{"alone", false, 14, 0}, {"beside a black frame", true, 60, 1},
                          {"over a black frame", true, 14, 2}};
    for (const Case& c : cases) {
        // A new document for each case, on the fixture's view.
        view.PopDC();
        doc->SetView(nullptr);
        doc = std::make_unique<CLabelsDoc>();
        ASSERT_TRUE(doc->OnNewDocument()) << c.name;
        doc->InitialUpdate();
        doc->SetView(&view);
        view.PushDC(dc.get(), 1);
        CLabelsDoc& d = *doc;
        const plat::Rect first = d.Settings().cellRect[0];
        auto MakeFrame = [&](int32 x, uint8 colour) {
            CFUndef* f = d.CreateFrame(kFrameKindUndef);
            f->Attributes().geometry = FrameGeometry{first.left + x, first.top + 4, 20, 30, 0.0f, 0.0f, 1, 1, 255};
            f->Attributes().backgroundColor = colour;
            f->Attributes().fillColor = colour;
            f->Attributes().linePattern = 1;
            f->Recompute(true);
            return f;
        };
        if (c.blackBelow) { ASSERT_NE(MakeFrame(4, 15), nullptr) << c.name; }
        ASSERT_NE(MakeFrame(c.whiteX, 0), nullptr) << c.name;
        plat::RecordingDevice device(700, 900, true, 72);
        {
            plat::Dc printer(&device);
            d.PrintLabelSheet(printer, 72, 72, 1, 1, 0, 1, plat::Point{1, 1}, 1);
        }
        const size_t fills = size_t(std::count_if(device.Notes().begin(), device.Notes().end(),
                                                  [](const std::string& n) { return n.rfind("FillRgn", 0) == 0; }));
        EXPECT_EQ(fills, c.fills) << c.name;
    }
}

// A frame with neither border nor fill leaves its highlight to the sheet: taking the highlight
// off draws the sheet again where the outline was.
TEST_F(SheetDrawing, AHighlightWithoutABorderIsErasedByTheSheet)
{
    view.PopDC();
    view.Surface().Fit();
    CFUndef* f = doc->CreateFrame(kFrameKindUndef);
    ASSERT_NE(f, nullptr);
    f->Attributes().geometry = FrameGeometry{cell.left + 10, cell.top + 10, 30, 20, 0.0f, 0.0f, 0, 1, 255};
    f->Attributes().backgroundColor = 255;
    f->Attributes().fillColor = 255;
    f->Attributes().lineColor = 255;
    f->Recompute(true);
    doc->showGuides = 0;
    plat::Dc& own = view.CurrentDc();
    doc->DrawSheet(own);
    const QImage& surface = view.Surface().Image();
    plat::Rect edge{cell.left + 10, cell.top + 10, cell.left + 40, cell.top + 30};
    view.RectToDevice(&edge);
    auto Pixel = [&](int x, int y) { return surface.pixel(x, y) | 0xFF000000; };
    const int midY = (edge.top + edge.bottom) / 2;
    ASSERT_EQ(Pixel(edge.left, midY), kWhite);
    f->DrawHighlight(own, true, false, false);
    int black = 0;
    for (int x = edge.left - 2; x <= edge.left + 2; ++x) black += Pixel(x, midY) == kBlack;
    ASSERT_GT(black, 0) << "the highlight is drawn";
    f->DrawHighlight(own, false, true, false);
    for (int x = edge.left - 2; x <= edge.left + 2; ++x) EXPECT_EQ(Pixel(x, midY), kWhite) << x;
    for (int y = edge.top - 2; y <= edge.top + 2; ++y) EXPECT_EQ(Pixel((edge.left + edge.right) / 2, y), kWhite) << y;
}

TEST(SheetArithmetic, PagesAndFirstNumbersOfTheSheets)
{
    // 2 pages, a 3 x 10 sheet printed whole, counter 1, offset 0.
    struct Case {
        int32 sheet, page, first;
    } cases[] = {{1, 1, 1}, {2, 2, 1}, {3, 1, 31}, {4, 2, 31}, {5, 1, 61}, {6, 2, 61}};
    for (const Case& c : cases) {
        const SheetStart s = ComputeSheetStart(2, 1, c.sheet, 3, 10, 0, 0, 1, 0);
        EXPECT_EQ(s.page, c.page) << c.sheet;
        EXPECT_EQ(s.firstNumber, c.first) << c.sheet;
    }
    // Starting at (2, 3): 3 x 8 - 1 = 23 labels a sheet, less the counter offset.
    EXPECT_EQ(ComputeSheetStart(1, 1, 2, 3, 10, 2, 3, 5, 2).firstNumber, 23 + 5 - 2);
}

TEST(SheetArithmetic, CellsFromTheFirstLabelToTheLast)
{
    const std::vector<SheetCell> cells = ListSheetCells(3, 10, 2, 3, 1, 1000, {});
    ASSERT_EQ(cells.size(), 23u);
    EXPECT_EQ(cells[0].column, 1);
    EXPECT_EQ(cells[0].row, 2);
    EXPECT_EQ(cells[1].column, 2);
    EXPECT_EQ(cells[2].column, 0);
    EXPECT_EQ(cells[2].row, 3);

    const std::vector<SheetCell> few = ListSheetCells(3, 10, 0, 0, 3, 5, {});
    ASSERT_EQ(few.size(), 3u);
    EXPECT_EQ(few.back().number, 5);

    // With records: the sheet ends where a record cannot be made current.
    const std::vector<SheetCell> records =
        ListSheetCells(3, 10, 0, 0, 1, 1000, [](int32 record) { return record < 4; });
    EXPECT_EQ(records.size(), 4u);
}

} // namespace

namespace {

// One sheet printed at 72 dpi into an image: the page's frame lands in every cell from the first
// label on, and nowhere before it.
TEST(SheetPrinting, TheFrameLandsInTheCellsFromTheFirstLabel)
{
    auto doc = NewSheetDocument(2, 1, 3, 10);
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->Settings().across, 3);
    const plat::Rect cell = doc->Settings().cellRect[0];
    CFUndef* f = doc->CreateFrame(kFrameKindUndef);
    ASSERT_NE(f, nullptr);
    f->Attributes().geometry = FrameGeometry{cell.left + 4, cell.top + 4, 10, 10, 0.0f, 0.0f, 1, 1, 255};
    f->Attributes().backgroundColor = 3;
    f->Attributes().fillColor = 3;
    f->Recompute(true);

    QImage sheet(700, 900, QImage::Format_RGB32);
    sheet.fill(0xFFFFFFFF);
    plat::Dc dc(&sheet, 72);
    doc->PrintLabelSheet(dc, 72, 72, 1, 1, 0, 1, plat::Point{2, 3}, 1000);
    auto RedIn = [&](int32 column, int32 row) {
        const plat::Rect r = doc->GetCellRectAt(column, row);
        return (sheet.pixel(r.left + 8, r.top + 8) | 0xFF000000) == 0xFFFF0000u;
    };
    EXPECT_FALSE(RedIn(0, 0));
    EXPECT_FALSE(RedIn(0, 2)) << "before the first label";
    EXPECT_TRUE(RedIn(1, 2));
    EXPECT_TRUE(RedIn(2, 2));
    EXPECT_TRUE(RedIn(0, 3));
    EXPECT_TRUE(RedIn(2, 9));
    EXPECT_EQ(doc->printing, 0);
    EXPECT_EQ(doc->CurrPageMng()->Zoom().numerator, 1) << "the screen zoom is back";

    // The last label 5 stops after the fifth cell.
    sheet.fill(0xFFFFFFFF);
    doc->PrintLabelSheet(dc, 72, 72, 1, 1, 0, 1, plat::Point{0, 0}, 5);
    EXPECT_TRUE(RedIn(1, 1));
    EXPECT_FALSE(RedIn(2, 1));
}

} // namespace

namespace {

using recordtest::FakeDatabaseDocument;

// A sheet merged with the current database: each cell the sheet code lists prints the record
// listed for it, from whichever first label. The records' last names are A, AA, AAA, ..., so a
// text drawn in a cell tells its record by its length.
TEST(SheetPrinting, EachCellPrintsTheRecordListedForIt)
{
    recordtest::ResetDatabaseState();
    dbtest::TestDatabase db;
    db.Create();
    constexpr int32 kRecords = 8;
    for (int32 i = 1; i <= kRecords; ++i) ASSERT_GE(db.Add(std::string(size_t(i), 'A').c_str()), 0);
    FakeDatabaseDocument link(&db.engine);
    // The process-wide database state forgets the link before it goes, however the test ends.
    struct Forget {
        ~Forget() { recordtest::ResetDatabaseState(); }
    } forget;
    ASSERT_EQ(RegisterOpenDatabase(&link), 0);
    ASSERT_TRUE(SelectOpenDatabase(1));

    auto doc = NewSheetDocument(2, 1, 3, 4);
    ASSERT_TRUE(doc);
    doc->FontTable()->AddDefaultFont();
    const plat::Rect first = doc->Settings().cellRect[0];
    auto* f = AsFieldFrame(doc->CreateFrame(kFrameKindField));
    ASSERT_NE(f, nullptr);
    f->Attributes().geometry.x = first.left + 4;
    f->Attributes().geometry.y = first.top + 4;
    f->Attributes().fontId = int16(doc->FontTable()->Fonts().rbegin()->first);
    f->SetFieldId(kFieldLastName);
    f->Recompute(true);

    struct Case {
        int32 column, row;   // the first label, 1-based; 0: the first cell
        int32 from, to;      // label numbers
        const char* printed; // cell by cell from the top left: the record there, or . for none
    };
    const Case cases[] = {
        {0, 0, 1, 8, "12345678...."},
        {2, 1, 1, 8, ".12345678..."},
        {2, 2, 1, 8, "....12345678"},
        {3, 3, 1, 8, "........1234"},
        {1, 4, 3, 5, ".........345"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "first label " << c.column << "," << c.row);
        plat::RecordingDevice device(400, 400, true, 72);
        {
            plat::Dc printer(&device);
            doc->PrintLabelSheet(printer, 72, 72, 1, 1, 0, c.from, plat::Point{c.column, c.row}, c.to);
        }
        std::string printed(12, '.');
        for (const std::string& note : device.Notes()) {
            int32 x = 0, y = 0, count = 0;
            if (std::sscanf(note.c_str(), "TextOut %d %d %d", &x, &y, &count) != 3) continue;
            for (int32 cell = 0; cell < 12; ++cell)
                if (doc->GetCellRectAt(cell % 3, cell / 3).Contains(plat::Point{x, y}))
                    printed[size_t(cell)] = count <= 9 ? char('0' + count) : '?';
        }
        EXPECT_EQ(printed, c.printed);
    }
}

} // namespace
