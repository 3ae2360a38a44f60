// What the selection tool does to its selection besides dragging, on a real label window
// (offscreen): the attribute record and its validity mask, the setters with their undo step,
// deletion with undo and its final form, the Edit commands, groups, alignment, stacking order
// and duplication.
#include "app/ClipboardAccess.h"
#include "app/tools/SelectTool.h"
#include "database/DatabaseFieldTable.h"
#include "document/FPict.h"
#include "document/Frames.h"
#include "document/StoryTable.h"
#include "platform/Alerts.h"
#include "tests/app/tools/ToolTestKit.h"
#include "tests/common/TestUtil.h"

#include <QFile>
#include <functional>
#include <memory>

namespace {

// Checks frames on a label page by acting on them and then reading back three things: the frames,
// the document's frame table and the text of the Undo item. A test places frames at known points
// of the label cell, selects them, and goes through the tool's own methods or through the
// document's commands. The undo step is the state that links the two: OnEditUndo both undoes and
// redoes it, and a single deleted frame lives on inside it until the step is dropped. Frame
// pointers therefore go stale once a deletion becomes final, which is why ids are saved beforehand
// where the table is asked afterwards.
constexpr uint32 Bit(int n) { return uint32(1) << n; }

// A clipboard that records what it is asked.
class FakeClipboard : public ClipboardAccess {
public:
    // Keeps the frame pointers in the order given, so that a test can check which frames were
    // handed over and in what sequence. The result comes from copyResult, where a value other than
    // 0 stands for a copy that failed.
    int16 CopyFrames(CFUndef* const* frames, int32 count) override
    {
        copied.assign(frames, frames + count);
        return copyResult;
    }
    int16 CopyText(CLabelsDoc&) override { return 0; }
    void Paste(CLabelsDoc&) override { ++pastes; }
    void PasteText(CLabelsDoc&) override {}
    CLTxtMng* TextStore() override { return nullptr; }
    // Paste is offered for context 0 alone, and there only while canPaste is set, so a test can
    // turn the command off without removing the clipboard.
    bool CanPaste(int16 context) override { return context == 0 && canPaste; }

    // Plain pointers to the document's frames, kept for comparing identity. A later deletion can
    // free a frame that is still listed here, so they are not to be dereferenced.
    std::vector<CFUndef*> copied;
    int16 copyResult = 0;
    int32 pastes = 0;
    bool canPaste = true;
};

class SelectionOpsTest : public tooltest::SelectionWindowTest {
protected:
    void SetUp() override
    {
        SelectionWindowTest::SetUp();
        // The tests put their own clipboard in, or none.
        programClipboard_ = TheClipboard();
        // With no clipboard set, a test starts from the state in which cut, copy and paste are
        // refused. One that needs a clipboard puts in its own FakeClipboard after this.
        SetTheClipboard(nullptr);
    }
    void TearDown() override
    {
        SetTheClipboard(programClipboard_);
        ToolWindowTest::TearDown();
    }
    // A frame of the kind at (x, y) of the label cell, w by h points.
    CFUndef* Add(int32 x, int32 y, int32 w, int32 h, int16 kind = kFrameKindRect)
    {
        // A failed creation is reported by the EXPECT, which does not stop the test, so the null
        // check below it is still needed. Tests that go on to use a kind that might not be created
        // assert on the returned pointer.
        CFUndef* f = doc->CreateFrame(kind);
        EXPECT_NE(f, nullptr);
        if (!f) return nullptr;
        // Frames of every kind start from the rectangle tool's defaults, so two frames made here
        // differ only in what the test gives them: place, size, kind and later edits. A comparison
        // of attributes can then be traced to the one field a test has changed.
        FrameAttributes a = doc->Tool(kToolRect)->Defaults();
        a.fillColor = 3;
        f->SetAttributes(a);
        // The bounds are set after the attributes because the attribute record carries a geometry
        // of its own, and the rectangle asked for has to be the one that stays. With x 10 and w 50
        // the frame runs from cell.left + 10 to cell.left + 60.
        f->SetBounds({cell.left + x, cell.top + y, cell.left + x + w, cell.top + y + h});
        f->MarkChanged(false, false);
        return f;
    }
    // Empties the page between the cases of a table-driven test. The selection goes first, so that
    // the tool holds no pointer to a frame about to be deleted; then the undo step goes, along
    // with a deleted frame it may still keep. Group frames are removed before ordinary ones, and
    // both loops take index 0 again and again because the lists shrink as they run.
    void ClearPage()
    {
        tool->ClearSelection(false);
        doc->SetUndoHolder(nullptr);
        while (pages->GroupFrameCount() > 0) doc->DeleteFrameForGood(pages->GroupFrameAt(0));
        while (pages->FrameCountOnDisplay() > 0) doc->DeleteFrameForGood(pages->FrameAt(0));
    }
    uint16 Id(const CFUndef* f) const { return f->Placement().frameId; }
    FrameTableEntry Entry(const CFUndef* f) const { return EntryOf(Id(f)); }
    // Looks the entry up by id, so it works for a frame that has left the page but is still in the
    // table. For an id that is not there GetEntry returns a negative index, and the returned entry
    // says nothing about a frame; InTable is the way to ask that question.
    FrameTableEntry EntryOf(uint16 id) const
    {
        FrameTableEntry e;
        lastIndex = doc->Frames()->GetEntry(id, &e);
        return e;
    }
    // A negative index means that the id has no entry. A frame whose deletion is still pending
    // counts as in the table, since its entry stays there with the kFrameDeleted flag.
    bool InTable(uint16 id) const { return doc->Frames()->GetEntry(id, &scratch) >= 0; }
    plat::Rect Bounds(const CFUndef* f) const
    {
        plat::Rect r;
        f->GetBounds(&r, 0, false);
        return r;
    }
    bool Enabled(uint32 id) { return doc->IsCommandEnabled(id); }

    ClipboardAccess* programClipboard_ = nullptr;
    mutable int32 lastIndex = -1;
    // Takes the entry that InTable does not need. It is mutable because that method is const.
    mutable FrameTableEntry scratch;
};

// ---------------------------------------------------------------- the validity mask

TEST_F(SelectionOpsTest, MaskTableOfSelections)
{
    // Gives the mixed-units case a value to expect: frames with unit nibbles 0 and 2 are reported
    // in the ruler's unit, 3, which neither of them has.
    doc->Settings().horizontalRulerUnit = 3;
    struct Case {
        const char* name;
        // The frames are made by a function, not when the table is built, because ClearPage runs
        // before each case and would delete frames that already existed.
        std::function<void()> build;
        int16 kind;
        // The bits expected to be off in the mask. The test compares the inverse of the whole
        // 32-bit mask with it, so a bit cleared by mistake fails the case just as one left set
        // does.
        uint32 cleared;
        std::function<void(const FrameAttributes&)> check;
    };
    const Case cases[] = {
        {"different frame colours",
         [&] {
             CFUndef* a = Add(10, 20, 50, 30);
             CFUndef* b = Add(40, 5, 50, 30);
             // Attributes() gives access to the frame's own record, so this changes the frame
             // directly, without a setter and without an undo step.
             a->Attributes().lineColor = 2;
             b->Attributes().lineColor = 5;
             Select({a, b});
         },
         kFrameKindRect, Bit(11),
         [&](const FrameAttributes& r) {
             // A colour that differs reads 255 and loses its bit, while x and y are the smallest
             // of the selection, taken separately: x 10 comes from the first frame and y 5 from
             // the second. The reported corner need not belong to either frame.
             EXPECT_EQ(r.lineColor, 255);
             EXPECT_EQ(r.geometry.x, cell.left + 10);
             EXPECT_EQ(r.geometry.y, cell.top + 5);
             EXPECT_EQ(r.geometry.width, 50);
         }},
        {"different units",
         [&] {
             CFUndef* a = Add(10, 20, 50, 30);
             CFUndef* b = Add(10, 60, 50, 30);
             a->Attributes().unitByte = 0x10;
             b->Attributes().unitByte = 0x12;
             Select({a, b});
         },
         kFrameKindRect, 0, // y differs too, but x and y are never mixed
         [&](const FrameAttributes& r) { EXPECT_EQ(r.unitByte & 0x0F, 3); }},
        {"pictures of different scale",
         [&] {
             CFUndef* a = Add(10, 20, 50, 30, kFrameKindPicture);
             CFUndef* b = Add(70, 20, 50, 30, kFrameKindPicture);
             // Only the second picture is rescaled. Both have the same size on the page, so the
             // scale alone accounts for the cleared bit.
             dynamic_cast<CFPict*>(b)->Block().scaleX = 50.0f;
             Select({a, b});
         },
         kFrameKindPicture, Bit(25), nullptr},
        {"rectangles never clear the picture bits",
         [&] {
             CFUndef* a = Add(10, 20, 50, 30);
             CFUndef* b = Add(70, 20, 80, 30);
             b->Attributes().fillColor = 7;
             b->Attributes().geometry.angle = 30.0f;
             Select({a, b});
         },
         kFrameKindRect, Bit(3) | Bit(4) | Bit(13),
         [&](const FrameAttributes& r) {
             // Widths 50 and 80 clear bit 3, the angles bit 4 and the fill colours bit 13. The
             // marker for a mixed value depends on the field: kFrameValueUnset for the width, -1
             // for a rectangle's angle, 255 for a colour.
             EXPECT_EQ(r.geometry.width, kFrameValueUnset);
             EXPECT_EQ(r.geometry.angle, -1.0f);
             EXPECT_EQ(r.fillColor, 255);
         }},
        {"lines of different length",
         [&] {
             CFUndef* a = Add(10, 20, 50, 0, kFrameKindLine);
             CFUndef* b = Add(10, 40, 80, 0, kFrameKindLine);
             Select({a, b});
         },
         kFrameKindLine, Bit(3) | Bit(22),
         [&](const FrameAttributes& r) {
             // Lengths 50 and 80 are mixed and read -1111, but both lines lie flat, so the angle
             // stays a real 0. Bit 3 goes as well as bit 22 because a flat line's width changes
             // with its length.
             EXPECT_EQ(r.geometry.length, -1111.0f);
             EXPECT_EQ(r.geometry.angle, 0.0f);
         }},
        {"lines at different angles",
         [&] {
             CFUndef* a = Add(10, 20, 60, 0, kFrameKindLine);
             CFUndef* b = Add(100, 20, 0, 60, kFrameKindLine);
             Select({a, b});
         },
         kFrameKindLine, Bit(2) | Bit(3) | Bit(4),
         [&](const FrameAttributes& r) {
             // One line runs 60 across and the other 60 down, so width and height both differ
             // while the length is 60 for the two of them. The angle is mixed and reads -1111
             // here, not the -1 used for rectangles.
             EXPECT_EQ(r.geometry.angle, -1111.0f);
             EXPECT_EQ(r.geometry.length, 60.0f);
         }},
        {"text fields that differ",
         [&] {
             CFUndef* a = Add(10, 20, 50, 30);
             CFUndef* b = Add(10, 20, 50, 30);
             a->Attributes().fontSize = 10;
             b->Attributes().fontSize = 12;
             a->Attributes().fontId = 1;
             b->Attributes().fontId = 2;
             b->Attributes().fitMode = 2;
             b->Attributes().textColor = 4;
             Select({a, b});
         },
         kFrameKindRect, 0,
         [&](const FrameAttributes& r) {
             // Text fields that differ are marked in the record alone and leave the mask full, so
             // a caller has to look for kFrameValueUnset in them. The text colour uses that marker
             // too, unlike line and fill colours with their 255. The shade is the same in both
             // frames and keeps its value.
             EXPECT_EQ(r.fontSize, kFrameValueUnset);
             EXPECT_EQ(r.fontId, kFrameValueUnset);
             EXPECT_EQ(r.fitMode, kFrameValueUnset);
             EXPECT_EQ(r.textColor, kFrameValueUnset);
             EXPECT_EQ(r.textShade, 100);
         }},
        {"visible, locked and printable differ",
         [&] {
             CFUndef* a = Add(10, 20, 50, 30);
             CFUndef* b = Add(10, 20, 50, 30);
             b->Attributes().visible = 0;
             b->Attributes().locked = 1;
             a->Attributes().printable = 0;
             b->Attributes().geometry.sides = 0;
             Select({a, b});
         },
         kFrameKindRect, Bit(7) | Bit(8) | Bit(9) | Bit(10) | Bit(18) | Bit(19) | Bit(20),
         [&](const FrameAttributes& r) {
             // The three flags read 1 when mixed, whichever frame has the 0: the second one for
             // visible, the first one for printable. Sides read 0 instead. The cleared bits are
             // what tells these mixed values from real ones.
             EXPECT_EQ(r.visible, 1);
             EXPECT_EQ(r.locked, 1);
             EXPECT_EQ(r.printable, 1);
             EXPECT_EQ(r.geometry.sides, 0);
         }},
        {"kinds that differ", [&] { Select({Add(10, 20, 50, 30), Add(10, 20, 50, 30, kFrameKindOval)}); }, 0, 0,
         nullptr},
        {"one frame as it is",
         [&] {
             CFUndef* a = Add(10, 20, 50, 30);
             a->Attributes().lineColor = 6;
             Select({a});
         },
         kFrameKindRect, 0,
         [&](const FrameAttributes& r) {
             EXPECT_EQ(r.lineColor, 6);
             EXPECT_EQ(r.geometry.x, cell.left + 10);
         }},
        {"nothing selected: the tool's defaults", [&] { tool->ClearSelection(false); }, 0, 0,
         [&](const FrameAttributes& r) { EXPECT_TRUE(r == tool->Defaults()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearPage();
        c.build();
        FrameAttributes record;
        uint32 mask = 0;
        // The return value is the common kind of the selection, or 0 when the kinds differ or
        // nothing is selected. The mask starts at 0, so the bits that are set afterwards were set
        // by this call.
        EXPECT_EQ(tool->GetSelectionAttributes(&record, &mask), c.kind);
        EXPECT_EQ(~mask, c.cleared) << std::hex << mask;
        if (c.check) c.check(record);
    }
}

TEST_F(SelectionOpsTest, AttributeReportsAndCommandFlags)
{
    CFUndef* field = Add(10, 20, 80, 20, kFrameKindField);
    CFUndef* rect = Add(10, 60, 50, 30);
    ASSERT_NE(field, nullptr);
    // The alignment is the low byte of fitMode: 0x0102 is reported as 2, and the high byte does
    // not show in it.
    field->Attributes().fitMode = 0x0102;
    Select({field});
    TextAttributes t;
    tool->GetTextAttributes(&t);
    EXPECT_EQ(t.alignment, 2);
    EXPECT_EQ(doc->CommandFlag(131), 1u);
    EXPECT_EQ(doc->CommandFlag(134), 1u);
    EXPECT_TRUE(Enabled(32896));
    // Adding a rectangle to the field is enough to disable the barcode command, and both flags
    // fall back to 0 once GetTextAttributes has run on the mixed selection.
    Select({field, rect});
    EXPECT_FALSE(Enabled(32896));
    tool->GetTextAttributes(&t);
    EXPECT_EQ(doc->CommandFlag(131), 0u);
    EXPECT_EQ(doc->CommandFlag(134), 0u);

    // Lines report length and angle.
    CFUndef* line = Add(10, 100, 40, 0, kFrameKindLine);
    Select({line});
    GraphicAttributes g;
    tool->GetGraphicAttributes(&g);
    // With geometryMeaning 1 the width and height members carry something else: the line's length,
    // 40, and its angle, 0. Code that shows them has to look at geometryMeaning first.
    EXPECT_EQ(g.geometryMeaning, 1);
    EXPECT_EQ(g.width, 40.0f);
    EXPECT_EQ(g.height, 0.0f);
    EXPECT_EQ(g.x, float(cell.left + 10));
    tool->ClearSelection(false);
    tool->GetTextAttributes(&t);
    EXPECT_EQ(doc->CommandFlag(131), 0u);
}

// ---------------------------------------------------------------- setters and their undo step

TEST_F(SelectionOpsTest, EverySetterIsOneChangeFrameStepThatSwapsBackAndForth)
{
    struct Setter {
        const char* name;
        std::function<void()> apply;
    };
    const Setter setters[] = {
        {"colour", [&] { tool->SetColor(6, 1); }},
        {"shade", [&] { tool->SetShade(40, 0); }},
        {"pattern", [&] { tool->SetPattern(4, 1); }},
        {"line style", [&] { tool->SetLineStyle(3); }},
        {"line width", [&] { tool->SetLineWidth(7); }},
        {"font", [&] { tool->SetFont(3); }},
        {"font size", [&] { tool->SetFontSize(18); }},
        {"type style", [&] { tool->SetTypeStyle(1, false, 0x4001); }},
        {"width", [&] { tool->SetGeometryValue(2, 77, 1, true); }},
        {"x of the selection", [&] { tool->SetGeometryValue(0, int16(cell.left + 30), 1, true); }},
    };
    for (const Setter& s : setters) {
        SCOPED_TRACE(s.name);
        ClearPage();
        CFUndef* a = Add(10, 20, 50, 30);
        CFUndef* b = Add(100, 20, 50, 30);
        Select({a, b});
        const FrameAttributes beforeA = a->Attributes(), beforeB = b->Attributes();
        const FrameAttributes defaults = tool->Defaults();
        s.apply();
        const FrameAttributes afterA = a->Attributes(), afterB = b->Attributes();
        EXPECT_FALSE(afterA == beforeA);
        EXPECT_FALSE(afterB == beforeB);
        // With frames selected a setter changes those frames and leaves the tool's defaults alone,
        // so the next frame drawn does not pick up the change.
        EXPECT_TRUE(tool->Defaults() == defaults);
        EXPECT_EQ(UndoText(), "Undo Change Frame");
        doc->OnEditUndo();
        EXPECT_TRUE(a->Attributes() == beforeA);
        EXPECT_TRUE(b->Attributes() == beforeB);
        EXPECT_EQ(UndoText(), "Redo Change Frame");
        // The same call now redoes the change: the step exchanges the stored records with those in
        // the frames, so it can go back and forth without a second kind of step.
        doc->OnEditUndo();
        EXPECT_TRUE(a->Attributes() == afterA);
        EXPECT_TRUE(b->Attributes() == afterB);
    }
}

TEST_F(SelectionOpsTest, SelectionMovesAsAWholeAndBarcodeDisplayFlipsBack)
{
    CFUndef* a = Add(10, 20, 50, 30);
    CFUndef* b = Add(40, 60, 50, 30);
    Select({a, b});
    // Setting y places the top of the whole selection and shifts each frame by the same distance.
    // The smallest y is 20, so a new value of 50 is a shift of 30, and the second frame goes from
    // 60 to 90.
    tool->SetGeometryValue(1, int16(cell.top + 50), 1, true);
    EXPECT_EQ(a->Attributes().geometry.y, cell.top + 50);
    EXPECT_EQ(b->Attributes().geometry.y, cell.top + 90);

    EXPECT_FALSE(tool->AllAsBarcode());
    // RouteCommand carries the command out even though the item is disabled for rectangles. The
    // test relies on this to reach the display change and its undo step with plain frames.
    doc->RouteCommand(32896);
    EXPECT_TRUE(tool->AllAsBarcode());
    FwCmdUI ui(32896);
    ui.DoUpdate(doc, true);
    EXPECT_FALSE(ui.enabled); // rectangles are not barcode kinds
    EXPECT_EQ(ui.check, 0) << "a greyed item shows no check mark";
    EXPECT_EQ(UndoText(), "Undo Change Frame");
    doc->OnEditUndo();
    EXPECT_FALSE(tool->AllAsBarcode());
    doc->OnEditUndo();
    EXPECT_TRUE(tool->AllAsBarcode());
}

TEST_F(SelectionOpsTest, AlignmentAndFieldChangesLeaveNoStep)
{
    CFUndef* a = Add(10, 20, 80, 20, kFrameKindField);
    ASSERT_NE(a, nullptr);
    Select({a});
    // Makes a step first, so that the next check shows SetAlignment dropping an existing step and
    // not merely failing to add one.
    tool->SetColor(4, 0);
    ASSERT_EQ(UndoText(), "Undo Change Frame");
    tool->SetAlignment(3);
    EXPECT_EQ(a->Attributes().fitMode, 3);
    EXPECT_EQ(UndoText(), "Can't Undo");
    tool->SetDatabaseField(1);
    EXPECT_EQ(a->Attributes().fieldNumber, GetFieldIdAtListIndex(1, 0, 3));
    EXPECT_EQ(UndoText(), "Can't Undo");
}

// ---------------------------------------------------------------- deletion

TEST_F(SelectionOpsTest, DeletingOneFrameUndoesAtItsPlaceRedoesAndBecomesFinalOnAToolSwitch)
{
    CFUndef* a = Add(10, 20, 50, 30);
    CFUndef* b = Add(30, 30, 50, 30);
    CFUndef* c = Add(50, 40, 50, 30);
    // The id is read while the frame is alive. After the tool switch further down, b points to a
    // deleted frame and Id(b) can no longer be used.
    const uint16 id = Id(b);
    Select({b});
    doc->DeleteSelection();
    EXPECT_EQ(pages->FrameCountOnDisplay(), 2);
    EXPECT_EQ(pages->IndexOfFrame(b), -1);
    EXPECT_EQ(tool->Count(), 0);
    // While the step is pending the frame is off the page and out of the selection, but its table
    // entry remains, flagged as deleted and with its location changed. Undo needs that entry to
    // put the frame back.
    FrameTableEntry e = Entry(b);
    EXPECT_TRUE(e.head.flags & kFrameDeleted);
    EXPECT_EQ(e.location, 3);
    EXPECT_EQ(UndoText(), "Undo Delete Frame");

    doc->OnEditUndo();
    // Undo puts the frame back at index 1, between a and c, so the stacking order is as before,
    // and selects it again.
    EXPECT_EQ(pages->IndexOfFrame(b), 1);
    EXPECT_FALSE(Entry(b).head.flags & kFrameDeleted);
    EXPECT_EQ(Entry(b).location, kFrameOnPage);
    EXPECT_TRUE(tool->IsSelected(b));
    EXPECT_EQ(UndoText(), "Redo Delete Frame");

    doc->OnEditUndo();
    EXPECT_EQ(pages->IndexOfFrame(b), -1);
    EXPECT_TRUE(Entry(b).head.flags & kFrameDeleted);
    EXPECT_EQ(UndoText(), "Undo Delete Frame");

    // Another tool that still points at the frame lets go of it before it is deleted.
    doc->Tool(kToolRect)->SetCurrentFrame(b);
    // Switching tools drops the step. As the deletion stands at that moment, the frame is now
    // deleted for good and its id leaves the table.
    doc->SelectTool(kToolRect, 0);
    EXPECT_LT(doc->Frames()->GetEntry(id, &e), 0);
    EXPECT_EQ(doc->Tool(kToolRect)->CurrentFrame(), nullptr);
    EXPECT_EQ(pages->FrameAt(0), a);
    EXPECT_EQ(pages->FrameAt(1), c);
}

TEST_F(SelectionOpsTest, ADeletedFrameLeavesTheScreen)
{
    Add(10, 20, 50, 30);
    CFUndef* b = Add(30, 30, 50, 30);
    CFUndef* c = Add(200, 30, 50, 30);
    FreshPicture();
    Select({b});
    doc->DeleteSelection();
    // The picture is taken before FreshPicture runs, so the comparison is between what the
    // deletion left behind and a newly made picture. Taken afterwards, it could no longer show a
    // remnant of the frame.
    const QImage afterOne = Picture();
    EXPECT_EQ(afterOne, FreshPicture());
    // Several at once.
    {
        plat::ScopedAlertRecorder alerts;
        alerts.recorder.Answer(plat::kAnswerOk);
        tool->SelectAll();
        // Deleting several frames asks first, so the recorder has to have the OK answer ready
        // before this call.
        doc->DeleteSelection();
    }
    const QImage afterAll = Picture();
    EXPECT_EQ(afterAll, FreshPicture());
    (void)c;
}

TEST_F(SelectionOpsTest, AnUndoneDeletionStaysWhenTheStepIsDropped)
{
    Add(10, 20, 50, 30);
    CFUndef* b = Add(30, 30, 50, 30);
    Select({b});
    doc->RouteCommand(32886);
    ASSERT_EQ(pages->IndexOfFrame(b), -1);
    doc->OnEditUndo();
    // The tool switch drops the step just as it does for a pending deletion, but here the deletion
    // has been undone. What happens to the frame depends on which side of the step it is on:
    // undone, it belongs to the page and has to survive.
    doc->SelectTool(kToolRect, 0);
    EXPECT_EQ(pages->IndexOfFrame(b), 1);
    EXPECT_FALSE(Entry(b).head.flags & kFrameDeleted);
}

TEST_F(SelectionOpsTest, DeletingPagesDropsTheStep)
{
    // A deletion pending on page 1, then page 1 goes: the step ends with it, so nothing can
    // bring the frame back onto the page shown afterwards.
    doc->InsertPages(doc->GetCurrentPageNumber(), 1, kPageKindNormal, 0);
    ASSERT_EQ(doc->GetPageCount(), 2);
    Add(10, 20, 50, 30);
    CFUndef* b = Add(30, 30, 50, 30);
    const uint16 id = Id(b);
    Select({b});
    doc->DeleteSelection();
    ASSERT_EQ(UndoText(), "Undo Delete Frame");
    doc->DeletePages(doc->GetCurrentPageNumber(), doc->GetCurrentPageNumber());
    EXPECT_EQ(UndoText(), "Can't Undo");
    FrameTableEntry e;
    EXPECT_LT(doc->Frames()->GetEntry(id, &e), 0);
    // There is no step left, so this must do nothing; bringing the frame back would put it on a
    // page it never belonged to.
    doc->OnEditUndo();
    EXPECT_EQ(pages->FrameCountOnDisplay(), 0);
}

TEST_F(SelectionOpsTest, UndoOfADeletedTextBoxPutsItBackIntoItsChain)
{
    CFUndef* one = Add(10, 20, 60, 30, kFrameKindText);
    CFUndef* two = Add(10, 60, 60, 30, kFrameKindText);
    CFUndef* three = Add(10, 100, 60, 30, kFrameKindText);
    CFrames* frames = doc->Frames();
    const uint16 story = frames->NewStoryForBox(one, 1);
    ASSERT_NE(story, 0);
    frames->LinkBoxAfter(Id(one), two);
    frames->LinkBoxAfter(Id(two), three);
    const int32 stories = doc->Stories()->Count();

    Select({two});
    doc->DeleteSelection();
    // The chain closes over the gap as soon as the box is deleted, not when the deletion becomes
    // final: one now leads straight to three. Undo has to restore the links on both sides as well
    // as the story id, in the table entry and in the frame's own placement.
    EXPECT_EQ(Entry(one).next, Id(three));
    EXPECT_EQ(Entry(three).previous, Id(one));
    doc->OnEditUndo();
    EXPECT_EQ(Entry(one).next, Id(two));
    EXPECT_EQ(Entry(two).previous, Id(one));
    EXPECT_EQ(Entry(two).next, Id(three));
    EXPECT_EQ(Entry(two).storyId, int16(story));
    EXPECT_EQ(two->Placement().storyId, int16(story));

    // Deleted for good, the box does not take the chain's story with it.
    doc->OnEditUndo();
    // The call before this redid the deletion; dropping the step makes it final. The story still
    // has boxes one and three, so the number of stories must not change.
    doc->SetUndoHolder(nullptr);
    EXPECT_EQ(doc->Stories()->Count(), stories);
    EXPECT_EQ(Entry(one).next, Id(three));
    EXPECT_EQ(Entry(one).storyId, int16(story));
}

TEST_F(SelectionOpsTest, ASaveDuringAPendingDeletionDoesNotWriteTheFrame)
{
    pmltest::TempDir dir;
    CFUndef* keep = Add(10, 20, 50, 30);
    CFUndef* gone = Add(70, 20, 50, 30);
    (void)keep;
    Select({gone});
    doc->DeleteSelection();
    const std::string path = dir.FileStd("pending.lbl");
    ASSERT_TRUE(doc->OnSaveDocument(path));
    // Of the two frames in the table, the one pending deletion is left out of the file, so the
    // count written is 1.
    EXPECT_EQ(doc->Frames()->WrittenCount(), 1);

    // A copy, as the document holds its file locked.
    const std::string copy = dir.FileStd("copy.lbl");
    ASSERT_TRUE(QFile::copy(QString::fromStdString(path), QString::fromStdString(copy)));
    CLabelsDoc reopened;
    // The document is a local variable, so it must not delete itself.
    reopened.autoDelete = false;
    ASSERT_TRUE(reopened.OnOpenDocument(copy));
    EXPECT_EQ(reopened.Frames()->Count(), 1);

    // The step outlives the save.
    doc->OnEditUndo();
    EXPECT_EQ(pages->FrameCountOnDisplay(), 2);
}

TEST_F(SelectionOpsTest, ASaveDuringAPendingDeletionLeavesOutTheBoxsStory)
{
    pmltest::TempDir dir;
    CFrames* frames = doc->Frames();
    CGTxtMng* stories = doc->Stories();
    CFUndef* keep = Add(10, 20, 60, 30, kFrameKindText);
    CFUndef* gone = Add(10, 60, 60, 30, kFrameKindText);
    // The deleted box's story comes first in the table, so the written table is not its head.
    const uint16 story = frames->NewStoryForBox(gone, 1);
    const uint16 kept = frames->NewStoryForBox(keep, 1);
    ASSERT_NE(kept, 0);
    ASSERT_NE(story, 0);
    const std::string words = "Words of the deleted box";
    MemoryHandle text = NewHandleFromBytes(words.data(), words.size());
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(stories->InsertTextIntoStory(text, story), 0);
    DisposeHandle(&text);

    // Saved (each time under a name of its own), then reopened from a copy (the document holds
    // its file locked): the stories and frames it holds, and whether the box's words are
    // anywhere in the file.
    struct Reopened {
        int32 frames = -1;
        int32 stories = -1;
        bool holdsKept = false;
        bool holdsWords = false;
    };
    int32 saves = 0;
    const auto saveAndReopen = [&] {
        Reopened r;
        const std::string name = std::to_string(++saves);
        const std::string path = dir.FileStd("saved" + name + ".lbl");
        EXPECT_TRUE(doc->OnSaveDocument(path));
        const std::string copy = dir.FileStd("copy" + name + ".lbl");
        EXPECT_TRUE(QFile::copy(QString::fromStdString(path), QString::fromStdString(copy)));
        QFile file(QString::fromStdString(copy));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        // Searches the raw bytes of the file, which also finds words left behind in a part that no
        // story refers to. Counting the stories after reopening would not show that.
        r.holdsWords = file.readAll().contains(QByteArray::fromStdString(words));
        CLabelsDoc reopened;
        reopened.autoDelete = false;
        EXPECT_TRUE(reopened.OnOpenDocument(copy));
        r.frames = reopened.Frames()->Count();
        r.stories = reopened.Stories()->Count();
        // A LoadById result of 0 means the story was loaded. This checks that the remaining story
        // can be read back under its old id, not just that the count is right.
        r.holdsKept = reopened.Stories()->LoadById(kept, 0) == 0;
        return r;
    };

    Select({gone});
    doc->DeleteSelection();
    ASSERT_EQ(UndoText(), "Undo Delete Frame");
    const Reopened during = saveAndReopen();
    EXPECT_EQ(during.frames, 1);
    EXPECT_EQ(during.stories, 1);
    EXPECT_TRUE(during.holdsKept);
    EXPECT_FALSE(during.holdsWords);
    // The document keeps the story for Undo.
    EXPECT_EQ(stories->Count(), 2);

    doc->OnEditUndo();
    EXPECT_EQ(pages->FrameCountOnDisplay(), 2);
    EXPECT_EQ(Entry(gone).storyId, int16(story));
    EXPECT_GE(stories->FindById(story), 0);
    const Reopened after = saveAndReopen();
    EXPECT_EQ(after.frames, 2);
    EXPECT_EQ(after.stories, 2);
    EXPECT_TRUE(after.holdsKept);
    // This also gives weight to the earlier negative result: the same search does find the words
    // when the story is saved, so not finding them before meant they were not in the file.
    EXPECT_TRUE(after.holdsWords);

    // Deleted again and made final, the box takes its story out of the table.
    doc->OnEditUndo();
    doc->SelectTool(kToolRect, 0);
    EXPECT_LT(stories->FindById(story), 0);
    EXPECT_GE(stories->FindById(kept), 0);
}

TEST_F(SelectionOpsTest, DeletingSeveralFramesAsksFirstAndIsFinal)
{
    CFUndef* a = Add(10, 20, 50, 30);
    CFUndef* b = Add(70, 20, 50, 30);
    const uint16 idA = Id(a), idB = Id(b);
    plat::ScopedAlertRecorder alerts;
    Select({a, b});
    alerts.recorder.Answer(plat::kAnswerCancel);
    doc->DeleteSelection();
    ASSERT_EQ(alerts.recorder.shown.size(), 1u);
    EXPECT_NE(alerts.recorder.Last().text.find("delete several items"), std::string::npos);
    // Cancel leaves both the frames and the selection as they were, so the second call below can
    // act on the same selection.
    EXPECT_EQ(pages->FrameCountOnDisplay(), 2);
    EXPECT_EQ(tool->Count(), 2);

    alerts.recorder.Answer(plat::kAnswerOk);
    doc->DeleteSelection();
    EXPECT_EQ(pages->FrameCountOnDisplay(), 0);
    // Unlike a single deletion there is no pending stage: the ids are gone from the table at once
    // and nothing is left to undo.
    EXPECT_FALSE(InTable(idA));
    EXPECT_FALSE(InTable(idB));
    // Starts as true, so the false checked below must have been set by UndoText.
    bool enabled = true;
    EXPECT_EQ(UndoText(&enabled), "Can't Undo");
    EXPECT_FALSE(enabled);
}

// ---------------------------------------------------------------- the Edit commands

TEST_F(SelectionOpsTest, EditCommandsFollowTheSelectionAndTheClipboard)
{
    EXPECT_FALSE(doc->CanEditCommand(kEditSelectAll));
    CFUndef* a = Add(10, 20, 50, 30);
    CFUndef* b = Add(70, 20, 50, 30);
    EXPECT_TRUE(doc->CanEditCommand(kEditSelectAll));
    EXPECT_FALSE(doc->CanEditCommand(kEditClear));
    // The command is carried out, as the count shows, although the call returns false. That return
    // value is not a sign that nothing was done.
    EXPECT_FALSE(doc->DoEditCommand(kEditSelectAll));
    EXPECT_EQ(tool->Count(), 2);

    // Without a clipboard nothing can be cut, copied or pasted.
    EXPECT_TRUE(doc->CanEditCommand(kEditClear));
    EXPECT_FALSE(doc->CanEditCommand(kEditCut));
    EXPECT_FALSE(doc->CanEditCommand(kEditCopy));
    EXPECT_FALSE(doc->CanEditCommand(kEditPaste));

    FakeClipboard clipboard;
    SetTheClipboard(&clipboard);
    EXPECT_TRUE(doc->CanEditCommand(kEditCopy));
    EXPECT_TRUE(doc->CanEditCommand(kEditPaste));
    clipboard.canPaste = false;
    EXPECT_FALSE(doc->CanEditCommand(kEditPaste));
    doc->DoEditCommand(kEditCopy);
    EXPECT_EQ(clipboard.copied, (std::vector<CFUndef*>{a, b}));

    // A cut whose copy failed deletes nothing.
    Select({a});
    // The result of the copy decides whether a cut goes on to delete. If it were ignored, the
    // frame would leave the page without being on the clipboard.
    clipboard.copyResult = 1;
    doc->DoEditCommand(kEditCut);
    EXPECT_EQ(pages->FrameCountOnDisplay(), 2);
    clipboard.copyResult = 0;
    doc->DoEditCommand(kEditCut);
    EXPECT_EQ(pages->IndexOfFrame(a), -1);
    EXPECT_EQ(UndoText(), "Undo Delete Frame");
    clipboard.canPaste = true;
    doc->DoEditCommand(kEditPaste);
    EXPECT_EQ(clipboard.pastes, 1);

    // A group's frame goes with its members, so that a paste can make the group again.
    CFUndef* c = Add(10, 80, 50, 30);
    CFUndef* d = Add(70, 80, 50, 30);
    Select({c, d});
    doc->GroupSelection();
    ASSERT_EQ(tool->GroupCount(), 1);
    CFUndef* group = tool->SelectedGroup(0);
    doc->DoEditCommand(kEditCopy);
    EXPECT_EQ(clipboard.copied, (std::vector<CFUndef*>{c, d, group}));
}

// ---------------------------------------------------------------- groups

TEST_F(SelectionOpsTest, GroupAndUngroupEnabling)
{
    CFUndef* a = Add(10, 20, 50, 30);
    CFUndef* b = Add(70, 20, 50, 30);
    CFUndef* c = Add(130, 20, 50, 30);
    Select({a, b});
    doc->GroupSelection();
    ASSERT_EQ(pages->GroupFrameCount(), 1);
    struct Case {
        const char* name;
        std::vector<CFUndef*> frames;
        bool group, ungroup;
    };
    const Case cases[] = {
        {"nothing", {}, false, false},
        {"one frame", {c}, false, false},
        {"one whole group", {a}, false, true},
        {"a group and a frame", {a, c}, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        tool->ClearSelection(false);
        // Selecting one member takes in its whole group, so {a} also selects b. A single whole
        // group can be ungrouped but not grouped again; with c added it is the other way round.
        for (CFUndef* f : k.frames) tool->SelectFrameOrGroup(f, false);
        EXPECT_EQ(tool->CanGroup(), k.group);
        EXPECT_EQ(tool->CanUngroup(), k.ungroup);
        EXPECT_EQ(Enabled(32887), k.group);
        EXPECT_EQ(Enabled(33273), k.group);
        EXPECT_EQ(Enabled(32888), k.ungroup);
        EXPECT_EQ(Enabled(33274), k.ungroup);
    }
    // Not with another tool.
    doc->SelectTool(kToolRect, 0);
    EXPECT_FALSE(Enabled(32887));
    EXPECT_FALSE(Enabled(32888));
}

TEST_F(SelectionOpsTest, GroupThenUngroup)
{
    CFUndef* a = Add(10, 20, 50, 30);
    CFUndef* b = Add(70, 40, 50, 30);
    CFUndef* c = Add(130, 60, 20, 20);
    Select({a, b, c});
    doc->RouteCommand(32887);
    ASSERT_EQ(pages->GroupFrameCount(), 1);
    CFUndef* group = pages->GroupFrameAt(0);
    for (CFUndef* f : {a, b, c}) EXPECT_EQ(f->GetGroupId(-1), Id(group));
    EXPECT_EQ(tool->SelectedGroup(0), group);
    // The group frame encloses its members. Left 10 and top 20 both come from the first one, which
    // lies furthest to the left and highest.
    const plat::Rect r = Bounds(group);
    EXPECT_EQ(r.left, cell.left + 10);
    EXPECT_EQ(r.top, cell.top + 20);
    EXPECT_EQ(UndoText(), "Can't Undo");

    // Ungrouping removes the group frame, so its id has to be read before the command runs.
    const uint16 groupId = Id(group);
    doc->RouteCommand(32888);
    EXPECT_EQ(pages->GroupFrameCount(), 0);
    // Every member leaves the group, the last selected as the first.
    for (CFUndef* f : {a, b, c}) EXPECT_EQ(f->CountGroupIds(), 0);
    EXPECT_EQ(tool->GroupCount(), 0);
    EXPECT_FALSE(InTable(groupId));
    EXPECT_EQ(tool->Count(), 3);
}

TEST_F(SelectionOpsTest, NoRoomForAGroupFrameSaysSoOnce)
{
        // Asked without CanAddGroupFrame, which would use up its one message.
    while (pages->GroupFrameCount() < CCurrPageMng::kGroupCapacity - 1)
        ASSERT_TRUE(pages->AddGroupFrame(doc->Frames()->NewFrame(kFrameKindGroup, true)));
    CFUndef* a = Add(10, 20, 50, 30);
    CFUndef* b = Add(70, 40, 50, 30);
    plat::ScopedAlertRecorder alerts;
    // The page now has one group frame fewer than kGroupCapacity, and that already counts as full:
    // the two attempts that follow must not add another.
    const int32 groups = pages->GroupFrameCount();
    Select({a, b});
    doc->GroupSelection();
    doc->GroupSelection();
    EXPECT_EQ(pages->GroupFrameCount(), groups);
    // The refusal comes before a member is marked; otherwise the frame would carry the id of a
    // group that does not exist.
    EXPECT_EQ(a->CountGroupIds(), 0);
    int32 shown = 0;
    for (const auto& alert : alerts.recorder.shown)
        if (alert.text.find("Out of limit group frames") != std::string::npos) ++shown;
    EXPECT_EQ(shown, 1);
}

// ---------------------------------------------------------------- duplication

TEST_F(SelectionOpsTest, DuplicateOfAGroupFormsANewGroupOffsetByTen)
{
    CFUndef* a = Add(10, 20, 50, 30);
    CFUndef* b = Add(70, 40, 50, 30);
    Select({a, b});
    doc->GroupSelection();
    const int32 oldGroup = a->GetGroupId(-1);
    doc->RouteCommand(32885);
    ASSERT_EQ(pages->FrameCountOnDisplay(), 4);
    ASSERT_EQ(tool->Count(), 2);
    // After duplicating, the copies are selected in place of the originals, in the same order.
    CFUndef* copyA = tool->Selected(0);
    CFUndef* copyB = tool->Selected(1);
    EXPECT_EQ(copyA->Attributes().geometry.x, a->Attributes().geometry.x + 10);
    EXPECT_EQ(copyA->Attributes().geometry.y, a->Attributes().geometry.y + 10);
    EXPECT_EQ(copyB->Attributes().geometry.x, b->Attributes().geometry.x + 10);
    const int32 newGroup = copyA->GetGroupId(-1);
    EXPECT_NE(newGroup, 0);
    EXPECT_NE(newGroup, oldGroup);
    EXPECT_EQ(copyB->GetGroupId(-1), newGroup);
    // The copy has one group id, that of the new group. Had it kept the old one too, it would
    // still be tied to the original's group.
    EXPECT_EQ(copyA->CountGroupIds(), 1);
    EXPECT_EQ(a->GetGroupId(-1), oldGroup);
    EXPECT_EQ(pages->GroupFrameCount(), 2);
    ASSERT_EQ(tool->GroupCount(), 1);
    EXPECT_EQ(Id(tool->SelectedGroup(0)), newGroup);
    // The new group frame follows its copies: the originals begin at 10, so the copies and their
    // group begin at 20.
    EXPECT_EQ(Bounds(tool->SelectedGroup(0)).left, cell.left + 20);
    EXPECT_TRUE(tool->CanUngroup());
    EXPECT_EQ(UndoText(), "Can't Undo");
}

TEST_F(SelectionOpsTest, DuplicateAtThePasteboardEdgeIsPulledBack)
{
    plat::Rect board;
    doc->GetPasteboardRect(&board);
    CFUndef* a = doc->CreateFrame(kFrameKindRect);
    // The frame is 50 by 30 and ends 4 short of the right and bottom edges. Moved by 10, its copy
    // would stick out by 6, so there is room for a shift of at most 4. The last check makes sure
    // that the copy still moves a little and does not land on the original.
    a->SetBounds({board.right - 54, board.bottom - 34, board.right - 4, board.bottom - 4});
    a->MarkChanged(false, false);
    Select({a});
    doc->DuplicateSelection(10, 10, 1);
    ASSERT_EQ(tool->Count(), 1);
    const plat::Rect r = Bounds(tool->Selected(0));
    EXPECT_LE(r.right, board.right);
    EXPECT_LE(r.bottom, board.bottom);
    EXPECT_GT(r.left, Bounds(a).left);
}

TEST_F(SelectionOpsTest, AFullPageStopsDuplicatingWithOneMessage)
{
    std::vector<CFUndef*> frames;
    while (pages->FrameCountOnDisplay() < CCurrPageMng::kDisplayCapacity - 3) frames.push_back(Add(10, 20, 20, 20));
    plat::ScopedAlertRecorder alerts;
    tool->ClearSelection(false);
    // Three frames are selected while the page is three short of its capacity. A page counts as
    // full at one less than the capacity, so two copies fit and the third is refused.
    for (size_t i = frames.size() - 3; i < frames.size(); ++i) tool->SelectFrameOrGroup(frames[i], false);
    doc->DuplicateSelection(10, 10, 1);
    EXPECT_EQ(pages->FrameCountOnDisplay(), CCurrPageMng::kDisplayCapacity - 1);
    EXPECT_EQ(tool->Count(), 2);
    // The page is already full, so this call adds nothing. It is here to show that the message is
    // not repeated.
    doc->DuplicateSelection(10, 10, 1);
    int32 shown = 0;
    for (const auto& alert : alerts.recorder.shown)
        if (alert.text.find("Out of limit frames") != std::string::npos) ++shown;
    EXPECT_EQ(shown, 1);
}

// ---------------------------------------------------------------- stacking order

TEST_F(SelectionOpsTest, BringToFrontAndSendToBackKeepTheSelectionsOrder)
{
    std::vector<CFUndef*> f;
    for (int32 i = 0; i < 8; ++i) f.push_back(Add(10 + 5 * i, 20, 50, 30));
    struct Case {
        const char* name;
        uint32 command;
        int32 lower, upper;
    };
    const Case cases[] = {{"Bring to Front", 32889, 6, 7}, {"tool-bar Bring to Front", 33278, 6, 7},
                          {"Send to Back", 32890, 0, 1},   {"tool-bar Send to Back", 33276, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Positions 2 and 5 of 8, counted from 1.
        for (int32 i = 0; i < 8; ++i) pages->MoveFrameToFront(f[size_t(i)], 0);
        Select({f[1], f[4]});
        EXPECT_TRUE(Enabled(c.command));
        doc->RouteCommand(c.command);
        // The two frames move as a block and keep their order: f[1] stays below f[4], at 6 and 7
        // in front or at 0 and 1 at the back.
        EXPECT_EQ(pages->IndexOfFrame(f[1]), c.lower);
        EXPECT_EQ(pages->IndexOfFrame(f[4]), c.upper);
        EXPECT_EQ(tool->Selected(0), f[1]);
        EXPECT_EQ(UndoText(), "Can't Undo");
    }
    for (int32 i = 0; i < 8; ++i) pages->MoveFrameToFront(f[size_t(i)], 0);
    Select({f[1], f[4]});
    doc->RouteCommand(32891);
    // This command moves each selected frame one place forward, from 1 to 2 and from 4 to 5, and
    // does not gather them together.
    EXPECT_EQ(pages->IndexOfFrame(f[1]), 2);
    EXPECT_EQ(pages->IndexOfFrame(f[4]), 5);
    tool->ClearSelection(false);
    EXPECT_FALSE(Enabled(32889));
    EXPECT_FALSE(Enabled(32885));
    EXPECT_FALSE(Enabled(32886));
}

// ---------------------------------------------------------------- alignment

TEST_F(SelectionOpsTest, AlignToTheFirstSelectedFrame)
{
    CFUndef* first = Add(100, 50, 21, 30);
    CFUndef* left = Add(10, 20, 50, 30);
    CFUndef* locked = Add(30, 90, 40, 30);
    locked->Attributes().locked = 1;
    tool->ClearSelection(false);
    // The frames are toggled in one at a time so that the one meant as the reference is selected
    // first; the assertion below guards this, since the alignment depends on it.
    tool->ToggleFrame(first, false);
    tool->ToggleFrame(left, false);
    tool->ToggleFrame(locked, false);
    ASSERT_EQ(tool->FirstSelected(), first);
    const plat::Rect ref = Bounds(first), before = Bounds(left), lockedBefore = Bounds(locked);

    tool->AlignSelection({2, 1, 1});
    const plat::Rect after = Bounds(left);
    // The centres are halved as whole numbers. Counted from the cell's edge, the reference gives
    // (100 + 121) / 2 = 110 and the moved frame (10 + 60) / 2 = 35, a shift of 75. The width of 21
    // is there to make the first sum odd.
    EXPECT_EQ(after.left - before.left, (ref.left + ref.right) / 2 - (before.left + before.right) / 2);
    EXPECT_EQ(after.top, ref.top);
    // A locked frame may be part of the selection but is not moved, horizontally or vertically.
    EXPECT_EQ(Bounds(locked).left, lockedBefore.left);
    EXPECT_EQ(Bounds(locked).top, lockedBefore.top);
    int16 h = 0, v = 0, hm = 0, vm = 0;
    left->GetAlignLinks(&h, &v, &hm, &vm);
    // The moved frame remembers what it was aligned to: the reference's id for each direction,
    // with the modes 2 and 1 that were passed in.
    EXPECT_EQ(h, int16(Id(first)));
    EXPECT_EQ(v, int16(Id(first)));
    EXPECT_EQ(hm, 2);
    EXPECT_EQ(vm, 1);
    EXPECT_EQ(UndoText(), "Undo Move Frame");
    doc->OnEditUndo();
    EXPECT_EQ(Bounds(left).left, before.left);
}

TEST_F(SelectionOpsTest, AlignWithoutTheFlagTakesTheFurthestLeftAndTop)
{
    CFUndef* a = Add(100, 10, 20, 30);
    CFUndef* b = Add(10, 60, 50, 30);
    Select({a, b});
    // With the last value 0 the first selected frame has no special role, and each direction finds
    // its own reference. By that rule the first frame's right edge goes from 120 to 60 and the
    // second frame's bottom from 90 to 40, so both frames move, each in one direction.
    tool->AlignSelection({3, 3, 0});
    // Right edges to b (the leftmost), bottoms to a (the topmost).
    EXPECT_EQ(Bounds(a).right, Bounds(b).right);
    EXPECT_EQ(Bounds(b).bottom, Bounds(a).bottom);
}

} // namespace
