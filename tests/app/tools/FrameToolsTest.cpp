// The frame-making tools beside the shape tools on a real label window (offscreen): the text
// box with its story, the barcode-like tools placed by a click, the shared address options, and
// the picture tool with a scripted chooser and its picture step.
#include "app/tools/BarCodeTask.h"
#include "app/tools/FrameTools.h"
#include "app/tools/SelectTool.h"
#include "database/DatabaseFieldTable.h"
#include "document/FBarCode.h"
#include "document/FCounter.h"
#include "document/FPict.h"
#include "document/FQuickAddress.h"
#include "document/QuickAddressStore.h"
#include "document/StoryTable.h"
#include "platform/VirtualKeys.h"
#include "text/LTxtMng.h"
#include "tests/app/tools/ToolTestKit.h"
#include "tests/common/TestUtil.h"
#include "tests/support/PictureTestKit.h"

#include <QImage>
#include <memory>

namespace {

using tooltest::Step;
using FrameToolsTest = tooltest::ToolWindowTest;

TEST_F(FrameToolsTest, ATextBoxGetsAnEmptyStoryAndHandsOverToTheTextTool)
{
    for (bool ctrl : {false, true}) {
        SCOPED_TRACE(ctrl);
        plat::KeyStates().SetDown(plat::kVkControl, ctrl);
        doc->SelectTool(kToolTextBox, 0);
        ASSERT_EQ(doc->CurrentToolNumber(), kToolTextBox);
        const int32 before = pages->FrameCountOnDisplay();
        ASSERT_EQ(Drag({{40, 20}}, {80, 40}), before + 1);
        CFUndef* box = TopFrame();
        EXPECT_EQ(box->GetKind(), kFrameKindText);
        EXPECT_EQ(box->Attributes().geometry.lineWidth, 0);
        // Its own story, current in the engine with the caret at its start.
        const int16 story = box->Placement().storyId;
        ASSERT_GT(story, 0);
        EXPECT_GE(doc->Stories()->FindById(uint16(story)), 0);
        ASSERT_NE(doc->Stories()->TextEngine(), nullptr);
        EXPECT_EQ(doc->Stories()->TextEngine()->Caret(), 0);
        // Without Ctrl the text tool takes over once it is in the table.
        const int16 expected = ctrl || !doc->Tool(kToolText) ? kToolTextBox : kToolText;
        EXPECT_EQ(doc->CurrentToolNumber(), expected);
        EXPECT_EQ(UndoText(), "Undo New Frame");
        doc->OnEditUndo();
        EXPECT_EQ(pages->FrameCountOnDisplay(), before);
        EXPECT_EQ(UndoText(), "Can't Undo");
        // The box's story went with it.
        EXPECT_LT(doc->Stories()->FindById(uint16(story)), 0);
    }
    plat::KeyStates().SetDown(plat::kVkControl, false);
    // The records it reports come from style 0.
    auto* tool = dynamic_cast<CTextRectTool*>(doc->Tool(kToolTextBox));
    ASSERT_NE(tool, nullptr);
    TextAttributes t;
    tool->GetTextAttributes(&t);
    EXPECT_EQ(t.fontSize, TextStyle::Normal().chars.size);
    EXPECT_EQ(t.styleIndex, 0);
    GraphicAttributes g;
    tool->GetGraphicAttributes(&g);
    EXPECT_EQ(g.textColor, TextStyle::Normal().chars.color);
    EXPECT_EQ(g.framePattern, 1);
    EXPECT_EQ(g.fieldIndex, kAttrMixed);
}

TEST_F(FrameToolsTest, BarcodeLikeToolsPlaceAtTheReleasePointOrTakeTheRectangle)
{
    struct Case {
        const char* name;
        int16 tool;
        int16 field;
        int16 kind;
        bool placed; // by a click (no outline, at the release point)
    };
    const Case cases[] = {
        {"barcode", kToolBarcode, 0, kFrameKindBarcode, true},
        {"counter", kToolCounter, 0, kFrameKindCounter, true},
        {"address", kToolQuickAddress, 0, kFrameKindQuickAddress, true},
        {"FirstName", kToolField, kFieldFirstName, kFrameKindField, true},
        {"ImagePath", kToolField, kFieldImagePath, kFrameKindFieldPicture, false},
        {"Notes", kToolField, kFieldNotes, kFrameKindFieldMemoText, false},
        {"Image", kToolField, kFieldImage, kFrameKindFieldMemoPicture, false},
    };
    plat::KeyStates().SetDown(plat::kVkControl, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CUndefTool* tool = doc->Tool(c.tool);
        ASSERT_NE(tool, nullptr);
        if (c.field) tool->Defaults().fieldNumber = c.field;
        doc->SelectTool(c.tool, 0);
        ASSERT_EQ(doc->CurrentToolNumber(), c.tool);
        EXPECT_EQ(tool->GetFrameKind(), c.kind);
        EXPECT_EQ(doc->CommandFlag(kCommandFlagTextFrame), 1u);

        // While the button is held a placing tool draws nothing; a dragging one its outline.
        view->repaint();
        const QImage before = Picture();
        {
            std::unique_ptr<CUndefTask> task(tool->NewTask(kTaskDraw));
            EXPECT_EQ(dynamic_cast<CBarCodeTask*>(task.get()) != nullptr, c.placed);
            task->StartTrack(press);
            FwTrackSample sample;
            sample.position = Screen({press.x + 60, press.y + 40});
            task->TrackPass(sample);
            EXPECT_EQ(Picture() == before, c.placed);
            task->EndTrack({});
            if (c.placed) {
                EXPECT_EQ(Picture(), before);
            }
        }

        const int32 count = pages->FrameCountOnDisplay();
        ASSERT_EQ(Drag({{20, 10}, {50, 30}}, {60, 40}), count + 1);
        CFUndef* frame = TopFrame();
        EXPECT_EQ(frame->GetKind(), c.kind);
        const FrameGeometry& g = frame->Attributes().geometry;
        if (c.placed) {
            EXPECT_EQ(g.x, press.x + 60);
            EXPECT_EQ(g.y, press.y + 40);
            // Sized by its record, not by the drag.
            EXPECT_GT(g.width, 5);
        } else {
            EXPECT_EQ(g.x, press.x);
            EXPECT_EQ(g.y, press.y);
            EXPECT_EQ(g.width, 60);
            EXPECT_EQ(g.height, 40);
        }
        if (c.field) {
            EXPECT_EQ(frame->Attributes().fieldNumber, c.field);
        }
        EXPECT_EQ(UndoText(), "Undo New Frame");

        // The record the tool copied in.
        if (c.tool == kToolBarcode) {
            auto* barcode = dynamic_cast<CFBarCode*>(frame);
            ASSERT_NE(barcode, nullptr);
            EXPECT_EQ(barcode->Spec().type, kBarcodeUpcA);
            EXPECT_EQ(BarcodeData(barcode->Spec()), "0123456789123");
            EXPECT_EQ(barcode->Spec().barHeight, 72.0);
            EXPECT_EQ(barcode->Spec().widthAdjust, -2.0);
            EXPECT_EQ(frame->Attributes().fontSize, 12);
        }
        if (c.tool == kToolCounter) {
            auto* counter = dynamic_cast<CFCounter*>(frame);
            ASSERT_NE(counter, nullptr);
            const CounterSpec& s = counter->Counter();
            EXPECT_EQ(s.start, 1.0);
            EXPECT_EQ(s.increment, 1.0);
            EXPECT_EQ(s.repeat, 1);
            EXPECT_EQ(s.padding, 0);
            EXPECT_EQ(s.fixedLength, 3);
        }
        if (c.tool == kToolQuickAddress) {
            auto* address = dynamic_cast<CFQuickAddress*>(frame);
            ASSERT_NE(address, nullptr);
            EXPECT_EQ(address->Options().printBarcode, 1);
            EXPECT_TRUE(address->ShownAsBarcode());
            EXPECT_EQ(address->Spec().type, kBarcodePostnet);
        }
        if (c.tool == kToolField && c.placed) {
            auto* field = dynamic_cast<CFBarCode*>(frame);
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(field->Spec().type, kBarcodePostnet);
        }
    }
    plat::KeyStates().SetDown(plat::kVkControl, false);
    // Leaving the tool clears the text-frame flag.
    doc->SelectTool(kToolSelect, 0);
    EXPECT_EQ(doc->CommandFlag(kCommandFlagTextFrame), 0u);
}

TEST_F(FrameToolsTest, TheAddressOptionsAreSharedByDocumentsAndWrittenWhenOneGoes)
{
    // Filled once (no saved options in this program folder) with the built-in flags.
    QuickAddressDefaults& shared = SharedQuickAddressDefaults();
    for (int i = 0; i < 23; ++i) {
        SCOPED_TRACE(i);
        const bool set = i <= 12 || (i >= 15 && i <= 19) || i == 22;
        EXPECT_EQ(shared.values[i], set ? 1 : 0);
    }
    // An option changed through one document's tool is what the next document's tool uses.
    shared.values[22] = 0;
    shared.values[0] = 0;
    {
        std::unique_ptr<CLabelsDoc> other = std::make_unique<CLabelsDoc>();
        auto* tool = dynamic_cast<CQuickAddressTool*>(other->Tool(kToolQuickAddress));
        ASSERT_NE(tool, nullptr);
        // Not read again: the change stands.
        EXPECT_EQ(SharedQuickAddressDefaults().values[22], 0);
    }
    // That document's destruction wrote the options.
    QuickAddressDefaults saved;
    ASSERT_EQ(LoadQuickAddressDefaults(&saved), 0);
    EXPECT_EQ(saved.values[22], 0);
    EXPECT_EQ(saved.values[0], 0);
    EXPECT_EQ(saved.values[1], 1);

    doc->SelectTool(kToolQuickAddress, 0);
    plat::KeyStates().SetDown(plat::kVkControl, true);
    ASSERT_EQ(Drag({}, {0, 0}), 1);
    auto* address = dynamic_cast<CFQuickAddress*>(TopFrame());
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->Options().printBarcode, 0);
    EXPECT_EQ(address->Options().closeUpSpace, 0);
    EXPECT_FALSE(address->ShownAsBarcode());
}

class PictureToolTest : public FrameToolsTest {
protected:
    void SetUp() override
    {
        FrameToolsTest::SetUp();
        for (auto [name, colour] : {std::pair{"red.png", Qt::red}, std::pair{"blue.png", Qt::blue}}) {
            QImage image(40, 30, QImage::Format_RGB32);
            image.fill(colour);
            ASSERT_TRUE(image.save(dir.File(QString::fromLatin1(name)), "PNG"));
        }
        CPictTool::PictureChooser() = [this](PathSpec* chosen) {
            ++asked;
            if (next.empty()) return false;
            return MakePathSpec(dir.FileStd(next).c_str(), chosen) == 0;
        };
    }
    void TearDown() override
    {
        CPictTool::PictureChooser() = nullptr;
        FrameToolsTest::TearDown();
    }
    // The colour in the middle of the frame on the view's surface.
    QRgb CentreColour(CFUndef* frame)
    {
        plat::Rect b = frame->ScreenBounds();
        plat::Point centre{b.left + b.Width() / 2, b.top + b.Height() / 2};
        view->PointToDevice(&centre);
        return Picture().pixel(centre.x, centre.y) & 0xFFFFFF;
    }

    pmltest::TempDir dir;
    std::string next;
    int asked = 0;
};

TEST_F(PictureToolTest, ThePictureComesFirstThenTheRectangleOrItReplacesTheSelectedPicture)
{
    // A cancelled chooser goes back to the selection tool.
    next.clear();
    doc->SelectTool(kToolPicture, 0);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(doc->CurrentToolNumber(), kToolSelect);

    // With nothing selected the tool waits for a rectangle.
    next = "red.png";
    doc->SelectTool(kToolPicture, 0);
    EXPECT_EQ(asked, 2);
    ASSERT_EQ(doc->CurrentToolNumber(), kToolPicture);
    ASSERT_EQ(Drag({{40, 30}}, {80, 60}), 1);
    auto* pict = dynamic_cast<CFPict*>(TopFrame());
    ASSERT_NE(pict, nullptr);
    EXPECT_EQ(pict->Block().hasFile, 1);
    EXPECT_EQ(pict->Attributes().geometry.width, 80);
    EXPECT_EQ(doc->CurrentToolNumber(), kToolSelect);
    auto* select = dynamic_cast<CFrameTool*>(doc->Tool(kToolSelect));
    ASSERT_EQ(select->Count(), 1);
    EXPECT_EQ(select->Selected(0), pict);
    const QRgb red = CentreColour(pict);
    EXPECT_EQ(red, 0xFF0000u);

    // Picked with the picture selected: the frame takes the new picture at once.
    next = "blue.png";
    doc->SelectTool(kToolPicture, 0);
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(doc->CurrentToolNumber(), kToolSelect);
    ASSERT_EQ(pages->FrameCountOnDisplay(), 1);
    EXPECT_EQ(TopFrame(), pict);
    EXPECT_EQ(std::string(PathSpecField(pict->Block().path.name)), "blue");
    EXPECT_EQ(CentreColour(pict), 0x0000FFu);
    EXPECT_EQ(UndoText(), "Undo Import Picture");

    // Undo and Redo exchange the two pictures and their blocks.
    doc->OnEditUndo();
    EXPECT_EQ(CentreColour(pict), red);
    EXPECT_EQ(std::string(PathSpecField(pict->Block().path.name)), "red");
    EXPECT_EQ(UndoText(), "Redo Import Picture");
    EXPECT_EQ(FreshPicture().pixel(0, 0), Picture().pixel(0, 0));
    EXPECT_EQ(CentreColour(pict), red);
    doc->OnEditUndo();
    EXPECT_EQ(CentreColour(pict), 0x0000FFu);
    EXPECT_EQ(std::string(PathSpecField(pict->Block().path.name)), "blue");
    EXPECT_EQ(UndoText(), "Undo Import Picture");
    doc->OnEditUndo();
    EXPECT_EQ(CentreColour(pict), red);

    // The picture step holds the frame's id and block head before the stored picture.
    CUndefTool* tool = doc->Tool(kToolPicture);
    ASSERT_EQ(tool->UndoKind(), kUndoImportPicture);
    EXPECT_GT(GetHandleSize(tool->UndoRecord()), int32(sizeof(PictureUndoHead)));
    PictureUndoHead head;
    std::memcpy(&head, HandleBytes(tool->UndoRecord()), sizeof head);
    EXPECT_EQ(head.frameId, pict->Placement().frameId);
}

TEST_F(PictureToolTest, AReplacedMetafileComesBackAsAMetafile)
{
    ASSERT_TRUE(pmltest::WriteAll(dir.File(QStringLiteral("box.wmf")), pmltest::PlaceableWmf(1200, 600, 1200)));
    next = "box.wmf";
    doc->SelectTool(kToolPicture, 0);
    ASSERT_EQ(Drag({{40, 30}}, {80, 60}), 1);
    auto* pict = dynamic_cast<CFPict*>(TopFrame());
    ASSERT_NE(pict, nullptr);
    ASSERT_EQ(pict->Block().kind, kPictKindMetafile);
    const FrameAttributes attributes = pict->Attributes();
    const QRgb black = CentreColour(pict);
    EXPECT_EQ(black, 0x000000u);

    next = "blue.png";
    doc->SelectTool(kToolPicture, 0);
    EXPECT_EQ(pict->Block().kind, kPictKindBitmap);
    EXPECT_EQ(CentreColour(pict), 0x0000FFu);
    doc->OnEditUndo();
    // The metafile's own bytes are back (it plays them, and a save writes them), in the frame's
    // own place and size.
    EXPECT_EQ(pict->Block().kind, kPictKindMetafile);
    EXPECT_TRUE(pict->FullData() != nullptr || pict->Cache().fullStored);
    EXPECT_TRUE(pict->Attributes() == attributes);
    EXPECT_EQ(CentreColour(pict), black);
    doc->OnEditUndo();
    EXPECT_EQ(pict->Block().kind, kPictKindBitmap);
    EXPECT_EQ(CentreColour(pict), 0x0000FFu);
}

} // namespace
