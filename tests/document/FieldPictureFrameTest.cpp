// Database picture frames over a real temporary database made current through a small document
// link: the ImagePath rules (absolute, below the program folder, Windows separators, drive
// letters, missing), "Picture Not Found." on screen and in the preview but nothing printed, no
// second load for the same file, memo pictures, and each record's own picture within one print
// job.
#include "document/FFieldPict.h"

#include "database/DatabaseFieldTable.h"
#include "database/MemoFile.h"
#include "document/LogFontArray.h"
#include "document/CurrPageMng.h"
#include "document/FrameFactory.h"
#include "document/LabelsDoc.h"
#include "document/PrintPictureCache.h"
#include "platform/Dc.h"
#include "platform/ProgramFolder.h"
#include "platform/StringTable.h"
#include "tests/database/EngineTestUtil.h"
#include "tests/document/CurrentRecordKit.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kPictureWidth = 40, kPictureHeight = 30;

// Fills the picture with one solid colour that is not white, so that DrawsSomething can tell it
// from the white image it draws on. A file that Qt cannot encode or write gives false, which SetUp
// asserts on.
bool SaveTestPicture(const QString& path, const char* format)
{
    QImage image(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 30));
    return image.save(path, format);
}

// The size of the picture a frame shows (-1 when it shows none).
int32 PictureWidth(const CFPict& f)
{
    // The right edge is the last pixel and not one past it, so a picture 40 wide has right = 39
    // and needs the + 1. A frame with no picture gives -1, which no real width can equal.
    return f.Block().kind == kPictKindNone ? -1 : f.Block().natural.right + 1;
}

int32 PictureHeight(const CFPict& f)
{
    return f.Block().kind == kPictKindNone ? -1 : f.Block().natural.bottom + 1;
}

// Records in index order, one a row: "R00", "R01", ... with ImagePath (and Image) given.
class FieldPictureFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The database state is process-wide, so what an earlier test left must go before this one
        // registers its own link.
        recordtest::ResetDatabaseState();
        doc = std::make_unique<CLabelsDoc>();
        ASSERT_TRUE(doc->OnNewDocument());
        doc->FontTable()->AddDefaultFont();
        // Takes the last key of the font table, so the frames refer to a font that is really
        // there. The text picture shown for a missing file is drawn with it.
        fontId = int16(doc->FontTable()->Fonts().rbegin()->first);
        doc->CurrPageMng()->SetZoom(1, 1, 4, false);
        absolute = pictures.FileStd("abs.png");
        ASSERT_TRUE(SaveTestPicture(QString::fromStdString(absolute), "PNG"));
        const QString program = plat::ProgramFolder();
        // The relative rows need a real file below the program folder. The folder string is joined
        // without a separator, so it has to end in one. The directory itself serves the row that
        // names a folder instead of a file.
        ASSERT_TRUE(QDir(program).mkpath("pics"));
        ASSERT_TRUE(SaveTestPicture(program + "pics/a.png", "PNG"));
        db.Create();
    }
    // Runs before the members are destroyed, so the process-wide list lets go of the link and its
    // engine while both still exist.
    void TearDown() override { recordtest::ResetDatabaseState(); }

    // A failing ASSERT in here leaves only this helper and not the test that called it. An empty
    // argument leaves its field unset instead of storing an empty value.
    void AddRecord(const std::string& imagePath, const std::string& memo = {})
    {
        char last[8];
        // Two digits keep the index order equal to the order of adding: "R09" sorts before "R10",
        // where "R9" would sort after it. The tests rely on this when they go to record i and
        // expect the i-th one added.
        std::snprintf(last, sizeof last, "R%02d", records++);
        db.engine.ForgetCurrentRecord();
        DbRecordBuffer& r = db.engine.Current();
        r.SetFieldText(kFieldLastName, last);
        if (!imagePath.empty()) r.SetFieldText(kFieldImagePath, imagePath);
        if (!memo.empty()) {
            ASSERT_TRUE(r.SetFieldValue(kFieldImage, memo.data(), int32(memo.size()), kMemoKindPicture, 0));
        }
        ASSERT_EQ(db.engine.SaveCurrentRecord(true, true), kSaveAdded);
    }
    void MakeCurrent()
    {
        // The link is kept in a member because the open list goes on using it after this method
        // returns.
        link = std::make_unique<recordtest::FakeDatabaseDocument>(&db.engine);
        ASSERT_EQ(RegisterOpenDatabase(link.get()), 0);
        ASSERT_TRUE(SelectOpenDatabase(1));
    }

    // Geometry and font are set before Recompute, which makes the screen state from them. The
    // frame covers x 10 to 110 and y 10 to 70, inside the 200 x 120 images the tests draw on.
    template <typename T>
    std::unique_ptr<T> NewFrame()
    {
        auto f = std::make_unique<T>();
        f->SetDocument(doc.get());
        FrameGeometry& g = f->Attributes().geometry;
        g.x = 10;
        g.y = 10;
        g.width = 100;
        g.height = 60;
        f->Attributes().fontId = fontId;
        f->Recompute(true);
        return f;
    }

    // Whether drawing the frame on a white image leaves any pixel that is not white.
    static bool DrawsSomething(CFPict& f)
    {
        QImage image(200, 120, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The inner scope ends the drawing device before the pixels are read.
            plat::Dc dc(&image, 72);
            f.DrawTextContent(dc);
        }
        // The mask drops the alpha byte, which an RGB32 image reports as 0xFF. White reads as
        // 0xFFFFFFFF and only its lower 24 bits are compared.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) return true;
        return false;
    }

    pmltest::TempDir pictures;
    std::string absolute;
    dbtest::TestDatabase db;
    // Declared after db, so it is destroyed first and never outlives the engine it points to.
    std::unique_ptr<recordtest::FakeDatabaseDocument> link;
    std::unique_ptr<CLabelsDoc> doc;
    int16 fontId = 1;
    int records = 0;
};

TEST_F(FieldPictureFrameTest, NewFramesAndTheirFactoryRows)
{
    CFFieldPict field;
    EXPECT_EQ(field.GetKind(), kFrameKindFieldPicture);
    EXPECT_EQ(field.Attributes().fieldNumber, kFieldImagePath);
    EXPECT_EQ(field.Block().embed, 0);
    EXPECT_TRUE(field.NeedsReload());
    EXPECT_TRUE(field.ShowsMissingText());
    // Nothing has been loaded yet, so there is nothing to release and the result is 0. A frame
    // that holds a picture gives 1.
    EXPECT_EQ(field.ReleaseFieldPicture(true), 0);
    CFFieldMemoPict memo;
    EXPECT_EQ(memo.GetKind(), kFrameKindFieldMemoPicture);
    EXPECT_EQ(memo.Attributes().fieldNumber, kFieldImage);
    EXPECT_FALSE(memo.ShowsMissingText());
    for (int16 kind : {kFrameKindFieldPicture, kFrameKindFieldMemoPicture}) {
        std::unique_ptr<CFUndef> made(MakeFrameOfKind(kind));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetKind(), kind);
    }
}

TEST_F(FieldPictureFrameTest, ImagePathsFoundAndNotFound)
{
    struct Row {
        const char* name;
        std::string path;
        bool found;
    };
    const std::vector<Row> rows = {
        {"absolute path", absolute, true},
        {"below the program folder", "pics/a.png", true},
        {"Windows separators", "pics\\a.png", true},
        {"drive letter", "C:\\a.png", false},
        {"empty", "", false},
        {"missing file", "pics/none.png", false},
        {"a folder", "pics", false},
    };
    // Adds the records in row order, which makes the row index the record number used below.
    for (const Row& row : rows) AddRecord(row.path);
    MakeCurrent();
    std::string message;
    ASSERT_TRUE(plat::LoadResString(441, message));
    EXPECT_EQ(message, "Picture Not Found.");
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(GotoCurrentDatabaseRecord(int32(i)));
        // Each row gets a new frame, so no picture or remembered path carries over from the row
        // before.
        auto f = NewFrame<CFFieldPict>();
        f->SetShowData(true);
        // The result is 0 when the file's picture is shown and 1 when the text picture takes its
        // place.
        EXPECT_EQ(f->UpdateFromRecord(), row.found ? 0 : 1);
        if (row.found) {
            EXPECT_TRUE(f->Block().hasFile);
            EXPECT_EQ(PictureWidth(*f), kPictureWidth);
            EXPECT_EQ(PictureHeight(*f), kPictureHeight);
        } else {
            // The text picture of "Picture Not Found.": 16 pixels high, shown on screen.
            EXPECT_FALSE(f->Block().hasFile);
            EXPECT_EQ(PictureHeight(*f), 16);
            // Wider than the 40 pixels of the test picture, so this cannot be that picture left
            // over.
            EXPECT_GT(PictureWidth(*f), 40);
            EXPECT_TRUE(DrawsSomething(*f));
        }
        // Printed (cells, no preview): the picture, or nothing at all; in the preview the text
        // again.
        f->SetCellMode(true, 0, 0, 0);
        EXPECT_EQ(DrawsSomething(*f), row.found);
        doc->previewing = 1;
        EXPECT_TRUE(DrawsSomething(*f));
        // The document is shared by all rows. Left in preview, the next missing row would draw its
        // text where nothing is expected.
        doc->previewing = 0;
        f->SetCellMode(false, 0, 0, 0);
    }
}

TEST_F(FieldPictureFrameTest, TheSameFileOnTheNextRecordIsNotLoadedAgain)
{
    AddRecord(absolute);
    AddRecord(absolute);
    AddRecord("pics/a.png");
    MakeCurrent();
    auto f = NewFrame<CFFieldPict>();
    // UpdateFromRecord is not called in this test: drawing in cell mode picks up the current
    // record by itself.
    f->SetCellMode(true, 0, 0, 0);
    ASSERT_TRUE(GotoCurrentDatabaseRecord(0));
    EXPECT_TRUE(DrawsSomething(*f));
    ASSERT_TRUE(GotoCurrentDatabaseRecord(1));
    EXPECT_TRUE(DrawsSomething(*f));
    // Record 1 names the same file as record 0, so the count stays at 1. Record 2 names another
    // path and raises it to 2, although the two files hold the same picture.
    EXPECT_EQ(f->FileLoads(), 1);
    ASSERT_TRUE(GotoCurrentDatabaseRecord(2));
    EXPECT_TRUE(DrawsSomething(*f));
    EXPECT_EQ(f->FileLoads(), 2);
    EXPECT_EQ(f->ReleaseFieldPicture(true), 1);
    EXPECT_EQ(f->ScreenPicture(), nullptr);
    EXPECT_EQ(f->ReleaseFieldPicture(true), 0);
}

TEST_F(FieldPictureFrameTest, LayoutShowsTheBracketedNameAsASmallPicture)
{
    // No record is added. The name comes from the field table, so the frame can show it without
    // any data.
    MakeCurrent();
    for (CFFieldPict* f : {static_cast<CFFieldPict*>(new CFFieldPict), static_cast<CFFieldPict*>(new CFFieldMemoPict)}) {
        std::unique_ptr<CFFieldPict> owned(f);
        f->SetDocument(doc.get());
        f->Attributes().fontId = fontId;
        std::string name;
        GetFieldDisplayName(f->Attributes().fieldNumber, name, true, true);
        EXPECT_EQ(f->GetFieldPath(), name);
        // The first call builds the text picture and gives 1. That clears the need to reload, so
        // the second call has nothing to do and gives 0.
        EXPECT_EQ(f->UpdateFromRecord(), 1);
        EXPECT_EQ(PictureHeight(*f), 16);
        EXPECT_FALSE(f->NeedsReload());
        EXPECT_EQ(f->UpdateFromRecord(), 0); // nothing to rebuild
    }
}

TEST_F(FieldPictureFrameTest, MemoPicturesDecodeAndJunkShowsNone)
{
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImage image(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
        image.fill(QColor(20, 20, 160));
        ASSERT_TRUE(image.save(&buffer, "JPEG"));
    }
    AddRecord("", std::string(jpeg.constData(), size_t(jpeg.size())));
    // Record 1 holds 300 bytes that are no picture and record 2 holds no memo. Both must end
    // without a picture, and no text replaces it, since memo frames do not show the missing text.
    AddRecord("", std::string(300, '\x5A'));
    AddRecord("");
    MakeCurrent();
    auto f = NewFrame<CFFieldMemoPict>();
    f->SetCellMode(true, 0, 0, 0);
    ASSERT_TRUE(GotoCurrentDatabaseRecord(0));
    EXPECT_EQ(f->UpdateFromRecord(), 0);
    EXPECT_EQ(PictureWidth(*f), kPictureWidth);
    EXPECT_TRUE(DrawsSomething(*f));
    for (int32 record : {1, 2}) {
        SCOPED_TRACE(record);
        ASSERT_TRUE(GotoCurrentDatabaseRecord(record));
        EXPECT_EQ(f->UpdateFromRecord(), 1);
        EXPECT_EQ(PictureWidth(*f), -1);
        EXPECT_FALSE(DrawsSomething(*f));
    }
}

// A merged print draws each record's own picture, also where the pictures are alike in size
// (the swap file gives the second the place the first had) and the job keeps what it drew.
TEST_F(FieldPictureFrameTest, EachRecordPrintsItsOwnPictureWithinOneJob)
{
    const std::vector<QColor> colours = {QColor(200, 30, 30), QColor(30, 30, 200), QColor(30, 160, 30)};
    std::vector<std::string> memos;
    for (size_t i = 0; i < colours.size(); ++i) {
        QImage image(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
        image.fill(colours[i]);
        const std::string path = pictures.FileStd("p" + std::to_string(i) + ".png");
        // PNG keeps colours exactly, which the comparison of the printed pixel with colours[i]
        // needs. JPEG could shift them.
        ASSERT_TRUE(image.save(QString::fromStdString(path), "PNG"));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(image.save(&buffer, "PNG"));
        // The same picture goes into both fields, so one set of records serves the ImagePath pass
        // and the Image pass.
        AddRecord(path, std::string(png.constData(), size_t(png.size())));
    }
    MakeCurrent();
    for (bool memo : {false, true}) {
        SCOPED_TRACE(memo ? "Image" : "ImagePath");
        std::unique_ptr<CFFieldPict> f = memo ? std::unique_ptr<CFFieldPict>(NewFrame<CFFieldMemoPict>())
                                              : NewFrame<CFFieldPict>();
        // Stretches the picture over the whole frame, so that the pixel read below lies inside it.
        f->Block().fitToFrame = 1;
        f->Recompute(true);
        // The job spans all three records, so a picture kept for one record could wrongly be drawn
        // for the next. Each pass of the outer loop has its own job.
        CPrintPictureCache::JobScope job;
        for (size_t i = 0; i < colours.size(); ++i) {
            SCOPED_TRACE(i);
            ASSERT_TRUE(GotoCurrentDatabaseRecord(int32(i)));
            // A new white image for each record, so the colour read cannot come from the one
            // before.
            QImage printed(200, 120, QImage::Format_RGB32);
            printed.fill(Qt::white);
            {
                plat::Dc dc(&printed, 72);
                f->SetCellMode(true, 0, 0, 0);
                f->DrawTextContent(dc);
                f->SetCellMode(false, 0, 0, 0);
            }
            // The point (60, 40) is the centre of the frame: 10 + 100 / 2 and 10 + 60 / 2.
            EXPECT_EQ(QColor(printed.pixel(60, 40)), colours[i]);
        }
    }
}

} // namespace
