// The print object: its settings block in the label file, and the printer measurements of the
// print object and of the application on fake printers.
#include "app/LabelsApp.h"
#include "document/PrintDoc.h"
#include "platform/FileIo.h"
#include "platform/ImagePrintDevice.h"
#include "platform/PrinterSetup.h"
#include "platform/WinErrors.h"
#include "tests/common/TestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include <vector>

using namespace plat;

namespace {

using Bytes = std::vector<unsigned char>;

// A file of the given bytes, open for reading and writing.
class ScratchFile {
public:
    // Uses EXPECT because the ASSERT macros return from the function, which a constructor does not
    // allow. A failed step is therefore reported and the test goes on.
    explicit ScratchFile(const Bytes& bytes = {})
    {
        path_ = dir_.FileStd("label.lbl");
        EXPECT_TRUE(pmltest::WriteAll(QString::fromStdString(path_), bytes));
        EXPECT_EQ(OpenFile(path_, kAccessReadWrite, FileCreation::OpenExisting, handle_), 0);
    }
    // The body of a destructor runs before the members go, so the file is closed by the time the
    // directory is removed.
    ~ScratchFile() { CloseFile(handle_); }
    plat::FileHandle Handle() const { return handle_; }
    Bytes Contents()
    {
        // The file is closed, read by its path and opened again. The handle is a new one
        // afterwards, so call Handle() again and do not count on the earlier file position.
        CloseFile(handle_);
        Bytes b = pmltest::ReadAll(QString::fromStdString(path_));
        EXPECT_EQ(OpenFile(path_, kAccessReadWrite, FileCreation::OpenExisting, handle_), 0);
        return b;
    }

private:
    pmltest::TempDir dir_;
    std::string path_;
    plat::FileHandle handle_ = plat::kInvalidFileHandle;
};

// The reference block comes from the test data, so the written bytes are compared with a stored
// file and not with what the code itself produces.
Bytes NewDocumentBlock() { return pmltest::ReadAll(pmltest::DataFile("print/new-document-settings.bin")); }

// Letter paper at 600 x 300 dots per inch: 5100 x 3300 pixels, a quarter inch margin.
ImagePrinterConfig Letter600x300() { return ImagePrinterConfig::Sheet(612, 792, 600, 300, 18, 18); }

struct PageResult {
    bool ok;
    Size paper;
    Rect printable;
    int xRes = 0, yRes = 0;
};

PageResult AppPage()
{
    // Starts everything at zero, so that a value the call leaves alone shows up in the
    // comparisons.
    PageResult r{};
    r.ok = CLabelsApp::GetPrinterPage(&r.paper, &r.printable, &r.xRes, &r.yRes);
    return r;
}

} // namespace

TEST(PrintSettings, ANewDocumentWritesTheDefaultBlockAtTheCurrentPosition)
{
    const Bytes expected = NewDocumentBlock();
    // Stops here when the data file is missing or cut, before the offsets below rely on 48 bytes.
    ASSERT_EQ(expected.size(), 48u);
    CPrintDoc print(nullptr);
    EXPECT_DOUBLE_EQ(print.settings.TileOverlap(), 25.0);
    EXPECT_EQ(print.settings.TilingSwitch(), 1);

    ScratchFile file({'h', 'e', 'a', 'd'});
    // Position -1 means "write where the file stands", so the file is first moved behind its four
    // bytes.
    ASSERT_EQ(SetFilePos(file.Handle(), kFromEnd, 0), 0);
    ASSERT_EQ(print.WriteSettings(file.Handle(), -1), 0);
    Bytes want{'h', 'e', 'a', 'd'};
    want.insert(want.end(), expected.begin(), expected.end());
    EXPECT_EQ(file.Contents(), want);

    // With a position it moves there first.
    ScratchFile at(Bytes(60, 0xEE));
    ASSERT_EQ(print.WriteSettings(at.Handle(), 8), 0);
    const Bytes got = at.Contents();
    // Written at 8, the 48 bytes fill 8 to 55. Bytes 7 and 56 are the neighbours that must keep
    // their 0xEE.
    EXPECT_EQ(Bytes(got.begin() + 8, got.begin() + 56), expected);
    EXPECT_EQ(got[7], 0xEE);
    EXPECT_EQ(got[56], 0xEE);
}

TEST(PrintSettings, ReservedBytesComeBackByteForByte)
{
    Bytes block(48);
    // The values run from 3 to 241 and repeat only after 15 bytes, so a block shifted by a few
    // bytes would not compare equal.
    for (size_t i = 0; i < block.size(); ++i) block[i] = uint8(0x11 * (i % 15) + 3);
    // The overlap among them a sound one (a read holds it in its range).
    PrintSettings sound;
    sound.SetTileOverlap(40.0);
    // Bytes 16 to 23 hold the overlap as a double. Left to the pattern, they could form a value
    // that the read changes, and the comparison would fail.
    std::copy(sound.bytes.begin() + 16, sound.bytes.begin() + 24, block.begin() + 16);
    Bytes stored{1, 2, 3};
    stored.insert(stored.end(), block.begin(), block.end());
    ScratchFile in(stored);
    CPrintDoc print(nullptr);
    ASSERT_EQ(print.ReadSettings(in.Handle(), 3), 0);
    EXPECT_EQ(Bytes(print.settings.bytes.begin(), print.settings.bytes.end()), block);

    ScratchFile out;
    ASSERT_EQ(print.WriteSettings(out.Handle(), -1), 0);
    EXPECT_EQ(out.Contents(), block);

    // Changing the two known values touches only their bytes.
    print.settings.SetTileOverlap(12.5);
    print.settings.SetTilingSwitch(0);
    EXPECT_DOUBLE_EQ(print.settings.TileOverlap(), 12.5);
    // The overlap takes bytes 16 to 23 and the switch 24 and 25, so all others must match the
    // block that was read.
    for (size_t i = 0; i < 48; ++i)
        if (i < 16 || i >= 26) { EXPECT_EQ(print.settings.bytes[i], block[i]) << i; }
}

TEST(PrintSettings, AStoredOverlapIsBroughtIntoItsRange)
{
    // Finite values are moved to the nearer end of 0 to 32767: -3 gives 0 and 40000 gives 32767.
    // Infinity and NaN have no place in that range and give the default 25.
    const struct {
        double stored;
        double read;
    } cases[] = {{12.5, 12.5}, {0, 0}, {32767, 32767}, {-3, 0}, {-1e300, 0}, {40000, 32767}, {1e300, 32767},
                 {std::numeric_limits<double>::infinity(), 25}, {std::numeric_limits<double>::quiet_NaN(), 25}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        PrintSettings stored;
        stored.SetTileOverlap(c.stored);
        const Bytes block(stored.bytes.begin(), stored.bytes.end());
        ScratchFile in(block);
        CPrintDoc print(nullptr);
        ASSERT_EQ(print.ReadSettings(in.Handle(), 0), 0);
        EXPECT_EQ(print.settings.TileOverlap(), c.read);
        for (size_t i = 0; i < block.size(); ++i)
            if (i < 16 || i >= 24) { EXPECT_EQ(print.settings.bytes[i], block[i]) << i; }
    }
}

TEST(PrintSettings, AShortBlockGivesEndOfFileAndLeavesTheSettings)
{
    Bytes cut = NewDocumentBlock();
    for (auto& b : cut) b = 0xAB;
    // Thirty bytes reach past the overlap but not to the end of the block, so a read that stored
    // what it had got would change the overlap and be noticed.
    cut.resize(30);
    ScratchFile file(cut);
    CPrintDoc print(nullptr);
    // Differs from the default 25, so falling back to the defaults would be noticed as well.
    print.settings.SetTileOverlap(7.0);
    const auto before = print.settings.bytes;
    EXPECT_EQ(print.ReadSettings(file.Handle(), 0), kErrHandleEof);
    EXPECT_EQ(print.settings.bytes, before);
    // A position beyond the end reads nothing either.
    EXPECT_EQ(print.ReadSettings(file.Handle(), 100), kErrHandleEof);
    EXPECT_EQ(print.settings.bytes, before);
}

TEST(PrinterMetrics, LetterAt600By300GivesThePaperInPointsByEachAxis)
{
    ScopedFakePrinters fake;
    fake.printers.AddImage("Image", Letter600x300());
    CLabelsApp app;
    const PageResult page = AppPage();
    EXPECT_TRUE(page.ok);
    // Each axis uses its own resolution: 5100 * 72 / 600 is 612 and 3300 * 72 / 300 is 792. With
    // 600 for both, the height would come out as 396.
    EXPECT_EQ(page.paper, (Size{612, 792}));
    EXPECT_EQ(page.printable, (Rect{18, 18, 594, 774}));
    EXPECT_EQ(page.xRes, 600);
    EXPECT_EQ(page.yRes, 300);

    CPrintDoc print(nullptr);
    Rect paper, printable;
    int32 xRes = 0, yRes = 0;
    print.GetPrinterRects(&paper, &printable, &xRes, &yRes);
    // The print object measures from the corner of the printable area, not of the paper.
    // Everything moves by the 18 point margin: the paper starts at -18 and ends at 612 - 18 = 594.
    EXPECT_EQ(paper, (Rect{-18, -18, 594, 774}));
    EXPECT_EQ(printable, (Rect{0, 0, 576, 756}));
    EXPECT_EQ(xRes, 600);
    EXPECT_EQ(yRes, 300);
    // The request holds no context here, so the print object has one of its own after measuring.
    EXPECT_NE(print.OwnPrinterDC(), nullptr);
}

TEST(PrinterMetrics, ThePageRoundsWhereThePrintObjectTruncates)
{
    // 4961 x 7016 pixels at 600 dpi: 595.32 x 841.92 points.
    ImagePrinterConfig a4;
    a4.dpiX = a4.dpiY = 600;
    // The printable area is the whole paper, so the origin stays at 0, 0 and only the rounding
    // differs.
    a4.paperWidth = a4.printableWidth = 4961;
    a4.paperHeight = a4.printableHeight = 7016;
    ScopedFakePrinters fake;
    fake.printers.AddImage("A4", a4);
    CLabelsApp app;
    EXPECT_EQ(AppPage().paper, (Size{595, 842}));
    CPrintDoc print(nullptr);
    Rect paper;
    print.GetPrinterRects(&paper, nullptr);
    // The height of 841.92 is cut to 841 here but rounded to 842 above; the width of 595.32 gives
    // 595 either way.
    EXPECT_EQ(paper, (Rect{0, 0, 595, 841}));
}

TEST(PrinterMetrics, WithoutAPrinterTheFallbacksStand)
{
    struct Case {
        const char* what;
        bool app;
        bool printer;
        int32 dpi;
    };
    // Each case lacks one thing: the application object, the printer, or the horizontal
    // resolution. Any one of them brings all the fallback values.
    for (const Case& c : {Case{"no application object", false, true, 300}, Case{"no printer", true, false, 300},
                          Case{"a printer without resolution", true, true, 0}}) {
        SCOPED_TRACE(c.what);
        ScopedFakePrinters fake;
        ImagePrinterConfig config = Letter600x300();
        config.dpiX = c.dpi;
        if (c.printer) fake.printers.AddImage("Image", config);
        std::unique_ptr<CLabelsApp> app = c.app ? std::make_unique<CLabelsApp>() : nullptr;

        const PageResult page = AppPage();
        EXPECT_FALSE(page.ok);
        EXPECT_EQ(page.paper, (Size{612, 792}));
        EXPECT_EQ(page.printable, (Rect{31, 30, 583, 760}));
        std::unique_ptr<Dc> dc;
        // A printer without resolution still gives a context; it is only the measuring that fails.
        EXPECT_EQ(CLabelsApp::GetPrinterDC(&dc), c.app && c.printer);

        CPrintDoc print(nullptr);
        Rect paper, printable;
        int32 xRes = 0, yRes = 0;
        print.GetPrinterRects(&paper, &printable, &xRes, &yRes);
        // A set of values of its own: moving the 612 x 792 page by 31 and 30 would end it at 581
        // and 762.
        EXPECT_EQ(paper, (Rect{-31, -30, 582, 761}));
        EXPECT_EQ(printable, (Rect{0, 0, 552, 730}));
        EXPECT_EQ(xRes, 300);
        EXPECT_EQ(yRes, 300);
        EXPECT_EQ(print.QueryPrintMode(), CPrintDoc::kPrintModeNormal);
    }
}

TEST(PrinterMetrics, TheRequestsContextComesFirstAndAnswersThePrintMode)
{
    ScopedFakePrinters fake;
    ImagePrinterConfig config = Letter600x300();
    fake.printers.AddImage("Image", config);
    fake.printers.AddPdf();
    CLabelsApp app;
    CPrintDoc print(nullptr);
    EXPECT_EQ(print.QueryPrintMode(), CPrintDoc::kPrintModeNormal);
    // Changed after the first question, so the second answer shows that the mode is asked of the
    // printer each time.
    fake.printers.Config("Image")->passThrough = true;
    EXPECT_EQ(print.QueryPrintMode(), CPrintDoc::kPrintModePostScript);

    // The PDF printer takes no PostScript.
    app.SetAppPrinterSetup(*Printers().SetupFor(""));
    EXPECT_EQ(print.QueryPrintMode(), CPrintDoc::kPrintModeNormal);

    auto recording = std::make_unique<RecordingDevice>(100, 50, true, 72);
    // The context takes ownership of the device. This pointer is good for as long as the request
    // keeps that context.
    RecordingDevice* rec = recording.get();
    print.request.printerDC = std::make_unique<Dc>(std::move(recording));
    Rect paper;
    int32 xRes = 0;
    print.GetPrinterRects(&paper, nullptr, &xRes);
    EXPECT_EQ(paper, (Rect{0, 0, 100, 50}));
    EXPECT_EQ(xRes, 72);
    EXPECT_EQ(print.QueryPrintMode(), CPrintDoc::kPrintModeNormal);
    rec->SetPassThrough(true);
    // The application is still set to the PDF printer, so this answer can only come from the
    // request's device.
    EXPECT_EQ(print.QueryPrintMode(), CPrintDoc::kPrintModePostScript);
}
