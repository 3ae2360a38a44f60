// The label document's command table: its enable and check rules over state records, the
// values its ids carry, the forwarding of attribute commands to the current tool (a recording
// tool in an entry no real tool takes), the database-field command's choice of tool, and the
// print flags each print command sets around one print call.
#include "app/LabelsDocCommandTable.h"

#include "app/tools/SelectTool.h"
#include "app/tools/UndefTool.h"
#include "database/DbDocumentLink.h"
#include "database/OpenDatabaseList.h"
#include "document/FText.h"
#include "document/FUndef.h"
#include "document/LabelsDoc.h"
#include "platform/KeyState.h"
#include "platform/VirtualKeys.h"
#include "platform/framework/FwCmdTarget.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using S = DocCommandState;

// ---- state records

S Tool(int16 tool)
{
    // Each helper below starts from this one-page document with the given tool and returns its own
    // record, so a case names only what makes it differ.
    S s;
    s.tool = tool;
    // Size 12 is the baseline the size cases lean on: 33447 is checked with no change to the
    // record, because 33443 is size 8 and 33447 is size 12.
    s.text.fontSize = 12;
    s.text.typeStyle = 0;
    s.pageCount = 1;
    // What a document holds before any tool reported.
    GraphicAttributes& g = s.graphic;
    // With -1 in the colour, pattern, style and width fields no item matches, so a case expecting
    // "on" without a check mark depends on these values. The barcode case of 33090 is one: it is
    // enabled, but checked only once textColor is 1.
    g.textColor = g.frameColor = g.fillColor = g.backgroundColor = -1;
    g.framePattern = g.fillPattern = g.lineStyle = g.lineWidth = -1;
    // The shades start at 100 instead of -1, so an item for shade 100 is already checked unless a
    // case sets another value.
    g.textShade = g.frameShade = g.fillShade = 100;
    return s;
}
S TextBox()
{
    // A text box is active only on top of the text tool. Tool(kToolText) alone stands for the text
    // tool with no box being edited, and the cases use both forms to tell the two apart.
    S s = Tool(kToolText);
    s.textBoxActive = true;
    return s;
}
// A selection of frames under the selection tool. A count of 0 keeps the kind but selects nothing,
// which the text colour cases use to show that the kind alone does not enable the item.
S Selection(int16 kind, int32 count = 1)
{
    S s = Tool(kToolSelect);
    s.kind = kind;
    s.selected = count;
    return s;
}
// The record is taken by value and returned, so a change stays in its own case and calls can be
// nested around TextBox(), Tool() or Selection().
S With(S s, const std::function<void(S&)>& change)
{
    change(s);
    return s;
}
// The index is the flag's own number, such as 131, while the array starts at kFirstFlag. The
// number must therefore not lie below kFirstFlag, and the subtraction turns it into an array
// position.
S Flag(S s, int32 index)
{
    s.flags[index - S::kFirstFlag] = 1;
    return s;
}

// One row of the table: a record, a command id and the outcome expected for that pair. The text is
// printed on failure, since the id alone says little.
struct RuleCase {
    const char* what;
    S state;
    uint32 id;
    CommandOutcome expected;
};

TEST(CommandTableRules, EnableAndCheckByRuleClass)
{
    // The first value is enabled and the second is checked. There is no name for checked but
    // disabled, because no case expects it.
    constexpr CommandOutcome on{true, false}, off{false, false}, checked{true, true};
    // Ids within a menu run in step with their value, so neighbours test both sides of a check
    // mark: face 0 is 33504, so faceIndex 2 checks 33506 and leaves 33505 enabled but unchecked.
    // Likewise 33327 is line style 7. Cases at a limit come in pairs too, such as size 399 and 400
    // for the larger command.
    const RuleCase cases[] = {
        // text box active
        {"alignment item with a box", With(TextBox(), [](S& s) { s.text.alignment = 3; }), 33436, checked},
        {"alignment item, text tool without a box", Tool(kToolText), 33434, off},
        {"alignment item, a text box frame selected", Selection(kFrameKindText), 33434, off},
        {"insert field popup with a box", TextBox(), 35300, on},
        {"insert field popup with the rectangle tool", Tool(kToolRect), 35300, off},
        {"find with a box", TextBox(), 57636, on},
        {"find with the selection tool", Selection(kFrameKindText), 57636, off},
        {"spelling with a box", TextBox(), 32931, on},
        {"spelling without", Tool(kToolSelect), 32931, off},
        // text-capable: selections by kind
        {"text colour, line selected", Selection(kFrameKindLine), 33090, off},
        {"text colour, text box frame selected", Selection(kFrameKindText), 33090, off},
        {"text colour, barcode selected", Selection(kFrameKindBarcode), 33090, on},
        {"text colour, field selected", With(Selection(kFrameKindField), [](S& s) { s.graphic.textColor = 1; }), 33090,
         checked},
        {"text colour, nothing selected", Selection(kFrameKindBarcode, 0), 33090, off},
        {"character info style: all caps on a barcode", Selection(kFrameKindBarcode), 33466, off},
        {"all caps on a field", Selection(kFrameKindField), 33466, off},
        {"all caps with a box", TextBox(), 33466, on},
        {"font face, barcode selected", Selection(kFrameKindBarcode), 33504, on},
        {"font face, line selected", Selection(kFrameKindLine), 33504, off},
        {"font face, line selected with flag 131", Flag(Selection(kFrameKindLine), 131), 33504, off},
        {"font face, barcode tool with flag 131", Flag(Tool(kToolBarcode), 131), 33504, on},
        {"font face checked", With(TextBox(), [](S& s) { s.faceIndex = 2; }), 33506, checked},
        {"another face unchecked", With(TextBox(), [](S& s) { s.faceIndex = 2; }), 33505, on},
        // not text tool, and the popups greyed with the text tool
        {"graphics colour, text tool", TextBox(), 33405, off},
        {"graphics colour, selection", Selection(kFrameKindRect), 33405, on},
        {"place field popup, text tool", TextBox(), 35200, off},
        {"place field popup, rectangle tool", Tool(kToolRect), 35200, on},
        {"graphics shade popup, text tool", TextBox(), 33421, off},
        {"fill shade popup, text tool", TextBox(), 32933, off},
        {"fill pattern popup, text tool", TextBox(), 35100, off},
        {"background popup, text tool", TextBox(), 33122, off},
        {"line width popup, text tool", TextBox(), 32945, off},
        {"line width popup, oval tool", Tool(kToolOval), 32945, on},
        // the heavy line styles by kind
        {"style 7, undefined frame", Selection(kFrameKindUndef), 33327, off},
        {"style 8, rounded rectangle", Selection(kFrameKindRoundRect), 33328, off},
        {"style 9, oval", Selection(kFrameKindOval), 33329, off},
        {"style 7, arc", Selection(kFrameKindArc), 33327, off},
        {"style 7, curve", Selection(kFrameKindBezier), 33327, off},
        {"style 7, rectangle", Selection(kFrameKindRect), 33327, on},
        {"style 6, oval", Selection(kFrameKindOval), 33326, on},
        {"style 7 checked", With(Selection(kFrameKindRect), [](S& s) { s.graphic.lineStyle = 7; }), 33327, checked},
        // pages, save, the export popup
        {"delete page, one page", Tool(kToolSelect), 32859, off},
        {"delete page, two pages", With(Tool(kToolSelect), [](S& s) { s.pageCount = 2; }), 32859, on},
        {"export database", TextBox(), 32830, off},
        {"save, not modified", Tool(kToolSelect), 57603, off},
        {"save, modified", With(Tool(kToolSelect), [](S& s) { s.modified = true; }), 57603, on},
        {"label from database without one", Tool(kToolSelect), 32837, off},
        {"label from database", With(Tool(kToolSelect), [](S& s) { s.database = true; }), 32837, on},
        {"sheet of active labels", Tool(kToolSelect), 32838, on},
        {"show guides", With(Tool(kToolSelect), [](S& s) { s.showGuides = true; }), 32856, checked},
        // command flags
        {"font item without flags", TextBox(), 33442, off},
        {"font item, flag 132", Flag(TextBox(), 132), 33442, on},
        {"bold button, flag 131", Flag(Tool(kToolSelect), 131), 33260, on},
        {"bold button, no flag", Tool(kToolSelect), 33260, off},
        {"align button, flag 134", Flag(Tool(kToolSelect), 134), 33263, on},
        {"justify button, flag 134", Flag(Tool(kToolSelect), 134), 33266, off},
        {"justify button, flag 132", Flag(Tool(kToolSelect), 132), 33266, on},
        // sizes
        {"size 12 checked", TextBox(), 33447, checked},
        {"other size for 13", With(TextBox(), [](S& s) { s.text.fontSize = 13; }), 33461, checked},
        {"other size for 12", TextBox(), 33461, on},
        {"smaller at 6", With(TextBox(), [](S& s) { s.text.fontSize = 6; }), 33460, off},
        {"smaller on a mixed size", With(TextBox(), [](S& s) { s.text.fontSize = kAttrMixed; }), 33460, on},
        {"larger at 400", With(TextBox(), [](S& s) { s.text.fontSize = 400; }), 33459, off},
        {"larger at 399", With(TextBox(), [](S& s) { s.text.fontSize = 399; }), 33459, on},
        // styles
        {"plane on a mixed style", With(TextBox(), [](S& s) { s.text.typeStyle = kAttrMixed; }), 33462, checked},
        {"bold on a mixed style", With(TextBox(), [](S& s) { s.text.typeStyle = kAttrMixed; }), 33463, on},
        {"italic in style 3", With(TextBox(), [](S& s) { s.text.typeStyle = 3; }), 33464, checked},
        {"underline in style 3", With(TextBox(), [](S& s) { s.text.typeStyle = 3; }), 33465, on},
        {"superscript", With(TextBox(), [](S& s) { s.text.verticalPosition = uint8(-1); }), 33467, checked},
        {"superscript, style unknown",
         With(TextBox(), [](S& s) { s.text.verticalPosition = uint8(-1), s.text.typeStyle = -1; }), 33467, on},
        // shades and widths
        {"text shade 30", With(TextBox(), [](S& s) { s.graphic.textShade = 30; }), 32909, checked},
        {"text shade 35: other", With(TextBox(), [](S& s) { s.graphic.textShade = 35; }), 32917, checked},
        {"fill shade 100", With(Tool(kToolRect), [](S& s) { s.graphic.fillShade = 100; }), 32943, checked},
        {"width 4 is the 4 pt item", With(Tool(kToolRect), [](S& s) { s.graphic.lineWidth = 4; }), 32948, checked},
        {"width 4, other unchecked", With(Tool(kToolRect), [](S& s) { s.graphic.lineWidth = 4; }), 32951, on},
        {"width 6 is other", With(Tool(kToolRect), [](S& s) { s.graphic.lineWidth = 6; }), 32951, checked},
        {"fill pattern 5", With(Tool(kToolRect), [](S& s) { s.graphic.fillPattern = 5; }), 35105, checked},
        // ids the table leaves to others stay without a handler
        {"import text", TextBox(), 32833, off},
        {"duplicate", Selection(kFrameKindRect), 32885, off},
        {"insert page number with a box", TextBox(), 33306, on},
        {"insert page number, lower-case letters", TextBox(), 33311, on},
        {"insert page number without a box", Tool(kToolText), 33306, off},
    };
    for (const RuleCase& c : cases) {
        // Enabled and checked are compared separately and without stopping, so one run reports
        // each wrong half of each wrong case.
        const CommandOutcome got = EvaluateDocCommand(c.state, c.id);
        EXPECT_EQ(got.enabled, c.expected.enabled) << c.what;
        EXPECT_EQ(got.checked, c.expected.checked) << c.what;
    }
}

// An id found in two rows would have two rules, and the answer would depend on the search order.
// Each row covers the ids from first to last, both included.
TEST(CommandTableRules, NoTwoRowsShareAnId)
{
    const auto rows = DocCommandRows();
    for (size_t i = 0; i < rows.size(); ++i) {
        // A reversed range would match no id and could also slip through the overlap test below,
        // so the order of the two ends is checked first.
        EXPECT_LE(rows[i].first, rows[i].last) << rows[i].first;
        // Two ranges are apart when one ends before the other begins. Starting at i + 1 compares
        // each pair once and never a row with itself.
        for (size_t j = i + 1; j < rows.size(); ++j)
            EXPECT_TRUE(rows[i].last < rows[j].first || rows[j].last < rows[i].first)
                << rows[i].first << " and " << rows[j].first;
    }
}

TEST(CommandValues, SizesStylesPagesAndDialogStarts)
{
    // The first and last ids of the size list are tested together with the id right after it.
    // 33459 is the larger command and carries no size, which is reported as 0.
    EXPECT_EQ(FontSizeOfCommand(33443), 8);
    EXPECT_EQ(FontSizeOfCommand(33458), 72);
    EXPECT_EQ(FontSizeOfCommand(33459), 0);
    EXPECT_EQ(LineWidthOfCommand(32947), -1) << "no menu item";
    // The width comes from the item's label and not from its place in the menu: 32948 is 4 and
    // 32950 is 12, so subtracting a base id would give wrong widths.
    EXPECT_EQ(LineWidthOfCommand(32950), 12);

    // The stored size, the step applied to it and the size that must result.
    struct Step {
        int32 stored, delta, expected;
    };
    // A mixed size steps as if it were 12, giving 14 and 10. 399 + 2 is 401 and is held at 400,
    // while 6 - 2 is 4 and is held at 6. 32767 + 2 gives 6 and not 400, which fits a sum taken in
    // 16 bits, where 32769 becomes -32767 and falls below the lower limit.
    for (const Step s : {Step{kAttrMixed, 2, 14}, Step{kAttrMixed, -2, 10}, Step{399, 2, 400}, Step{6, -2, 6},
                         Step{32767, 2, 6}})
        EXPECT_EQ(SteppedFontSize(s.stored, s.delta), s.expected) << s.stored << " " << s.delta;

    // Both are outputs: the new style bits and the mask of bits the change touches. They are
    // overwritten by each call below.
    int32 style = 0, mask = 0;
    // A mixed style counts as having none of the bits, so toggling bit 1 turns it on. The mask
    // then holds 0x4000 in addition to the toggled bit.
    ToggledTypeStyle(kAttrMixed, 1, &style, &mask);
    EXPECT_EQ(style, 1);
    EXPECT_EQ(mask, 0x4001);
    // Style 3 has bits 1 and 2 set. Toggling 2 clears it and leaves 1, and the mask names only bit
    // 2.
    ToggledTypeStyle(3, 2, &style, &mask);
    EXPECT_EQ(style, 1);
    EXPECT_EQ(mask, 2);

    // The dialog's position choice, the current page and the page count, with the insertion point
    // expected from them.
    struct Insert {
        int32 position, page, pageCount, after;
    };
    // With three pages, position 3 gives 3 even from page 1. Position 1 on page 1 and position 0
    // both give 0, and position 0 does so from page 2 as well.
    for (const Insert i : {Insert{3, 1, 3, 3}, Insert{1, 1, 3, 0}, Insert{2, 2, 3, 2}, Insert{0, 2, 3, 0}})
        EXPECT_EQ(InsertionPointFor(i.position, i.page, i.pageCount), i.after) << i.position;

    // A value outside the range starts the dialog at the lower limit and not at the nearer one:
    // 255 with a range of 0 to 100 gives 0. Only a value inside the range, such as 40, is kept.
    EXPECT_EQ(OtherDialogStart(-1, 0, 100), 0);
    EXPECT_EQ(OtherDialogStart(kAttrMixed, 6, 400), 6);
    EXPECT_EQ(OtherDialogStart(255, 0, 100), 0);
    EXPECT_EQ(OtherDialogStart(40, 0, 100), 40);
}

TEST(CommandValues, PreferencesAskForReloadReflowOrRepaintByWhatChanged)
{
    // One change to the default preferences and the follow-up it must ask for.
    struct Case {
        const char* what;
        std::function<void(LabelDefaults&)> change;
        PreferenceFollowUp expected;
    };
    // The three values of the follow-up are reload, reflow and repaint, in that order. An empty
    // one means the change needs none of them, as with autosave, which has no effect on what is
    // drawn.
    const Case cases[] = {
        {"nothing", [](LabelDefaults&) {}, {}},
        {"pasteboard height", [](LabelDefaults& d) { d.pasteboardHeightPercent = 150; }, {true, false, false}},
        {"tab width", [](LabelDefaults& d) { d.tabWidth = 36; }, {false, true, false}},
        {"line ends", [](LabelDefaults& d) { d.lineEnd = 1, d.notLineEnd = 0; }, {false, true, false}},
        {"superscript size", [](LabelDefaults& d) { d.superscriptPercent = 60; }, {false, true, false}},
        {"guide colour", [](LabelDefaults& d) { d.guideColor = 0x0000FF; }, {false, false, true}},
        {"guides in back", [](LabelDefaults& d) { d.guidesInBack = 0; }, {false, false, true}},
        {"autosave", [](LabelDefaults& d) { d.autosaveMinutes = 5; }, {}},
        {"smart quotes", [](LabelDefaults& d) { d.smartQuotes = 1; }, {}},
    };
    for (const Case& c : cases) {
        // Both records start with the same defaults and only the second is changed, so the
        // difference is exactly the case's own. A case must therefore set a value that differs
        // from the default, or the comparison would see no change.
        LabelDefaults before, after;
        c.change(after);
        EXPECT_EQ(ComparePreferences(before, after), c.expected) << c.what;
    }
}

// ---- a document with a recording tool

class RecordingTool : public CUndefTool {
public:
    // The log is borrowed and not owned, so it must outlive the tool. One log can serve several
    // recorders, and it then shows the calls of all of them in order.
    explicit RecordingTool(CLabelsDoc* doc, std::vector<std::string>* log) : CUndefTool(doc), log_(log) {}
    // Each override turns its call into text and does nothing else, so a test can compare the
    // number of calls, their order and their arguments in one step.
    void SetColor(int16 c, int16 t) override { Note("SetColor(%d,%d)", c, t); }
    void SetShade(int16 p, int16 t) override { Note("SetShade(%d,%d)", p, t); }
    void SetPattern(int16 p, int16 t) override { Note("SetPattern(%d,%d)", p, t); }
    void SetLineStyle(int16 s) override { Note("SetLineStyle(%d)", s); }
    void SetLineWidth(int16 w) override { Note("SetLineWidth(%d)", w); }
    void SetFont(int16 id) override { Note("SetFont(%d)", id); }
    void SetFontSize(int16 p) override { Note("SetFontSize(%d)", p); }
    // The plain flag prints as 0 or 1 and the mask in hexadecimal, so turning bold off in style 3
    // reads "SetTypeStyle(2,0,0x1)".
    void SetTypeStyle(int16 s, bool plain, int32 mask) override { Note("SetTypeStyle(%d,%d,0x%X)", s, plain, mask); }
    void SetAlignment(int32 v) override { Note("SetAlignment(%d)", v); }
    void SetLineSpacing(int32 v) override { Note("SetLineSpacing(%d)", v); }
    void SetDatabaseField(int32 v) override { Note("SetDatabaseField(%d)", v); }
    void SetSmallCaps(int32 v) override { Note("SetSmallCaps(%d)", v); }
    void SetVerticalPosition(int32 v) override { Note("SetVerticalPosition(%d)", v); }

private:
    // The format must match the arguments by hand. The int16 and bool values are promoted to int
    // when passed through, which is why %d suits them.
    template <typename... A>
    void Note(const char* format, A... args)
    {
        char text[64];
        // The size limit cuts an overlong text instead of writing past the buffer. A longer method
        // name or more arguments would need a larger buffer for the comparison to hold.
        std::snprintf(text, sizeof text, format, args...);
        log_->push_back(text);
    }
    std::vector<std::string>* log_;
};

constexpr int16 kSpareEntry = 17; // never holds a real tool

// A new document for each test with a log shared by the recorders installed in it. No main frame
// is started, so commands go straight to the document.
class CommandDocument : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc = std::make_unique<CLabelsDoc>();
        // A failed assertion here keeps the test body from running on a document that was never
        // set up.
        ASSERT_TRUE(doc->OnNewDocument());
        doc->InitialUpdate();
    }
    void TearDown() override
    {
        // The key states belong to the process and not to the document. A Shift key left down by
        // one test would change the tool choice in the next.
        plat::KeyStates().Clear();
        // The document is released here because log is declared after it and so would be destroyed
        // first. The recorders hold a pointer to that log.
        doc.reset();
    }
    // A recording tool in the entry when it is empty (null when a real tool has it).
    RecordingTool* RecorderAt(int16 entry)
    {
        // A real tool is never replaced. Callers that can do without the recorder test for null
        // and skip the checks that read the log.
        if (doc->Tool(entry)) return nullptr;
        auto* tool = new RecordingTool(doc.get(), &log);
        return doc->InstallTool(entry, tool) ? tool : nullptr;
    }
    // The id goes through command routing and not to a handler directly, so the tests also cover
    // which handler an id reaches.
    void Run(uint32 id) { doc->OnCmdMsg(id, FwCmdCode::Command, nullptr); }
    // The text record the current tool reports, with these values.
    void Report(const std::function<void(TextAttributes&)>& change)
    {
        // The font is mixed and the size is 12 unless the change says otherwise. This record
        // becomes the state from which the toggles and steps start, which is how "bold off" can
        // begin at style 3.
        TextAttributes a;
        a.fontId = kAttrMixed;
        a.fontSize = 12;
        change(a);
        doc->TakeTextAttributes(a);
    }

    std::unique_ptr<CLabelsDoc> doc;
    std::vector<std::string> log;
};

TEST_F(CommandDocument, AttributeCommandsReachTheCurrentTool)
{
    ASSERT_NE(RecorderAt(kSpareEntry), nullptr);
    // The recorder has to be the current tool, since attribute commands go to whichever tool is
    // current. The check that follows keeps an unnoticed refusal from looking like missing calls.
    doc->SelectTool(kSpareEntry, 0);
    ASSERT_EQ(doc->CurrentToolNumber(), kSpareEntry);
    // The attributes reported beforehand, the ids run in turn and the exact calls the tool must
    // receive.
    struct Case {
        const char* what;
        std::function<void(TextAttributes&)> reported;
        std::vector<uint32> ids;
        std::vector<std::string> calls;
    };
    auto none = [](TextAttributes&) {};
    // The second number of SetColor, SetShade and SetPattern names the target: 0 for graphics, 1
    // for fill, 2 for background and 3 for text. 33090 thus gives SetColor(1,3) and 35105 gives
    // SetPattern(5,1). An empty list of calls demands that the tool hears nothing, so a no-op id
    // that reached it would fail.
    const Case cases[] = {
        {"bold on a mixed style", [](TextAttributes& a) { a.typeStyle = kAttrMixed; }, {33463}, {"SetTypeStyle(1,0,0x4001)"}},
        {"bold off", [](TextAttributes& a) { a.typeStyle = 3; }, {33260}, {"SetTypeStyle(2,0,0x1)"}},
        {"plane", none, {33462}, {"SetTypeStyle(0,1,0x0)"}},
        {"superscript twice", none, {33467, 33467}, {"SetVerticalPosition(-1)", "SetVerticalPosition(0)"}},
        {"subscript over superscript", [](TextAttributes& a) { a.verticalPosition = uint8(-1); }, {33468},
         {"SetVerticalPosition(1)"}},
        {"double at 4", [](TextAttributes& a) { a.lineSpacing = 4; }, {32925}, {"SetLineSpacing(0)"}},
        {"one and a half button", none, {33267}, {"SetLineSpacing(3)"}},
        {"larger on mixed", [](TextAttributes& a) { a.fontSize = kAttrMixed; }, {33459}, {"SetFontSize(14)"}},
        {"smaller on mixed", [](TextAttributes& a) { a.fontSize = kAttrMixed; }, {33460}, {"SetFontSize(10)"}},
        {"larger at 399", [](TextAttributes& a) { a.fontSize = 399; }, {33459}, {"SetFontSize(400)"}},
        {"size 36", none, {33456}, {"SetFontSize(36)"}},
        {"all caps", none, {33466}, {"SetSmallCaps(85)"}},
        {"all caps off", [](TextAttributes& a) { a.smallCaps = 85; }, {33466}, {"SetSmallCaps(0)"}},
        {"alignment", none, {33436, 33264, 33266}, {"SetAlignment(3)", "SetAlignment(2)", "SetAlignment(4)"}},
        {"shades", none, {33424, 32916, 32935}, {"SetShade(30,0)", "SetShade(100,3)", "SetShade(20,1)"}},
        {"colours",
         none,
         {33407, 33120, 33122, 33090},
         {"SetColor(2,0)", "SetColor(15,1)", "SetColor(0,2)", "SetColor(1,3)"}},
        {"pattern", none, {35105}, {"SetPattern(5,1)"}},
        {"line width by label", none, {32948, 32950}, {"SetLineWidth(4)", "SetLineWidth(12)"}},
        {"line style", none, {33325}, {"SetLineStyle(5)"}},
        {"no-op ids", none, {33440, 33472, 33473, 34004}, {}},
    };
    for (const Case& c : cases) {
        // Reporting comes before the log is cleared, so the log holds only calls caused by the
        // commands.
        Report(c.reported);
        log.clear();
        // Nothing is reported between the ids of one case. The second superscript command can turn
        // the first one off only because the document updated its own copy of the attributes.
        for (uint32 id : c.ids) Run(id);
        EXPECT_EQ(log, c.calls) << c.what;
    }
    // Sizes outside 6 to 400 are held within them.
    log.clear();
    // These sizes have no menu item, so the method is called directly.
    doc->ApplyFontSize(5);
    doc->ApplyFontSize(500);
    EXPECT_EQ(log, (std::vector<std::string>{"SetFontSize(6)", "SetFontSize(400)"}));
    // The document's copy takes the held size and not the requested 500, so a later step starts
    // from a valid value.
    EXPECT_EQ(doc->TextAttributeCopy().fontSize, 400);
}

TEST_F(CommandDocument, ADatabaseFieldKeepsTheTextToolOrTheFieldFramesWithShiftElseTakesTheFieldTool)
{
    // This is null when a real tool already has the entry. The checks that need the recorder are
    // then skipped, and those on the current tool number with Shift still apply.
    RecordingTool* fieldTool = RecorderAt(kToolField);
    // With Shift over selected field frames the selection tool stays.
    doc->SelectTool(kToolSelect, 0);
    CFUndef* field = doc->CreateFrame(kFrameKindField);
    ASSERT_NE(field, nullptr);
    // The cast confirms that the current tool handles frames and gives access to its selection.
    auto* selection = dynamic_cast<CFrameTool*>(doc->CurrentTool());
    ASSERT_NE(selection, nullptr);
    selection->ToggleFrame(field, false);
    // The Shift rule depends on a selected field frame, so an empty selection would test another
    // branch.
    ASSERT_EQ(selection->Count(), 1);
    plat::KeyStates().SetDown(plat::kVkShift, true);
    // The log belongs to the field tool's recorder, so an empty log shows that the field went to
    // the selection and not to that tool.
    Run(35202);
    EXPECT_EQ(doc->CurrentToolNumber(), kToolSelect);
    EXPECT_TRUE(log.empty());

    // Without Shift the field tool takes over and gets the field.
    plat::KeyStates().SetDown(plat::kVkShift, false);
    // The field number is the distance from the first id of the popup: 35203 - 35200 is 3. The
    // frame is still selected, so Shift is the only thing that changed.
    Run(35203);
    if (fieldTool != nullptr) {
        EXPECT_EQ(doc->CurrentToolNumber(), kToolField);
        EXPECT_EQ(log, std::vector<std::string>{"SetDatabaseField(3)"});
    }

    // Any other tool, Shift or not.
    doc->SelectTool(kToolRect, 0);
    // Shift is held again to show that it matters only for the selection tool. With the rectangle
    // tool current the field tool is taken anyway.
    plat::KeyStates().SetDown(plat::kVkShift, true);
    Run(35201);
    if (fieldTool != nullptr) {
        EXPECT_EQ(doc->CurrentToolNumber(), kToolField);
    }

    // The text tool keeps itself.
    RecordingTool* textTool = RecorderAt(kToolText);
    doc->SelectTool(kToolText, 0);
    // The earlier steps may have logged field calls, which must not mix with the text tool's.
    log.clear();
    // This popup starts at 35300, so 35304 is field 4. Shift is still down and makes no difference
    // to the text tool.
    Run(35304);
    EXPECT_EQ(doc->CurrentToolNumber(), kToolText);
    if (textTool != nullptr) {
        EXPECT_EQ(log, std::vector<std::string>{"SetDatabaseField(4)"});
    }
}

TEST_F(CommandDocument, SelectingAnEmptyEntryChangesNothing)
{
    doc->SelectTool(kToolRect, 0);
    // The return value 0 reports the refusal and the previous tool stays current, so a tool must
    // be installed before it can be selected.
    EXPECT_EQ(doc->SelectTool(18, 0), 0);
    EXPECT_EQ(doc->CurrentToolNumber(), kToolRect);
}

TEST_F(CommandDocument, TheTextToolEditingABoxEnablesTheTextBoxCommands)
{
    // Selecting an empty entry is refused, so a recorder fills the text entry when it holds no
    // tool.
    if (!doc->Tool(kToolText)) {
        ASSERT_NE(RecorderAt(kToolText), nullptr);
    }
    auto* box = dynamic_cast<CFText*>(doc->CreateFrame(kFrameKindText));
    ASSERT_NE(box, nullptr);
    doc->SelectTool(kToolText, 0);
    // The tool alone is not enough; a box must be under edit as well.
    EXPECT_FALSE(IsTextBoxActive(*doc));
    EXPECT_FALSE(doc->IsCommandEnabled(57636));
    // The edited box is static and shared by all documents, so the earlier value is kept and put
    // back at the end. Otherwise it would still point to this box after the document is gone.
    CFText* previous = CFText::EditedBox();
    CFText::SetEditedBox(box);
    EXPECT_TRUE(IsTextBoxActive(*doc));
    // Find, spelling, alignment and the insert field popup all depend on the same condition, so
    // one id of each group is asked.
    for (uint32 id : {57636u, 32930u, 33434u, 35300u}) EXPECT_TRUE(doc->IsCommandEnabled(id)) << id;
    EXPECT_FALSE(doc->IsCommandEnabled(33405)) << "graphics colours are not for the text tool";
    // The selection tool with the same box edited elsewhere: not the text tool's box.
    doc->SelectTool(kToolSelect, 0);
    EXPECT_FALSE(doc->IsCommandEnabled(32930));
    CFText::SetEditedBox(previous);
}

// ---- print flags

struct PrintFlags {
    // The order of the fields matters, because the cases and CurrentPrintFlags() fill them by
    // position.
    bool withoutDatabase = false, bulkMail = false, returnAddress = false;
    bool operator==(const PrintFlags&) const = default;
};
// Takes a copy of the three global flags, in the order of the fields above.
PrintFlags CurrentPrintFlags() { return {PrintWithoutDatabase, PrintingBulkMailLabels, UseReturnAddress}; }

// Stands in for the printing itself: it notes the global flags at the moment Print is called,
// which is the only time the print commands keep them set.
class PrintRecordingDocument : public CLabelsDoc {
public:
    int32 Print() override
    {
        seen.push_back(CurrentPrintFlags());
        // The flags are noted before the throw, and the exception leaves through the command that
        // set them.
        if (fail) throw std::runtime_error("printer gone");
        return 0;
    }
    std::vector<PrintFlags> seen;
    bool fail = false;
};

// Only its presence as the current database matters here. It has no engine and no records, and its
// methods return fixed values.
class NoEngineDatabase : public DbDocumentLink {
public:
    DatabaseEngine* Engine() override { return nullptr; }
    std::string PathName() const override { return "a.dbl"; }
    int32 ShownRecordCount() override { return 0; }
    int32 Sort(int32, int32) override { return 0; }
    int32 FindFieldAtEntryPosition(int32) override { return 0; }
    int32 AddressFormat() const override { return 0; }
};

TEST(PrintCommands, EachPrintSeesExactlyItsFlagsAndNoneAfterwards)
{
    NoEngineDatabase database;
    struct Case {
        uint32 id;
        bool database;
        PrintFlags during;
    };
    // 32838 appears twice because its flags depend on the database: printing without a database is
    // set in both cases, but the return address is used only when there is none.
    const Case cases[] = {
        {32837, true, {}},
        {32839, true, {false, true, false}},
        {33391, true, {true, false, true}},
        {32838, true, {true, false, false}},
        {32838, false, {true, false, true}},
        {57607, true, {}},
        {57608, false, {}},
    };
    for (const Case& c : cases) {
        // A new document for each case keeps the count of prints at one per command.
        PrintRecordingDocument doc;
        CurrentDatabase = c.database ? &database : nullptr;
        doc.OnCmdMsg(c.id, FwCmdCode::Command, nullptr);
        // This also catches a command that prints twice or not at all, and it guards the access to
        // the first entry below.
        ASSERT_EQ(doc.seen.size(), 1u) << c.id;
        EXPECT_EQ(doc.seen[0], c.during) << c.id << (c.database ? " with a database" : " without");
        EXPECT_EQ(CurrentPrintFlags(), PrintFlags{}) << c.id;
    }
    // A print that fails on its way out leaves no flag behind.
    PrintRecordingDocument failing;
    failing.fail = true;
    // The command is called directly so that the exception can be caught here. 33391 sets two
    // flags, so both must be cleared while the exception passes through.
    EXPECT_THROW(failing.PrintCommand(33391), std::runtime_error);
    EXPECT_EQ(CurrentPrintFlags(), PrintFlags{});
    // The database object is local to this test, so the global pointer must not keep its address.
    CurrentDatabase = nullptr;
}

} // namespace
