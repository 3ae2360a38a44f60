// The rules of the validating edits, without widgets.
#include "database/Dates.h"
#include "controls/EditRules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds the state of an edit by hand; start and end are offsets into the text, and equal ones
// mean a caret with nothing selected.
EditText At(std::string text, int32 start, int32 end)
{
    EditText e;
    e.text = std::move(text);
    e.selStart = start;
    e.selEnd = end;
    return e;
}
EditText AtEnd(std::string text)
{
    // The length has to be read before the text is moved away in the next line.
    const auto n = static_cast<int32>(text.size());
    return At(std::move(text), n, n);
}

TEST(EditRulesTest, TypedCharacterFilterAndLengthLimit)
{
    // The returned filter keeps a reference to e, so it may be used only while that case row
    // exists. Here it lives no longer than one ClassifyTypedChar call.
    const auto intAllows = [](const EditText& e) { return [&e](uint8 ch, int32 pos) { return IntEditAllows(e, ch, pos); }; };
    struct Case {
        EditText e;
        int32 max;
        uint8 ch;
        bool ctrl;
        TypedChar want;
    } cases[] = {
        {AtEnd("12"), 255, '3', false, TypedChar::Insert},
        {AtEnd("12"), 255, '-', false, TypedChar::Refuse},    // a sign after a digit
        {At("12", 0, 0), 255, '-', false, TypedChar::Insert}, // a sign in front
        {At("-12", 0, 0), 255, '+', false, TypedChar::Refuse},
        {AtEnd("12"), 255, 'a', false, TypedChar::Refuse},
        {AtEnd("12"), 2, '3', false, TypedChar::Drop},   // the limit drops silently
        {At("12", 0, 1), 2, '3', false, TypedChar::Insert}, // replacing a selected character fits
        {AtEnd("12"), 2, 'a', false, TypedChar::Drop},   // the limit comes before the beep
        {AtEnd("12"), 255, 27, true, TypedChar::Swallow}, // Ctrl+[
        {AtEnd("12"), 255, 29, true, TypedChar::Swallow}, // Ctrl+]
        {AtEnd("12"), 255, 13, false, TypedChar::Swallow},
        {AtEnd("12"), 255, 9, false, TypedChar::Swallow},
        {AtEnd("12"), 255, 8, false, TypedChar::Default}, // Backspace
        {AtEnd("12"), 255, 'c', true, TypedChar::Default},
        {AtEnd("12"), 255, 0xE9, false, TypedChar::Insert}, // above 126: no class test
        {AtEnd("12"), 2, 0xE9, false, TypedChar::Drop},
    };
    for (const Case& c : cases) {
        // The limit is weighed against the length left once the selection is gone: "12" with one
        // character selected and a limit of 2 gives 2 - 1 + 1 = 2, which fits, while a caret at
        // the end would give 3.
        EXPECT_EQ(ClassifyTypedChar(c.e, c.max, c.ch, c.ctrl, false, intAllows(c.e)), c.want)
            << c.e.text << " + " << int(c.ch) << " max " << c.max;
    }
}

TEST(EditRulesTest, CharacterClassesOfEachKind)
{
    // Text fields: letters, digits and 33 punctuation characters.
    for (const char ch : std::string("aZ09 -+~`!@#$%^&*()_=,.:;\\|[]{}/?'\"<>")) EXPECT_TRUE(TextEditAllows(static_cast<uint8>(ch))) << ch;
    EXPECT_FALSE(TextEditAllows(127));
    // ... the letters of 1252 beyond ASCII as well; not its other signs, nor the superscript
    // figures, nor the State and ZIP edits, which keep their own tests.
    struct Byte {
        uint8 ch;
        bool text;
    };
    // 0xD7 and 0xF7 are refused although 0xC9, 0xDF, 0xF6 and 0xFF around them pass, so one range
    // test over the high bytes would not do.
    const Byte bytes[] = {
        {0xC5, true},  {0xF6, true},  {0xC9, true},  {0xDF, true},  {0xFF, true},  {0x8A, true},
        {0x9C, true},  {0x9F, true},  {0xAA, true},  {0xB5, true},  {0xBA, true},  {0xD7, false},
        {0xF7, false}, {0xA9, false}, {0xB2, false}, {0xBC, false}, {0x80, false}, {0xA0, false},
        {0x81, false}, {0x96, false},
    };
    for (const Byte& b : bytes) {
        EXPECT_EQ(TextEditAllows(b.ch), b.text) << int(b.ch);
        EXPECT_FALSE(StateEditAllows(b.ch)) << int(b.ch);
        EXPECT_FALSE(ZipEditAllows(b.ch, true)) << int(b.ch);
    }
    // Dates: digits, and separators while fewer than two are there.
    EXPECT_TRUE(DateEditAllows(AtEnd("12"), '/'));
    // One separator is there, so a second may follow, and it need not be the same sign as the
    // first.
    EXPECT_TRUE(DateEditAllows(AtEnd("12-3"), ':'));
    // '/' and '-' count together: one of each already makes two.
    EXPECT_FALSE(DateEditAllows(AtEnd("1/2-3"), '/'));
    EXPECT_FALSE(DateEditAllows(AtEnd("12"), 'a'));
    EXPECT_TRUE(StateEditAllows('n'));
    EXPECT_FALSE(StateEditAllows('1'));
    // ZIP codes: digits and '-' in the domestic mode, anything in the international one.
    EXPECT_TRUE(ZipEditAllows('-', true));
    EXPECT_FALSE(ZipEditAllows('A', true));
    EXPECT_TRUE(ZipEditAllows('A', false));
    // Picture paths: all but the seven characters a file name cannot hold.
    for (const char ch : std::string("/*?\"<>|")) EXPECT_FALSE(PictureEditAllows(static_cast<uint8>(ch))) << ch;
    EXPECT_TRUE(PictureEditAllows('\\'));
    EXPECT_TRUE(PictureEditAllows(':'));
}

// The test looks at what would be left after the selection is replaced. "12.5" without its 2 is
// "1.5", which still has a '.', so another is refused; without its ".5" it is "12", and a '.' may
// come.
TEST(EditRulesTest, FloatDotAndSignFollowTheSelection)
{
    struct Case {
        EditText e;
        uint8 ch;
        bool want;
    } cases[] = {
        {At("12.5", 1, 2), '.', false}, // the 2 selected: a second '.'
        {At("12.5", 2, 4), '.', true},  // the .5 selected: the '.' is replaced
        {AtEnd("125"), '.', true},
        {At("-1.5", 0, 0), '-', false},
        {At("-1.5", 0, 1), '+', true}, // the sign selected
        {At("1.5", 0, 0), '+', true},
        {At("1.5", 1, 1), '-', false},
    };
    for (const Case& c : cases) {
        // A typed character lands at the start of the selection, so that is the position handed to
        // the filter.
        EXPECT_EQ(FloatEditAllows(c.e, c.ch, c.e.selStart), c.want) << c.e.text << " " << c.e.selStart << ".." << c.e.selEnd << " " << c.ch;
    }
}

TEST(EditRulesTest, PasteIsAllOrNothing)
{
    const EditText e = AtEnd("1");
    const auto intAllows = [&e](uint8 ch, int32 pos) { return IntEditAllows(e, ch, pos); };
    EXPECT_FALSE(PasteAllowed(e, 255, "12a", intAllows));
    EXPECT_TRUE(PasteAllowed(e, 255, "234", intAllows));
    // The lengths add up before anything is inserted: 1 + 3 = 4 is over 3, and no part of the
    // paste is kept.
    EXPECT_FALSE(PasteAllowed(e, 3, "234", intAllows)) << "a too-long paste is refused whole";
    // The selected 9 makes room: 2 - 1 + 1 = 2 is just the limit.
    EXPECT_TRUE(PasteAllowed(At("19", 1, 2), 2, "5", intAllows));
    // Each pasted character is tested at its own position: a sign only at 0.
    const EditText empty = AtEnd("");
    EXPECT_TRUE(PasteAllowed(empty, 255, "-5", [&](uint8 ch, int32 pos) { return IntEditAllows(empty, ch, pos); }));
    // The '-' would land at position 1, so it is refused and takes the valid 5 with it.
    EXPECT_FALSE(PasteAllowed(empty, 255, "5-", [&](uint8 ch, int32 pos) { return IntEditAllows(empty, ch, pos); }));
}

TEST(EditRulesTest, ANotesPasteThatWouldPassTheLimitKeepsTheStartThatFitsAndNoHalfLineEnd)
{
    const struct {
        const char* stored;
        // Signed, because the limit less the length of a longer note falls below zero. Such a
        // value has to count as no room, not turn into a huge unsigned length.
        int64 room;
        const char* fits;
    } cases[] = {
        {"abcdef", 6, "abcdef"},                          // all of it
        {"abcdef", 9, "abcdef"},   {"abcdef", 4, "abcd"}, // the start that fits
        {"ab\r\ncd", 4, "ab\r\n"},                        // a whole line end
        {"ab\r\ncd", 3, "ab"},                            // not the CR without its LF
        {"ab\r\ncd", 2, "ab"},     {"abc", 0, ""},        // no room
        {"abc", -5, ""},                                  // a longer note already there
    };
    for (const auto& c : cases) EXPECT_EQ(MemoPasteThatFits(c.stored, c.room), c.fits) << c.stored << " in " << c.room;
}

TEST(EditRulesTest, ReformattingWhileTyped)
{
    // Nine or eleven digits get a '-' after the fifth; the return value tells whether the text was
    // changed. The caret at 9 was the end of the old text, so it moves to 10, the end of the new
    // one.
    EditText zip = AtEnd("123456789");
    ASSERT_TRUE(ReformatZipText(zip));
    EXPECT_EQ(zip.text, "12345-6789");
    EXPECT_EQ(zip.selStart, 10) << "a caret at the end stays at the end";
    EditText zipMid = At("12345678901", 3, 3);
    ASSERT_TRUE(ReformatZipText(zipMid));
    EXPECT_EQ(zipMid.text, "12345-678901");
    EXPECT_EQ(zipMid.selStart, 3) << "else the old selection start";
    // Seven digits are neither of the lengths that get a '-', so the text is left alone.
    EditText zip7 = AtEnd("1234567");
    EXPECT_FALSE(ReformatZipText(zip7));
    // A text that already has its '-' must come back unchanged, or reformatting after every
    // keystroke would add another.
    EditText done = AtEnd("12345-6789");
    EXPECT_FALSE(ReformatZipText(done));

    EditText state = AtEnd("ny");
    ASSERT_TRUE(UpperCaseStateText(state));
    EXPECT_EQ(state.text, "NY");
    EXPECT_EQ(state.selStart, 2);

    // A separator goes in only when the digit after it arrives: "12" waits, "123" becomes "12/3".
    // The second one copies the first, so "12-345" gives "12-34-5".
    struct DateCase {
        const char* in;
        const char* out; // null: unchanged
    } dates[] = {{"123", "12/3"}, {"12/345", "12/34/5"}, {"12-345", "12-34-5"}, {"12", nullptr}, {"12/34", nullptr}, {"1234", nullptr}, {"12/34/5", nullptr}};
    for (const DateCase& c : dates) {
        // The caret starts at 0, so finding it at the end afterwards shows that the insertion
        // moved it.
        EditText e = At(c.in, 0, 0);
        EXPECT_EQ(InsertDateSeparator(e), c.out != nullptr) << c.in;
        if (c.out) {
            EXPECT_EQ(e.text, c.out);
            EXPECT_EQ(e.selStart, static_cast<int32>(e.text.size())) << "the caret goes to the end";
        }
    }
}

TEST(EditRulesTest, ValidationAtAFixedToday)
{
    // Completing a partial date depends on today, so the day is pinned to get the same result on
    // any date. The earlier provider is kept and put back below for the tests that follow.
    const TodayProvider previous = SetTodayProvider([] { return CivilDate{2026, 12, 19}; });
    std::string three = "3";
    // The text is completed in place: a lone "3" grows to a full date of ten characters.
    EXPECT_TRUE(CompleteAndCheckDate(three, 0));
    EXPECT_EQ(three.size(), 10u);
    std::string bad = "13/45/2001";
    EXPECT_FALSE(CompleteAndCheckDate(bad, 0));
    EXPECT_EQ(bad, "13/45/2001") << "the text stays as typed";
    std::string dayFirst = "13/12/2001";
    // Mode 1 takes the day first, so 13/12/2001 is a valid date; mode 0 takes the month first, and
    // there is no month 13.
    EXPECT_TRUE(CompleteAndCheckDate(dayFirst, 1));
    // The text is assigned anew so that this check does not depend on what the call before left in
    // it.
    EXPECT_FALSE(CompleteAndCheckDate(dayFirst = "13/12/2001", 0));
    std::string empty;
    EXPECT_TRUE(CompleteAndCheckDate(empty, 0));
    EXPECT_TRUE(empty.empty());
    SetTodayProvider(previous);

    // Letter case and trailing blanks do not matter, but a third letter does: "NYC" is not cut
    // down to "NY".
    EXPECT_TRUE(IsKnownStateCode("ny"));
    EXPECT_TRUE(IsKnownStateCode("AR  "));
    EXPECT_FALSE(IsKnownStateCode("XY"));
    EXPECT_FALSE(IsKnownStateCode("NYC"));
    // An empty ZIP code passes, so the field may be left blank. The '-' is not counted, which
    // makes "12345-6789" nine digits.
    EXPECT_TRUE(IsValidZipDigitCount(""));
    EXPECT_TRUE(IsValidZipDigitCount("12345-6789"));
    EXPECT_FALSE(IsValidZipDigitCount("1234567"));
}

TEST(EditRulesTest, NavigationKeyCodes)
{
    EXPECT_EQ(NavigationKeyCode(13, false, false), 13);
    EXPECT_EQ(NavigationKeyCode(33, false, false), 33);
    EXPECT_EQ(NavigationKeyCode(40, false, false), 40);
    // 0 means that the key is not for navigation and stays with the edit.
    EXPECT_EQ(NavigationKeyCode(37, false, false), 0) << "Left moves inside the text";
    EXPECT_EQ(NavigationKeyCode(219, false, false), 0);
    // The bracket keys navigate only with the first flag set, and then return the character
    // itself: 91 is '[' and 93 is ']'. With both flags they return 123 '{' and 125 '}'.
    EXPECT_EQ(NavigationKeyCode(219, true, false), 91);
    EXPECT_EQ(NavigationKeyCode(219, true, true), 123);
    EXPECT_EQ(NavigationKeyCode(221, true, false), 93);
    EXPECT_EQ(NavigationKeyCode(221, true, true), 125);
}

TEST(EditRulesTest, MemoTextHandling)
{
    // Lone CRs become CR LF only if the text has no CR LF at all; a single one anywhere turns the
    // conversion off for the whole text.
    EXPECT_EQ(MemoTextForDisplay("a\rb\r"), "a\r\nb\r\n");
    EXPECT_EQ(MemoTextForDisplay("a\r\nb\rc"), "a\r\nb\rc") << "a text with CR LF stays";
    // A lone LF is not touched either.
    EXPECT_EQ(MemoTextForDisplay("a\nb"), "a\nb");

    // Longer than the 32000 bytes that are kept, with the special bytes at the front where they
    // survive the cut.
    std::string bytes(40000, 'x');
    bytes[1] = '\x01';
    bytes[2] = '\xE9';
    bytes[3] = '\0';
    bytes[4] = '\t';
    bytes[5] = '\r';
    bytes[6] = '\n';
    bytes[7] = '\x7F';
    const std::string text = DroppedTextFileContents(bytes);
    ASSERT_EQ(text.size(), 32000u);
    // 0x01, 0xE9 and the zero byte each turn into one blank, so later characters keep their
    // positions. Tab, CR, LF and 0x7F stay.
    EXPECT_EQ(text.substr(0, 8), std::string("x  \x20\t\r\n\x7F"));
    // The extension is compared exactly, with its dot and in lower case; a shorter beginning of it
    // does not match.
    EXPECT_TRUE(IsTextFileExtension(".txt"));
    EXPECT_FALSE(IsTextFileExtension(".TXT"));
    EXPECT_FALSE(IsTextFileExtension(".tx"));
}

} // namespace
