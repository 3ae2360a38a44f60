// Field frames and memo text frames over a real temporary database made current through a small
// document link: placeholders in layout, values with record data, in cells and with the print
// preview open, the ZipCode digits rule, Code 128 of record values (read back by zbarimg), and
// the memo box's story.
#include "document/FField.h"

#include "database/DatabaseFieldTable.h"
#include "database/MemoFile.h"
#include "database/OpenDatabaseList.h"
#include "database/ReturnAddress.h"
#include "dialogs/LogFontArray.h"
#include "document/CurrPageMng.h"
#include "document/FrameFactory.h"
#include "document/Frames.h"
#include "document/LabelsDoc.h"
#include "document/StoryTable.h"
#include "document/barcode/Barcode.h"
#include "platform/Dc.h"
#include "support/MemoryHandle.h"
#include "tests/database/EngineTestUtil.h"
#include "tests/document/CurrentRecordKit.h"
#include "tests/document/barcode/BarcodeTestUtil.h"
#include "text/LTxtMng.h"

#include <QImage>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using recordtest::FakeDatabaseDocument;
using recordtest::ResetDatabaseState;

constexpr char kMemo[] = "First line of the memo\r\nSecond line\r\nThird line";

class FieldFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetDatabaseState();
        doc = std::make_unique<CLabelsDoc>();
        ASSERT_TRUE(doc->OnNewDocument());
        doc->FontTable()->AddDefaultFont();
        fontId = int16(doc->FontTable()->Fonts().rbegin()->first);
        doc->CurrPageMng()->SetZoom(300, 72, 4, false);

        db.Create();
        // In index order: Adams, Baker, Carter.
        ASSERT_GE(db.Add(dbtest::Fields{"Baker", "Bo", "", "", "1234567", "NY"}), 0);
        db.engine.ForgetCurrentRecord();
        db.Set(dbtest::Fields{"Adams", "Ann", "1 Main St", "Springfield", "12345-6789", "IL"});
        ASSERT_TRUE(db.engine.Current().SetFieldValue(kFieldNotes, kMemo, DbRecordBuffer::kValueText, kMemoKindText, 0));
        ASSERT_EQ(db.engine.SaveCurrentRecord(true, true), kSaveAdded);
        ASSERT_GE(db.Add(dbtest::Fields{"Carter\x80", "Cy", "", "", "", ""}), 0);
        link = std::make_unique<FakeDatabaseDocument>(&db.engine);
        ASSERT_EQ(RegisterOpenDatabase(link.get()), 0);
        ASSERT_TRUE(SelectOpenDatabase(1));
        ASSERT_TRUE(GotoCurrentDatabaseRecord(0));
    }
    void TearDown() override { ResetDatabaseState(); }

    template <typename T>
    std::unique_ptr<T> NewFrame(int16 field)
    {
        auto f = std::make_unique<T>();
        f->SetDocument(doc.get());
        f->Attributes().geometry.x = 20;
        f->Attributes().geometry.y = 20;
        f->Attributes().fontId = fontId;
        f->SetFieldId(field);
        f->Recompute(true);
        return f;
    }

    static std::string Name(int32 field)
    {
        std::string name;
        GetFieldDisplayName(field, name, true, false);
        return name;
    }

    dbtest::TestDatabase db;
    std::unique_ptr<FakeDatabaseDocument> link;
    std::unique_ptr<CLabelsDoc> doc;
    int16 fontId = 1;
};

TEST_F(FieldFrameTest, NewFramesAndTheirFactoryRows)
{
    CFField field;
    EXPECT_EQ(field.GetKind(), kFrameKindField);
    EXPECT_EQ(field.Spec().type, kBarcodePostnet);
    EXPECT_EQ(field.Attributes().fitMode, 1);
    EXPECT_FALSE(field.ShownAsBarcode());
    EXPECT_EQ(field.Placement().resizable, 0);
    CFFieldMemoText memo;
    EXPECT_EQ(memo.GetKind(), kFrameKindFieldMemoText);
    EXPECT_EQ(memo.Placement().handleCount, 8);
    EXPECT_EQ(memo.Placement().resizable, 1);
    for (int16 kind : {kFrameKindField, kFrameKindFieldMemoText}) {
        std::unique_ptr<CFUndef> made(MakeFrameOfKind(kind));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetKind(), kind);
        EXPECT_NE(AsFieldFrame(made.get()), nullptr);
    }
}

TEST_F(FieldFrameTest, LayoutShowsTheBracketedFieldName)
{
    auto f = NewFrame<CFField>(kFieldLastName);
    ASSERT_FALSE(Name(kFieldLastName).empty());
    EXPECT_EQ(f->UpdateValue(), "[" + Name(kFieldLastName) + "]");
    f->SetAsBarcode(true);
    EXPECT_EQ(f->UpdateValue(), "[Barcoded " + Name(kFieldLastName) + "]");
}

TEST_F(FieldFrameTest, ValuesShowWithRecordDataInCellsAndWithThePreviewOpen)
{
    struct Row {
        const char* name;
        bool showData, cell, preview;
        std::string expected;
    };
    const std::string layout = "[" + Name(kFieldLastName) + "]";
    const Row rows[] = {
        {"layout", false, false, false, layout},
        {"show record data", true, false, false, "Adams"},
        {"cell mode", false, true, false, "Adams"},
        {"print preview open", false, false, true, "Adams"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto f = NewFrame<CFField>(kFieldLastName);
        f->SetShowData(row.showData);
        if (row.cell) f->SetCellMode(true, 0, 0, 0);
        doc->previewing = row.preview ? 1 : 0;
        EXPECT_EQ(f->UpdateValue(), row.expected);
        // The next record's value follows the current record.
        ASSERT_TRUE(GotoCurrentDatabaseRecord(1));
        if (row.expected != layout) {
            EXPECT_EQ(f->UpdateValue(), "Baker");
        }
        ASSERT_TRUE(GotoCurrentDatabaseRecord(0));
        doc->previewing = 0;
    }
}

TEST_F(FieldFrameTest, ZipCodeKeepsItsDigitsOnlyUnderAddressFormatZero)
{
    std::string returnZip = "12345-6789";
    GetOrSetReturnAddressText(kFieldZipCode, true, returnZip);
    struct Row {
        const char* name;
        int32 format;
        bool returnAddress, withoutDatabase;
        const char* expected;
    };
    const Row rows[] = {
        {"format 0", 0, false, false, "123456789"},
        {"format 1", 1, false, false, "12345-6789"},
        {"return address", 0, true, false, "12345-6789"},
        {"printing without database", 0, false, true, "123456789"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        link->addressFormat = row.format;
        UseReturnAddress = row.returnAddress;
        PrintWithoutDatabase = row.withoutDatabase;
        auto f = NewFrame<CFField>(kFieldZipCode);
        f->SetShowData(true);
        EXPECT_EQ(f->UpdateValue(), row.expected);
        UseReturnAddress = PrintWithoutDatabase = false;
    }
}

TEST_F(FieldFrameTest, Code128OfARecordValueScansAndFunctionBytesAreRefused)
{
    auto f = NewFrame<CFField>(kFieldLastName);
    BarcodeSpec spec = f->Spec();
    spec.type = kBarcodeCode128;
    f->SetBarcodeSpec(spec);
    f->SetAsBarcode(true);
    f->SetShowData(true);
    f->SetLineWidth(3);
    f->Recompute(true);
    const plat::Rect& b = f->ScreenBounds();
    QImage image(b.right + 120, b.bottom + 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        plat::Dc dc(&image, 300);
        f->DrawTextContent(dc);
    }
    const pmltest::ZbarResult z = pmltest::DecodeWithZbar(image);
    ASSERT_TRUE(z.ran) << z.error;
    EXPECT_EQ(z.exitCode, 0) << z.error;
    EXPECT_EQ(z.text, "Adams");

    // "Carter€": the euro sign is byte 128 (FNC3 to Code 128); the frame shows the library's
    // placeholder, as wide as the one of a plain barcode frame given data it refuses.
    ASSERT_TRUE(GotoCurrentDatabaseRecord(2));
    EXPECT_EQ(f->UpdateValue(), "Carter\x80");
    f->Recompute(true);
    CFBarCode refused;
    refused.SetDocument(doc.get());
    refused.Attributes() = f->Attributes();
    BarcodeSpec bad = f->Spec();
    ASSERT_TRUE(SetBarcodeData(bad, std::string(1, char(135))));
    refused.SetBarcodeSpec(bad);
    EXPECT_EQ(f->Attributes().geometry.width, refused.Attributes().geometry.width);
    QImage second(b.right + 120, b.bottom + 120, QImage::Format_RGB32);
    second.fill(Qt::white);
    {
        plat::Dc dc(&second, 300);
        f->DrawTextContent(dc);
    }
    EXPECT_NE(pmltest::DecodeWithZbar(second).exitCode, 0);

    // Data typed into a barcode frame keeps the function byte: it encodes.
    CFBarCode typed;
    typed.SetDocument(doc.get());
    BarcodeSpec withFnc = typed.Spec();
    withFnc.type = kBarcodeCode128;
    ASSERT_TRUE(SetBarcodeData(withFnc, "AB\x80" "CD"));
    typed.SetBarcodeSpec(withFnc);
    EXPECT_NE(typed.Attributes().geometry.width, refused.Attributes().geometry.width);
}

TEST_F(FieldFrameTest, MemoFrameAlwaysShowsNotesAndItsFirstLine)
{
    auto memo = NewFrame<CFFieldMemoText>(kFieldFirstName);
    EXPECT_EQ(memo->Attributes().fieldNumber, kFieldNotes);
    EXPECT_EQ(memo->UpdateValue(), "[" + Name(kFieldNotes) + "]");
    memo->SetShowData(true);
    EXPECT_EQ(memo->UpdateValue(), "First line of the memo");
    ASSERT_TRUE(GotoCurrentDatabaseRecord(1));
    EXPECT_EQ(memo->UpdateValue(), "");
}

// The memo box in the document: as text its story holds the memo's three lines, the first one
// first; drawing it for many labels keeps the story table's size.
TEST_F(FieldFrameTest, MemoTextBoxTakesTheWholeMemoAsItsStory)
{
    CFUndef* made = doc->Frames()->NewFrame(kFrameKindFieldMemoText, true);
    auto* memo = dynamic_cast<CFFieldMemoText*>(made);
    ASSERT_NE(memo, nullptr);
    FrameGeometry& g = memo->Attributes().geometry;
    g.x = 20;
    g.y = 20;
    g.width = 200;
    g.height = 100;
    memo->Attributes().fontId = fontId;
    memo->SetShowData(true);
    memo->Recompute(true);
    EXPECT_EQ(memo->Attributes().geometry.width, 200);

    QImage image(1200, 800, QImage::Format_RGB32);
    plat::Dc dc(&image, 300);
    memo->DrawTextContent(dc);
    ASSERT_GT(memo->Placement().storyId, 0);
    CGTxtMng* stories = doc->Stories();
    ASSERT_EQ(stories->LoadById(uint16(memo->Placement().storyId), 0), 0);
    MemoryHandle text = nullptr;
    ASSERT_EQ(stories->TextEngine()->GetPlainText(&text), 0);
    ASSERT_NE(text, nullptr);
    const std::string story(reinterpret_cast<const char*>(HandleBytes(text)), size_t(GetHandleSize(text)));
    DisposeHandle(&text);
    EXPECT_EQ(story.substr(0, 22), "First line of the memo");
    EXPECT_NE(story.find("Second line\rThird line"), std::string::npos) << story;
    EXPECT_GE(memo->LineCount(), 3);

    const int32 before = stories->Count();
    memo->SetCellMode(true, 0, 0, 0);
    for (int label = 0; label < 100; ++label) {
        ASSERT_TRUE(GotoCurrentDatabaseRecord(label % 3));
        memo->DrawTextContent(dc);
    }
    memo->SetCellMode(false, 0, 0, 0);
    EXPECT_EQ(stories->Count(), before);

    // As a barcode only the first line.
    ASSERT_TRUE(GotoCurrentDatabaseRecord(0));
    memo->SetAsBarcode(true);
    EXPECT_EQ(memo->UpdateValue(), "First line of the memo");
}

} // namespace
