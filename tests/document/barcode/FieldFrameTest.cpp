// Field frames and memo text frames over a real temporary database made current through a small
// document link: placeholders in layout, values with record data, in cells and with the print
// preview open, the ZipCode digits rule, Code 128 of record values (read back by zbarimg), and
// the memo box's story.
#include "document/FField.h"
#include "document/FQuickAddress.h"

#include "database/DatabaseFieldTable.h"
#include "database/MemoFile.h"
#include "database/OpenDatabaseList.h"
#include "database/ReturnAddress.h"
#include "document/LogFontArray.h"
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

// The first line is 22 characters long, the length the story test cuts out below. The lines are
// parted by CR LF here, while that test finds a lone CR between them in the story.
constexpr char kMemo[] = "First line of the memo\r\nSecond line\r\nThird line";

// A fresh database, open-database link and labels document for each test, with record 0 (Adams)
// current. Which database and record are current is shared state outside the fixture: frames read
// it through UpdateValue with no argument, so a test that moves to another record changes what its
// existing frames show.
class FieldFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Runs before anything is registered, so that a database left current by an earlier test
        // can't be the one these frames read.
        ResetDatabaseState();
        doc = std::make_unique<CLabelsDoc>();
        ASSERT_TRUE(doc->OnNewDocument());
        doc->FontTable()->AddDefaultFont();
        // Takes the last key in the font table, so the table must not be empty; AddDefaultFont has
        // just run.
        fontId = int16(doc->FontTable()->Fonts().rbegin()->first);
        // 300 / 72 matches the 300 dpi device contexts the drawing tests open: a frame at x = 20
        // points starts near pixel 83.
        doc->CurrPageMng()->SetZoom(300, 72, 4, false);

        db.Create();
        // In index order: Adams, Baker, Carter.
        ASSERT_GE(db.Add(dbtest::Fields{"Baker", "Bo", "", "", "1234567", "NY"}), 0);
        // Without this the fields set next would go into Baker's record. The save below must
        // report kSaveAdded, which shows that Adams became a record of its own.
        db.engine.ForgetCurrentRecord();
        db.Set(dbtest::Fields{"Adams", "Ann", "1 Main St", "Springfield", "12345-6789", "IL"});
        // The memo has to be on the current record before it is saved, which is why Adams is built
        // up by hand instead of through Add.
        ASSERT_TRUE(db.engine.Current().SetFieldValue(kFieldNotes, kMemo, DbRecordBuffer::kValueText, kMemoKindText, 0));
        ASSERT_EQ(db.engine.SaveCurrentRecord(true, true), kSaveAdded);
        // The last byte, 128, is ordinary text to the database but a function code to Code 128;
        // the barcode test below depends on it.
        ASSERT_GE(db.Add(dbtest::Fields{"Carter\x80", "Cy", "", "", "", ""}), 0);
        link = std::make_unique<FakeDatabaseDocument>(&db.engine);
        // The order matters: the link is registered, then selected, and only then can a record of
        // it be made current. The list is given a raw pointer, and the fixture keeps ownership.
        ASSERT_EQ(RegisterOpenDatabase(link.get()), 0);
        ASSERT_TRUE(SelectOpenDatabase(1));
        // Record numbers follow the index and not the order of adding, so 0 is Adams although
        // Baker was added first.
        ASSERT_TRUE(GotoCurrentDatabaseRecord(0));
    }
    // Runs while db, link and doc still exist, since the fixture's members are destroyed only
    // after TearDown.
    void TearDown() override { ResetDatabaseState(); }

    // Returns a frame the caller owns but that points at doc, so it must not outlive the fixture.
    // Recompute comes last because the size depends on the document, font and field set before it.
    // A frame type may override the field passed: the memo frame turns it into Notes.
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

    // The expected texts are built from the same name lookup the program has, so the tests hold
    // whatever wording it returns.
    static std::string Name(int32 field)
    {
        std::string name;
        GetFieldDisplayName(field, name, true, false);
        return name;
    }

    // The declaration order matters: link keeps a pointer to db.engine, and members are destroyed
    // in reverse order, so db has to stand before link.
    dbtest::TestDatabase db;
    std::unique_ptr<FakeDatabaseDocument> link;
    std::unique_ptr<CLabelsDoc> doc;
    int16 fontId = 1;
};

TEST_F(FieldFrameTest, NewFramesAndTheirFactoryRows)
{
    CFField field;
    EXPECT_EQ(field.GetKind(), kFrameKindField);
    // The symbology is already set although the frame starts out as text; SetAsBarcode alone is
    // enough to switch it.
    EXPECT_EQ(field.Spec().type, kBarcodePostnet);
    EXPECT_EQ(field.Attributes().fitMode, 1);
    EXPECT_FALSE(field.ShownAsBarcode());
    EXPECT_EQ(field.Placement().resizable, 0);
    CFFieldMemoText memo;
    EXPECT_EQ(memo.GetKind(), kFrameKindFieldMemoText);
    EXPECT_EQ(memo.Placement().handleCount, 8);
    EXPECT_EQ(memo.Placement().resizable, 1);
    for (int16 kind : {kFrameKindField, kFrameKindFieldMemoText}) {
        // The factory returns a raw pointer that the caller must delete.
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
    // No Recompute is needed between the two checks: UpdateValue works out the text anew at the
    // call.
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
    // Each row after the first turns on just one of the three switches, so each is shown to be
    // enough by itself to replace the field name with the value.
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
        // The preview flag belongs to the document and not to the frame, so it is cleared again at
        // the end of each row.
        doc->previewing = row.preview ? 1 : 0;
        EXPECT_EQ(f->UpdateValue(), row.expected);
        // The next record's value follows the current record.
        ASSERT_TRUE(GotoCurrentDatabaseRecord(1));
        // The layout row is left out because the bracketed name doesn't depend on the current
        // record.
        if (row.expected != layout) {
            EXPECT_EQ(f->UpdateValue(), "Baker");
        }
        ASSERT_TRUE(GotoCurrentDatabaseRecord(0));
        doc->previewing = 0;
    }
}

TEST_F(FieldFrameTest, ARightAlignedValueEndsWhereItsLayoutTextEndsAndThePreviewStaysOpen)
{
    plat::Rect layout;
    // Measured with no data shown, so this is the rectangle of the bracketed field name, the
    // reference for the right edge below.
    NewFrame<CFField>(kFieldCity)->GetContentRect(&layout);
    struct Row {
        const char* name;
        bool showData, preview;
    } const rows[] = {{"show record data", true, false}, {"print preview open", false, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        doc->previewing = row.preview ? 1 : 0;
        auto f = NewFrame<CFField>(kFieldCity);
        f->SetShowData(row.showData);
        ASSERT_EQ(f->UpdateValue(), "Springfield");
        plat::Rect value;
        f->GetContentRect(&value);
        // With equal widths the right edges would agree even if the frame ignored its alignment,
        // and the check below would prove nothing.
        ASSERT_NE(value.Width(), layout.Width()) << "the value and the layout text differ in width";
        // Mode 3 moves the value so that it ends at the layout text's right edge; its width stays
        // that of the value.
        f->Attributes().fitMode = 3;
        plat::Rect aligned;
        f->GetContentRect(&aligned);
        EXPECT_EQ(aligned.right, layout.right);
        EXPECT_EQ(aligned.Width(), value.Width());
        // The frame needs the layout text's width even while it shows a value. Working that out
        // must leave the document's preview flag as it was.
        EXPECT_EQ(doc->previewing, row.preview ? 1 : 0);
    }
    doc->previewing = 0;
}

TEST_F(FieldFrameTest, ZipCodeKeepsItsDigitsOnlyUnderAddressFormatZero)
{
    std::string returnZip = "12345-6789";
    // The flag true stores the text as the return address; it holds the same ZIP as Adams, so the
    // rows differ only by their settings.
    GetOrSetReturnAddressText(kFieldZipCode, true, returnZip);
    struct Row {
        const char* name;
        int32 format;
        bool returnAddress, withoutDatabase;
        const char* expected;
    };
    // Format 0 drops the hyphen, so 12345-6789 becomes 123456789. A return address keeps it even
    // under format 0, while printing without a database doesn't change the rule.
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
        // Both flags are globals that outlive the frame and the test, so they are put back after
        // each row.
        UseReturnAddress = PrintWithoutDatabase = false;
    }
}

TEST_F(FieldFrameTest, Code128OfARecordValueScansAndFunctionBytesAreRefused)
{
    auto f = NewFrame<CFField>(kFieldLastName);
    // The frame's settings are changed on a copy and handed back whole, so the fields not touched
    // here keep their values.
    BarcodeSpec spec = f->Spec();
    spec.type = kBarcodeCode128;
    f->SetBarcodeSpec(spec);
    f->SetAsBarcode(true);
    f->SetShowData(true);
    f->SetLineWidth(3);
    // The image is sized from ScreenBounds, so the bounds must first take in the new type, value
    // and line width.
    f->Recompute(true);
    const plat::Rect& b = f->ScreenBounds();
    // The extra 120 pixels leave white beyond the symbol, which a scanner needs to find where the
    // bars end.
    QImage image(b.right + 120, b.bottom + 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner scope ends the device context before the image is read.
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
    // The byte is still in the frame's value; the refusal happens when the value is turned into a
    // symbol.
    EXPECT_EQ(f->UpdateValue(), "Carter\x80");
    f->Recompute(true);
    CFBarCode refused;
    refused.SetDocument(doc.get());
    // The attributes carry the font, so both placeholders are set in the same type and their
    // widths can be compared.
    refused.Attributes() = f->Attributes();
    BarcodeSpec bad = f->Spec();
    // Storing the byte succeeds. That the data can't be encoded shows only when the symbol is laid
    // out.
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
    // The literal is split because a hex escape takes in every hex digit that follows: written in
    // one piece, C and D would become part of the escape.
    ASSERT_TRUE(SetBarcodeData(withFnc, "AB\x80" "CD"));
    typed.SetBarcodeSpec(withFnc);
    EXPECT_NE(typed.Attributes().geometry.width, refused.Attributes().geometry.width);
}

TEST_F(FieldFrameTest, MemoFrameAlwaysShowsNotesAndItsFirstLine)
{
    // The field asked for is First Name on purpose: the memo frame must replace it with Notes.
    auto memo = NewFrame<CFFieldMemoText>(kFieldFirstName);
    EXPECT_EQ(memo->Attributes().fieldNumber, kFieldNotes);
    EXPECT_EQ(memo->UpdateValue(), "[" + Name(kFieldNotes) + "]");
    memo->SetShowData(true);
    EXPECT_EQ(memo->UpdateValue(), "First line of the memo");
    ASSERT_TRUE(GotoCurrentDatabaseRecord(1));
    // Baker was added without a memo, which gives an empty text and not the bracketed name.
    EXPECT_EQ(memo->UpdateValue(), "");
}

// The memo box in the document: as text its story holds the memo's three lines, the first one
// first; drawing it for many labels keeps the story table's size.
TEST_F(FieldFrameTest, MemoTextBoxTakesTheWholeMemoAsItsStory)
{
    // This frame comes from the document's frame list and isn't deleted here, unlike those of the
    // fixture's NewFrame, which the test owns.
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
    // A memo box keeps the size it is given; its text doesn't resize it.
    EXPECT_EQ(memo->Attributes().geometry.width, 200);

    // The box ends at (20 + 200) x 300 / 72, about 917 pixels across, and (20 + 100) x 300 / 72 =
    // 500 down, so it fits. The pixels aren't read, so the image isn't filled.
    QImage image(1200, 800, QImage::Format_RGB32);
    plat::Dc dc(&image, 300);
    memo->DrawTextContent(dc);
    // The story must exist once the box has been drawn, so the id is read only after
    // DrawTextContent.
    ASSERT_GT(memo->Placement().storyId, 0);
    CGTxtMng* stories = doc->Stories();
    // The text engine works on the loaded story, so this must come before GetPlainText.
    ASSERT_EQ(stories->LoadById(uint16(memo->Placement().storyId), 0), 0);
    MemoryHandle text = nullptr;
    ASSERT_EQ(stories->TextEngine()->GetPlainText(&text), 0);
    ASSERT_NE(text, nullptr);
    // The handle's bytes are copied with their length, as the handle is disposed of on the next
    // line.
    const std::string story(reinterpret_cast<const char*>(HandleBytes(text)), size_t(GetHandleSize(text)));
    DisposeHandle(&text);
    EXPECT_EQ(story.substr(0, 22), "First line of the memo");
    EXPECT_NE(story.find("Second line\rThird line"), std::string::npos) << story;
    // At least three and not exactly three, since a long line may wrap in the box.
    EXPECT_GE(memo->LineCount(), 3);

    // Counted after the first drawing, so the box's own story is already included.
    const int32 before = stories->Count();
    memo->SetCellMode(true, 0, 0, 0);
    for (int label = 0; label < 100; ++label) {
        // Cycles through Adams, Baker and Carter, so the box goes back and forth between a full
        // memo and an empty one.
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

// ---------------------------------------------------------------- address blocks

TEST(AddressBlockLayout, IncludeNewLineAndCloseUpFlags)
{
    // Index 4 is the missing Company. The other texts end in a space, which is what separates
    // fields that share a line.
    const std::array<std::string, kAddressFieldCount> texts = {"Mr ", "Ann ", "Adams ", "Dr ", "", "1 Main ", "Springfield ", "IL ", "12345 "};
    // Ten units a character make the positions easy to follow: "Ann " is 40 wide, so Adams starts
    // at 40, and "Adams " adds 60, so the Title starts at 100.
    auto width = [](const std::string& t) { return int64(t.size()) * 10; };
    struct Row {
        const char* name;
        std::function<void(QuickAddressOptions&)> set;
        int32 lines;
        std::array<int32, kAddressFieldCount> line;
        std::array<int64, kAddressFieldCount> x;
    };
    const Row rows[] = {
        {"defaults: the missing Company leaves no line", [](QuickAddressOptions&) {}, 6,
         {0, 1, 1, 1, -1, 2, 3, 4, 5}, {0, 0, 40, 100, 0, 0, 0, 0, 0}},
        {"without close-up-lines the Company line stays", [](QuickAddressOptions& o) { o.closeUpLines = 0; }, 7,
         {0, 1, 1, 1, 2, 3, 4, 5, 6}, {0, 0, 40, 100, 0, 0, 0, 0, 0}},
        {"an excluded Title leaves its gap", [](QuickAddressOptions& o) {
             // The Title would start at 100 and "Dr " is 30 wide. With closing up off that width
             // stays empty, and the street, which no longer breaks the line, starts at 130.
             o.include[3] = 0;
             o.closeUpSpace = 0;
             o.newLine[5] = 0;
         }, 5, {0, 1, 1, -1, -1, 1, 2, 3, 4}, {0, 0, 40, 0, 0, 130, 0, 0, 0}},
        {"an excluded Title closed up", [](QuickAddressOptions& o) {
             // Here closeUpSpace keeps its default of on, so the street moves into the Title's
             // place at 100.
             o.include[3] = 0;
             o.newLine[5] = 0;
         }, 5, {0, 1, 1, -1, -1, 1, 2, 3, 4}, {0, 0, 40, 0, 0, 100, 0, 0, 0}},
        {"an excluded field that starts a line still breaks without close-up-lines",
         [](QuickAddressOptions& o) {
             o.closeUpLines = 0;
             o.include[5] = 0;
         }, 7, {0, 1, 1, 1, 2, -1, 4, 5, 6}, {0, 0, 40, 100, 0, 0, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QuickAddressOptions o;
        row.set(o);
        const AddressBlockLayout layout = LayOutAddressBlock(o, texts, width);
        EXPECT_EQ(layout.lines, row.lines);
        for (int i = 0; i < kAddressFieldCount; ++i) {
            EXPECT_EQ(layout.line[size_t(i)], row.line[size_t(i)]) << "field " << i;
            // A field that isn't placed has no meaningful x; the zeros in the table for such
            // fields are fillers.
            if (row.line[size_t(i)] >= 0) {
                EXPECT_EQ(layout.x[size_t(i)], row.x[size_t(i)]) << "field " << i;
            }
        }
    }
}

TEST_F(FieldFrameTest, AddressOptionsAndFrameRecordsRoundTripByteForByte)
{
    QuickAddressOptions defaults;
    plat::ByteWriter out;
    EncodeQuickAddressOptions(defaults, out);
    ASSERT_EQ(out.Size(), kQuickAddressOptionsSize);
    const std::vector<uint8> bytes(out.Buffer().begin(), out.Buffer().end());
    // Reads a 32-bit integer with the lowest byte first, whatever the byte order of the machine.
    auto at = [&](size_t offset) { return int32(bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 | bytes[offset + 3] << 24); };
    EXPECT_EQ(at(0), 1);
    EXPECT_EQ(at(4), 1);
    // Nine include flags start at 8 and nine new-line flags at 8 + 36 = 44, which puts the next
    // value at 44 + 36 = 80. These offsets are the stored format, so moving one breaks existing
    // records.
    for (int i = 0; i < kAddressFieldCount; ++i) EXPECT_EQ(at(8 + 4 * size_t(i)), 1);
    const int32 newLines[] = {1, 1, 0, 0, 1, 1, 1, 1, 1};
    for (int i = 0; i < kAddressFieldCount; ++i) EXPECT_EQ(at(44 + 4 * size_t(i)), newLines[i]);
    EXPECT_EQ(at(80), 0);
    EXPECT_EQ(at(84), 0);
    EXPECT_EQ(at(88), 1);

    QuickAddressOptions changed;
    changed.closeUpSpace = 0;
    changed.include[3] = 0;
    changed.newLine[2] = 1;
    // The two reserved values have to survive unchanged. A negative number and one with four
    // different bytes would show a lost sign or a wrong byte order.
    changed.reserved80 = -5;
    changed.reserved84 = 0x12345678;
    changed.printBarcode = 0;
    auto block = NewFrame<CFQuickAddress>(kFrameValueUnset);
    block->SetAddressOptions(changed);
    auto field = NewFrame<CFField>(kFieldZipCode);
    field->SetAsBarcode(true);
    struct Row {
        const char* name;
        CFUndef* frame;
        int16 kind;
        int32 extra;
    };
    // Field and memo frames are stored exactly like a plain barcode frame; only the address block
    // adds its options to that size.
    const int32 base = CFBarCode().RecordSize();
    const Row rows[] = {
        {"address block", block.get(), kFrameKindQuickAddress, int32(kQuickAddressOptionsSize)},
        {"field", field.get(), kFrameKindField, 0},
        {"memo text", NewFrame<CFFieldMemoText>(kFieldNotes).release(), kFrameKindFieldMemoText, 0},
    };
    // The memo frame was released into the table as a raw pointer, so this takes it back. It
    // relies on the memo staying the third row.
    std::unique_ptr<CFUndef> memoOwner(rows[2].frame);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.frame->RecordSize(), base + row.extra);
        pmltest::RecordFile first;
        ASSERT_EQ(row.frame->WriteRecord(first.file, 0), 0);
        const std::vector<uint8> written = first.Bytes();
        ASSERT_EQ(int32(written.size()), base + row.extra);
        std::unique_ptr<CFUndef> copy(MakeFrameOfKind(row.kind));
        ASSERT_NE(copy, nullptr);
        ASSERT_EQ(copy->ReadRecord(first.file, 0, kFrameRecordLayout), 0);
        pmltest::RecordFile second;
        ASSERT_EQ(copy->WriteRecord(second.file, 0), 0);
        // Comparing the bytes of a second write covers the whole record, including values the test
        // never names.
        EXPECT_EQ(second.Bytes(), written);
        // A short record is refused.
        pmltest::RecordFile shortFile;
        // One byte less than a full record is enough for the read to fail.
        ASSERT_EQ(WriteFileAt(shortFile.file, 0, written.data(), int32(written.size()) - 1), 0);
        std::unique_ptr<CFUndef> refused(MakeFrameOfKind(row.kind));
        EXPECT_NE(refused->ReadRecord(shortFile.file, 0, kFrameRecordLayout), 0);
    }
    auto* made = dynamic_cast<CFQuickAddress*>(MakeFrameOfKind(kFrameKindQuickAddress));
    std::unique_ptr<CFUndef> owner(made);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Options(), QuickAddressOptions{});
    // Copies take the options.
    block->CopyInto(made);
    EXPECT_EQ(made->Options(), changed);
}

TEST_F(FieldFrameTest, AddressBlockInLayoutAndWithRecordValues)
{
    auto block = NewFrame<CFQuickAddress>(kFrameValueUnset);
    ASSERT_TRUE(block->ShownAsBarcode());
    // In layout the block shows a fixed sample of eleven digits, so the symbol has its full length
    // before there is data.
    EXPECT_EQ(block->UpdateValue(), "12345678999");
    EXPECT_TRUE(block->DrawsBarcode());
    const auto layout = block->FieldTexts();
    std::string name;
    GetFieldDisplayName(kFieldCompany, name, false, true);
    EXPECT_EQ(layout[4], name + " ");

    block->SetShowData(true);
    const auto values = block->FieldTexts();
    EXPECT_EQ(values[2], "Adams ");
    // An empty field gets no trailing space, so it stays empty and can be treated as missing when
    // the lines are laid out.
    EXPECT_EQ(values[4], "");
    EXPECT_EQ(values[8], "12345-6789 ");
    // Nine digits come from the ZIP without its hyphen and two more are added after them; the test
    // fixes only the count of those two.
    EXPECT_EQ(block->UpdateValue().size(), 11u) << block->UpdateValue();
    EXPECT_EQ(block->UpdateValue().substr(0, 9), "123456789");

    // A 7-digit ZIP: no symbol and no room for one.
    ASSERT_TRUE(GotoCurrentDatabaseRecord(1));
    EXPECT_EQ(block->UpdateValue(), "1234567");
    EXPECT_FALSE(block->DrawsBarcode());
    // The same block is measured before and after the barcode is switched off. Equal heights show
    // that the refused ZIP reserved no space.
    plat::Rect with{}, without{};
    block->GetContentRect(&with);
    QuickAddressOptions off;
    off.printBarcode = 0;
    block->SetAddressOptions(off);
    block->GetContentRect(&without);
    EXPECT_EQ(with.bottom - with.top, without.bottom - without.top);
}

TEST_F(FieldFrameTest, AddressBlockPrintsAnElevenDigitPostnet)
{
    auto block = NewFrame<CFQuickAddress>(kFrameValueUnset);
    QuickAddressOptions barsOnly;
    // With the fields excluded only bars are drawn. ReadBars takes any dark column for part of a
    // bar, so text would spoil the count.
    barsOnly.include.fill(0);
    block->SetAddressOptions(barsOnly);
    block->SetShowData(true);
    block->Recompute(true);
    const plat::Rect& b = block->ScreenBounds();
    pmltest::RenderedBarcode drawn;
    drawn.image = QImage(b.right + 100, b.bottom + 100, QImage::Format_RGB32);
    drawn.image.fill(Qt::white);
    // Set by hand because this image doesn't come from RenderBarcode; ReadBars needs it to turn
    // pixels into inches, where 6 pixels make 0.02 in.
    drawn.dpi = 300;
    drawn.drawn = true;
    {
        plat::Dc dc(&drawn.image, 300);
        block->DrawTextContent(dc);
    }
    const std::vector<pmltest::BarBox> bars = pmltest::ReadBars(drawn);
    // Eleven digits and a check digit at five bars each make 60, and the two frame bars bring it
    // to 62.
    ASSERT_EQ(bars.size(), 62u);
    pmltest::ExpectUspsPostnetGeometry(bars);

    // Turning shown-as-barcode off turns print barcode off at the next drawing.
    EXPECT_EQ(block->Options().printBarcode, 1);
    block->SetAsBarcode(false);
    {
        plat::Dc dc(&drawn.image, 300);
        // Draws over the first symbol without clearing it, as only the options are checked from
        // here on.
        block->DrawTextContent(dc);
    }
    EXPECT_EQ(block->Options().printBarcode, 0);
    EXPECT_FALSE(block->DrawsBarcode());
}

} // namespace
