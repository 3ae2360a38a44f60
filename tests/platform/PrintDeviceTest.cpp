// Print jobs through plat::Dc: the job's order and failures on the image printer, the PDF
// printer's file checked with poppler's tools, and (when a cups-pdf queue is named) a CUPS queue.
#include "platform/Dc.h"
#include "platform/FileIo.h"
#include "platform/ImagePrintDevice.h"
#include "platform/PrinterSetup.h"
#include "platform/WinErrors.h"

#include "tests/common/TestUtil.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <cstring>
#include <functional>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace plat;

namespace {

// The two resolutions differ so that swapped axes show up. The printable area is the paper less
// both margins: 144 - 2 * 4 = 136 across and 36 - 2 * 2 = 32 down.
ImagePrinterConfig SmallPrinter()
{
    // A 2 x 1 inch sheet at 72 x 36 dpi with a 4-pixel margin across and 2 down.
    ImagePrinterConfig c;
    c.dpiX = 72;
    c.dpiY = 36;
    c.paperWidth = 144;
    c.paperHeight = 36;
    c.offsetX = 4;
    c.offsetY = 2;
    c.printableWidth = 136;
    c.printableHeight = 32;
    return c;
}

// The right and bottom edges are not painted. The brush belongs to this function and is deleted
// once the fill is done.
void FillBlack(Dc& dc, int32 l, int32 t, int32 r, int32 b)
{
    HBrush black = dc.CreateSolidBrush(kBlack);
    dc.FillRect(Rect{l, t, r, b}, black);
    DeleteObject(black);
}

// Waits at most a minute for the program to end and returns its standard output alone; error
// output is left out, and the exit code is given only when asked for.
QString RunTool(const QString& program, const QStringList& args, int* exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    if (exitCode) *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// No printer name is set, which selects the PDF printer. The zero margins make the whole sheet
// printable, so drawing starts at the paper's corner.
PrinterSetup LetterPdf(const std::string& target)
{
    PrinterSetup s;
    s.pageLayout = QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF());
    s.outputFile = target;
    return s;
}

} // namespace

TEST(ImagePrinter, JobCallsThroughTheDcKeepTheirOrderAndDeliverThePages)
{
    // The record is shared with the device, which the context owns, so the test can read what the
    // job left behind without going through either.
    auto record = std::make_shared<ImagePrintRecord>();
    Dc dc(std::make_unique<ImagePrintDevice>(SmallPrinter(), record));
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 72);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 36);
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 136);
    EXPECT_EQ(dc.GetDeviceCaps(VERTRES), 32);
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALWIDTH), 144);
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALHEIGHT), 36);
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALOFFSETX), 4);
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALOFFSETY), 2);
    EXPECT_TRUE(dc.IsPrinting());

    // Out of turn: nothing happens and the call fails.
    EXPECT_LE(dc.StartPage(), 0);
    EXPECT_EQ(dc.Printer()->LastError(), kErrInvalidParameter);
    EXPECT_LE(dc.EndDoc(), 0);

    ASSERT_GT(dc.StartDoc("Sheet"), 0);
    EXPECT_LE(dc.StartDoc("Again"), 0);
    ASSERT_GT(dc.StartPage(), 0);
    FillBlack(dc, 10, 10, 20, 20);
    ASSERT_GT(dc.EndPage(), 0);
    ASSERT_GT(dc.StartPage(), 0);
    ASSERT_GT(dc.EndPage(), 0);
    ASSERT_GT(dc.EndDoc(), 0);

    // Only calls that succeeded appear; the refused StartPage, EndDoc and second StartDoc leave no
    // entry.
    EXPECT_EQ(record->log, (std::vector<std::string>{"StartDoc Sheet", "StartPage", "EndPage", "StartPage",
                                                       "EndPage", "EndDoc"}));
    ASSERT_EQ(record->pages.size(), 2u);
    ASSERT_EQ(record->checksums.size(), 2u);
    const QImage& page = record->pages[0];
    // A delivered page covers the printable area, not the 144 x 36 paper, and drawing coordinates
    // count from that area's corner.
    EXPECT_EQ(page.size(), QSize(136, 32));
    EXPECT_EQ(page.pixel(10, 10) & 0xFFFFFFu, 0u);
    // The rectangle from 10 to 20 paints pixels 10 to 19 both ways; 20 is already outside.
    EXPECT_EQ(page.pixel(19, 19) & 0xFFFFFFu, 0u);
    EXPECT_EQ(page.pixel(20, 20) & 0xFFFFFFu, 0xFFFFFFu);
    // Page 2 is blank, so equal checksums would mean that the drawing on page 1 was not counted.
    EXPECT_NE(record->checksums[0], record->checksums[1]);
    EXPECT_EQ(record->jobsDelivered, 1);
}

TEST(ImagePrinter, InjectedFailuresAndAbortsDeliverNothing)
{
    struct Case {
        const char* what;
        bool failStart;
        // Counted from 1; 0 makes no page fail.
        int32 failPage;
        bool abortAfterFirst;
        bool destroyInside;
    };
    for (const Case& c : {Case{"StartDoc fails", true, 0, false, false}, Case{"page 2 fails", false, 2, false, false},
                          Case{"aborted", false, 0, true, false}, Case{"destroyed in the job", false, 0, false, true}}) {
        SCOPED_TRACE(c.what);
        ImagePrinterConfig config = SmallPrinter();
        config.failStartDoc = c.failStart;
        config.startDocError = kErrAccessDenied;
        config.failEndPage = c.failPage;
        config.endPageError = kErrHandleDiskFull;
        auto record = std::make_shared<ImagePrintRecord>();
        {
            // The context lives in an inner block, so it is destroyed before the record is
            // checked.
            Dc dc(std::make_unique<ImagePrintDevice>(config, record));
            const int32 job = dc.StartDoc("Job");
            if (c.failStart) {
                EXPECT_LE(job, 0);
                EXPECT_EQ(dc.Printer()->LastError(), kErrAccessDenied);
                EXPECT_LE(dc.StartPage(), 0);
                // With no job begun there is no abort to look for in the log, so this case ends
                // here.
                continue;
            }
            ASSERT_GT(job, 0);
            for (int page = 1; page <= 3; ++page) {
                ASSERT_GT(dc.StartPage(), 0);
                const int32 end = dc.EndPage();
                // With failPage 2 the first page ends well and the second returns failure with the
                // configured disk error. The job is still open after that, and AbortDoc must
                // succeed in closing it.
                if (page == c.failPage) {
                    EXPECT_LE(end, 0);
                    EXPECT_EQ(dc.Printer()->LastError(), kErrHandleDiskFull);
                    EXPECT_GT(dc.AbortDoc(), 0);
                    break;
                }
                EXPECT_GT(end, 0);
                if (c.abortAfterFirst) {
                    EXPECT_GT(dc.AbortDoc(), 0);
                    break;
                }
                if (c.destroyInside) break;
            }
        }
        EXPECT_EQ(record->jobsDelivered, 0);
        EXPECT_TRUE(record->pages.empty());
        // The three remaining cases end alike: an explicit AbortDoc after the failed page or after
        // page 1, or the one made when the context is destroyed inside the job.
        EXPECT_EQ(record->log.back(), "AbortDoc");
    }
}

TEST(ImagePrinter, ChecksumsOnlyKeepNoImages)
{
    ImagePrinterConfig config = SmallPrinter();
    // Each page is reduced to its checksum, which spares keeping an image per page; the count of
    // checksums still tells how many pages were printed.
    config.checksumsOnly = true;
    auto record = std::make_shared<ImagePrintRecord>();
    Dc dc(std::make_unique<ImagePrintDevice>(config, record));
    ASSERT_GT(dc.StartDoc("Sums"), 0);
    ASSERT_GT(dc.StartPage(), 0);
    ASSERT_GT(dc.EndPage(), 0);
    ASSERT_GT(dc.EndDoc(), 0);
    EXPECT_TRUE(record->pages.empty());
    EXPECT_EQ(record->checksums.size(), 1u);
}

TEST(ImagePrinter, AsksForPostScriptPassThroughWithQueryEscSupport)
{
    for (bool pass : {false, true}) {
        ImagePrinterConfig config = SmallPrinter();
        config.passThrough = pass;
        Dc dc(std::make_unique<ImagePrintDevice>(config));
        // The block of QUERYESCSUPPORT is the number of the escape asked about, four bytes long;
        // the answer is 1 or 0.
        const int32 asked = POSTSCRIPT_PASSTHROUGH;
        EXPECT_EQ(dc.Escape(QUERYESCSUPPORT, 4, &asked), pass ? 1 : 0);
    }
    RecordingDevice recording(10, 10, true);
    Dc dc(&recording);
    const int32 asked = POSTSCRIPT_PASSTHROUGH;
    EXPECT_EQ(dc.Escape(QUERYESCSUPPORT, 4, &asked), 0);
    recording.SetPassThrough(true);
    EXPECT_EQ(dc.Escape(QUERYESCSUPPORT, 4, &asked), 1);
    // Two bytes cannot hold the escape number, which is an error and not a plain no, hence below
    // 0.
    EXPECT_LT(dc.Escape(QUERYESCSUPPORT, 2, &asked), 0);
    // A context that is not a printer has no job calls.
    EXPECT_LE(dc.StartDoc("none"), 0);
}

TEST(PdfPrinter, TwoPagesGiveALetterFileWithTheRectangleWhereItWasDrawn)
{
    pmltest::TempDir dir;
    const std::string target = dir.FileStd("out.pdf");
    Dc dc(CreatePrintDevice(LetterPdf(target)));
    ASSERT_NE(dc.Printer(), nullptr);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 600);
    // Letter is 8.5 x 11 inches: 8.5 * 600 = 5100 and 11 * 600 = 6600 pixels. With no margins
    // HORZRES equals the paper width.
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALWIDTH), 5100);
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALHEIGHT), 6600);
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 5100);
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALOFFSETX), 0);
    ASSERT_GT(dc.StartDoc("Two pages"), 0);
    ASSERT_GT(dc.StartPage(), 0);
    FillBlack(dc, 600, 600, 1200, 1200); // one inch square at 72, 72 points
    ASSERT_GT(dc.EndPage(), 0);
    ASSERT_GT(dc.StartPage(), 0);
    ASSERT_GT(dc.EndPage(), 0);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(target))); // only at EndDoc
    ASSERT_GT(dc.EndDoc(), 0);
    ASSERT_TRUE(QFile::exists(QString::fromStdString(target)));
    // Hidden files are counted as well, so a leftover with a leading dot would be noticed.
    EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files | QDir::Hidden).size(), 1); // no spool file left

    const QString info = RunTool("pdfinfo", {QString::fromStdString(target)});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+2\\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains("612 x 792 pts")) << info.toStdString();

    int rc = -1;
    const QString prefix = dir.File("page");
    // At 72 dpi one pixel is one point, and with both kinds of smoothing off each is either fully
    // painted or not at all, so the edges can be checked to the pixel.
    RunTool("pdftoppm", {"-r", "72", "-aa", "no", "-aaVector", "no", "-f", "1", "-l", "1", "-png",
                     QString::fromStdString(target), prefix},
        &rc);
    ASSERT_EQ(rc, 0);
    QImage page(prefix + "-1.png");
    ASSERT_FALSE(page.isNull());
    ASSERT_EQ(page.size(), QSize(612, 792));
    auto black = [&](int x, int y) { return qGray(page.pixel(x, y)) < 128; };
    // The square runs from 600 / 600 * 72 = 72 up to but not including 1200 / 600 * 72 = 144. Two
    // opposite corners are checked from inside and the four sides from just outside.
    EXPECT_TRUE(black(72, 72));
    EXPECT_TRUE(black(143, 143));
    EXPECT_FALSE(black(71, 72));
    EXPECT_FALSE(black(72, 71));
    EXPECT_FALSE(black(144, 100));
    EXPECT_FALSE(black(100, 144));
}

// An empty clip region prints nothing, whatever draws: the PDF output itself would draw an image
// through an empty clip as if there were none. Page 1 draws each primitive through an empty
// clip, page 2 the same through a clip holding them all.
TEST(PdfPrinter, NothingPrintsThroughAnEmptyClipRegion)
{
    pmltest::TempDir dir;
    const std::string target = dir.FileStd("clip.pdf");
    Dc dc(CreatePrintDevice(LetterPdf(target)));
    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    LogFont lf;
    // A negative height is the size of the em: 300 pixels at 600 dpi is half an inch, which is 36
    // pixels at the 72 dpi of the check.
    lf.height = -300;
    std::strcpy(lf.faceName, "Liberation Sans");
    // The draw functions hold dc, lf and red by reference, and each puts back the pen or font it
    // selects, so the same list can be run on both pages.
    const struct {
        const char* name;
        Rect area; // device pixels at 600 dpi: one row of inch squares at 1 inch down
        std::function<void(const Rect&)> draw;
    } primitives[] = {
        {"a filled rectangle", {600, 600, 1200, 1200}, [&](const Rect& r) { FillBlack(dc, r.left, r.top, r.right, r.bottom); }},
        {"an outlined rectangle", {1500, 600, 2100, 1200},
         [&](const Rect& r) {
             HPen pen = dc.CreatePen(PS_SOLID, 40, kBlack);
             HPen oldPen = dc.SelectObject(pen);
             dc.Rectangle(r.left, r.top, r.right, r.bottom);
             dc.SelectObject(oldPen);
             DeleteObject(pen);
         }},
        {"text", {2400, 600, 3000, 1200},
         [&](const Rect& r) {
             HFont font = dc.CreateFontIndirect(lf);
             HFont oldFont = dc.SelectObject(font);
             dc.SetBkMode(TRANSPARENT);
             dc.TextOut(r.left, r.top, "WW");
             dc.SelectObject(oldFont);
             DeleteObject(font);
         }},
        {"an image", {3300, 600, 3900, 1200},
         [&](const Rect& r) { dc.StretchDIBits(r.left, r.top, r.Width(), r.Height(), 0, 0, 40, 40, red, SRCCOPY); }},
    };
    ASSERT_GT(dc.StartDoc("Clips"), 0);
    for (bool empty : {true, false}) {
        ASSERT_GT(dc.StartPage(), 0);
        HRgn clip = empty ? CreateRectRgn(0, 0, 0, 0) : CreateRectRgn(0, 0, 5100, 6600);
        dc.SelectClipRgn(clip);
        // The clip must outlast its handle: the region is deleted before anything is drawn, yet
        // page 1 has to stay blank.
        DeleteObject(clip);
        for (const auto& p : primitives) p.draw(p.area);
        // A null region takes the clip away again, so neither page's clip reaches beyond its own
        // page.
        dc.SelectClipRgn(HRgn{});
        ASSERT_GT(dc.EndPage(), 0);
    }
    ASSERT_GT(dc.EndDoc(), 0);

    int rc = -1;
    const QString prefix = dir.File("clip");
    RunTool("pdftoppm", {"-r", "72", "-png", QString::fromStdString(target), prefix}, &rc);
    ASSERT_EQ(rc, 0);
    for (int page : {1, 2}) {
        const QImage image(prefix + QStringLiteral("-%1.png").arg(page));
        ASSERT_FALSE(image.isNull());
        for (const auto& p : primitives) {
            // The area at 72 dpi.
            const QRect r(p.area.left * 72 / 600, p.area.top * 72 / 600, p.area.Width() * 72 / 600, p.area.Height() * 72 / 600);
            int ink = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) ++ink;
            // Page 2 is the control: by showing that each primitive does leave ink in its 72 x 72
            // square, it gives the zero on page 1 its meaning.
            if (page == 1) EXPECT_EQ(ink, 0) << p.name << " printed through an empty clip";
            else EXPECT_GT(ink, 10) << p.name << " did not print";
        }
    }
}

TEST(PdfPrinter, AbortLeavesNoFileAndAnOlderFileUntouched)
{
    pmltest::TempDir dir;
    for (bool older : {false, true}) {
        SCOPED_TRACE(older);
        const std::string target = dir.FileStd(older ? "old.pdf" : "new.pdf");
        if (older) { ASSERT_TRUE(pmltest::WriteAll(QString::fromStdString(target), {'o', 'l', 'd'})); }
        Dc dc(CreatePrintDevice(LetterPdf(target)));
        ASSERT_GT(dc.StartDoc("Aborted"), 0);
        ASSERT_GT(dc.StartPage(), 0);
        FillBlack(dc, 0, 0, 100, 100);
        ASSERT_GT(dc.EndPage(), 0);
        ASSERT_GT(dc.AbortDoc(), 0);
        if (older)
            EXPECT_EQ(pmltest::ReadAll(QString::fromStdString(target)), (std::vector<unsigned char>{'o', 'l', 'd'}));
        else
            EXPECT_FALSE(QFile::exists(QString::fromStdString(target)));
        // Only the older file may remain; a spool file, hidden or not, would raise the count.
        EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files | QDir::Hidden).size(), older ? 1 : 0);
    }
}

TEST(PdfPrinter, ATargetInAReadOnlyFolderFailsStartDoc)
{
    pmltest::TempDir dir;
    // The superuser writes into any folder of its own, but not into /sys.
    const QString folder = geteuid() == 0 ? QStringLiteral("/sys") : dir.File("locked");
    if (geteuid() != 0) {
        // Mode 0555 lets the folder be read and entered but nothing be created in it. StartDoc
        // itself has to find that out, before any page is drawn.
        ASSERT_TRUE(QDir().mkdir(folder));
        ASSERT_EQ(chmod(folder.toUtf8().constData(), 0555), 0);
    }
    Dc dc(CreatePrintDevice(LetterPdf((folder + "/out.pdf").toStdString())));
    EXPECT_LE(dc.StartDoc("Refused"), 0);
    EXPECT_EQ(dc.Printer()->LastError(), kErrAccessDenied);
    EXPECT_LE(dc.StartPage(), 0);
    // Write permission comes back so that the temporary folder can be cleared away.
    if (geteuid() != 0) chmod(folder.toUtf8().constData(), 0755);
}

// The job file is written through the file layer: a disk that fills while the pages go out fails
// the job with the disk's own error (a full disk, a file system turned read-only), and nothing is
// left in the target's place.
TEST(PdfPrinter, ADiskThatFillsFailsTheJobWithItsErrorAndLeavesNothing)
{
    pmltest::TempDir dir;
    const std::string target = dir.FileStd("out.pdf");
    // Room for no byte at all, and for 200 bytes, so that writing fails at different points.
    for (const int64 room : {int64(0), int64(200)}) {
        SCOPED_TRACE(room);
        Dc dc(CreatePrintDevice(LetterPdf(target)));
        {
            ScopedFullDisk full(dir.PathStd(), room);
            ASSERT_GT(dc.StartDoc("Full"), 0);
            for (int page = 0; page < 2; ++page) {
                // When the full disk is noticed depends on how much has been written, so a page
                // call may fail or not; either way the loop just ends, and EndDoc is the call that
                // must fail.
                if (dc.StartPage() <= 0) break;
                FillBlack(dc, 100, 100, 400, 400);
                if (dc.EndPage() <= 0) break;
            }
            EXPECT_LE(dc.EndDoc(), 0);
        }
        // Asked after the disk has room again: the device has to keep the error of the failed job.
        EXPECT_EQ(dc.Printer()->LastError(), kErrHandleDiskFull);
        EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
    }
    // With room the same job is delivered.
    Dc dc(CreatePrintDevice(LetterPdf(target)));
    ASSERT_GT(dc.StartDoc("Room"), 0);
    ASSERT_GT(dc.StartPage(), 0);
    FillBlack(dc, 100, 100, 400, 400);
    ASSERT_GT(dc.EndPage(), 0);
    EXPECT_GT(dc.EndDoc(), 0);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(target)));
}

TEST(PrinterList, FakeListsAndTheSystemListStartWithTheirDefaults)
{
    {
        // While it lives, this stands in for the system's printers and starts with none, so even a
        // setup without a name gets no device.
        ScopedFakePrinters fake;
        EXPECT_TRUE(Printers().List().empty());
        EXPECT_FALSE(Printers().DefaultSetup().has_value());
        EXPECT_EQ(CreatePrintDevice(PrinterSetup{}), nullptr);
        fake.printers.AddPdf();
        fake.printers.AddImage("Image", SmallPrinter());
        fake.printers.SetDefault("Image");
        ASSERT_TRUE(Printers().DefaultSetup().has_value());
        EXPECT_EQ(Printers().DefaultSetup()->printerName, "Image");
        EXPECT_EQ(Printers().List().front().displayName, kPdfPrinterName);
        // An unknown name gives no device; it does not fall back to the default printer.
        EXPECT_EQ(CreatePrintDevice(PrinterSetup{"Missing", {}, {}, 1}), nullptr);
    }
    const std::vector<PrinterEntry> list = Printers().List();
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.front().displayName, kPdfPrinterName);
    EXPECT_TRUE(list.front().name.empty());
    EXPECT_TRUE(Printers().DefaultSetup().has_value());
}

// Only with a cups-pdf queue named in PML_TEST_CUPS_QUEUE (and its output folder, by default
// ~/PDF, in PML_TEST_CUPS_OUTPUT).
TEST(CupsPrinter, AJobArrivesWithItsPagesAndAnAbortedOneLeavesNothing)
{
    const QByteArray queue = qgetenv("PML_TEST_CUPS_QUEUE");
    if (queue.isEmpty()) GTEST_SKIP() << "no cups-pdf queue named in PML_TEST_CUPS_QUEUE";
    QString output = QString::fromLocal8Bit(qgetenv("PML_TEST_CUPS_OUTPUT"));
    if (output.isEmpty()) output = QDir::homePath() + "/PDF";
    QDir out(output);
    const QStringList before = out.entryList({"*.pdf"}, QDir::Files);

    PrinterSetup setup;
    setup.printerName = queue.toStdString();
    auto job = [&](bool abort) {
        Dc dc(CreatePrintDevice(setup));
        ASSERT_NE(dc.Printer(), nullptr);
        ASSERT_GT(dc.StartDoc(abort ? "pml-aborted" : "pml-two-pages"), 0);
        for (int page = 0; page < 2; ++page) {
            ASSERT_GT(dc.StartPage(), 0);
            FillBlack(dc, 100, 100, 300, 300);
            ASSERT_GT(dc.EndPage(), 0);
            if (abort) {
                ASSERT_GT(dc.AbortDoc(), 0);
                return;
            }
        }
        ASSERT_GT(dc.EndDoc(), 0);
    };
    // The aborted job goes first: if it were delivered after all, its file would have the whole
    // time of the second job to turn up among the added ones.
    job(true);
    job(false);
    QStringList added;
    // The queue works on after EndDoc has returned, so the folder is looked at every half second,
    // 120 times at most: one minute.
    for (int i = 0; i < 120 && added.isEmpty(); ++i) {
        QThread::msleep(500);
        for (const QString& f : out.entryList({"*.pdf"}, QDir::Files))
            if (!before.contains(f)) added << f;
    }
    ASSERT_EQ(added.size(), 1) << added.join(' ').toStdString();
    EXPECT_FALSE(added.front().contains("aborted"));
    const QString info = RunTool("pdfinfo", {out.filePath(added.front())});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+2\\n"))) << info.toStdString();
}

TEST(PdfPrinter, AFileThatCannotTakeThePlaceOfTheTargetFailsEndDocAndLeavesNothing)
{
    pmltest::TempDir dir;
    const QString folder = dir.File("taken");
    ASSERT_TRUE(QDir().mkdir(folder)); // a folder where the file should go
    Dc dc(CreatePrintDevice(LetterPdf(folder.toStdString())));
    ASSERT_GT(dc.StartDoc("Blocked"), 0);
    ASSERT_GT(dc.StartPage(), 0);
    ASSERT_GT(dc.EndPage(), 0);
    // The folder in the way is met only when the finished file should take its name, so StartDoc
    // and the page pass and EndDoc fails. No particular error code is required.
    EXPECT_LE(dc.EndDoc(), 0);
    EXPECT_NE(dc.Printer()->LastError(), 0);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

// A PDF printed over a file that is there takes its place as the same kind of file: with its
// permission bits, and through a symbolic link into the file the link stands for.
TEST(PdfPrinter, AnExistingFileKeepsItsModeAndALinkStaysALink)
{
    pmltest::TempDir dir;
    const std::string plain = dir.FileStd("plain.pdf"), real = dir.FileStd("real.pdf"), link = dir.FileStd("link.pdf");
    for (const std::string& f : {plain, real}) {
        ASSERT_TRUE(pmltest::WriteAll(QString::fromStdString(f), {'o', 'l', 'd'}));
        // 0604 is a mode a newly made file would hardly get, so finding it afterwards shows that
        // it was taken over.
        ASSERT_EQ(::chmod(f.c_str(), 0604), 0);
    }
    ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
    for (const std::string& target : {plain, link}) {
        SCOPED_TRACE(target);
        Dc dc(CreatePrintDevice(LetterPdf(target)));
        ASSERT_GT(dc.StartDoc("Kept"), 0);
        ASSERT_GT(dc.StartPage(), 0);
        ASSERT_GT(dc.EndPage(), 0);
        ASSERT_GT(dc.EndDoc(), 0);
    }
    // The real file is checked in place of the link: it must hold the new one-page PDF, with the
    // old mode.
    for (const std::string& f : {plain, real}) {
        struct stat st;
        ASSERT_EQ(::stat(f.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0604u) << f;
        EXPECT_TRUE(RunTool("pdfinfo", {QString::fromStdString(f)}).contains(QRegularExpression("Pages:\\s+1\\n"))) << f;
    }
    EXPECT_TRUE(QFileInfo(QString::fromStdString(link)).isSymLink());
    EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 3) << "nothing left beside";
}

TEST(PdfPrinter, TheDefaultFileIsTheTitleBesideTheLabelFileElseInOneFolder)
{
    struct Case {
        const char* labelFile;
        const char* title;
        const char* file; // the whole path beside a label file, the name's tail otherwise
    };
    // With a label file its folder is kept and its ending, in either case, becomes .pdf. A bare
    // title is made into one file name: slashes and the tab turn into underscores, as a/../b gives
    // a_.._b, leading dots go, an empty title becomes Untitled, and an ending that is already .PDF
    // stays.
    for (const Case& c : {Case{"/home/u/Labels/party.lbl", "party.lbl", "/home/u/Labels/party.pdf"},
                          Case{"/home/u/Labels/PARTY.LBL", "PARTY.LBL", "/home/u/Labels/PARTY.pdf"},
                          Case{"/home/u/Data/people.dbl", "people.dbl", "/home/u/Data/people.pdf"},
                          Case{"", "Labels", "/Labels.pdf"}, Case{"", "a/../b", "/a_.._b.pdf"},
                          Case{"", "..hidden", "/hidden.pdf"}, Case{"", "", "/Untitled.pdf"},
                          Case{"", "Sheet.PDF", "/Sheet.PDF"}, Case{"", "tab\there", "/tab_here.pdf"}}) {
        SCOPED_TRACE(c.title);
        const std::string target = DefaultPdfTarget(c.labelFile, c.title);
        const std::string tail = c.file;
        if (*c.labelFile) {
            EXPECT_EQ(target, tail);
            continue;
        }
        // Something must stand before the tail, and the subtraction below would wrap round on a
        // shorter target.
        ASSERT_GT(target.size(), tail.size());
        EXPECT_EQ(target.substr(target.size() - tail.size()), tail);
        EXPECT_EQ(target.rfind('/'), target.size() - tail.size()) << "no folder comes from the name";
    }
}
