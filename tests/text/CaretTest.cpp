// Placing the caret on laid-out lines: line lookup, the spaces dropped at a break, the caret
// point and height in document and view units, and switching to the box that shows a position.
#include "tests/text/TextDrawTestKit.h"

namespace pmltest {
namespace {

class CaretTest : public TextDrawTest {};

TEST_F(CaretTest, FindLineAndTheSpacesDroppedAtABreak)
{
    Box({0, 0, 75, 200});
    host.settings.wordWrap = 0;
    AddParagraph("  aaaaa   bb"); // "  aaaaa" | 3 spaces dropped | "bb\r"
    FlowChain();
    ASSERT_EQ(Lines().Count(), 2);
    ASSERT_EQ(Lines().Line(2).first, 10);
    EXPECT_EQ(engine.FindLine(3, 0), 1);
    EXPECT_EQ(engine.FindLine(7, 0), 1); // at the first line's end, no later line starts there
    EXPECT_EQ(engine.FindLine(11, 0), 2);
    EXPECT_EQ(engine.FindLine(3, 1), 0);

    for (int32 c : {7, 8, 9}) {
        SCOPED_TRACE(c);
        EXPECT_EQ(engine.ClampToLine(c, 0, 1), 10);
        EXPECT_EQ(engine.ClampToLine(c, 0, 0), 6);
    }
    EXPECT_EQ(engine.ClampToLine(4, 0, 1), 4);
    EXPECT_EQ(engine.ClampToLine(4, 3, 1), 65535);
    host.textToolCurrent = false;
    EXPECT_EQ(engine.ClampToLine(8, 0, 1), 8);
    host.textToolCurrent = true;

    ASSERT_EQ(engine.LoadParagraph(0), 0);
    EXPECT_EQ(engine.SetCaret(8, 1), 10);
    EXPECT_EQ(engine.SetCaret(8, 0), 6);
    EXPECT_EQ(engine.SetCaret(99, 1), 12);
    // No line shows the paragraph: the caret stays clamped inside it.
    Lines().Clear();
    EXPECT_EQ(engine.SetCaret(5, 1), 5);
    EXPECT_EQ(engine.SetCaret(500, 1), 12);
}

TEST_F(CaretTest, CaretPointFollowsDrawingAndStaysInsideTheArea)
{
    Box({10, 0, 110, 200});
    AddStyled("a b c d e", AddStyle([](TextStyle& s) { s.paragraph.alignment = kAlignJustify; }));
    FlowChain();
    ASSERT_EQ(engine.LoadParagraph(0), 0);
    const TextLine L = Lines().Line(1);
    const std::vector<std::pair<uint16, int32>> expected = {{0, 11}, {1, 20}, {2, 33}, {4, 56}, {8, 100}, {9, 109}};
    for (auto [caret, x] : expected) {
        SCOPED_TRACE(caret);
        engine.SetCaretRaw(caret);
        plat::Point p;
        engine.GetCaretScreenPoint(&p, true);
        EXPECT_EQ(p.x, x);
        EXPECT_EQ(p.y, L.top + L.descent);
        EXPECT_EQ(engine.CaretHeight(), L.ascent + L.descent);
        engine.GetCaretDocPoint(&p, false);
        EXPECT_EQ(p.x, caret == 0 ? 10 : caret == 9 ? 110 : x); // no clamping in document units
    }
    // The drawn characters sit where the caret goes before them.
    engine.DrawLines(1, 1, false, 0);
    const auto outs = TextOuts();
    ASSERT_EQ(outs.size(), 9u);
    EXPECT_EQ(outs[2].x, 33);
    EXPECT_EQ(outs[8].x, 100);

    // At a zoom of 1:2 the point is in view units.
    host.zoomDen = 2;
    engine.SetCaretRaw(4);
    plat::Point p;
    engine.GetCaretScreenPoint(&p, true);
    EXPECT_EQ(p.y, (L.top + L.descent) / 2);
    EXPECT_EQ(engine.CaretHeight(), (L.ascent + L.descent) / 2);
    host.zoomDen = 1;

    // A right-aligned full line keeps the caret left of the right edge.
    host.boxes.clear();
    host.active = nullptr;
    engine.DeleteAll();
    Box({0, 0, 100, 200});
    AddStyled("abcdefghij", AddStyle([](TextStyle& s) { s.paragraph.alignment = kAlignRight; }));
    FlowChain();
    engine.SetCaretRaw(10);
    engine.GetCaretScreenPoint(&p, false);
    EXPECT_EQ(p.x, 99);
}

TEST_F(CaretTest, EmptyParagraphTakesTheToolSizeAndHeightIsZeroPastTheLines)
{
    Box({0, 0, 100, 40});
    AddParagraph("");
    AddParagraph("abc");
    for (int i = 0; i < 4; ++i) AddParagraph("x");
    FlowChain();
    ASSERT_LT(Lines().Count(), 6);
    ASSERT_EQ(engine.LoadParagraph(0), 0);
    engine.SetCaretRaw(0);
    const TextLine L = Lines().Line(1);
    plat::Point p;
    host.toolSize = 20;
    engine.GetCaretScreenPoint(&p, true);
    EXPECT_EQ(p.y, L.top + L.descent + 8);
    EXPECT_EQ(engine.CaretHeight(), 22);
    host.toolSize = 12;
    engine.GetCaretScreenPoint(&p, true);
    EXPECT_EQ(p.y, L.top + L.descent);
    EXPECT_EQ(engine.CaretHeight(), L.ascent + L.descent);

    // A paragraph the box does not show: the last line, height 0.
    ASSERT_EQ(engine.LoadParagraph(5), 0);
    engine.SetCaretRaw(0);
    engine.GetCaretScreenPoint(&p, true);
    EXPECT_EQ(engine.CaretHeight(), 0);

    // A caret beyond the box's last line in a paragraph the box shows in part.
    host.boxes.clear();
    host.active = nullptr;
    engine.DeleteAll();
    Box({0, 0, 100, 40});
    AddParagraph("aaaa bbbb cccc dddd eeee ffff gggg");
    FlowChain();
    ASSERT_EQ(engine.LoadParagraph(0), 0);
    const TextLine last = Lines().Line(Lines().Count());
    ASSERT_LT(last.End(), engine.CharCount() - 1);
    engine.SetCaretRaw(uint16(last.End() + 2));
    engine.GetCaretScreenPoint(&p, true);
    EXPECT_EQ(engine.CaretHeight(), 0);
    EXPECT_EQ(p.y, last.top + last.descent);
    engine.SetCaretRaw(uint16(last.End() - 1));
    engine.GetCaretScreenPoint(&p, true);
    EXPECT_EQ(engine.CaretHeight(), last.ascent + last.descent);
    host.calls.clear();

    // Another tool, or a box without lines: the caret is hidden at (0, 0).
    host.textToolCurrent = false;
    engine.GetCaretScreenPoint(&p, true);
    EXPECT_EQ(p, plat::Point());
    host.textToolCurrent = true;
    Lines().Clear();
    engine.GetCaretScreenPoint(&p, true);
    EXPECT_EQ(p, plat::Point());
    EXPECT_EQ(host.calls, (std::vector<std::string>{"HideCaret", "HideCaret"}));
}

TEST_F(CaretTest, ActivateBoxAtSwitchesOnlyToAShownBoxOfTheChain)
{
    FakeTextBox* first = Box({0, 0, 100, 40});
    FakeTextBox* second = Box({0, 1000, 100, 1040});
    for (int i = 0; i < 5; ++i) AddParagraph("ab");
    FlowChain();
    ASSERT_EQ(second->textStart.paragraph, 1);

    // A position the active box shows itself.
    EXPECT_FALSE(engine.ActivateBoxAt(first, 0, 0));
    host.hidden.insert(2);
    EXPECT_FALSE(engine.ActivateBoxAt(first, 1, 3));
    EXPECT_TRUE(host.calls.empty());
    host.hidden.clear();
    EXPECT_TRUE(engine.ActivateBoxAt(first, 1, 3));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"LeaveBox", "ActivateBox 2 1"}));
    EXPECT_EQ(host.active, second);
    EXPECT_EQ(engine.AnchorParagraph(), 3);
    EXPECT_EQ(engine.AnchorChar(), 1);
    EXPECT_EQ(engine.CurrentIndex(), 3);
    // Already active.
    EXPECT_FALSE(engine.ActivateBoxAt(first, 1, 3));

    // A box of no chain never switches.
    host.boxes.clear();
    host.active = nullptr;
    FakeTextBox* alone = Box({0, 0, 100, 40});
    EXPECT_FALSE(engine.ActivateBoxAt(alone, 0, 0));
}

TEST_F(CaretTest, OverflowCheckMovesTheCaretIntoTheBoxOfTheChainThatShowsIt)
{
    FakeTextBox* first = Box({0, 0, 100, 40});
    FakeTextBox* second = Box({0, 1000, 100, 1040});
    for (int i = 0; i < 5; ++i) AddParagraph("ab");
    FlowChain();
    ASSERT_EQ(second->textStart.paragraph, 1);
    host.active = first;
    auto caretAt = [&](int32 paragraph, uint16 character) {
        ASSERT_EQ(engine.LoadParagraph(paragraph), 0);
        engine.SetCaretRaw(character);
    };

    // Inside the active box, or with a selection shown, nothing switches.
    caretAt(0, 1);
    EXPECT_FALSE(engine.ActivateOverflowBox(true));
    caretAt(3, 1);
    host.hasSelection = true;
    EXPECT_FALSE(engine.ActivateOverflowBox(true));
    host.hasSelection = false;
    EXPECT_TRUE(host.calls.empty());

    // Past the box's end: the box that shows the caret; back before its start: the first box.
    EXPECT_TRUE(engine.ActivateOverflowBox(true));
    EXPECT_EQ(host.active, second);
    EXPECT_EQ(engine.CurrentIndex(), 3);
    EXPECT_EQ(engine.Caret(), 1);
    caretAt(0, 0);
    EXPECT_TRUE(engine.ActivateOverflowBox(false));
    EXPECT_EQ(host.active, first);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"LeaveBox", "ActivateBox 2 1", "LeaveBox", "ActivateBox 1 1"}));
}

} // namespace
} // namespace pmltest
