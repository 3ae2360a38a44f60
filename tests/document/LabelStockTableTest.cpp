// The build-time generator of the built-in catalogue: what it makes of a table row, and the
// mistakes in a table that it refuses to turn into a catalogue.
#include "document/LabelCatalogue.h"

#include "tests/common/TestUtil.h"
#include "platform/Alerts.h"
#include "support/FileLayer.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>

#include <string>
#include <vector>

namespace {

// What a run leaves to check: the exit code tells whether the table was accepted, the error text
// tells why not.
struct GeneratorRun {
    int exitCode = -1;
    std::string errors;
};

// Runs the generator on a table text; the image goes to `image`.
GeneratorRun Generate(const pmltest::TempDir& dir, const std::string& table, const QString& image)
{
    const QString source = dir.File("table.txt");
    // The function returns a value, so it can only use EXPECT; a failure here is reported and the
    // run still goes on.
    EXPECT_TRUE(pmltest::WriteAll(source, std::vector<unsigned char>(table.begin(), table.end())));
    QProcess generator;
    // The generator is a separate program found in the build folder, so it must be built before
    // these tests run. Its error output is read only after it has finished and is then complete.
    generator.start(QStringLiteral(PML_BINARY_DIR "/tools/pml_labelstock_gen"), {source, image});
    EXPECT_TRUE(generator.waitForFinished(30000));
    return {generator.exitCode(), generator.readAllStandardError().toStdString()};
}

// Each finish is a suffix for the item number and a name for the label. With "two", A21 becomes
// A210 and A211; the dash in "one" adds nothing, so 29 stays 29.
const char* kHead = "finish two | 0 White | 1 Clear\n"
                    "finish one | - White\n";

} // namespace

TEST(LabelStockTable, RowsExpandByFinishIntoInchRecords)
{
    pmltest::TempDir dir;
    const QString image = dir.File("image.dat");
    const std::string table = std::string(kHead) +
                              "category Address Labels (A4) | Label | a4\n"
                              "A21 | Address Labels | mm | 63.5 | 38.1 | 15.15 | 7.25 | 2.5 | 0 | 3 | 7 | 0 | two\n"
                              "category Round Labels | Label | letter\n"
                              "29 | Round Labels | in | 2-1/2 | 2-1/2 | 1/2 | 1/2 | 1/8 | 1/10 | 3 | 4 | round | one\n"
                              "recent A211\n";
    GeneratorRun run = Generate(dir, table, image);
    ASSERT_EQ(run.exitCode, 0) << run.errors;

    plat::ScopedAlertRecorder alerts;
    PathSpec spec;
    ASSERT_EQ(MakePathSpec(image.toStdString().c_str(), &spec), 0);
    CDBLabel2 store;
    ASSERT_EQ(store.OpenFile(&spec), 0);
    ASSERT_EQ(store.Load(), 0);
    // The first row has two finishes and the second has one, which makes 2 + 1 = 3 records, in
    // table order and, within a row, in the order of its finishes.
    ASSERT_EQ(store.Count(), 3);

    const TLabel_2& clear = *store.At(1);
    EXPECT_STREQ(clear.itemNumber, "A211");
    EXPECT_STREQ(clear.category, "Address Labels (A4)");
    EXPECT_STREQ(clear.name, "Address Labels 63.5 x 38.1 mm, 21 per sheet, Clear");
    EXPECT_STREQ(clear.type, "Label");
    EXPECT_EQ(clear.unit, kUnitInches);
    // Millimetres are divided by 25.4: 63.5 / 25.4 = 2.5 and 38.1 / 25.4 = 1.5. The record's name
    // keeps the millimetres of the table, and its 21 per sheet is 3 across times 7 down.
    EXPECT_DOUBLE_EQ(clear.width, 2.5);
    EXPECT_DOUBLE_EQ(clear.height, 1.5);
    EXPECT_DOUBLE_EQ(clear.leftMargin, 7.25 / 25.4);
    EXPECT_EQ(clear.horizontalPitch, clear.width + clear.horizontalSpacing);
    // The recent line names a full item number, so it marks one finish and not the whole row.
    EXPECT_EQ(clear.recent, 1);
    EXPECT_EQ(store.At(0)->recent, 0);

    const TLabel_2& round = *store.At(2);
    EXPECT_STREQ(round.itemNumber, "29");
    EXPECT_STREQ(round.name, "Round Labels 2-1/2 in round, 12 per sheet, White");
    // A round label's corner radius is half its width: 2-1/2 / 2 = 1.25. Its name gives the one
    // size followed by "round".
    EXPECT_EQ(round.cornerRadius, 1.25);
    EXPECT_EQ(round.verticalSpacing, 0.1);
    EXPECT_EQ(round.verticalPitch, 2.5 + 0.1);
}

TEST(LabelStockTable, MistakesStopTheBuild)
{
    // This row fits letter paper, 8.5 by 11 inches: 5/32 + 4 + 3/16 + 4 = 8.34 across and 1/2 + 10
    // * 1 = 10.5 down. A case that uses it therefore fails for its own mistake.
    const std::string row = "9 | Labels | in | 4 | 1 | 1/2 | 5/32 | 3/16 | 0 | 2 | 10 | 0 | one\n";
    struct Case {
        const char* what;
        std::string body;
        const char* message;
    };
    // The two size cases go just past the sheet: 1/4 + 4 + 1/2 + 4 = 8.75 is wider than 8.5, and
    // 1/2 + 10 + 9 * 1/8 = 11.625 is taller than 11. The (A4) mark is checked in both directions,
    // since category name and paper must agree.
    const Case cases[] = {
        {"too wide", "category C | Label | letter\n9 | Labels | in | 4 | 1 | 1/2 | 1/4 | 1/2 | 0 | 2 | 10 | 0 | one\n",
         "do not fit"},
        {"too tall", "category C | Label | letter\n9 | Labels | in | 4 | 1 | 1/2 | 0 | 0 | 1/8 | 2 | 10 | 0 | one\n",
         "do not fit"},
        {"same item twice", "category C | Label | letter\n" + row + row, "given twice"},
        {"unknown type", "category C | Sticker | letter\n" + row, "unknown type"},
        {"A4 not named", "category C | Label | a4\n" + row, "(A4)"},
        {"A4 named on letter", "category C (A4) | Label | letter\n" + row, "(A4)"},
        {"unknown finishes", "category C | Label | letter\n9 | L | in | 4 | 1 | 0 | 0 | 0 | 0 | 1 | 1 | 0 | gold\n",
         "unknown finish list"},
        {"bad length", "category C | Label | letter\n9 | L | in | 4 | one | 0 | 0 | 0 | 0 | 1 | 1 | 0 | one\n",
         "not a length"},
        {"no labels down", "category C | Label | letter\n9 | L | in | 4 | 1 | 0 | 0 | 0 | 0 | 1 | 0 | 0 | one\n",
         "label count"},
        {"item too long", "category C | Label | letter\n1234567890123456 | L | in | 1 | 1 | 0 | 0 | 0 | 0 | 1 | 1 | 0 | one\n",
         "longer than 15"},
        {"row before category", row, "before the first category"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder for each case, so an image found below could not come from an earlier
        // one.
        pmltest::TempDir dir;
        const QString image = dir.File("image.dat");
        // The recent line is added to every case so that the lack of a recent record is not what
        // stops the run.
        GeneratorRun run = Generate(dir, std::string(kHead) + c.body + "recent 9\n", image);
        EXPECT_EQ(run.exitCode, 1);
        // Exit code 1 is the same for all mistakes; only the message shows that the intended rule
        // refused the table. No image may be left behind, or a build could go on with it.
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        EXPECT_FALSE(QFileInfo::exists(image));
    }

    pmltest::TempDir dir;
    // The same row that fits, but without a recent line, so this is the only rule left to break.
    GeneratorRun run = Generate(dir, std::string(kHead) + "category C | Label | letter\n" + row, dir.File("image.dat"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find("no record is marked recent"), std::string::npos) << run.errors;
}
