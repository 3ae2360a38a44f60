// Keys in a text box: the key event from the framework's record, typing, deleting and moving the
// caret with and without a selection in a chain of two boxes, the refusals, and click ranges.
#include "tests/text/KeyEditTestKit.h"

#include "platform/Region.h"
#include "platform/framework/FwKeys.h"

namespace pmltest {
namespace {

using plat::kVkBack;
using plat::kVkDelete;
using plat::kVkDown;
using plat::kVkEnd;
using plat::kVkHome;
using plat::kVkLeft;
using plat::kVkReturn;
using plat::kVkRight;
using plat::kVkUp;

// Sends each key through the whole path: the framework's translation, the conversion to a text key
// event, then the classification. Keys that are not handed over must leave the event alone.
TEST(TextKeyEventTest, FromTheFrameworksKeyRecord)
{
    struct Case {
        const char* what;
        FwKeyRecord record;
        bool handed;
        int32 character;
        int32 vk;
        bool shift;
        TextKey kind;
    };
    // fromLatin1 turns each byte into one character, so the three bytes of the euro row arrive as
    // three characters.
    auto key = [](int qt, Qt::KeyboardModifiers m, const char* text) {
        return FwTranslateKey(qt, m, QString::fromLatin1(text));
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    // 38 is both the virtual key of Up and the character code of '&'. A record that has a
    // character must count as typing, whatever its key code says.
    FwKeyRecord handMade;
    handMade.vk = 38;
    handMade.hasChar = true;
    handMade.ch = '&';
    // The punctuation rows are chosen because their character codes equal navigation key codes:
    // '.' is 46 like Delete, '&' 38 like Up, '(' 40 like Down, '%' 37 like Left, the apostrophe 39
    // like Right, '$' 36 like Home and '#' 35 like End. They must still come out as Type, so the
    // character alone cannot tell the two apart; the virtual key has to be looked at as well.
    const std::vector<Case> cases = {
        {"Delete", key(Qt::Key_Delete, none, "\x7f"), true, 46, 46, false, TextKey::Delete},
        {"Home", key(Qt::Key_Home, none, ""), true, 36, 36, false, TextKey::Home},
        {"End", key(Qt::Key_End, none, ""), true, 35, 35, false, TextKey::End},
        {"Shift+Left", key(Qt::Key_Left, shift, ""), true, 37, 37, true, TextKey::Left},
        {"Up", key(Qt::Key_Up, none, ""), true, 38, 38, false, TextKey::Up},
        {"Right", key(Qt::Key_Right, none, ""), true, 39, 39, false, TextKey::Right},
        {"Down", key(Qt::Key_Down, none, ""), true, 40, 40, false, TextKey::Down},
        {"F1", key(Qt::Key_F1, none, ""), false, 0, 0, false, TextKey::Type},
        {"Page Up", key(Qt::Key_PageUp, none, ""), false, 0, 0, false, TextKey::Type},
        {"Insert", key(Qt::Key_Insert, none, ""), false, 0, 0, false, TextKey::Type},
        {"'.'", key(Qt::Key_Period, none, "."), true, '.', plat::kVkOemPeriod, false, TextKey::Type},
        {"'&'", key(Qt::Key_Ampersand, shift, "&"), true, '&', '7', true, TextKey::Type},
        {"'('", key(Qt::Key_ParenLeft, shift, "("), true, '(', '9', true, TextKey::Type},
        {"'%'", key(Qt::Key_Percent, shift, "%"), true, '%', '5', true, TextKey::Type},
        {"'''", key(Qt::Key_Apostrophe, none, "'"), true, '\'', plat::kVkOemQuote, false, TextKey::Type},
        {"'$'", key(Qt::Key_Dollar, shift, "$"), true, '$', '4', true, TextKey::Type},
        {"'#'", key(Qt::Key_NumberSign, shift, "#"), true, '#', '3', true, TextKey::Type},
        {"'&' on the Up key's code", handMade, true, '&', 0, false, TextKey::Type},
        {"Backspace", key(Qt::Key_Backspace, none, "\b"), true, 8, kVkBack, false, TextKey::Backspace},
        {"Enter", key(Qt::Key_Return, none, "\r"), true, 13, kVkReturn, false, TextKey::Type},
        {"Shift+Enter", key(Qt::Key_Return, shift, "\r"), true, 13, kVkReturn, true, TextKey::Type},
        {"Tab", key(Qt::Key_Tab, none, "\t"), true, 9, plat::kVkTab, false, TextKey::Type},
        {"Esc", key(Qt::Key_Escape, none, "\x1b"), false, 0, 0, false, TextKey::Type},
        {"Ctrl+A", key(Qt::Key_A, ctrl, "\x01"), false, 0, 0, false, TextKey::Type},
        {"Ctrl+Enter", key(Qt::Key_Return, ctrl, "\n"), false, 0, 0, false, TextKey::Type},
        {"Ctrl+Backspace", key(Qt::Key_Backspace, ctrl, "\x7f"), false, 0, 0, false, TextKey::Type},
        {"euro sign", key(0x20AC, none, "\xe2\x82\xac"), true, 0, 0, false, TextKey::Type},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // -5 is a value no case expects, so a write to the event of a refused key shows up.
        TextKeyEvent e{-5, -5, false};
        ASSERT_EQ(MakeTextKeyEvent(c.record, &e), c.handed);
        if (!c.handed) {
            EXPECT_EQ(e.character, -5); // untouched
            continue;
        }
        // A 0 in the table means that character and key code are not compared, as for the euro
        // sign.
        if (c.character != 0) { EXPECT_EQ(e.character, c.character); }
        if (c.character != 0) { EXPECT_EQ(e.virtualKey, c.vk); }
        EXPECT_EQ(e.shift, c.shift);
        EXPECT_EQ(ClassifyTextKey(e), c.kind);
    }
}

TEST_F(KeyEditTest, BackspaceAtTheStoryStartDoesNothingAndAtAParagraphStartJoins)
{
    Box({0, 0, 200, 200});
    Story({"ab", "cd"});
    At(0, 0);
    const auto before = Records();
    EXPECT_TRUE(Key(8, kVkBack));
    EXPECT_EQ(Records(), before);
    EXPECT_EQ(Pos(CaretPosition()), "0:0");
    // The key is still reported to the host as a modification, although no record byte changed.
    EXPECT_EQ(host.modified, 1);

    At(1, 0);
    EXPECT_TRUE(Key(8, kVkBack));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"abcd\r"}));
    // The caret stands where the two texts met, after the two characters of "ab".
    EXPECT_EQ(Pos(CaretPosition()), "0:2");
    EXPECT_TRUE(engine.PendingAttributes());
    // The box was laid out again and drawn.
    EXPECT_EQ(Lines().Count(), 1);
    // Four letters and the paragraph mark, which counts as a character of the line.
    EXPECT_EQ(Lines().Line(1).count, 5);

    // One character inside a line: the local reflow.
    At(0, 3);
    // With the caret at 3, Backspace takes the character at 2, the "c", and the line drops from 5
    // to 4 characters.
    EXPECT_TRUE(Key(8, kVkBack));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"abd\r"}));
    EXPECT_EQ(Pos(CaretPosition()), "0:2");
    EXPECT_EQ(Lines().Line(1).count, 4);

    // Delete at the last paragraph's mark has nothing to take.
    At(0, 3);
    EXPECT_TRUE(Nav(kVkDelete));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"abd\r"}));
    At(0, 0);
    EXPECT_TRUE(Nav(kVkDelete));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"bd\r"}));
    EXPECT_EQ(Pos(CaretPosition()), "0:0");
}

TEST_F(KeyEditTest, WithoutAnActiveBoxNoKeyIsHandled)
{
    Story({"ab"});
    // HandleKey returns false here, whereas keys that are refused or have no effect in the other
    // tests still return true.
    host.active = nullptr;
    EXPECT_FALSE(Key('x', 'X'));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"ab\r"}));
}

TEST_F(KeyEditTest, TypingAtTheEndOfAFullBoxMovesTheCaretIntoTheNextBox)
{
    FakeTextBox* first = Box({0, 0, 100, 32});
    FakeTextBox* second = Box({0, 100, 100, 200});
    Story({"aaaa bbbb cccc dddd", "xy"});
    // Positions 0 to 4 are "aaaa " and 5 to 9 "bbbb ", so textEnd names the last character shown,
    // the blank at 9, and not the position behind it.
    ASSERT_EQ(Pos(first->textEnd), "0:9");
    // The caret after the box's last character.
    At(0, 10);
    Type("x");
    EXPECT_EQ(Texts()[0], "aaaa bbbb xcccc dddd\r");
    // The "x" goes in at 10, which is already the first character of the second box. Host and
    // engine must both switch to that box, and the caret follows the new character to 11.
    EXPECT_EQ(host.active, second);
    EXPECT_EQ(engine.ActiveBox(), second);
    EXPECT_EQ(Pos(CaretPosition()), "0:11");
    EXPECT_EQ(Lines(1).Line(1).first, 10);

    // Typing inside the first box's text stays there and reflows locally.
    host.active = first;
    // The host's active box, the engine's box and the text rectangle describe the same box and are
    // changed together; setting one alone would leave the engine working with the other box's
    // geometry.
    engine.SetActiveBox(first);
    engine.SetTextRect(first->GetTextArea());
    At(0, 1);
    Type("z");
    EXPECT_EQ(Texts()[0], "azaaa bbbb xcccc dddd\r");
    EXPECT_EQ(host.active, first);
    EXPECT_EQ(Pos(CaretPosition()), "0:2");
}

TEST_F(KeyEditTest, AmpersandAndParenthesisOverASelectionReplaceItWhileUpAndDownNavigate)
{
    Box({0, 0, 200, 200});
    Story({"hello world", "second line"});
    At(0, 0);
    Select({0, 0}, {0, 5});
    // The '&' comes with the virtual key of '7', so it is text although its character code 38 is
    // that of Up. The five characters of "hello" give way to one, which puts the caret at 1.
    EXPECT_TRUE(Key('&', '7', true));
    EXPECT_EQ(Texts()[0], "& world\r");
    EXPECT_FALSE(host.hasSelection);
    EXPECT_EQ(Pos(CaretPosition()), "0:1");
    // Replacing the selection costs one page redraw and one rebinding of the text manager, not one
    // for the deletion and another for the insertion.
    EXPECT_EQ(Calls("RedrawPage"), 1);
    EXPECT_EQ(Calls("RebindTextManager"), 1);

    At(1, 0);
    Select({1, 0}, {1, 6});
    EXPECT_TRUE(Key('(', '9', true));
    EXPECT_EQ(Texts()[1], "( line\r");

    // The same codes as key events of their own navigate: Up (38) and Down (40) collapse the
    // selection to its start, then move the caret between the lines.
    At(1, 3);
    Select({1, 2}, {1, 4});
    // Character and virtual key are both 38 here, which marks the key as Up. This first press just
    // collapses the selection to 1:2; it takes the second press to reach the line above.
    EXPECT_TRUE(Key(38, 38));
    EXPECT_FALSE(host.hasSelection);
    EXPECT_EQ(Pos(CaretPosition()), "1:2");
    EXPECT_EQ(Texts()[1], "( line\r");
    // Up and Down aim for the remembered caret point, so it is set to the collapsed position
    // before the caret changes lines.
    engine.RememberCaretPoint();
    EXPECT_TRUE(Key(38, 38));
    EXPECT_EQ(Pos(CaretPosition()), "0:2");
    EXPECT_TRUE(Key(40, 40));
    EXPECT_EQ(Pos(CaretPosition()), "1:2");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"& world\r", "( line\r"}));
}

TEST_F(KeyEditTest, SmartQuotesOpenAfterASpaceAndCloseOtherwise)
{
    Box({0, 0, 300, 200});
    Story({""});
    host.typographicQuotes = true;
    At(0, 0);
    // The character before the caret decides. At the paragraph start, after a blank and after a
    // tab the opening form is used; after "a", after "c" and after another quote the closing one.
    Key('"', plat::kVkOemQuote, true);
    Type("a");
    Key('"', plat::kVkOemQuote, true);
    Type(" ");
    // The pair follows the character typed, whatever the Shift state says.
    Key('"', plat::kVkOemQuote, false);
    Key('\'', plat::kVkOemQuote, true);
    Type("b\t");
    Key('\'', plat::kVkOemQuote);
    Type("c");
    Key('\'', plat::kVkOemQuote);
    // The literal is split after \x93 and \xb4 because a hex escape takes in all hex digits that
    // follow, and "a" and "b" are hex digits.
    EXPECT_EQ(Texts()[0], std::string("\x93" "a\x94 \x93\xb4" "b\t`c\xb4\r"));

    host.typographicQuotes = false;
    Key('"', plat::kVkOemQuote, true);
    // The caret is still at the paragraph's end, so the plain quote must be the last character
    // before the mark.
    EXPECT_EQ(Texts()[0].substr(Texts()[0].size() - 2), "\"\r");
}

TEST_F(KeyEditTest, ShiftEnterTypesAForcedLineEndAndEnterSplits)
{
    Box({0, 0, 300, 200});
    Story({"abcd"});
    At(0, 2);
    EXPECT_TRUE(Key(13, kVkReturn, true));
    // The forced line end is stored as a zero byte. The length 6 is given explicitly because a
    // string built from the bare literal would stop at that byte.
    EXPECT_EQ(Texts(), (std::vector<std::string>{std::string("ab\0cd\r", 6)}));
    EXPECT_EQ(Pos(CaretPosition()), "0:3");
    EXPECT_EQ(Lines().Count(), 2); // the forced line end breaks the line
    // The caret is at 3, just behind the zero byte, so the split leaves the zero byte in the first
    // paragraph and moves "cd" to the second.
    EXPECT_TRUE(Key(13, kVkReturn));
    EXPECT_EQ(engine.Count(), 2);
    EXPECT_EQ(Texts()[1], "cd\r");
    EXPECT_EQ(Pos(CaretPosition()), "1:0");
}

TEST_F(KeyEditTest, AParagraphOverTheLimitRefusesEveryKeyWith504)
{
    Box({0, 0, 100, 40});
    Story({std::string(65501, 'a')});
    At(0, 10);
    const auto before = Records();
    // Typing, both deletions, a plain and a shifted arrow and Enter: keys that would merely move
    // the caret are refused as well, each with its own alert, so the story and the caret at 10
    // stay as they were.
    const std::vector<TextKeyEvent> keys = {{'x', 'X', false}, {8, kVkBack, false}, {46, 46, false},
                                            {37, 37, false},   {39, 39, true},      {13, kVkReturn, false}};
    for (const TextKeyEvent& k : keys) EXPECT_TRUE(engine.HandleKey(k));
    ASSERT_EQ(alerts.recorder.shown.size(), keys.size());
    EXPECT_EQ(Trimmed(alerts.recorder.Last().text), "Paragraph is too large. Please make a new one.");
    EXPECT_EQ(Records(), before);
    EXPECT_EQ(Pos(CaretPosition()), "0:10");
}

TEST_F(KeyEditTest, KeysThatWouldCutAnInlineFieldBeep)
{
    Box({0, 0, 300, 200});
    AddParagraph("abXcd");
    // Makes the single "X" at position 2 the field; the layout that follows replaces it with the
    // field's name, so the field's length is no longer 1.
    engine.MarkFieldRun(2, 3, 1);
    FlowChain(); // the field shows its name
    const std::string shown = Texts()[0];
    ASSERT_EQ(engine.LoadParagraph(0), 0);
    int32 fieldStart = -1;
    // FindFieldRun gives the length and, through the pointer, the start, so fieldEnd is the
    // position just behind the field.
    const int32 fieldEnd = 2 + engine.FindFieldRun(2, &fieldStart);
    ASSERT_EQ(fieldStart, 2);
    // The cases put the caret at 4 to be inside the field, which needs a name of at least three
    // characters.
    ASSERT_GT(fieldEnd, 4);
    const auto before = Records();
    struct Case {
        int32 caret;
        TextKeyEvent key;
        int16 beep;
    };
    // Backspace looks at the character before the caret and Delete at the one behind it. That is
    // why Backspace is refused at fieldEnd and Delete at 2. Backspace reports kind 12, Delete and
    // typing kind 5.
    const std::vector<Case> cases = {
        {4, {8, kVkBack, false}, 12},        // inside
        {fieldEnd, {8, kVkBack, false}, 12}, // right after it: its last character
        {4, {46, 46, false}, 5},
        {2, {46, 46, false}, 5}, // right before it: its first character
        {4, {'x', 'X', false}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caret);
        host.beepKinds.clear();
        At(0, c.caret);
        EXPECT_TRUE(engine.HandleKey(c.key));
        EXPECT_EQ(host.beepKinds, std::vector<int16>{c.beep});
        EXPECT_EQ(Records(), before);
    }
    // Unlike host.beepKinds, this recorder is not cleared between the cases, so it holds the
    // total.
    EXPECT_EQ(beeps.recorder.beeps.size(), cases.size()); // every one a simple system beep
    // Typing at either edge of the field is fine.
    host.beepKinds.clear();
    At(0, 2);
    Type("x");
    // The "x" typed before the field has moved it by one, so its end is now at fieldEnd + 1.
    At(0, fieldEnd + 1);
    Type("y");
    EXPECT_TRUE(host.beepKinds.empty());
    EXPECT_EQ(Texts()[0], "abx" + shown.substr(2, size_t(fieldEnd - 2)) + "ycd\r");
}

// A chain of two boxes: box 1 shows "aaaa " and "bbbb ", box 2 "cccc dddd" and "xy".
class ChainKeyTest : public KeyEditTest {
protected:
    // The boxes must exist before Story() is called, since Story() flows the text into the chain
    // at once.
    void SetUp() override
    {
        KeyEditTest::SetUp();
        first = Box({0, 0, 100, 32});
        second = Box({0, 100, 100, 200});
        Story({"aaaa bbbb cccc dddd", "xy"});
    }

    // Keeps the host's active box, the engine's box and the engine's text rectangle in step when a
    // test changes boxes by hand.
    void Activate(FakeTextBox* box)
    {
        host.active = box;
        engine.SetActiveBox(box);
        engine.SetTextRect(box->GetTextArea());
    }

    FakeTextBox* first = nullptr;
    FakeTextBox* second = nullptr;
};

TEST_F(ChainKeyTest, NavigationAtTheBoxesFirstAndLastLines)
{
    ASSERT_EQ(Lines(0).Count(), 2);
    ASSERT_EQ(Pos(first->textEnd), "0:9");
    // Boxes are numbered 1 and 2 here, before the key as well as after it.
    struct Case {
        const char* what;
        int32 box;
        StoryPosition from;
        int32 vk;
        bool shift;
        const char* caret;
        const char* selection; // "" for none
        int32 activeAfter;
    };
    // Within a box the column is kept: 0:7 is column 2 of the line starting at 5, and Up leads to
    // column 2 of the line starting at 0. Across boxes it is not: Up from 0:12 gives 0:8 and Down
    // from 0:7 gives 0:10, the second box's first character. The shifted keys that change boxes
    // leave no selection. On the story's first line Up goes to its start, on its last line Down
    // goes to the paragraph mark, 1:2.
    const std::vector<Case> cases = {
        {"Home", 1, {0, 7}, kVkHome, false, "0:5", "", 1},
        {"Shift+Home", 1, {0, 7}, kVkHome, true, "0:5", "0:5-0:7", 1},
        {"End", 1, {0, 6}, kVkEnd, false, "0:9", "", 1},
        {"Shift+End", 1, {0, 6}, kVkEnd, true, "0:9", "0:6-0:9", 1},
        {"Left", 1, {0, 5}, kVkLeft, false, "0:4", "", 1},
        {"Shift+Left", 1, {0, 5}, kVkLeft, true, "0:4", "0:4-0:5", 1},
        {"Right", 1, {0, 8}, kVkRight, false, "0:9", "", 1},
        {"Shift+Right", 1, {0, 8}, kVkRight, true, "0:9", "0:8-0:9", 1},
        {"Right past the box", 1, {0, 9}, kVkRight, false, "0:10", "", 2},
        {"Left before the box", 2, {0, 10}, kVkLeft, false, "0:9", "", 1},
        {"Up", 1, {0, 7}, kVkUp, false, "0:2", "", 1},
        {"Shift+Up", 1, {0, 7}, kVkUp, true, "0:2", "0:2-0:7", 1},
        {"Up on the story's first line", 1, {0, 2}, kVkUp, false, "0:0", "", 1},
        {"Up on the box's first line", 2, {0, 12}, kVkUp, false, "0:8", "", 1},
        {"Shift+Up on the box's first line", 2, {0, 12}, kVkUp, true, "0:8", "", 1},
        {"Down", 1, {0, 2}, kVkDown, false, "0:7", "", 1},
        {"Shift+Down", 1, {0, 2}, kVkDown, true, "0:7", "0:2-0:7", 1},
        {"Down on the box's last line", 1, {0, 7}, kVkDown, false, "0:10", "", 2},
        {"Shift+Down on the box's last line", 1, {0, 7}, kVkDown, true, "0:10", "", 2},
        {"Down on the story's last line", 2, {1, 1}, kVkDown, false, "1:2", "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Activate(c.box == 1 ? first : second);
        // The cases share one host, so a selection left by the previous case must go before the
        // caret is placed.
        host.hasSelection = false;
        // Sets the anchor along with the caret; the shifted cases select from this position.
        At(c.from.paragraph, c.from.character);
        EXPECT_TRUE(Nav(c.vk, c.shift));
        EXPECT_EQ(Pos(CaretPosition()), c.caret);
        const std::string selection =
            host.hasSelection ? Pos(host.selectionStart) + "-" + Pos(host.selectionEnd) : std::string();
        EXPECT_EQ(selection, c.selection);
        EXPECT_EQ(host.active, c.activeAfter == 1 ? first : second);
        EXPECT_EQ(engine.ActiveBox(), host.active);
        // A selection the caret key left shown drops the tool's undo step.
        EXPECT_EQ(Calls("ClearUndo"), host.hasSelection ? 1 : 0);
        // Cleared after each case, so that the ClearUndo count covers one key press.
        host.calls.clear();
    }
}

TEST_F(KeyEditTest, RightOnAFullUnlinkedBoxHidesTheCaret)
{
    Box({0, 0, 100, 32});
    Story({"aaaa bbbb cccc dddd"});
    ASSERT_EQ(Lines().Count(), 2);
    ASSERT_EQ(Lines().Line(2).End(), 10);
    At(0, 7);
    EXPECT_TRUE(Nav(kVkRight));
    EXPECT_EQ(Calls("HideCaret"), 0);
    EXPECT_EQ(Pos(CaretPosition()), "0:8");
    EXPECT_TRUE(Nav(kVkRight));
    // Reaching 9 hides the caret, though its position still moves there.
    EXPECT_EQ(Calls("HideCaret"), 1);
    EXPECT_EQ(Pos(CaretPosition()), "0:9");
    EXPECT_FALSE(host.hasSelection);

    // A box that shows the whole story keeps its caret at the story's end.
    host.boxes.clear();
    host.active = nullptr;
    engine.DeleteAll();
    Box({0, 0, 100, 32});
    Story({"aaaa bbbb"});
    At(0, 8);
    // Drops the HideCaret recorded in the first half, which would otherwise be counted below.
    host.calls.clear();
    EXPECT_TRUE(Nav(kVkRight));
    EXPECT_EQ(Calls("HideCaret"), 0);
    // Position 9 is now the paragraph mark, the end of the story, and not a place where the text
    // is cut off.
    EXPECT_EQ(Pos(CaretPosition()), "0:9");
}

TEST_F(ChainKeyTest, SelectionKeys)
{
    Activate(first);
    // Shift+Left at the box's first character beeps and keeps the selection.
    At(0, 0);
    // At() left the caret at 0:0, the selection's start, so a shifted arrow moves that end and the
    // other one stays.
    Select({0, 0}, {0, 3});
    EXPECT_TRUE(Nav(kVkRight, true)); // the caret is the start: the start moves on
    EXPECT_EQ(Pos(host.selectionStart) + "-" + Pos(host.selectionEnd), "0:1-0:3");
    // Puts the caret on the other end, 0:3, so that Shift+Left now moves the selection's end.
    At(0, 3);
    EXPECT_TRUE(Nav(kVkLeft, true));
    EXPECT_EQ(Pos(host.selectionStart) + "-" + Pos(host.selectionEnd), "0:1-0:2");
    // Without Shift the selection collapses to the caret.
    EXPECT_TRUE(Nav(kVkRight));
    EXPECT_FALSE(host.hasSelection);
    // The selection ended at 0:2, so Right does not stop at its edge but goes one character on.
    EXPECT_EQ(Pos(CaretPosition()), "0:3");

    // Shift+Down on the box's last line beeps; Down without Shift collapses to the start.
    At(0, 7);
    // With a selection already shown, Shift+Down does not go over to the next box as it does in
    // the table of navigation cases; it is refused with kind 5 and the selection stays.
    Select({0, 6}, {0, 7});
    host.beepKinds.clear();
    EXPECT_TRUE(Nav(kVkDown, true));
    EXPECT_EQ(host.beepKinds, std::vector<int16>{5});
    EXPECT_TRUE(host.hasSelection);
    EXPECT_TRUE(Nav(kVkDown));
    EXPECT_FALSE(host.hasSelection);
    EXPECT_EQ(Pos(CaretPosition()), "0:6");

    // Shift+Home on one line: line start .. caret.
    At(0, 8);
    Select({0, 7}, {0, 8});
    EXPECT_TRUE(Nav(kVkHome, true));
    EXPECT_EQ(Pos(host.selectionStart) + "-" + Pos(host.selectionEnd), "0:5-0:8");

    // Delete over a selection across lines.
    At(0, 3);
    // Positions 3 to 6, "a bb", are removed: "aaa" and "bb" from two lines join to "aaabb". The
    // end position 7 itself is not part of the selection.
    Select({0, 3}, {0, 7});
    EXPECT_TRUE(Nav(kVkDelete));
    EXPECT_EQ(Texts()[0], "aaabb cccc dddd\r");
    EXPECT_FALSE(host.hasSelection);
    EXPECT_EQ(Pos(CaretPosition()), "0:3");
    // The test needs at least one reflow request and leaves the exact number open.
    EXPECT_GE(Calls("MarkChainForReflow 1"), 1);
}

TEST_F(ChainKeyTest, DeletingAWholeStorySelectionLeavesOneParagraphAndTheCaretInTheFirstBox)
{
    Activate(second);
    At(1, 1);
    // The whole-story flag is set without start and end positions, so the deletion has to go by
    // the flag. It begins with the caret in the second box to show that the caret moves back to
    // the first.
    host.storySelected = true;
    host.hasSelection = true;
    EXPECT_TRUE(Key(8, kVkBack));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"\r"}));
    EXPECT_FALSE(host.storySelected);
    EXPECT_FALSE(host.hasSelection);
    EXPECT_EQ(host.active, first);
    EXPECT_EQ(Pos(CaretPosition()), "0:0");
}

TEST_F(KeyEditTest, ClickRangesOfWordLineAndParagraph)
{
    Box({0, 0, 300, 200});
    Story({"  hello, wo:rld@x9 end"});
    // Kind 2 is the word, 3 the line and 4 the paragraph; kinds 1 and 5 give an empty range, 0 to
    // 0.
    struct Case {
        int32 caret;
        int32 kind;
        int32 start;
        int32 end;
    };
    // "hello" is 2 to 6, so its range ends at 7, on the comma. A caret at 7 still picks the word
    // before it. The colon and the "@" do not end a word: from 9 the range runs to 18 and takes in
    // "wo:rld@x9". The paragraph range starts at 2, leaving out the two leading blanks, while the
    // line range starts at 0. 22 is the position of the paragraph mark.
    const std::vector<Case> cases = {
        {4, 2, 2, 7},   {9, 2, 9, 18},  {2, 2, 2, 7}, {7, 2, 2, 7}, {20, 2, 19, 22},
        {4, 3, 0, 22},  {4, 4, 2, 22},  {4, 1, 0, 0}, {4, 5, 0, 0},
        {0, 2, 0, 22}, // an end of 0 on the box's last line: that line's last character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.caret) + " kind " + std::to_string(c.kind));
        At(0, c.caret);
        // Starting at -1 tells a range of 0 to 0 that was really written from variables left
        // alone.
        int32 s = -1, e = -1;
        engine.GetClickRange(&s, &e, c.kind);
        EXPECT_EQ(s, c.start);
        EXPECT_EQ(e, c.end);
    }
}

TEST_F(ChainKeyTest, ClickRangesInAParagraphThatGoesOnInTheNextBox)
{
    Activate(first);
    // Line and paragraph end where this box stops showing the paragraph.
    int32 s = -1, e = -1;
    At(0, 6);
    // The caret at 6 is in the line "bbbb ", which starts at 5. Its end is given as 9, the box's
    // textEnd.
    engine.GetClickRange(&s, &e, 3);
    EXPECT_EQ(s, 5);
    EXPECT_EQ(e, 9);
    engine.GetClickRange(&s, &e, 4);
    EXPECT_EQ(s, 0);
    // The paragraph has 19 characters before its mark, but the range stops at 9, the last one this
    // box shows.
    EXPECT_EQ(e, 9);
    EXPECT_EQ(engine.Selection().startPara, 0);

    // An end of 0 on the box's first line (not its last): the paragraph's last character.
    host.boxes.clear();
    host.active = nullptr;
    engine.DeleteAll();
    Box({0, 0, 100, 200});
    Story({" aaa bbbb cccc"});
    ASSERT_GE(Lines().Count(), 2);
    At(0, 0);
    engine.GetClickRange(&s, &e, 2);
    EXPECT_EQ(s, 0);
    // One blank, three letters, a blank, four letters, a blank and four letters make 14, so the
    // end is the paragraph mark's position.
    EXPECT_EQ(e, 14);
}

TEST_F(KeyEditTest, ASelectionOutsideItsParagraphsIsHandledSafely)
{
    // The frame table's selection comes from the document file: it may name any position.
    Box({0, 0, 200, 200});
    Story({"abc", "def"});
    // In turn: characters before and behind the text, both ends behind it, paragraphs -3 and 7 of
    // a story that has two, and an end that lies before its start.
    const std::vector<std::pair<StoryPosition, StoryPosition>> selections = {
        {{0, -5}, {0, 500}}, {{1, 400}, {1, 900}}, {{-3, 0}, {7, 2}}, {{0, 2}, {0, -40}}};
    // Covers the different ways a key uses a selection: replacing it by a typographic quote,
    // deleting it, extending it by character, line or to the line end, and splitting the
    // paragraph.
    const std::vector<TextKeyEvent> keys = {{'"', plat::kVkOemQuote, true}, {8, kVkBack, false},
                                            {39, 39, true},                 {38, 38, true},
                                            {13, kVkReturn, false},         {35, 35, true}};
    host.typographicQuotes = true;
    for (const auto& [start, end] : selections) {
        // The story is not rebuilt between the 24 rounds, so later selections meet whatever text
        // the earlier edits have left.
        for (const TextKeyEvent& k : keys) {
            SCOPED_TRACE(Pos(start) + "-" + Pos(end) + " key " + std::to_string(k.character));
            At(0, 0);
            Select(start, end);
            EXPECT_TRUE(engine.HandleKey(k));
            engine.HighlightSelection(nullptr);
            engine.RemoveHighlight();
            // Paragraph 0 must still exist, because the next round puts the caret there.
            ASSERT_GE(engine.Count(), 1);
            ASSERT_EQ(engine.LoadParagraph(engine.CurrentIndex()), 0);
            // The count includes the paragraph mark, so the caret may stand on the mark but not
            // behind it.
            EXPECT_LT(engine.Caret(), engine.CharCount());
        }
    }
}

TEST_F(ChainKeyTest, EachBoxHighlightsOnlyItsPartOfTheSelection)
{
    Activate(first);
    Select({0, 1}, {0, 3});
    // The selection lies wholly in the first box, so the second has nothing to show: the result is
    // 0 and no region is made.
    EXPECT_EQ(engine.HighlightSelection(second), 0);
    EXPECT_FALSE(engine.HighlightRegion());
    // Across both boxes: the second shows it from its first line.
    Select({0, 6}, {0, 12});
    ASSERT_EQ(engine.HighlightSelection(second), 1);
    plat::Rect box;
    plat::GetRgnBox(engine.HighlightRegion(), box);
    const TextLine& l = Lines(1).Line(1);
    // The second box's first line starts at 10 and the selection ends before 12, so two characters
    // are shown; at 10 units each the right edge is 20.
    EXPECT_EQ(box, (plat::Rect{1, l.top - l.ascent, 20, l.top + l.descent}));
    EXPECT_EQ(engine.ActiveBox(), first); // the geometry was the second box's for the while
    engine.RemoveHighlight();
}

} // namespace
} // namespace pmltest
