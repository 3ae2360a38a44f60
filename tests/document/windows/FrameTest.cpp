// The base frame: defaults, setters, change tracking and undo, group ids, moves and rotations,
// handles, the screen state and regions at a zoom, cell mode, shifting and copying.
#include "document/FUndef.h"

#include "app/LabelsView.h"
#include "document/CurrPageMng.h"
#include "document/LabelsDoc.h"
#include "platform/Region.h"
#include "support/RectUtils.h"
#include "tests/document/FramePlacing.h"

#include <QImage>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The frame gets no document and is never placed, so every value read here comes from construction
// alone.
TEST(FrameTest, NewFrameDefaults)
{
    CFUndef f;
    const FrameAttributes& a = f.Attributes();
    const FramePlacementBlock& p = f.Placement();
    // Holding each value as int32 lets one loop compare fields whatever their own types, and the
    // name identifies the row that failed.
    struct Field {
        const char* name;
        int32 value, expected;
    } fields[] = {
        {"line width", a.geometry.lineWidth, 1}, {"line style", a.geometry.lineStyle, 1},
        {"sides", a.geometry.sides, 255},         {"line colour", a.lineColor, 15},
        {"line shade", a.lineShade, 100},         {"text colour", a.textColor, 15},
        {"text shade", a.textShade, 100},         {"fill colour", a.fillColor, 0},
        {"background", a.backgroundColor, 0},     {"visible", a.visible, 1},
        {"printable", a.printable, 1},            {"locked", a.locked, 0},
        {"unit byte", a.unitByte, 1},             {"font", a.fontId, -1111},
        {"size", a.fontSize, -1111},              {"style", a.fontStyle, -1111},
        {"field", a.fieldNumber, -1111},          {"fit mode", a.fitMode, -1111},
        {"handles", p.handleCount, 8},            {"resizable", p.resizable, 1},
        {"selectable", p.selectable, 1},          {"handles shown", p.handlesShown, 0},
        {"rotatable", p.rotatable, 1},            {"runaround", p.runaroundMode, 1},
        {"standoff", p.runaroundStandoff, 3},     {"story", p.storyId, -1},
        {"text inset", p.textInset, 0},           {"outline size", f.OutlineText().fontSize, 12},
        {"outline shade", f.OutlineText().shade, 100},
        {"outline text", f.OutlineText().text[0], 0},
        {"redraw", f.RedrawState(), 1},           {"outline valid", f.OutlineValid(), 0},
        {"shown", f.IsShown(), 1},                {"screen valid", f.ScreenValid(), 1},
        {"dirty", f.IsDirty(), 1},                {"changing", f.IsChanging(), 0},
    };
    for (const Field& c : fields) EXPECT_EQ(c.value, c.expected) << c.name;
    EXPECT_EQ(f.GetKind(), 0);
    EXPECT_EQ(f.GroupIdList(), nullptr);
    EXPECT_EQ(f.WrapPolygon(), nullptr);
    EXPECT_EQ(f.Document(), nullptr);
}

TEST(FrameTest, SettersAndTheirTargets)
{
    CFUndef f;
    // Selector 4 is the angle. A whole turn is taken off, so 400 is stored as 400 - 360 = 40,
    // while -30 is kept and does not become 330.
    f.SetGeometryValue(4, 400);
    EXPECT_EQ(f.Attributes().geometry.angle, 40.0f);
    f.SetGeometryValue(4, -30);
    EXPECT_EQ(f.Attributes().geometry.angle, -30.0f) << "the sign stays";
    f.Placement().rotatable = 0;
    // On a frame that may not rotate the call forces the angle to 0; it does not leave the earlier
    // -30 in place.
    f.SetGeometryValue(4, 45);
    EXPECT_EQ(f.Attributes().geometry.angle, 0.0f) << "not rotatable";
    // Selectors 2 and 3 are width and height. The bounds come out as exactly 120 by 30 only
    // because the step above put the angle back to 0; a turned frame would have other bounds.
    f.SetGeometryValue(2, 120);
    f.SetGeometryValue(3, 30);
    EXPECT_EQ(f.ScreenBounds(), (plat::Rect{0, 0, 120, 30})) << "recomputed";

    // Kind 2 means the background in SetColor, but here the value lands in lineShade, which goes
    // from its default 100 to 50.
    f.SetShade(50, 2);
    EXPECT_EQ(f.Attributes().lineShade, 50) << "there is no background shade";
    f.SetShade(40, 1);
    f.SetShade(30, 3);
    EXPECT_EQ(f.Attributes().fillShade, 40);
    EXPECT_EQ(f.Attributes().textShade, 30);

    // Each kind gets a new frame, so a colour set in one round cannot hide a wrong write in the
    // next. The 0x100 part is dropped on storing: for kind 1, 0x106 gives fillColor 6 while line,
    // background and text stay 15, 0 and 15.
    for (int16 kind = 0; kind < 4; ++kind) {
        CFUndef c;
        c.SetColor(int16(0x105 + kind), kind);
        const FrameAttributes& a = c.Attributes();
        // The order is that of the kind numbers (0 line, 1 fill, 2 background, 3 text), and the
        // before table must follow it.
        const int32 got[] = {a.lineColor, a.fillColor, a.backgroundColor, a.textColor};
        for (int16 k = 0; k < 4; ++k) {
            const int32 before[] = {15, 0, 0, 15};
            EXPECT_EQ(got[k], k == kind ? 5 + kind : before[k]) << "kind " << kind << " field " << k;
        }
        EXPECT_TRUE(c.IsChanging());
        // For kind 0 the live line colour is already 5, so a 15 here proves that the copy was
        // taken before the write.
        EXPECT_EQ(c.UndoCopy().lineColor, 15);
    }

    // The font setters write the outline text record as well as the attributes. The two start out
    // different: size 12 in the outline text, -1111 in the attributes.
    f.SetFont(7);
    f.SetFontSize(18);
    f.SetFontStyle(3);
    EXPECT_EQ(f.OutlineText().fontId, 7);
    EXPECT_EQ(f.OutlineText().fontSize, 18);
    EXPECT_EQ(f.OutlineText().fontStyle, 3);
    EXPECT_EQ(f.Attributes().fontSize, 18);

    // The unit byte starts at 1. Of 0x13 only 0x03 is stored, and the result 0x02 is the bit in
    // which the old and the stored byte differ.
    EXPECT_EQ(f.SetUnits(0x13), 0x02) << "bits 1 and 3 differ";
    EXPECT_EQ(f.Attributes().unitByte, 0x03);
}

TEST(FrameTest, SetAttributesOnlyWrites)
{
    CFUndef f;
    PlaceFrame(f, 0, 0, 10, 10);
    FrameAttributes a;
    f.GetAttributes(&a);
    a.geometry.width = 200;
    a.fillColor = 4;
    // The whole record is replaced without an undo copy and without new bounds: the width is now
    // 200, but the screen rectangle still ends at 10. Code that needs undo has to begin the change
    // itself.
    f.SetAttributes(a);
    EXPECT_FALSE(f.IsChanging());
    EXPECT_EQ(f.ScreenBounds().right, 10) << "the caller recomputes";
    EXPECT_EQ(f.Attributes(), a);
}

TEST(FrameTest, UndoSwapsAndKeepsTheFirstCopy)
{
    CFUndef f;
    PlaceFrame(f, 10, 10, 50, 20);
    f.SetFitMode(2);
    EXPECT_TRUE(f.IsChanging());
    EXPECT_EQ(f.UndoCopy().fitMode, -1111);
    // Ending the change keeps the undo copy, so the swap that follows still has the old fit mode
    // to bring back.
    f.MarkChanged(false, false);
    // The swap exchanges the live record and the copy, so nothing is lost and the same call serves
    // as both undo and redo.
    f.SwapWithUndoCopy();
    EXPECT_EQ(f.Attributes().fitMode, -1111) << "undo brings the old mode back";
    f.SwapWithUndoCopy();
    EXPECT_EQ(f.Attributes().fitMode, 2) << "redo";
    // A setter takes a new copy only when no change is under way. Ending any change here makes
    // sure that SetLineWidth below starts from the present state.
    f.MarkChanged(false, false);

    const FrameAttributes before = f.Attributes();
    f.SetLineWidth(4);      // begins the change
    f.SetColor(3, 1);       // under way: the copy stays
    // Marking a change that is already under way must not take the copy again, or undo would
    // return to the state with line width 4 and fill colour 3 instead of to the start.
    f.MarkChanged(true, true);
    EXPECT_EQ(f.UndoCopy(), before);
    f.MarkChanged(false, false);
    EXPECT_FALSE(f.IsChanging());
    const FrameAttributes after = f.Attributes();
    f.SwapWithUndoCopy();
    EXPECT_EQ(f.Attributes(), before);
    EXPECT_EQ(f.RedrawState(), 2);
    EXPECT_TRUE(f.IsDirty());
    f.SwapWithUndoCopy();
    EXPECT_EQ(f.Attributes(), after);
}

TEST(FrameTest, GroupIds)
{
    CFUndef f;
    // 0 is the answer for a frame in no group, which is why 0 cannot serve as an id and
    // PushGroupId ignores it.
    EXPECT_EQ(f.GetGroupId(-1), 0);
    // With no list there is nothing to pop or replace: the pop does nothing and the replacement
    // reports false.
    f.PopGroupId();
    EXPECT_FALSE(f.ReplaceGroupId(1, 2));
    f.PushGroupId(0);
    EXPECT_EQ(f.CountGroupIds(), 0) << "id 0 is not recorded";
    f.PushGroupId(41);
    f.PushGroupId(42);
    EXPECT_EQ(f.CountGroupIds(), 2);
    // Ids are kept in the order they were pushed. Index -1 asks for the last one, and an index
    // past the end, such as 99, gives the last one too.
    EXPECT_EQ(f.GetGroupId(-1), 42);
    EXPECT_EQ(f.GetGroupId(99), 42);
    EXPECT_EQ(f.GetGroupId(0), 41);
    f.PopGroupId();
    EXPECT_EQ(f.GetGroupId(-1), 41);
    f.PopGroupId();
    EXPECT_EQ(f.GroupIdList(), nullptr) << "a one-id list is freed";

    CFUndef a, b;
    a.PushGroupId(5);
    // Replacing an id with 0 removes it, and removing the only id frees the list just as the last
    // pop does.
    EXPECT_TRUE(a.ReplaceGroupId(5, 0));
    EXPECT_EQ(a.GroupIdList(), nullptr);
    b.PushGroupId(6);
    // A new frame starts out dirty, so the flag is cleared first to show what the next call does
    // to it.
    b.SetDirty(false);
    // Id 5 is not in the list, so the call returns false and keeps 6, yet the frame still ends up
    // dirty.
    EXPECT_FALSE(b.ReplaceGroupId(5, 0));
    EXPECT_TRUE(b.IsDirty());
    EXPECT_EQ(b.GetGroupId(-1), 6);

    CFUndef c;
    for (int32 id : {1, 2, 3}) c.PushGroupId(id);
    // Taking 2 out of 1, 2, 3 leaves 1, 3, so index 1 now gives 3.
    EXPECT_TRUE(c.ReplaceGroupId(2, 0));
    EXPECT_EQ(c.CountGroupIds(), 2);
    EXPECT_EQ(c.GetGroupId(1), 3) << "later ids move down";
    EXPECT_TRUE(c.ReplaceGroupId(3, 9));
    EXPECT_EQ(c.GetGroupId(-1), 9);
}

TEST(FrameTest, MovesRespectTheLock)
{
    CFUndef f;
    PlaceFrame(f, 10, 20, 30, 40);
    f.Attributes().locked = 1;
    // The last argument overrides the lock. With false, a locked frame neither moves nor begins a
    // change.
    f.MoveBy({5, 5}, 0, false);
    EXPECT_EQ(f.Attributes().geometry.x, 10);
    EXPECT_FALSE(f.IsChanging());
    f.MoveBy({5, 6}, 0, true);
    EXPECT_EQ(f.Attributes().geometry.x, 15);
    EXPECT_EQ(f.Attributes().geometry.y, 26);
    EXPECT_EQ(f.Attributes().locked, 1);
    // A move that cleared the lock for a moment before taking the undo copy would leave 0 here.
    EXPECT_EQ(f.UndoCopy().locked, 1) << "undo does not unlock the frame";
    EXPECT_EQ(f.ScreenBounds().left, 15);

    f.SaveDragCopy(false);
    EXPECT_EQ(f.DragCopy().sides, 255);
    // Mode 2 moves only the saved drag copy, 15 + 100 = 115. The live frame stays at 15 until
    // RestoreDragCopy writes the copy back.
    f.MoveBy({100, 0}, 2, true);
    EXPECT_EQ(f.DragCopy().x, 115);
    EXPECT_EQ(f.Attributes().geometry.x, 15);
    // The forced move above took an undo copy with x at 10. Ending that change lets
    // RestoreDragCopy take its own, with x at 15.
    f.MarkChanged(false, false);
    // The drag copy was saved with sides 255, so a different live value shows whether the restore
    // overwrites it.
    f.Attributes().geometry.sides = kSideTop;
    f.RestoreDragCopy(false);
    EXPECT_EQ(f.Attributes().geometry.x, 115);
    EXPECT_EQ(f.Attributes().geometry.sides, kSideTop) << "the live side byte stays";
    EXPECT_TRUE(f.IsChanging());
    EXPECT_EQ(f.UndoCopy().geometry.x, 15);
    EXPECT_EQ(f.ScreenBounds().left, 115);

    // The pasteboard's edges.
    const plat::Rect board{0, 0, 100, 100};
    f.Attributes().locked = 0;
    PlaceFrame(f, 10, 10, 50, 30);
    // The frame spans 10 to 60 across and 10 to 40 down. Moving by -20 would put its left edge at
    // -10, so x is cut to -10, while y fits and stays 5.
    plat::Point d{-20, 5};
    f.LimitMoveOffset(&d, board, 0, false);
    EXPECT_EQ(d, (plat::Point{-10, 5}));
    // Now the far edges limit the move: 100 - 60 = 40 across and 100 - 40 = 60 down.
    d = {50, 70};
    f.LimitMoveOffset(&d, board, 0, false);
    EXPECT_EQ(d, (plat::Point{40, 60}));
    // A locked frame gets a zero offset even for a move that would fit, unless the last argument
    // overrides the lock.
    f.Attributes().locked = 1;
    d = {3, 3};
    f.LimitMoveOffset(&d, board, 0, false);
    EXPECT_EQ(d, (plat::Point{0, 0}));
    d = {3, 3};
    f.LimitMoveOffset(&d, board, 0, true);
    EXPECT_EQ(d, (plat::Point{3, 3}));
}

TEST(FrameTest, RotationAndTheFittingAngle)
{
    CFUndef f;
    PlaceFrame(f, 100, 100, 100, 20);
    const plat::Point centre{150, 110};
    // Turns a copy of the geometry about the frame's own centre, (100 + 100 / 2, 100 + 20 / 2),
    // and returns its bounds, so the frame itself keeps angle 0.
    auto boundsAt = [&](int a) {
        FrameGeometry g = f.Attributes().geometry;
        RotateFrameGeometry(g, a, centre);
        plat::Rect r;
        GetGeometryBounds(g, r);
        return r;
    };
    const plat::Rect limit = boundsAt(12);
    // The expected 12 is right only if 13 degrees no longer fits. Turning this flat frame makes
    // its bounds taller, from about 40 at 12 degrees to about 42 at 13.
    ASSERT_FALSE(IsRectInside(boundsAt(13), limit));
    // The angle goes in as the wish and comes back as what fits, so it is set to 30 again before
    // each call.
    double angle = 30.0;
    f.FindFittingRotation(&angle, centre, limit, 0);
    EXPECT_EQ(angle, 12.0);
    EXPECT_EQ(f.Attributes().geometry.angle, 0.0f) << "the frame is not changed";
    angle = 30.0;
    f.FindFittingRotation(&angle, centre, plat::Rect{0, 0, 5, 5}, 0);
    EXPECT_EQ(angle, 0.0) << "nothing fits";
    // The limit would still allow 12 degrees, so the 0 comes from the flag alone.
    f.Placement().rotatable = 0;
    angle = 30.0;
    f.FindFittingRotation(&angle, centre, limit, 0);
    EXPECT_EQ(angle, 0.0);

    f.Placement().rotatable = 1;
    f.Rotate(90, centre, 0);
    EXPECT_EQ(f.Attributes().geometry.angle, 90.0f);
    EXPECT_TRUE(f.IsChanging());
    f.Attributes().locked = 1;
    f.Rotate(90, centre, 0);
    EXPECT_EQ(f.Attributes().geometry.angle, 90.0f) << "locked";
}

TEST(FrameTest, HandlesAreFoundWithinTwoUnitsOfTheirSquare)
{
    CFUndef f;
    PlaceFrame(f, 100, 100, 60, 40);
    plat::Point h;
    f.GetHandlePoint(&h, 3);
    EXPECT_EQ(h, (plat::Point{160, 140}));
    // The point may miss the handle a little: 3 units off still finds it, 5 units off does not.
    EXPECT_EQ(f.FindHandleAt({163, 140}), 3);
    EXPECT_EQ(f.FindHandleAt({157, 137}), 3);
    EXPECT_EQ(f.FindHandleAt({165, 140}), 0);
    // Handle 7 sits halfway along the bottom: x is 100 + 60 / 2 = 130 and y is 100 + 40 = 140.
    EXPECT_EQ(f.FindHandleAt({130, 140}), 7) << "the midpoint of the bottom side";
    f.PushGroupId(3);
    EXPECT_EQ(f.FindHandleAt({160, 140}), 0) << "in a group";
    f.PopGroupId();
    f.Attributes().locked = 1;
    EXPECT_EQ(f.FindHandleAt({160, 140}), 0) << "locked";
    f.Attributes().locked = 0;
    f.Placement().resizable = 0;
    EXPECT_EQ(f.FindHandleAt({160, 140}), 0) << "not resizable";
    f.Placement().resizable = 1;
    // A count above 8 must not make the search go past the last handle. The probe at (0, 0) would
    // catch an extra handle whose point came back as zero.
    f.Placement().handleCount = 20;
    EXPECT_EQ(f.FindHandleAt({0, 0}), 0) << "there are no handles past 8";
    EXPECT_EQ(f.FindHandleAt({160, 140}), 3);
}

TEST(FrameTest, RecomputeAtThreeQuartersAndItsRegions)
{
    CLabelsDoc doc;
    ASSERT_NE(doc.CurrPageMng(), nullptr);
    doc.CurrPageMng()->SetZoom(3, 4, 5, false);
    CFUndef f;
    f.SetDocument(&doc);
    // The initialiser takes the height before the width: 41 is the height and 101 the width. At
    // 3/4 the fractions are dropped, so y is 15.75 cut to 15 and the height 30.75 cut to 30.
    f.Attributes().geometry = FrameGeometry{11, 21, 41, 101, 0.0f, 0.0f, 1, 1, 255};
    f.Recompute(true);
    EXPECT_EQ(f.ScreenGeometry().x, 8);
    EXPECT_EQ(f.ScreenGeometry().y, 15);
    EXPECT_EQ(f.ScreenGeometry().width, 75);
    EXPECT_EQ(f.ScreenGeometry().height, 30);
    // Cutting 1 * 3 / 4 = 0.75 would give 0 and the border would vanish, so the scaled width is
    // kept at 1.
    EXPECT_EQ(f.ScreenGeometry().lineWidth, 1) << "a 1-point line stays visible";
    // The right edge is the scaled x plus the scaled width, 8 + 75 = 83. Scaling the document's
    // right edge instead, 112 * 3 / 4, would give 84.
    EXPECT_EQ(f.ScreenBounds(), (plat::Rect{8, 15, 83, 45}));
    EXPECT_TRUE(f.OutlineValid());
    plat::Rect box;
    // The cached outline stays with the frame and must not be deleted here, unlike the regions
    // from GetScreenRegion and CreateOutlineRegion, which the caller deletes.
    plat::GetRgnBox(f.CachedOutline(), box);
    EXPECT_EQ(box, f.ScreenBounds());
    EXPECT_TRUE(f.HitTest({82, 44}));
    EXPECT_FALSE(f.HitTest({83, 30})) << "the right edge is outside";

    plat::Rect inner;
    // With all sides drawn, the rectangle shrinks by the scaled line width of 1 on each side.
    f.GetInnerRect(&inner);
    EXPECT_EQ(inner, (plat::Rect{9, 16, 82, 44}));
    const plat::HRgn screen = f.GetScreenRegion();
    plat::GetRgnBox(screen, box);
    EXPECT_EQ(box, inner);
    DeleteGdiObject(screen);

    // A turned frame hits inside its outline only.
    f.SetGeometryValue(4, 45);
    // This point lies between the two edges that meet at corner 0. The next one is inside the
    // bounding rectangle but outside the turned shape, so a test against the bounds alone would
    // accept it.
    EXPECT_TRUE(f.HitTest({f.ScreenCorners().corner[0].x + 20, f.ScreenCorners().corner[0].y}));
    EXPECT_FALSE(f.HitTest({f.ScreenBounds().left + 1, f.ScreenBounds().top + 1}))
        << "the corner cut-off";
    const plat::HRgn doc1 = f.CreateOutlineRegion(true);
    ASSERT_TRUE(doc1);
    plat::GetRgnBox(doc1, box);
    EXPECT_GT(box.right - box.left, f.ScreenBounds().right - f.ScreenBounds().left)
        << "the document geometry is the larger";
    DeleteGdiObject(doc1);

    // The polygons are closed.
    MemoryHandle poly = nullptr;
    // Four corners plus the first one repeated make 5 points, and at 8 bytes each the handle holds
    // 40 bytes. The caller disposes of it.
    ASSERT_EQ(f.PolygonFromRect({1, 2, 3, 4}, &poly), 5);
    ASSERT_EQ(GetHandleSize(poly), 40);
    const auto* pts = reinterpret_cast<const plat::Point*>(HandleBytes(poly));
    EXPECT_EQ(pts[0], (plat::Point{1, 2}));
    EXPECT_EQ(pts[2], (plat::Point{3, 4}));
    EXPECT_EQ(pts[4], pts[0]);
    DisposeHandle(&poly);
}

TEST(FrameTest, InnerRectKeepsHalfTheSizeForWideBorders)
{
    CFUndef f;
    // The border of 10 is more than half the height of 6, so it is cut to 3. Only the left and top
    // edges move in, to 3; the right stays 40 and the bottom 6.
    f.Attributes().geometry = FrameGeometry{0, 0, 6, 40, 0.0f, 0.0f, 10, 1, kSideTop | kSideLeft};
    f.Recompute(false);
    plat::Rect r;
    f.GetInnerRect(&r);
    EXPECT_EQ(r, (plat::Rect{3, 3, 40, 6})) << "w becomes half the height, on top and left only";
}

TEST(FrameTest, CellModeAndShifting)
{
    CFUndef f;
    PlaceFrame(f, 100, 50, 10, 10);
    // Entering cell mode takes the given offset off the position, 100 - 40 = 60. Leaving it with
    // the same 40 and 20 brings the frame back to 100, 50.
    f.SetCellMode(true, 3, 40, 20);
    EXPECT_TRUE(f.InCellMode());
    EXPECT_EQ(f.CellModeValue(), 3);
    EXPECT_EQ(f.ScreenBounds().left, 60);
    f.SetCellMode(false, 0, 40, 20);
    EXPECT_FALSE(f.InCellMode());
    EXPECT_EQ(f.Attributes().geometry.x, 100);
    EXPECT_EQ(f.Attributes().geometry.y, 50);

    f.ShiftBy({200, 0}, true, true);
    EXPECT_EQ(f.Attributes().geometry.x, 300);
    EXPECT_EQ(f.Placement().pageOffsetX, 200);
    // A second shift replaces the first and does not add to it: 300 - 200 + 150 = 250. Repeated
    // calls therefore cannot make the frame drift.
    f.ShiftBy({150, 0}, true, true);
    EXPECT_EQ(f.Attributes().geometry.x, 250) << "the remembered offset is taken back first";
    EXPECT_EQ(f.Placement().pageOffsetX, 150);
    // With false the shift is taken out again, 250 - 150 = 100, and the remembered offset is
    // cleared.
    f.ShiftBy({150, 0}, false, true);
    EXPECT_EQ(f.Attributes().geometry.x, 100);
    EXPECT_EQ(f.Placement().pageOffsetX, 0);
    // The last argument decides whether the offset is remembered. Without it the frame still
    // moves, 50 + 7 = 57, but there is nothing to take back later.
    f.ShiftBy({5, 7}, true, false);
    EXPECT_EQ(f.Attributes().geometry.y, 57);
    EXPECT_EQ(f.Placement().pageOffsetX, 0) << "nothing remembered";
}

TEST(FrameTest, CopyIntoCopiesTheListedFieldsOnly)
{
    CFUndef from;
    PlaceFrame(from, 30, 40, 50, 60);
    from.Attributes().fillColor = 9;
    FramePlacementBlock& p = from.Placement();
    p.runaroundMode = 2;
    p.runaroundOff = 1;
    p.rotatable = 0;
    p.runaroundStandoff = 7;
    p.textInset = 4;
    p.showRecordData = 1;
    p.shownAsBarcode = 1;
    // From here on the values belong to the source frame alone: its ids, its place and order, its
    // handles, its story and its page offset. They are set so that a copy which takes too much
    // shows up.
    p.frameId = 11;
    p.pageId = 12;
    p.location = 3;
    p.pageZIndex = 4;
    p.overallZIndex = 5;
    p.handleCount = 2;
    p.selectable = 0;
    p.storyId = 8;
    p.pageOffsetX = 9;
    from.OutlineText().text[0] = 1;
    from.OutlineText().text[1] = 'A';
    from.PushGroupId(77);
    // A 4-byte head with the point count 1, followed by one point (5, 6) as two little-endian
    // 32-bit values.
    uint8 poly[12] = {1, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0};
    from.SetWrapPolygon(NewHandleFromBytes(poly, sizeof poly));

    CFUndef to;
    // An id different from the source's 11 shows that the target keeps its own.
    to.Placement().frameId = 21;
    to.CopyInto(&to); // itself: nothing
    from.CopyInto(&to);
    EXPECT_EQ(to.Attributes(), from.Attributes());
    const FramePlacementBlock& q = to.Placement();
    EXPECT_EQ(q.runaroundMode, 2);
    EXPECT_EQ(q.runaroundOff, 1);
    EXPECT_EQ(q.rotatable, 0);
    EXPECT_EQ(q.runaroundStandoff, 7);
    EXPECT_EQ(q.textInset, 4);
    EXPECT_EQ(q.showRecordData, 1);
    EXPECT_EQ(q.shownAsBarcode, 1);
    // A new block supplies the expected defaults, so this test need not change when a default
    // does.
    const FramePlacementBlock fresh;
    EXPECT_EQ(q.frameId, 21);
    EXPECT_EQ(q.pageId, fresh.pageId);
    EXPECT_EQ(q.location, fresh.location);
    EXPECT_EQ(q.pageZIndex, fresh.pageZIndex);
    EXPECT_EQ(q.overallZIndex, fresh.overallZIndex);
    EXPECT_EQ(q.handleCount, fresh.handleCount);
    EXPECT_EQ(q.selectable, fresh.selectable);
    EXPECT_EQ(q.storyId, fresh.storyId);
    EXPECT_EQ(q.pageOffsetX, fresh.pageOffsetX);
    EXPECT_EQ(to.WrapPolygon(), nullptr);
    EXPECT_EQ(to.OutlineText(), from.OutlineText());
    EXPECT_EQ(to.GetGroupId(-1), 77);
    EXPECT_NE(to.GroupIdList(), from.GroupIdList()) << "a copy of its own";
    // The target's bounds are recomputed as part of the copy, 30 + 50 = 80 and 40 + 60 = 100,
    // which SetAttributes leaves to its caller.
    EXPECT_EQ(to.ScreenBounds(), (plat::Rect{30, 40, 80, 100}));
    EXPECT_TRUE(to.IsChanging());
    EXPECT_EQ(to.RedrawState(), 2);
    EXPECT_EQ(from.WrapPolygonPointCount(), 1);
}

TEST(FrameTest, WrapOutlineNeedsRoomForEightPoints)
{
    CFUndef f;
    PlaceFrame(f, 10, 10, 20, 20);
    // A 4-byte head with the point count, then room for 16 points of 8 bytes each.
    uint8 buffer[4 + 8 * 16] = {};
    // The limit must be greater than the 8 points to be added: 8 is refused and the count stays 0,
    // while 9 is accepted below.
    EXPECT_FALSE(f.AppendWrapRectPoints(f.DrawingDc(), buffer, 8));
    EXPECT_EQ(plat::LoadU16LE(buffer), 0);
    EXPECT_TRUE(f.AppendWrapOutline(f.DrawingDc(), buffer, 9));
    EXPECT_EQ(plat::LoadU16LE(buffer), 8);
    // The default standoff of 3 is added around the frame, so the first x is 10 - 3 = 7. The next
    // check skips the head, two points and one x to read the y of the third point, also 10 - 3.
    EXPECT_EQ(int32(plat::LoadU32LE(buffer + 4)), 7) << "grown by the standoff";
    EXPECT_EQ(int32(plat::LoadU32LE(buffer + 4 + 8 * 2 + 4)), 7);

    uint32 type = 0;
    MemoryHandle text = f.GetClipboardText(&type);
    EXPECT_EQ(type, 0x54455854u);
    ASSERT_EQ(GetHandleSize(text), 11);
    // The handle holds the 11 characters without a closing zero, so the length has to be given.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(HandleBytes(text)), 11), "Labels Data");
    DisposeHandle(&text);
}

TEST(FrameTest, AlignLinks)
{
    CFUndef f;
    f.Attributes().fitMode = 3;
    // One mode other than 0 is enough to keep both links, and it also resets the fit mode from 3
    // to 0.
    f.SetAlignLinks(4, 5, 0, 2);
    int16 h, v, hm, vm;
    f.GetAlignLinks(&h, &v, &hm, &vm);
    EXPECT_EQ(h, 4);
    EXPECT_EQ(v, 5);
    EXPECT_EQ(hm, 0);
    EXPECT_EQ(vm, 2);
    EXPECT_EQ(f.Attributes().fitMode, 0);
    // With both modes 0 there is no alignment, so the links 4 and 5 passed in are stored as 0.
    f.SetAlignLinks(4, 5, 0, 0);
    f.GetAlignLinks(&h, &v, &hm, &vm);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(v, 0);
    EXPECT_FALSE(f.IsChanging()) << "no change begins";
}

} // namespace

namespace {

// Outline regions come back in view coordinates whatever the view's current context maps them
// to on its device.
TEST(FrameTest, OutlineIsInViewCoordinatesOnAPushedContext)
{
    CLabelsDoc doc;
    CLabelsView view;
    view.resize(200, 200);
    doc.SetView(&view);
    QImage image(64, 64, QImage::Format_RGB32);
    plat::Dc dc(&image);
    // These origins map a view point to x - 5 + 3 and y - 7 + 4 on the device. An outline left in
    // device coordinates would be {8, 17, 38, 57} instead of the box expected below.
    dc.SetWindowOrg(5, 7);
    dc.SetViewportOrg(3, 4);
    view.PushDC(&dc, 1);
    CFUndef f;
    f.SetDocument(&doc);
    PlaceFrame(f, 10, 20, 30, 40);
    plat::Rect box;
    plat::GetRgnBox(f.CachedOutline(), box);
    EXPECT_EQ(box, (plat::Rect{10, 20, 40, 60}));
    f.SetGeometryValue(4, 90);
    EXPECT_TRUE(f.HitTest({f.ScreenBounds().left + 1, f.ScreenBounds().top + 1}));
    // An outline shifted 2 to the left by the mapping would contain this point, although it would
    // pass the check before.
    EXPECT_FALSE(f.HitTest({f.ScreenBounds().left - 1, f.ScreenBounds().top + 1}));
    EXPECT_FALSE(dc.InPath()) << "no path is left open";
    view.PopDC();
    // Locals are destroyed in reverse order, the view before the document, so the document has to
    // let go of the view first. The pushed context is popped for the same reason.
    doc.SetView(nullptr);
}

} // namespace

namespace {

// Every setter of the attribute record takes the undo copy before it writes; the three plain
// writers take none.
TEST(FrameTest, SettersBeginAChangeBeforeTheyWrite)
{
    // The set functions capture nothing, so they convert to plain function pointers, and the
    // begins flag separates the setters that take an undo copy from the plain writers.
    struct Case {
        const char* name;
        void (*set)(CFUndef&);
        bool begins;
    } cases[] = {
        {"geometry", [](CFUndef& f) { f.SetGeometry(FrameGeometry{1, 2, 3, 4, 0.0f, 0.0f, 1, 1, 255}); }, true},
        {"corners", [](CFUndef& f) { FrameQuad q; QuadFromRect({0, 0, 9, 9}, q); f.SetCorners(q); }, true},
        {"bounds", [](CFUndef& f) { f.SetBounds({9, 9, 0, 0}); }, true},
        {"pattern", [](CFUndef& f) { f.SetPattern(4, 1); }, true},
        {"line style", [](CFUndef& f) { f.SetLineStyle(3); }, true},
        {"line width", [](CFUndef& f) { f.SetLineWidth(3); }, true},
        {"font", [](CFUndef& f) { f.SetFont(2); }, true},
        {"field", [](CFUndef& f) { f.SetFieldId(2); }, true},
        {"fit mode", [](CFUndef& f) { f.SetFitMode(3); }, true},
        {"show data", [](CFUndef& f) { f.SetShowData(true); }, true},
        {"as barcode", [](CFUndef& f) { f.SetAsBarcode(true); }, true},
        {"attributes", [](CFUndef& f) { FrameAttributes a; a.fillColor = 3; f.SetAttributes(a); }, false},
        {"align links", [](CFUndef& f) { f.SetAlignLinks(1, 2, 1, 1); }, false},
        {"units", [](CFUndef& f) { f.SetUnits(4); }, false},
    };
    for (const Case& c : cases) {
        CFUndef f;
        PlaceFrame(f, 20, 30, 40, 50);
        // A new frame is dirty from the start, which would make the dirty check below pass for a
        // setter that does nothing.
        f.SetDirty(false);
        const FrameAttributes before = f.Attributes();
        c.set(f);
        EXPECT_EQ(f.IsChanging(), c.begins) << c.name;
        if (!c.begins) continue;
        EXPECT_EQ(f.UndoCopy(), before) << c.name;
        EXPECT_TRUE(f.IsDirty()) << c.name;
        EXPECT_EQ(f.RedrawState(), 2) << c.name;
    }
    CFUndef f;
    // Left and right arrive swapped: x becomes the smaller, 10, and the width 50 - 10 = 40, so the
    // width never comes out negative here.
    f.SetBounds({50, 40, 10, 20});
    EXPECT_EQ(f.Attributes().geometry.x, 10) << "the rectangle is put in order";
    EXPECT_EQ(f.Attributes().geometry.width, 40);
}

} // namespace
