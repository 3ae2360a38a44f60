// The label-type catalogue store: the built-in catalogue, loading and refusing files, saving,
// the record operations, text import, and opening the catalogue for the label chooser.
#include "document/LabelCatalogue.h"

#include "document/SheetGeometry.h"

#include "tests/common/TestUtil.h"
#include "tests/support/FileTestFolder.h"
#include "platform/Alerts.h"
#include "platform/ByteCodec.h"
#include "platform/KeyState.h"
#include "platform/VirtualKeys.h"
#include "platform/ProgramFolder.h"
#include "support/FileLayer.h"
#include "tests/common/CommaLocale.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Pitch equals size, so the labels touch with no gap between them. Margins, spacings, corner
// radius, unit and the recent flag keep whatever a new TLabel_2 starts with, so a test that needs
// one of them must set it itself.
TLabel_2 MakeLabel(const char* item, const char* name, double width = 2.625, double height = 1)
{
    TLabel_2 label;
    SetLabelText(label.itemNumber, kLabelItemNumberSize, item);
    SetLabelText(label.category, kLabelCategorySize, "Custom");
    SetLabelText(label.name, kLabelNameSize, name);
    SetLabelText(label.type, kLabelTypeSize, "Label");
    label.width = width;
    label.height = height;
    label.horizontalPitch = width;
    label.verticalPitch = height;
    label.across = 3;
    label.down = 10;
    return label;
}

// A catalogue file: head and records, each record with its own length word.
std::vector<unsigned char> CatalogueBytes(uint32 signature, int32 version, int32 count,
                                          const std::vector<std::pair<TLabel_2, int32>>& records)
{
    // The count written in the head is taken as given and not from the size of records, so a test
    // can make a head that promises more records than follow, such as 5 with a single record
    // behind it.
    plat::ByteWriter out;
    out.U32LE(signature);
    out.I32LE(version);
    out.I32LE(count);
    for (const auto& [label, length] : records) {
        plat::ByteWriter data;
        EncodeLabelStockFields(label, data);
        std::vector<unsigned char> bytes = data.Take();
        // The 313 bytes of fields are cut or padded to the asked length: 100 keeps the first 100
        // bytes, 400 adds 87 bytes of 0xEE. A negative length goes into the length word as it is,
        // with the full field bytes still behind it.
        if (length >= 0) bytes.resize(size_t(length), 0xEE);
        out.I32LE(length);
        out.Bytes(bytes.data(), bytes.size());
    }
    return out.Take();
}

// Each test gets its own folder, in which path and spec name the same file: path for the raw byte
// helpers, spec for the store. The alert recorder lives as long as the fixture, so questions are
// answered from what a test queued and every text shown can be checked afterwards.
class Catalogue : public FileTestFolder {
protected:
    void Write(const std::vector<unsigned char>& bytes)
    {
        // ASSERT macros return from the function they stand in, so these helpers must return void.
        // That is also why LoadBuiltIn fills a store passed in instead of returning one.
        ASSERT_TRUE(pmltest::WriteAll(QString::fromStdString(path), bytes));
    }
    std::vector<unsigned char> Bytes() const { return pmltest::ReadAll(QString::fromStdString(path)); }
    // A store with the built-in catalogue loaded.
    void LoadBuiltIn(CDBLabel2& store)
    {
        // The order matters: WriteBuiltIn needs the open file that CreateFile gives, and Load then
        // reads back through the same open store what was just written. Load appends, so the store
        // must come in empty for the records to have indexes 0 to 838.
        ASSERT_EQ(store.CreateFile(&spec), 0);
        ASSERT_EQ(store.WriteBuiltIn(), 0);
        ASSERT_EQ(store.Load(), 0);
    }

    std::string path = dir.FileStd("PMLabels.dat");
    PathSpec spec = Spec("PMLabels.dat");
    plat::ScopedAlertRecorder alerts;
};

} // namespace

// The built-in catalogue is a complete catalogue file of 839 label types; the facts below are
// what the chooser and every label made from it rely on.
TEST_F(Catalogue, BuiltInTableFacts)
{
    CDBLabel2 store;
    LoadBuiltIn(store);
    std::vector<unsigned char> bytes = Bytes();
    // 12 bytes of head (signature, version, count) and 839 records of 317 bytes each, a 4-byte
    // length word and 313 bytes of fields: 12 + 839 * 317 = 265975.
    ASSERT_EQ(bytes.size(), 265975u);
    // The signature is stored low byte first, so these four characters are the number 0x504D6474.
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "tdMP");
    EXPECT_EQ(plat::LoadU32LE(&bytes[4]), 10u);
    ASSERT_EQ(store.Count(), 839);

    std::map<std::string, int> types;
    std::set<std::string> categories;
    std::set<std::string> items;
    int recent = 0;
    const double a4Width = 210 / 25.4, a4Height = 297 / 25.4;
    for (int32 i = 0; i < store.Count(); ++i) {
        const TLabel_2& r = *store.At(i);
        SCOPED_TRACE(r.itemNumber);
        // Record i starts at 12 + 317 * i, so the third one (i = 2) has its length word at byte
        // 646. This holds only while every record is 313 bytes long, which is what is checked
        // here.
        EXPECT_EQ(plat::LoadU32LE(&bytes[size_t(12 + 317 * i)]), 313u);
        types[r.type]++;
        categories.insert(r.category);
        // The set refuses a second insert of the same text, so a repeated item number shows up as
        // false. FindByItemNumber returns the first match, so a repeat would leave the later
        // record out of its reach.
        EXPECT_TRUE(items.insert(r.itemNumber).second) << "item number given twice";
        // With the flag held to 0 or 1 by the next line, the sum is the number of flagged records.
        recent += r.recent;
        EXPECT_TRUE(r.recent == 0 || r.recent == 1);
        EXPECT_EQ(r.unit, kUnitInches);
        // Compared without a tolerance on purpose of the data: the stored pitch must be the very
        // double that size plus spacing gives.
        EXPECT_EQ(r.verticalPitch, r.height + r.verticalSpacing);
        EXPECT_EQ(r.horizontalPitch, r.width + r.horizontalSpacing);

        // Item numbers: digits, some with a letter prefix or a dotted suffix.
        std::string item = r.itemNumber;
        ASSERT_FALSE(item.empty());
        EXPECT_LE(item.size(), 15u);
        // Index of the first digit. For "AB12.3" it is 2, so the loop below wants A and B to be
        // capitals, and from index 2 on only digits and dots may follow, with no dot at the end.
        size_t digits = item.find_first_of("0123456789");
        ASSERT_NE(digits, std::string::npos);
        for (size_t k = 0; k < digits; ++k) EXPECT_TRUE(isupper((unsigned char)item[k]));
        EXPECT_EQ(item.find_first_not_of("0123456789.", digits), std::string::npos);
        EXPECT_NE(item.back(), '.');
        EXPECT_GT(strlen(r.name), 0u);

        // Every layout lies on its sheet: A4 where the category says so, else US Letter.
        const bool a4 = std::string(r.category).find("(A4)") != std::string::npos;
        // The paper follows from the category text alone. A4 in inches is about 8.268 by 11.693,
        // so it is narrower but taller than Letter and neither limit can stand in for the other.
        const double sheetWidth = a4 ? a4Width : 8.5, sheetHeight = a4 ? a4Height : 11;
        EXPECT_GT(r.width, 0);
        EXPECT_GT(r.height, 0);
        EXPECT_GE(r.topMargin, 0);
        EXPECT_GE(r.leftMargin, 0);
        EXPECT_GE(r.across, 1);
        EXPECT_GE(r.down, 1);
        // There is one gap fewer than there are labels. Four labels 1.75 wide with gaps of 0.3125
        // and a left margin of 0.28125 reach 0.28125 + 7 + 0.9375 = 8.21875, which fits 8.5. The
        // 1e-9 only absorbs rounding in the sums.
        EXPECT_LE(r.leftMargin + r.across * r.width + (r.across - 1) * r.horizontalSpacing, sheetWidth + 1e-9);
        EXPECT_LE(r.topMargin + r.down * r.height + (r.down - 1) * r.verticalSpacing, sheetHeight + 1e-9);
        // A corner cannot be rounder than half the shorter side: a label 2.625 by 1 may have a
        // radius of 0.5 at most.
        EXPECT_LE(r.cornerRadius, std::min(r.width, r.height) / 2 + 1e-9);
        // That paper is the PDF printer's page for it.
        const SheetSize sheet = LabelTypeSheet(r);
        // LabelTypeSheet answers in points, 72 to the inch, so Letter must come out as 612 by 792.
        EXPECT_NEAR(sheet.width, sheetWidth * 72, 1e-9);
        EXPECT_NEAR(sheet.height, sheetHeight * 72, 1e-9);
    }
    EXPECT_EQ(recent, 1);
    EXPECT_EQ(categories.size(), 70u);
    const std::map<std::string, int> expected = {{"Label", 324},     {"Index", 283},       {"Card", 145},
                                                 {"Paper", 75},      {"Specialty", 7},     {"Transparency", 4},
                                                 {"Transfer", 1}};
    EXPECT_EQ(types, expected);
    EXPECT_TRUE(categories.count("Address Labels"));
    EXPECT_TRUE(categories.count("Shipping Labels"));
    EXPECT_TRUE(categories.count("Business Cards"));
}

// WriteBuiltIn looks at the Shift key at the moment it is called and, with the key down, writes a
// head with a count of 0 and no records.
TEST_F(Catalogue, ShiftHeldWritesAnEmptyCatalogue)
{
    CDBLabel2 store;
    LoadBuiltIn(store); // a full catalogue on file first
    plat::KeyStates().SetDown(plat::kVkShift, true);
    // EXPECT and not ASSERT, so that a failure still reaches the next line and the key does not
    // stay down for later tests.
    EXPECT_EQ(store.WriteBuiltIn(), 0);
    plat::KeyStates().SetDown(plat::kVkShift, false);
    // The whole file must be these 12 bytes. Writing a new head over the old one without cutting
    // the file would leave the 839 earlier records behind it.
    EXPECT_EQ(Bytes(), CatalogueBytes(kCatalogueSignature, 10, 0, {}));
    EXPECT_EQ(store.Count(), 839); // the records held are not touched
}

TEST_F(Catalogue, WrongSignatureOrVersionIsRefusedWithFive)
{
    const TLabel_2 label = MakeLabel("100", "One");
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    // A version one too low and one too high are both refused, so the match is exact. The short
    // head has the right signature and just the first byte of the version; it must count as a
    // wrong file and not as a read error.
    const Case cases[] = {
        {"version 9", CatalogueBytes(kCatalogueSignature, 9, 1, {{label, 313}})},
        {"version 11", CatalogueBytes(kCatalogueSignature, 11, 1, {{label, 313}})},
        {"signature", CatalogueBytes(0x50544D64, 10, 1, {{label, 313}})},
        {"empty file", {}},
        {"short head", {'t', 'd', 'M', 'P', 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write(c.bytes);
        CDBLabel2 store;
        ASSERT_EQ(store.OpenFile(&spec), 0);
        EXPECT_EQ(store.Load(), kCatalogueWrongVersion);
        EXPECT_EQ(store.Count(), 0);
    }
    // Load refuses such a file silently. Asking the user whether to make a new one is left to
    // OpenCatalogueForChooser.
    EXPECT_TRUE(alerts.recorder.shown.empty());
}

TEST_F(Catalogue, RecordsOfOtherLengthsAreReadAndSkipped)
{
    const TLabel_2 longer = MakeLabel("400", "Longer record");
    const TLabel_2 shorter = MakeLabel("100", "Shorter record");
    const TLabel_2 plain = MakeLabel("313", "Plain record");
    // The odd lengths come before the plain record on purpose: the plain one reads correctly only
    // if the loader moved on by the stored length both times, past the 87 padding bytes of the
    // first and no further than 100 bytes in the second.
    Write(CatalogueBytes(kCatalogueSignature, 10, 3, {{longer, 400}, {shorter, 100}, {plain, 313}}));

    CDBLabel2 store;
    ASSERT_EQ(store.OpenFile(&spec), 0);
    ASSERT_EQ(store.Load(), 0);
    ASSERT_EQ(store.Count(), 3);
    EXPECT_TRUE(store.At(0)->Equals(longer));
    // 100 bytes hold the item number and the category; the rest stay cleared.
    EXPECT_STREQ(store.At(1)->itemNumber, "100");
    EXPECT_STREQ(store.At(1)->category, "Custom");
    EXPECT_STREQ(store.At(1)->name, "");
    EXPECT_EQ(store.At(1)->width, 0.0);
    EXPECT_EQ(store.At(1)->across, 0);
    EXPECT_TRUE(store.At(2)->Equals(plain));
}

// A record that cannot be read ends the load with 38, the end-of-file error, but the records read
// before it stay in the store. A caller that wants all or nothing has to clear the store itself.
TEST_F(Catalogue, DamagedRecordStopsTheLoad)
{
    const TLabel_2 label = MakeLabel("1", "Kept");
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        int32 kept;
    };
    std::vector<unsigned char> cut = CatalogueBytes(kCatalogueSignature, 10, 2, {{label, 313}, {label, 313}});
    // Ten bytes off the end leave the second record with 303 of the 313 bytes its length word
    // promises.
    cut.resize(cut.size() - 10);
    const Case cases[] = {
        {"count past the records", CatalogueBytes(kCatalogueSignature, 10, 5, {{label, 313}}), 1},
        {"record cut short", cut, 1},
        {"negative length", CatalogueBytes(kCatalogueSignature, 10, 2, {{label, 313}, {label, -4}}), 1},
        {"negative count", CatalogueBytes(kCatalogueSignature, 10, -1, {}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write(c.bytes);
        CDBLabel2 store;
        ASSERT_EQ(store.OpenFile(&spec), 0);
        // Negative lengths and counts give the same error as running out of bytes, so a caller
        // sees one code for all the damage tried here.
        EXPECT_EQ(store.Load(), 38);
        EXPECT_EQ(store.Count(), c.kept);
    }
}

TEST_F(Catalogue, LoadAppendsToWhatIsHeld)
{
    Write(CatalogueBytes(kCatalogueSignature, 10, 1, {{MakeLabel("1", "From file"), 313}}));
    CDBLabel2 store;
    // Load does not empty the store first: the held record keeps index 0 and the one from the file
    // follows at 1. Loading twice would therefore double the records.
    store.Add(MakeLabel("0", "Held"));
    ASSERT_EQ(store.OpenFile(&spec), 0);
    ASSERT_EQ(store.Load(), 0);
    ASSERT_EQ(store.Count(), 2);
    EXPECT_STREQ(store.At(1)->name, "From file");
}

TEST_F(Catalogue, FileMustBeOpen)
{
    CDBLabel2 store;
    EXPECT_EQ(store.Load(), kCatalogueNotOpen);
    EXPECT_EQ(store.WriteBuiltIn(), kCatalogueNotOpen);
    // Gives Save something to write, because a store without changes returns 0 from Save before it
    // touches an open file.
    store.Add(MakeLabel("1", "x"));
    EXPECT_EQ(store.Save(), kCatalogueNotOpen);
    EXPECT_EQ(store.OpenFile(&spec), 2); // no such file
}

TEST_F(Catalogue, SaveWithNothingChangedWritesNothing)
{
    // Four bytes that are no catalogue at all: any write by Save would replace them and show.
    // Opening does not look at the content, so OpenFile still succeeds.
    Write({'k', 'e', 'e', 'p'});
    CDBLabel2 store;
    ASSERT_EQ(store.OpenFile(&spec), 0);
    EXPECT_FALSE(store.IsChanged());
    EXPECT_EQ(store.Save(), 0);
    EXPECT_EQ(Bytes(), (std::vector<unsigned char>{'k', 'e', 'e', 'p'}));
}

TEST_F(Catalogue, DeleteSaveLoadReadsTheNewCount)
{
    {
        CDBLabel2 store;
        LoadBuiltIn(store);
        // Brings the store to a saved state first, so that the change flag seen further down can
        // only come from the two removals.
        ASSERT_EQ(store.Save(), 0);
        EXPECT_FALSE(store.IsChanged());
        // Both are copied before anything is removed. Removing the first moves the others down by
        // one, so the last record would then be at 837 and no longer at 838.
        TLabel_2 first = *store.At(0);
        TLabel_2 last = *store.At(838);
        EXPECT_EQ(store.RemoveEqual(&first), 0);
        EXPECT_EQ(store.RemoveEqual(&last), 0);
        EXPECT_TRUE(store.IsChanged());
        ASSERT_EQ(store.Save(), 0);
        EXPECT_FALSE(store.IsChanged());
        // Still holding the catalogue, shared: another copy of the program reads the new one.
        CDBLabel2 other;
        ASSERT_EQ(other.OpenFile(&spec), 0);
        ASSERT_EQ(other.Load(), 0);
        EXPECT_EQ(other.Count(), 837);
    }
    // Two records fewer, 12 + 837 * 317 = 265341 bytes: the file really got shorter and holds no
    // leftover of the old one.
    EXPECT_EQ(Bytes().size(), size_t(12 + 837 * 317));
    // Save writes the new catalogue beside the old one under this name and then renames it, so
    // nothing may remain there after a successful save.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path + ".new")));
    CDBLabel2 again;
    ASSERT_EQ(again.OpenFile(&spec), 0);
    ASSERT_EQ(again.Load(), 0);
    EXPECT_EQ(again.Count(), 837);
}

// Save keeps the handle it wrote the new catalogue with, now under the catalogue's name, rather
// than closing the store and opening the file again by name (which could fail and leave the
// store closed). The process's descriptors show it: the one open on the catalogue is the one
// that wrote it, its position at the end.
TEST_F(Catalogue, SaveKeepsTheHandleOfTheRenamedFile)
{
    // Lists the read/write positions of this process's descriptors whose link points at the
    // catalogue. It relies on Linux: each entry in /proc/self/fd is a link to the open file, and
    // the first line of the matching fdinfo entry reads "pos:", a tab and the position.
    auto descriptorsOn = [&] {
        std::vector<std::string> positions;
        const QDir fds(QStringLiteral("/proc/self/fd"));
        for (const QString& fd : fds.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System)) {
            if (QFile::symLinkTarget(fds.filePath(fd)) != QString::fromStdString(path)) continue;
            QFile info(QStringLiteral("/proc/self/fdinfo/") + fd);
            if (!info.open(QIODevice::ReadOnly)) continue;
            positions.push_back(info.readLine().trimmed().toStdString());
        }
        return positions;
    };
    CDBLabel2 store;
    LoadBuiltIn(store);
    store.Add(MakeLabel("9999", "New"));
    ASSERT_EQ(store.Save(), 0);
    EXPECT_TRUE(store.IsFileOpen());
    // Taken before any other store opens the file, so the single descriptor found can only be the
    // one this store holds.
    const std::vector<std::string> positions = descriptorsOn();
    ASSERT_EQ(positions.size(), 1u);
    // A handle opened afresh by name would stand at 0. At the end of the file, 12 + 840 * 317 =
    // 266292, it can only be the one that did the writing.
    EXPECT_EQ(positions[0], "pos:\t" + std::to_string(Bytes().size()));
    // Readers share it; one that would write it in place is refused while it is held.
    CDBLabel2 writer;
    EXPECT_EQ(writer.CreateFile(&spec), plat::kErrSharingViolation);
    CDBLabel2 other;
    ASSERT_EQ(other.OpenFile(&spec), 0);
    ASSERT_EQ(other.Load(), 0);
    EXPECT_EQ(other.Count(), 840);
    // The kept handle reads and writes the catalogue as before.
    store.Add(MakeLabel("9998", "Newer"));
    // A second save on the kept handle replaces the very file that handle is open on, so keeping
    // the handle must not block the store's own rename.
    ASSERT_EQ(store.Save(), 0);
    store.CloseFile();
    CDBLabel2 later;
    ASSERT_EQ(later.OpenFile(&spec), 0);
    ASSERT_EQ(later.Load(), 0);
    EXPECT_EQ(later.Count(), 841);
}

TEST_F(Catalogue, FailedSaveKeepsTheFileAndTheChanges)
{
    CDBLabel2 store;
    LoadBuiltIn(store);
    const std::vector<unsigned char> before = Bytes();
    store.Add(MakeLabel("9999", "New"));
    // The new catalogue cannot be written: a folder stands where it would go.
    ASSERT_EQ(mkdir((path + ".new").c_str(), 0700), 0);
    // Only the fact of failure is checked, since the code depends on how the system refuses to
    // open a folder for writing.
    EXPECT_NE(store.Save(), 0);
    // The change flag has to survive a failed save. If it were cleared, the retry below would find
    // nothing to do, return 0 and lose the new record.
    EXPECT_TRUE(store.IsChanged());
    EXPECT_EQ(Bytes(), before);

    // Once the way is clear the same store saves everything.
    ASSERT_EQ(rmdir((path + ".new").c_str()), 0);
    ASSERT_EQ(store.Save(), 0);
    CDBLabel2 again;
    store.CloseFile();
    ASSERT_EQ(again.OpenFile(&spec), 0);
    ASSERT_EQ(again.Load(), 0);
    // The 839 built-in records and the added one, which was appended and so sits at index 839.
    EXPECT_EQ(again.Count(), 840);
    EXPECT_STREQ(again.At(839)->name, "New");
}

TEST_F(Catalogue, FindByItemNumberTellsCaseApart)
{
    CDBLabel2 store;
    store.Add(MakeLabel("A100", "upper"));
    store.Add(MakeLabel("a100", "lower"));
    store.Add(MakeLabel("a100", "second lower"));
    // The match is on the whole item number with case counted: "a10" does not find "a100", and of
    // two equal numbers the first one held wins. No match and a null argument both give -1.
    EXPECT_EQ(store.FindByItemNumber("A100"), 0);
    EXPECT_EQ(store.FindByItemNumber("a100"), 1);
    EXPECT_EQ(store.FindByItemNumber("a10"), -1);
    EXPECT_EQ(store.FindByItemNumber(nullptr), -1);
}

TEST_F(Catalogue, FindByDisplayTextLooksInsideTheText)
{
    CDBLabel2 store;
    store.Add(MakeLabel("21000", "Address Labels"));
    store.Add(MakeLabel("21001", "Address Labels"));
    // A record is found when its item number, two blanks and its name occur together anywhere in
    // the given text, so text before or after them does no harm.
    EXPECT_EQ(store.FindByDisplayText("21001  Address Labels"), 1);
    EXPECT_EQ(store.FindByDisplayText("recent: 21000  Address Labels (White)"), 0);
    EXPECT_EQ(store.FindByDisplayText("21000 Address Labels"), -1); // one blank only
    EXPECT_EQ(store.FindByDisplayText(nullptr), -1);
}

// RemoveEqual removes only a record equal in every field, the recent flag included.
TEST_F(Catalogue, RemoveEqualNeedsEveryField)
{
    const TLabel_2 base = MakeLabel("5", "Base", 3, 2);
    using Change = void (*)(TLabel_2&);
    // One change for each field, tried singly on a fresh copy of the base, so a field left out of
    // the comparison is named in the failure. The width differs by just 1e-12, which fails any
    // comparison with a tolerance. A new field of the label type needs a line here.
    const std::pair<const char*, Change> changes[] = {
        {"item number", [](TLabel_2& l) { SetLabelText(l.itemNumber, kLabelItemNumberSize, "6"); }},
        {"name case", [](TLabel_2& l) { SetLabelText(l.name, kLabelNameSize, "base"); }},
        {"category", [](TLabel_2& l) { SetLabelText(l.category, kLabelCategorySize, "Other"); }},
        {"type", [](TLabel_2& l) { SetLabelText(l.type, kLabelTypeSize, "Card"); }},
        {"width", [](TLabel_2& l) { l.width += 1e-12; }},
        {"height", [](TLabel_2& l) { l.height = 2.5; }},
        {"top", [](TLabel_2& l) { l.topMargin = 0.25; }},
        {"left", [](TLabel_2& l) { l.leftMargin = 0.25; }},
        {"vertical spacing", [](TLabel_2& l) { l.verticalSpacing = 0.1; }},
        {"horizontal spacing", [](TLabel_2& l) { l.horizontalSpacing = 0.1; }},
        {"vertical pitch", [](TLabel_2& l) { l.verticalPitch = 9; }},
        {"horizontal pitch", [](TLabel_2& l) { l.horizontalPitch = 9; }},
        {"corner radius", [](TLabel_2& l) { l.cornerRadius = 0.0625; }},
        {"across", [](TLabel_2& l) { l.across = 4; }},
        {"down", [](TLabel_2& l) { l.down = 4; }},
        {"unit", [](TLabel_2& l) { l.unit = kUnitCentimeters; }},
        {"recent", [](TLabel_2& l) { l.recent = 1; }},
    };
    CDBLabel2 store;
    store.Add(base);
    for (const auto& [what, change] : changes) {
        TLabel_2 other = base;
        change(other);
        // 1 means no equal record was found and nothing was removed; 0 means removed. A null
        // argument counts as not found.
        EXPECT_EQ(store.RemoveEqual(&other), 1) << what;
    }
    EXPECT_EQ(store.RemoveEqual(nullptr), 1);
    EXPECT_EQ(store.Count(), 1);
    TLabel_2 same = base;
    same.storedLength = 999; // not a field of the label type
    EXPECT_EQ(store.RemoveEqual(&same), 0);
    EXPECT_EQ(store.Count(), 0);
}

TEST_F(Catalogue, ReplaceAndClear)
{
    CDBLabel2 store;
    store.Add(MakeLabel("1", "one"));
    // With one record held, index 1 is just past the end. Replace refuses it and does not append.
    EXPECT_EQ(store.Replace(1, MakeLabel("2", "two")), -1);
    EXPECT_EQ(store.Replace(-1, MakeLabel("2", "two")), -1);
    EXPECT_EQ(store.Replace(0, MakeLabel("2", "two")), 0);
    EXPECT_STREQ(store.At(0)->name, "two");
    EXPECT_EQ(store.At(1), nullptr);

    // After Clear the store is empty and still takes new records.
    store.Clear();
    EXPECT_EQ(store.Count(), 0);
    EXPECT_EQ(store.Add(MakeLabel("3", "three")), 0);
    ASSERT_EQ(store.Count(), 1);
    EXPECT_STREQ(store.At(0)->name, "three");
}

// ImportText judges each line by itself: a bad one is dropped without a message and without
// changing the result, which stays 0. A caller can tell how much was taken only from the count.
TEST_F(Catalogue, ImportTextTakesSoundLinesAndSkipsTheRest)
{
    const char* lines =
        // item, category, name, type, height, width, radius, across, down, top, left, hpitch, vpitch
        "T-1\tImported\t\"Quoted Name\"\tLabel\t0.5\t1.75\t0\t4\t20\t0.5\t0.28125\t2.0625\t1.0\r\n"
        "T-2\tImported\t\"\tCard\t2\t3.5\t0.125\t2\t5\t0.5\t0.75\t3.5\t2\n"          // lone quote
        "T-3\tImported\tMissing pitch\tLabel\t1\t2\t0\t1\t1\t0\t0\t2\n"                // 12 columns
        "T-4\tImported\t\tLabel\t1\t2\t0\t1\t1\t0\t0\t2\t1\n"                         // empty name
        "T-5\tImported\tNot a number\tLabel\tnan\t2\t0\t1\t1\t0\t0\t2\t1\n"
        "T-6\tImported\tInfinite\tLabel\t1\tinf\t0\t1\t1\t0\t0\t2\t1\n"
        "T-7\tImported\tNegative\tLabel\t1\t2\t0\t1\t1\t-0.5\t0\t2\t1\n"
        "T-8\tImported\tNone across\tLabel\t1\t2\t0\t0\t1\t0\t0\t2\t1\n"
        "T-9\tImported\tToo many down\tLabel\t1\t2\t0\t1\t101\t0\t0\t2\t1\n"
        "T-10\tImported\tWord\tLabel\t1\t2\tx\t1\t1\t0\t0\t2\t1\n"
        "1234567890123456789\tImported\tLong item, extra column\tIndex\t1\t2\t0\t1\t1\t0\t0\t2\t1\textra\n";
    Put("labels.txt", lines);
    CDBLabel2 store;
    PathSpec textSpec = Spec("labels.txt");
    EXPECT_EQ(store.ImportText(&textSpec), 0);
    // Of the eleven lines T-1, T-2 and the long item number remain. An empty name column drops
    // T-4, while a lone quote in T-2 passes and becomes an empty name once the quote is stripped.
    ASSERT_EQ(store.Count(), 3);
    EXPECT_TRUE(store.IsChanged());

    const TLabel_2& first = *store.At(0);
    EXPECT_STREQ(first.itemNumber, "T-1");
    EXPECT_STREQ(first.category, "Imported");
    EXPECT_STREQ(first.name, "Quoted Name");
    EXPECT_STREQ(first.type, "Label");
    EXPECT_EQ(first.height, 0.5);
    EXPECT_EQ(first.width, 1.75);
    EXPECT_EQ(first.across, 4);
    EXPECT_EQ(first.down, 20);
    EXPECT_EQ(first.topMargin, 0.5);
    EXPECT_EQ(first.leftMargin, 0.28125);
    EXPECT_EQ(first.verticalSpacing, 0.5);    // vertical pitch 1.0 less height 0.5
    EXPECT_EQ(first.horizontalSpacing, 0.3125); // horizontal pitch 2.0625 less width 1.75
    EXPECT_EQ(first.unit, kUnitInches);
    EXPECT_EQ(first.recent, 0);

    EXPECT_STREQ(store.At(1)->itemNumber, "T-2");
    EXPECT_STREQ(store.At(1)->name, "");
    // The seventh column still lands in the radius, so the lone quote did not swallow the tab and
    // the columns behind it.
    EXPECT_EQ(store.At(1)->cornerRadius, 0.125);
    // The 19 digits are cut to the 15 that an item number holds, and the fourteenth column is
    // ignored.
    EXPECT_STREQ(store.At(2)->itemNumber, "123456789012345");

    PathSpec missing = Spec("missing.txt");
    // 2 is the same no-such-file code that OpenFile gives; the records already held stay.
    EXPECT_EQ(store.ImportText(&missing), 2);
    EXPECT_EQ(store.Count(), 3);
}

// Label types read from a text file and saved give the same catalogue bytes under a decimal comma
// as under the C locale.
TEST_F(Catalogue, AnImportSavedUnderADecimalCommaIsByteForByteTheSame)
{
    // Every number with a fraction is at risk here: a reader that follows the locale would stop at
    // the dot under a decimal comma and take 1.125 as 1.
    Put("labels.txt", "T-1\tImported\tComma\tLabel\t1.125\t2.625\t0.0625\t3\t10\t0.5\t0.1875\t2.75\t1.125\r\n");
    PathSpec textSpec = Spec("labels.txt");
    const auto importAndSave = [&] {
        // Each run starts from an empty file and does not call Load, which would refuse it, so the
        // saved bytes come from the import alone. The checks inside are EXPECT because ASSERT
        // cannot be used in a lambda that returns a value.
        Write({});
        CDBLabel2 store;
        EXPECT_EQ(store.OpenFile(&spec), 0);
        EXPECT_EQ(store.ImportText(&textSpec), 0);
        EXPECT_EQ(store.Count(), 1);
        EXPECT_EQ(store.Save(), 0);
        store.CloseFile();
        return Bytes();
    };
    const std::vector<unsigned char> plain = importAndSave();
    const std::string unavailable = pmltest::UseCommaDecimalLocale();
    if (!unavailable.empty()) GTEST_SKIP() << unavailable;
    const std::vector<unsigned char> comma = importAndSave();
    // Restored before the checks, so that a failing ASSERT cannot leave the decimal comma set for
    // the tests that follow.
    pmltest::UsePlainLocale();
    // Without this, two runs that both saved nothing would compare as equal and pass.
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(comma, plain);
}

TEST_F(Catalogue, AtTheFirstStartTheChooserCreatesTheCatalogueWithoutAsking)
{
    // The return-address file is made at every start; it does not make a start a later one.
    Put("PMLPreview", std::string(100, '\0'));
    CDBLabel2 store;
    // Neither PMLDocPref nor PMLLBPref is in the folder, unlike in the tests below where a missing
    // catalogue leads to a question, so the catalogue is made silently.
    EXPECT_EQ(OpenCatalogueForChooser(store, spec), CatalogueOpenResult::Ready);
    EXPECT_TRUE(alerts.recorder.shown.empty());
    EXPECT_EQ(store.Count(), 839);
    // Shared from then on: another copy of the program reads it.
    CDBLabel2 other;
    ASSERT_EQ(other.OpenFile(&spec), 0);
    ASSERT_EQ(other.Load(), 0);
    EXPECT_EQ(other.Count(), 839);
}

TEST_F(Catalogue, ChooserCreatesAMissingCatalogueOnYes)
{
    // The program has been used here: a catalogue that was there has gone.
    Put("PMLDocPref", "view states");
    CDBLabel2 store;
    // The answer has to be queued before the call, because the question is asked and answered
    // inside it.
    alerts.recorder.Answer(plat::kAnswerYes);
    EXPECT_EQ(OpenCatalogueForChooser(store, spec), CatalogueOpenResult::Ready);
    ASSERT_EQ(alerts.recorder.shown.size(), 1u);
    EXPECT_EQ(alerts.recorder.shown[0].text, "File not found PMLabels.dat. Create it? ");
    EXPECT_EQ(alerts.recorder.shown[0].buttons, plat::AlertButtons::YesNo);
    EXPECT_EQ(store.Count(), 839);
    EXPECT_TRUE(store.IsFileOpen());
}

TEST_F(Catalogue, ChooserEndsWhenTheUserDeclines)
{
    Put("PMLLBPref", "label defaults");
    {
        CDBLabel2 store;
        alerts.recorder.Answer(plat::kAnswerNo);
        EXPECT_EQ(OpenCatalogueForChooser(store, spec), CatalogueOpenResult::Declined);
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path)));
    }
    const std::vector<unsigned char> old = CatalogueBytes(kCatalogueSignature, 9, 0, {});
    Write(old);
    CDBLabel2 store;
    // Drops the alert recorded in the first half, so that the text checked below belongs to the
    // version question.
    alerts.recorder.Clear();
    alerts.recorder.Answer(plat::kAnswerNo);
    EXPECT_EQ(OpenCatalogueForChooser(store, spec), CatalogueOpenResult::Declined);
    EXPECT_EQ(alerts.recorder.Last().text, "Incorrect file version PMLabels.dat. Create new it? ");
    // Declining must leave the old file as it was, byte for byte.
    EXPECT_EQ(Bytes(), old);
}

TEST_F(Catalogue, ChooserReplacesAWrongVersionOnYes)
{
    Write(CatalogueBytes(kCatalogueSignature, 11, 0, {}));
    CDBLabel2 store;
    alerts.recorder.Answer(plat::kAnswerYes);
    EXPECT_EQ(OpenCatalogueForChooser(store, spec), CatalogueOpenResult::Ready);
    EXPECT_EQ(store.Count(), 839);
    // The size of the full built-in catalogue, in place of the 12-byte head that was there.
    EXPECT_EQ(Bytes().size(), 265975u);
}

TEST_F(Catalogue, ACatalogueInUseIsNeverOfferedToBeMadeAnew)
{
    Put("PMLLBPref", "label defaults");
    // Another copy holds it unshared (it rewrites it): the chooser says so and asks nothing,
    // whether it was to read it or to replace a catalogue of another version.
    for (const int32 version : {kCatalogueVersion, 9}) {
        SCOPED_TRACE(version);
        Write(CatalogueBytes(kCatalogueSignature, version, 0, {}));
        const std::vector<unsigned char> before = Bytes();
        // Despite its name this store only reads. It is opened in the version 9 pass alone, where
        // its shared hold lets the chooser read the old head but stops it from creating the new
        // file.
        CDBLabel2 writer;
        FileHandle held = kInvalidFileHandle;
        if (version == kCatalogueVersion) {
            // In the pass with the current version this handle is open for reading and writing, so
            // the chooser is already stopped when it opens the file and there is no question to
            // answer.
            ASSERT_EQ(OpenFileFromSpec(&spec, plat::kAccessReadWrite, &held), 0);
        }
        CDBLabel2 store;
        alerts.recorder.Clear();
        if (version != kCatalogueVersion) {
            // The version question is answered Yes while another copy reads the old file.
            alerts.recorder.Answer(plat::kAnswerYes);
            ASSERT_EQ(writer.OpenFile(&spec), 0);
        }
        EXPECT_EQ(OpenCatalogueForChooser(store, spec), CatalogueOpenResult::Failed);
        EXPECT_EQ(store.Count(), 0);
        ASSERT_FALSE(alerts.recorder.shown.empty());
        EXPECT_EQ(alerts.recorder.Last().text, "PMLabels.dat is in use by another copy of the program. Try again in a moment.");
        // Looks through all the alerts and not just the last. The version question of the second
        // pass reads "Create new it?", so it does not contain the searched words and may appear.
        for (const plat::AlertRequest& r : alerts.recorder.shown) EXPECT_EQ(r.text.find("Create it"), std::string::npos);
        EXPECT_EQ(Bytes(), before);
        CloseFileHandle(held);
    }
}

TEST_F(Catalogue, ChooserEmptiesTheStoreAfterAReadError)
{
    const TLabel_2 label = MakeLabel("1", "x");
    // The head promises three records and one follows. Load by itself would keep that one and
    // return 38; the chooser must not go on with part of a catalogue, so it clears the store.
    Write(CatalogueBytes(kCatalogueSignature, 10, 3, {{label, 313}}));
    CDBLabel2 store;
    EXPECT_EQ(OpenCatalogueForChooser(store, spec), CatalogueOpenResult::Failed);
    EXPECT_EQ(store.Count(), 0);
    ASSERT_EQ(alerts.recorder.shown.size(), 2u); // the record's own error, then the chooser's
    // rfind with position 0 can match only at the start, so this checks how the text begins and
    // leaves the rest open.
    EXPECT_EQ(alerts.recorder.shown[0].text.rfind("End of file. [38]", 0), 0u);
    EXPECT_EQ(alerts.recorder.shown[1].text, "Error reading PMLabels.dat file.");
}

TEST_F(Catalogue, ChooserSaveReportsAFailure)
{
    CDBLabel2 store;
    LoadBuiltIn(store);
    ASSERT_EQ(mkdir((path + ".new").c_str(), 0700), 0);
    // Nothing was added or removed after the load, and the call still has to attempt the write and
    // meet the folder that blocks it.
    EXPECT_NE(SaveCatalogueForChooser(store), 0);
    EXPECT_EQ(alerts.recorder.Last().text, "Error write PMLabels.dat file.");
}

// Uses no fixture, because it only builds a path and does not open or create a file.
TEST(CataloguePath, IsInTheProgramFolder)
{
    PathSpec spec = CataloguePathSpec();
    char full[kFullPathBufferSize];
    ASSERT_EQ(MakeFullPath(&spec, full), 0);
    // The name is added with no separator, so ProgramFolder must end in one.
    EXPECT_EQ(QString::fromLatin1(full), plat::ProgramFolder() + "PMLabels.dat");
    // The name keeps its ".dat" inside it; the separate extension field stays empty, and the full
    // path above shows that the ending is not lost.
    EXPECT_STREQ(spec.extension, "");
}
