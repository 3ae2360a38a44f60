// The align dialog's miniature (items scaled to the page area, groups collapsed, the offsets of
// every choice), its sample's pixels, and the Text Runaround dialog's buttons and margin.
#include "dialogs/AlignRunaroundDialogs.h"

#include "dialogs/AlignSample.h"
#include "platform/Alerts.h"
#include "tests/common/TestKeys.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>

namespace {

using Id = AlignRunaroundIds;
using pmltest::PressKey;
using pmltest::TypeReplacing;

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kGreen = 0xFF00FF00;

struct Offsets {
    int16 x, y;
    bool operator==(const Offsets&) const = default;
};

// A, B, C: A's width 21 and height 11, B's 23 and 31, C's 19 and 7. C is leftmost, B topmost.
std::vector<AlignItem> ThreeItems()
{
    std::vector<AlignItem> items(3);
    items[0].kind = 1;
    items[0].bounds = {10, 10, 31, 21};
    items[1].kind = 3;
    items[1].bounds = {40, 5, 63, 36};
    items[2].kind = 5;
    items[2].bounds = {5, 50, 24, 57};
    return items;
}

TEST(AlignOffsets, EveryModeInBothDirectionsWithAndWithoutTheAnchor)
{
    struct Case {
        bool toFirst;
        int32 anchor;
        int32 mode; // across and down alike
        Offsets a, b, c;
    };
    const Case cases[] = {
        // Against the first-selected frame A, which stays.
        {true, 0, 0, {0, 0}, {0, 0}, {0, 0}},
        {true, 0, 1, {0, 0}, {-30, 5}, {5, -40}},
        {true, 0, 2, {0, 0}, {-31, -5}, {6, -38}}, // half widths 10, 11, 9; half heights 5, 15, 3
        {true, 0, 3, {0, 0}, {-32, -15}, {7, -36}},
        // Against the leftmost item across and the topmost down; no item is left out.
        {false, 0, 0, {0, 0}, {0, 0}, {0, 0}},
        {false, 0, 1, {-5, -5}, {-35, 0}, {0, -45}},
        {false, 0, 2, {-6, 5}, {-37, 0}, {0, -33}},
        {false, 0, 3, {-7, 15}, {-39, 0}, {0, -21}},
        {false, 0, -1, {0, 0}, {0, 0}, {0, 0}},
        // An anchor that is no longer in the selection stands for the last item...
        {true, -1, 1, {-5, 40}, {-35, 45}, {0, 0}},
        {true, 7, 1, {-5, 40}, {-35, 45}, {0, 0}},
        // ...and is not used without "To First Selected Frame".
        {false, -1, 1, {-5, -5}, {-35, 0}, {0, -45}},
    };
    for (const Case& c : cases) {
        std::vector<AlignItem> items = ThreeItems();
        ComputeAlignOffsets(items, {c.mode, c.mode, c.toFirst}, c.anchor, 2, 1);
        const Offsets got[3] = {{items[0].offsetX, items[0].offsetY},
                                {items[1].offsetX, items[1].offsetY},
                                {items[2].offsetX, items[2].offsetY}};
        const std::string name = std::to_string(c.toFirst) + " anchor " + std::to_string(c.anchor) + " mode " +
                                 std::to_string(c.mode);
        EXPECT_EQ(got[0], c.a) << name;
        EXPECT_EQ(got[1], c.b) << name;
        EXPECT_EQ(got[2], c.c) << name;
    }
    // Leftmost and topmost indexes outside the list, and an empty list, read nothing past it.
    std::vector<AlignItem> items = ThreeItems();
    ComputeAlignOffsets(items, {1, 1, false}, 0, 9, -4);
    EXPECT_EQ(items[2].offsetX, 0);
    EXPECT_EQ(items[2].offsetY, 0);
    std::vector<AlignItem> none;
    ComputeAlignOffsets(none, {1, 1, true}, 0, 0, 0);
}

TEST(AlignItems, ScaledToThePageAreaWithEachGroupOnce)
{
    const plat::Rect page{100, 200, 388, 344}; // 288 x 144 points
    const plat::Rect area = AlignPageArea({0, 0, 200, 150}, page);
    EXPECT_EQ(area, (plat::Rect{10, 27, 190, 123}));
    EXPECT_EQ(AlignPageArea({0, 0, 200, 150}, {0, 0, 144, 288}), (plat::Rect{17, 10, 183, 140}));

    std::vector<AlignSelectionFrame> frames(4);
    frames[0].kind = 1;
    frames[0].bounds = {100, 200, 244, 272};
    frames[1].kind = 3;
    frames[1].inGroup = true;
    frames[1].bounds = {150, 250, 250, 300};
    frames[2].kind = 4;
    frames[2].inGroup = true;
    frames[2].bounds = frames[1].bounds; // the same group
    frames[3].kind = 1;
    frames[3].inGroup = true;
    frames[3].bounds = {150, 250, 251, 300}; // another group
    const std::vector<AlignItem> items = BuildAlignItems(frames, page, area);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].kind, 1);
    // Scaled by the inclusive sizes: 181 / 289 across, 97 / 145 down.
    EXPECT_EQ(items[0].bounds, (plat::Rect{0, 0, 144 * 181 / 289, 72 * 97 / 145}));
    EXPECT_EQ(items[1].kind, kAlignKindGroup);
    EXPECT_EQ(items[2].kind, kAlignKindRepeatedGroup);
    EXPECT_EQ(items[3].kind, kAlignKindGroup);
}

// ---- the dialog and its sample

class AlignDialog : public ::testing::Test {
protected:
    void Open(const plat::Rect& page, std::vector<AlignSelectionFrame> frames, int32 anchor = 0)
    {
        d.horizontalMode = 0;
        d.verticalMode = 0;
        d.selection.page = page;
        d.selection.frames = std::move(frames);
        d.selection.anchorIndex = anchor;
        d.RunInitOnce();
    }
    QImage Image() { return d.Sample()->Image(); }
    void Click(int id) { FwControl<QAbstractButton>(&d, id)->click(); }
    CDlgAlignFrame d;
};

AlignSelectionFrame Frame(int16 kind, plat::Rect bounds, bool inGroup = false)
{
    AlignSelectionFrame f;
    f.kind = kind;
    f.bounds = bounds;
    f.inGroup = inGroup;
    return f;
}

TEST_F(AlignDialog, PagesLeaveTheirBands)
{
    Open({0, 0, 360, 180}, {});
    ASSERT_EQ(d.Sample()->size(), QSize(200, 150));
    EXPECT_EQ(FwFindControl(&d, Id::Sample), d.Sample());
    QImage image = Image();
    // Landscape: 27 rows above and below the page's left edge (the shadow starts 2 pixels in).
    for (int y = 0; y < 27; ++y) EXPECT_EQ(image.pixel(10, y), kWhite) << y;
    for (int y = 27; y < 123; ++y) EXPECT_EQ(image.pixel(10, y), kBlack) << y;
    for (int y = 123; y < 150; ++y) EXPECT_EQ(image.pixel(10, y), kWhite) << y;
    EXPECT_EQ(image.pixel(100, 123), kBlack); // the shadow
    EXPECT_EQ(image.pixel(100, 100), kWhite); // the page

    CDlgAlignFrame portrait;
    portrait.selection.page = {0, 0, 180, 360};
    portrait.RunInitOnce();
    image = portrait.Sample()->Image();
    for (int x = 0; x < 17; ++x) EXPECT_EQ(image.pixel(x, 60), kWhite) << x;
    EXPECT_EQ(image.pixel(17, 60), kBlack);
    EXPECT_EQ(image.pixel(182, 60), kBlack);
    for (int x = 186; x < 200; ++x) EXPECT_EQ(image.pixel(x, 60), kWhite) << x;
}

TEST_F(AlignDialog, TheAnchorIsGreenAndTheOthersMeetIt)
{
    // A landscape page: the page area is (10, 27) - (190, 123).
    Open({0, 0, 165, 129}, {Frame(1, {40, 20, 80, 50}), Frame(1, {100, 70, 140, 100})}, 0);
    const plat::Rect outline = d.PageOutline();
    const AlignItem a = d.Items()[0];
    const AlignItem b = d.Items()[1];
    const int ay = outline.top + (a.bounds.top + a.bounds.bottom) / 2;
    const int by = outline.top + (b.bounds.top + b.bounds.bottom) / 2;
    QImage image = Image();
    EXPECT_EQ(image.pixel(outline.left + a.bounds.left, ay), kBlack); // no anchor yet
    EXPECT_EQ(image.pixel(outline.left + b.bounds.left, by), kBlack);

    Click(Id::ToFirstSelected);
    EXPECT_EQ(d.toFirstSelected, 1);
    image = Image();
    EXPECT_EQ(image.pixel(outline.left + a.bounds.left, ay), kGreen);
    EXPECT_EQ(image.pixel(outline.left + a.bounds.left + 1, ay), kGreen);
    EXPECT_EQ(image.pixel(outline.left + a.bounds.left + 2, ay), kWhite);
    EXPECT_EQ(image.pixel(outline.left + b.bounds.left, by), kBlack);
    EXPECT_EQ(image.pixel(outline.left + b.bounds.left + 1, by), kWhite);

    // "Left Sides": the second frame moves until its left edge meets the anchor's.
    Click(Id::AcrossLeft);
    EXPECT_EQ(d.horizontalMode, 1);
    image = Image();
    EXPECT_EQ(image.pixel(outline.left + a.bounds.left, by), kBlack);
    EXPECT_EQ(image.pixel(outline.left + b.bounds.left, by), kWhite);
    Click(Id::DownBottom);
    d.OnOK();
    ASSERT_TRUE(d.Ended());
    EXPECT_EQ(d.horizontalMode, 1);
    EXPECT_EQ(d.verticalMode, 3);
    EXPECT_EQ(d.toFirstSelected, 1);
}

TEST_F(AlignDialog, TwoFramesOfOneGroupDrawOnceWithTheChecker)
{
    // The anchor is the second frame of the group: it is not drawn, so nothing is green.
    Open({0, 0, 165, 129}, {Frame(3, {40, 20, 80, 50}, true), Frame(4, {40, 20, 80, 50}, true)}, 1);
    Click(Id::ToFirstSelected);
    ASSERT_EQ(d.ItemCount(), 2);
    ASSERT_EQ(d.Items()[1].kind, kAlignKindRepeatedGroup);
    const QImage image = Image();
    const plat::Rect outline = d.PageOutline();
    const AlignItem g = d.Items()[0];
    int black = 0, white = 0;
    for (int x = g.bounds.left + 2; x < g.bounds.right - 2; ++x) {
        const QRgb p = image.pixel(outline.left + x, outline.top + g.bounds.top);
        black += p == kBlack;
        white += p == kWhite;
        EXPECT_NE(p, kGreen);
    }
    EXPECT_GT(black, 5); // a 50 % checker along the edge
    EXPECT_GT(white, 5);
}

bool AnyBlack(const QImage& image, int x, int y, int radius = 1)
{
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (image.pixel(x + dx, y + dy) == kBlack) return true;
    return false;
}

TEST_F(AlignDialog, LinesFollowTheirEndsAndOvalsTheirBox)
{
    AlignSelectionFrame rising = Frame(4, {10, 10, 50, 50});
    rising.firstEnd = {10, 50};
    rising.secondEnd = {50, 10};
    AlignSelectionFrame upright = Frame(4, {70, 10, 72, 50});
    upright.firstEnd = {71, 10};
    upright.secondEnd = {71, 50};
    Open({0, 0, 165, 129}, {rising, upright, Frame(3, {100, 10, 150, 60})});
    const QImage image = Image();
    const plat::Point o = d.PageOutline().TopLeft();
    const plat::Rect r = d.Items()[0].bounds;
    EXPECT_TRUE(AnyBlack(image, o.x + r.left + 1, o.y + r.bottom - 1)); // bottom-left to top-right
    EXPECT_TRUE(AnyBlack(image, o.x + r.right - 1, o.y + r.top + 1));
    EXPECT_FALSE(AnyBlack(image, o.x + r.left + 1, o.y + r.top + 1));
    EXPECT_FALSE(AnyBlack(image, o.x + r.right - 1, o.y + r.bottom - 1));
    const plat::Rect u = d.Items()[1].bounds;
    EXPECT_TRUE(AnyBlack(image, o.x + u.right, o.y + (u.top + u.bottom) / 2)); // along the right edge
    const plat::Rect e = d.Items()[2].bounds;
    EXPECT_TRUE(AnyBlack(image, o.x + e.left, o.y + (e.top + e.bottom) / 2));
    EXPECT_FALSE(AnyBlack(image, o.x + e.left + 1, o.y + e.top + 1)); // the box's corner stays clear
}

// ---- "Text Runaround"

TEST(TextRunaround, OpensOnTheRecordAndReturnsTheChoice)
{
    plat::ScopedAlertRecorder alerts;
    CDlgTextRunaround d;
    d.margin = 12;
    d.mode = 1;
    d.RunInitOnce();
    d.show();
    EXPECT_TRUE(d.Button(1)->isChecked());
    EXPECT_FALSE(d.Button(0)->isChecked());
    auto* margin = FwControl<QLineEdit>(&d, Id::Margin);
    EXPECT_EQ(margin->text(), "12");
    EXPECT_EQ(d.Button(2)->size(), QSize(52, 44)); // the 48 x 40 picture and 2 pixels around it

    // The arrow keys move among the buttons, Space chooses.
    d.Button(1)->setFocus();
    PressKey(d.Button(1), Qt::Key_Right);
    EXPECT_EQ(d.focusWidget(), d.Button(2));
    EXPECT_TRUE(d.Button(1)->isChecked());
    PressKey(d.Button(2), Qt::Key_Right);
    EXPECT_EQ(d.focusWidget(), d.Button(0));
    PressKey(d.Button(0), Qt::Key_Left);
    EXPECT_EQ(d.focusWidget(), d.Button(2));
    PressKey(d.Button(2), Qt::Key_Space, QStringLiteral(" "));
    EXPECT_TRUE(d.Button(2)->isChecked());
    EXPECT_FALSE(d.Button(1)->isChecked());

    TypeReplacing(margin, "1200");
    d.OnOK();
    EXPECT_FALSE(d.Ended());
    ASSERT_EQ(alerts.recorder.shown.size(), 1u);
    EXPECT_EQ(alerts.recorder.Last().text, "Please enter a whole number from 0 to 1000.");
    EXPECT_EQ(d.margin, 12);
    TypeReplacing(margin, "30");
    d.OnOK();
    ASSERT_TRUE(d.Ended());
    EXPECT_EQ(d.mode, 2);
    EXPECT_EQ(d.margin, 30);
}

} // namespace
