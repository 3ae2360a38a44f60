// The record's picture: the picture window's clipboard, drops and commands, and Select Image with
// its zoom, pan and crop.
#include "dbui/ImageSelect.h"
#include "controls/FieldEdits.h"
#include "dbui/MemoPict.h"
#include "platform/Emf.h"
#include "platform/EmfWriter.h"
#include "platform/GdiTypes.h"
#include "platform/ImagingKit.h"
#include "platform/framework/FwIds.h"
#include "platform/framework/FwModal.h"
#include "support/Picture.h"
#include "support/PictureKit.h"
#include "tests/common/TestUtil.h"
#include "tests/support/PictureTestKit.h"
#include "tests/dbui/WidgetInput.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QSlider>
#include <QUrl>

#include <cmath>

using dbuitest::Key;

namespace {

// A picture whose every pixel tells where it is: red grows to the right, green downwards.
QImage Gradient(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    // Dividing by w - 1 and h - 1 lets the last column and row reach 255, and max(1, ...) avoids a
    // division by zero for a side of one pixel. At w = 200, column 100 gets 100 * 255 / 199 = 128.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(x * 255 / std::max(1, w - 1), y * 255 / std::max(1, h - 1), 90));
    return img;
}

// Returns a new handle that the caller has to dispose of or pass on, or null when encoding fails.
// JPEG is lossy, so tests compare decoded pixels with a tolerance, or the encoded bytes when
// nothing should have changed.
MemoryHandle JpegOf(const QImage& img)
{
    plat::KitBitmap bmp;
    bmp.image = img.convertToFormat(QImage::Format_RGB32);
    bmp.allocated = true;
    bmp.width = img.width();
    bmp.height = img.height();
    bmp.bitsPerPixel = 24;
    std::vector<uint8> bytes;
    if (!plat::KitSaveJpeg(bmp, 95, bytes)) return nullptr;
    return NewHandleFromBytes(bytes.data(), bytes.size());
}

// A null handle or a failed load gives a null QImage, whose size is 0 x 0, so a size check fails
// cleanly instead of crashing. The handle is not disposed of here.
QImage Decoded(MemoryHandle h)
{
    plat::KitBitmap bmp;
    if (!h || LoadLeadBitmapFromMemory(h, bmp) != 0) return {};
    return bmp.image.convertToFormat(QImage::Format_RGB32);
}

// Enhanced-metafile bits with a frame of w x h hundredths of a millimetre, black on its left half.
MemoryHandle EmfOf(int32 w, int32 h)
{
    plat::EmfWriter writer(plat::Rect{0, 0, w, h}, plat::Size{w, h}, plat::Size{w * 10, h * 10});
    writer.Fields(plat::EMR_SELECTOBJECT, {plat::kEmfStockObjectBit | plat::NULL_PEN});
    writer.Fields(plat::EMR_SELECTOBJECT, {plat::kEmfStockObjectBit | plat::BLACK_BRUSH});
    // The null pen draws no outline, and GDI then fills a rectangle one unit short at the right
    // and bottom. The extra 1 on both edges makes the fill end at w / 2 and h.
    writer.Box(plat::EMR_RECTANGLE, plat::Rect{0, 0, w / 2 + 1, h + 1});
    const std::vector<uint8> bytes = writer.Finish();
    return NewHandleFromBytes(bytes.data(), bytes.size());
}


// The event is handled before this returns, which matters because the mime data lives on this
// stack frame. The cast to QObject is needed because event() is public there but protected in
// QWidget.
void Drop(QWidget* target, const QList<QUrl>& urls)
{
    QMimeData mime;
    mime.setUrls(urls);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Straight to the widget: the application object holds drops back unless a drag runs.
    static_cast<QObject*>(target)->event(&drop);
}

// Copies the contents, so the result can still be compared after the handle is disposed of. A null
// handle gives an empty string and therefore equals an empty one.
std::string Bytes(MemoryHandle h)
{
    return h ? std::string(reinterpret_cast<const char*>(HandleBytes(h)), size_t(GetHandleSize(h))) : std::string();
}

// Compares red, green and blue separately and ignores alpha, so the tolerance is a limit per
// channel and not for their sum.
bool Near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// A dialog ready as DoModal leaves it after its initialisation.
struct Dialog {
    explicit Dialog(MemoryHandle data, uint32 kind, plat::Rect frame = {0, 0, 120, 120})
    {
        // The frame and the picture are handed over before the initialisation, so the zoom fitted
        // to them is ready once the constructor returns. The default frame of 120 x 120 is the
        // basis of the numbers in the dialog tests.
        d.SetDisplayRect(frame);
        d.SetData(data, kind);
        d.RunInitOnce();
    }
    CImageSelect d;
};

} // namespace

TEST(ImageSelectMathTest, ZoomRangeFitsTheLimitingSide)
{
    // The fit is the smaller of cw / iw and ch / ih, and the slider counts it in percent: 2000 x
    // 1000 gives min(0.06, 0.12) = 0.06, position 6. A fit below 1 becomes the lower end of the
    // range; otherwise the lower end is 100 and the upper end three times the fit. An empty
    // picture counts as zoom 1, without a division by its size.
    struct Case {
        int32 iw, ih, cw, ch;
        int32 min, max, pos;
        float zoom;
    } cases[] = {
        {2000, 1000, 120, 120, 6, 400, 6, 0.06f},   // larger: shrunk to fit, up to 400 %
        {60, 60, 120, 120, 100, 600, 200, 2.0f},    // smaller: enlarged to fit, up to three times
        {120, 120, 120, 120, 100, 300, 100, 1.0f},  // exactly the frame
        {100, 400, 120, 120, 30, 400, 30, 0.3f},    // the height limits
        {0, 0, 120, 120, 100, 300, 100, 1.0f},      // no picture
    };
    for (const Case& c : cases) {
        const ZoomRange z = ComputeZoomRange(c.iw, c.ih, c.cw, c.ch);
        SCOPED_TRACE(std::to_string(c.iw) + "x" + std::to_string(c.ih));
        EXPECT_EQ(z.sliderMin, c.min);
        EXPECT_EQ(z.sliderMax, c.max);
        EXPECT_EQ(z.position, c.pos);
        EXPECT_NEAR(z.zoom, c.zoom, 1e-6);
    }
}

TEST(ImageSelectMathTest, SliderCodesPanStepsAndZoomedRectangles)
{
    // position 50 in 10 .. 100, page 20, stored 42, carried 77
    struct Code {
        int32 code, p, expect;
    } codes[] = {
        {kSliderLineLeft, 50, 49},   {kSliderLineLeft, 10, 10},   {kSliderLineRight, 50, 51},
        {kSliderLineRight, 100, 100}, {kSliderPageLeft, 50, 30},  {kSliderPageLeft, 25, 10},
        {kSliderPageRight, 50, 70},  {kSliderPageRight, 95, 100}, {kSliderLeft, 50, 10},
        {kSliderRight, 50, 100},     {kSliderEndScroll, 50, 42},  {kSliderThumbTrack, 50, 77},
        {kSliderThumbPosition, 50, 77},
    };
    // Steps are clamped to the range: a page left from 25 would reach 5 and stops at 10, a page
    // right from 95 would reach 115 and stops at 100. The end of scrolling returns the stored
    // position whatever p is, and both thumb codes return the carried one.
    for (const Code& c : codes)
        EXPECT_EQ(SliderPositionForCode(c.code, c.p, 10, 100, 20, 42, 77), c.expect) << "code " << c.code << " at " << c.p;

    // One to one up to 4x, faster above (at least a quarter of the movement).
    struct Pan {
        float zoom;
        int32 delta, expect;
    } pans[] = {{0.5f, 10, 20}, {0.5f, -3, -6}, {4.0f, 10, 2}, {4.0f, 3, 0}, {8.0f, 10, 2}, {8.0f, -9, -2}, {0.0f, 7, 7}};
    // The movement is divided by the zoom, with the divisor held at 4, and truncated toward zero:
    // at 8x, -9 / 4 = -2.25 gives -2. A zoom of 0 must not divide and returns the movement
    // unchanged.
    for (const Pan& p : pans) EXPECT_EQ(PanStep(p.delta, p.zoom), p.expect) << p.zoom << " " << p.delta;

    // Each edge: centre + trunc(zoom x (edge + offset - centre) + 0.5), toward zero.
    const plat::Rect about{0, 0, 120, 120};
    // Even at zoom 1 the result is not the input rectangle. The centre is 60, so the left edge is
    // 60 + trunc(-60 + 0.5) = 60 - 59 = 1, while the right edge is 60 + trunc(60.5) = 120.
    EXPECT_EQ(ZoomRectAbout({0, 0, 120, 120}, 0, 0, 1.0f, about), (plat::Rect{1, 1, 120, 120}));
    EXPECT_EQ(ZoomRectAbout({0, 0, 120, 120}, 0, 0, 2.0f, about), (plat::Rect{-59, -59, 180, 180}));
    // The offset is added before scaling: the left edge is 60 + trunc(0.5 * (0 + 10 - 60) + 0.5) =
    // 60 - 24 = 36, and the right one 60 + trunc(0.5 * (40 + 10 - 60) + 0.5) = 60 - 4 = 56.
    EXPECT_EQ(ZoomRectAbout({0, 0, 40, 20}, 10, 5, 0.5f, about), (plat::Rect{36, 33, 56, 43}));

    int32 w = 11338, h = 5669;
    // Changes both arguments in place. Width and height take the same divisor, 100 here and 10 in
    // the next case, which keeps the proportions apart from the dropped fraction: 5669 / 100 = 56.
    ReduceMetafileSize(w, h);
    EXPECT_EQ(w, 113);
    EXPECT_EQ(h, 56);
    w = 1417, h = 283;
    ReduceMetafileSize(w, h);
    EXPECT_EQ(w, 141);
    EXPECT_EQ(h, 28);
}

TEST(ImageSelectTest, OpensFittedAndCropsExactlyWhatTheFrameShows)
{
    MemoryHandle jpeg = JpegOf(Gradient(200, 100));
    Dialog dlg(jpeg, kPictureKindJpeg);
    CImageSelect& d = dlg.d;
    // The width limits: min(120 / 200, 120 / 100) = 0.6, which is also the lower end of the
    // slider.
    EXPECT_NEAR(d.Zoom(), 0.6f, 1e-6);
    EXPECT_EQ(d.SliderMin(), 60);
    EXPECT_EQ(d.SliderMax(), 400);
    EXPECT_EQ(d.Slider()->value(), 60);
    EXPECT_TRUE(FwControl<QWidget>(&d, kCtlCropButton)->isEnabled());

    // The caller keeps its own handle; OK without a crop gives the picture back as it was.
    uint32 kind = 0;
    // The dialog's GetData hands out a handle that the caller disposes of. Equal bytes show that
    // the JPEG was not encoded again on the way through.
    MemoryHandle same = d.GetData(&kind);
    EXPECT_EQ(kind, kPictureKindJpeg);
    EXPECT_EQ(Bytes(same), Bytes(jpeg));
    DisposeHandle(&same);

    // Zoomed in and panned: the stored picture is what showed inside the red frame.
    d.SliderScrolled(kSliderThumbPosition, 150);
    EXPECT_FLOAT_EQ(d.Zoom(), 1.5f);
    d.SetPan(12, -7);
    // The rendering has to be taken before CropImage, which replaces the picture and resets the
    // pan, so that the stored pixels can be compared with what was visible.
    const QImage shown = d.CropArea()->Rendered();
    const plat::Rect frame = d.CropArea()->FrameRect();
    ASSERT_EQ(frame.Width(), 120);
    EXPECT_EQ(shown.pixel(frame.left, frame.top + 40), qRgb(255, 0, 0)); // the red frame
    d.CropImage();
    MemoryHandle cropped = d.GetData(&kind);
    EXPECT_EQ(kind, kPictureKindJpeg);
    const QImage stored = Decoded(cropped);
    DisposeHandle(&cropped);
    ASSERT_FALSE(stored.isNull());
    // The crop may come out one pixel larger than the 120-pixel frame, hence 121.
    EXPECT_LE(stored.width(), 121);
    EXPECT_LE(stored.height(), 121);
    int compared = 0;
    // The samples start 2 pixels inside the frame to keep clear of its red line. Steps of 9 from 2
    // to 110 give 13 x 13 = 169 comparisons, enough for the count check below.
    for (int y = 2; y < 118; y += 9)
        for (int x = 2; x < 118; x += 9) {
            EXPECT_TRUE(Near(stored.pixel(x, y), shown.pixel(frame.left + x, frame.top + y), 16))
                << x << "," << y << " " << std::hex << stored.pixel(x, y) << " " << shown.pixel(frame.left + x, frame.top + y);
            ++compared;
        }
    EXPECT_GT(compared, 100);
    // The cropped picture opens fitted and unpanned.
    EXPECT_EQ(d.PanX(), 0);
    EXPECT_EQ(d.ImageRect().Width(), stored.width());
    DisposeHandle(&jpeg);
}

TEST(ImageSelectTest, CropAtTheFitWithoutPanChangesNothing)
{
    MemoryHandle jpeg = JpegOf(Gradient(120, 120));
    Dialog dlg(jpeg, kPictureKindJpeg);
    EXPECT_FLOAT_EQ(dlg.d.Zoom(), 1.0f);
    // At zoom 1 without a pan the frame shows exactly the whole picture. Comparing bytes rather
    // than pixels makes sure the crop skips the encoder, since another lossy pass could alter the
    // data.
    dlg.d.CropImage();
    MemoryHandle after = dlg.d.GetData(nullptr);
    EXPECT_EQ(Bytes(after), Bytes(jpeg));
    DisposeHandle(&after);
    DisposeHandle(&jpeg);
}

TEST(ImageSelectTest, ALargeMetafileIsTakenReducedAndStoredAsJpegAfterACrop)
{
    // 40000 x 20000 hundredths of a millimetre: 11338 x 5669 units, a hundredth of that.
    MemoryHandle emf = EmfOf(40000, 20000);
    Dialog dlg(emf, kPictureKindWmf);
    EXPECT_EQ(dlg.d.ImageRect(), (plat::Rect{0, 0, 113, 56}));
    {
        // The sizes fit 720 units to the inch: 5000 hundredths of a millimetre are 5000 / 2540
        // inch, or 1417 units, and 1000 become 283. The smaller picture takes the divisor 10
        // instead of 100.
        MemoryHandle tenth = EmfOf(5000, 1000); // 1417 x 283: a tenth
        Dialog other(tenth, kPictureKindWmf);
        EXPECT_EQ(other.d.ImageRect(), (plat::Rect{0, 0, 141, 28}));
        DisposeHandle(&tenth);
    }
    // The area shows the black left half.
    const QImage shown = dlg.d.CropArea()->Rendered();
    const plat::Rect frame = dlg.d.CropArea()->FrameRect();
    // The fit of 113 x 56 is 120 / 113, so the picture is about 59 pixels high in a frame of 120.
    // The probe uses the middle row because rows near the top and bottom lie outside the picture.
    EXPECT_EQ(QColor(shown.pixel(frame.left + 20, frame.top + 60)), QColor(Qt::black));

    dlg.d.SliderScrolled(kSliderThumbPosition, 200);
    dlg.d.CropImage();
    uint32 kind = 0;
    MemoryHandle out = dlg.d.GetData(&kind);
    EXPECT_EQ(kind, kPictureKindJpeg);
    const QImage stored = Decoded(out);
    ASSERT_FALSE(stored.isNull());
    EXPECT_LE(stored.width(), 121);
    EXPECT_TRUE(Near(stored.pixel(10, 60), qRgb(0, 0, 0), 24));
    // The metafile paints nothing on its right half. A JPEG has to store that area as a colour, so
    // the near-white background appears there.
    EXPECT_TRUE(Near(stored.pixel(110, 60), qRgb(0xFE, 0xFE, 0xFE), 24));
    DisposeHandle(&out);
    DisposeHandle(&emf);
}

TEST(ImageSelectTest, ClipboardKeysPasteAsJpegAndCutEmpties)
{
    QApplication::clipboard()->setImage(Gradient(30, 20));
    Dialog dlg(nullptr, 0);
    CImageSelect& d = dlg.d;
    EXPECT_FALSE(FwControl<QWidget>(&d, kCtlCropButton)->isEnabled());
    EXPECT_TRUE(d.IsCommandEnabled(FwId::EditPaste));
    EXPECT_FALSE(d.IsCommandEnabled(FwId::EditCopy));
    // Whichever control has the focus.
    Key(d.Slider(), Qt::Key_V, Qt::ControlModifier);
    uint32 kind = 0;
    MemoryHandle pasted = d.GetData(&kind);
    EXPECT_EQ(kind, kPictureKindJpeg);
    EXPECT_EQ(Decoded(pasted).size(), QSize(30, 20));
    DisposeHandle(&pasted);
    EXPECT_TRUE(FwControl<QWidget>(&d, kCtlCropButton)->isEnabled());

    // Emptying the clipboard first proves that the image found at the end came from the cut and
    // was not left over from the paste.
    QApplication::clipboard()->clear();
    Key(d.CropArea(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(d.GetData(nullptr), nullptr);
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(30, 20));
}

TEST(ImageSelectTest, DropsLoadTheFirstLocalFileAndRefuseTheRest)
{
    pmltest::TempDir dir;
    const QString bmp = dir.File("a.bmp");
    ASSERT_TRUE(Gradient(16, 8).save(bmp, "BMP"));
    Dialog dlg(nullptr, 0);
    // b.bmp is never written, so the drop can succeed only by taking the first address.
    Drop(dlg.d.CropArea(), {QUrl::fromLocalFile(bmp), QUrl::fromLocalFile(dir.File("b.bmp"))});
    uint32 kind = 0;
    MemoryHandle got = dlg.d.GetData(&kind);
    EXPECT_EQ(kind, kPictureKindJpeg);
    EXPECT_EQ(Decoded(got).size(), QSize(16, 8));
    DisposeHandle(&got);
    // A remote address, an unreadable file and a path over 255 characters change nothing.
    MemoryHandle first = dlg.d.GetData(nullptr);
    const std::string before = Bytes(first);
    DisposeHandle(&first);
    // The signature is right but the file ends after four bytes, so the load has to fail on the
    // missing header without disturbing the picture already held.
    ASSERT_TRUE(pmltest::WriteAll(dir.File("bad.bmp"), std::vector<unsigned char>{'B', 'M', 1, 2}));
    Drop(&dlg.d, {QUrl(QStringLiteral("http://example.com/a.bmp"))});
    Drop(&dlg.d, {QUrl::fromLocalFile(dir.File("bad.bmp"))});
    dlg.d.DropPath(dir.FileStd(std::string(260, 'x') + ".bmp"));
    MemoryHandle after = dlg.d.GetData(nullptr);
    EXPECT_EQ(Bytes(after), before);
    DisposeHandle(&after);
}

TEST(PictureWindowTest, ClipboardCommandsAndKeys)
{
    QWidget owner;
    // The parent widget deletes its child, so the picture needs no delete here.
    auto* picture = new CMemoPict(&owner);
    picture->setFixedSize(123, 123);
    EXPECT_FALSE(picture->IsCommandEnabled(FwId::EditCopy));
    EXPECT_TRUE(picture->IsCommandEnabled(kCmdSelectImage));
    EXPECT_TRUE(picture->IsCommandEnabled(kCmdImportGraphics));

    QApplication::clipboard()->setImage(Gradient(40, 10));
    EXPECT_TRUE(picture->IsCommandEnabled(FwId::EditPaste));
    Key(picture, Qt::Key_V, Qt::ControlModifier);
    uint32 kind = 0;
    // The handle from the picture window's GetData is used without being disposed of, unlike the
    // dialog's.
    EXPECT_EQ(Decoded(picture->GetData(&kind)).size(), QSize(40, 10));
    EXPECT_EQ(kind, kPictureKindJpeg);
    EXPECT_TRUE(picture->IsChanged());
    EXPECT_TRUE(picture->IsCommandEnabled(FwId::EditCut));

    QApplication::clipboard()->clear();
    Key(picture, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(picture->GetData(nullptr), nullptr);
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(40, 10));
    EXPECT_FALSE(picture->IsCommandEnabled(FwId::EditClear));

    // The commands: paste, copy, clear.
    ASSERT_TRUE(picture->RouteCommand(FwId::EditPaste));
    ASSERT_NE(picture->GetData(nullptr), nullptr);
    QApplication::clipboard()->clear();
    ASSERT_TRUE(picture->RouteCommand(FwId::EditCopy));
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(40, 10));
    ASSERT_TRUE(picture->RouteCommand(FwId::EditClear));
    EXPECT_EQ(picture->GetData(nullptr), nullptr);
}

TEST(PictureWindowTest, DroppedMetafilesStayMetafilesAndBitmapsBecomeJpeg)
{
    pmltest::TempDir dir;
    QWidget owner;
    auto* picture = new CMemoPict(&owner);
    picture->setFixedSize(123, 123);
    uint32 kind = 0;
    const QString bmp = dir.File("b.bmp");
    ASSERT_TRUE(Gradient(16, 8).save(bmp, "BMP"));
    Drop(picture, {QUrl::fromLocalFile(bmp)});
    EXPECT_EQ(Decoded(picture->GetData(&kind)).size(), QSize(16, 8));
    EXPECT_EQ(kind, kPictureKindJpeg);

    // 120 x 60 units at 1200 units per inch: 72 x 36 at its natural size.
    const std::vector<uint8> wmf = pmltest::PlaceableWmf(120, 60, 1200);
    ASSERT_TRUE(pmltest::WriteAll(dir.File("a.wmf"), std::vector<unsigned char>(wmf.begin(), wmf.end())));
    Drop(picture, {QUrl::fromLocalFile(dir.File("a.wmf"))});
    ASSERT_NE(picture->GetData(&kind), nullptr);
    EXPECT_EQ(kind, kPictureKindWmf);
    // 72 x 36 fits the 119 x 119 area: drawn centred at that size.
    const QImage drawn = picture->Rendered();
    // The middle of the window is 61, and 72 x 36 reaches 36 pixels sideways and 18 up and down
    // from it. So 33 to the left is still black, while 40 to the left and 22 above lie outside.
    EXPECT_EQ(QColor(drawn.pixel(61, 61)), QColor(Qt::black));
    EXPECT_EQ(QColor(drawn.pixel(61 - 33, 61)), QColor(Qt::black));
    EXPECT_NE(QColor(drawn.pixel(61 - 40, 61)), QColor(Qt::black));
    EXPECT_NE(QColor(drawn.pixel(61, 61 - 22)), QColor(Qt::black));

    // A metafile larger than the window is shrunk to fit, keeping its proportions.
    picture->setFixedSize(40, 123);
    const QImage shrunk = picture->Rendered();
    EXPECT_EQ(QColor(shrunk.pixel(20, 61)), QColor(Qt::black));
    // With the same margin of 4, a width of 40 leaves 36, so 72 x 36 shrinks to 36 x 18 and
    // reaches 9 pixels above the middle. At full size the probe 15 above would still be black.
    EXPECT_NE(QColor(shrunk.pixel(20, 61 - 15)), QColor(Qt::black));
    picture->setFixedSize(123, 123);

    // An unreadable file and an over-long path change nothing.
    const std::string before = Bytes(picture->GetData(nullptr));
    ASSERT_TRUE(pmltest::WriteAll(dir.File("bad.bmp"), std::vector<unsigned char>{'B', 'M', 0}));
    Drop(picture, {QUrl::fromLocalFile(dir.File("bad.bmp"))});
    picture->DropPath(std::string(300, 'y'));
    EXPECT_EQ(Bytes(picture->GetData(nullptr)), before);
}

TEST(PictureWindowTest, SelectImageReturnsThePictureOnlyOnOk)
{
    FwScopedModalScript script;
    QWidget owner;
    auto* picture = new CMemoPict(&owner);
    picture->setFixedSize(123, 123);
    MemoryHandle jpeg = JpegOf(Gradient(246, 123));
    // The bytes are copied before the handle goes to SetData, and the test does not dispose of it
    // afterwards.
    const std::string original = Bytes(jpeg);
    picture->SetData(jpeg, kPictureKindJpeg, false);

    // Cancel, and OK on a cleared dialog, change nothing.
    script.runner.AnswerDialog(FwDialog::IdCancel);
    Key(picture, Qt::Key_Return);
    script.runner.AnswerDialog([](QDialog& d) {
        dynamic_cast<CImageSelect&>(d).ClearButton();
        return FwDialog::IdOk;
    });
    ASSERT_TRUE(picture->RouteCommand(kCmdSelectImage));
    EXPECT_EQ(Bytes(picture->GetData(nullptr)), original);
    EXPECT_FALSE(picture->IsChanged());

    // The dialog works on the window's size; OK after a crop stores the crop.
    plat::Rect frame;
    // The lambda runs while the dialog exists, so the frame is copied out for the check
    // afterwards. The cast to a reference throws if some other dialog was opened.
    script.runner.AnswerDialog([&frame](QDialog& d) {
        auto& select = dynamic_cast<CImageSelect&>(d);
        frame = select.CropRect();
        select.SliderScrolled(kSliderThumbPosition, 200);
        select.CropImage();
        return FwDialog::IdOk;
    });
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), picture->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(picture, &dbl);
    EXPECT_EQ(frame, (plat::Rect{0, 0, 123, 123}));
    uint32 kind = 0;
    // The crop is one pixel larger each way than the 123 x 123 frame.
    EXPECT_EQ(Decoded(picture->GetData(&kind)).size(), QSize(124, 124));
    EXPECT_EQ(kind, kPictureKindJpeg);
    EXPECT_TRUE(picture->IsChanged());
    // An empty queue proves that the Return key, the command and the double click each opened a
    // dialog.
    EXPECT_TRUE(script.runner.dialogs.empty());
}

TEST(PictureWindowTest, ContextMenuOffersOnlyWhatApplies)
{
    FwScopedModalScript script;
    QWidget owner;
    auto* picture = new CMemoPict(&owner);
    picture->setFixedSize(123, 123);
    // The image has to be on the clipboard before the menu opens, since that is what makes Paste
    // available for a window without a picture.
    QApplication::clipboard()->setImage(Gradient(10, 10));
    // The scripted menu refuses a choice of a disabled item (Clear, without a picture).
    script.runner.AnswerPopup(FwId::EditPaste);
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), picture->mapToGlobal(QPointF(5, 5)), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
        QCoreApplication::sendEvent(picture, &press);
    }
    EXPECT_TRUE(script.runner.popups.empty());
    EXPECT_EQ(Decoded(picture->GetData(nullptr)).size(), QSize(10, 10));
}
