// The label defaults file and the view-state file in the program folder.
#include "document/LabelPrefs.h"

#include "document/LabelsDoc.h"
#include "platform/Alerts.h"
#include "platform/ByteCodec.h"
#include "platform/FileIo.h"
#include "platform/ProgramFolder.h"
#include "tests/common/TestUtil.h"

#include <gtest/gtest.h>

#include <QFile>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Both files have fixed names in the program folder, so they are removed before and after each
// test: before, so that a leftover cannot pass for a file the test made, and after, so that none
// stays behind. Two of these tests running at the same time in one program folder would disturb
// each other.
class LabelPrefsTest : public ::testing::Test {
protected:
    void SetUp() override { RemovePrefs(); }
    void TearDown() override { RemovePrefs(); }
    static void RemovePrefs()
    {
        QFile::remove(File("PMLLBPref"));
        QFile::remove(File("PMLDocPref"));
    }
    static QString File(const char* name) { return plat::ProgramFolder() + QString::fromLatin1(name); }
    static std::vector<unsigned char> Bytes(const char* name) { return pmltest::ReadAll(File(name)); }
    static void Put(const char* name, const std::vector<unsigned char>& bytes)
    {
        // A failed assertion here ends only this helper; the calling test goes on.
        ASSERT_TRUE(pmltest::WriteAll(File(name), bytes));
    }
    static PathSpec Doc(const std::string& path)
    {
        PathSpec spec;
        EXPECT_EQ(MakePathSpec(path.c_str(), &spec), 0);
        return spec;
    }
    // A stored view-state record for a path, with a page number to tell records apart.
    static std::vector<unsigned char> Record(const std::string& path, int16 page, int32 version = 12)
    {
        DocViewState s;
        const PathSpec spec = Doc(path);
        // The key comes from MakeViewStateKey, as a lookup needs it, so a record built here can be
        // found again by the same path. Version 12 is the one the loader accepts; other versions
        // are passed in to provoke a refusal.
        EXPECT_TRUE(MakeViewStateKey(&spec, s.key));
        s.notFound = 0;
        s.version = version;
        s.pageNumber = page;
        std::vector<unsigned char> out(kDocViewStateSize);
        EncodeDocViewState(s, out.data());
        return out;
    }
    // Reads four little-endian bytes. The offset is not checked against the size, so a caller must
    // know that the file is long enough.
    static int32 At(const std::vector<unsigned char>& b, size_t offset) { return plat::ByteReader(b.data() + offset, 4).I32LE(); }
};

std::vector<unsigned char> DefaultFile()
{
    // The layout is a version number in bytes 0 to 3, the label defaults from byte 4 and the quick
    // address defaults from byte 152 up to the end at 244.
    std::vector<unsigned char> out(kLabelPrefFileSize);
    plat::ByteWriter w;
    w.I32LE(12);
    std::memcpy(out.data(), w.Buffer().data(), 4);
    LabelDefaults d;
    InitLabelDefaults(&d);
    EncodeLabelDefaults(d, out.data() + 4);
    QuickAddressDefaults q;
    InitQuickAddressDefaults(&q);
    EncodeQuickAddressDefaults(q, out.data() + 152);
    return out;
}

TEST_F(LabelPrefsTest, MissingOrDamagedDefaultsFileIsMadeWithTheBuiltInValues)
{
    LabelDefaults d;
    // A value other than the built-in 32 shows that loading really fills the record when there is
    // no file. A missing file is no error: the call returns 0 and writes the defaults out.
    d.scrollSpeed = 1;
    EXPECT_EQ(LoadLabelDefaults(&d), 0);
    const std::vector<unsigned char> file = Bytes("PMLLBPref");
    ASSERT_EQ(file, DefaultFile()) << "no file: exactly the 244 default bytes";
    EXPECT_EQ(d.scrollSpeed, 32);
    // A few stored offsets of the defaults.
    EXPECT_EQ(At(file, 4 + 0), 12);
    EXPECT_EQ(At(file, 4 + 28), 2);
    EXPECT_EQ(At(file, 4 + 44), 0xFFFF21);
    EXPECT_EQ(At(file, 4 + 52), 1);
    EXPECT_EQ(At(file, 4 + 76), 100);
    EXPECT_EQ(At(file, 4 + 104), 1);
    EXPECT_EQ(At(file, 152 + 48), 1);
    EXPECT_EQ(At(file, 152 + 52), 0);
    EXPECT_EQ(At(file, 152 + 80), 0);
    EXPECT_EQ(At(file, 152 + 88), 1);

    d.scrollSpeed = 5;
    ASSERT_EQ(SaveLabelDefaults(d), 0);
    std::vector<unsigned char> saved = Bytes("PMLLBPref");
    // The first variant is 4 bytes short of 244. The second has its low version byte changed from
    // 12 to 11. In both the saved scroll speed of 5 is still readable, yet the whole file is
    // replaced and 32 comes back.
    for (auto [name, bytes] : {std::pair{"240 bytes", std::vector<unsigned char>(saved.begin(), saved.begin() + 240)},
                               std::pair{"another version", [&] {
                                             auto b = saved;
                                             b[0] = 11;
                                             return b;
                                         }()}}) {
        SCOPED_TRACE(name);
        Put("PMLLBPref", bytes);
        LabelDefaults loaded;
        EXPECT_EQ(LoadLabelDefaults(&loaded), 0);
        EXPECT_EQ(loaded.scrollSpeed, 32) << "the user's settings are lost";
        EXPECT_EQ(Bytes("PMLLBPref"), DefaultFile()) << "rewritten";
    }
}

TEST_F(LabelPrefsTest, DefaultsAndQuickAddressRecordsKeepTheirPlaces)
{
    LabelDefaults d;
    InitLabelDefaults(&d);
    d.autosaveMinutes = 7;
    // This is the last value of its record, as is q.values[22] below. They sit at 4 + 144 = 148,
    // right before the second record at 152, and at 152 + 88 = 240, the last four bytes of the
    // file. A record written one place too long or too short would show here.
    d.reserved108[9] = -3;
    QuickAddressDefaults q;
    InitQuickAddressDefaults(&q);
    q.values[22] = 99;
    ASSERT_EQ(SaveLabelDefaults(d), 0);
    // Each save writes its own part of the shared file, so this one must leave the label defaults
    // saved just before as they are.
    ASSERT_EQ(SaveQuickAddressDefaults(q), 0);
    const std::vector<unsigned char> file = Bytes("PMLLBPref");
    ASSERT_EQ(file.size(), 244u);
    EXPECT_EQ(At(file, 4 + 8), 7);
    EXPECT_EQ(At(file, 4 + 144), -3);
    EXPECT_EQ(At(file, 152 + 88), 99);

    LabelDefaults d2;
    QuickAddressDefaults q2;
    EXPECT_EQ(LoadLabelDefaults(&d2), 0);
    EXPECT_EQ(LoadQuickAddressDefaults(&q2), 0);
    // memcmp also covers the reserved values, but it compares any padding too, so it suits these
    // records only while their fields leave no gaps.
    EXPECT_EQ(std::memcmp(&d, &d2, sizeof d), 0);
    EXPECT_EQ(std::memcmp(&q, &q2, sizeof q), 0);
}

TEST_F(LabelPrefsTest, ViewStatesAreFoundByExactPathAndWrittenInPlaceOrAfterTheLastWholeRecord)
{
    // 700 bytes: two whole records and 12 bytes left over.
    std::vector<unsigned char> file = Record("/labels/a.lbl", 1);
    const std::vector<unsigned char> b = Record("/labels/b.lbl", 2);
    file.insert(file.end(), b.begin(), b.end());
    // A record is 344 bytes, so two take 688 and the 12 bytes make 700. They stand for a record
    // that was cut off.
    file.insert(file.end(), 12, 0x55);
    ASSERT_EQ(file.size(), 700u);
    Put("PMLDocPref", file);

    CLabelsDoc doc;
    PathSpec spec = Doc("/labels/b.lbl");
    LoadDocViewState(&doc, &spec);
    EXPECT_EQ(doc.ViewState().notFound, 0);
    // Page 2 belongs to the second record, so the search went past the first one and matched by
    // path.
    EXPECT_EQ(doc.ViewState().pageNumber, 2);

    // Another document: appended at 688, over the leftover bytes.
    spec = Doc("/labels/c.lbl");
    LoadDocViewState(&doc, &spec);
    EXPECT_EQ(doc.ViewState().notFound, 1);
    SaveDocViewState(&doc, &spec);
    file = Bytes("PMLDocPref");
    // 700 / 344 gives 2 whole records, so the new one starts at 2 * 344 = 688, not at the end of
    // the file. Appending at 700 would put it off the record grid, and later searches would miss
    // it.
    ASSERT_EQ(file.size(), 688u + 344u);
    // Within a record the version takes bytes 0 to 3, the flag is byte 4, the path starts at 5 and
    // the page number is at 296.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data()) + 688 + 5), "/labels/c.lbl");
    // The document's own flag was 1 after the failed search. It is stored as 0 so that the record
    // counts as found when it is next loaded.
    EXPECT_EQ(file[688 + 4], 0) << "the flag is 0 in the file";
    EXPECT_EQ(plat::ByteReader(file.data() + 688 + 296, 2).I16LE(), 1);

    // The same document again: written over its own record.
    SaveDocViewState(&doc, &spec);
    EXPECT_EQ(Bytes("PMLDocPref").size(), 688u + 344u);

    // A path that differs only in letter case is another document.
    spec = Doc("/labels/C.lbl");
    LoadDocViewState(&doc, &spec);
    EXPECT_EQ(doc.ViewState().notFound, 1);
    SaveDocViewState(&doc, &spec);
    EXPECT_EQ(Bytes("PMLDocPref").size(), 688u + 2 * 344u);
}

TEST_F(LabelPrefsTest, RecordOfAnotherVersionDeletesTheFile)
{
    // The old record comes first and the wanted one, of the right version, second. The search
    // meets version 11 on its way and gives up the whole file, so the good record is lost as well.
    std::vector<unsigned char> file = Record("/labels/old.lbl", 3, 11);
    const std::vector<unsigned char> b = Record("/labels/b.lbl", 2);
    file.insert(file.end(), b.begin(), b.end());
    Put("PMLDocPref", file);

    plat::ScopedBeepRecorder beeps;
    CLabelsDoc doc;
    PathSpec spec = Doc("/labels/b.lbl");
    LoadDocViewState(&doc, &spec);
    EXPECT_EQ(doc.ViewState().notFound, 1);
    EXPECT_EQ(doc.ViewState().version, 12) << "the record is made anew";
    // 0 and not the 2 stored for this path, which shows that the second record was not used.
    EXPECT_EQ(doc.ViewState().pageNumber, 0);
    EXPECT_FALSE(QFile::exists(File("PMLDocPref")));
    ASSERT_EQ(beeps.recorder.beeps.size(), 1u);
    EXPECT_EQ(beeps.recorder.beeps[0], plat::BeepKind::Asterisk);
}

TEST_F(LabelPrefsTest, PathTooLongForTheKeyHasNoViewState)
{
    PathSpec spec;
    ClearPathSpec(&spec);
    // The directory is 1 + 250 + 1 = 252 characters, and the name and extension bring the path to
    // 257, more than a key can hold.
    std::strcpy(spec.directory, ("/" + std::string(250, 'd') + "/").c_str());
    std::strcpy(spec.name, "x");
    std::strcpy(spec.extension, ".lbl");
    char key[kViewStateKeySize];
    EXPECT_FALSE(MakeViewStateKey(&spec, key));

    // A record stored under an empty key must not be taken for it.
    std::vector<unsigned char> empty(kDocViewStateSize);
    DocViewState s;
    // The record is marked as found and has a page number of its own, so a wrong match would show
    // in the flag checked below.
    s.notFound = 0;
    s.pageNumber = 9;
    EncodeDocViewState(s, empty.data());
    Put("PMLDocPref", empty);

    CLabelsDoc doc;
    LoadDocViewState(&doc, &spec);
    EXPECT_EQ(doc.ViewState().notFound, 1);
    SaveDocViewState(&doc, &spec);
    // Comparing all bytes rules out both an added record and one written over the existing one.
    EXPECT_EQ(Bytes("PMLDocPref"), empty) << "nothing is written for it";
}

} // namespace
