// The picture-open dialog: its two filter texts, the preview pane on fixture files written here,
// and the dialog scripted through the modal runner.
#include "dialogs/PictureOpenDialog.h"

#include "dialogs/PicturePreview.h"
#include "platform/Alerts.h"
#include "platform/ByteCodec.h"
#include "platform/ColorRef.h"
#include "platform/Dc.h"
#include "platform/EmfWriter.h"
#include "platform/Emf.h"
#include "platform/SlotText.h"
#include "platform/SysColors.h"
#include "platform/Wmf.h"
#include "platform/framework/FwModal.h"
#include "tests/common/TestUtil.h"
#include "tests/support/PictureTestKit.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QRegularExpression>

#include <cstring>
#include <functional>
#include <string>

using namespace std::string_literals;

namespace {

// Each entry is a description and its patterns, both ended by a NUL, and one more NUL ends the
// list. The s suffix is essential: it keeps the embedded NULs in the string, where a conversion
// from a plain char pointer would stop after "All Files (*.*)".
TEST(PictureFilters, TextsAreByteExact)
{
    const std::string pictures =
        "All Files (*.*)\0*.*\0"
        "Bitmap (*.bmp)\0*.bmp\0"
        "LEAD (*.cmp)\0*.cmp\0"
        "CALS (*.cal)\0*.cal\0"
        "GEM IMAGE (*.img)\0*.img\0"
        "GIF (*.gif)\0*.gif\0"
        "IBM IOCA (*.ica)\0*.ica\0"
        "JPEG (*.jpg;*.jff;*.jft)\0*.jpg;*.jff;*.jft\0"
        "Macintosh PICTURE (*.pct)\0*.pct\0"
        "MacPaint (*.mac)\0*.mac\0"
        "Microsoft Paint (*.msp)\0*.msp\0"
        "Photo CD (*.pcd)\0*.pcd\0"
        "PCX (*.pcx)\0*.pcx\0"
        "PostScript Raster (*.eps)\0*.eps\0"
        "SUN Ruster (*.ras)\0*.ras\0"
        "TGA (*.tga)\0*.tga\0"
        "TIF (*.tif)\0*.tif\0"
        "Windows Metafile (*.wmf;*.emf)\0*.wmf;*.emf\0"
        "WinFax (*.fxs)\0*.fxs\0"
        "WordPerfect (*.wpg)\0*.wpg\0"
        "\0"s;
    EXPECT_EQ(BuildPictureFilterText(true), pictures);
    EXPECT_EQ(BuildPictureFilterText(false), "All Files (*.*)\0*.*\0Pellmora Labels (*.lbl)\0*.lbl\0\0"s);
}

// The NUL-separated list becomes one Qt filter per pair. "*.*" turns into "*", because under Qt's
// wildcards "*.*" would leave out names without a dot, and the other patterns are given in lower
// and then upper case.
TEST(PictureFilters, PatternsMatchBothLetterCasesAndNeedTheirDot)
{
    const QStringList filters = PictureNameFilters(BuildPictureFilterText(true));
    ASSERT_EQ(filters.size(), 20);
    EXPECT_EQ(filters[0].toStdString(), "All Files (*)");
    ASSERT_EQ(filters[7].toStdString(), "JPEG (*.jpg *.jff *.jft *.JPG *.JFF *.JFT)");
    EXPECT_EQ(filters[17].toStdString(), "Windows Metafile (*.wmf *.emf *.WMF *.EMF)");
    // The patterns as a case-sensitive file system applies them.
    const QString inside = filters[7].section(u'(', 1).chopped(1);
    // The text between the brackets is split at spaces and each pattern is tried as a whole-name
    // match. "photo.Jpg" fails because only the two uniform spellings are listed, and "notajff"
    // because the dot is part of the pattern.
    auto listed = [&](const QString& name) {
        for (const QString& p : inside.split(u' '))
            if (QRegularExpression::fromWildcard(p, Qt::CaseSensitive).match(name).hasMatch()) return true;
        return false;
    };
    EXPECT_TRUE(listed(QStringLiteral("photo.jpg")));
    EXPECT_TRUE(listed(QStringLiteral("PHOTO.JPG")));
    EXPECT_TRUE(listed(QStringLiteral("scan.jff")));
    EXPECT_FALSE(listed(QStringLiteral("notajff")));
    EXPECT_FALSE(listed(QStringLiteral("photo.Jpg")));
    EXPECT_EQ(PictureNameFilters(BuildPictureFilterText(false)).size(), 2);
}

// ---- fixtures

// A Windows metafile with a placeable header: a black box over {0, 0, 1200, 600} at 1200 units
// per inch (one inch by half an inch).
std::string PlaceableWmf()
{
    // The arguments are width, height and units per inch, so the picture measures 72 x 36 points.
    // The size test further down relies on that 2:1 shape.
    const std::vector<uint8> bytes = pmltest::PlaceableWmf(1200, 600, 1200);
    return std::string(bytes.begin(), bytes.end());
}

// An enhanced metafile whose frame has no width.
std::string EmptyFrameEmf()
{
    // The frame is in hundredths of a millimetre, so it is one inch high but has zero width. A box
    // is still recorded below, which means that a refusal to preview this file comes from its
    // frame and not from a lack of drawing records.
    plat::EmfWriter w(plat::Rect{0, 0, 0, 2540}, plat::Size{100, 100}, plat::Size{1000, 1000});
    w.Fields(plat::EMR_SELECTOBJECT, {plat::kEmfStockObjectBit | plat::BLACK_BRUSH});
    w.Box(plat::EMR_RECTANGLE, plat::Rect{0, 0, 50, 50});
    const std::vector<uint8> bytes = w.Finish();
    return std::string(bytes.begin(), bytes.end());
}

// Each test gets a fresh folder of fixture files, a record with previews and the long format list
// switched on, and a pane of 180 x 120. The pane is given the record's address, so a test can
// change a flag in the record and see the effect without calling SetRecord again. The record is
// declared before the pane and therefore outlives it.
class PictureOpen : public ::testing::Test {
protected:
    void SetUp() override
    {
        Image(200, 50, Qt::red).save(dir.File(QStringLiteral("wide.png")), "PNG");
        Image(40, 30, Qt::blue).save(dir.File(QStringLiteral("small.jpg")), "JPEG");
        Image(720, 480, Qt::green).save(dir.File(QStringLiteral("big.jpg")), "JPEG");
        Put("picture.wmf", PlaceableWmf());
        Put("empty.emf", EmptyFrameEmf());
        Put("x.gif", "This is only text.\n");
        std::memset(&record, 0, sizeof record);
        record.previewOn = 1;
        record.pictureFormats = 1;
        pane.resize(kPaneWidth, kPaneHeight);
        pane.SetRecord(&record);
    }
    // This runs before the fixture's members are destroyed, so a pane may still hold its picture
    // here. A count of zero thus means that loading a metafile releases its handle once the
    // picture is made, and does not leave that to the pane's destructor.
    void TearDown() override { EXPECT_EQ(plat::LiveEnhMetaFileCount(), 0); }

    static QImage Image(int w, int h, Qt::GlobalColor color)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(color);
        return image;
    }
    // The assertion leaves only this function, but a fatal failure during SetUp also keeps the
    // test body from running, so no test works on a half-written set of files.
    void Put(const char* name, const std::string& bytes)
    {
        ASSERT_TRUE(pmltest::WriteAll(dir.File(QString::fromLatin1(name)),
                                      std::vector<unsigned char>(bytes.begin(), bytes.end())));
    }
    std::string Path(const char* name) const { return dir.FileStd(name); }
    QImage DrawPane() const
    {
        QImage image(kPaneWidth, kPaneHeight, QImage::Format_RGB32);
        // Magenta is neither the button face nor a fixture colour, so a pixel the pane fails to
        // paint shows up in the comparisons.
        image.fill(Qt::magenta);
        plat::Dc dc(&image);
        pane.Draw(dc, {0, 0, kPaneWidth, kPaneHeight});
        return image;
    }
    // Converts to the ColorRef layout, with red in the lowest byte: pure red reads as 0x000000FF.
    static plat::ColorRef At(const QImage& image, int x, int y) { return plat::FromQColor(image.pixelColor(x, y)); }
    static bool AllOf(const QImage& image, plat::ColorRef color)
    {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (At(image, x, y) != color) return false;
        return true;
    }

    static constexpr int kPaneWidth = 180;
    static constexpr int kPaneHeight = 120;
    pmltest::TempDir dir;
    OpenPictureRecord record;
    CPreviewOpenPict pane;
};

TEST_F(PictureOpen, EachFixtureLoadsOrLeavesTheButtonFacePane)
{
    struct Case {
        const char* name;
        uint8 kind;
        bool picture;
    };
    const Case cases[] = {
        {"wide.png", CPreviewOpenPict::kKindKit, true},
        {"small.jpg", CPreviewOpenPict::kKindKit, true},
        {"big.jpg", CPreviewOpenPict::kKindKit, true},
        {"picture.wmf", CPreviewOpenPict::kKindMetafile, true}, // the lower-case extension counts
        {"empty.emf", CPreviewOpenPict::kKindNone, false},      // no frame to fit
        {"x.gif", CPreviewOpenPict::kKindNone, false},          // text, whatever the name says
        {"missing.png", CPreviewOpenPict::kKindNone, false},
    };
    const plat::ColorRef face = plat::GetSysColor(plat::COLOR_BTNFACE);
    // One pane serves all the cases, so each load also has to drop what the one before left. The
    // order matters: "empty.emf" follows a metafile that loads, and a stale picture would show as
    // a wrong kind and as pixels that are not button face.
    for (const Case& c : cases) {
        pane.LoadPreview(Path(c.name));
        EXPECT_EQ(pane.Kind(), c.kind) << c.name;
        EXPECT_EQ(!IsPictureEmpty(pane.Picture()), c.picture) << c.name;
        const QImage shown = DrawPane();
        EXPECT_EQ(AllOf(shown, face), !c.picture) << c.name;
        if (c.picture) {
            EXPECT_EQ(At(shown, 0, 0), plat::GetSysColor(plat::COLOR_WINDOW)) << c.name;
        }
    }
    pane.FreePicture();
    EXPECT_EQ(pane.Kind(), CPreviewOpenPict::kKindNone);
    EXPECT_TRUE(IsPictureEmpty(pane.Picture()));
}

// Bitmaps are only ever reduced: the 720 x 480 file must come down to the pane's limits, while 40
// x 30 keeps its size. A metafile has no pixels of its own and is drawn larger, 72 * 2.5 = 180 by
// 36 * 2.5 = 90.
TEST_F(PictureOpen, PicturesAreDecodedNoLargerThanThePane)
{
    int32 w = 0, h = 0;
    int16 depth = 0;
    pane.LoadPreview(Path("big.jpg"));
    ASSERT_TRUE(GetPictureSize(pane.Picture(), &w, &h, &depth));
    EXPECT_LE(w, kPaneWidth);
    EXPECT_LE(h, kPaneHeight);
    pane.LoadPreview(Path("small.jpg"));
    ASSERT_TRUE(GetPictureSize(pane.Picture(), &w, &h, &depth));
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 30);
    // The metafile is rendered at the size that fits the pane: 72 x 36 points scaled by 2.5.
    pane.LoadPreview(Path("picture.wmf"));
    ASSERT_TRUE(GetPictureSize(pane.Picture(), &w, &h, &depth));
    EXPECT_EQ(w, 180);
    EXPECT_EQ(h, 90);
}

TEST_F(PictureOpen, AWidePictureIsCentredTwoPixelsInsideItsFittedRectangle)
{
    pane.LoadPreview(Path("wide.png"));
    const QImage shown = DrawPane();
    // 200 x 50 fitted into 180 x 120: 180 x 45 from y 37, then two pixels in.
    const plat::ColorRef window = plat::GetSysColor(plat::COLOR_WINDOW), red = 0x000000FF;
    // The width limits the scale: 50 * 180 / 200 = 45 rows, and (120 - 45) / 2 rounds down to 37.
    // With the inset the red covers x 2 to 177 and y 39 to 79, and the probes below sit on both
    // sides of each of those edges.
    EXPECT_EQ(CPreviewOpenPict::FitRect(200, 50, {0, 0, 180, 120}), (plat::Rect{0, 37, 180, 82}));
    for (auto [x, y, want] : {std::tuple{1, 60, window}, std::tuple{2, 60, red}, std::tuple{177, 60, red},
                              std::tuple{178, 60, window}, std::tuple{90, 38, window}, std::tuple{90, 39, red},
                              std::tuple{90, 79, red}, std::tuple{90, 80, window}, std::tuple{90, 10, window}})
        EXPECT_EQ(At(shown, x, y), want) << x << "," << y;
}

TEST_F(PictureOpen, PreviewOffPaintsTheButtonFaceAndKeepsThePicture)
{
    pane.LoadPreview(Path("wide.png"));
    // The flag is read when the pane paints, not when it loads, so switching it back on shows the
    // same picture again without another load.
    record.previewOn = 0;
    EXPECT_TRUE(AllOf(DrawPane(), plat::GetSysColor(plat::COLOR_BTNFACE)));
    EXPECT_FALSE(IsPictureEmpty(pane.Picture()));
    record.previewOn = 1;
    EXPECT_EQ(At(DrawPane(), 90, 60), 0x000000FFu);
    // With the short list nothing is previewed.
    record.pictureFormats = 0;
    // The format flag, in contrast, is applied at load time. This call also discards the picture
    // from the first load, as the kind falls back to none.
    pane.LoadPreview(Path("wide.png"));
    EXPECT_EQ(pane.Kind(), CPreviewOpenPict::kKindNone);
}

// ---- the dialog

int RunDialog(OpenPictureRecord& record, const std::function<int(QFileDialog&)>& answer)
{
    // The script has to exist before the dialog runs, since it answers the modal loop in place of
    // a user. The number the answer returns ends the dialog and decides what OpenPictureDialog
    // reports.
    FwScopedModalScript script;
    script.runner.AnswerDialog([&](QDialog& d) {
        auto* dialog = qobject_cast<QFileDialog*>(&d);
        // EXPECT is used because ASSERT returns without a value and cannot stand in a lambda that
        // returns int. A dialog of another type is therefore recorded as a failure and cancelled.
        EXPECT_NE(dialog, nullptr);
        return dialog ? answer(*dialog) : int(FwDialog::IdCancel);
    });
    return OpenPictureDialog(&record);
}

TEST_F(PictureOpen, AFolderEnteredIsStoredWithNoFileChosen)
{
    QDir(dir.Path()).mkdir(QStringLiteral("other"));
    const std::string other = Path("other");
    plat::SetSlotText(record.folder, sizeof record.folder, dir.PathStd());
    plat::SetSlotText(record.title, sizeof record.title, "Select graphics file");
    const int32 result = RunDialog(record, [&](QFileDialog& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "Select graphics file");
        EXPECT_EQ(d.nameFilters().size(), 20);
        EXPECT_TRUE(d.testOption(QFileDialog::DontUseNativeDialog));
        // As the dialog's own navigation does: the folder changes and the signal follows.
        d.setDirectory(QString::fromStdString(other));
        emit d.directoryEntered(QString::fromStdString(other));
        return int(FwDialog::IdCancel);
    });
    // Cancel drops the choice of a file but not the navigation: the folder is written to the
    // record either way, so the next run can start there.
    EXPECT_EQ(result, kOpenPictureCancelled);
    EXPECT_EQ(plat::SlotText(record.folder), other);
    EXPECT_EQ(plat::SlotText(record.filePath), "");
}

TEST_F(PictureOpen, OkReturnsThePathAndCancelTwo)
{
    plat::SetSlotText(record.folder, sizeof record.folder, dir.PathStd());
    const std::string wide = Path("wide.png");
    // The last file chosen: moving to it again previews it too.
    plat::SetSlotText(record.filePath, sizeof record.filePath, wide);
    EXPECT_EQ(RunDialog(record,
                        [&](QFileDialog& d) {
                            // Moving to a file previews it.
                            emit d.currentChanged(QString::fromStdString(wide));
                            // The pane is looked up by its control id inside the running dialog.
                            // Its kind shows that the signal reached it and that the file was
                            // loaded before OK.
                            auto* pane = FwControl<CPreviewOpenPict>(&d, kOpenPicturePaneId);
                            EXPECT_NE(pane, nullptr);
                            if (pane) {
                                EXPECT_EQ(pane->Kind(), CPreviewOpenPict::kKindKit);
                            }
                            d.selectFile(QString::fromStdString(wide));
                            return int(FwDialog::IdOk);
                        }),
              kOpenPictureChosen);
    EXPECT_EQ(plat::SlotText(record.filePath), wide);
    EXPECT_EQ(record.previewOn, 1);

    // Clearing the path first makes the check after Cancel meaningful, because the path from the
    // run above would otherwise still be there.
    std::memset(record.filePath, 0, sizeof record.filePath);
    EXPECT_EQ(RunDialog(record, [](QFileDialog&) { return int(FwDialog::IdCancel); }), kOpenPictureCancelled);
    EXPECT_EQ(plat::SlotText(record.filePath), "");
    EXPECT_EQ(OpenPictureDialog(nullptr), kOpenPictureCancelled);
}

TEST_F(PictureOpen, UncheckingShowPreviewReturnsTheFlagCleared)
{
    plat::SetSlotText(record.folder, sizeof record.folder, dir.PathStd());
    RunDialog(record, [&](QFileDialog& d) {
        auto* box = FwControl<QCheckBox>(&d, kOpenPictureShowPreviewId);
        EXPECT_NE(box, nullptr);
        if (!box) return int(FwDialog::IdCancel);
        EXPECT_TRUE(box->isChecked());
        emit d.currentChanged(QString::fromStdString(Path("wide.png")));
        // The click clears the box, which starts out checked from previewOn = 1. The dialog then
        // ends with Cancel, and the flag must reach the record all the same, as it is a setting
        // and not part of the choice of file.
        box->click();
        auto* pane = FwControl<CPreviewOpenPict>(&d, kOpenPicturePaneId);
        EXPECT_EQ(pane->Kind(), CPreviewOpenPict::kKindKit); // still loaded
        return int(FwDialog::IdCancel);
    });
    EXPECT_EQ(record.previewOn, 0);
}

TEST_F(PictureOpen, APathLongerThanTheRecordHoldsIsRefusedNotCut)
{
    // A folder deep enough that the file's path passes 259 characters.
    QString folder = dir.Path();
    // Three names of 90 characters with their slashes add 273, so the limit is passed whatever the
    // temporary folder is called. Each name stays well below the usual 255 allowed for a single
    // one.
    for (int i = 0; i < 3; ++i) folder += QStringLiteral("/") + QString(90, QChar(u'a' + i));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/deep.png");
    ASSERT_TRUE(Image(10, 10, Qt::red).save(file, "PNG"));
    ASSERT_GT(file.size(), 259);
    plat::ScopedAlertRecorder alerts;
    // An earlier path acts as a marker: were the long path cut to fit or the slot cleared, the
    // comparison at the end would fail.
    plat::SetSlotText(record.filePath, sizeof record.filePath, "/before.png");
    const int32 result = RunDialog(record, [&](QFileDialog& d) {
        d.selectFile(file);
        // QFileDialog makes accept protected while QDialog has it public, so the cast allows the
        // call. It is virtual, so the dialog's own override with the length check still runs.
        static_cast<QDialog&>(d).accept(); // the OK button
        EXPECT_NE(d.result(), QDialog::Accepted); // still open
        EXPECT_EQ(alerts.recorder.shown.size(), 1u);
        return int(FwDialog::IdCancel);
    });
    EXPECT_EQ(result, kOpenPictureCancelled);
    EXPECT_EQ(plat::SlotText(record.filePath), "/before.png");
    ASSERT_FALSE(alerts.recorder.shown.empty());
    // Only the code in its brackets is looked for, which leaves the wording of the message free to
    // change.
    EXPECT_NE(alerts.recorder.Last().text.find("[206]"), std::string::npos) << alerts.recorder.Last().text;
}

} // namespace
