// The object information commands' plain functions: each dialog's record filled from a small
// selection of real frames, the returned mask turned into frame changes and geometry values,
// those changes written into the frames (and undone through their undo copies), the Object
// Info dispatch, and the barcode, counter and address editors' rules.
#include "app/ObjectInfoCommands.h"

#include "document/ToolRecords.h"
#include "document/FLine.h"
#include "document/FPict.h"
#include "document/FQuickAddress.h"
#include "document/LabelsDoc.h"
#include "platform/Alerts.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A mask bit has two meanings. In a record filled from a selection it says that the field's value
// is known for all frames; in a record handed to one of the Changes functions it says that the
// field is to be applied.
constexpr uint32 kAll = 0xFFFFFFFFu;
// The two coordinates differ and neither is zero, so a forgotten origin or swapped axes would
// change the results. Filling subtracts the origin and applying adds it back: page x 60 is shown
// as 24.
constexpr plat::Point kOrigin{36, 18};

class ObjectInfoCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc = std::make_unique<CLabelsDoc>();
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // use doc without checking it.
        ASSERT_TRUE(doc->OnNewDocument());
        doc->InitialUpdate();
    }
    // Creates a frame in the document and gives it a known place and size. The caller gets a plain
    // pointer, or null after a recorded failure if the document refuses the kind.
    CFUndef* Make(int16 kind, int32 x, int32 y, int16 w = 100, int16 h = 50)
    {
        CFUndef* f = doc->CreateFrame(kind);
        // ASSERT macros work only in functions that return void, hence EXPECT followed by an
        // explicit return.
        EXPECT_NE(f, nullptr);
        if (!f) return nullptr;
        FrameGeometry& g = f->Attributes().geometry;
        g.x = x;
        g.y = y;
        g.width = w;
        g.height = h;
        // Called once all four geometry fields are set, so the frame recomputes from the complete
        // rectangle.
        f->Recompute(true);
        return f;
    }
    // The selection as the selection tool reports it: the first frame's record with the given
    // bits cleared (the fields that differ), x and y the top-left of all frames.
    static SelectionValues Select(std::vector<CFUndef*> frames, int16 kind, uint32 mixed = 0)
    {
        SelectionValues s;
        s.frames = frames;
        s.kind = kind;
        s.rulerOrigin = kOrigin;
        // Needs at least one frame. A field that differs still carries the first frame's value
        // here, and only its cleared mask bit tells that the value is not common to all.
        s.attributes = frames.front()->Attributes();
        for (CFUndef* f : frames) {
            // Each axis takes its own minimum, so the corner may belong to no single frame: frames
            // at (100, 90) and (60, 200) give (60, 90).
            s.attributes.geometry.x = std::min(s.attributes.geometry.x, f->Attributes().geometry.x);
            s.attributes.geometry.y = std::min(s.attributes.geometry.y, f->Attributes().geometry.y);
        }
        s.mask = kAll & ~mixed;
        return s;
    }

    // Declared before doc and therefore destroyed after it, so the recorder is still in place
    // while the document is torn down.
    plat::ScopedAlertRecorder alerts;
    std::unique_ptr<CLabelsDoc> doc;
};

// ---------------------------------------------------------------- dispatch and editors

TEST(ObjectInfoRules, ObjectInfoOpensTheDialogOfTheCommonKind)
{
    using K = ObjectInfoDialogKind;
    // The kind is the one all selected frames share, with kFrameKindUndef standing for a mix.
    // Several frames of one kind still get that kind's own dialog, as the three lines show. With
    // no selection, or with another tool, no dialog opens whatever the kind.
    const struct {
        bool selectionTool;
        int32 count;
        int16 kind;
        K dialog;
    } rows[] = {
        {true, 2, kFrameKindUndef, K::Group}, // a line and a rectangle: the kinds differ
        {true, 1, kFrameKindPicture, K::Picture},  {true, 1, 8, K::Picture},
        {true, 1, kFrameKindFieldPicture, K::Picture}, {true, 1, kFrameKindFieldMemoPicture, K::Picture},
        {true, 3, kFrameKindLine, K::Line},        {true, 1, kFrameKindText, K::TextBox},
        {true, 1, kFrameKindRect, K::GraphicsItem}, {true, 1, kFrameKindBarcode, K::GraphicsItem},
        {true, 1, kFrameKindFieldMemoText, K::GraphicsItem}, {true, 1, kFrameKindGroup, K::GraphicsItem},
        {true, 0, kFrameKindRect, K::None},        {false, 1, kFrameKindRect, K::None},
    };
    for (const auto& r : rows)
        EXPECT_EQ(ChooseObjectInfoDialog(r.selectionTool, r.count, r.kind), r.dialog) << r.kind << " " << r.count;
}

TEST(ObjectInfoRules, EditorsTakeTheSelectionOnlyForTheirKinds)
{
    using E = InfoEditor;
    // The barcode editor also accepts counters and fields, but this does not work the other way
    // round: the counter editor refuses a barcode frame and falls back to the tool defaults.
    const struct {
        E editor;
        int16 kind;
        bool selection;
    } rows[] = {
        {E::Barcode, kFrameKindBarcode, true},       {E::Barcode, kFrameKindCounter, true},
        {E::Barcode, kFrameKindField, true},         {E::Barcode, kFrameKindFieldMemoText, true},
        {E::Barcode, kFrameKindQuickAddress, false}, {E::Barcode, kFrameKindUndef, false},
        {E::QuickAddress, kFrameKindQuickAddress, true}, {E::QuickAddress, kFrameKindBarcode, false},
        {E::Counter, kFrameKindCounter, true},       {E::Counter, kFrameKindBarcode, false},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(ChooseEditorTarget(r.editor, true, 1, r.kind),
                  r.selection ? EditorTarget::Selection : EditorTarget::ToolDefaults)
            << int(r.editor) << " " << r.kind;
        // Without the selection tool or without a selection the defaults are edited.
        EXPECT_EQ(ChooseEditorTarget(r.editor, false, 1, r.kind), EditorTarget::ToolDefaults);
        EXPECT_EQ(ChooseEditorTarget(r.editor, true, 0, r.kind), EditorTarget::ToolDefaults);
    }
}

TEST(ObjectInfoRules, EditorsSwitchToolsAfterOkOnDefaultsAndAfterCancel)
{
    using E = InfoEditor;
    EXPECT_EQ(EditorToolNumber(E::Barcode), kToolBarcode);
    EXPECT_EQ(EditorToolNumber(E::QuickAddress), kToolQuickAddress);
    EXPECT_EQ(EditorToolNumber(E::Counter), kToolCounter);
    // An empty next means that the tool is left alone. OK on the defaults names the editor's tool
    // even when it is already current, so the first row expects kToolBarcode and not an empty
    // value. Cancel goes back to selecting only if the editor's own tool was current.
    const struct {
        E editor;
        EditorTarget target;
        bool ok;
        int16 current;
        std::optional<int16> next;
    } rows[] = {
        // "Place Barcode..." selected tool 12 first: OK keeps it, Cancel returns to selecting.
        {E::Barcode, EditorTarget::ToolDefaults, true, kToolBarcode, kToolBarcode},
        {E::Barcode, EditorTarget::ToolDefaults, false, kToolBarcode, kToolSelect},
        {E::QuickAddress, EditorTarget::ToolDefaults, false, kToolQuickAddress, kToolSelect},
        {E::Counter, EditorTarget::ToolDefaults, false, kToolCounter, kToolSelect},
        // The defaults edited from another tool: OK makes the editor's tool current.
        {E::Counter, EditorTarget::ToolDefaults, true, kToolText, kToolCounter},
        {E::Counter, EditorTarget::ToolDefaults, false, kToolText, std::nullopt},
        // A selected frame edited: no switch either way.
        {E::Counter, EditorTarget::Selection, true, kToolSelect, std::nullopt},
        {E::Barcode, EditorTarget::Selection, false, kToolSelect, std::nullopt},
    };
    for (const auto& r : rows)
        EXPECT_EQ(EditorToolSwitch(r.editor, r.target, r.ok, r.current), r.next)
            << int(r.editor) << " ok " << r.ok << " tool " << r.current;

    QuickAddressOptions o;
    o.printBarcode = 0;
    EXPECT_FALSE(AddressBlockShowsBarcode(o));
    // Any non-zero value counts as on, not just 1.
    o.printBarcode = 7;
    EXPECT_TRUE(AddressBlockShowsBarcode(o));
}

// ---------------------------------------------------------------- Object Info and Group

TEST_F(ObjectInfoCommands, ObjectInfoFillsFromTheSelectionAndFixesSizeForBarcodeKinds)
{
    CFUndef* a = Make(kFrameKindRect, 100, 90);
    CFUndef* b = Make(kFrameKindOval, 60, 200, 40, 50);
    a->Attributes().unitByte = 0x31; // the high bits are not the unit
    ObjectInfoValues r = FillObjectInfo(Select({a, b}, kFrameKindUndef, kAttrWidth));
    // The smallest x comes from the oval and the smallest y from the rectangle: 60 - 36 = 24
    // across and 90 - 18 = 72 down.
    EXPECT_EQ(r.originAcross, 60 - kOrigin.x);
    EXPECT_EQ(r.originDown, 90 - kOrigin.y);
    // The first frame's unit byte 0x31 must come out as unit 1.
    EXPECT_EQ(r.unit, 1);
    // The mask passes through unchanged, so the dialog can tell that the widths differ.
    EXPECT_EQ(r.mask, kAll & ~kAttrWidth);
    EXPECT_EQ(r.sizeFixed, 0);
    // One frame of such a kind is enough to fix the size for the whole selection; the other frame
    // is a plain rectangle, which alone would leave it free.
    for (int16 kind : {kFrameKindBarcode, kFrameKindCounter, kFrameKindQuickAddress, kFrameKindField}) {
        CFUndef* c = Make(kind, 10, 10);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(FillObjectInfo(Select({a, c}, kFrameKindUndef)).sizeFixed, 1) << kind;
        doc->DeleteFrame(c);
    }
}

TEST_F(ObjectInfoCommands, ObjectInfoBitsGiveFlagsAndGeometryCodes)
{
    // Every field gets a value, including those not under test, so a value applied without its
    // mask bit would be caught. The fractions show that numbers are cut and not rounded: 10.9 + 36
    // = 46.9 gives 46, and 30.7 gives 30.
    ObjectInfoValues r;
    r.originAcross = 10.9;
    r.originDown = 20.2;
    r.height = 30.7;
    r.width = 40.5;
    r.boxAngle = 45.9;
    r.printable = 0;
    r.locked = 1;
    r.visible = 0;
    r.unit = 2;
    const struct {
        uint32 bit;
        GeometryChange change;
    } geometry[] = {
        {kAttrOriginAcross, {kGeometryX, 46}},  {kAttrOriginDown, {kGeometryY, 38}},
        {kAttrHeight, {kGeometryHeight, 30}},   {kAttrWidth, {kGeometryWidth, 40}},
        {kAttrBoxAngle, {kGeometryAngle, 45}},
    };
    // One bit at a time: exactly one geometry change comes out and the frame part stays equal to a
    // default FrameChanges, although printable, locked, visible and unit are all filled in.
    for (const auto& g : geometry) {
        r.mask = g.bit;
        const InfoChanges c = ObjectInfoChanges(r, kOrigin);
        ASSERT_EQ(c.geometry.size(), 1u) << g.bit;
        EXPECT_EQ(c.geometry[0], g.change) << g.bit;
        EXPECT_EQ(c.frame, FrameChanges{}) << g.bit;
    }
    // The reverse case: the flags and the unit travel in the frame part and add nothing to the
    // geometry list.
    r.mask = kAttrPrintable | kAttrLocked | kAttrVisible | kAttrUnit;
    InfoChanges c = ObjectInfoChanges(r, kOrigin);
    EXPECT_TRUE(c.geometry.empty());
    EXPECT_EQ(c.frame.printable, 0);
    EXPECT_EQ(c.frame.locked, 1);
    EXPECT_EQ(c.frame.visible, 0);
    EXPECT_EQ(c.frame.unit, 2);
    // Every bit: the geometry in the order x, y, height, width, angle.
    r.mask = kAll;
    c = ObjectInfoChanges(r, kOrigin);
    ASSERT_EQ(c.geometry.size(), 5u);
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(c.geometry[i], geometry[i].change);
    // A place far to the right is summed in 32 bits instead of wrapping to a negative one.
    r.mask = kAttrOriginAcross;
    r.originAcross = 40000;
    EXPECT_EQ(ObjectInfoChanges(r, {30000, 0}).geometry[0].value, 70000);
}

TEST_F(ObjectInfoCommands, GroupAppliesOnlyPlaceAndAngleWithTheFlags)
{
    CFUndef* a = Make(kFrameKindRect, 50, 60);
    GroupInfoValues r = FillGroupInfo(Select({a}, kFrameKindUndef));
    EXPECT_EQ(r.originAcross, 50 - kOrigin.x);
    EXPECT_EQ(r.printable, 1);
    // All bits are set, height and width among them, yet only x, y and angle come out. The object
    // dialog gives five geometry changes for the same mask.
    r.mask = kAll;
    r.locked = 1;
    const InfoChanges c = GroupInfoChanges(r, kOrigin);
    ASSERT_EQ(c.geometry.size(), 3u);
    EXPECT_EQ(c.geometry[0].code, kGeometryX);
    EXPECT_EQ(c.geometry[1].code, kGeometryY);
    EXPECT_EQ(c.geometry[2].code, kGeometryAngle);
    EXPECT_TRUE(c.frame.invalidate);
    EXPECT_EQ(c.frame.locked, 1);
    EXPECT_EQ(c.frame.unit, uint8(r.unit));
}

// ---------------------------------------------------------------- Text box

TEST_F(ObjectInfoCommands, TextBoxOkWithoutTypingLeavesBothWidths)
{
    CFUndef* a = Make(kFrameKindText, 40, 40, 100, 30);
    CFUndef* b = Make(kFrameKindText, 40, 120, 150, 30);
    a->Placement().textInset = 7;
    a->Placement().runaroundOff = 1;
    b->Placement().textInset = 2;
    // Both boxes differ in width and inset, so these two bits are cleared before the dialog sees
    // the record.
    SelectionValues s = Select({a, b}, kFrameKindText, kAttrWidth | kAttrTextInset);
    s.attributes.geometry.width = kFrameValueUnset; // as the selection reports a mixed width
    TextBoxInfoValues r = FillTextBoxInfo(s);
    EXPECT_EQ(r.textInset, 7);     // from the first box
    // The frame stores that runaround is off while the dialog shows that it is on, so the value is
    // inverted when filling and again when applying.
    EXPECT_EQ(r.textRunaround, 0); // its runaround is off

    {
        // OK without typing.
        CDlgTextBoxInfo d;
        d.values = r;
        // The dialog is driven by hand: initialise, then OK, without showing it or typing
        // anything.
        d.RunInitOnce();
        d.OnOK();
        ASSERT_TRUE(d.Ended());
        r = d.values;
        // OK leaves only the bits of fields the user changed. The record went in with most bits
        // set and comes back with none, which is what keeps the two different widths from being
        // overwritten.
        EXPECT_EQ(r.mask, 0u);
    }
    InfoChanges c = TextBoxInfoChanges(r, kOrigin);
    EXPECT_TRUE(c.geometry.empty());
    for (CFUndef* f : {a, b}) ApplyFrameChanges(*f, c.frame);
    EXPECT_EQ(a->Attributes().geometry.width, 100);
    EXPECT_EQ(b->Attributes().geometry.width, 150);
    EXPECT_EQ(b->Placement().textInset, 2);

    r.mask = kAttrWidth | kAttrTextInset | kAttrTextRunaround;
    r.width = 120;
    r.textInset = 4.8;
    r.textRunaround = 1;
    c = TextBoxInfoChanges(r, kOrigin);
    // The width is returned as a geometry change, while inset and runaround go into c.frame. The
    // loop below applies only c.frame, so it checks just those two. The inset is cut from 4.8 to
    // 4.
    EXPECT_EQ(c.geometry, (std::vector<GeometryChange>{{kGeometryWidth, 120}}));
    for (CFUndef* f : {a, b}) ApplyFrameChanges(*f, c.frame);
    for (CFUndef* f : {a, b}) {
        EXPECT_EQ(f->Placement().textInset, 4);
        EXPECT_EQ(f->Placement().runaroundOff, 0);
    }
    r.textRunaround = 0; // unchecked: runaround off
    EXPECT_EQ(TextBoxInfoChanges(r, kOrigin).frame.runaroundOff, 1);
}

// ---------------------------------------------------------------- Picture

TEST_F(ObjectInfoCommands, PictureValuesComeFromTheFirstFrameAndApplyByBit)
{
    auto* p = dynamic_cast<CFPict*>(Make(kFrameKindPicture, 20, 30));
    ASSERT_NE(p, nullptr);
    // A reference to the frame's own block, so the checks after ApplyFrameChanges read the new
    // values through b.
    PictBlock& b = p->Block();
    b.offset = {5, 6};
    b.angle = 30;
    b.scaleX = 150;
    b.scaleY = 75;
    b.drawAtAll = 1;
    b.drawInCellMode = 0;
    b.fitToFrame = 0;
    PictureInfoValues r = FillPictureInfo(Select({p}, kFrameKindPicture));
    EXPECT_EQ(r.offsetAcross, 5);
    EXPECT_EQ(r.offsetDown, 6);
    EXPECT_EQ(r.pictureAngle, 30);
    EXPECT_EQ(r.scaleAcross, 150);
    EXPECT_EQ(r.scaleDown, 75);
    // Display comes from drawAtAll and printout from drawInCellMode. They are set to different
    // values so that a mix-up would show.
    EXPECT_EQ(r.display, 1);
    EXPECT_EQ(r.printout, 0);
    EXPECT_EQ(r.scaleWithBox, 0);
    EXPECT_EQ(r.commandFlag, 1);
    EXPECT_EQ(r.selectedCount, 1);

    // The picture is made again for the angle, either scale, scale-with-box and the box angle.
    const struct {
        uint32 bit;
        bool render;
    } rows[] = {
        {kAttrPictureOffsetAcross, false}, {kAttrPictureOffsetDown, false}, {kAttrPictureAngle, true},
        {kAttrPictureScaleAcross, true},   {kAttrPictureScaleDown, true},   {kAttrPictureScalesWithBox, true},
        {kAttrBoxAngle, true},             {kAttrPictureDisplay, false},    {kAttrPicturePrintout, false},
        {kAttrOriginAcross, false},
    };
    // Only the mask changes between the rounds, so the render flag is seen to depend on which
    // fields are applied and not on their values.
    for (const auto& row : rows) {
        r.mask = row.bit;
        EXPECT_EQ(PictureInfoChanges(r, kOrigin).frame.renderPictureAgain, row.render) << row.bit;
    }

    r.offsetAcross = 12.9;
    // Cutting goes towards zero, so -3.5 becomes -3 and not -4.
    r.offsetDown = -3.5;
    r.pictureAngle = 90.4;
    r.scaleAcross = 200;
    // A scale of 2 must not reach the picture block as it is; after applying, the block holds
    // kMinPictScale.
    r.scaleDown = 2; // below what a picture frame keeps
    r.display = 0;
    r.printout = 1;
    r.mask = kAttrPictureOffsetAcross | kAttrPictureOffsetDown | kAttrPictureAngle | kAttrPictureScaleAcross |
             kAttrPictureScaleDown | kAttrPictureDisplay | kAttrPicturePrintout;
    const InfoChanges c = PictureInfoChanges(r, kOrigin);
    ApplyFrameChanges(*p, c.frame);
    EXPECT_EQ(b.offset, (plat::Point{12, -3}));
    EXPECT_EQ(b.angle, 90);
    EXPECT_EQ(b.scaleX, 200.0f);
    EXPECT_EQ(b.scaleY, kMinPictScale);
    EXPECT_EQ(b.drawAtAll, 0);
    EXPECT_EQ(b.drawInCellMode, 1);
    // Set because the mask holds the angle and both scales, which ask for the picture to be made
    // again.
    EXPECT_TRUE(p->RotationDirty());
    // The box-scaling bit was not in the mask, so the flag keeps the 0 it was given above.
    EXPECT_EQ(b.fitToFrame, 0);

    r.mask = kAttrPictureScalesWithBox;
    r.scaleWithBox = 1;
    ApplyFrameChanges(*p, PictureInfoChanges(r, kOrigin).frame);
    EXPECT_EQ(b.fitToFrame, 1);
}

// ---------------------------------------------------------------- Line

TEST_F(ObjectInfoCommands, OneLineTakesBothTypedEnds)
{
    auto* line = dynamic_cast<CFLine*>(doc->CreateFrame(kFrameKindLine));
    ASSERT_NE(line, nullptr);
    line->SetBounds({100, 120, 200, 170});
    // The two end shapes share this byte, the start in the high four bits and the end in the low
    // four: 0x21 is start 2 and end 1. Applying 3 and 5 below gives 0x35.
    line->Attributes().geometry.sides = 0x21;
    LineInfoValues r = FillLineInfo(Select({line}, kFrameKindLine));
    EXPECT_EQ(r.firstAcross, 100 - kOrigin.x);
    EXPECT_EQ(r.firstDown, 120 - kOrigin.y);
    EXPECT_EQ(r.secondAcross, 200 - kOrigin.x);
    EXPECT_EQ(r.secondDown, 170 - kOrigin.y);
    EXPECT_EQ(r.startShape, 2);
    EXPECT_EQ(r.endShape, 1);
    EXPECT_EQ(r.selectedCount, 1);

    // For a single line the origin bits cover the first end, and the width and height bits cover
    // the second. Only x1 and y2 are applied here: 10.7 + 36 gives 46 and 300.2 + 18 gives 318,
    // while y1 stays 120 and x2 stays 200.
    r.firstAcross = 10.7;
    r.secondDown = 300.2;
    r.startShape = 3;
    r.endShape = 5;
    r.color = 4;
    r.shade = 60;
    r.pattern = 7;
    r.mask = kAttrOriginAcross | kAttrHeight | kAttrStartShape | kAttrEndShape | kAttrLineColor | kAttrLineShade |
             kAttrLinePattern;
    const InfoChanges c = LineInfoChanges(r, 1, kOrigin);
    // The ends of a single line go through c.frame.lineEnds, so they must not appear in the
    // geometry list as well.
    EXPECT_TRUE(c.geometry.empty());
    ApplyFrameChanges(*line, c.frame);
    LineEnds ends;
    line->GetEnds(&ends);
    EXPECT_EQ(ends.x1, 46);
    EXPECT_EQ(ends.y1, 120);
    EXPECT_EQ(ends.x2, 200);
    EXPECT_EQ(ends.y2, 318);
    EXPECT_EQ(line->Attributes().geometry.sides, 0x35);
    const FrameAttributes& a = line->Attributes();
    EXPECT_EQ(a.lineColor, 4);
    // Colour, shade and pattern are written to the fill fields as well as the line fields, so the
    // two sets stay equal for a line.
    EXPECT_EQ(a.fillColor, 4);
    EXPECT_EQ(a.lineShade, 60);
    EXPECT_EQ(a.fillShade, 60);
    EXPECT_EQ(a.linePattern, 7);
    EXPECT_EQ(a.fillPattern, 7);

    // A second end beyond what a line's geometry reaches from the first is held at that reach.
    r.mask = kAttrWidth;
    r.secondAcross = 50000;
    // The typed end would be 50000 + 36 = 50036. The first end still counts as 46, taken from the
    // record although its bit is not set, and the reach from there is 32767.
    EXPECT_EQ(LineInfoChanges(r, 1, kOrigin).frame.lineEnds->right, 46 + 32767);
}

TEST_F(ObjectInfoCommands, TwoLinesMoveOnlyByTheFirstEnd)
{
    LineInfoValues r;
    r.firstAcross = 10;
    r.firstDown = 20;
    r.secondAcross = 99;
    r.secondDown = 98;
    r.mask = kAttrOriginAcross | kAttrOriginDown | kAttrWidth | kAttrHeight | kAttrLineWidth;
    // This is the thickness, applied under kAttrLineWidth. The kAttrWidth bit in the same mask
    // belongs to the second end.
    r.width = 4;
    const InfoChanges c = LineInfoChanges(r, 2, kOrigin);
    // With two lines the second end is ignored even though its bits are set, since one typed end
    // would give every line the same end point. The first end becomes a move: 10 + 36 = 46 and 20
    // + 18 = 38.
    EXPECT_FALSE(c.frame.lineEnds);
    EXPECT_EQ(c.frame.lineWidth, 4);
    // A new thickness makes a line recompute, while the frame dialog's width change below only
    // invalidates.
    EXPECT_EQ(c.frame.recompute, true);
    EXPECT_EQ(c.geometry, (std::vector<GeometryChange>{{kGeometryX, 46}, {kGeometryY, 38}}));
}

// ---------------------------------------------------------------- Frame

TEST_F(ObjectInfoCommands, FrameSideBitsSetTheirSides)
{
    const struct {
        uint32 bit;
        uint8 side;
    } rows[] = {{kAttrTopSide, kSideTop}, {kAttrBottomSide, kSideBottom}, {kAttrLeftSide, kSideLeft},
                {kAttrRightSide, kSideRight}};
    CFUndef* f = Make(kFrameKindRect, 10, 10);
    f->Attributes().geometry.sides = kSidesAll;
    FrameInfoValues r = FillFrameInfo(Select({f}, kFrameKindRect));
    EXPECT_EQ(r.top + r.bottom + r.left + r.right, 4);
    EXPECT_EQ(r.fourSided, 1);
    for (const auto& row : rows) {
        // All four sides are unchecked in the record but only one bit is in the mask, so exactly
        // that side may disappear.
        FrameInfoValues off = r;
        off.top = off.bottom = off.left = off.right = 0;
        off.mask = row.bit;
        ApplyFrameChanges(*f, FrameInfoChanges(off));
        EXPECT_EQ(f->Attributes().geometry.sides, uint8(kSidesAll & ~row.side)) << row.bit;
        // Checking the sides again brings back kSidesAll, from which the next round has to start.
        off.top = off.bottom = off.left = off.right = 1;
        ApplyFrameChanges(*f, FrameInfoChanges(off));
        EXPECT_EQ(f->Attributes().geometry.sides, kSidesAll) << row.bit;
    }
    r.mask = kAttrLineStyle | kAttrLineColor | kAttrLineShade | kAttrLineWidth | kAttrLinePattern;
    r.style = 3;
    r.color = 5;
    r.shade = 40;
    r.width = 2;
    r.pattern = 9;
    const FrameChanges c = FrameInfoChanges(r);
    EXPECT_TRUE(c.invalidate);
    EXPECT_EQ(c.recompute, false);
    ApplyFrameChanges(*f, c);
    const FrameAttributes& a = f->Attributes();
    EXPECT_EQ(a.geometry.lineStyle, 3);
    EXPECT_EQ(a.lineColor, 5);
    EXPECT_EQ(a.lineShade, 40);
    EXPECT_EQ(a.geometry.lineWidth, 2);
    EXPECT_EQ(a.linePattern, 9);

    // Goes through the kinds by number, so the kinds that must not count as four-sided are checked
    // as well.
    for (int16 kind = 0; kind <= 19; ++kind) {
        const bool four = kind == 1 || kind == 5 || kind == 7 || kind == 8 || (kind >= 11 && kind <= 15) ||
                          kind == 17 || kind == 18;
        EXPECT_EQ(IsFourSidedKind(kind), four) << kind;
    }
}

// ---------------------------------------------------------------- Fill

TEST(ObjectInfoRules, FillBackgroundTruthTable)
{
    const uint32 O = kAttrOpacity, B = kAttrBackgroundColor;
    // Here 255 is a clear background, frame is the frame's present one and an empty result leaves
    // it alone. Not opaque gives 255 whatever the frame had. Opaque with no colour applied changes
    // only clear frames, to 1. A colour alone is given only to frames that are not clear, and
    // opaque is then ignored. With both bits set and opaque on, every frame takes the dialog's
    // colour, 6.
    const struct {
        uint32 mask;
        bool opaque;
        uint8 frame;
        std::optional<uint8> background;
    } rows[] = {
        {O | B, false, 3, 255},  {O | B, false, 255, 255}, {O | B, true, 3, 6},     {O | B, true, 255, 6},
        {O, false, 3, 255},      {O, false, 255, 255},     {O, true, 3, std::nullopt}, {O, true, 255, 1},
        {B, false, 3, 6},        {B, false, 255, std::nullopt}, {B, true, 3, 6},     {B, true, 255, std::nullopt},
        {0, false, 3, std::nullopt}, {0, true, 255, std::nullopt},
    };
    for (const auto& r : rows)
        EXPECT_EQ(FillBackgroundFor(r.mask, r.opaque, 6, r.frame), r.background)
            << r.mask << " opaque " << r.opaque << " frame " << int(r.frame);
}

TEST_F(ObjectInfoCommands, FillClearThenOpaqueAgain)
{
    CFUndef* a = Make(kFrameKindRect, 10, 10);
    CFUndef* b = Make(kFrameKindOval, 10, 80);
    a->Attributes().backgroundColor = 0;
    b->Attributes().backgroundColor = 3;
    // The backgrounds differ but neither is clear: opaque is known.
    FillInfoValues r = FillFillInfo(Select({a, b}, kFrameKindUndef, kAttrBackgroundColor));
    EXPECT_EQ(r.opaque, 1);
    // The dialog offers colour 1 here and not the first frame's 0.
    EXPECT_EQ(r.backgroundColor, 1);
    EXPECT_TRUE(r.mask & kAttrOpacity);

    // "Clear": not opaque, pattern 1.
    r.opaque = 0;
    r.fillPattern = 1;
    r.mask = kAttrOpacity | kAttrFillPattern;
    // The changes are worked out anew for each frame, because the result depends on its kind and
    // its present background.
    for (CFUndef* f : {a, b}) ApplyFrameChanges(*f, FillInfoChanges(r, f->GetKind(), f->Attributes().backgroundColor));
    for (CFUndef* f : {a, b}) {
        EXPECT_EQ(f->Attributes().backgroundColor, 255);
        EXPECT_EQ(f->Attributes().fillPattern, 1);
    }

    // Opened again: both clear, so opacity is known and off.
    r = FillFillInfo(Select({a, b}, kFrameKindUndef));
    EXPECT_EQ(r.opaque, 0);
    EXPECT_EQ(r.backgroundColor, 1);
    EXPECT_TRUE(r.mask & kAttrOpacity);
    // "Opaque": the clear backgrounds become colour 1.
    r.opaque = 1;
    // The colour bit is left out on purpose: colour 1 has to come from the rule for clear frames
    // and not from the record's own colour.
    r.mask = kAttrOpacity;
    for (CFUndef* f : {a, b}) ApplyFrameChanges(*f, FillInfoChanges(r, f->GetKind(), f->Attributes().backgroundColor));
    for (CFUndef* f : {a, b}) EXPECT_EQ(f->Attributes().backgroundColor, 1);

    // A background that differs with a clear frame among them is unknown.
    b->Attributes().backgroundColor = 255;
    r = FillFillInfo(Select({a, b}, kFrameKindUndef, kAttrBackgroundColor));
    // Select set the opacity bit, so filling must have cleared it: one frame has colour 1 and the
    // other is clear, which gives no common answer.
    EXPECT_FALSE(r.mask & kAttrOpacity);
}

TEST_F(ObjectInfoCommands, FillGivesLinesAndArcsTheBorderValuesToo)
{
    FillInfoValues r;
    r.fillColor = 6;
    r.fillShade = 30;
    r.fillPattern = 4;
    r.mask = kAttrFillColor | kAttrFillShade | kAttrFillPattern;
    for (int16 kind : {kFrameKindLine, kFrameKindArc, kFrameKindRect}) {
        const FrameChanges c = FillInfoChanges(r, kind, 0);
        // Lines and arcs get the fill values in their border fields too; a rectangle's border is
        // left untouched.
        const bool lineLike = kind != kFrameKindRect;
        EXPECT_EQ(c.fillColor, 6);
        EXPECT_EQ(c.lineColor.has_value(), lineLike) << kind;
        EXPECT_EQ(c.lineShade.has_value(), lineLike) << kind;
        EXPECT_EQ(c.linePattern.has_value(), lineLike) << kind;
        CFUndef* f = Make(kind, 10, 10);
        ApplyFrameChanges(*f, c);
        EXPECT_EQ(f->Attributes().fillShade, 30);
        // A new rectangle has line pattern 0, so 0 here means that the fill pattern of 4 did not
        // spill over.
        EXPECT_EQ(f->Attributes().linePattern, lineLike ? 4 : 0) << kind;
    }
}

// ---------------------------------------------------------------- Text Runaround

TEST_F(ObjectInfoCommands, RunaroundModeTwoMakesAPictureClear)
{
    CFUndef* p = Make(kFrameKindPicture, 10, 10);
    CFUndef* rect = Make(kFrameKindRect, 10, 100);
    p->Placement().runaroundStandoff = 12;
    p->Placement().runaroundMode = 1;
    EXPECT_EQ(FillTextRunaround(*p), (RunaroundValues{12, 1}));
    const RunaroundValues r{5, 2};
    // The kind is passed in because the same mode has an extra effect on pictures.
    for (CFUndef* f : {p, rect}) ApplyFrameChanges(*f, TextRunaroundChanges(r, f->GetKind()));
    for (CFUndef* f : {p, rect}) {
        EXPECT_EQ(f->Placement().runaroundStandoff, 5);
        EXPECT_EQ(f->Placement().runaroundMode, 2);
    }
    EXPECT_EQ(p->Attributes().backgroundColor, 255);
    EXPECT_EQ(p->Attributes().fillPattern, 2);
    // The rectangle gets the same standoff and mode but keeps the background it was created with.
    EXPECT_EQ(rect->Attributes().backgroundColor, 0);
    // Mode 1 does not ask for a clear background, even on a picture.
    EXPECT_EQ(TextRunaroundChanges({5, 1}, kFrameKindPicture).background, std::nullopt);
}

// ---------------------------------------------------------------- Character Info

TEST_F(ObjectInfoCommands, CharacterBitsWithTheSelectionTool)
{
    CFUndef* f = Make(kFrameKindBarcode, 10, 10);
    ASSERT_NE(f, nullptr);
    // The style bits are 0x01 for bold, 0x02 for italic and 0x04 for underlined, so 0x05 is bold
    // and underlined.
    f->Attributes().fontStyle = 0x05;
    CharInfoValues r = FillCharacterInfo(Select({f}, kFrameKindBarcode));
    EXPECT_EQ(r.bold, 1);
    EXPECT_EQ(r.underlined, 1);
    EXPECT_EQ(r.italic, 0);
    EXPECT_EQ(r.plain, 0);
    EXPECT_EQ(r.textMode, 0);
    f->Attributes().fontStyle = kFrameValueUnset;
    const CharInfoValues mixed = FillCharacterInfo(Select({f}, kFrameKindBarcode));
    // An unset style means that the frames differ. No style box may then be checked, and plain
    // must not be either, since no bits set would otherwise read as plain.
    EXPECT_EQ(StyleBitsOf(mixed) + mixed.plain, 0);

    r.font = 3;
    r.size = 18;
    r.color = 4;
    r.shade = 70;
    // Bold and underlined are still set from the fill above, so adding italic makes the style
    // 0x07.
    r.italic = 1;
    const FrameAttributes before = f->Attributes();
    const struct {
        uint16 bit;
        int16 FrameAttributes::*field;
        int16 value;
    } rows[] = {
        {uint16(kAttrCharFont), &FrameAttributes::fontId, 3},    {uint16(kAttrCharSize), &FrameAttributes::fontSize, 18},
        {uint16(kAttrCharColor), &FrameAttributes::textColor, 4}, {uint16(kAttrCharShade), &FrameAttributes::textShade, 70},
        {uint16(kAttrCharStyle), &FrameAttributes::fontStyle, 0x07},
    };
    for (const auto& row : rows) {
        // Goes back to the starting attributes, so each mask bit is tried alone and not on top of
        // the previous row's change.
        f->SetAttributes(before);
        r.mask = row.bit;
        ApplyFrameChanges(*f, CharacterInfoChanges(r));
        // Compares rows by address: the field of the current row must have its new value and the
        // fields of the other rows must be as before.
        for (const auto& other : rows)
            EXPECT_EQ(f->Attributes().*other.field, &other == &row ? row.value : before.*other.field) << row.bit;
    }
}

TEST(ObjectInfoRules, CharacterWithTheTextToolMasksTheChangedStyleFlags)
{
    TextCharacterSettings t;
    t.font = 2;
    t.size = 14;
    t.styleBits = 0x03; // bold italic
    t.tracking = 5;
    t.baselineShift = -2;
    t.verticalPosition = 1;
    t.color = 7;
    t.shade = 50;
    const CharInfoValues opening = FillTextCharacterInfo(t);
    // Position 1 is subscript, -1 is superscript and 0 is neither; the dialog shows them as two
    // separate boxes.
    EXPECT_EQ(opening.subscript, 1);
    EXPECT_EQ(opening.superscript, 0);
    EXPECT_EQ(opening.textMode, 1);
    EXPECT_EQ(StyleBitsOf(opening), 0x03);

    // Nothing changed: the settings come back as they went in.
    TextCharacterChange c = TextCharacterInfoChanges(opening, opening);
    // The opening record serves as both the result and the reference, so no style flag counts as
    // changed.
    EXPECT_EQ(c.settings, t);
    EXPECT_EQ(c.styleMask, 0);

    CharInfoValues r = opening;
    r.italic = 0;
    r.underlined = 1;
    r.extended = 1;
    r.subscript = 0;
    r.superscript = 1;
    r.mask = kAttrCharStyle | kAttrCharVertical;
    c = TextCharacterInfoChanges(r, opening);
    // The mask holds the flags that differ from the opening record: italic went off, underlined
    // and extended went on. Bold is on in both, so it appears in the style bits below but not in
    // the mask.
    EXPECT_EQ(c.styleMask, 0x02 | 0x04 | 0x40);
    EXPECT_EQ(c.settings.styleBits, 0x01 | 0x04 | 0x40);
    EXPECT_EQ(c.settings.verticalPosition, -1);
    EXPECT_EQ(c.settings.tracking, 5);
    EXPECT_EQ(c.mask, kAttrCharStyle | kAttrCharVertical);
    r.superscript = 0;
    // With both boxes off, the position returns to 0.
    EXPECT_EQ(TextCharacterInfoChanges(r, opening).settings.verticalPosition, 0);
}

// ---------------------------------------------------------------- Paragraph Info and Tabs

TEST(ObjectInfoRules, ParagraphInfoAppliesEveryField)
{
    ParagraphAttributes p;
    p.leftIndent = 10;
    p.rightIndent = 20;
    p.firstIndent = 15;
    p.leading = 14;
    p.lineSpacing = 4;
    p.spaceBefore = 3;
    p.spaceAfter = 6;
    p.keepWithNext = 1;
    p.alignment = kAlignCenter;
    ParagraphInfoValues r = FillParagraphInfo(p, 1);
    EXPECT_EQ(r.unit, 1);
    // An untouched record must give back the alignment it was filled with.
    EXPECT_EQ(ParagraphInfoChanges(r, p).alignment, kAlignCenter);
    r.leftIndent = 36.9;
    r.rightIndent = 0;
    r.firstLine = 72.5;
    // Zero is an ordinary value here and replaces the old leading of 14.
    r.leading = 0;
    r.spaceBefore = 1.2;
    r.spaceAfter = 99;
    r.keepWithNext = 0;
    r.keepLinesTogether = 1;
    r.alignment = kAlignJustify;
    // The old attributes are passed in as the base, so what the dialog does not show carries over.
    // Fractions are cut: 36.9 gives 36 and 72.5 gives 72.
    const ParagraphAttributes q = ParagraphInfoChanges(r, p);
    EXPECT_EQ(q.leftIndent, 36);
    EXPECT_EQ(q.rightIndent, 0);
    EXPECT_EQ(q.firstIndent, 72);
    EXPECT_EQ(q.leading, 0);
    EXPECT_EQ(q.spaceBefore, 1);
    EXPECT_EQ(q.spaceAfter, 99);
    EXPECT_EQ(q.keepWithNext, 0);
    EXPECT_EQ(q.keepTogether, 1);
    EXPECT_EQ(q.alignment, kAlignJustify);
    EXPECT_EQ(q.lineSpacing, 4); // not shown, kept
}

TEST(ObjectInfoRules, TabsSetTheIndentsOnlyWhenOneChanged)
{
    ParagraphAttributes p;
    p.leftIndent = 10;
    p.firstIndent = 20;
    p.rightIndent = 30;
    p.spaceAfter = 8;
    TabTable tabs;
    tabs.hasStops = 1;
    tabs.stops[0].position = 50;
    tabs.stops[0].flags = kTabRight;
    const TabRulerRecord opening = FillTabs(p, tabs, plat::Rect{100, 0, 300, 80});
    // The ruler width comes from the text rectangle, 300 - 100 = 200. The right margin is measured
    // from the left edge, 200 - 30 = 170, while the paragraph stores the distance from the right.
    EXPECT_EQ(opening.textWidth, 200);
    EXPECT_EQ(opening.rightMargin, 170);
    EXPECT_EQ(opening.leftIndent, 10);
    EXPECT_EQ(opening.firstLine, 20);
    EXPECT_EQ(opening.stops[0].position, 50);

    TabRulerRecord r = opening;
    r.stops[1].position = 90;
    TabsChange c = TabsChanges(r, opening, p);
    // A new tab stop alone must not carry the indents along, so the paragraph part stays empty.
    EXPECT_FALSE(c.paragraph);
    EXPECT_EQ(c.tabs.hasStops, 1);
    EXPECT_EQ(c.tabs.stops[0].flags, kTabRight);
    EXPECT_EQ(c.tabs.stops[1].position, 90);

    // Moves one marker at a time; any of the three is enough to bring the paragraph part back.
    for (int16 TabRulerRecord::*indent :
         {&TabRulerRecord::leftIndent, &TabRulerRecord::firstLine, &TabRulerRecord::rightMargin}) {
        r = opening;
        r.*indent = int16(r.*indent + 5);
        c = TabsChanges(r, opening, p);
        ASSERT_TRUE(c.paragraph);
        // All three indents are written, not only the moved one. With the right margin moved from
        // 170 to 175, the right indent becomes 200 - 175 = 25.
        EXPECT_EQ(c.paragraph->leftIndent, r.leftIndent);
        EXPECT_EQ(c.paragraph->firstIndent, r.firstLine);
        EXPECT_EQ(c.paragraph->rightIndent, 200 - r.rightMargin);
        // The paragraph part starts from p, so settings that the ruler does not show are kept.
        EXPECT_EQ(c.paragraph->spaceAfter, 8);
    }
}

// ---------------------------------------------------------------- undo

TEST_F(ObjectInfoCommands, EachFrameKeepsItsStateBeforeTheChangesForUndo)
{
    CFUndef* a = Make(kFrameKindRect, 10, 10);
    CFUndef* b = Make(kFrameKindRoundRect, 10, 90);
    a->Attributes().lineColor = 2;
    b->Attributes().lineColor = 3;
    // The page was drawn: no change is open.
    for (CFUndef* f : {a, b}) f->MarkChanged(false, false);
    // Taken after MarkChanged, so these copies match the state that the next change has to keep
    // for undo.
    const FrameAttributes beforeA = a->Attributes(), beforeB = b->Attributes();
    FrameInfoValues r;
    r.color = 9;
    r.width = 6;
    r.style = 2;
    r.mask = kAttrLineColor | kAttrLineWidth | kAttrLineStyle | kAttrTopSide;
    // One call changes several fields, and the undo copy must hold the state before the first of
    // them, so that a single swap restores them all.
    for (CFUndef* f : {a, b}) ApplyFrameChanges(*f, FrameInfoChanges(r));
    EXPECT_EQ(a->Attributes().lineColor, 9);
    EXPECT_EQ(b->Attributes().geometry.lineWidth, 6);
    for (CFUndef* f : {a, b}) f->SwapWithUndoCopy();
    EXPECT_EQ(a->Attributes(), beforeA);
    EXPECT_EQ(b->Attributes(), beforeB);

    // A picture frame's scales and offset come back with it.
    auto* p = dynamic_cast<CFPict*>(Make(kFrameKindPicture, 10, 200));
    ASSERT_NE(p, nullptr);
    // Make has already changed this frame. Ending that change first means that the undo copy is
    // taken from the finished frame, just before the picture values are applied.
    p->MarkChanged(false, false);
    PictureInfoValues pr;
    pr.scaleAcross = 250;
    pr.offsetDown = 9;
    pr.printable = 0;
    pr.mask = kAttrPictureScaleAcross | kAttrPictureOffsetDown | kAttrPrintable;
    ApplyFrameChanges(*p, PictureInfoChanges(pr, kOrigin).frame);
    EXPECT_EQ(p->Block().scaleX, 250.0f);
    p->SwapWithUndoCopy();
    // A new picture frame has a scale of 100, an offset of 0 and is printable, so these three
    // checks show that picture data and common attributes return in the same swap.
    EXPECT_EQ(p->Block().scaleX, 100.0f);
    EXPECT_EQ(p->Block().offset.y, 0);
    EXPECT_EQ(p->Attributes().printable, 1);
}

} // namespace
