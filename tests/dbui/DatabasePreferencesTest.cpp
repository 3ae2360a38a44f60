/*
 * Tests how the database preferences are loaded, applied to a header and saved. A load that finds
 * no usable file writes the defaults but still returns an error and leaves the preferences
 * unloaded, so tests that need them loaded call it twice. The loaded preferences are shared by the
 * whole program, and ForgetDatabasePreferences drops them so that the next load reads the file
 * again.
 */
#include "database/DbHeaderFile.h"
#include "tests/dbui/DbUiTestUtil.h"

#include <cstring>

namespace {

using dbuitest::DbDocTest;

// Builds the path with the program's own functions, so the tests look at the very file that the
// load and save calls use.
std::string PrefPath()
{
    PathSpec spec;
    MakeDatabasePrefPath(&spec);
    char buffer[kFullPathBufferSize];
    EXPECT_EQ(MakeFullPath(&spec, buffer), 0);
    return buffer;
}

using PreferencesTest = DbDocTest;

TEST_F(PreferencesTest, AMissingFileIsWrittenOnceAndThenLoaded)
{
    const QString path = QString::fromStdString(PrefPath());
    ASSERT_FALSE(QFile::exists(path));
    EXPECT_NE(LoadDatabasePreferences(), 0);
    EXPECT_FALSE(DatabasePreferencesLoaded());
    EXPECT_EQ(pmltest::ReadAll(path).size(), 8000u);
    EXPECT_FALSE(QFile::exists(path + ".new"));

    // The next document loads what the first one wrote; later the file is not read again.
    { CDBDocument doc; }
    // Making a document is enough to load the preferences; nothing here calls the load function a
    // second time.
    EXPECT_TRUE(DatabasePreferencesLoaded());
    // With the file removed, another read would find it missing and write it again. Its absence
    // after the next document proves that no read took place.
    ASSERT_TRUE(QFile::remove(path));
    { CDBDocument doc; }
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(alerts.recorder.shown.empty());
}

TEST_F(PreferencesTest, ABadFileIsReplacedByTheDefaults)
{
    const QString path = QString::fromStdString(PrefPath());
    // An empty file, a short one, and one of the right length with wrong contents. The last can be
    // refused only by looking at the bytes, since a good file also has 8000.
    for (size_t size : {size_t(0), size_t(100), size_t(8000)}) {
        SCOPED_TRACE(size);
        // Each round must start with nothing loaded.
        ForgetDatabasePreferences();
        ASSERT_TRUE(pmltest::WriteAll(path, std::vector<unsigned char>(size, 0x5A)));
        EXPECT_NE(LoadDatabasePreferences(), 0);
        EXPECT_FALSE(DatabasePreferencesLoaded());
        const std::vector<unsigned char> bytes = pmltest::ReadAll(path);
        ASSERT_EQ(bytes.size(), 8000u);
        DbFileHeader defaults{};
        InitHeader(defaults, true);
        uint8 expected[6232];
        EncodeDbFileHeader(defaults, expected);
        // Compares the encoded header only; the remaining 1768 of the 8000 bytes are checked by
        // length alone.
        EXPECT_EQ(std::memcmp(bytes.data(), expected, sizeof expected), 0);
    }
    EXPECT_TRUE(alerts.recorder.shown.empty());
}

TEST_F(PreferencesTest, ApplyCopiesExactlyTheListedFields)
{
    LoadDatabasePreferences();
    LoadDatabasePreferences(); // the file written by the first load
    ASSERT_TRUE(DatabasePreferencesLoaded());
    DbFileHeader& p = DatabasePreferences();
    // Every byte of the preferences differs from a new database's.
    DbFileHeader base{};
    InitHeader(base, true);
    std::memcpy(&p, &base, sizeof p);
    auto* raw = reinterpret_cast<unsigned char*>(&p);
    // XOR with a nonzero value changes every byte, for example 0x00 to 0xA5 and 0xFF to 0x5A. A
    // field copied by mistake, or one left out, therefore shows in the comparison below.
    for (size_t i = 0; i < sizeof p; ++i) raw[i] ^= 0xA5;

    DbFileHeader image = base;
    ApplyPreferences(image);

    // Starts from the new database's header and takes over only the listed fields. The comparison
    // covers the whole structure, so a field added to ApplyPreferences has to be added here as
    // well.
    DbFileHeader expected = base;
    expected.verificationMode = p.verificationMode;
    expected.reservedOption = p.reservedOption;
    expected.browseField = p.browseField;
    expected.browseFieldIndex = p.browseFieldIndex;
    std::memcpy(expected.entryOrder, p.entryOrder, sizeof p.entryOrder);
    std::memcpy(expected.exportOrder, p.exportOrder, sizeof p.exportOrder);
    expected.exportDelimiter = p.exportDelimiter;
    std::memcpy(expected.sortSpec, p.sortSpec, sizeof p.sortSpec);
    std::memcpy(expected.defaultData, p.defaultData, sizeof p.defaultData);
    expected.alwaysFastFill = p.alwaysFastFill;
    EXPECT_EQ(std::memcmp(&image, &expected, sizeof image), 0);
    // The report and import orders, names and category view stay a new database's.
    EXPECT_EQ(std::memcmp(image.reportOrder, base.reportOrder, sizeof base.reportOrder), 0);
    EXPECT_EQ(std::memcmp(image.categoryNames, base.categoryNames, sizeof base.categoryNames), 0);

    // With no preferences loaded, applying them must leave the header unchanged.
    ForgetDatabasePreferences();
    DbFileHeader untouched = base;
    ApplyPreferences(untouched);
    EXPECT_EQ(std::memcmp(&untouched, &base, sizeof base), 0);
}

TEST_F(PreferencesTest, SaveReplacesTheFileWholeAndLeavesNoCopy)
{
    const QString path = QString::fromStdString(PrefPath());
    LoadDatabasePreferences();
    LoadDatabasePreferences();
    DatabasePreferences().exportDelimiter = 2;
    ASSERT_EQ(SaveDatabasePreferences(), 0);
    EXPECT_FALSE(QFile::exists(path + ".new"));
    // Forgetting first makes the load read the file, so the 2 checked below cannot be a leftover
    // in memory.
    ForgetDatabasePreferences();
    ASSERT_EQ(LoadDatabasePreferences(), 0);
    EXPECT_EQ(DatabasePreferences().exportDelimiter, 2);

    // A save that cannot write its copy leaves the old file as it was.
    const std::vector<unsigned char> before = pmltest::ReadAll(path);
    // A directory in the place of the copy keeps the save from creating it, so the save fails
    // while the old file is still whole.
    ASSERT_TRUE(QDir().mkdir(path + ".new"));
    DatabasePreferences().exportDelimiter = 3;
    EXPECT_NE(SaveDatabasePreferences(), 0);
    EXPECT_EQ(pmltest::ReadAll(path), before);
    QDir().rmdir(path + ".new");
}

} // namespace
