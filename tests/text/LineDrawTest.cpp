// Drawing laid-out lines: character positions from the recorded TextOut calls (justification,
// alignment, tab leaders, hyphens, vertical positions) and pixels of rules, the overflow marker
// and erasing on small offscreen images.
#include "tests/text/TextDrawTestKit.h"

#include "platform/Region.h"

#include <QImage>

#include <algorithm>
#include <functional>

namespace pmltest {
namespace {

using Positions = std::vector<int32>;

// The recording device and the image share one switch, host.dc. Position tests leave it alone and
// read the recorded calls, while pixel tests call Image() first, after which drawing lands in
// image. Tests lay out with FlowChain() before drawing, because the draw calls work on the lines
// it produced.
class LineDrawTest : public TextDrawTest {
protected:
    // Returns the id of a new style that differs from the default in its alignment, ready to pass
    // to AddStyled.
    uint32 Aligned(int16 alignment)
    {
        return AddStyle([alignment](TextStyle& s) { s.paragraph.alignment = alignment; });
    }

    void DrawAll()
    {
        // Earlier calls are dropped first, so TextOuts() and Xs() describe this draw alone and can
        // be indexed from 0.
        device.ClearNotes();
        engine.DrawBox(nullptr, false);
    }

    // A white image drawn into instead of the recording device.
    QImage& Image(int32 width, int32 height, QRgb fill = qRgb(255, 255, 255))
    {
        image = QImage(width, height, QImage::Format_RGB32);
        image.fill(fill);
        imageDevice = std::make_unique<plat::ImageDevice>(&image);
        imageDc = std::make_unique<plat::Dc>(imageDevice.get());
        // From here on the engine draws through this context. The returned reference is the
        // fixture's own member, so a later call to Image() replaces the pixels behind it.
        host.dc = imageDc.get();
        return image;
    }

    // Declared in order of dependence: members are destroyed in reverse, so the context goes
    // before its device and the device before the image it points to.
    QImage image;
    std::unique_ptr<plat::ImageDevice> imageDevice;
    std::unique_ptr<plat::Dc> imageDc;
};

TEST_F(LineDrawTest, JustificationOffsetsAndZoomedCentring)
{
    TextLine L;
    L.right = 110;
    L.width = 100;
    L.spaces = 4;
    L.count = 20;
    // The extra is 110 - 100 = 10 over 4 spaces: 2 for each, held as a negative offset, and a
    // remainder of 2 that is handed out one unit at a time.
    engine.GetLineAlignment(L, kAlignJustify);
    EXPECT_EQ(engine.JustifyOffset(), -2);
    EXPECT_EQ(engine.JustifyRemainder(), 2);
    EXPECT_FALSE(engine.ShortSpacing());

    L.right = 103;
    // Now 3 extra units face 4 spaces, less than one unit for each.
    engine.GetLineAlignment(L, kAlignJustifyButLast);
    EXPECT_TRUE(engine.ShortSpacing());
    EXPECT_EQ(L.left, 0);

    // No spaces: the extra goes between characters, marked by 2000.
    L.right = 140;
    L.spaces = 0;
    L.count = 7;
    // The extra is 40. Seven characters count the paragraph mark, so six are visible with 5 gaps
    // between them: 40 / 5 = 8, stored as -(2000 + 8).
    engine.GetLineAlignment(L, kAlignJustify);
    EXPECT_EQ(engine.JustifyOffset(), -2008);

    TextLine C;
    C.right = 200;
    C.width = 100;
    // GetLineAlignment writes left into the line it is given, so each case works on a copy and C
    // keeps its unaligned values. Centring gives (200 - 100) / 2 = 50, right alignment 200 - 100 =
    // 100.
    TextLine c1 = C;
    engine.GetLineAlignment(c1, kAlignCenter);
    EXPECT_EQ(c1.left, 50);
    TextLine r1 = C;
    engine.GetLineAlignment(r1, kAlignRight);
    EXPECT_EQ(r1.left, 100);
    host.zoomDen = 2;
    TextLine c2 = C;
    engine.GetLineAlignment(c2, kAlignCenter);
    EXPECT_EQ(c2.left, 52);
    // A hyphenated line keeps room for its hyphen.
    TextLine r2 = C;
    r2.hyphenated = 1;
    host.zoomDen = 1;
    // Right alignment without the hyphen gave 100; the room kept for it moves the start 4 units
    // left, to 96.
    engine.GetLineAlignment(r2, kAlignRight);
    EXPECT_EQ(r2.left, 96);
}

TEST_F(LineDrawTest, JustifiedLinesSpreadPerSpaceOrPerCharacter)
{
    Box({0, 0, 100, 200});
    const uint32 justified = Aligned(kAlignJustify);
    AddStyled("a b c d e", justified); // 90 wide: 10 over 4 spaces
    AddStyled("abcdef", justified);    // one word: 40 over 5 gaps
    AddStyled("abcdefgh", justified);  // 20 over 7 gaps: 3 to the first six
    FlowChain();
    ASSERT_EQ(Lines().Count(), 3);

    device.ClearNotes();
    engine.DrawLines(1, 1, false, 0);
    // Ten units over 4 spaces are 2 each with 2 left over, so the first two spaces get 3. The
    // extra goes in front of the space: the first one is drawn at 10 + 3 = 13 and "b" at 23. The
    // last character starts at 90 and ends on the right edge, 100.
    EXPECT_EQ(Xs(), (Positions{0, 13, 23, 36, 46, 58, 68, 80, 90}));
    device.ClearNotes();
    engine.DrawLines(2, 2, false, 0);
    // Each step is the width 10 plus 40 / 5 = 8.
    EXPECT_EQ(Xs(), (Positions{0, 18, 36, 54, 72, 90}));
    device.ClearNotes();
    engine.DrawLines(3, 3, false, 0);
    // 20 / 7 is 2 with 6 left over, so six steps are 13 and the last is 12, which again puts the
    // final character at 90.
    EXPECT_EQ(Xs(), (Positions{0, 13, 26, 39, 52, 65, 78, 90}));
}

TEST_F(LineDrawTest, JustifyButLastLeavesTheLastLineAlone)
{
    Box({0, 0, 100, 200});
    AddStyled("aa bb", Aligned(kAlignJustify));
    FlowChain();
    DrawAll();
    // The text is 50 wide and has a single space, which takes all 50 extra units: it is drawn at
    // 20 + 50 = 70 and "bb" follows at 80 and 90.
    EXPECT_EQ(Xs(), (Positions{0, 10, 70, 80, 90}));

    host.justifyAllButLast = true; // the paragraph's alignment becomes 5
    DrawAll();
    const auto outs = TextOuts();
    // The only line of the paragraph is also its last, so it is no longer spread and goes out as
    // one call of five characters. No reflow happens in between; the flag takes effect at drawing.
    ASSERT_EQ(outs.size(), 1u);
    EXPECT_EQ(outs[0].x, 0);
    EXPECT_EQ(outs[0].count, 5);
}

TEST_F(LineDrawTest, AlignedLinesStartAtTheirOffset)
{
    Box({0, 0, 100, 200});
    AddStyled("abc", Aligned(kAlignCenter));
    AddStyled("abc", Aligned(kAlignRight));
    FlowChain();
    DrawAll();
    const auto outs = TextOuts();
    ASSERT_EQ(outs.size(), 2u);
    // Three characters are 30 wide: centred they start at (100 - 30) / 2 = 35, right-aligned at
    // 100 - 30 = 70.
    EXPECT_EQ(outs[0].x, 35);
    EXPECT_EQ(outs[1].x, 70);
}

TEST_F(LineDrawTest, DotLeaderFillsTheTabGap)
{
    Box({0, 0, 200, 100});
    AddParagraph("ab\tcd");
    // Gives the paragraph a tab table of its own, which SetOwnTabTable then fills.
    ASSERT_TRUE(engine.AddTabTable());
    TabTable t;
    t.hasStops = 1;
    t.stops[0].position = 65;
    t.stops[0].leader = '.';
    engine.SetOwnTabTable(t);
    FlowChain();
    DrawAll();
    const auto outs = TextOuts();
    // "a" and "b" come out as separate calls, then the leader, then "c" and "d". The tab itself
    // makes no call; it only moves "c" to the stop at 65.
    ASSERT_EQ(outs.size(), 5u);
    EXPECT_EQ(outs[2].x, 20); // the leader: a 45-unit gap holds 4 dots of 10
    EXPECT_EQ(outs[2].count, 4);
    EXPECT_EQ(outs[3].x, 65);
    EXPECT_EQ(outs[4].x, 75);
}

TEST_F(LineDrawTest, ZeroWidthLeaderOrSpaceDrawsNothing)
{
    // The number of leader dots is the gap over the width of one dot, as 45 / 10 gives 4 in the
    // test above. With a width of 0 that division has no answer, so the filler sets both fill
    // characters to 0 and the draw has to leave the fill out.
    engine.Metrics().SetFiller([](int16 font, int16 height, uint8 style, CharMetrics* m) {
        FixedMetrics(font, height, style, m);
        m->widths[uint8('.')] = 0;
        m->widths[uint8(' ')] = 0;
        return true;
    });
    Box({0, 0, 200, 100});
    AddStyled("ab\tc d", AddStyle([](TextStyle& s) {
                  s.chars.typeStyle = 4; // underlined: spaces go over widened gaps
                  s.chars.tracking = 3;
              }));
    ASSERT_TRUE(engine.AddTabTable());
    TabTable t;
    t.hasStops = 1;
    t.stops[0].position = 65;
    t.stops[0].leader = '.';
    engine.SetOwnTabTable(t);
    FlowChain();
    DrawAll();
    // A leader or a row of filling spaces would show up as a longer call or as a sixth one.
    for (const TextOutCall& c : TextOuts()) EXPECT_EQ(c.count, 1);
    EXPECT_EQ(TextOuts().size(), 5u); // a, b, c, the space, d
}

TEST_F(LineDrawTest, HyphenatedLineEndsInAHyphen)
{
    Box({0, 0, 200, 100});
    AddParagraph("abcdefgh");
    FlowChain();
    // Set by hand on the laid-out line, with no reflow before the draw. The hyphen is therefore
    // extra to the eight characters: a call of its own at 8 * 10 = 80, on the same baseline.
    Lines().Line(1).hyphenated = 1;
    DrawAll();
    const auto outs = TextOuts();
    ASSERT_EQ(outs.size(), 2u);
    EXPECT_EQ(outs[0].count, 8);
    EXPECT_EQ(outs[1].x, 80);
    EXPECT_EQ(outs[1].count, 1);
    EXPECT_EQ(outs[1].y, outs[0].y);
}

TEST_F(LineDrawTest, VerticalPositionsAndBaselineShifts)
{
    Box({0, 0, 200, 100});
    AddStyled("ab", AddStyle([](TextStyle& s) { s.chars.verticalPosition = -1; }));
    AddParagraph("abcd");
    FlowChain();
    Run(1, 1, 2, kRunBaseline, {5});
    Run(1, 2, 3, kRunBaseline, {-37});
    Run(1, 3, 4, kRunVertical, {-1});
    FlowChain();
    DrawAll();
    const auto outs = TextOuts();
    ASSERT_EQ(outs.size(), 5u);
    const TextLine& first = Lines().Line(1);
    // top is the y handed to the text call, that is the baseline, and a smaller y is higher up.
    // The shift is 70 * 12 / 100 = 8 in whole units, the same 8 that the run on "d" gives below.
    EXPECT_EQ(outs[0].y, first.top - 70 * 12 / 100);
    const int32 base = outs[1].y; // "a" of the second paragraph, without a run
    EXPECT_EQ(base, Lines().Line(2).top);
    EXPECT_EQ(outs[2].y, base - 5);
    // A baseline shift of -37 leaves the character where it was, while the shift of 5 before it is
    // applied.
    EXPECT_EQ(outs[3].y, base);
    EXPECT_EQ(outs[4].y, base - 8);
}

TEST_F(LineDrawTest, SmallCapsDrawsLowerCaseAsCapitals)
{
    auto render = [this](const std::string& text, int16 smallCaps) {
        // Each rendering starts from an empty host and story, so nothing of the previous text is
        // laid out or drawn again.
        host.boxes.clear();
        host.active = nullptr;
        engine.DeleteAll();
        Box({0, 0, 120, 40});
        AddStyled(text, AddStyle([smallCaps](TextStyle& s) {
                      s.chars.smallCaps = smallCaps;
                      s.chars.size = 20;
                  }));
        FlowChain();
        Image(120, 40);
        engine.DrawBox(nullptr, true);
        // A deep copy, since the next call replaces the fixture's image.
        return image.copy();
    };
    // "{" follows "z" and "[" follows "Z" in ASCII, each pair 32 apart like the letters. Equal
    // images therefore need the shift to capitals to cover the character after "z" as well.
    const QImage lower = render("abxz{", 1);
    const QImage upper = render("ABXZ[", 1);
    const QImage plain = render("abxz{", 0);
    EXPECT_TRUE(lower == upper);
    // Guards the comparison above: if smallCaps had no effect, this picture would match the first.
    EXPECT_FALSE(lower == plain);
}

TEST_F(LineDrawTest, RulesSitAboveAndBelowTheParagraph)
{
    auto rule = [](TextStyle& s, ParagraphRule& r) {
        (void)s;
        r.on = 1;
        r.value = 0;      // from the indents, not the line's span
        r.values[0] = 50; // spread
        r.values[1] = 1;  // solid
        r.values[2] = 2;  // weight
        r.values[3] = 3;
        r.values[4] = 100;
    };
    const uint32 style = AddStyle([&](TextStyle& s) {
        rule(s, s.ruleAbove);
        rule(s, s.ruleBelow);
        s.paragraph.spaceBefore = 10;
        s.paragraph.spaceAfter = 10;
        s.paragraph.leftIndent = 20;
        s.paragraph.firstIndent = 20;
        s.paragraph.rightIndent = 30;
    });
    Box({0, 0, 200, 100});
    AddStyled("ab", style);
    FlowChain();
    const TextLine L = Lines().Line(1);
    Image(200, 100);
    engine.DrawBox(nullptr, true);
    auto black = [this](int x, int y) { return image.pixel(x, y) == qRgb(0, 0, 0); };
    // y is the top row of a rule. Above the line the weight counts too: 2 + 8 * 50 / 100 = 6 rows
    // over the ascent. Below it the distance alone is used, 4 rows under the descent.
    const int32 above = L.top - L.ascent - (2 + 8 * 50 / 100);
    const int32 below = L.top + L.descent + 8 * 50 / 100;
    for (int32 y : {above, below}) {
        SCOPED_TRACE(y);
        EXPECT_TRUE(black(100, y));
        EXPECT_TRUE(black(100, y + 1));
        // A weight of 2 means exactly rows y and y + 1. Across, the rule runs from the left indent
        // at 20 to 200 - 30 = 170; the probes at 18, 21 and 172 keep a pixel or so clear of the
        // ends.
        EXPECT_FALSE(black(100, y - 1));
        EXPECT_FALSE(black(100, y + 2));
        EXPECT_TRUE(black(21, y));
        EXPECT_FALSE(black(18, y)); // left of the indent
        EXPECT_FALSE(black(172, y)); // right of the right indent
    }
}

TEST_F(LineDrawTest, RuleMasksTheFillUnderIt)
{
    const uint32 style = AddStyle([](TextStyle& s) {
        s.ruleBelow.on = 1;
        s.ruleBelow.value = 0;
        s.ruleBelow.values[0] = 0;
        s.ruleBelow.values[1] = 1;
        s.ruleBelow.values[2] = 3;
        s.ruleBelow.values[3] = 3;
        s.ruleBelow.values[4] = 100;
    });
    host.colors[3] = plat::Rgb(255, 0, 255);
    Box({0, 0, 200, 100});
    AddStyled("ab", style);
    FlowChain();
    const TextLine L = Lines().Line(1);
    Image(200, 100, qRgb(0, 255, 255));
    engine.DrawBox(nullptr, false);
    // Blue is what cyan paper and a magenta rule have in common, bit by bit: (0,255,255) and
    // (255,0,255) give (0,0,255). A rule painted over the fill would be magenta. Rows +1 and +5
    // lie inside and below the weight of 3.
    EXPECT_EQ(image.pixel(150, L.top + L.descent + 1), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(150, L.top + L.descent + 5), qRgb(0, 255, 255));
}

TEST_F(LineDrawTest, OverflowMarkerOnlyWhereTheStoryIsCut)
{
    struct Case {
        const char* name;
        std::function<void(FakeTextBox*)> set;
        bool linked;
        bool dot;
    };
    const std::vector<Case> cases = {
        {"overflowing", [](FakeTextBox*) {}, false, true},
        {"rotated", [](FakeTextBox* b) { b->rotated = true; }, false, false},
        {"record data", [](FakeTextBox* b) { b->showsData = true; }, false, false},
        {"with a next box", [](FakeTextBox*) {}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.boxes.clear();
        host.active = nullptr;
        engine.DeleteAll();
        FakeTextBox* box = Box({0, 0, 100, 40});
        if (c.linked) Box({0, 1000, 100, 1040});
        for (int i = 0; i < 5; ++i) AddParagraph("a");
        FlowChain();
        // The cases mean something only if the box is too low for all five paragraphs.
        ASSERT_LT(box->table.Count(), 5);
        // Applied after the flow, so the layout is the same as without it and just the drawing
        // sees the changed box.
        c.set(box);
        Image(100, 40);
        engine.DrawBox(nullptr, true);
        // The probe is 8 units in from the right and bottom edges, 100 - 8 and 40 - 8.
        EXPECT_EQ(image.pixel(92, 32) == qRgb(0, 0, 0), c.dot);
    }
    // A story that fits shows no dot.
    host.boxes.clear();
    host.active = nullptr;
    engine.DeleteAll();
    Box({0, 0, 100, 40});
    AddParagraph("a");
    FlowChain();
    Image(100, 40);
    engine.DrawBox(nullptr, true);
    EXPECT_NE(image.pixel(92, 32), qRgb(0, 0, 0));
}

TEST_F(LineDrawTest, ErasingRedrawLeavesNoPixelOfTheOldLine)
{
    Box({0, 0, 200, 60});
    AddStyled("WWWWWWWW", AddStyle([](TextStyle& s) { s.chars.size = 24; }));
    FlowChain();
    Image(200, 60);
    engine.DrawBox(nullptr, false);
    // A copy, because the reflow below rebuilds the lines while inked() must keep looking at the
    // rows of the old one. It counts from x = 110, where the shortened line is not expected to
    // reach.
    const TextLine L = Lines().Line(1);
    auto inked = [this, &L]() {
        int n = 0;
        for (int y = L.top - L.ascent; y < L.top + L.descent; ++y)
            for (int x = 110; x < 200; ++x) n += image.pixel(x, y) != qRgb(255, 255, 255);
        return n;
    };
    ASSERT_GT(inked(), 0);
    // DeleteChars works on the current paragraph, so it is loaded first. The range is inclusive:
    // characters 4 to 7 go, leaving four W's and the mark at 8.
    ASSERT_EQ(engine.LoadParagraph(0), 0);
    engine.DeleteChars(4, 7, false, false);
    FlowChain();
    engine.DrawLines(1, 1, true, 0);
    EXPECT_EQ(inked(), 0);
}

TEST_F(LineDrawTest, ClipsToTheTextAreaInsideThePresentClip)
{
    Box({0, 0, 200, 40});
    AddStyled("WWWWWWWWW", AddStyle([](TextStyle& s) { s.chars.size = 20; }));
    FlowChain();
    Image(200, 40);
    host.regionState = -1;
    imageDc->IntersectClipRect(0, 0, 60, 40);
    engine.DrawBox(nullptr, false);
    auto inked = [this](int from, int to) {
        int n = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = from; x < to; ++x) n += image.pixel(x, y) != qRgb(255, 255, 255);
        return n;
    };
    // Ink to the left of 60 shows that something was drawn at all; without it the empty right part
    // would prove nothing.
    EXPECT_GT(inked(0, 60), 0);
    EXPECT_EQ(inked(60, 200), 0);
    // The context's own clip is back.
    plat::Rect clip;
    imageDc->GetClipBox(clip);
    EXPECT_EQ(clip, (plat::Rect{0, 0, 60, 40}));

    // Without a clip of its own the context is left without one.
    Image(200, 40);
    engine.DrawBox(nullptr, false);
    // GetClipRgn copies into an existing region, hence the empty one, which the caller has to
    // delete. Its result 0 means that the context has no clip region.
    plat::HRgn region = plat::CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(imageDc->GetClipRgn(region), 0);
    plat::DeleteObject(region);
}

// What reaches the screen is what the host is told of: every pixel a draw entry changes lies in a
// rectangle it reports.
TEST_F(LineDrawTest, EveryPixelDrawnLiesInARectangleReportedToTheHost)
{
    Box({20, 10, 160, 70});
    AddParagraph("aaaa bbbb cccc dddd eeee ffff gggg");
    FlowChain();
    ASSERT_GE(Lines().Count(), 2);
    // Each on grey paper, but the removal of the highlight on what the highlight left.
    const struct {
        const char* what;
        std::function<void()> draw;
        bool onGrey;
    } entries[] = {
        {"box", [&] { engine.DrawBox(nullptr, true); }, true},
        {"lines", [&] { engine.DrawLines(1, 2, true, 0); }, true},
        {"below the text", [&] { engine.EraseBelowText(1); }, true},
        {"highlight", [&] {
             host.SetSelection({0, 2}, {0, 12});
             engine.HighlightSelection(nullptr);
         }, true},
        {"highlight removed", [&] { engine.RemoveHighlight(); }, false},
    };
    Image(200, 100);
    for (const auto& e : entries) {
        // On grey both black ink and white erasing change a pixel. On white paper erased areas
        // would look untouched and escape the check.
        if (e.onGrey) image.fill(qRgb(128, 128, 128));
        const QImage before = image.copy();
        host.drawn.clear();
        e.draw();
        EXPECT_FALSE(host.drawn.empty()) << e.what << ": nothing reported";
        int32 changed = 0, outside = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) == before.pixel(x, y)) continue;
                ++changed;
                // One rectangle containing the pixel is enough; the reported rectangles may
                // overlap.
                outside += std::none_of(host.drawn.begin(), host.drawn.end(), [&](const plat::Rect& r) { return r.Contains({x, y}); });
            }
        EXPECT_GT(changed, 0) << e.what;
        EXPECT_EQ(outside, 0) << e.what << ": pixels drawn outside what was reported";
    }
}

TEST_F(LineDrawTest, DrawingAGivenBoxCallsTheToolHookOnce)
{
    FakeTextBox* box = Box({0, 0, 100, 40});
    AddParagraph("ab");
    FlowChain();
    engine.DrawBox(box, false);
    engine.DrawBox(nullptr, false);
    // Two draws but one call: the hook follows the draw that names a box, not the one given
    // nullptr. With another tool current even a named box does not call it.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"AfterDrawBox 1"}));
    host.calls.clear();
    host.textToolCurrent = false;
    engine.DrawBox(box, false);
    EXPECT_TRUE(host.calls.empty());
}

} // namespace
} // namespace pmltest
