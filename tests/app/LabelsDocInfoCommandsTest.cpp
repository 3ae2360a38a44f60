// The object information commands in a label window: which dialog opens for the selection, what
// OK writes into the selected frames, the Undo item afterwards and what Undo restores, the
// barcode, counter and address editors' targets and tool switches, and the frames' settings
// requests. Every dialog is answered by a script.
#include "app/LabelsDocCommandTable.h"
#include "app/ObjectInfoCommands.h"
#include "app/tools/FrameTools.h"
#include "app/tools/SelectTool.h"
#include "app/tools/TextTool.h"
#include "dialogs/AlignRunaroundDialogs.h"
#include "dialogs/BarcodeDialog.h"
#include "dialogs/CounterDialog.h"
#include "dialogs/FillFrameLineDialogs.h"
#include "dialogs/ObjectInfoDialogs.h"
#include "dialogs/CharParagraphDialogs.h"
#include "dialogs/QuickAddressDialog.h"
#include "dialogs/TabsDialog.h"
#include "document/FCounter.h"
#include "document/FPict.h"
#include "document/FQuickAddress.h"
#include "document/FText.h"
#include "document/Frames.h"
#include "document/StoryTable.h"
#include "document/QuickAddressStore.h"
#include "platform/framework/FwModal.h"
#include "tests/app/tools/ToolTestKit.h"
#include "tests/common/TestKeys.h"
#include "text/LTxtMng.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <functional>
#include <string>
#include <tuple>

namespace {

class InfoCommands : public tooltest::SelectionWindowTest {
protected:
    // Creates a frame at a position counted from the top left corner of the label cell, not of the
    // page. With cell.left at 100, x = 10 and w = 80 give edges at 110 and 190. If creation fails
    // the test is marked as failed and null comes back, so callers that use the pointer further
    // assert on it.
    CFUndef* Add(int32 x, int32 y, int32 w, int32 h, int16 kind = kFrameKindRect)
    {
        CFUndef* f = doc->CreateFrame(kind);
        EXPECT_NE(f, nullptr);
        if (!f) return nullptr;
        f->SetBounds({cell.left + x, cell.top + y, cell.left + x + w, cell.top + y + h});
        f->MarkChanged(false, false);
        return f;
    }
    // Answers the next dialog: notes its caption, works on it, then OK or Cancel.
    void Answer(int result, std::function<void(QDialog&)> work = {})
    {
        // The result and the work are captured by value, because the script runs later, when the
        // command opens its dialog and Answer has long returned. Captions pile up over the whole
        // test unless it clears them, which is how tests count the dialogs that opened.
        script.runner.AnswerDialog([this, result, work](QDialog& d) {
            captions.push_back(d.windowTitle().toStdString());
            if (work) work(d);
            return result;
        });
    }
    static void Click(QDialog& d, int32 id)
    {
        // Looked up as the common button base class, so the same helper serves push buttons, radio
        // buttons and check boxes. Using click() sends the signals that a user's click would.
        auto* button = FwControl<QAbstractButton>(&d, id);
        ASSERT_NE(button, nullptr) << id;
        button->click();
    }
    // Clicks a check box until it shows the state (three-state boxes pass through mixed).
    static void ClickUntil(QDialog& d, int32 id, Qt::CheckState state)
    {
        auto* box = FwControl<QCheckBox>(&d, id);
        ASSERT_NE(box, nullptr) << id;
        // A three-state box goes from unchecked through mixed to checked and is back at its start
        // after three clicks. A state not met by then will not come, so the loop stops and the
        // check below fails.
        for (int i = 0; i < 3 && box->checkState() != state; ++i) box->click();
        ASSERT_EQ(box->checkState(), state) << id;
    }
    // The text is not read back here. Keys that the edit refuses show only in what OK writes into
    // the frames.
    static void Type(QDialog& d, int32 id, const char* text)
    {
        auto* edit = FwControl<QLineEdit>(&d, id);
        ASSERT_NE(edit, nullptr) << id;
        edit->setFocus();
        pmltest::TypeReplacing(edit, text);
    }
    // Undo works as a switch on the last step: the first call takes the change back, a second call
    // right after it makes the change again. Tests therefore use a second Undo as the redo.
    void Undo() { doc->OnEditUndo(); }

    FwScopedModalScript script;
    std::vector<std::string> captions;
};

using OI = ObjectInfoIds;
using FI = FillFrameLineIds;
using AR = AlignRunaroundIds;

// A line and a rectangle have no kind in common, so the group dialog must open instead of one for
// a single kind. Both frames start unlocked, get the lock by one OK and lose it by one Undo, which
// shows that the step covers the whole selection.
TEST_F(InfoCommands, ObjectInfoOfALineAndARectangleIsGroupInformationAndUndoUnlocksBoth)
{
    CFUndef* line = Add(10, 10, 80, 40, kFrameKindLine);
    CFUndef* rect = Add(60, 90, 50, 30);
    Select({line, rect});
    Answer(FwDialog::IdOk, [](QDialog& d) { ClickUntil(d, OI::Locked, Qt::Checked); });
    doc->ShowObjectInfo();
    ASSERT_EQ(captions, std::vector<std::string>{"Group Information"});
    EXPECT_EQ(line->Attributes().locked, 1);
    EXPECT_EQ(rect->Attributes().locked, 1);
    EXPECT_EQ(UndoText(), "Undo Change Frame");
    Undo();
    EXPECT_EQ(line->Attributes().locked, 0);
    EXPECT_EQ(rect->Attributes().locked, 0);

    // With another tool, or nothing selected, no dialog opens.
    tool->ClearSelection(false);
    doc->ShowObjectInfo();
    doc->SelectTool(kToolRect, 0);
    doc->ShowObjectInfo();
    // The count is still that of the first dialog, so neither the empty selection nor the
    // rectangle tool opened another.
    EXPECT_EQ(captions.size(), 1u);
    EXPECT_TRUE(script.runner.dialogs.empty());
}

TEST_F(InfoCommands, DispatchOpensTheDialogOfTheCommonKind)
{
    const struct {
        int16 kind;
        const char* caption;
    } rows[] = {
        {kFrameKindRect, "Object Info"},
        {kFrameKindText, "Text Box Information"},
        {kFrameKindPicture, "Picture Information"},
        {kFrameKindLine, "Line Information"},
    };
    // Frames of earlier rows stay on the label. Selecting just the new one makes its kind decide,
    // and Cancel keeps the first dialog from changing what the second one opens on.
    for (const auto& r : rows) {
        CFUndef* f = Add(20, 20, 60, 30, r.kind);
        Select({f});
        captions.clear();
        Answer(FwDialog::IdCancel);
        doc->ShowObjectInfo();
        EXPECT_EQ(captions, std::vector<std::string>{r.caption}) << r.kind;
        // The frame's own settings request opens the same dialog.
        captions.clear();
        Answer(FwDialog::IdCancel);
        f->OpenSettingsDialog();
        EXPECT_EQ(captions, std::vector<std::string>{r.caption}) << r.kind;
    }
}

// The boxes are 80 and 120 wide, so the dialog has no single width to show. OK must then leave the
// width of each box alone and write just the field that was changed. The check box and the stored
// value are opposites: unchecked becomes runaroundOff = 1.
TEST_F(InfoCommands, TextBoxInfoKeepsBothWidthsAndUndoRestoresTheRunaround)
{
    CFUndef* a = Add(10, 10, 80, 40, kFrameKindText);
    CFUndef* b = Add(10, 80, 120, 40, kFrameKindText);
    Select({a, b});
    ASSERT_EQ(a->Placement().runaroundOff, 0);
    Answer(FwDialog::IdOk, [](QDialog& d) { ClickUntil(d, OI::TextRunaround, Qt::Unchecked); });
    doc->ShowObjectInfo();
    ASSERT_EQ(captions, std::vector<std::string>{"Text Box Information"});
    EXPECT_EQ(a->Attributes().geometry.width, 80);
    EXPECT_EQ(b->Attributes().geometry.width, 120);
    EXPECT_EQ(a->Placement().runaroundOff, 1);
    EXPECT_EQ(b->Placement().runaroundOff, 1);
    EXPECT_EQ(UndoText(), "Undo Change Frame");
    Undo();
    EXPECT_EQ(a->Placement().runaroundOff, 0);
    EXPECT_EQ(b->Placement().runaroundOff, 0);
    EXPECT_EQ(b->Attributes().geometry.width, 120);
}

TEST_F(InfoCommands, PictureInfoDisplaySwitchComesBackOnUndo)
{
    auto* pict = dynamic_cast<CFPict*>(Add(10, 10, 80, 60, kFrameKindPicture));
    ASSERT_NE(pict, nullptr);
    Select({pict});
    // The starting state is asserted, because with the switch already off the dialog would change
    // nothing and the checks after OK would prove nothing.
    ASSERT_EQ(pict->Block().drawAtAll, 1);
    Answer(FwDialog::IdOk, [](QDialog& d) { ClickUntil(d, OI::Display, Qt::Unchecked); });
    doc->ShowObjectInfo();
    EXPECT_EQ(pict->Block().drawAtAll, 0);
    EXPECT_EQ(UndoText(), "Undo Change Frame");
    Undo();
    EXPECT_EQ(pict->Block().drawAtAll, 1);
    // The value runs 1, 0 after OK, 1 after Undo and 0 again after redo, so the step must hold the
    // new state as well as the old one.
    Undo(); // redo
    EXPECT_EQ(pict->Block().drawAtAll, 0);
}

TEST_F(InfoCommands, FillInfoClearThenOpaqueAndUndoRestoresEveryFrame)
{
    CFUndef* a = Add(10, 10, 80, 40);
    CFUndef* b = Add(10, 80, 80, 40);
    // Two different colours, so that Undo has to bring back the value of each frame. One
    // remembered colour for the whole selection would fail for one of them.
    a->Attributes().backgroundColor = 4;
    b->Attributes().backgroundColor = 6;
    Select({a, b});
    Answer(FwDialog::IdOk, [](QDialog& d) { Click(d, FI::Clear); });
    doc->FillInfo();
    ASSERT_EQ(captions, std::vector<std::string>{"Fill Information"});
    EXPECT_EQ(a->Attributes().backgroundColor, 255);
    EXPECT_EQ(b->Attributes().backgroundColor, 255);
    EXPECT_EQ(UndoText(), "Undo Change Frame");
    Undo();
    EXPECT_EQ(a->Attributes().backgroundColor, 4);
    EXPECT_EQ(b->Attributes().backgroundColor, 6);
    // Makes both frames clear (255) again, so the next dialog starts from clear frames and Opaque
    // has to turn 255 into 1, not merely keep a colour that was there.
    Undo(); // redo: clear again
    Answer(FwDialog::IdOk, [](QDialog& d) { Click(d, FI::Opaque); });
    doc->FillInfo();
    EXPECT_EQ(a->Attributes().backgroundColor, 1);
    EXPECT_EQ(b->Attributes().backgroundColor, 1);

    // Cancel changes nothing and leaves the step as it was.
    Answer(FwDialog::IdCancel, [](QDialog& d) { Click(d, FI::Clear); });
    doc->FillInfo();
    EXPECT_EQ(a->Attributes().backgroundColor, 1);
}

TEST_F(InfoCommands, FrameInfoSidesOnBothFramesUndoneTogether)
{
    CFUndef* a = Add(10, 10, 80, 40);
    CFUndef* b = Add(10, 80, 80, 40);
    // Every side but the top.
    const uint8 sidesA = uint8(kSidesAll & ~8);
    // Both frames start with the same sides, so the box for the top side opens unchecked and not
    // mixed. Checking it adds bit 8 and completes kSidesAll.
    a->Attributes().geometry.sides = b->Attributes().geometry.sides = sidesA;
    Select({a, b});
    Answer(FwDialog::IdOk, [](QDialog& d) { ClickUntil(d, FI::Above, Qt::Checked); });
    doc->FrameInfo();
    ASSERT_EQ(captions, std::vector<std::string>{"Frame Information"});
    EXPECT_EQ(a->Attributes().geometry.sides, kSidesAll);
    EXPECT_EQ(b->Attributes().geometry.sides, kSidesAll);
    EXPECT_EQ(UndoText(), "Undo Change Frame");
    Undo();
    EXPECT_EQ(a->Attributes().geometry.sides, sidesA);
    EXPECT_EQ(b->Attributes().geometry.sides, sidesA);
}

// The chosen runaround applies to both frames, but the picture also loses its background (255) and
// gets fill pattern 2, while the rectangle keeps its background. The command is expected to leave
// nothing to undo, unlike the other information dialogs.
TEST_F(InfoCommands, TextRunaroundShapeClearsAPictureAndLeavesNoStep)
{
    CFUndef* rect = Add(10, 10, 80, 40);
    CFUndef* pict = Add(10, 80, 80, 40, kFrameKindPicture);
    Select({rect, pict});
    Answer(FwDialog::IdOk, [](QDialog& d) {
        auto* dialog = dynamic_cast<CDlgTextRunaround*>(&d);
        ASSERT_NE(dialog, nullptr);
        // The button number equals the runaroundMode that OK stores, here 2.
        dialog->Button(2)->click();
        Type(d, AR::Margin, "9");
    });
    doc->TextRunaround();
    ASSERT_EQ(captions, std::vector<std::string>{"Text Runaround"});
    for (CFUndef* f : {rect, pict}) {
        EXPECT_EQ(f->Placement().runaroundMode, 2);
        EXPECT_EQ(f->Placement().runaroundStandoff, 9);
    }
    EXPECT_EQ(pict->Attributes().backgroundColor, 255);
    EXPECT_EQ(pict->Attributes().fillPattern, 2);
    EXPECT_NE(rect->Attributes().backgroundColor, 255);
    EXPECT_EQ(UndoText(), "Can't Undo");
}

TEST_F(InfoCommands, TextRunaroundWithTheTextToolChangesTheActiveBoxOnly)
{
    auto* box = dynamic_cast<CFText*>(Add(10, 10, 120, 60, kFrameKindText));
    CFUndef* other = Add(10, 90, 120, 60, kFrameKindText);
    ASSERT_NE(box, nullptr);
    // The whole block is copied, so the comparison at the end notices a change in any field of the
    // other box, not only in mode and margin.
    const FramePlacementBlock otherBefore = other->Placement();
    ASSERT_NE(doc->Tool(kToolText), nullptr);
    doc->SelectTool(kToolText, 0);
    // The edited box is set through a static function, so it is not tied to this document. It is
    // set back to null after the command, which keeps the pointer from outliving the box and also
    // prepares the last check of this test.
    CFText::SetEditedBox(box);
    Answer(FwDialog::IdOk, [](QDialog& d) {
        dynamic_cast<CDlgTextRunaround&>(d).Button(0)->click();
        Type(d, AR::Margin, "12");
    });
    doc->TextRunaround();
    CFText::SetEditedBox(nullptr);
    ASSERT_EQ(captions, std::vector<std::string>{"Text Runaround"});
    EXPECT_EQ(box->Placement().runaroundMode, 0);
    EXPECT_EQ(box->Placement().runaroundStandoff, 12);
    EXPECT_EQ(other->Placement(), otherBefore);
    EXPECT_EQ(UndoText(), "Can't Undo");

    // Without an active box the text tool gives nothing to edit.
    doc->TextRunaround();
    // The count is unchanged, so the second call opened no dialog.
    EXPECT_EQ(captions.size(), 1u);
}

// The second frame starts 60 to the right of the first (70 against 10) and must move to the same
// left edge, while its top stays where it was. One Undo brings it back to 70.
TEST_F(InfoCommands, AlignLeftEdgesIsOneMoveFrameStep)
{
    CFUndef* a = Add(10, 10, 80, 40);
    CFUndef* b = Add(70, 80, 80, 40);
    Select({a, b});
    Answer(FwDialog::IdOk, [](QDialog& d) { Click(d, AR::AcrossLeft); });
    doc->AlignObjects();
    ASSERT_EQ(captions, std::vector<std::string>{"Dialog"}); // the align dialog's own caption
    EXPECT_EQ(b->Attributes().geometry.x, a->Attributes().geometry.x);
    EXPECT_EQ(b->Attributes().geometry.y, cell.top + 80);
    EXPECT_EQ(UndoText(), "Undo Move Frame");
    Undo();
    EXPECT_EQ(b->Attributes().geometry.x, cell.left + 70);
}

TEST_F(InfoCommands, APositionBeyond16BitsMovesRightAndStaysOnThePasteboard)
{
    CFUndef* f = Add(10, 10, 80, 40);
    Select({f});
    // 40000 does not fit a signed 16-bit number and would wrap to 40000 - 65536 = -25536, which
    // sends the frame to the left. The checks below therefore ask for a move to the right and for
    // a right edge that stays within the pasteboard.
    tool->SetGeometryValue(kGeometryX, 40000, 0, false);
    plat::Rect pasteboard;
    doc->GetPasteboardRect(&pasteboard);
    plat::Rect bounds;
    f->GetBounds(&bounds, 0, false);
    EXPECT_GT(bounds.left, cell.left + 10);
    EXPECT_LE(bounds.right, pasteboard.right);
    EXPECT_EQ(UndoText(), "Undo Change Frame");
}

// The dialog comes up before the tool is used. Cancel must end with the selection tool and keep
// the old data length; OK stores the data in the tool's own settings and leaves the barcode tool
// current, ready to place a frame.
TEST_F(InfoCommands, PlaceBarcodeCancelGoesBackToTheSelectionToolAndOkKeepsTheBarcodeTool)
{
    auto* barcodeTool = dynamic_cast<CBarCodeTool*>(doc->Tool(kToolBarcode));
    ASSERT_NE(barcodeTool, nullptr);
    const BarcodeSpec before = barcodeTool->Spec();
    Answer(FwDialog::IdCancel);
    Frame()->SendCommand(32893);
    ASSERT_EQ(captions, std::vector<std::string>{"Barcode Info"});
    EXPECT_EQ(doc->CurrentToolNumber(), kToolSelect);
    EXPECT_EQ(barcodeTool->Spec().data[0], before.data[0]);

    Answer(FwDialog::IdOk, [](QDialog& d) { Type(d, CDlgBarcodeInfo::IdData, "4711"); });
    Frame()->SendCommand(32893);
    EXPECT_EQ(doc->CurrentToolNumber(), kToolBarcode);
    // The data is stored with its length in the first byte and the characters after it. For "4711"
    // the length byte is 4 and the string is built from the four bytes behind it.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(barcodeTool->Spec().data + 1), barcodeTool->Spec().data[0]),
              "4711");
}

TEST_F(InfoCommands, PlaceCounterAndQuickAddressSwitchTheirTools)
{
    Answer(FwDialog::IdCancel);
    Frame()->SendCommand(32894);
    EXPECT_EQ(doc->CurrentToolNumber(), kToolSelect);
    Answer(FwDialog::IdOk);
    Frame()->SendCommand(32894);
    EXPECT_EQ(doc->CurrentToolNumber(), kToolCounter);
    // The counter tool is current at this point. Cancelling the address dialog must lead to the
    // selection tool, not back to the tool that was in use before.
    Answer(FwDialog::IdCancel);
    Frame()->SendCommand(32895);
    EXPECT_EQ(doc->CurrentToolNumber(), kToolSelect);
    Answer(FwDialog::IdOk);
    Frame()->SendCommand(32895);
    EXPECT_EQ(doc->CurrentToolNumber(), kToolQuickAddress);
    EXPECT_EQ(captions, (std::vector<std::string>{"Counter Settings", "Counter Settings",
                                                  "Quick Address Settings", "Quick Address Settings"}));
}

TEST_F(InfoCommands, CounterInfoChangesTheSelectedCounterOnly)
{
    auto* selected = dynamic_cast<CFCounter*>(Add(10, 10, 80, 30, kFrameKindCounter));
    auto* other = dynamic_cast<CFCounter*>(Add(10, 80, 80, 30, kFrameKindCounter));
    ASSERT_TRUE(selected && other);
    auto* counterTool = dynamic_cast<CCounterTool*>(doc->Tool(kToolCounter));
    ASSERT_NE(counterTool, nullptr);
    // The counter tool has a counter of its own for new frames. Its start is remembered to show
    // that editing a selected frame goes to that frame and not to the tool.
    const double toolStart = counterTool->Counter().start;
    Select({selected});
    Answer(FwDialog::IdOk, [](QDialog& d) { Type(d, CDlgCounterSpec::IdStart, "77"); });
    Frame()->SendCommand(33474);
    ASSERT_EQ(captions, std::vector<std::string>{"Counter Settings"});
    EXPECT_EQ(selected->Counter().start, 77.0);
    EXPECT_NE(other->Counter().start, 77.0);
    EXPECT_EQ(counterTool->Counter().start, toolStart);
    EXPECT_EQ(doc->CurrentToolNumber(), kToolSelect);
    EXPECT_EQ(UndoText(), "Undo Change Frame");

    // Its settings request opens the same editor.
    Answer(FwDialog::IdCancel);
    // The frame's own request goes through the same dialog. Cancelling it must leave the selection
    // tool current, as it already was.
    selected->OpenSettingsDialog();
    EXPECT_EQ(captions.size(), 2u);
    EXPECT_EQ(doc->CurrentToolNumber(), kToolSelect);
}

TEST_F(InfoCommands, QuickAddressInfoSetsEveryFramesBarcodeMode)
{
    auto* a = dynamic_cast<CFQuickAddress*>(Add(10, 10, 120, 60, kFrameKindQuickAddress));
    auto* b = dynamic_cast<CFQuickAddress*>(Add(10, 90, 120, 60, kFrameKindQuickAddress));
    ASSERT_TRUE(a && b);
    const QuickAddressDefaults shared = SharedQuickAddressDefaults();
    // The click flips the box, so the expected value is the opposite of what the frames had,
    // whichever default new frames start with. The shown state in the placement must follow the
    // option.
    const int32 was = a->Options().printBarcode;
    Select({a, b});
    Answer(FwDialog::IdOk, [](QDialog& d) { Click(d, CDlgQuickAdress::IdPrintBarcode); });
    Frame()->SendCommand(33281);
    ASSERT_EQ(captions, std::vector<std::string>{"Quick Address Settings"});
    for (CFQuickAddress* f : {a, b}) {
        EXPECT_EQ(f->Options().printBarcode, was ? 0 : 1);
        EXPECT_EQ(f->Placement().shownAsBarcode, was ? 0 : 1);
    }
    // Compared with a copy taken before the dialog: changing the options of selected frames must
    // not alter this entry of the shared defaults.
    EXPECT_EQ(SharedQuickAddressDefaults().values[22], shared.values[22]);
    EXPECT_EQ(UndoText(), "Undo Change Frame");
}

// One loop serves three editors that store different records. Each row brings the command, the
// work in its dialog and a reader that turns the changed record into text, so before, edited,
// undone and redone states can be compared as strings.
TEST_F(InfoCommands, UndoAndRedoOfTheFrameEditorsSwapTheFramesRecords)
{
    const struct {
        const char* what;
        int16 kind;
        void (*edit)(CLabelsDoc& doc);
        std::function<void(QDialog&)> work;
        // What the editor changes, as text.
        std::function<std::string(CFUndef&)> read;
    } rows[] = {
        {"barcode data", kFrameKindBarcode, [](CLabelsDoc& d) { d.EditBarcode(); },
         [](QDialog& d) { Type(d, CDlgBarcodeInfo::IdData, "4711"); },
         [](CFUndef& f) { return BarcodeData(dynamic_cast<CFBarCode&>(f).Spec()); }},
        {"counter start", kFrameKindCounter, [](CLabelsDoc& d) { d.EditCounter(); },
         [](QDialog& d) { Type(d, CDlgCounterSpec::IdStart, "77"); },
         [](CFUndef& f) { return std::to_string(dynamic_cast<CFCounter&>(f).Counter().start); }},
        {"address symbol", kFrameKindQuickAddress, [](CLabelsDoc& d) { d.EditQuickAddress(); },
         [](QDialog& d) { Click(d, CDlgQuickAdress::IdPrintBarcode); },
         [](CFUndef& f) {
             // Both values go into the text, because the option and the placement flag must change
             // together. An Undo that restored only one of them would give a different string and
             // fail.
             return std::to_string(dynamic_cast<CFQuickAddress&>(f).Options().printBarcode) + " shown " +
                    std::to_string(f.Placement().shownAsBarcode);
         }},
    };
    for (const auto& r : rows) {
        CFUndef* f = Add(10, 10, 120, 60, r.kind);
        ASSERT_NE(f, nullptr) << r.what;
        Select({f});
        const std::string before = r.read(*f);
        const FrameGeometry sizeBefore = f->Attributes().geometry;
        Answer(FwDialog::IdOk, r.work);
        r.edit(*doc);
        const std::string edited = r.read(*f);
        // If the edit had no effect, the comparisons after Undo and redo would pass without
        // proving anything, so the row stops the test here.
        ASSERT_NE(edited, before) << r.what;
        const FrameGeometry editedSize = f->Attributes().geometry;
        ASSERT_EQ(UndoText(), "Undo Change Frame") << r.what;
        Undo();
        EXPECT_EQ(r.read(*f), before) << r.what;
        // The frame is measured from the record it got back.
        EXPECT_EQ(f->Attributes().geometry.width, sizeBefore.width) << r.what;
        EXPECT_EQ(f->Attributes().geometry.height, sizeBefore.height) << r.what;
        EXPECT_EQ(UndoText(), "Redo Change Frame") << r.what;
        Undo(); // redo
        EXPECT_EQ(r.read(*f), edited) << r.what;
        EXPECT_EQ(f->Attributes().geometry.width, editedSize.width) << r.what;
        EXPECT_EQ(f->Attributes().geometry.height, editedSize.height) << r.what;
    }
}

// ---------------------------------------------------------------- undo reflows the text

class InfoReflow : public InfoCommands {
protected:
    // A text box holding a story long enough to break over several lines.
    CFText* BoxWithText(int32 x, int32 y, int32 w, int32 h)
    {
        // The checks in this function are EXPECT and not ASSERT, because a fatal assertion can be
        // used only where the function returns void. The null return stands in for it, and callers
        // assert on the result.
        CFText* box = AsTextBox(Add(x, y, w, h, kFrameKindText));
        EXPECT_NE(box, nullptr);
        if (!box) return nullptr;
        // The order matters: the box needs a story, the story has to be loaded, and its first
        // paragraph must be in the engine before text can be inserted. A story number of 0 means
        // failure, while LoadById and LoadParagraph return 0 for success.
        const uint16 story = doc->Frames()->NewStoryForBox(box, 0);
        EXPECT_NE(story, 0);
        EXPECT_EQ(doc->Stories()->LoadById(story, 0), 0);
        CLTxtMng& engine = *doc->Stories()->TextEngine();
        EXPECT_EQ(engine.LoadParagraph(0), 0);
        const std::string t = "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi "
                              "omicron pi rho sigma tau upsilon phi chi psi omega";
        EXPECT_TRUE(engine.InsertText(0, reinterpret_cast<const uint8*>(t.data()), int32(t.size())));
        // The text goes in through the engine and not through the box, so the box must be reflowed
        // to get lines for it.
        doc->Frames()->ReflowBox(box->Placement().frameId, false);
        return box;
    }
    // Each line's paragraph, first character, top and left and right edges.
    using Layout = std::vector<std::tuple<int32, int32, int32, int32, int32>>;
    static Layout LinesOf(CFText* box)
    {
        Layout out;
        // Lines are numbered from 1 to Count, not from 0.
        for (int32 i = 1; i <= box->Lines().Count(); ++i) {
            const TextLine& l = box->Lines().Line(i);
            out.emplace_back(l.paragraph, l.first, l.top, l.left, l.right);
        }
        return out;
    }
    // The layout a fresh reflow gives now: each box takes its wrap outlines again and its chain
    // flows from the first box.
    Layout FreshLinesOf(const std::vector<CFText*>& boxes)
    {
        for (CFText* b : boxes) {
            // The box is invalidated first so that its wrap outlines are taken anew and not
            // reused. This helper changes the boxes: a layout that a command left behind has to be
            // read with LinesOf before this is called.
            b->Invalidate();
            doc->Frames()->ReflowBox(b->Placement().frameId, false);
        }
        return LinesOf(boxes);
    }
    // Where the lines start, box by box.
    static std::vector<int32> BreaksOf(const Layout& layout)
    {
        // Picks the first character of each line. A change that merely shifts lines sideways gives
        // the same breaks, so this tells rewrapped text from moved text. The separator rows come
        // through as -1.
        std::vector<int32> out;
        for (const auto& l : layout) out.push_back(std::get<1>(l));
        return out;
    }
    static Layout LinesOf(const std::vector<CFText*>& boxes)
    {
        Layout out;
        for (CFText* b : boxes) {
            const Layout one = LinesOf(b);
            out.insert(out.end(), one.begin(), one.end());
            // A separator after each box. Without it, a line that moves from the end of one box to
            // the start of the next would be harder to tell apart; with it, three lines and two
            // differ in shape from two and three.
            out.emplace_back(-1, -1, -1, -1, -1);
        }
        return out;
    }
};

// Each row changes something that affects line breaks: the box itself, a linked box, or a frame
// that the text runs around. The text must be reflowed by the command, by Undo and by redo without
// help from the test.
TEST_F(InfoReflow, UndoAndRedoOfAnObjectInfoChangeReflowTheText)
{
    const struct {
        const char* what;
        bool linked;        // the story goes on in a second box
        bool frameAbove;    // a rectangle above the box that the box's text runs around
        bool changeAbove;   // the change is the rectangle's, not the box's own
        std::function<void(QDialog&)> work;
    } rows[] = {
        {"text inset", false, false, false, [](QDialog& d) { Type(d, OI::TextInset, "0.25"); }},
        {"text inset of a linked box", true, false, false, [](QDialog& d) { Type(d, OI::TextInset, "0.25"); }},
        {"width of the box", false, false, false, [](QDialog& d) { Type(d, OI::Width, "1.5"); }},
        {"own runaround switched off", false, true, false,
         [](QDialog& d) { ClickUntil(d, OI::TextRunaround, Qt::Unchecked); }},
        {"width of the frame the text runs around", true, true, true, [](QDialog& d) { Type(d, OI::Width, "0.5"); }},
        {"frame the text runs around moved off the box", false, true, true,
         [](QDialog& d) { Type(d, OI::OriginAcross, "3"); }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // A linked box is made lower, 80 instead of 120, so that the story does not fit and goes
        // on in the second box.
        CFText* box = BoxWithText(10, 10, 150, r.linked ? 80 : 120);
        ASSERT_NE(box, nullptr);
        std::vector<CFText*> boxes{box};
        if (r.linked) {
            CFText* next = AsTextBox(Add(200, 10, 150, 120, kFrameKindText));
            ASSERT_NE(next, nullptr);
            doc->Frames()->LinkBoxAfter(box->Placement().frameId, next);
            boxes.push_back(next);
        }
        CFUndef* above = nullptr;
        if (r.frameAbove) {
            above = Add(10, 10, 90, 40);
            ASSERT_NE(above, nullptr);
            above->Placement().runaroundMode = 1;
        }
        // Taken with a fresh reflow, because linking the second box and switching on the
        // rectangle's runaround happened after the text was first laid out.
        const Layout original = FreshLinesOf(boxes);
        Select({r.changeAbove ? above : static_cast<CFUndef*>(box)});
        Answer(FwDialog::IdOk, r.work);
        doc->ShowObjectInfo();
        ASSERT_EQ(UndoText(), "Undo Change Frame");
        const Layout changed = LinesOf(boxes);
        // The change must move a line break. Otherwise the later comparisons could pass even if
        // Undo never reflowed the text.
        ASSERT_NE(BreaksOf(changed), BreaksOf(original)) << "the change moves no line break";
        // The layout left by the command was saved above. Only now is a reflow forced, and it must
        // give the same lines, which shows that the command had already brought the text up to
        // date.
        ASSERT_EQ(changed, FreshLinesOf(boxes));
        for (CFText* b : boxes) ASSERT_GT(b->Lines().Count(), 1) << "a box shows less than two lines";

        Undo();
        // Read with LinesOf on purpose. A forced reflow at this point would hide an Undo that
        // restores the record but leaves the old lines in place.
        EXPECT_EQ(LinesOf(boxes), original);
        Undo(); // redo
        EXPECT_EQ(LinesOf(boxes), changed);
        Undo();
        // Undoing a second time, after the redo, must give the first layout again, so the step
        // survives being swapped back and forth.
        EXPECT_EQ(LinesOf(boxes), original);

        // The selection is dropped before its frames are deleted. The frames have to go because
        // the next row uses the same place, and a rectangle left there would push its text aside.
        tool->ClearSelection(false);
        if (above) doc->DeleteFrame(above);
        for (CFText* b : boxes) doc->DeleteFrame(b);
    }
}

// ---------------------------------------------------------------- with the text tool

class InfoTextCommands : public InfoCommands {
protected:
    void SetUp() override
    {
        InfoCommands::SetUp();
        // A fatal failure in the base SetUp returns only from that function. Without this test the
        // lines below would go on with a window that was not fully set up.
        if (HasFatalFailure()) return;
        text = dynamic_cast<CTextTool*>(doc->Tool(kToolText));
        ASSERT_NE(text, nullptr);
        box = AsTextBox(Add(10, 10, 200, 80, kFrameKindText));
        ASSERT_NE(box, nullptr);
        const uint16 story = doc->Frames()->NewStoryForBox(box, 0);
        ASSERT_NE(story, 0);
        ASSERT_EQ(doc->Stories()->LoadById(story, 0), 0);
        ASSERT_EQ(Engine().LoadParagraph(0), 0);
        const std::string t = "Some text";
        ASSERT_TRUE(Engine().InsertText(0, reinterpret_cast<const uint8*>(t.data()), int32(t.size())));
        doc->Frames()->ReflowBox(box->Placement().frameId, false);
        doc->SelectTool(kToolText, 0);
        // Choosing the tool is not enough: the text commands work on its active box, so the box is
        // activated after its story has text and lines.
        text->ActivateBox(box, 0);
        ASSERT_EQ(text->ActiveBox(), box);
    }
    CLTxtMng& Engine() const { return *doc->Stories()->TextEngine(); }
    ParagraphAttributes Paragraph()
    {
        // The engine belongs to the document's story table and not to the tool, so it is bound to
        // the tool's text again before it is read. Tabs does the same.
        text->RebindTextManager();
        ParagraphAttributes p;
        Engine().GetParagraphAttributes(&p);
        return p;
    }
    TabTable Tabs()
    {
        text->RebindTextManager();
        TabTable t;
        Engine().GetTabStops(&t);
        return t;
    }

    // Both are null until SetUp has found the tool and made the box. They are looked up for each
    // test, as every test gets its own fixture object.
    CTextTool* text = nullptr;
    CFText* box = nullptr;
};

TEST_F(InfoTextCommands, CharacterInfoGivesTheTextToolTheChosenStyle)
{
    // Bit 1 of typeStyle is the one that the Bold box sets. It must be off at first, or the check
    // after OK would pass without any change.
    ASSERT_EQ(text->Style().chars.typeStyle & 1, 0);
    Answer(FwDialog::IdOk, [](QDialog& d) { ClickUntil(d, CharParagraphIds::Bold, Qt::Checked); });
    doc->CharacterInfo();
    ASSERT_EQ(captions, std::vector<std::string>{"Character Info"});
    EXPECT_EQ(text->Style().chars.typeStyle & 1, 1);
}

// The dialog hands back a whole paragraph record, so the fields that were not touched are compared
// too: both indents and the space after must come back as they were.
TEST_F(InfoTextCommands, ParagraphInfoAppliesEveryField)
{
    const ParagraphAttributes before = Paragraph();
    ASSERT_EQ(before.keepWithNext, 0);
    Answer(FwDialog::IdOk, [](QDialog& d) {
        ClickUntil(d, CharParagraphIds::KeepWithNext, Qt::Checked);
        auto* align = FwControl<QComboBox>(&d, CharParagraphIds::Alignment);
        ASSERT_NE(align, nullptr);
        align->setCurrentIndex(3);
        // Changing the index in code does not emit activated, so it is sent by hand for dialog
        // code that listens to it. The list index 3 is expected to be stored as alignment 3.
        emit align->activated(3);
    });
    doc->ParagraphInfo();
    ASSERT_EQ(captions, std::vector<std::string>{"Paragraph Info"});
    const ParagraphAttributes after = Paragraph();
    EXPECT_EQ(after.keepWithNext, 1);
    EXPECT_EQ(after.alignment, 3);
    EXPECT_EQ(after.leftIndent, before.leftIndent);
    EXPECT_EQ(after.firstIndent, before.firstIndent);
    EXPECT_EQ(after.spaceAfter, before.spaceAfter);
}

// Two runs separate the two halves of the dialog's result. The first sets just a tab stop and the
// indent must stay; the second sets just the left indent and the stop at 40 must stay.
TEST_F(InfoTextCommands, TabsSetTheTableAndTheIndentsOnlyWhenOneChanged)
{
    const ParagraphAttributes before = Paragraph();
    Answer(FwDialog::IdOk, [](QDialog& d) {
        auto& tabs = dynamic_cast<CDlgTabs&>(d);
        // The script writes into the dialog's record directly instead of using its controls, so
        // what is tested is how the command applies the record after OK.
        tabs.record.hasStops = 1;
        tabs.record.stops[0].position = 40;
        tabs.record.stops[0].flags = 8;
    });
    doc->EditTabs();
    ASSERT_EQ(captions, std::vector<std::string>{"Tabs"});
    TabTable t = Tabs();
    EXPECT_EQ(t.hasStops, 1);
    EXPECT_EQ(t.stops[0].position, 40);
    EXPECT_EQ(Paragraph().leftIndent, before.leftIndent);

    Answer(FwDialog::IdOk, [](QDialog& d) { dynamic_cast<CDlgTabs&>(d).record.leftIndent = 12; });
    doc->EditTabs();
    EXPECT_EQ(Paragraph().leftIndent, 12);
    EXPECT_EQ(Tabs().stops[0].position, 40);

    // Without an active box neither dialog opens.
    text->DeactivateBox(0);
    doc->EditTabs();
    doc->ParagraphInfo();
    EXPECT_EQ(captions.size(), 2u);
}

// Needs no window: the states are made by hand and given straight to the rule function, so just
// the enabling rules are tested and not how a state is gathered.
TEST(InfoCommandRules, EnablingOfTheDialogCommands)
{
    const auto state = [](int16 tool, int32 selected, int16 kind, bool textBox = false, uint32 flag130 = 0) {
        DocCommandState s;
        s.tool = tool;
        s.selected = selected;
        s.kind = kind;
        s.textBoxActive = textBox;
        s.flags[0] = flag130;
        return s;
    };
    const DocCommandState rect = state(kToolSelect, 1, kFrameKindRect);
    const DocCommandState line = state(kToolSelect, 1, kFrameKindLine);
    // Two selected frames without a common kind. Aligning needs at least two frames, so this state
    // enables it and the single rectangle does not.
    const DocCommandState two = state(kToolSelect, 2, kFrameKindUndef);
    const DocCommandState none = state(kToolSelect, 0, kFrameKindUndef);
    const DocCommandState counter = state(kToolSelect, 1, kFrameKindCounter);
    const DocCommandState editing = state(kToolText, 0, kFrameKindUndef, true);
    // Nothing is selected and the tool is the rectangle tool, but the flag is set. The three
    // information commands must be enabled by the flag alone, while a selected counter without the
    // flag does not enable its own.
    const DocCommandState rectTool = state(kToolRect, 0, kFrameKindUndef, false, 1);
    const struct {
        const char* what;
        DocCommandState s;
        uint32 id;
        bool enabled;
    } rows[] = {
        {"object info", rect, 32881, true},        {"object info, nothing selected", none, 32881, false},
        {"object info, text tool", editing, 32881, false},
        {"frame info", rect, 32882, true},         {"frame info of a line", line, 32882, false},
        {"fill info", line, 32883, true},          {"text runaround", rect, 32884, true},
        {"text runaround, nothing", none, 32884, false},
        {"align one frame", rect, 32892, false},   {"align two frames", two, 32892, true},
        {"character info, rectangle", rect, 32928, false}, {"character info, counter", counter, 32928, true},
        {"character info, text box", editing, 32928, true},
        {"paragraph info", editing, 32929, true},  {"paragraph info, selection", rect, 32929, false},
        {"tabs", editing, 32921, true},            {"tabs, selection", rect, 32921, false},
        {"place barcode", none, 32893, true},      {"place counter", editing, 32894, true},
        {"place address", rectTool, 32895, true},
        {"barcode info, flag 130", rectTool, 33280, true}, {"barcode info without it", rect, 33280, false},
        {"address info, flag 130", rectTool, 33281, true}, {"counter info, flag 130", rectTool, 33474, true},
        {"counter info without it", counter, 33474, false},
    };
    for (const auto& r : rows) EXPECT_EQ(EvaluateDocCommand(r.s, r.id).enabled, r.enabled) << r.what;
}

} // namespace
