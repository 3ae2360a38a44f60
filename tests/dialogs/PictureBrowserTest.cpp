/*
 * Tests the picture browser at four levels: the thumbnail loader and its cache, the window that
 * lays thumbnails out in a grid, the folder tree, and the modal dialog that joins them. Pictures
 * are written to temporary folders, and results are read back as pixels, names, selection indexes
 * and scroll positions. Dialog tests queue an answer first and then call BrowseForPicture, which
 * runs that answer while the dialog is open. The last picture path is shared between browses, so
 * the dialog fixture resets it before and after each test. Window tests must show the window, let
 * events run and force a draw before they look at its surface.
 */
#include "dialogs/PictureBrowser.h"

#include "platform/Alerts.h"
#include "platform/ByteCodec.h"
#include "platform/ColorRef.h"
#include "platform/Dc.h"
#include "platform/framework/FwModal.h"
#include "tests/common/TestUtil.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Handling one event can post others, such as a layout or paint after a resize, so the queue is
// run three times rather than once.
void Settle()
{
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Delivers the event straight to the widget, so its handlers have finished when this returns. The
// point is in the widget's own coordinates, which is why callers pass the viewport and not the
// window around it.
void SendMouse(QWidget* w, QEvent::Type type, QPoint p)
{
    QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// The format is passed by name, so the encoding does not depend on how the extension is spelled,
// as with "d_blue.BMP". The assertion leaves just this helper when saving fails; the calling test
// is marked as failed but runs on.
void WriteImage(const QString& path, int w, int h, QColor color, const char* format)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    ASSERT_TRUE(image.save(path, format)) << path.toStdString();
}

// A folder of pictures as the browser lists them (by name): a red bitmap, a Windows metafile from
// the test data, a file that only looks like a JPEG, a blue bitmap; besides them a JPEG named
// with four letters, a hidden picture, a fax file and a folder named like a picture, none of
// which is shown (nor are PNG files: the browser's formats leave them out).
struct PictureFolder {
    // The member dir is already constructed when this body runs, although it is declared further
    // down, so files can be written into it here.
    PictureFolder()
    {
        WriteImage(dir.File("a_red.bmp"), 40, 40, Qt::red, "BMP");
        WriteImage(dir.File("a_red.png"), 40, 40, Qt::red, "PNG");
        pmltest::WriteAll(dir.File("b_shapes.wmf"), pmltest::ReadAll(pmltest::DataFile("metafiles/shapes.wmf")));
        pmltest::WriteAll(dir.File("c_bad.jpg"), {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3, 4, 5, 6, 7, 8});
        WriteImage(dir.File("d_blue.BMP"), 30, 60, Qt::blue, "BMP");
        WriteImage(dir.File("e_photo.jpeg"), 10, 10, Qt::green, "JPEG");
        WriteImage(dir.File(".hidden.png"), 10, 10, Qt::green, "PNG");
        pmltest::WriteAll(dir.File("scan.fxs"), {1, 2, 3});
        QDir(dir.Path()).mkdir(QStringLiteral("x.bmp"));
    }
    // Ends in '/', so a test gets a full path by appending a file name.
    std::string Folder() const { return dir.PathStd() + "/"; }
    pmltest::TempDir dir;
};

// Converts Qt's pixel value to the platform's colour type, so that results compare directly with
// plat::Rgb and plat::kWhite.
plat::ColorRef Px(const QImage& image, int x, int y) { return plat::FromQRgb(image.pixel(x, y)); }

// Counts the pixels in r that differ from the colour. Right and bottom are exclusive, and r is not
// clipped, so it must lie inside the image. Zero means the area has that one colour throughout; an
// empty rectangle also gives zero.
int CountNot(const QImage& image, const plat::Rect& r, plat::ColorRef color)
{
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += Px(image, x, y) != color;
    return n;
}

// Compares raw pixels, with r clipped to both images, so a frame rectangle may be widened past the
// edge. A rectangle wholly outside them compares as equal.
bool SameIn(const QImage& a, const QImage& b, const plat::Rect& r)
{
    for (int y = std::max(0, r.top); y < std::min(a.height(), r.bottom); ++y)
        for (int x = std::max(0, r.left); x < std::min(a.width(), r.right); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) return false;
    return true;
}

// The folder is declared before the window, so the window is destroyed first and its files outlive
// it.
struct PictureWindow : ::testing::Test {
    void SetUp() override
    {
        // The size is set and the events are run before the folder is loaded, so the column count
        // belongs to the 600 pixel wide window the tests measure.
        wnd.resize(600, 400);
        wnd.show();
        Settle();
        wnd.SetFolder(pictures.Folder());
        wnd.EnsureDrawn();
    }
    // Refers to the live surface, so later drawing shows through it. A test that needs an earlier
    // state has to take a copy().
    const QImage& Image() { return wnd.Surface().Image(); }
    PictureFolder pictures;
    CPictWnd wnd;
};

struct Browser : ::testing::Test {
    // The last picture path outlives a single dialog; without the reset a test would start at the
    // picture another test had chosen.
    void SetUp() override { SetLastPicturePath(""); }
    void TearDown() override { SetLastPicturePath(""); }
    // The browse the script answers ends without a picture, the last path still empty.
    void ExpectNoPicture()
    {
        PathSpec spec;
        EXPECT_FALSE(BrowseForPicture(nullptr, &spec));
        EXPECT_EQ(LastPicturePath(), "");
    }
    PictureFolder pictures;
    // Lives as long as the fixture, so answers queued in a test body are there for the browses
    // that follow. An answer must be queued before BrowseForPicture is called, as that call
    // returns only once the dialog has ended.
    FwScopedModalScript script;
};

} // namespace

// With at least four columns the four pictures fit in one row. The file added later would sort
// before "a_red.bmp", so index 0 still answering "a_red.bmp" shows that names come from the stored
// list and not from a new look at the folder. Setting the same folder again keeps that list but
// clears the selection.
TEST_F(PictureWindow, ListsOnlyPicturesByName)
{
    EXPECT_EQ(wnd.Names(), (std::vector<std::string>{"a_red.bmp", "b_shapes.wmf", "c_bad.jpg", "d_blue.BMP"}));
    EXPECT_GE(wnd.Columns(), 4);
    EXPECT_EQ(wnd.Rows(), 1);
    EXPECT_EQ(wnd.GetSelectedFile(), "");
    // The names stay those listed: a picture added later is not answered for the same index.
    WriteImage(pictures.dir.File("a_aaa.bmp"), 10, 10, Qt::green, "BMP");
    wnd.Select(0);
    EXPECT_EQ(wnd.GetSelectedFile(), pictures.Folder() + "a_red.bmp");
    wnd.SetFolder(pictures.Folder()); // the same folder: the list is kept
    EXPECT_EQ(wnd.Count(), 4);
    EXPECT_EQ(wnd.SelectedIndex(), -1);
}

// The expected cache size of four counts the damaged file too: a failed decode is kept as an
// entry, just like a successful one.
TEST_F(PictureWindow, PaintsPicturesIntoTheirAreas)
{
    // Goes from index to grid cell to the picture part of that cell. The result can be used
    // directly as surface coordinates because the window has not been scrolled.
    auto area = [&](int i) { return ThumbPictureArea(ThumbCell(i, wnd.Columns())); };
    // The red square fills its whole area.
    const plat::Rect red = area(0);
    EXPECT_EQ(CountNot(Image(), red, plat::Rgb(255, 0, 0)), 0);
    // The metafile draws something.
    EXPECT_GT(CountNot(Image(), area(1), plat::kWhite), 100);
    // The damaged file leaves its area white.
    EXPECT_EQ(CountNot(Image(), area(2), plat::kWhite), 0);
    // The tall blue bitmap is centred horizontally: white at the sides, blue in the middle.
    const plat::Rect blue = area(3);
    // The area is 88 pixels high, so top + 44 is its middle row. The samples two pixels in from
    // either side fall in the white margins.
    EXPECT_EQ(Px(Image(), (blue.left + blue.right) / 2, blue.top + 44), plat::Rgb(0, 0, 255));
    EXPECT_EQ(Px(Image(), blue.left + 2, blue.top + 44), plat::kWhite);
    EXPECT_EQ(Px(Image(), blue.right - 2, blue.top + 44), plat::kWhite);
    // Names are written in the strips below, and nothing outside the cells.
    EXPECT_GT(CountNot(Image(), ThumbNameStrip(ThumbCell(0, wnd.Columns())), plat::kWhite), 0);
    // The rectangle covers rows 0 to 12, the margin above the first row of cells.
    EXPECT_EQ(CountNot(Image(), {0, 0, Image().width(), 13}, plat::kWhite), 0);
    // Every picture was decoded once and is kept.
    EXPECT_EQ(wnd.Cache().Size(), 4u);
}

TEST_F(PictureWindow, SelectionFrameMovesAndLeavesNoTrace)
{
    // Taken while nothing is selected, so it holds the pictures without a frame and serves as the
    // reference for the comparisons below.
    const QImage before = Image().copy();
    const plat::Rect frame0 = SelectionFrameRect(ThumbCell(0, wnd.Columns()));
    const plat::Rect frame1 = SelectionFrameRect(ThumbCell(1, wnd.Columns()));

    // Drawn twice, the frame restores the picture exactly.
    plat::Dc& dc = wnd.Surface().Dc();
    // Painting may have left another origin in the device context; with the origin at zero the
    // frame lands in surface coordinates.
    dc.SetViewportOrg(0, 0);
    wnd.DrawSelectionFrame(dc, 2);
    EXPECT_NE(Image(), before);
    wnd.DrawSelectionFrame(dc, 2);
    EXPECT_EQ(Image(), before);

    wnd.Select(0);
    EXPECT_FALSE(SameIn(Image(), before, frame0));
    wnd.Select(1);
    // The rectangle is widened by two pixels on each side to take in the thickness of the frame's
    // line, so a leftover edge just outside the frame's rectangle would be found as well.
    EXPECT_TRUE(SameIn(Image(), before, {frame0.left - 2, frame0.top - 2, frame0.right + 2, frame0.bottom + 2}));
    EXPECT_FALSE(SameIn(Image(), before, frame1));
    // A full redraw gives the same picture as the moves did.
    const QImage moved = Image().copy();
    // The width goes to 601 and back with events run in between, so the window really passes
    // through both sizes and ends at the size that the saved image has.
    wnd.resize(601, 400);
    Settle();
    wnd.resize(600, 400);
    Settle();
    wnd.EnsureDrawn();
    EXPECT_EQ(Image(), moved);
}

TEST_F(PictureWindow, ClicksSelectThumbnailsAndGapsKeepTheSelection)
{
    QWidget* view = wnd.viewport();
    const plat::Rect cell1 = ThumbCell(1, wnd.Columns());
    // Five pixels inside the cell is enough: the cell as a whole takes the click, not just the
    // picture in it.
    SendMouse(view, QEvent::MouseButtonPress, QPoint(cell1.left + 5, cell1.top + 5));
    EXPECT_EQ(wnd.SelectedIndex(), 1);
    // The point (3, 3) lies in the margin above and left of the grid, and the next one in the gap
    // between cells 0 and 1. Neither may clear or move the selection.
    SendMouse(view, QEvent::MouseButtonPress, QPoint(3, 3));
    SendMouse(view, QEvent::MouseButtonPress, QPoint(cell1.left - 3, cell1.top + 5));
    EXPECT_EQ(wnd.SelectedIndex(), 1);

    int confirmed = 0;
    QObject::connect(&wnd, &CPictWnd::Confirmed, [&] { ++confirmed; });
    SendMouse(view, QEvent::MouseButtonDblClick, QPoint(3, 3));
    EXPECT_EQ(confirmed, 0);
    // No press comes before this event, and cell 1 is still selected, so the double click has to
    // select cell 0 itself before it confirms.
    SendMouse(view, QEvent::MouseButtonDblClick, QPoint(ThumbCell(0, wnd.Columns()).left + 5, 20));
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(wnd.SelectedIndex(), 0);
}

TEST(PictureWindowScroll, ScrollingRedrawsTheBandShown)
{
    pmltest::TempDir dir;
    // The number is padded to two digits so that order by name equals order by number; unpadded,
    // "p10" would sort before "p2". The red picture is therefore at index 4.
    for (int i = 0; i < 13; ++i)
        WriteImage(dir.File(QStringLiteral("p%1.bmp").arg(i, 2, 10, QLatin1Char('0'))), 20, 20,
                   i == 4 ? QColor(Qt::red) : QColor(Qt::gray), "BMP");
    CPictWnd wnd;
    wnd.resize(400, 250);
    wnd.show();
    Settle();
    wnd.SetFolder(dir.PathStd());
    wnd.EnsureDrawn();
    // Three columns for 13 pictures give four full rows and a fifth with one picture. Index 4 is
    // then in the second row, second column, which the positions below rely on.
    ASSERT_EQ(wnd.Columns(), 3);
    ASSERT_EQ(wnd.Rows(), 5);
    ASSERT_TRUE(wnd.ScrollRange().HasRange());
    const plat::Rect red = ThumbPictureArea(ThumbCell(4, 3)); // second row
    wnd.Scroll(GridScrollAction::LineDown);
    EXPECT_EQ(wnd.ScrollPosition(), 115);
    const QImage& image = wnd.Surface().Image();
    // After a scroll of 115, one row, the red picture's centre is found 115 pixels higher on the
    // surface.
    EXPECT_EQ(Px(image, (red.left + red.right) / 2, (red.top + red.bottom) / 2 - 115), plat::Rgb(255, 0, 0));
    wnd.Scroll(GridScrollAction::Bottom);
    // The lowest position is the maximum less one page, so that the last page fills the view
    // instead of running past the end.
    EXPECT_EQ(wnd.ScrollPosition(), wnd.ScrollRange().maximum - wnd.ScrollRange().page);
    wnd.Scroll(GridScrollAction::Top);
    EXPECT_EQ(wnd.ScrollPosition(), 0);
    EXPECT_EQ(Px(image, (red.left + red.right) / 2, (red.top + red.bottom) / 2), plat::Rgb(255, 0, 0));
    // The bar's own steps follow the grid's rule.
    wnd.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // A page step in this low window moves by the same 115 pixels as LineDown did.
    EXPECT_EQ(wnd.ScrollPosition(), 115);
    // A folder of its own starts at the top.
    wnd.SetFolder(dir.PathStd() + "/");
    // The position was 115 just before, so zero comes from the change of folder. The added '/'
    // makes the path differ from the one set earlier, although both name the same directory.
    EXPECT_EQ(wnd.ScrollPosition(), 0);
}

TEST(PictureThumbnails, CacheFollowsTheFile)
{
    pmltest::TempDir dir;
    const std::string path = dir.FileStd("p.png");
    WriteImage(QString::fromStdString(path), 40, 40, Qt::red, "PNG");
    // Room for two entries, so the third file loaded below forces one out.
    CThumbnailCache cache(2);
    EXPECT_EQ(cache.Find(path, {112, 88}), nullptr);
    const PictureThumbnail& first = cache.Load(path, {112, 88});
    ASSERT_TRUE(first.bitmap.allocated);
    EXPECT_EQ(first.placement, (plat::Rect{0, 0, 112, 88}));
    EXPECT_NE(cache.Find(path, {112, 88}), nullptr);
    // The requested area is part of what identifies an entry: a thumbnail made for 112 x 88 does
    // not answer for 50 x 50.
    EXPECT_EQ(cache.Find(path, {50, 50}), nullptr);
    // Another size of file: decoded again.
    WriteImage(QString::fromStdString(path), 80, 40, Qt::blue, "PNG");
    EXPECT_EQ(cache.Find(path, {112, 88}), nullptr);
    // In whole numbers 41 * 113 / 81 is 4633 / 81 = 57, so the 80 x 40 picture becomes 57 pixels
    // high.
    EXPECT_EQ(cache.Load(path, {112, 88}).placement.Height(), 41 * 113 / 81);
    // The least recently used entry goes first.
    const std::string other = dir.FileStd("q.png"), third = dir.FileStd("r.png");
    WriteImage(QString::fromStdString(other), 10, 10, Qt::red, "PNG");
    WriteImage(QString::fromStdString(third), 10, 10, Qt::red, "PNG");
    cache.Load(other, {112, 88});
    // This lookup is made for its side effect: it marks path as used more recently than other, so
    // loading third drops other. Without it path would be the older entry and would go.
    cache.Find(path, {112, 88});
    cache.Load(third, {112, 88});
    EXPECT_EQ(cache.Size(), 2u);
    EXPECT_NE(cache.Find(path, {112, 88}), nullptr);
    EXPECT_EQ(cache.Find(other, {112, 88}), nullptr);
}

// A picture of one colour written in a format and decoded as a thumbnail of a 112 x 88 area.
PictureThumbnail WrittenThumbnail(const pmltest::TempDir& dir, const char* name, int w, int h, QColor color,
                                  const char* format)
{
    const std::string path = dir.FileStd(name);
    WriteImage(QString::fromStdString(path), w, h, color, format);
    return LoadPictureThumbnail(path, {112, 88});
}

TEST(PictureThumbnails, RedPngFillsItsArea)
{
    pmltest::TempDir dir;
    const PictureThumbnail thumb = WrittenThumbnail(dir, "red.png", 40, 40, Qt::red, "PNG");
    ASSERT_TRUE(thumb.bitmap.allocated);
    EXPECT_EQ(thumb.placement, (plat::Rect{0, 0, 112, 88}));
    QImage area(112, 88, QImage::Format_RGB32);
    area.fill(Qt::white);
    {
        // The inner block ends the device context before the pixels are read, so the painting is
        // complete by then.
        plat::Dc dc(&area);
        ASSERT_TRUE(plat::KitPaint(dc, thumb.bitmap, nullptr, thumb.placement, nullptr, plat::SRCCOPY));
    }
    EXPECT_EQ(CountNot(area, {0, 0, 112, 88}, plat::Rgb(255, 0, 0)), 0);
}

TEST(PictureThumbnails, MetafilesKeepTheirProportions)
{
    pmltest::TempDir dir;
    const std::string emf = pmltest::DataFile("metafiles/shapes.emf").toStdString();
    // The copy has an upper-case extension, so the test also covers recognising a metafile
    // whatever the case of its name.
    const std::string wmf = dir.FileStd("shapes.WMF");
    const std::vector<unsigned char> exported = pmltest::ReadAll(pmltest::DataFile("metafiles/shapes.wmf"));
    ASSERT_TRUE(pmltest::WriteAll(QString::fromStdString(wmf), exported));
    for (const std::string& path : {emf, wmf}) {
        const PictureThumbnail thumb = LoadPictureThumbnail(path, {112, 88});
        ASSERT_TRUE(thumb.bitmap.allocated) << path;
        EXPECT_FALSE(thumb.placement.IsEmpty());
        // The metafile is rendered at exactly the size at which it is placed, so painting it needs
        // no further scaling.
        EXPECT_EQ(thumb.bitmap.image.size(), QSize(thumb.placement.Width(), thumb.placement.Height()));
        EXPECT_GT(CountNot(thumb.bitmap.image, {0, 0, thumb.bitmap.width, thumb.bitmap.height}, plat::kWhite), 100) << path;
    }
    // A metafile that is none is offered to the imaging kit, which draws nothing of it.
    const std::string fake = dir.FileStd("fake.emf");
    pmltest::WriteAll(QString::fromStdString(fake), {1, 2, 3, 4});
    EXPECT_FALSE(LoadPictureThumbnail(fake, {112, 88}).bitmap.allocated);
}

// A frame whose sides lie further apart than 32 bits hold is measured without overflow: so wide
// a picture shows as a thin strip across the area.
TEST(PictureThumbnails, AFrameWiderThan32BitsHoldIsMeasuredWithoutOverflow)
{
    pmltest::TempDir dir;
    std::vector<unsigned char> bytes = pmltest::ReadAll(pmltest::DataFile("metafiles/shapes.emf"));
    // The frame is four 32-bit values starting at byte 24, so 40 bytes are needed to hold it
    // whole.
    ASSERT_GE(bytes.size(), 40u);
    // Read as a signed number this is -2147483648. With a right edge of zero or more, the width is
    // at least 2147483648, one more than a signed 32-bit value can hold.
    plat::StoreU32LE(bytes.data() + 24, 0x80000000u); // the frame's left edge
    const std::string path = dir.FileStd("wide.emf");
    ASSERT_TRUE(pmltest::WriteAll(QString::fromStdString(path), bytes));
    const PictureThumbnail thumb = LoadPictureThumbnail(path, {112, 88});
    ASSERT_TRUE(thumb.bitmap.allocated);
    EXPECT_EQ(thumb.placement.Width(), 112);
    EXPECT_LE(thumb.placement.Height(), 2);
}

TEST(PictureThumbnails, JpegDecodesAtTheAreaSize)
{
    pmltest::TempDir dir;
    const PictureThumbnail thumb = WrittenThumbnail(dir, "big.jpg", 1600, 1200, Qt::red, "JPEG");
    ASSERT_TRUE(thumb.bitmap.allocated);
    // At 112 pixels wide, a 1600 x 1200 picture is 84 high. The 4 rows left of 88 are split
    // evenly, so it runs from row 2 to row 86.
    EXPECT_EQ(thumb.placement, (plat::Rect{0, 2, 112, 86}));
    EXPECT_EQ(thumb.bitmap.image.size(), QSize(112, 84));
    // JPEG is lossy, so the centre pixel is checked against limits and not for exact red.
    const QRgb c = thumb.bitmap.image.pixel(56, 42);
    EXPECT_GT(qRed(c), 240);
    EXPECT_LT(qGreen(c), 20);
}

TEST_F(Browser, CancelChangesNothing)
{
    SetLastPicturePath(pictures.Folder() + "a_red.bmp");
    PathSpec spec;
    // A fill pattern makes any write to the structure visible: after a cancel its bytes must still
    // match the copy, not merely look empty.
    std::memset(&spec, 0x5A, sizeof spec);
    const PathSpec untouched = spec;
    script.runner.AnswerDialog(FwDialog::IdCancel);
    EXPECT_FALSE(BrowseForPicture(nullptr, &spec));
    EXPECT_EQ(std::memcmp(&spec, &untouched, sizeof spec), 0);
    EXPECT_EQ(LastPicturePath(), pictures.Folder() + "a_red.bmp");
    EXPECT_EQ(script.runner.shownDialogs, (std::vector<std::string>{"CPictBrowserDlg"}));
}

TEST_F(Browser, OkReturnsThePictureAndTheNextBrowseOpensThere)
{
    const std::string folder = pictures.dir.PathStd();
    // Runs while the dialog is open, and the value it returns ends the dialog. Choosing a folder
    // in the tree fills the picture window before SelectPath returns, so the counts can be checked
    // on the next line.
    script.runner.AnswerDialog([&](QDialog& d) {
        auto& dlg = static_cast<CPictBrowserDlg&>(d);
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Image browser"));
        EXPECT_FALSE(dlg.OkButton()->isEnabled());
        EXPECT_EQ(dlg.PictureWindow().Count(), 0); // nothing shown before a folder is chosen
        EXPECT_TRUE(dlg.Tree().SelectPath(folder));
        EXPECT_EQ(dlg.PictureWindow().Count(), 4);
        EXPECT_EQ(dlg.windowTitle().toStdString(), folder + "/"); // it holds a folder
        EXPECT_FALSE(dlg.OkButton()->isEnabled());
        // Index 3 is "d_blue.BMP". OK becomes available through the selection, not through the
        // choice of a folder.
        dlg.PictureWindow().Select(3);
        EXPECT_TRUE(dlg.OkButton()->isEnabled());
        return FwDialog::IdOk;
    });
    PathSpec spec;
    ASSERT_TRUE(BrowseForPicture(nullptr, &spec));
    // The four fields joined together give the full path again: the directory keeps its closing
    // '/', and the extension keeps its dot and its case.
    EXPECT_EQ(PathSpecField(spec.drive), "");
    EXPECT_EQ(PathSpecField(spec.directory), folder + "/");
    EXPECT_EQ(PathSpecField(spec.name), "d_blue");
    EXPECT_EQ(PathSpecField(spec.extension), ".BMP");
    EXPECT_EQ(LastPicturePath(), folder + "/d_blue.BMP");

    // The next browse opens at that folder with the picture selected; choosing another folder in
    // the tree then shows its pictures and disables OK.
    QDir(pictures.dir.Path()).mkdir(QStringLiteral("sub"));
    WriteImage(pictures.dir.File("sub/z.jpg"), 10, 10, Qt::red, "JPEG");
    script.runner.AnswerDialog([&](QDialog& d) {
        auto& dlg = static_cast<CPictBrowserDlg&>(d);
        // Still four: the new subfolder is not counted among the pictures.
        EXPECT_EQ(dlg.PictureWindow().Count(), 4);
        EXPECT_EQ(dlg.PictureWindow().SelectedIndex(), 3);
        EXPECT_TRUE(dlg.OkButton()->isEnabled());
        EXPECT_TRUE(dlg.Tree().SelectPath(folder + "/sub"));
        EXPECT_EQ(dlg.PictureWindow().Names(), (std::vector<std::string>{"z.jpg"}));
        EXPECT_EQ(dlg.PictureWindow().SelectedIndex(), -1);
        EXPECT_FALSE(dlg.OkButton()->isEnabled());
        // "Drives" is no folder.
        dlg.Tree().setCurrentItem(dlg.Tree().DrivesItem());
        EXPECT_EQ(dlg.PictureWindow().Count(), 0);
        EXPECT_EQ(dlg.windowTitle(), QString());
        return FwDialog::IdCancel;
    });
    // This browse is cancelled after moving to other folders, so the last picture path must stay
    // what the first browse set.
    EXPECT_FALSE(BrowseForPicture(nullptr, &spec));
    EXPECT_EQ(LastPicturePath(), folder + "/d_blue.BMP");
}

// A browse cancelled at a folder: the next one opens at that folder, not at the last picture's.
TEST_F(Browser, TheNextBrowseOpensAtTheFolderACancelLeft)
{
    const std::string folder = pictures.dir.PathStd();
    // The last picture lies in the parent folder and the cancelled browse ends in "sub", so the
    // two possible starting places differ and the second dialog shows which one was taken.
    SetLastPicturePath(folder + "/d_blue.BMP");
    QDir(pictures.dir.Path()).mkdir(QStringLiteral("sub"));
    WriteImage(pictures.dir.File("sub/z.jpg"), 10, 10, Qt::red, "JPEG");
    script.runner.AnswerDialog([&](QDialog& d) {
        EXPECT_TRUE(static_cast<CPictBrowserDlg&>(d).Tree().SelectPath(folder + "/sub"));
        return FwDialog::IdCancel;
    });
    PathSpec spec;
    EXPECT_FALSE(BrowseForPicture(nullptr, &spec));
    EXPECT_EQ(LastPicturePath(), folder + "/d_blue.BMP");
    script.runner.AnswerDialog([&](QDialog& d) {
        auto& dlg = static_cast<CPictBrowserDlg&>(d);
        EXPECT_EQ(dlg.Tree().SelectedPath(), folder + "/sub");
        EXPECT_EQ(dlg.PictureWindow().Names(), (std::vector<std::string>{"z.jpg"}));
        EXPECT_EQ(dlg.PictureWindow().SelectedIndex(), -1);
        return FwDialog::IdCancel;
    });
    EXPECT_FALSE(BrowseForPicture(nullptr, &spec));
}

TEST(BrowserStart, TheFolderLastShownWithTheLastPictureWhenItLiesThere)
{
    // With no folder, or with the picture's own folder written with or without '/', the start is
    // the picture. Otherwise it is the folder with a closing '/'. Only the direct parent counts:
    // "/p/sub/a.bmp" with "/p" gives "/p/", although the picture lies below "/p".
    const struct {
        const char* picture;
        const char* folder;
        const char* start;
    } cases[] = {
        {"", "", ""},
        {"/p/a.bmp", "", "/p/a.bmp"},
        {"/p/a.bmp", "/p", "/p/a.bmp"},
        {"/p/a.bmp", "/p/", "/p/a.bmp"},
        {"/p/a.bmp", "/q", "/q/"},
        {"/p/a.bmp", "/p/sub", "/p/sub/"},
        {"/p/sub/a.bmp", "/p", "/p/"},
        {"", "/q", "/q/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BrowserStartPath(c.picture, c.folder), c.start) << c.picture << " in " << c.folder;
}

// OnOK is called directly because the OK button is disabled without a selection. The handler has
// to refuse by itself, since a double click can reach it without the button.
TEST_F(Browser, DoubleClickOnEmptySpaceEndsNothing)
{
    script.runner.AnswerDialog([&](QDialog& d) {
        auto& dlg = static_cast<CPictBrowserDlg&>(d);
        dlg.Tree().SelectPath(pictures.dir.PathStd());
        SendMouse(dlg.PictureWindow().viewport(), QEvent::MouseButtonDblClick, QPoint(3, 3));
        EXPECT_FALSE(dlg.Ended());
        // OK with nothing selected does not end it either.
        dlg.OnOK();
        EXPECT_FALSE(dlg.Ended());
        return FwDialog::IdCancel;
    });
    ExpectNoPicture();
}

TEST_F(Browser, DoubleClickOnAThumbnailConfirms)
{
    script.runner.AnswerDialog([&](QDialog& d) {
        auto& dlg = static_cast<CPictBrowserDlg&>(d);
        // The dialog is shown and laid out first, so that Columns() and the cell position match
        // the viewport which receives the click.
        dlg.show();
        Settle();
        dlg.Tree().SelectPath(pictures.dir.PathStd());
        const plat::Rect cell = ThumbCell(0, dlg.PictureWindow().Columns());
        SendMouse(dlg.PictureWindow().viewport(), QEvent::MouseButtonDblClick, QPoint(cell.left + 4, cell.top + 4));
        EXPECT_TRUE(dlg.Ended());
        // Hands back the result that the double click set, so the browse succeeds because of the
        // click and not because the script chose OK.
        return dlg.EndResult();
    });
    PathSpec spec;
    EXPECT_TRUE(BrowseForPicture(nullptr, &spec));
    EXPECT_EQ(LastPicturePath(), pictures.dir.PathStd() + "/a_red.bmp");
}

TEST_F(Browser, PathsTooLongAreRefusedNotCut)
{
    // A folder deep enough that the picture's path passes 255 characters.
    std::string deep = pictures.dir.PathStd();
    // Each step adds 61 characters, and the loop stops at 250 or more. With the six of "/p.bmp"
    // the path has at least 256 characters, one past the limit, while each folder name stays short
    // enough for the file system.
    while (deep.size() < 250) {
        deep += "/" + std::string(60, 'd');
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(deep)));
    }
    WriteImage(QString::fromStdString(deep + "/p.bmp"), 10, 10, Qt::red, "BMP");
    // Must exist before OnOK runs, so that the refusal is recorded and can be checked after the
    // browse.
    plat::ScopedAlertRecorder alerts;
    script.runner.AnswerDialog([&](QDialog& d) {
        auto& dlg = static_cast<CPictBrowserDlg&>(d);
        // Sets the folder on the picture window directly, so the test does not depend on the tree
        // walking down to it.
        dlg.PictureWindow().SetFolder(deep);
        dlg.PictureWindow().Select(0);
        dlg.OnOK();
        EXPECT_FALSE(dlg.Ended());
        return FwDialog::IdCancel;
    });
    ExpectNoPicture();
    ASSERT_EQ(alerts.recorder.shown.size(), 1u);
    EXPECT_NE(alerts.recorder.Last().text.find("too long"), std::string::npos);
}

TEST(DirTree, PathsOfItemsAndTheWalkDown)
{
    pmltest::TempDir dir;
    QDir(dir.Path()).mkpath(QStringLiteral("one/two"));
    QDir(dir.Path()).mkpath(QStringLiteral(".secret/inside"));
    CDirTreeCtrl tree;
    tree.Init(true);
    ASSERT_EQ(tree.topLevelItemCount(), 2);
    EXPECT_EQ(tree.DrivesItem()->text(0), QStringLiteral("Drives"));
    EXPECT_EQ(tree.GetItemPath(tree.DrivesItem()), "");
    // The desktop item stands for the user's home folder, while the drives item has no path of its
    // own.
    EXPECT_EQ(tree.GetItemPath(tree.DesktopItem()), QDir::homePath().toStdString() + "/");

    EXPECT_TRUE(tree.SelectPath(dir.PathStd() + "/one/two"));
    QTreeWidgetItem* two = tree.currentItem();
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->text(0), QStringLiteral("two"));
    // Expanded and empty: the path loses its '/'.
    EXPECT_EQ(tree.SelectedPath(), dir.PathStd() + "/one/two");
    // The parent still has a child, so its path keeps the '/' that the empty folder's path lacks.
    EXPECT_EQ(tree.GetItemPath(two->parent()), dir.PathStd() + "/one/");
    // Collapsing empties an item down to its one placeholder.
    QTreeWidgetItem* one = two->parent();
    one->setExpanded(false);
    ASSERT_EQ(one->childCount(), 1);
    // The count alone would prove nothing, since "one" had a single child before as well. The
    // empty text shows that the child is now the placeholder and no longer "two", so the pointer
    // two must not be used from here on.
    EXPECT_EQ(one->child(0)->text(0), QString());
    EXPECT_EQ(tree.DrivesItem()->child(0)->text(0), QStringLiteral("/"));

    // Hidden folders are not in the tree; a file is no folder.
    EXPECT_FALSE(tree.SelectPath(dir.PathStd() + "/.secret/inside"));
    EXPECT_TRUE(tree.selectedItems().isEmpty());
    EXPECT_TRUE(tree.SelectPath(""));
    EXPECT_EQ(tree.currentItem(), tree.DrivesItem());
    // The walk needs a path that starts at the root; a relative one is refused, whereas the empty
    // path above means the drives item.
    EXPECT_FALSE(tree.SelectPath("relative/path"));
}
