// The label window's Edit, Objects and Graphics menus, opened with the mouse as a person opens
// them, against a table of selections: nothing, one frame of each kind the tools and the Place
// commands make, two frames, a group, and a text box being edited. Every item's enabling, and its
// check mark where it has one, is what the selection calls for.
#include "app/LabelsDocCommandTable.h"
#include "app/LabelsView.h"
#include "app/MainFrame.h"
#include "app/tools/SelectTool.h"
#include "document/ToolRecords.h"
#include "document/CurrPageMng.h"
#include "document/FUndef.h"
#include "document/LabelsDoc.h"
#include "platform/framework/FwModal.h"
#include "tests/acceptance/FrameSteps.h"
#include "tests/acceptance/JourneyKit.h"

#include <QDialog>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace journey {
namespace {

// ---- What the menus show --------------------------------------------------------------------

// One item as shown: "on" or "off", and ", checked" after a check mark.
using Shown = std::map<std::string, std::string>;

// Every item of the three menus and of the submenus that open, by its place:
// "Graphics > Shade > 50%". A colour, pattern or line style item shows a sample and no text; it
// is named by its place in its menu ("Graphics > Color > #3"). A submenu whose entry is greyed
// does not open, so its items are not shown.
Shown MenusShown(QWidget* main)
{
    Shown shown;
    std::function<void(const QStringList&)> read = [&](const QStringList& path) {
        int index = 0;
        for (const ShownMenuItem& item : ShownMenu(main, path)) {
            const QString name = item.text.isEmpty() ? QStringLiteral("#%1").arg(index) : item.text;
            ++index;
            const QStringList place = path + QStringList{name};
            shown[place.join(QStringLiteral(" > ")).toStdString()] =
                std::string(item.enabled ? "on" : "off") + (item.checked ? ", checked" : "");
            if (item.submenu && item.enabled) read(place);
        }
    };
    for (const char* menu : {"Edit", "Objects", "Graphics"}) read({QString::fromLatin1(menu)});
    return shown;
}

// ---- What a selection calls for -----------------------------------------------------------------

// The selection a case makes, as the rules below read it.
struct Selection {
    std::vector<CFUndef*> frames; // selected with the Pointer
    bool oneGroup = false;        // exactly the members of one group
    bool textBox = false;         // the Text tool in a text box, nothing of its text selected
};

// The selection's common frame kind, 0 when there is none or the kinds differ.
int16 CommonKind(const Selection& s)
{
    if (s.frames.empty()) return kFrameKindUndef;
    const int16 kind = s.frames[0]->GetKind();
    for (CFUndef* f : s.frames)
        if (f->GetKind() != kind) return kFrameKindUndef;
    return kind;
}

// A value of the selection's attributes: the one every selected frame has, `mixed` when they
// differ; with nothing selected the Pointer's own, which a new tool starts with (colour 15,
// shade 100, fill colour 0, fill shade 100, patterns 0, line width 0, line style 1).
int CommonValue(const Selection& s, int none, int mixed, const std::function<int(const FrameAttributes&)>& value)
{
    if (s.frames.empty()) return none;
    const int first = value(s.frames[0]->Attributes());
    for (CFUndef* f : s.frames)
        if (value(f->Attributes()) != first) return mixed;
    return first;
}

std::string State(bool on, bool checked = false) { return std::string(on ? "on" : "off") + (checked ? ", checked" : ""); }

// The table: every item of the three menus, and what it shows for the selection `s`, after one
// frame was copied (so the clipboard holds frames) and with no undo step left.
Shown Expected(const Selection& s)
{
    const bool pointer = !s.textBox;
    const bool selection = pointer && !s.frames.empty();
    const int16 kind = CommonKind(s);
    const int count = int(s.frames.size());
    Shown e;
    auto item = [&](const std::string& place, bool on, bool checked = false) { e[place] = State(on, checked); };

    // Edit. Tool activation took the undo step away; Cut, Copy and Clear need something selected
    // (the text box has no selected text), Paste frames on the clipboard for the Pointer (the
    // Text tool pastes text only), Select All a frame on the page for the Pointer and a box for
    // the Text tool.
    item("Edit > Can't Undo", false);
    for (const char* edit : {"Cut", "Copy", "Clear"}) item(std::string("Edit > ") + edit, selection);
    item("Edit > Paste", pointer);
    item("Edit > Select All", true);
    item("Edit > Find\\Replace Text...", s.textBox);
    for (const char* always : {"Return Address Info...", "Create Color...", "Ruler Settings...", "Guide Settings...",
                               "Preferences..."})
        item(std::string("Edit > ") + always, true);

    // Objects.
    for (const char* one : {"Object Info...", "Fill Info...", "Text Runaround...", "Duplicate", "Delete",
                            "Bring to Front", "Send to Back", "Shuffle Forward"})
        item(std::string("Objects > ") + one, selection);
    item("Objects > Frame Info...", selection && kind != kFrameKindLine);
    item("Objects > Group", pointer && count >= 2 && !s.oneGroup);
    item("Objects > UnGroup", pointer && count >= 2 && s.oneGroup);
    item("Objects > Align Object...", pointer && count >= 2);
    for (const char* always : {"Place Barcode...", "Place Counter...", "Place QuickAddress...", "Barcode Info...",
                               "Counter Info", "Quick Address Info..."})
        item(std::string("Objects > ") + always, true);
    // The field popup: every field of the list, for any tool but Text.
    item("Objects > Place Database Field", pointer);
    if (pointer)
        for (const char* field : {"Date", "Salutation", "FirstName", "LastName", "Title", "Company", "Street", "City",
                                  "State", "ZipCode", "Country", "Phone1", "Phone2", "Mobile", "Fax", "WWW", "EMail",
                                  "UserField1", "UserField2", "UserField3", "UserField4", "Notes", "Image",
                                  "DeliveryPoint"})
            item(std::string("Objects > Place Database Field > ") + field, true);
    // For a selection of text-bearing frames, checked while every one shows as a barcode; greyed
    // items (nothing selected, the Text tool) show no check mark.
    const bool barcodeKinds = selection && kind >= kFrameKindBarcode && kind <= kFrameKindField;
    item("Objects > Make Object a Barcode", barcodeKinds,
         barcodeKinds && std::all_of(s.frames.begin(), s.frames.end(),
                                     [](CFUndef* f) { return f->Placement().shownAsBarcode != 0; }));

    // Graphics: every popup is greyed with the Text tool; otherwise each item is on and the one
    // that equals the selection's value carries the check mark.
    const char* popups[] = {"Color", "Shade", "Fill Color", "Fill Shade", "Fill Pattern", "Background Color",
                            "Line Width", "Line Style"};
    for (const char* popup : popups) item(std::string("Graphics > ") + popup, pointer);
    if (!pointer) return e;
    auto values = [&](const char* popup, int n, int value) {
        for (int i = 0; i < n; ++i) item(std::string("Graphics > ") + popup + " > #" + std::to_string(i), true, i == value);
    };
    values("Color", 16, CommonValue(s, 15, 255, [](const FrameAttributes& a) { return a.lineColor; }));
    values("Fill Color", 16, CommonValue(s, 0, 255, [](const FrameAttributes& a) { return a.fillColor; }));
    values("Fill Pattern", 28, CommonValue(s, 0, 255, [](const FrameAttributes& a) { return a.fillPattern; }));
    values("Background Color", 16, CommonValue(s, 0, 255, [](const FrameAttributes& a) { return a.backgroundColor; }));
    auto shades = [&](const char* popup, int value) {
        for (int p = 0; p <= 100; p += 10)
            item(std::string("Graphics > ") + popup + " > " + std::to_string(p) + "%", true, value == p);
        item(std::string("Graphics > ") + popup + " > Other...", true, value % 10 != 0);
    };
    shades("Shade", CommonValue(s, 100, 255, [](const FrameAttributes& a) { return a.lineShade; }));
    shades("Fill Shade", CommonValue(s, 100, 255, [](const FrameAttributes& a) { return a.fillShade; }));
    const int width = CommonValue(s, 0, -1, [](const FrameAttributes& a) { return a.geometry.lineWidth; });
    const int widths[] = {1, 2, 4, 8, 12};
    for (int w : widths) item("Graphics > Line Width > " + std::to_string(w) + " pt", true, width == w);
    item("Graphics > Line Width > Other Width...", true, std::find(std::begin(widths), std::end(widths), width) == std::end(widths));
    // The heaviest three styles are greyed for a selection whose outline cannot show them:
    // rounded rectangles, ellipses, arcs, curves and mixed selections.
    const int style = CommonValue(s, 1, -1, [](const FrameAttributes& a) { return a.geometry.lineStyle; });
    const bool heavyOff = selection && (kind == kFrameKindUndef || kind == kFrameKindRoundRect || kind == kFrameKindOval ||
                                        kind == kFrameKindArc || kind == kFrameKindBezier);
    for (int i = 0; i < 9; ++i) item("Graphics > Line Style > #" + std::to_string(i), i < 6 || !heavyOff, style == i + 1);
    return e;
}

// ---- The journey ----------------------------------------------------------------------------

// Every kind the user can make, each in a place of its own (label points). The Curve tool makes
// arcs. Made when a journey asks for them, since the picture's steps write the picture into the
// journey's home.
std::vector<Making> Made()
{
    return {
        {"rectangle", kFrameKindRect, Tool("Rectangle"), 5, 5, 25, 25},
        {"rounded rectangle", kFrameKindRoundRect, Tool("Rounded Rectangle"), 32, 5, 52, 25},
        {"ellipse", kFrameKindOval, Tool("Ellipse"), 59, 5, 79, 25},
        {"line", kFrameKindLine, Tool("Line"), 86, 5, 106, 25},
        {"arc", kFrameKindArc, Tool("Curve"), 113, 5, 133, 25},
        {"text box", kFrameKindText, Tool("Frame Text"), 140, 5, 185, 25},
        {"picture", kFrameKindPicture, Menu({"File", "Import Graphics..."}), 192, 5, 222, 25, "CPictBrowserDlg", PickRedSquare()},
        {"barcode", kFrameKindBarcode, Menu({"Objects", "Place Barcode..."}), 80, 40, 0, 0, "CDlgBarcodeInfo"},
        {"counter", kFrameKindCounter, Menu({"Objects", "Place Counter..."}), 10, 135, 0, 0, "CDlgCounterSpec"},
        // The two members of a group.
        {"group member", kFrameKindRect, Tool("Rectangle"), 10, 35, 30, 50},
        {"group member", kFrameKindOval, Tool("Ellipse"), 35, 35, 55, 50},
    };
}

class MenuJourney : public FrameJourney {
protected:
    // A marquee dragged with the Pointer around `frames`: their bounds on the screen, a few
    // pixels wider.
    void Marquee(const std::vector<CFUndef*>& frames)
    {
        QRect around;
        for (CFUndef* f : frames) {
            plat::Rect b = f->ScreenBounds();
            ActiveLabelView()->RectToDevice(&b);
            around |= QRect(QPoint(b.left, b.top), QPoint(b.right, b.bottom));
        }
        around.adjust(-5, -5, 5, 5);
        DragOnLabel(around.topLeft(), around.bottomRight());
    }
    // Each kind made as Made() says; the frames in that order.
    std::vector<CFUndef*> MakeEveryKind()
    {
        std::vector<CFUndef*> made;
        for (const Making& m : Made()) made.push_back(MakeFrame(m, QStringLiteral("Menus")));
        ChooseTool(QStringLiteral("Pointer"));
        return made;
    }
    // The frames the Pointer has selected.
    std::vector<CFUndef*> SelectedNow()
    {
        std::vector<CFUndef*> out;
        CLabelsDoc* doc = ActiveLabelDoc();
        if (auto* tool = doc->CurrentToolNumber() == kToolSelect ? dynamic_cast<CFrameTool*>(doc->CurrentTool()) : nullptr)
            for (int32 i = 0; i < tool->Count(); ++i) out.push_back(tool->Selected(i));
        std::sort(out.begin(), out.end());
        return out;
    }
    // The kinds of `frames`, for a message.
    static std::vector<int> Kinds(const std::vector<CFUndef*>& frames)
    {
        std::vector<int> out;
        for (CFUndef* f : frames) out.push_back(f->GetKind());
        return out;
    }
};

TEST_F(MenuJourney, EveryEditObjectsAndGraphicsItemIsEnabledAsTheSelectionCallsFor)
{
    ExpectStartingNewLabel(QStringLiteral("2110"));
    RunProgram([&] {
        WaitForLabelWindow();
        const std::vector<CFUndef*> made = MakeEveryKind();
        ASSERT_EQ(std::count(made.begin(), made.end(), nullptr), 0) << "a frame was not made";
        CFUndef* const rect = made[0];
        CFUndef* const roundRect = made[1];
        const std::vector<CFUndef*> members(made.end() - 2, made.end());
        // The rectangle takes a fill shade and a line width of its own, so that the two frames
        // selected together differ in them.
        Marquee({rect});
        ChooseMenu(&Main(), {QStringLiteral("Graphics"), QStringLiteral("Fill Shade"), QStringLiteral("50%")});
        ChooseMenu(&Main(), {QStringLiteral("Graphics"), QStringLiteral("Line Width"), QStringLiteral("2 pt")});
        Marquee(members);
        ChooseMenu(&Main(), {QStringLiteral("Objects"), QStringLiteral("Group")});
        ASSERT_EQ(ActiveLabelDoc()->CurrPageMng()->GroupFrameCount(), 1) << "no group";
        // The counter shown as a barcode: its item carries the check mark.
        CFUndef* const counter = made[8];
        Marquee({counter});
        ChooseMenu(&Main(), {QStringLiteral("Objects"), QStringLiteral("Make Object a Barcode")});
        ASSERT_NE(counter->Placement().shownAsBarcode, 0) << "the counter does not show as a barcode";
        // The rectangle copied: frames on the clipboard.
        Marquee({rect});
        Key(Qt::Key_C, Qt::ControlModifier);
        // Another tool and the Pointer again: no undo step is left.
        ChooseTool(QStringLiteral("Hand"));
        ChooseTool(QStringLiteral("Pointer"));

        struct Case {
            std::string name;
            Selection selection;
        };
        std::vector<Case> cases = {{"nothing", {}}};
        for (size_t i = 0; i + 2 < made.size(); ++i) cases.push_back({Made()[i].name, {{made[i]}}});
        cases.push_back({"two frames", {{rect, roundRect}}});
        cases.push_back({"a group", {members, true}});
        cases.push_back({"a text box being edited", {{}, false, true}});
        // The Text tool right after a state that checks an item (the counter shown as a barcode
        // checks Make Object a Barcode): the Text tool's menus show no check mark left from it.
        cases.push_back({"the counter again", {{counter}}});
        cases.push_back({"a text box being edited after the counter", {{}, false, true}});
        for (Case& c : cases) {
            SCOPED_TRACE(c.name);
            if (!c.selection.textBox && ActiveLabelDoc()->CurrentToolNumber() != kToolSelect)
                ChooseTool(QStringLiteral("Pointer"));
            if (c.selection.textBox) {
                ChooseTool(QStringLiteral("Text"));
                const QPoint in = LabelPoint(150, 12);
                Click(ActiveLabelView(), in);
                ASSERT_TRUE(IsTextBoxActive(*ActiveLabelDoc())) << "the Text tool took no text box";
            } else if (c.selection.frames.empty()) {
                Click(ActiveLabelView(), LabelPoint(240, 60)); // nothing there
            } else {
                Marquee(c.selection.frames);
            }
            std::vector<CFUndef*> want = c.selection.frames;
            std::sort(want.begin(), want.end());
            ASSERT_EQ(Kinds(SelectedNow()), Kinds(want)) << "the selection was not made";
            const Shown expected = Expected(c.selection);
            const Shown shown = MenusShown(&Main());
            const std::string differences = TableDifferences(expected, shown);
            EXPECT_TRUE(differences.empty()) << c.name << ":" << differences;
        }
    });
}

} // namespace
} // namespace journey
