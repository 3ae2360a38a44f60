// The document behind the screen: a label holding a frame of each kind the tools and the Place
// and Import commands make, each with settings of its own kind set through its dialog, shaded,
// widened and turned, is saved, the program ended, and the label opened in a later run (with the
// same database) holds the same frames with the same attributes and shows the same picture; Undo and
// Redo after a move, a resize, a nudge, an Object Info dialog's OK and a paste bring back the
// document and the screen each left; a turned, shaded group pasted here and into another label
// keeps every attribute.
#include "app/LabelsView.h"
#include "app/MainFrame.h"
#include "database/DatabaseFieldTable.h"
#include "dialogs/BarcodeDialog.h"
#include "dialogs/CounterDialog.h"
#include "dialogs/FillFrameLineDialogs.h"
#include "dialogs/ObjectInfoDialogs.h"
#include "dialogs/QuickAddressDialog.h"
#include "document/CurrPageMng.h"
#include "document/FBezier.h"
#include "document/FCounter.h"
#include "document/FField.h"
#include "document/FPict.h"
#include "document/FQuickAddress.h"
#include "document/FText.h"
#include "document/FUndef.h"
#include "document/LabelsDoc.h"
#include "document/StoryTable.h"
#include "platform/ByteCodec.h"
#include "platform/framework/FwModal.h"
#include "tests/acceptance/FrameSteps.h"
#include "tests/acceptance/JourneyKit.h"
#include "tests/acceptance/PeopleSteps.h"
#include "text/LTxtMng.h"

#include <QDialog>
#include <QImage>
#include <QListWidget>
#include <QPointF>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace journey {
namespace {

std::string Hex(const std::vector<uint8>& bytes)
{
    std::string out;
    char two[3];
    for (uint8 b : bytes) {
        std::snprintf(two, sizeof two, "%02x", b);
        out += two;
    }
    return out;
}

// What a frame looks like wherever it stands: its kind, size, turn, pen and colours.
std::string Look(const CFUndef* frame)
{
    const FrameAttributes& a = frame->Attributes();
    const FrameGeometry& g = a.geometry;
    char words[256];
    std::snprintf(words, sizeof words,
                  "kind %d size %dx%d angle %.2f length %.2f pen %d style %d sides %d; line %d/%d%%/%d fill %d/%d%%/%d "
                  "background %d",
                  frame->GetKind(), g.width, g.height, double(g.angle), double(g.length), g.lineWidth, g.lineStyle,
                  g.sides, a.lineColor, a.lineShade, a.linePattern, a.fillColor, a.fillShade, a.fillPattern,
                  a.backgroundColor);
    return words;
}

// The records a kind keeps beside the attributes, as the frame holds them: a barcode's, a
// counter's and an address block's settings, a picture's block, a curve, and a text box's story
// with its first paragraph's settings and style runs. Left out: what drawing and measuring write
// into a barcode record for themselves (the symbol's measure, origin, turn and changed flag) and
// where a picture's copies lie in the swap file.
std::string OwnRecords(CLabelsDoc* doc, CFUndef* frame)
{
    plat::ByteWriter out;
    if (auto* barcode = AsBarcodeFrame(frame)) {
        BarcodeSpec spec = barcode->Spec();
        spec.result = {};
        spec.origin = spec.rotationCentre = {};
        spec.angle = 0;
        spec.changed = 0;
        EncodeBarcodeSpec(spec, out);
    }
    if (auto* counter = dynamic_cast<CFCounter*>(frame)) EncodeCounterSpec(counter->Counter(), out);
    if (auto* address = dynamic_cast<CFQuickAddress*>(frame)) EncodeQuickAddressOptions(address->Options(), out);
    if (auto* picture = dynamic_cast<CFPict*>(frame)) EncodePictBlock(picture->Block(), out);
    if (auto* curve = dynamic_cast<CFBezier*>(frame); curve && curve->Curve())
        out.Bytes(HandleBytes(curve->Curve()), size_t(GetHandleSize(curve->Curve())));
    std::string own = out.Size() ? "; own " + Hex(out.Buffer()) : "";
    auto* box = dynamic_cast<CFText*>(frame);
    if (!box || AsBarcodeFrame(frame)) return own;
    own += "; story \"" + StoryText(doc, box) + "\"";
    CLTxtMng* engine = doc->Stories()->TextEngine();
    if (engine->LoadParagraph(0) != 0) return own + " (no first paragraph)";
    ParagraphAttributes paragraph;
    engine->GetParagraphAttributes(&paragraph);
    char words[160];
    std::snprintf(words, sizeof words, " paragraph indents %d/%d/%d leading %d spacing %d before %d after %d keep %d/%d align %d",
                  paragraph.leftIndent, paragraph.rightIndent, paragraph.firstIndent, paragraph.leading,
                  paragraph.lineSpacing, paragraph.spaceBefore, paragraph.spaceAfter, paragraph.keepWithNext,
                  paragraph.keepTogether, paragraph.alignment);
    own += words;
    for (const AttributeRun& run : engine->GetRuns()) {
        own += " run " + std::to_string(run.first) + "-" + std::to_string(run.end) + " flags " + std::to_string(run.flags) + ":";
        for (int16 v : run.values) own += " " + std::to_string(v);
    }
    return own;
}

// A frame as the document holds it: how it looks and where it stands, the stored bytes of its
// attribute and placement records and of its outline text, the groups it is in, and the records
// of its own kind. Left out of the placement: the handles' state (the selection's), and what the
// writer numbers afresh (the page id, the story id: the story itself is compared, the stacking
// indexes: the order is the list's) or the last page shift left.
std::string Described(CLabelsDoc* doc, CFUndef* frame)
{
    const FrameGeometry& g = frame->Attributes().geometry;
    plat::ByteWriter attributes, placement, outline;
    EncodeFrameAttributes(frame->Attributes(), attributes);
    FramePlacementBlock p = frame->Placement();
    p.handlesShown = 0;
    p.pageId = 0;
    p.pageZIndex = p.overallZIndex = 0;
    p.pageOffsetX = p.pageOffsetY = 0;
    p.storyId = 0;
    EncodeFramePlacement(p, placement);
    EncodeOutlineText(frame->OutlineText(), outline);
    std::string out = Look(frame) + " at " + std::to_string(g.x) + "," + std::to_string(g.y) + "; attributes " +
                      Hex(attributes.Buffer()) + "; placement " + Hex(placement.Buffer()) + "; outline " +
                      Hex(outline.Buffer());
    for (int16 i = 0; i < frame->CountGroupIds(); ++i)
        out += (i ? "," : "; in groups ") + std::to_string(frame->GetGroupId(i));
    return out + OwnRecords(doc, frame);
}

// Every frame of the page shown, groups and their members, in the document's order, each as
// `describe` gives it.
template <class Describe> std::vector<std::string> EveryFrame(CLabelsDoc* doc, Describe describe)
{
    std::vector<std::string> out;
    CCurrPageMng* page = doc->CurrPageMng();
    for (int32 i = 0; i < page->FrameCountOnDisplay(); ++i) out.push_back(describe(page->FrameAt(i)));
    for (int32 i = 0; i < page->GroupFrameCount(); ++i) out.push_back("group " + describe(page->GroupFrameAt(i)));
    return out;
}

std::vector<std::string> DescribedFrames(CLabelsDoc* doc)
{
    return EveryFrame(doc, [doc](CFUndef* f) { return Described(doc, f); });
}

// How the frames look, in a fixed order whatever the document's.
std::vector<std::string> Looks(CLabelsDoc* doc)
{
    std::vector<std::string> out = EveryFrame(doc, [](CFUndef* f) { return Look(f); });
    std::sort(out.begin(), out.end());
    return out;
}

// The person of the database the field frames show.
const Person kPerson = {"Ann", "Abel", "Leeds"};

class DocumentJourney : public FrameJourney {
protected:
    // A kind made (`make`), and its own attributes after it is made, selected by a click at `hit`
    // (`own`), and whether the frame made holds those settings (`took`).
    struct KindMaking {
        Making make;
        QPointF hit = {};
        std::function<void()> own = {};
        std::function<bool(CFUndef& frame)> took = {};
    };
    // An attribute dialog of the selection from the Objects menu, answered by `steps` and OK.
    void InDialog(const char* item, const char* dialog, std::function<void(QDialog&)> steps)
    {
        ExpectDialog(dialog, [steps](QDialog& d) {
            steps(d);
            ClickControl(&d, FwDialog::IdOk);
        });
        ChooseMenu(&Main(), {QStringLiteral("Objects"), QString::fromLatin1(item)});
    }
    static void Field(QDialog& d, int32 id, const char* text) { TypeInto(FwFindControl(&d, id), QString::fromLatin1(text)); }
    // A click on row `row` of a dialog's list.
    static void ClickListItem(QDialog& d, int32 id, int row)
    {
        auto* list = qobject_cast<QListWidget*>(FwFindControl(&d, id));
        ASSERT_TRUE(list && list->item(row)) << "no row " << row << " in list " << id;
        list->scrollToItem(list->item(row));
        Click(list->viewport(), list->visualItemRect(list->item(row)).center());
        EXPECT_EQ(list->currentRow(), row) << "list " << id;
    }
    static void Choose(QDialog& d, int32 id, const char* text) { ChooseInCombo(FwFindControl(&d, id), QString::fromLatin1(text)); }

    // Every kind a user makes, each with settings of its own kind that are not the defaults.
    std::vector<KindMaking> Kinds()
    {
        using Ids = FillFrameLineIds;
        return {
            {{"rectangle", kFrameKindRect, Tool("Rectangle"), 10, 5, 40, 25}, {25, 15},
             [&] { InDialog("Frame Info...", "CDlgFrameInfo", [](QDialog& d) {
                     // A three-state box: checked, mixed, then clear.
                     ClickButtonMark(&d, Ids::Above);
                     ClickButtonMark(&d, Ids::Above);
                 });
             },
             [](CFUndef& f) { return (f.Attributes().geometry.sides & 8) == 0; }},
            {{"rounded rectangle", kFrameKindRoundRect, Tool("Rounded Rectangle"), 50, 5, 80, 25}, {50, 15},
             [&] { InDialog("Frame Info...", "CDlgFrameInfo", [](QDialog& d) { ClickListItem(d, Ids::BorderStyle, 2); }); },
             [](CFUndef& f) { return f.Attributes().geometry.lineStyle == 3; }},
            {{"ellipse", kFrameKindOval, Tool("Ellipse"), 90, 5, 120, 25}, {105, 15},
             [&] {
                 InDialog("Fill Info...", "CDlgFillInfo", [](QDialog& d) {
                     ClickListItem(d, Ids::Pattern, 3);
                     ClickButtonMark(&d, Ids::Clear);
                 });
             },
             [](CFUndef& f) { return f.Attributes().fillPattern != 0 && f.Attributes().backgroundColor == 255; }},
            // A filled arrow at the start and a square at the end, each picked from the menu the
            // sample's half of that end opens.
            {{"line", kFrameKindLine, Tool("Line"), 130, 5, 160, 25}, {145, 15},
             [&] {
                 InDialog("Object Info...", "CDlgLineInformation", [](QDialog& d) {
                     ClickListItem(d, Ids::LineStyle, 3);
                     QWidget* sample = FwFindControl(&d, Ids::Sample);
                     ASSERT_TRUE(sample) << "no line sample";
                     for (const auto& [share, item] : {std::pair{0.25, "#2"}, std::pair{0.75, "#5"}}) {
                         Edges().modals.popupChoices.push_back(QString::fromLatin1(item));
                         Click(sample, QPoint(int(sample->width() * share), sample->height() / 2));
                     }
                 });
             },
             [](CFUndef& f) {
                 const FrameGeometry& g = f.Attributes().geometry;
                 return g.lineStyle == 4 && g.sides >> 4 == 1 && (g.sides & 15) == 4;
             }},
            {{"text box", kFrameKindText, Tool("Frame Text"), 170, 5, 240, 30}, {205, 20},
             [&] {
                 InDialog("Object Info...", "CDlgTextBoxInfo", [](QDialog& d) { Field(d, ObjectInfoIds::TextInset, "0.05"); });
             },
             [&](CFUndef& f) {
                 const std::string own = OwnRecords(ActiveLabelDoc(), &f);
                 return f.Placement().textInset == 3 && own.find("align 2") != std::string::npos &&
                        own.find("\"Kept\"") != std::string::npos && own.find(" run 0-4 ") != std::string::npos;
             }},
            // A quarter of an oval (the dialogs' lengths are in inches).
            {{"arc", kFrameKindArc, Tool("Curve"), 62, 35, 82, 52}, {68, 47}, // on the curve
             [&] { InDialog("Object Info...", "CDlgGraficsItem", [](QDialog& d) { Field(d, ObjectInfoIds::Width, "0.4"); }); },
             [](CFUndef& f) { return f.Attributes().geometry.width == 28 && f.Attributes().geometry.height == 17; }},
            {{"picture", kFrameKindPicture, Menu({"File", "Import Graphics..."}), 88, 35, 108, 52, "CPictBrowserDlg", PickRedSquare()},
             {98, 43},
             [&] {
                 InDialog("Object Info...", "CDlgPictureInfo", [](QDialog& d) {
                     ClickButtonMark(&d, ObjectInfoIds::ScaleWithBox);
                     Field(d, ObjectInfoIds::ScaleAcross, "50");
                     Field(d, ObjectInfoIds::ScaleDown, "75");
                 });
             },
             [](CFUndef& f) {
                 const PictBlock& b = static_cast<CFPict&>(f).Block();
                 return !b.fitToFrame && b.scaleX == 50.0f && b.scaleY == 75.0f && b.natural.right == 47;
             }},
            {{"barcode", kFrameKindBarcode, Menu({"Objects", "Place Barcode..."}), 112, 36, 0, 0, "CDlgBarcodeInfo",
             [](QDialog& d) {
                 Choose(d, CDlgBarcodeInfo::IdType, "Code39");
                 Field(d, CDlgBarcodeInfo::IdData, "PML42");
                 Choose(d, CDlgBarcodeInfo::IdBarHeight, "   1/4  inches");
                 ClickButtonMark(&d, CDlgBarcodeInfo::IdHumanReadable);
                 ClickControl(&d, FwDialog::IdOk);
             }},
             {}, {},
             [](CFUndef& f) {
                 const BarcodeSpec& b = AsBarcodeFrame(&f)->Spec();
                 return b.type == kBarcodeCode39 && BarcodeData(b) == "PML42" && b.barHeight == 18.0 && b.showText == 0;
             }},
            {{"counter", kFrameKindCounter, Menu({"Objects", "Place Counter..."}), 200, 36, 0, 0, "CDlgCounterSpec",
             [](QDialog& d) {
                 Field(d, CDlgCounterSpec::IdPreamble, "No.");
                 Field(d, CDlgCounterSpec::IdStart, "7");
                 Field(d, CDlgCounterSpec::IdIncrement, "5");
                 ClickButtonMark(&d, CDlgCounterSpec::IdPadZero);
                 Field(d, CDlgCounterSpec::IdFixedLength, "4");
                 ClickControl(&d, FwDialog::IdOk);
             }},
             {}, {},
             [](CFUndef& f) {
                 const CounterSpec& c = static_cast<CFCounter&>(f).Counter();
                 return CounterFieldText(c.preamble) == "No." && c.start == 7 && c.increment == 5 && c.fixedLength == 4 &&
                        c.padding == 1;
             }},
            {{"address block", kFrameKindQuickAddress, Menu({"Objects", "Place QuickAddress..."}), 200, 5, 0, 0, "CDlgQuickAdress",
             [](QDialog& d) {
                 ClickButtonMark(&d, CDlgQuickAdress::IdPrintBarcode);
                 ClickButtonMark(&d, CDlgQuickAdress::kFlagBoxIds[0]);
                 ClickControl(&d, FwDialog::IdOk);
             }},
             {}, {},
             [](CFUndef& f) {
                 const QuickAddressOptions& o = static_cast<CFQuickAddress&>(f).Options();
                 return o.printBarcode == 0 && o != QuickAddressOptions{};
             }},
            // The field is the command's own setting; the Preview tool shows its value in the
            // current record of the database.
            {{"field", kFrameKindField, Menu({"Objects", "Place Database Field", "City"}), 150, 36, 0, 0}, {155, 40},
             [&] {
                 ChooseTool(QStringLiteral("Preview"));
                 Click(ActiveLabelView(), LabelPoint(155, 40));
             },
             [](CFUndef& f) {
                 return f.Attributes().fieldNumber == kFieldCity && f.Placement().showRecordData &&
                        static_cast<CFField&>(f).UpdateValue() == kPerson.city;
             }},
            {{"memo", kFrameKindFieldMemoText, Menu({"Objects", "Place Database Field", "Notes"}), 245, 5, 260, 30}, {}, {},
             [](CFUndef& f) { return f.Attributes().fieldNumber == kFieldNotes; }},
            // The record's picture, dragged (the menu offers no field of a picture's file).
            {{"record picture", kFrameKindFieldMemoPicture, Menu({"Objects", "Place Database Field", "Image"}), 238, 40, 258, 64},
             {}, {}, [](CFUndef& f) { return f.Attributes().fieldNumber == kFieldImage; }},
            // The two members of a group.
            {{"group member", kFrameKindRect, Tool("Rectangle"), 10, 35, 30, 50}},
            {{"group member", kFrameKindOval, Tool("Ellipse"), 35, 35, 55, 50}},
        };
    }
    // Makes every kind on the active label, its own settings set, then groups the last two.
    void MakeEveryKind(const std::vector<KindMaking>& kinds)
    {
        CLabelsView* view = ActiveLabelView();
        CCurrPageMng* page = ActiveLabelDoc()->CurrPageMng();
        for (const KindMaking& m : kinds) {
            if (!MakeFrame(m.make, QStringLiteral("Kept"))) continue;
            if (m.make.kind == kFrameKindText) {
                // The caret is in the new box after the text: all of it set larger and centred.
                Key(Qt::Key_Home, Qt::ShiftModifier);
                ChooseMenu(&Main(), {QStringLiteral("Text"), QStringLiteral("Size"), QStringLiteral("14")});
                ChooseMenu(&Main(), {QStringLiteral("Text"), QStringLiteral("Alignment"), QStringLiteral("Center")});
            }
            ChooseTool(QStringLiteral("Pointer"));
            if (!m.own) continue;
            Click(view, LabelPoint(m.hit.x(), m.hit.y()));
            m.own();
            ChooseTool(QStringLiteral("Pointer"));
        }
        for (size_t i = 0; i < kinds.size(); ++i) {
            CFUndef* frame = page->FrameAt(int32(i));
            ASSERT_TRUE(frame && frame->GetKind() == kinds[i].make.kind) << "frame " << i << " is not a " << kinds[i].make.name;
            if (kinds[i].took) {
                EXPECT_TRUE(kinds[i].took(*frame)) << "the " << kinds[i].make.name << " did not take its settings: " << Described(ActiveLabelDoc(), frame);
            }
        }
        // The last two frames, taken in a marquee, become a group.
        DragOnLabel(LabelPoint(5, 32), LabelPoint(60, 54));
        ChooseMenu(&Main(), {QStringLiteral("Objects"), QStringLiteral("Group")});
        ASSERT_EQ(ActiveLabelDoc()->CurrPageMng()->GroupFrameCount(), 1) << "no group";
    }

    // The selection's fill shade, shade and line width chosen from the Graphics menu, then the
    // selection turned with the Rotate tool dragged from `from` to `to` (label points); the
    // Pointer tool after.
    void ShadeWidenAndTurn(const char* fillShade, const char* shade, const char* width, QPointF from, QPointF to)
    {
        ChooseMenu(&Main(), {QStringLiteral("Graphics"), QStringLiteral("Fill Shade"), QString::fromLatin1(fillShade)});
        ChooseMenu(&Main(), {QStringLiteral("Graphics"), QStringLiteral("Shade"), QString::fromLatin1(shade)});
        ChooseMenu(&Main(), {QStringLiteral("Graphics"), QStringLiteral("Line Width"), QString::fromLatin1(width)});
        ChooseTool(QStringLiteral("Rotate"));
        DragOnLabel(LabelPoint(from.x(), from.y()), LabelPoint(to.x(), to.y()));
        ChooseTool(QStringLiteral("Pointer"));
    }
};

TEST_F(DocumentJourney, EveryFrameKindComesBackFromItsFileWithItsAttributes)
{
    const QString file = ScratchFile(QStringLiteral("kinds.lbl"));
    std::vector<std::string> saved;
    QImage shown;
    // The part of the view the frames lie in (the window may open at another size).
    auto framesShown = [&] {
        const QRect area(LabelPoint(0, 0), LabelPoint(262, 66));
        return ScreenImage(ActiveLabelView()).copy(area);
    };
    const QString database = ScratchFile(QStringLiteral("people.dbl"));
    const std::vector<KindMaking> kinds = Kinds();
    ExpectStartingNewLabelCancelled();
    RunProgram([&] {
        // The database first: the label's field frames take their values from its record.
        NewDatabase(database);
        TypePeople(Main(), {kPerson});
        NewLabel(QStringLiteral("2110"));
        CLabelsView* view = ActiveLabelView();
        CLabelsDoc* doc = ActiveLabelDoc();
        MakeEveryKind(kinds);
        // Everything shaded, its lines widened, then turned about a point below the frames.
        ChooseMenu(&Main(), {QStringLiteral("Edit"), QStringLiteral("Select All")});
        ShadeWidenAndTurn("50%", "70%", "2 pt", {130, 33}, {140, 31});
        Click(view, LabelPoint(-8, 60)); // nothing there, left of the label: the selection ends
        saved = DescribedFrames(doc);
        // One more than made: the group and its two members.
        ASSERT_EQ(saved.size(), kinds.size() + 1) << "a frame was not made";
        for (const KindMaking& m : kinds)
            EXPECT_TRUE(std::any_of(saved.begin(), saved.end(), [&](const std::string& s) {
                return s.find("kind " + std::to_string(m.make.kind) + " ") != std::string::npos && s.find("angle 0.00") == std::string::npos;
            })) << "no turned frame of kind " << m.make.kind;
        shown = framesShown();
        EXPECT_TRUE(ScreenMatchesFullRepaint(view, "made"));
        SaveLabelAs(file);
    });
    ExpectStartingNewLabelCancelled();
    RunProgram([&] {
        OpenDatabase(database);
        OpenLabel(file);
        CLabelsDoc* doc = ActiveLabelDoc();
        ASSERT_TRUE(doc);
        EXPECT_EQ(DescribedFrames(doc), saved) << "the label opened again holds other frames than were saved";
        CLabelsView* view = ActiveLabelView();
        EXPECT_TRUE(SameImage(shown, framesShown(), "opened-again"));
        EXPECT_TRUE(ScreenMatchesFullRepaint(view, "opened-again"));
    });
}

class UndoJourney : public Journey {
protected:
    // The Edit menu's first item.
    std::string UndoItem() { return MenuItems(&Main(), {QStringLiteral("Edit")}).value(0).toStdString(); }
    struct State {
        std::vector<std::string> frames;
        QImage screen;
    };
    State Now() { return {DescribedFrames(ActiveLabelDoc()), ScreenImage(ActiveLabelView())}; }
    // The document and the screen are as they were in `expected`, and the screen is up to date.
    ::testing::AssertionResult Same(const State& expected, const std::string& what)
    {
        const State now = Now();
        if (now.frames != expected.frames)
            return ::testing::AssertionFailure() << what << ": the document holds\n  "
                                                 << (now.frames.empty() ? "no frame" : now.frames[0]) << "\nnot\n  "
                                                 << (expected.frames.empty() ? "no frame" : expected.frames[0]);
        if (auto r = SameImage(expected.screen, now.screen, what); !r) return r;
        return ScreenMatchesFullRepaint(ActiveLabelView(), what);
    }
};

TEST_F(UndoJourney, UndoAndRedoBringBackTheDocumentAndTheScreenOfEachStep)
{
    // Each step starts from the rectangle (20, 10)-(100, 40), selected.
    const struct {
        const char* what;
        const char* undoName;
        std::function<void()> step;
    } cases[] = {
        {"move", "Move Frame", [&] { DragOnLabel(LabelPoint(40, 10), LabelPoint(40, 20)); }}, // an edge, no handle
        {"resize", "Resize Frame", [&] { DragOnLabel(LabelPoint(100, 40), LabelPoint(120, 52)); }},
        {"nudge", "Move Frame", [&] { Key(Qt::Key_Right); }},
        {"object info", "Change Frame",
         [&] {
             ExpectDialog("CDlgGraficsItem", [](QDialog& d) {
                 TypeInto(FwFindControl(&d, ObjectInfoIds::Width), QStringLiteral("2"));
                 ClickControl(&d, FwDialog::IdOk);
             });
             ChooseMenu(&Main(), {QStringLiteral("Objects"), QStringLiteral("Object Info...")});
         }},
    };
    ExpectStartingNewLabel(QStringLiteral("2110"));
    RunProgram([&] {
        WaitForLabelWindow();
        ChooseTool(QStringLiteral("Rectangle"));
        DragOnLabel(LabelPoint(20, 10), LabelPoint(100, 40));
        ChooseTool(QStringLiteral("Pointer"));
        Click(ActiveLabelView(), LabelPoint(60, 10));
        const State start = Now();
        for (const auto& c : cases) {
            c.step();
            const State done = Now();
            EXPECT_NE(done.frames, start.frames) << c.what << ": the step changed nothing";
            EXPECT_EQ(UndoItem(), std::string("Undo ") + c.undoName) << c.what;
            Key(Qt::Key_Z, Qt::ControlModifier);
            EXPECT_TRUE(Same(start, std::string(c.what) + "-undone"));
            EXPECT_EQ(UndoItem(), std::string("Redo ") + c.undoName) << c.what;
            ChooseMenu(&Main(), {QStringLiteral("Edit"), QStringLiteral("Redo ") + QString::fromLatin1(c.undoName)});
            EXPECT_TRUE(Same(done, std::string(c.what) + "-redone"));
            // Back to the start for the next step.
            Key(Qt::Key_Z, Qt::ControlModifier);
            ASSERT_TRUE(Same(start, std::string(c.what) + "-undone-again"));
        }
    });
}

// Text pasted into a text box is one step of its own: the Undo item names it, and Undo takes back
// the paste and not the typing before it.
TEST_F(UndoJourney, APasteIntoATextBoxIsUndoneAsAChangeOfText)
{
    ExpectStartingNewLabel(QStringLiteral("2110"));
    RunProgram([&] {
        WaitForLabelWindow();
        CLabelsDoc* doc = ActiveLabelDoc();
        ChooseTool(QStringLiteral("Frame Text"));
        DragOnLabel(LabelPoint(20, 10), LabelPoint(120, 40));
        Type(QStringLiteral("Kept"));
        auto* box = dynamic_cast<CFText*>(doc->CurrPageMng()->FrameAt(0));
        ASSERT_TRUE(box) << "no text box";
        Key(Qt::Key_A, Qt::ControlModifier);
        Key(Qt::Key_C, Qt::ControlModifier);
        Key(Qt::Key_End);
        Key(Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(StoryText(doc, box), "KeptKept") << "the text was not pasted at the end";
        EXPECT_EQ(UndoItem(), "Undo Change Text");
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(StoryText(doc, box), "Kept") << "Undo after the paste";
        EXPECT_EQ(UndoItem(), "Redo Change Text");
        EXPECT_TRUE(ScreenMatchesFullRepaint(ActiveLabelView(), "paste-undone"));
    });
}

// A paste is a step of its own, however it is chosen: the Undo item names it, Undo takes away
// exactly the pasted frames (not the frame drawn before the copy) and Redo brings the same frames
// back; the document is compared frame by frame, and the screen with a full repaint.
TEST_F(UndoJourney, APasteIsOneStepThatUndoTakesBackAndRedoBringsBack)
{
    const struct {
        const char* way;
        std::function<void()> paste;
    } ways[] = {
        {"Ctrl+V", [] { Key(Qt::Key_V, Qt::ControlModifier); }},
        {"Edit > Paste", [&] { ChooseMenu(&Main(), {QStringLiteral("Edit"), QStringLiteral("Paste")}); }},
        {"the tool bar's Paste",
         [&] { ClickToolBarButton(Main().ControlBar(CMainFrame::IdTextToolBar), QStringLiteral("Paste")); }},
    };
    ExpectStartingNewLabel(QStringLiteral("2110"));
    RunProgram([&] {
        WaitForLabelWindow();
        CLabelsView* view = ActiveLabelView();
        // An ellipse, then a rectangle, each a New Frame step; the rectangle copied.
        ChooseTool(QStringLiteral("Ellipse"));
        DragOnLabel(LabelPoint(130, 10), LabelPoint(170, 30));
        ChooseTool(QStringLiteral("Rectangle"));
        DragOnLabel(LabelPoint(20, 10), LabelPoint(60, 30));
        ASSERT_EQ(UndoItem(), "Undo New Frame");
        Key(Qt::Key_C, Qt::ControlModifier);
        const std::vector<std::string> before = DescribedFrames(ActiveLabelDoc());
        ASSERT_EQ(before.size(), 2u) << "not two frames drawn";
        for (const auto& w : ways) {
            SCOPED_TRACE(w.way);
            MoveMouse(view, LabelPoint(80, 40));
            w.paste();
            const std::vector<std::string> pasted = DescribedFrames(ActiveLabelDoc());
            ASSERT_EQ(pasted.size(), 3u) << "nothing pasted";
            EXPECT_EQ(UndoItem(), "Undo Paste");
            Key(Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(DescribedFrames(ActiveLabelDoc()), before) << "Undo after the paste";
            EXPECT_TRUE(ScreenMatchesFullRepaint(view, std::string(w.way) + "-undone"));
            EXPECT_EQ(UndoItem(), "Redo Paste");
            ChooseMenu(&Main(), {QStringLiteral("Edit"), QStringLiteral("Redo Paste")});
            EXPECT_EQ(DescribedFrames(ActiveLabelDoc()), pasted) << "Redo after the Undo";
            EXPECT_TRUE(ScreenMatchesFullRepaint(view, std::string(w.way) + "-redone"));
            // Taken back again through the menu for the next way.
            ChooseMenu(&Main(), {QStringLiteral("Edit"), QStringLiteral("Undo Paste")});
            ASSERT_EQ(DescribedFrames(ActiveLabelDoc()), before) << "Undo from the menu";
        }
    });
}

// Three frames grouped and ungrouped, saved and opened again: no frame is left in a group (the
// last one selected no more than the first), and the label holds no group.
TEST_F(DocumentJourney, AnUngroupedGroupLeavesNoFrameInAGroupAfterSavingAndReopening)
{
    const QString file = ScratchFile(QStringLiteral("ungrouped.lbl"));
    const auto groupsOfFrames = [&] {
        std::vector<std::string> groups;
        CCurrPageMng* page = ActiveLabelDoc()->CurrPageMng();
        for (int32 i = 0; i < page->FrameCountOnDisplay(); ++i) {
            std::string ids;
            for (int16 level = 0; level < page->FrameAt(i)->CountGroupIds(); ++level)
                ids += " " + std::to_string(page->FrameAt(i)->GetGroupId(level));
            groups.push_back("frame " + std::to_string(i) + ":" + ids);
        }
        return groups;
    };
    const std::vector<std::string> none = {"frame 0:", "frame 1:", "frame 2:"};
    ExpectStartingNewLabel(QStringLiteral("2110"));
    RunProgram([&] {
        WaitForLabelWindow();
        ChooseTool(QStringLiteral("Rectangle"));
        DragOnLabel(LabelPoint(20, 10), LabelPoint(50, 30));
        ChooseTool(QStringLiteral("Rectangle"));
        DragOnLabel(LabelPoint(60, 10), LabelPoint(90, 30));
        ChooseTool(QStringLiteral("Ellipse"));
        DragOnLabel(LabelPoint(100, 10), LabelPoint(130, 30));
        ChooseTool(QStringLiteral("Pointer"));
        DragOnLabel(LabelPoint(15, 5), LabelPoint(135, 35));
        ChooseMenu(&Main(), {QStringLiteral("Objects"), QStringLiteral("Group")});
        ASSERT_EQ(ActiveLabelDoc()->CurrPageMng()->GroupFrameCount(), 1) << "no group";
        ASSERT_EQ(ActiveLabelDoc()->CurrPageMng()->FrameCountOnDisplay(), 3) << "not three frames";
        ChooseMenu(&Main(), {QStringLiteral("Objects"), QStringLiteral("UnGroup")});
        EXPECT_EQ(ActiveLabelDoc()->CurrPageMng()->GroupFrameCount(), 0);
        EXPECT_EQ(groupsOfFrames(), none);
        SaveLabelAs(file);
        CloseActiveWindow();
        OpenLabel(file);
        EXPECT_EQ(ActiveLabelDoc()->CurrPageMng()->GroupFrameCount(), 0) << "the label holds a group";
        EXPECT_EQ(groupsOfFrames(), none) << "a frame came back in a group";
    });
}

// A group of a rectangle and an ellipse, shaded, widened and turned, copied and pasted into its
// own label and into a second one: each pasted frame looks as its original does.
TEST_F(DocumentJourney, APastedTurnedShadedGroupKeepsEveryAttribute)
{
    ExpectStartingNewLabel(QStringLiteral("2110"));
    RunProgram([&] {
        WaitForLabelWindow();
        CLabelsDoc* doc = ActiveLabelDoc();
        ChooseTool(QStringLiteral("Rectangle"));
        DragOnLabel(LabelPoint(20, 10), LabelPoint(60, 30));
        ChooseTool(QStringLiteral("Ellipse"));
        DragOnLabel(LabelPoint(70, 10), LabelPoint(110, 30));
        ChooseTool(QStringLiteral("Pointer"));
        DragOnLabel(LabelPoint(15, 5), LabelPoint(115, 35));
        ChooseMenu(&Main(), {QStringLiteral("Objects"), QStringLiteral("Group")});
        ShadeWidenAndTurn("30%", "60%", "4 pt", {120, 40}, {130, 36});
        DragOnLabel(LabelPoint(5, 0), LabelPoint(135, 55));
        const std::vector<std::string> original = Looks(doc);
        ASSERT_EQ(original.size(), 3u) << "no group of two";
        ASSERT_TRUE(std::none_of(original.begin(), original.end(), [](const std::string& s) {
            return s.find("angle 0.00") != std::string::npos;
        })) << "the group was not turned";
        EXPECT_TRUE(ScreenMatchesFullRepaint(ActiveLabelView(), "selected-turned-group"));
        Key(Qt::Key_C, Qt::ControlModifier);
        Key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(MenuItems(&Main(), {QStringLiteral("Edit")}).value(0), QStringLiteral("Undo Paste"))
            << "the Undo item after pasting frames";
        std::vector<std::string> twice = original;
        twice.insert(twice.end(), original.begin(), original.end());
        std::sort(twice.begin(), twice.end());
        EXPECT_EQ(Looks(doc), twice) << "pasted into its own label";
        EXPECT_TRUE(ScreenMatchesFullRepaint(ActiveLabelView(), "pasted-here"));
        NewLabel(QStringLiteral("2110"));
        Key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(Looks(ActiveLabelDoc()), original) << "pasted into a second label";
        EXPECT_TRUE(ScreenMatchesFullRepaint(ActiveLabelView(), "pasted-there"));
    });
}

} // namespace
} // namespace journey
