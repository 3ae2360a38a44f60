/*
 * Checks how CFontArray turns raw enumeration reports into a sorted list of faces and answers
 * queries by index. The first three tests feed it fixed reports through a replaceable enumerator
 * or add faces by hand, so their results do not depend on the machine's fonts. The last two use
 * the shared InstalledFonts() list, which EnumerateInstalledFonts() rebuilds from the real system.
 * An index holds only for the current contents of a list, so the indices expected here follow from
 * the sort order of the sample reports.
 */
#include "document/FontArray.h"

#include "controls/AppServices.h"

#include "platform/GdiTypes.h"
#include "platform/SlotText.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QProcess>
#include <gtest/gtest.h>

#include "tests/common/TestUtil.h"

#include <string>
#include <vector>

namespace {

// Details are marked as known in each report, so the pitch and em size given here are there for
// the array to record. Only the raster samples pass a point size; the others leave it at 0.
plat::FontReport Report(const char* face, int32 type, uint8 charSet, const char* script, int32 size = 0,
                        uint8 pitch = 0x22, int32 em = 2048)
{
    plat::FontReport r;
    r.face = face;
    r.fontType = type;
    r.charSet = charSet;
    r.script = script;
    r.pointSize = size;
    r.detailsKnown = true;
    r.details = {pitch, em};
    return r;
}

plat::LogFont AllFaces()
{
    plat::LogFont lf;
    // In a font enumeration this character set asks for all scripts, not one, so a face can be
    // reported once per script.
    lf.charSet = plat::DEFAULT_CHARSET;
    return lf;
}

// A list built from fixed reports, in the order an enumeration gives them.
struct FakeFonts {
    explicit FakeFonts(std::vector<plat::FontReport> reports, bool ok = true)
    {
        // The lambda keeps its own copy of the reports, so it stays valid after the constructor's
        // argument is gone. It has to be set before Enumerate runs, or the list would not be built
        // from these reports.
        fonts.SetEnumerator([reports, ok](std::vector<plat::FontReport>& out) {
            out = reports;
            return ok;
        });
        result = fonts.Enumerate(AllFaces());
    }
    CFontArray fonts;
    bool result = false;
};

// The oddities serve the checks below: Alpha repeats its Western report, raster Mid repeats size
// 12 and has one size under a second script, Mid exists as raster and as TrueType, and Device
// carries two type bits. Changing a name or type here moves the indices the tests rely on.
std::vector<plat::FontReport> Sample()
{
    using plat::RASTER_FONTTYPE;
    using plat::TRUETYPE_FONTTYPE;
    return {
        Report("Zeta", TRUETYPE_FONTTYPE, 0, "Western"),
        Report("Alpha", TRUETYPE_FONTTYPE, 204, "Cyrillic"),
        Report("Alpha", TRUETYPE_FONTTYPE, 0, "Western"),
        Report("Alpha", TRUETYPE_FONTTYPE, 161, "Greek"),
        Report("Alpha", TRUETYPE_FONTTYPE, 0, "Western"),
        Report("Mid", RASTER_FONTTYPE, 0, "Western", 12, 0x31, 0),
        Report("Mid", RASTER_FONTTYPE, 0, "Western", 8, 0x31, 0),
        Report("Mid", RASTER_FONTTYPE, 0, "Western", 12, 0x31, 0),
        Report("Mid", RASTER_FONTTYPE, 204, "Cyrillic", 10, 0x31, 0),
        Report("Mid", TRUETYPE_FONTTYPE, 0, "Western", 0, 0x32, 1000),
        Report("Device", plat::DEVICE_FONTTYPE | TRUETYPE_FONTTYPE, 0, "Western"),
        Report("Printer", plat::DEVICE_FONTTYPE, 0, "Western", 0, 0x02, 0),
    };
}

} // namespace

TEST(FontArray, EnumerationMergesScriptsAndSortsFaces)
{
    FakeFonts f(Sample());
    ASSERT_TRUE(f.result);
    CFontArray& fonts = f.fonts;
    std::vector<std::string> names;
    for (int32 i = 0; i < fonts.GetSize(); ++i) {
        std::string name;
        ASSERT_TRUE(fonts.GetFaceName(i, name));
        names.push_back(name);
    }
    // Twelve reports become six entries. Alpha's four merge into one, as do Mid's four raster
    // reports, while the TrueType Mid stays separate because type is part of what identifies a
    // face.
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Device", "Mid", "Mid", "Printer", "Zeta"}));
    EXPECT_FALSE(fonts.PrinterFlag()); // no printer in the tests

    // A face reported in three scripts is listed once, with all three in report order.
    const FontFaceInfo& alpha = fonts.Face(0);
    // Alpha's character sets arrive as 204, 0, 161, 0; the second 0 adds no script.
    ASSERT_EQ(alpha.scripts.size(), 3u);
    EXPECT_EQ(alpha.scripts[0].charSet, 204);
    EXPECT_EQ(alpha.scripts[1].name, "Western");
    EXPECT_EQ(alpha.scripts[2].charSet, 161);

    // Raster and TrueType of one name are neighbours, in enumeration order; TrueType and device
    // together count as TrueType.
    EXPECT_EQ(fonts.Face(2).fontType, kFontTypeRaster);
    EXPECT_EQ(fonts.Face(3).fontType, kFontTypeTrueType);
    EXPECT_EQ(fonts.FindFace("Mid", kFontTypeTrueType), 3);
    EXPECT_EQ(fonts.FindFace("Device", kFontTypeTrueType), 1);
    EXPECT_EQ(fonts.FindFace("Printer", kFontTypeDevice), 4);
    EXPECT_EQ(fonts.FindFace("", kFontTypeRaster), 2);
    EXPECT_EQ(fonts.FindFace("alpha", kFontTypeTrueType), -1); // case counts
    // The name is in the list, but not as raster: name and type must both match.
    EXPECT_EQ(fonts.FindFace("Alpha", kFontTypeRaster), -1);
}

TEST(FontArray, RecordsLogFontsAndSizes)
{
    FakeFonts f(Sample());
    CFontArray& fonts = f.fonts;

    FontRecord rec;
    // 161 is the last of Alpha's scripts, so getting it back shows that the scripts are searched
    // by character set.
    ASSERT_TRUE(fonts.GetFontRecord(0, 161, rec));
    EXPECT_EQ(rec.charSet, 161);
    EXPECT_EQ(rec.fontType, kFontTypeTrueType);
    EXPECT_EQ(rec.pitchAndFamily, 0x22);
    EXPECT_EQ(rec.emSize, 2048);
    EXPECT_STREQ(rec.faceName, "Alpha");
    // A character set the face lacks gives its first script's.
    ASSERT_TRUE(fonts.GetFontRecord(0, plat::DEFAULT_CHARSET, rec));
    EXPECT_EQ(rec.charSet, 204);
    ASSERT_TRUE(fonts.GetFontRecord(2, 0, rec));
    EXPECT_EQ(rec.emSize, 0); // not TrueType

    plat::LogFont lf;
    // Height and face name are filled in beforehand to show that GetLogFont leaves them to the
    // caller while it sets precision, pitch and character set.
    lf.height = -33;
    plat::SetSlotText(lf.faceName, sizeof lf.faceName, "Caller");
    // Mid has no script with 128, so its first one, 0, is used, the same fallback as in
    // GetFontRecord.
    ASSERT_TRUE(fonts.GetLogFont(3, 128, lf));
    EXPECT_EQ(lf.outPrecision, plat::OUT_TT_ONLY_PRECIS);
    EXPECT_EQ(lf.pitchAndFamily, 0x32);
    EXPECT_EQ(lf.charSet, 0);
    EXPECT_EQ(lf.height, -33);
    EXPECT_STREQ(lf.faceName, "Caller");
    ASSERT_TRUE(fonts.GetLogFont(4, 0, lf));
    EXPECT_EQ(lf.outPrecision, plat::OUT_DEVICE_PRECIS);
    ASSERT_TRUE(fonts.GetLogFont(2, 0, lf));
    EXPECT_EQ(lf.outPrecision, plat::OUT_DEFAULT_PRECIS);

    // TrueType: the 16 standard sizes appended; raster: its own sizes, sorted, once each.
    std::vector<int32> sizes;
    ASSERT_TRUE(fonts.GetFaceSizes(3, sizes));
    EXPECT_EQ(sizes, (std::vector<int32>{8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72}));
    // The 99 has to vanish, so for a raster face the old contents are replaced. The reports gave
    // 12, 8, 12 and, under Cyrillic, 10; sizes are pooled over the scripts into 8, 10, 12.
    sizes = {99};
    ASSERT_TRUE(fonts.GetFaceSizes(2, sizes));
    EXPECT_EQ(sizes, (std::vector<int32>{8, 10, 12}));

    // A stale index answers false or -1 and changes nothing.
    for (int32 bad : {-1, fonts.GetSize(), 1000}) {
        std::string name = "kept";
        EXPECT_FALSE(fonts.GetFaceName(bad, name));
        EXPECT_EQ(name, "kept");
        EXPECT_FALSE(fonts.GetFontRecord(bad, 0, rec));
        EXPECT_FALSE(fonts.GetLogFont(bad, 0, lf));
        EXPECT_FALSE(fonts.GetFaceSizes(bad, sizes));
    }
}

TEST(FontArray, FailedEnumerationLeavesTheListEmptyAndAddFaceAppends)
{
    FakeFonts f(Sample());
    // One report is delivered before the failure. Neither it nor the six faces from the earlier
    // successful run may remain.
    f.fonts.SetEnumerator([](std::vector<plat::FontReport>& out) {
        out.push_back(Report("Half", plat::TRUETYPE_FONTTYPE, 0, "Western"));
        return false;
    });
    EXPECT_FALSE(f.fonts.Enumerate(AllFaces()));
    EXPECT_EQ(f.fonts.GetSize(), 0);

    // The replacement dialog builds its own list: appended, not sorted, type from the bits.
    CFontArray own;
    // AddFace returns the new entry's index. Only the low byte of the pitch value is kept: 0x122
    // is stored as 0x22.
    EXPECT_EQ(own.AddFace("Zed", 0x122, 1000, plat::DEVICE_FONTTYPE | plat::TRUETYPE_FONTTYPE, true), 0);
    EXPECT_EQ(own.AddFace("Abc", 0x31, 0, plat::DEVICE_FONTTYPE, true), 1);
    // With neither the TrueType nor the device bit set, the face counts as raster.
    EXPECT_EQ(own.AddFace("Ras", 0x31, 0, 0, false), 2);
    EXPECT_EQ(own.Face(0).fontType, kFontTypeTrueType);
    EXPECT_EQ(own.Face(0).pitchAndFamily, 0x22);
    EXPECT_EQ(own.Face(1).fontType, kFontTypeDevice);
    EXPECT_TRUE(own.Face(1).hasSizes);
    EXPECT_EQ(own.Face(2).fontType, kFontTypeRaster);
    EXPECT_FALSE(own.Face(2).hasSizes);
    own.RemoveAll();
    EXPECT_EQ(own.GetSize(), 0);
}

// Needs the six faces below to be available on the machine as TrueType, under these names.
TEST(FontArray, InstalledFontsComeFromFontconfig)
{
    EnumerateInstalledFonts();
    CFontArray& fonts = InstalledFonts();
    ASSERT_GT(fonts.GetSize(), 0);
    struct Case {
        const char* face;
        uint8 pitchAndFamily;
    } cases[] = {{"DejaVu Sans", 0x22}, {"DejaVu Serif", 0x12}, {"DejaVu Sans Mono", 0x31}, {"Arial", 0x22},
                 {"Times New Roman", 0x12}, {"Courier New", 0x31}};
    for (const Case& c : cases) {
        const int32 index = fonts.FindFace(c.face, kFontTypeTrueType);
        ASSERT_GE(index, 0) << c.face;
        FontRecord rec;
        ASSERT_TRUE(fonts.GetFontRecord(index, 0, rec));
        EXPECT_EQ(rec.pitchAndFamily, c.pitchAndFamily) << c.face;
        EXPECT_EQ(rec.emSize, 2048) << c.face;
        // Had the face lacked character set 0, the record would carry its first script's instead,
        // so this confirms that 0 is really present.
        EXPECT_EQ(rec.charSet, 0) << c.face;
    }
    for (int32 i = 1; i < fonts.GetSize(); ++i) {
        std::string a, b;
        fonts.GetFaceName(i - 1, a);
        fonts.GetFaceName(i, b);
        // Equal neighbours are allowed, since one name can be listed once per font type.
        EXPECT_LE(a, b);
    }
}

TEST(FontArray, AnAddedFaceAppearsAfterTheRebuild)
{
    pmltest::TempDir dir;
    const QString path = dir.File(QStringLiteral("PmlTestFace.ttf"));
    const QString script = QStringLiteral(PML_TEST_DATA_DIR "/../../tools/make-test-font.py");
    QProcess make;
    // The system's python3, which has python3-fonttools.
    make.start(QStringLiteral("/usr/bin/python3"), {script, path, QStringLiteral("Pml Test Face")});
    // start() returns at once, so the exit code means something only after this wait, which also
    // fails if the program could not be started.
    ASSERT_TRUE(make.waitForFinished(60000));
    ASSERT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();

    EnumerateInstalledFonts();
    // The list was rebuilt just before, so -1 shows that the face is truly absent and that a later
    // hit comes from the added font.
    EXPECT_EQ(InstalledFonts().FindFace("Pml Test Face", kFontTypeTrueType), -1);
    const int id = QFontDatabase::addApplicationFont(path);
    ASSERT_GE(id, 0);
    // The rebuild the main frame runs on a font change.
    ASSERT_TRUE(Services().enumerateFonts);
    Services().enumerateFonts();
    const int32 index = InstalledFonts().FindFace("Pml Test Face", kFontTypeTrueType);
    ASSERT_GE(index, 0);
    // The rebuild must keep the system's faces beside the new one.
    EXPECT_GE(InstalledFonts().FindFace("Arial", kFontTypeTrueType), 0);
    FontRecord rec;
    ASSERT_TRUE(InstalledFonts().GetFontRecord(index, 0, rec));
    EXPECT_EQ(rec.pitchAndFamily, 0x22);
    // Differs from the 2048 of the faces checked in the previous test, so the value has to come
    // from the new font itself.
    EXPECT_EQ(rec.emSize, 1000);
    // The shared list outlives this test. The font goes first and the rebuild follows, because the
    // other order would list the face again.
    QFontDatabase::removeApplicationFont(id);
    EnumerateInstalledFonts();
}
