// The build-time generator of the hyphenation pattern table: the table it writes from the
// installed pattern file, and the files it refuses.
#include "tests/common/TestUtil.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>

#include <string>
#include <vector>

namespace {

// Both tests run the built generator as a separate process, on this file or on an edited copy of
// it, and judge it by exit code, error text and whether the output file exists. The expected
// figures, such as 4447 patterns, hold for this file's contents.
const QString kPatternFile = QStringLiteral("/usr/share/texlive/texmf-dist/tex/generic/hyphen/hyphen.tex");

struct GeneratorRun {
    int exitCode = -1;
    std::string errors;
};

// Blocks for up to 30 seconds. A timeout is recorded as a failure but does not stop the test, so
// the caller still gets a result to print.
GeneratorRun Generate(const QString& source, const QString& output)
{
    QProcess generator;
    generator.start(QStringLiteral(PML_BINARY_DIR "/tools/pml_hyphenation_gen"), {source, output});
    EXPECT_TRUE(generator.waitForFinished(30000));
    return {generator.exitCode(), generator.readAllStandardError().toStdString()};
}

std::string Text(const std::vector<unsigned char>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The installed file with one edit.
QString Edited(const pmltest::TempDir& dir, const std::string& from, const std::string& to)
{
    std::string text = Text(pmltest::ReadAll(kPatternFile));
    // Replaces the first match. The callers' "\n.ach4\n" carries both line ends, so it matches a
    // whole line and not a longer pattern that contains ".ach4".
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    // The name is fixed, so each call overwrites the copy of the case before.
    const QString path = dir.File(QStringLiteral("hyphen.tex"));
    EXPECT_TRUE(pmltest::WriteAll(path, std::vector<unsigned char>(text.begin(), text.end())));
    return path;
}

} // namespace

TEST(HyphenationTableGen, WritesTheTableFromTheInstalledFile)
{
    pmltest::TempDir dir;
    const QString output = dir.File(QStringLiteral("table.cpp"));
    const GeneratorRun run = Generate(kPatternFile, output);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::string table = Text(pmltest::ReadAll(output));
    // rfind with position 0 can match at the very start alone, which makes this a "begins with"
    // check.
    EXPECT_EQ(table.rfind("// Generated at build time by pml_hyphenation_gen from hyphen.tex", 0), 0u);
    EXPECT_NE(table.find("kHyphenationPatternCount = 4447;"), std::string::npos);
    EXPECT_NE(table.find("\"hy3ph\""), std::string::npos);
    // The exception list is not read: its entries are not patterns.
    EXPECT_EQ(table.find("as-so-ciate"), std::string::npos);
}

TEST(HyphenationTableGen, RefusesOtherFilesAndWritesNothing)
{
    pmltest::TempDir dir;
    const QString output = dir.File(QStringLiteral("table.cpp"));
    struct Case {
        std::string from, to, message;
    };
    // The length case counts the dot as a letter: ".achievem4" is the dot plus eight letters, 9 in
    // all, one over the longest pattern length of 8. ".a1c2h" and ".ach4" differ in digits but
    // share the letters ".ach".
    const std::vector<Case> cases = {
        {"\n.ach4\n", "\n", "patterns: 4446, expected 4447"},
        {"\n.ach4\n", "\n.ach4\n.acq4\n", "patterns: 4448, expected 4447"},
        {"\n.ach4\n", "\n.ach4\n.a1c2h\n", "the same letters"},
        {"\n.ach4\n", "\n.ach44\n", "two digits in a row"},
        {"\n.ach4\n", "\n.aCh4\n", "character 'C'"},
        {"\n.ach4\n", "\na.ch4\n", "a \".\" inside"},
        {"\n.ach4\n", "\n.achievem4\n", "has 9 letters"},
        {"\\patterns{", "\\pattern{", "no \\patterns{ block"},
    };
    for (const Case& c : cases) {
        const GeneratorRun run = Generate(Edited(dir, c.from, c.to), output);
        EXPECT_EQ(run.exitCode, 1) << c.to;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << c.to << ": " << run.errors;
        // All cases share one output path, so a table written by an earlier case would fail here
        // too.
        EXPECT_FALSE(QFileInfo::exists(output)) << c.to;
    }

    const GeneratorRun missing = Generate(dir.File(QStringLiteral("none.tex")), output);
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.errors.find("texlive-base"), std::string::npos) << missing.errors;
    EXPECT_FALSE(QFileInfo::exists(output));
}
