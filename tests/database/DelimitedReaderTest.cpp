#include "database/DelimitedReader.h"

#include "database/ExchangeText.h"
#include "tests/database/ExchangeTestUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The reader open on a file of the given bytes, closed with the object.
class OpenReader {
public:
    explicit OpenReader(std::string_view bytes, int32 separatorIndex = -1) : file_(bytes)
    {
        ok_ = OpenDelimitedReader(file_.Handle(), 10000, 24);
        if (separatorIndex >= 0) SetDelimiterByIndex(separatorIndex);
    }
    ~OpenReader() { CloseDelimitedReader(); }
    bool Ok() const { return ok_; }

private:
    xtest::BytesFile file_;
    bool ok_ = false;
};

std::vector<std::string> Fields()
{
    std::vector<std::string> out;
    for (int32 i = 0; i < GetDelimitedFieldCount(); ++i) out.emplace_back(GetDelimitedField(i));
    return out;
}

// Every line of the file, split.
std::vector<std::vector<std::string>> AllLines()
{
    std::vector<std::vector<std::string>> lines;
    while (ReadNextDelimitedLine()) lines.push_back(Fields());
    return lines;
}

using Lines = std::vector<std::vector<std::string>>;

} // namespace

TEST(DelimitedReader, SplitsLinesAtTheSeparator)
{
    struct Case {
        const char* text;
        int32 separator;
        Lines lines;
    } cases[] = {
        {"a,b,c\r\n", 1, {{"a", "b", "c"}}},
        {"a,,c\n", 1, {{"a", "", "c"}}},
        {"a,b,\r\n", 1, {{"a", "b", ""}}},
        // The last line counts without a line end, and splits as it would with one.
        {"a,b\r\nc,d", 1, {{"a", "b"}, {"c", "d"}}},
        {"a,b\r\nc,", 1, {{"a", "b"}, {"c", ""}}},
        {"x\ty\tz\n", 2, {{"x", "y", "z"}}},
        {"12:30:00\r", 3, {{"12", "30", "00"}}},
        {"a;b c\n", 4, {{"a", "b c"}}},
        {"a b  c\n", 0, {{"a", "b", "", "c"}}},
        // Separators 0-4 keep quotes as they stand.
        {"\"a,b\",c\n", 1, {{"\"a", "b\"", "c"}}},
        // A CR LF pair ends one line; LF LF swallows the empty line, CR LF CR LF keeps it.
        {"a\n\nb\n", 1, {{"a"}, {"b"}}},
        {"a\r\n\r\nb\r\n", 1, {{"a"}, {""}, {"b"}}},
    };
    for (const Case& c : cases) {
        OpenReader reader(c.text, c.separator);
        ASSERT_TRUE(reader.Ok());
        EXPECT_EQ(AllLines(), c.lines) << c.text;
    }
}

TEST(DelimitedReader, QuotedCommaReadsRecordsWithQuotesAndLineBreaks)
{
    OpenReader reader(xtest::ReadFixture("contacts-quoted.csv"), kDelimiterQuotedComma);
    const Lines expected = {
        {"Name", "Company", "Street", "Notes"}, // a header row is a record like any other
        {"Lee, Ann", "Acme \"Tools\" Ltd", "12 High St", "First line\r\nsecond line"},
        {"Bo", "", "4 Low Rd, Flat 2", ""},
        {"M\xFCller, J\xFCrgen", "Caf\xE9 S\xFC" "d", "Hauptstra\xDF" "e 5", "ends with a quote\""},
    };
    EXPECT_EQ(AllLines(), expected);
    // Records are counted, not physical lines: the fourth record is on the fifth line.
    ASSERT_TRUE(GotoDelimitedLine(4));
    EXPECT_EQ(std::string(GetDelimitedField(0)), "M\xFCller, J\xFCrgen");
    EXPECT_EQ(GetDelimitedLineNumber(), 4);
    ASSERT_TRUE(GotoDelimitedLine(2));
    EXPECT_EQ(std::string(GetDelimitedField(3)), "First line\r\nsecond line");
    // The field width counts the longest record with its own line end.
    const std::string longest = "\"Lee, Ann\",\"Acme \"\"Tools\"\" Ltd\",12 High St,\"First line\r\nsecond line\"\r";
    EXPECT_EQ(GetDelimitedFieldWidth(), int32(longest.size()) + 3);

    // Odd quoting as spreadsheets read it: text after a closing quote is kept, a quote inside an
    // unquoted field is a character, an unclosed quote runs to the end.
    OpenReader odd("\"ab\"cd,e\"f,\"unclosed, still\r\nopen", kDelimiterQuotedComma);
    EXPECT_EQ(AllLines(), (Lines{{"abcd", "e\"f", "unclosed, still\r\nopen"}}));
}

TEST(DelimitedReader, ReadsTheSameWhereverTheFilesPiecesEnd)
{
    // The file is read in pieces: a long first line puts the end of a piece on each byte in turn
    // of a CR LF pair, a doubled quote and a line break inside quotes.
    const size_t piece = size_t(kExchangeChunkSize);
    for (size_t n = piece - 12; n < piece + 8; ++n) {
        const std::string first(n, 'a');
        const std::string text = first + "\r\n\"q\"\"d\r\nx\",e\r\nlast";
        OpenReader quoted(text, kDelimiterQuotedComma);
        ASSERT_TRUE(quoted.Ok());
        // The records' width is measured first, so that the lines are then read in one sweep
        // from the start of the file.
        EXPECT_EQ(GetDelimitedFieldWidth(), int32(n) + 4);
        EXPECT_EQ(AllLines(), (Lines{{first}, {"q\"d\r\nx", "e"}, {"last"}})) << n;
        OpenReader plain(text, 1);
        EXPECT_EQ(AllLines(), (Lines{{first}, {"\"q\"\"d"}, {"x\"", "e"}, {"last"}})) << n;
    }
}

TEST(DelimitedReader, GuessesTheSeparatorFromTheFirstLine)
{
    struct Case {
        const char* text;
        char separator;
        int32 index;
    } cases[] = {
        {"a\tb\tc;d;e\n", '\t', 2}, // a tie keeps the earlier separator
        {"abc\n", ',', 1},
        {"a b,c,d\n", ',', 1},
        {"a b c,d\n", ' ', 0},
        {"a:b:c;d\n", ':', 3},
        {"x;y;z\r\n1,2,3,4,5\r\n", ';', 4},
    };
    for (const Case& c : cases) {
        OpenReader reader(c.text);
        EXPECT_EQ(GuessDelimiter(), c.separator) << c.text;
        SetDelimiterByChar(GuessDelimiter());
        EXPECT_EQ(GetDelimiterIndex(), c.index) << c.text;
        // Guessing rewinds: the first line comes next.
        ASSERT_TRUE(ReadNextDelimitedLine());
        EXPECT_EQ(GetDelimitedLineNumber(), 1);
    }

    // Characters outside the table give the blank; index 5 reports as the comma.
    OpenReader reader("a|b\n");
    SetDelimiterByChar('|');
    EXPECT_EQ(GetDelimiterIndex(), 0);
    SetDelimiterByIndex(5);
    EXPECT_EQ(GetDelimiterIndex(), 1);
    SetDelimiterByIndex(9);
    EXPECT_EQ(GetDelimiterIndex(), 0);
}

TEST(DelimitedReader, MovesToAnyLine)
{
    OpenReader reader("1,a\r\n2,b\r\n3,c\r\n4,d\r\n5,e\r\n6,f\r\n", 1);
    for (int32 i = 0; i < 5; ++i) ASSERT_TRUE(ReadNextDelimitedLine());
    EXPECT_EQ(std::string(GetDelimitedField(0)), "5");
    ASSERT_TRUE(GotoDelimitedLine(1)); // rewinds
    EXPECT_EQ(std::string(GetDelimitedField(1)), "a");
    ASSERT_TRUE(GotoDelimitedLine(3)); // reads on
    EXPECT_EQ(std::string(GetDelimitedField(0)), "3");
    ASSERT_TRUE(GotoDelimitedLine(3)); // splits the same line again
    EXPECT_EQ(std::string(GetDelimitedField(0)), "3");
    EXPECT_EQ(std::string(GetDelimitedField(7)), ""); // no such field
    EXPECT_FALSE(GotoDelimitedLine(7));
    EXPECT_FALSE(GotoDelimitedLine(0));
    RewindDelimitedReader();
    ASSERT_TRUE(ReadNextDelimitedLine());
    EXPECT_EQ(std::string(GetDelimitedField(0)), "1");
}

TEST(DelimitedReader, FieldWidthAndTrimming)
{
    // The last line counts even without a line end, also when it is the longest.
    {
        OpenReader reader("ab\r\nlongest,line", 1);
        EXPECT_EQ(GetDelimitedFieldWidth(), 12 + 3);
        ASSERT_TRUE(GotoDelimitedLine(2));
        EXPECT_EQ(std::string(GetDelimitedField(0)), "longest");
    }
    {
        OpenReader reader("  a  ,b \n", 1);
        SetDelimitedTrim(true, false);
        ASSERT_TRUE(ReadNextDelimitedLine());
        EXPECT_EQ(Fields(), (std::vector<std::string>{"  a", "b"}));
        SetDelimitedTrim(true, true);
        ASSERT_TRUE(GotoDelimitedLine(1));
        EXPECT_EQ(Fields(), (std::vector<std::string>{"a", "b"}));
    }
    // An empty file has no lines; without a file nothing is read.
    {
        OpenReader reader("", 1);
        ASSERT_TRUE(reader.Ok());
        EXPECT_FALSE(ReadNextDelimitedLine());
    }
    EXPECT_FALSE(ReadNextDelimitedLine());
    EXPECT_EQ(GetDelimitedField(0), nullptr);
    EXPECT_EQ(GetDelimitedFieldWidth(), 0);
}

TEST(DelimitedReader, CharacterSets)
{
    struct Case {
        std::string bytes;
        std::string field;
    } cases[] = {
        {"\xEF\xBB\xBF" "Caf\xC3\xA9,x\n", "Caf\xE9"},             // UTF-8 with its mark
        {"Caf\xC3\xA9,x\n", "Caf\xE9"},                            // UTF-8 without it
        {"Caf\xE9,x\n\xC3\xA9,y\n", "Caf\xE9"},                    // Windows-1252: one invalid byte decides
        {std::string("\xFF\xFE" "C\0a\0f\0\xE9\0,\0x\0\n\0", 16), "Caf\xE9"}, // UTF-16 LE
        {std::string("\xFE\xFF\0C\0a\0f\0\xE9\0,\0x\0\n", 16), "Caf\xE9"},    // UTF-16 BE
        {"\xE2\x82\xAC \xE4\xB8\xAD,x\n", "\x80 ?"},               // the euro sign, and a character 1252 lacks
    };
    for (const Case& c : cases) {
        OpenReader reader(c.bytes, 1);
        ASSERT_TRUE(ReadNextDelimitedLine()) << xtest::Hex(c.bytes);
        EXPECT_EQ(std::string(GetDelimitedField(0)), c.field) << xtest::Hex(c.bytes);
        EXPECT_EQ(std::string(GetDelimitedField(1)), "x") << xtest::Hex(c.bytes);
    }

    OpenReader reader(xtest::ReadFixture("contacts-semicolon.csv"));
    SetDelimiterByChar(GuessDelimiter());
    EXPECT_EQ(GetDelimiterIndex(), 4);
    EXPECT_EQ(AllLines(), (Lines{{"Vorname", "Nachname", "Ort", "PLZ"},
                                 {"J\xFCrgen", "M\xFCller", "K\xF6ln", "50667"},
                                 {"Ann", "Lee", "\"Oslo\"", "0150"}}));
}

TEST(DelimitedReader, ALineOfMoreFieldsThanItTakesGivesTheFirstOnesAndTheNextLineWhole)
{
    auto fields = [](int32 n, const std::string& each) {
        std::vector<std::string> out;
        for (int32 i = 0; i < n; ++i) out.push_back(each + std::to_string(i));
        return out;
    };
    auto joined = [](const std::vector<std::string>& parts, char separator) {
        std::string text;
        for (const std::string& p : parts) text += (text.empty() ? "" : std::string(1, separator)) + p;
        return text;
    };
    const std::vector<std::string> many = fields(kDelimitedColumnLimit + 44, "f");
    const std::vector<std::string> taken(many.begin(), many.begin() + kDelimitedColumnLimit);
    const std::vector<std::string> exact(taken);
    // Fields long enough that the line runs over several of the file's pieces.
    const std::vector<std::string> wide =
        fields(kDelimitedColumnLimit + 2, std::string(size_t(kExchangeChunkSize) / 100, 'w'));
    const std::vector<std::string> wideTaken(wide.begin(), wide.begin() + kDelimitedColumnLimit);
    struct Case {
        std::string text;
        int32 separator;
        std::vector<std::string> first;
        bool more;
    } cases[] = {
        {joined(many, ',') + "\r\nnext,line\r\n", 1, taken, true},
        {joined(many, '\t') + "\nnext\tline", 2, taken, true},
        {joined(exact, ';') + "\r\nnext;line\r\n", 4, exact, false},
        {joined(exact, ',') + ",\r\nnext,line\r\n", 1, exact, true}, // one more, empty field
        {joined(wide, ',') + "\r\nnext,line\r\n", 1, wideTaken, true},
        // Quoted commas: a quoted field after the last one taken may hold commas and line ends.
        {joined(many, ',') + ",\"x,\r\ny\"\r\nnext,line\r\n", kDelimiterQuotedComma, taken, true},
    };
    for (const Case& c : cases) {
        OpenReader reader(c.text, c.separator);
        ASSERT_TRUE(reader.Ok());
        EXPECT_EQ(GetDelimitedLineCount(), 2);
        ASSERT_TRUE(ReadNextDelimitedLine());
        EXPECT_EQ(Fields(), c.first) << c.separator;
        EXPECT_EQ(DelimitedLineHasMoreFields(), c.more) << c.separator;
        ASSERT_TRUE(ReadNextDelimitedLine());
        EXPECT_EQ(Fields(), (std::vector<std::string>{"next", "line"})) << c.separator;
        EXPECT_FALSE(DelimitedLineHasMoreFields());
        EXPECT_FALSE(ReadNextDelimitedLine());
        // Going back splits the line as before.
        ASSERT_TRUE(GotoDelimitedLine(1));
        EXPECT_EQ(Fields(), c.first) << c.separator;
        EXPECT_EQ(DelimitedLineHasMoreFields(), c.more) << c.separator;
        ASSERT_TRUE(GotoDelimitedLine(2));
        EXPECT_EQ(std::string(GetDelimitedField(1)), "line");
    }

    // A line held only up to a field at one separator is whole at another.
    OpenReader reader(joined(many, ',') + "\tsecond\tthird\r\n", 1);
    ASSERT_TRUE(GotoDelimitedLine(1));
    EXPECT_TRUE(DelimitedLineHasMoreFields());
    SetDelimiterByIndex(2);
    ASSERT_TRUE(GotoDelimitedLine(1));
    EXPECT_EQ(Fields(), (std::vector<std::string>{joined(many, ','), "second", "third"}));
    EXPECT_FALSE(DelimitedLineHasMoreFields());
}

// A field longer than the reader holds (a file of one line and no separator picked by mistake)
// gives its first kDelimitedFieldLimit bytes, says so, and leaves the fields after it and the next
// line whole; in quoted commas what is held of a quoted field still ends at its field.
TEST(DelimitedReader, AFieldLongerThanItHoldsGivesItsFirstPartAndTheRestOfTheLineWhole)
{
    const size_t limit = size_t(kDelimitedFieldLimit);
    const std::string huge(3 * limit + 17, 'x');
    const std::string held(limit, 'x');
    // A quoted field with doubled quotes and a comma inside, cut where it is held.
    std::string quotedText;
    while (quotedText.size() < 2 * limit) quotedText += "ab\"\"c,d";
    struct Case {
        const char* what;
        std::string text;
        int32 separator;
        std::vector<std::string> first;
    } cases[] = {
        {"one field, no separator", huge + "\r\nnext,line\r\n", 1, {held}},
        {"a long field between short ones", "a," + huge + ",b\r\nnext,line\r\n", 1, {"a", held, "b"}},
        {"the separator first", "," + huge + "\nnext,line", 1, {"", held}},
        {"quoted commas, unquoted", "a," + huge + ",b\r\nnext,line\r\n", kDelimiterQuotedComma, {"a", held, "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenReader reader(c.text, c.separator);
        ASSERT_TRUE(reader.Ok());
        ASSERT_TRUE(ReadNextDelimitedLine());
        EXPECT_EQ(Fields(), c.first);
        EXPECT_TRUE(DelimitedLineHasLongField());
        EXPECT_FALSE(DelimitedLineHasMoreFields());
        ASSERT_TRUE(ReadNextDelimitedLine());
        EXPECT_EQ(Fields(), (std::vector<std::string>{"next", "line"}));
        EXPECT_FALSE(DelimitedLineHasLongField());
        EXPECT_TRUE(GotoDelimitedLine(1));
        EXPECT_EQ(Fields(), c.first);
    }

    // A quoted field cut inside its quotes still ends there: the field after it is its own.
    OpenReader reader("\"" + quotedText + "\",after\r\nnext,line\r\n", kDelimiterQuotedComma);
    ASSERT_TRUE(ReadNextDelimitedLine());
    ASSERT_EQ(GetDelimitedFieldCount(), 2);
    const std::string first = GetDelimitedField(0);
    EXPECT_EQ(first.substr(0, 12), "ab\"c,dab\"c,d");
    EXPECT_LE(first.size(), limit);
    EXPECT_GE(first.size(), limit * 3 / 4);
    EXPECT_EQ(std::string(GetDelimitedField(1)), "after");
    EXPECT_TRUE(DelimitedLineHasLongField());
    ASSERT_TRUE(ReadNextDelimitedLine());
    EXPECT_EQ(Fields(), (std::vector<std::string>{"next", "line"}));

    // A line read at one separator with a field held in part is whole at another.
    OpenReader other(huge + "\tsecond\r\n", 1);
    ASSERT_TRUE(GotoDelimitedLine(1));
    EXPECT_TRUE(DelimitedLineHasLongField());
    SetDelimiterByIndex(2);
    ASSERT_TRUE(GotoDelimitedLine(1));
    EXPECT_EQ(Fields(), (std::vector<std::string>{held, "second"}));
}

TEST(DelimitedReader, CountsTheLinesAndGuessesFromWhatALineBufferHoldsOfTheFirstLine)
{
    struct Case {
        std::string text;
        int32 separator;
        int32 lines;
    } cases[] = {
        {"a\n\nb\n", 1, 2},   // LF LF swallows the empty line
        {"a\r\n\r\nb", 1, 3}, // the last line counts without a line end
        {"", 1, 0},
        {"\"a\r\nb\",c\r\nd\r\n", kDelimiterQuotedComma, 2}, // records, not lines
        {"\"a\r\nb\",c\r\nd\r\n", 1, 3},
    };
    for (const Case& c : cases) {
        OpenReader reader(c.text, c.separator);
        EXPECT_EQ(GetDelimitedLineCount(), c.lines) << xtest::Hex(c.text);
        int32 read = 0;
        while (ReadNextDelimitedLine()) ++read;
        EXPECT_EQ(read, c.lines) << xtest::Hex(c.text);
    }
    // The guess counts what a line buffer of 10,000 bytes holds of the first line: 9,999
    // characters, whatever follows them.
    OpenReader tabs(std::string(5000, '\t') + std::string(4999, ',') + std::string(3000, ',') + "\r\n,,\r\n");
    EXPECT_EQ(GuessDelimiter(), '\t');
    OpenReader commas(std::string(4999, '\t') + std::string(5000, ',') + "\t\t\t\r\n");
    EXPECT_EQ(GuessDelimiter(), ',');
}

TEST(DelimitedReader, ACharacterSplitBetweenTheFilesPiecesIsReadWhole)
{
    // The file is read in pieces: the end of the first piece falls on each byte of a two-byte
    // UTF-8 character in turn, and of a byte that begins one without its end.
    const size_t piece = size_t(kExchangeChunkSize);
    for (size_t n = piece - 4; n < piece + 2; ++n) {
        const std::string start(n, 'a');
        {
            OpenReader reader(start + "\xC3\xA9,x\n", 1);
            ASSERT_TRUE(ReadNextDelimitedLine());
            EXPECT_EQ(std::string(GetDelimitedField(0)), start + "\xE9") << n;
        }
        {
            OpenReader reader(start + "\xC3,x\n", 1); // not UTF-8: read as Windows-1252
            ASSERT_TRUE(ReadNextDelimitedLine());
            EXPECT_EQ(std::string(GetDelimitedField(0)), start + "\xC3") << n;
        }
    }
}
