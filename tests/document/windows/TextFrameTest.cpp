// The text box frame: its defaults, text area and fill test, the line records through cell mode
// and shifts, the wrap polygon's repair, the rotation picture (turn, clip, transparency, the
// drag picture, failed renders), editing a rotated box, and the frame table's reflow of linked
// boxes with copies and the clipboard transfer.
#include "document/FText.h"

#include "app/LabelsView.h"
#include "document/CurrPageMng.h"
#include "document/FrameFactory.h"
#include "document/Frames.h"
#include "document/LabelsDoc.h"
#include "document/StoryTable.h"
#include "platform/Alerts.h"
#include "platform/ByteCodec.h"
#include "platform/Dc.h"
#include "support/FileLayer.h"
#include "support/MemoryHandle.h"
#include "support/OffscreenDC.h"
#include "tests/common/ScratchDocuments.h"
#include "text/LTxtMng.h"

#include <QImage>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Pixels are written as 0xAARRGGBB with full alpha, the form At() returns, so a sampled pixel can
// be compared with these directly.
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kWhiteRgb = 0xFFFFFFFF;

// Fixed metrics: every character of size h is 5h/6 wide, h high.
bool FixedMetrics(int16 font, int16 height, uint8 style, CharMetrics* m)
{
    (void)font, (void)style;
    // At height 12 this gives ascent 12, descent 3 and a width of 10 for each character but 13,
    // the carriage return, which takes no room on a line.
    m->ascent = height;
    m->descent = int16(height / 4);
    for (int16& x : m->widths) x = int16(height * 5 / 6);
    m->widths[13] = 0;
    return true;
}

// A text box whose shown value is a black left half (so pictures have content without a
// story), whose renders can be made to fail, and which records the turns it asks for.
class ProbeText : public CFText {
public:
    // Counts down with each render refused: 1 fails the first attempt and lets the second through,
    // 2 fails both.
    int failBegins = 0;
    std::vector<bool> begins; // the shrink flag of every render begun
    // Angles handed to TurnPicture, in order; an empty list shows that no picture was turned.
    std::vector<int16> turns;
    bool paintHalf = true;

    void DrawShownValue(plat::Dc& dc) override
    {
        if (!paintHalf) return CFText::DrawShownValue(dc);
        // The black half is measured from the screen bounds: for bounds from 40 to 140 it covers
        // 40 up to 90, and the rest is left as the picture was prepared.
        const plat::Rect& b = ScreenBounds();
        plat::HBrush black = dc.CreateSolidBrush(0);
        plat::Rect left{b.left, b.top, b.left + (b.right - b.left) / 2, b.bottom};
        dc.FillRect(left, black);
        plat::DeleteObject(black);
    }

protected:
    int16 BeginRender(COffscreenDC& offscreen, const plat::Rect& area, plat::ColorRef background, plat::Rect* covered,
                      bool shrink) override
    {
        // Recorded before the failure check, so a refused attempt shows up in the list as well.
        begins.push_back(shrink);
        if (failBegins > 0) {
            --failBegins;
            // Any nonzero result means failure. The base class is not called, so a refused render
            // sets nothing up.
            return 1;
        }
        return CFText::BeginRender(offscreen, area, background, covered, shrink);
    }
    int16 TurnPicture(PictureHandle picture, int16 angle) override
    {
        // The base class still does the turning, so the pixels under test come from real pictures.
        turns.push_back(angle);
        return CFText::TurnPicture(picture, angle);
    }
};

// A new document with a view drawing on a 200 x 200 image over a red ground.
class TextFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc = std::make_unique<CLabelsDoc>();
        ASSERT_TRUE(doc->OnNewDocument());
        view.resize(300, 300);
        doc->SetView(&view);
        view.PushDC(&dc, 1);
        // Red is neither the black of the probe's content nor the white of an empty picture, so an
        // untouched pixel can be told from both.
        image.fill(kRed);
        doc->showGuides = 0;
        // Fixed widths keep line breaks the same on every machine, whatever fonts are installed.
        doc->Stories()->TextEngine()->Metrics().SetFiller(FixedMetrics);
    }
    void TearDown() override
    {
        // The edited box is a static pointer that outlives the test. A test that stops early could
        // leave it pointing at a destroyed local box, so it is cleared first.
        CFText::SetEditedBox(nullptr);
        // Undoes SetUp in reverse: the view gives up the device context, then the document gives
        // up the view, and the document is destroyed last.
        view.PopDC();
        doc->SetView(nullptr);
        doc.reset();
    }

    // The alpha bits are forced on so that the value equals the full-alpha constants above.
    QRgb At(int x, int y) const { return image.pixel(x, y) | 0xFF000000; }

    void Place(CFUndef& f, int32 x, int32 y, int16 w, int16 h, float angle = 0.0f)
    {
        // The document is set before anything is computed. The geometry is then written straight
        // into the attributes, so the Recompute at the end is what brings the derived bounds into
        // line with it.
        f.SetDocument(doc.get());
        FrameGeometry& g = f.Attributes().geometry;
        g.x = x;
        g.y = y;
        g.width = w;
        g.height = h;
        g.angle = angle;
        f.Recompute(true);
    }

    // A box of the frame table, 100 wide and h high.
    CFText* NewBox(int32 y, int16 h = 40)
    {
        // The frame comes from the document's table, which gives it the id the chain tests use;
        // the tests do not delete it. A null result is reported with EXPECT because gtest's ASSERT
        // macros cannot be used in a function that returns a value.
        CFText* box = AsTextBox(doc->Frames()->NewFrame(kFrameKindText, true));
        EXPECT_NE(box, nullptr);
        if (box) Place(*box, 10, y, 100, h);
        return box;
    }

    std::unique_ptr<CLabelsDoc> doc;
    CLabelsView view;
    // Declared before dc, which holds its address: members are built in this order and destroyed
    // in reverse, so the image outlives the context.
    QImage image{200, 200, QImage::Format_RGB32};
    plat::Dc dc{&image};
};

// ---------------------------------------------------------------- step 1

TEST_F(TextFrameTest, NewBoxAndFactoryRow)
{
    CFText box;
    EXPECT_EQ(box.GetKind(), kFrameKindText);
    EXPECT_EQ(box.Attributes().geometry.lineWidth, 0);
    EXPECT_EQ(box.Placement().textInset, 3);
    EXPECT_EQ(box.Placement().runaroundMode, 0);
    EXPECT_EQ(box.PictureAngle(), 0);
    EXPECT_TRUE(box.SelectionShown());
    EXPECT_TRUE(box.RebuildPending());
    EXPECT_EQ(box.RotationPicture(), nullptr);

    // The factory's result is owned by the caller, hence the unique_ptr.
    std::unique_ptr<CFUndef> made(MakeFrameOfKind(kFrameKindText));
    ASSERT_NE(made, nullptr);
    EXPECT_NE(AsTextBox(made.get()), nullptr);
}

TEST_F(TextFrameTest, TextAreaInsetAndBorders)
{
    // Each box spans 10 to 110 across and starts at 20. The inset is limited to half the height,
    // so 6 in a 10-point box becomes 5 and the area is empty at 25. A border on a side is added to
    // the inset there: left 10 + 5 + 2 = 17, top 20 + 5 + 2 = 27. That top lies below the bottom
    // of 25, so callers can get an inverted rectangle and must not assume a positive height.
    struct Case {
        const char* name;
        int16 height, inset, lineWidth;
        uint8 sides;
        plat::Rect expected;
    } cases[] = {
        {"inset 3", 40, 3, 0, kSidesAll, {13, 23, 107, 57}},
        {"inset 6 in a 10-point box is 5", 10, 6, 0, kSidesAll, {15, 25, 105, 25}},
        {"top and left borders of 2", 10, 6, 2, uint8(kSideTop | kSideLeft), {17, 27, 105, 25}},
        {"all sides bordered", 40, 3, 2, kSidesAll, {15, 25, 105, 55}},
    };
    for (const Case& c : cases) {
        CFText box;
        Place(box, 10, 20, 100, c.height);
        box.Placement().textInset = c.inset;
        box.Attributes().geometry.lineWidth = c.lineWidth;
        box.Attributes().geometry.sides = c.sides;
        plat::Rect r;
        box.GetTextRect(&r);
        EXPECT_EQ(r, c.expected) << c.name;
    }
}

TEST_F(TextFrameTest, UsesPatternFill)
{
    // Pattern 0 does not count as a pattern fill, pattern 1 counts unless the background is 0, and
    // pattern 2 counts with either background.
    struct Case {
        uint8 pattern, background;
        bool expected;
    } cases[] = {{0, 255, false}, {1, 255, true}, {1, 0, false}, {2, 0, true}, {2, 255, true}};
    for (const Case& c : cases) {
        CFText box;
        box.Attributes().fillPattern = c.pattern;
        box.Attributes().backgroundColor = c.background;
        EXPECT_EQ(box.UsesPatternFill(), c.expected) << int(c.pattern) << "/" << int(c.background);
    }
}

TEST_F(TextFrameTest, CellModeAndShiftsMoveTheLineRecords)
{
    CFText box;
    Place(box, 10, 20, 100, 40);
    // One line record with the left and right edges of this box's text area. The records are
    // numbered from 1.
    TextLine line;
    line.left = 13;
    line.right = 107;
    line.top = line.bottom = 35;
    box.Lines().Append(line);

    // Entering cell mode subtracts the given origin from the edges: 13 - 10 = 3 across and 35 - 20
    // = 15 down.
    box.SetCellMode(true, 1, 10, 20);
    EXPECT_EQ(box.Lines().Line(1).left, 3);
    EXPECT_EQ(box.Lines().Line(1).right, 97);
    EXPECT_EQ(box.Lines().Line(1).top, 15);
    EXPECT_EQ(box.Lines().Line(1).bottom, 15);
    // Leaving adds the origin back, so it has to be given the same 10 and 20 as on entry.
    box.SetCellMode(false, 1, 10, 20);
    EXPECT_EQ(box.Lines().Line(1).left, 13);
    EXPECT_EQ(box.Lines().Line(1).top, 35);

    // A remembered shift first takes back the one remembered before.
    box.ShiftBy({5, 6}, true, true);
    // The 5 and 6 are taken off before 7 and 8 are added: x goes 10, 15, back to 10, then 17.
    // Without that step it would end at 22. The line record follows by the same amounts, 13 to 20
    // and 35 to 43.
    box.ShiftBy({7, 8}, true, true);
    EXPECT_EQ(box.Attributes().geometry.x, 17);
    EXPECT_EQ(box.Lines().Line(1).left, 20);
    EXPECT_EQ(box.Lines().Line(1).top, 43);
    // With the first flag false the shift is taken back, 17 - 7 = 10, and the remembered offset
    // returns to 0.
    box.ShiftBy({7, 8}, false, true);
    EXPECT_EQ(box.Attributes().geometry.x, 10);
    EXPECT_EQ(box.Lines().Line(1).left, 13);
    EXPECT_EQ(box.Placement().pageOffsetX, 0);

    // A remembered offset read from a file can be anything: taking back the most negative one
    // clamps the edges instead of overflowing.
    box.Placement().pageOffsetX = INT32_MIN;
    box.Placement().pageOffsetY = INT32_MIN;
    // Taking back INT32_MIN means adding 2147483648 to 13, which is past the 32-bit range. The
    // edge stops at INT32_MAX, and the new shift of 1 must not push it over either.
    box.ShiftBy({1, 1}, true, true);
    EXPECT_EQ(box.Lines().Line(1).left, INT32_MAX);
    EXPECT_EQ(box.Lines().Line(1).top, INT32_MAX);
    // Clamping has lost the real positions, so a reverse shift cannot bring them back; the edges
    // and the origin are set by hand for the drag checks below.
    box.ShiftBy({1, 1}, false, true);
    box.Lines().Line(1).left = 13;
    box.Lines().Line(1).top = 35;
    box.Attributes().geometry.x = 10;
    box.Attributes().geometry.y = 20;

    // A drag moves the drag copy; putting it in place takes the lines along, unless locked.
    box.SaveDragCopy(true);
    // The geometry itself changes when RestoreDragCopy is called: x 10 + 5 = 15, line left 13 + 5
    // = 18, line top 35 + 7 = 42.
    box.MoveBy({5, 7}, 2, false);
    box.RestoreDragCopy(false);
    EXPECT_EQ(box.Attributes().geometry.x, 15);
    EXPECT_EQ(box.Lines().Line(1).left, 18);
    EXPECT_EQ(box.Lines().Line(1).top, 42);
    // The same drag on a locked box leaves x at 15 and the line at 18, where an unlocked one would
    // reach 20 and 23.
    box.Attributes().locked = 1;
    box.SaveDragCopy(true);
    box.MoveBy({5, 7}, 2, true);
    box.RestoreDragCopy(false);
    EXPECT_EQ(box.Attributes().geometry.x, 15);
    EXPECT_EQ(box.Lines().Line(1).left, 18);
}

TEST_F(TextFrameTest, ShiftByRepairsTheWrapPolygonCount)
{
    // The recorders collect alerts and beeps so that the test can look at them afterwards.
    plat::ScopedAlertRecorder alerts;
    plat::ScopedBeepRecorder beeps;
    // A count of 3 matches the data below; 5 claims more points than the handle holds.
    for (const int16 stored : {int16(3), int16(5)}) {
        CFText box;
        // The layout is a 4-byte head, with the count in its first two bytes, then 8 bytes a
        // point: 4 + 3 * 8 = 28.
        uint8 polygon[28] = {};
        plat::StoreU16LE(polygon, uint16(stored));
        for (int k = 0; k < 3; ++k) {
            plat::StoreU32LE(polygon + 4 + 8 * k, uint32(10 * k));
            plat::StoreU32LE(polygon + 8 + 8 * k, uint32(100 + k));
        }
        box.SetWrapPolygon(NewHandleFromBytes(polygon, sizeof polygon));
        // Both recorders live through the two rounds, so what the first left behind must go before
        // the second is judged.
        alerts.recorder.Clear();
        beeps.recorder.beeps.clear();
        box.ShiftBy({2, 3}, true, false);

        const uint8* b = HandleBytes(box.WrapPolygon());
        // The count is worked out from the size of the handle, (28 - 4) / 8 = 3, so a stored 5 is
        // replaced before the points are shifted. Trusting it would run 16 bytes past the end.
        EXPECT_EQ(plat::LoadU16LE(b), 3);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(int32(plat::LoadU32LE(b + 4 + 8 * k)), 10 * k + 2);
            EXPECT_EQ(int32(plat::LoadU32LE(b + 8 + 8 * k)), 100 + k + 3);
        }
        if (stored == 3) {
            EXPECT_TRUE(alerts.recorder.shown.empty());
            EXPECT_TRUE(beeps.recorder.beeps.empty());
        } else {
            ASSERT_EQ(alerts.recorder.shown.size(), 1u);
            // The alert joins its parts with blanks.
            const std::string text = alerts.recorder.Last().text;
            // The message gives the count that fits, the count stored, the real size and the size
            // the stored count would need: 4 + 5 * 8 = 44. Trailing blanks are cut before
            // comparing.
            EXPECT_EQ(text.substr(0, text.find_last_not_of(' ') + 1), "n=3, num=5, size=28, summ=44");
            ASSERT_EQ(beeps.recorder.beeps.size(), 1u);
            EXPECT_EQ(beeps.recorder.beeps[0], plat::BeepKind::Simple);
        }
    }
}

TEST_F(TextFrameTest, RotatedBoxDrawsFromATurnedPicture)
{
    ProbeText box;
    Place(box, 40, 40, 80, 40, 30.0f);
    box.Attributes().fillPattern = 1;
    box.Attributes().backgroundColor = 255;
    box.Draw(dc, false);
    ASSERT_EQ(box.turns.size(), 1u);
    // The picture is turned by the box's angle taken from a full circle, 360 - 30 = 330, while
    // PictureAngle keeps the box's own 30.
    EXPECT_EQ(box.turns[0], 330);
    EXPECT_EQ(box.PictureAngle(), 30);
    EXPECT_NE(box.RotationPicture(), nullptr);
    EXPECT_EQ(box.begins, std::vector<bool>{false}) << "full size first";

    // A picture angle of 0 on a turned box no longer matches its 30 degrees, so the next Draw
    // renders and turns a second time.
    box.SetLineWidth(1);
    EXPECT_EQ(box.PictureAngle(), 0) << "a line-width change forces a new picture";
    box.Draw(dc, false);
    EXPECT_EQ(box.turns.size(), 2u);
    EXPECT_EQ(box.PictureAngle(), 30);

    // Outside the box's outline nothing is drawn.
    EXPECT_EQ(At(2, 2), kRed);
}

TEST_F(TextFrameTest, PatternFilledPictureKeepsTheGroundUnderWhite)
{
    // The shown value is black on the left half; the right half stays picture white, which
    // a patterned box lets the ground show through and a plain one copies.
    struct Case {
        uint8 pattern, background;
        QRgb right;
    } cases[] = {{1, 255, kRed}, {0, 255, kWhiteRgb}};
    for (const Case& c : cases) {
        image.fill(kRed);
        ProbeText box;
        // One degree is enough to send the content through a picture, yet leaves the box almost
        // straight. The middle is near x = 90, so the sample at 60 stays well inside the black
        // half and the one at 120 inside the white half.
        Place(box, 40, 40, 100, 60, 1.0f);
        box.Attributes().fillPattern = c.pattern;
        box.Attributes().fillColor = 0; // white
        box.Attributes().backgroundColor = c.background;
        // The fill attributes were changed after Place had computed the box, so it is computed
        // again.
        box.Recompute(true);
        box.DrawTextContent(dc);
        EXPECT_EQ(At(60, 70), kBlack) << int(c.pattern);
        EXPECT_EQ(At(120, 70), c.right) << int(c.pattern);
    }
}

TEST_F(TextFrameTest, DragPictureDrawnTwiceRestoresTheImage)
{
    ProbeText box;
    Place(box, 40, 40, 80, 40, 30.0f);
    // Exclusive-or drawing cancels itself: the same pixels applied a second time give back what
    // was there. This holds only if both passes use an identical picture.
    box.SetXorDrawing(true);
    // A QImage copy is made on write, so this one keeps the old pixels when image is drawn on.
    const QImage before = image;
    box.DrawTextContent(dc);
    EXPECT_NE(image, before);
    EXPECT_EQ(box.turns, std::vector<int16>{330});
    box.DrawTextContent(dc);
    EXPECT_EQ(image, before);
    EXPECT_EQ(box.turns.size(), 1u) << "the drag keeps its picture";

    // Unturned at angle 0.
    ProbeText straight;
    // At angle 0 there is nothing to turn, so the picture is used as rendered. Comparing with the
    // same earlier image is valid because the first box has already restored it.
    Place(straight, 40, 40, 80, 40);
    straight.SetXorDrawing(true);
    straight.DrawTextContent(dc);
    EXPECT_TRUE(straight.turns.empty());
    straight.DrawTextContent(dc);
    EXPECT_EQ(image, before);
}

TEST_F(TextFrameTest, FailedRendersShrinkThenDrawNoContent)
{
    {
        ProbeText box;
        Place(box, 40, 40, 80, 40, 30.0f);
        // The full-size attempt fails and the shrunk one succeeds, which is the order false, true
        // in the list.
        box.failBegins = 1;
        box.DrawTextContent(dc);
        EXPECT_EQ(box.begins, (std::vector<bool>{false, true}));
        EXPECT_NE(box.RotationPicture(), nullptr) << "drawn from the shrunk picture";
        EXPECT_EQ(box.turns.size(), 1u);
    }
    image.fill(kRed);
    const QImage before = image;
    ProbeText box;
    Place(box, 40, 40, 80, 40, 30.0f);
    // Both attempts fail. The list still holds two entries, so there is no third try, and without
    // a picture nothing is turned or drawn.
    box.failBegins = 2;
    box.DrawTextContent(dc);
    EXPECT_EQ(box.begins, (std::vector<bool>{false, true}));
    EXPECT_EQ(box.RotationPicture(), nullptr);
    EXPECT_TRUE(box.turns.empty());
    EXPECT_EQ(image, before) << "no content when both renders fail";
}

TEST_F(TextFrameTest, EditingARotatedBoxShowsItStraight)
{
    ProbeText box;
    Place(box, 40, 40, 80, 40, 30.0f);
    // A nonzero mode, to see that it survives straightening and restoring.
    box.Placement().runaroundMode = 2;
    // The angle moves out of the geometry into the saved rotation, where RestoreRotation finds it
    // again.
    box.StraightenForEditing();
    EXPECT_EQ(box.Attributes().geometry.angle, 0.0f);
    EXPECT_EQ(box.SavedRotation(), 30.0f);
    CFText::SetEditedBox(&box);
    box.Draw(dc, false);
    EXPECT_TRUE(box.turns.empty()) << "an edited box draws its story straight";
    // The pointer is cleared before the local box it refers to goes away.
    CFText::SetEditedBox(nullptr);

    box.RestoreRotation();
    EXPECT_EQ(box.Attributes().geometry.angle, 30.0f);
    EXPECT_EQ(box.Placement().runaroundMode, 2);
    // Putting the angle back does not bring a picture with it; 0 leaves the next draw to make one.
    EXPECT_EQ(box.PictureAngle(), 0);
    box.SwapWithUndoCopy();
    EXPECT_EQ(box.Attributes().geometry.angle, 0.0f) << "undo goes back to the straightened box";

    // A box that was not rotated only begins a change.
    ProbeText flat;
    Place(flat, 40, 40, 80, 40);
    flat.StraightenForEditing();
    // The change begins in RestoreRotation, not in StraightenForEditing, so a flat box is still
    // unchanged between the two calls.
    EXPECT_FALSE(flat.IsChanging());
    flat.RestoreRotation();
    EXPECT_TRUE(flat.IsChanging());
    EXPECT_EQ(flat.Attributes().geometry.angle, 0.0f);
}

// ---------------------------------------------------------------- step 2: linked boxes

class LinkedBoxes : public TextFrameTest {
protected:
    void SetUp() override
    {
        TextFrameTest::SetUp();
        frames = doc->Frames();
        // Tops at 10, 60 and 110 with heights of 40 keep the boxes apart and inside the 200-pixel
        // image.
        for (int i = 0; i < 3; ++i) boxes[i] = NewBox(10 + 50 * i);
        // The story is made for the first box before the others are linked behind it, giving the
        // chain 0, 1, 2.
        ASSERT_NE(frames->NewStoryForBox(boxes[0], 0), 0);
        frames->LinkBoxAfter(Id(0), boxes[1]);
        frames->LinkBoxAfter(Id(1), boxes[2]);
        story = uint16(boxes[0]->Placement().storyId);
        // Ten paragraphs of 30 characters (three lines of at most 9 in a 94-point text area
        // at 10 points a character): 30 lines in all, more than the three boxes hold.
        CLTxtMng& engine = *doc->Stories()->TextEngine();
        // The engine works on one loaded story at a time, so this story must be loaded before
        // paragraphs are added.
        ASSERT_EQ(doc->Stories()->LoadById(story, 0), 0);
        for (int p = 0; p < 10; ++p) {
            // A new story already has its first paragraph, which is loaded rather than appended.
            // The two calls report differently: AppendEntry gives nonzero on success,
            // LoadParagraph gives 0.
            if (p > 0) ASSERT_NE(engine.AppendEntry(false), 0);
            else ASSERT_EQ(engine.LoadParagraph(0), 0);
            std::string t;
            // Paragraph 0 starts with a, paragraph 3 with d, so text taken from the wrong
            // paragraph does not compare equal. There are no blanks, so lines have to break inside
            // the run of letters.
            for (int k = 0; k < 30; ++k) t += char('a' + (p + k) % 26);
            ASSERT_TRUE(engine.InsertText(0, reinterpret_cast<const uint8*>(t.data()), int32(t.size())));
        }
    }
    uint16 Id(int i) const { return boxes[i]->Placement().frameId; }
    StoryPosition End(int i)
    {
        StoryPosition s, e;
        frames->GetBoxTextRange(Id(i), &s, &e);
        return e;
    }
    // The boxes' lines read one after the other continue the story without a gap or overlap.
    void ExpectContinuous(std::vector<int> order)
    {
        // Kept outside the loop over the boxes, so the first line of a box is checked against the
        // last line of the box before it. The end is left open, since the story may run on past
        // the last box.
        int32 para = 0, next = 0;
        for (int i : order) {
            const TextLineTable& lines = boxes[i]->Lines();
            // A failed ASSERT leaves this helper only; the calling test carries on.
            ASSERT_GT(lines.Count(), 0) << "box " << i;
            for (int32 l = 1; l <= lines.Count(); ++l) {
                const TextLine& line = lines.Line(l);
                if (line.paragraph != para) {
                    // The 30 letters and the paragraph's end make 31 positions.
                    EXPECT_EQ(next, 31) << "box " << i << " line " << l << ": the paragraph was finished";
                    EXPECT_EQ(line.paragraph, para + 1);
                    para = line.paragraph;
                    next = 0;
                }
                EXPECT_EQ(line.first, next) << "box " << i << " line " << l;
                // A line with first 0 and count 9 requires the next one to start at 9.
                next = line.first + line.count;
            }
        }
    }

    CFrames* frames = nullptr;
    CFText* boxes[3] = {};
    uint16 story = 0;
};

TEST_F(LinkedBoxes, EachBoxStartsWhereThePreviousEnds)
{
    // Chain order matters: a box takes its start from the end of the one before.
    for (int i = 0; i < 3; ++i) frames->ReflowBox(Id(i), false);
    ExpectContinuous({0, 1, 2});
    // Positions are ordered by paragraph, then by character within the same paragraph.
    auto before = [](StoryPosition a, StoryPosition b) {
        return a.paragraph < b.paragraph || (a.paragraph == b.paragraph && a.character < b.character);
    };
    EXPECT_TRUE(before(End(0), End(1)) && before(End(1), End(2)));
    EXPECT_FALSE(boxes[1]->IsRotatable()) << "linked boxes do not turn";

    // Every box is reflowed again from the earliest marked one when they are shown.
    frames->MarkStoryForReflow(false, int16(story));
    // With the old lines gone, the continuity check can pass only on lines laid out anew.
    for (CFText* b : boxes) b->Lines().Clear();
    EXPECT_TRUE(frames->ReflowShownBoxes(false));
    ExpectContinuous({0, 1, 2});
    FrameTableEntry e;
    frames->GetEntry(Id(2), &e);
    EXPECT_FALSE(e.head.Has(kFrameNeedsReflow));
}

TEST_F(LinkedBoxes, UnlinkingTheMiddleBoxReflowsTheThird)
{
    for (int i = 0; i < 3; ++i) frames->ReflowBox(Id(i), false);
    frames->UnlinkBox(boxes[1]);
    FrameTableEntry e;
    frames->GetEntry(Id(2), &e);
    EXPECT_TRUE(e.head.Has(kFrameNeedsReflow));
    frames->ReflowShownBoxes(false);
    // Box 2 now has to pick up where box 0 ends, and box 1, being out of the chain, may turn
    // again.
    ExpectContinuous({0, 2});
    EXPECT_TRUE(boxes[1]->IsRotatable());
}

TEST_F(LinkedBoxes, FindBoxForTextPosition)
{
    // The marked boxes are reflowed on the way.
    const StoryPosition first{0, 0};
    // The search is given the last box but answers with the first, so it covers the whole chain
    // and not just what follows the given box.
    EXPECT_EQ(frames->FindBoxForTextPosition(Id(2), first), Id(0));
    FrameTableEntry e;
    frames->GetEntry(Id(1), &e);
    EXPECT_TRUE(e.head.Has(kFrameNeedsReflow)) << "the walk stopped at the first box";
    // Positions count from 0, so this is the last letter of the tenth paragraph.
    EXPECT_EQ(frames->FindBoxForTextPosition(Id(0), StoryPosition{9, 29}), Id(2)) << "the last box when none holds it";
    frames->GetEntry(Id(1), &e);
    EXPECT_FALSE(e.head.Has(kFrameNeedsReflow));
    // Read after the search above has reflowed box 1; before that its range would not be current.
    const StoryPosition end1 = End(1);
    const StoryPosition in1{end1.paragraph, end1.character};
    EXPECT_EQ(frames->FindBoxForTextPosition(Id(0), in1), Id(1));
    // A box's end belongs to that box, and one character further belongs to the next.
    const StoryPosition after0{End(0).paragraph, End(0).character + 1};
    EXPECT_EQ(frames->FindBoxForTextPosition(Id(0), after0), Id(1));
    EXPECT_EQ(frames->FindBoxForTextPosition(Id(1), End(0)), Id(0)) << "a box holds its own end";
}

TEST_F(LinkedBoxes, CopyStartsANewStoryAtTheBoxsFirstParagraph)
{
    for (int i = 0; i < 3; ++i) frames->ReflowBox(Id(i), false);
    CFText* copy = NewBox(10);
    boxes[1]->CopyInto(copy);
    const int16 copied = copy->Placement().storyId;
    ASSERT_GT(copied, 0);
    EXPECT_NE(copied, int16(story));
    FrameTableEntry e;
    frames->GetEntry(copy->Placement().frameId, &e);
    // The story id is kept both in the box and in its table entry, and the two must agree.
    EXPECT_EQ(e.storyId, copied);

    CGTxtMng& stories = *doc->Stories();
    CLTxtMng& engine = *stories.TextEngine();
    ASSERT_EQ(stories.LoadById(story, 0), 0);
    // If box 0 ends inside a paragraph, box 1 starts in that same one, and the copy gets it whole,
    // including the part shown in box 0.
    const int32 from = End(0).paragraph;
    ASSERT_EQ(engine.LoadParagraph(from), 0);
    // Copied out before the other story is loaded, because the engine's text then changes.
    const std::string firstText(reinterpret_cast<const char*>(engine.Text()), engine.CharCount());
    ASSERT_EQ(stories.LoadById(uint16(copied), 0), 0);
    // With box 1 starting in paragraph 2, for example, the copy would hold the 8 paragraphs from
    // there on.
    EXPECT_EQ(engine.Count(), 10 - from);
    ASSERT_EQ(engine.LoadParagraph(0), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(engine.Text()), engine.CharCount()), firstText);
}

TEST_F(LinkedBoxes, ClipboardTransferKeepsTheText)
{
    ScratchDocuments files;
    const FileHandle file = files.Open("clip");
    ASSERT_EQ(boxes[0]->WriteRecordRelative(file, {0, 0}), 0);
    // Reading starts at the file position, which the write has left at the end.
    ASSERT_EQ(SetFilePos(file, kFromStart, 0), 0);
    CFText* pasted = NewBox(150);
    ASSERT_EQ(pasted->ReadRecordRelative(file, {0, 0}), 0);
    const int16 id = pasted->Placement().storyId;
    ASSERT_GT(id, 0);
    EXPECT_NE(id, int16(story));

    CLTxtMng& engine = *doc->Stories()->TextEngine();
    // GetPlainText fills these handles and the test has to dispose of both. They are compared by
    // handle size, so no end mark is relied on.
    MemoryHandle original = nullptr;
    MemoryHandle copied = nullptr;
    ASSERT_EQ(doc->Stories()->LoadById(story, 0), 0);
    engine.GetPlainText(&original);
    ASSERT_EQ(doc->Stories()->LoadById(uint16(id), 0), 0);
    engine.GetPlainText(&copied);
    ASSERT_NE(original, nullptr);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(HandleBytes(original)), size_t(GetHandleSize(original))),
              std::string(reinterpret_cast<const char*>(HandleBytes(copied)), size_t(GetHandleSize(copied))));
    DisposeHandle(&original);
    DisposeHandle(&copied);
    FrameTableEntry e;
    frames->GetEntry(pasted->Placement().frameId, &e);
    EXPECT_EQ(e.storyId, id);
    // The pasted box has its story but no layout for it yet, so it waits for the next reflow.
    EXPECT_TRUE(e.head.Has(kFrameNeedsReflow));
}

TEST_F(LinkedBoxes, MarkChainForReflowRedrawsAtOnceOrDefers)
{
    for (int i = 0; i < 3; ++i) frames->ReflowBox(Id(i), false);
    auto marked = [&](int i) {
        FrameTableEntry e;
        frames->GetEntry(Id(i), &e);
        return e.head.Has(kFrameNeedsReflow);
    };
    bool keysWaiting = false;
    CFrames::SetTextToolProbe([] { return true; });
    // The probe refers to the local keysWaiting, so the test can change the answer between calls.
    CFrames::SetKeyWaitProbe([&] { return keysWaiting; });

    // The text tool is current and nothing was drawn since the last redraw: the boxes stay
    // marked for the next one.
    doc->CurrPageMng()->Redraw(false, true, false);
    ASSERT_TRUE(doc->CurrPageMng()->DrawnSinceReflow());
    frames->MarkChainForReflow(Id(0));
    // The box named in the call is left unmarked; marking starts with the one after it.
    EXPECT_FALSE(marked(0));
    EXPECT_TRUE(marked(1));
    EXPECT_TRUE(marked(2));

    // Keys waiting: the page is redrawn at once, which reflows the marked boxes.
    keysWaiting = true;
    frames->MarkChainForReflow(Id(0));
    EXPECT_FALSE(marked(1));
    EXPECT_FALSE(marked(2));
    ExpectContinuous({0, 1, 2});

    // Marking stops where no shown box follows.
    FrameTableEntry e;
    frames->GetEntry(Id(2), &e);
    // GetEntry fills a local copy, so the cleared flag takes effect once SetEntry writes it back.
    e.head.flags &= uint8(~kFrameShown);
    frames->SetEntry(Id(2), e);
    CFrames::SetTextToolProbe([] { return true; });
    keysWaiting = false;
    frames->MarkChainForReflow(Id(1));
    EXPECT_FALSE(marked(2));

    // The probes are static and one refers to a local variable, so they must be removed before the
    // test returns.
    CFrames::SetTextToolProbe(nullptr);
    CFrames::SetKeyWaitProbe(nullptr);
}

TEST_F(LinkedBoxes, BoxesOnDisplayAreReflowedFromTheEarliestMarkedBox)
{
    // Only the last box is on display: its whole chain is laid out up to it.
    CCurrPageMng& page = *doc->CurrPageMng();
    // Boxes 0 and 1 are not on the page, but box 2 cannot know its first character until both have
    // been laid out.
    ASSERT_TRUE(page.AddFrame(boxes[2]));
    EXPECT_TRUE(frames->ReflowShownBoxes(true));
    ExpectContinuous({0, 1, 2});

    // Nothing marked: nothing to do.
    EXPECT_FALSE(frames->ReflowShownBoxes(true));
    // The first box marked again: the chain from it up to the box on display.
    frames->MarkBoxForReflow(Id(0));
    // All three are emptied though box 0 is the one marked, so boxes 1 and 2 must be laid out
    // again as well for the check to hold.
    for (CFText* b : boxes) b->Lines().Clear();
    EXPECT_TRUE(frames->ReflowShownBoxes(true));
    ExpectContinuous({0, 1, 2});
    page.RemoveFrame(boxes[2]);
}

TEST_F(LinkedBoxes, PastedBoxWithADamagedStoryHasNoStory)
{
    ScratchDocuments files;
    const FileHandle file = files.Open("clip");
    ASSERT_EQ(boxes[0]->WriteRecordRelative(file, {0, 0}), 0);
    int32 length = 0;
    ASSERT_EQ(GetFileLength(file, &length), 0);
    // The story is at the end of the record, so the cut damages it and not the box's own data.
    ASSERT_EQ(SetFileLength(file, length - 5), 0) << "the story's last bytes cut off";
    ASSERT_EQ(SetFilePos(file, kFromStart, 0), 0);
    CFText* pasted = NewBox(150);
    // Counted after the box is made and before the read, so a story left over from the failed read
    // would show.
    const int32 stories = doc->Stories()->Count();
    EXPECT_NE(pasted->ReadRecordRelative(file, {0, 0}), 0);
    // A story id of 0 means no story: the box must not keep an id for text that could not be read.
    EXPECT_EQ(pasted->Placement().storyId, 0);
    EXPECT_EQ(doc->Stories()->Count(), stories);
}

TEST_F(LinkedBoxes, BoxesDrawTheirStory)
{
    for (int i = 0; i < 3; ++i) frames->ReflowBox(Id(i), false);
    auto darkPixels = [&](const plat::Rect& r) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += qGray(image.pixel(x, y)) < 128;
        return n;
    };
    // White is needed here: qGray of the usual red is 255 * 11 / 32 = 87, which would count as
    // dark and let the check pass on an empty box.
    image.fill(0xFFFFFFFF);
    boxes[0]->Draw(dc, false);
    // A low limit shows that some text was drawn without depending on the exact shape of the
    // letters.
    EXPECT_GT(darkPixels(boxes[0]->ScreenBounds()), 20);
    EXPECT_EQ(doc->Stories()->TextEngine()->ActiveBox(), nullptr) << "drawing leaves the text tool's box active";

    // Turned, the same text comes from the picture.
    image.fill(0xFFFFFFFF);
    // A linked box reports that it is not rotatable, but the angle is written straight into the
    // geometry here. Recompute must follow, since both the drawing and the bounds counted below
    // depend on it.
    boxes[0]->Attributes().geometry.angle = 10.0f;
    boxes[0]->Recompute(true);
    boxes[0]->Draw(dc, false);
    EXPECT_EQ(boxes[0]->PictureAngle(), 10);
    EXPECT_GT(darkPixels(boxes[0]->ScreenBounds()), 20);
}

} // namespace
