// The text tool in a label window: typing with its undo step and the deferred reflow, clicks
// and drags that select, the caret, rotated boxes, fields and page numbers, the formatting
// setters and Import Text.
#include "app/ClipboardAccess.h"
#include "app/ImportCommands.h"
#include "app/tools/TextCaret.h"
#include "app/tools/TextTask.h"
#include "app/tools/TextTool.h"
#include "database/DatabaseFieldTable.h"
#include "dialogs/FontMenu.h"
#include "document/FText.h"
#include "document/FrameTextHost.h"
#include "document/Frames.h"
#include "document/Pages.h"
#include "document/StoryTable.h"
#include "platform/Alerts.h"
#include "platform/FileDialog.h"
#include "platform/framework/FwModal.h"
#include "platform/framework/FwTimers.h"
#include "support/MemoryHandle.h"
#include "support/TFileMng.h"
#include "tests/app/tools/ToolTestKit.h"
#include "tests/text/TextDrawTestKit.h"
#include "text/LTxtMng.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tooltest;

// Every character of size h is 5h/6 wide: 10 units at 12 points; lines 15 apart.
using pmltest::FixedMetrics;

// The fixture turns a story into points in the view and back again: NewBox builds a laid out box,
// CharAt names a point inside it, Edit clicks there so that the tool takes the box, and Story and
// Records read the result from the engine the tool edits with. Because the fixed metrics make
// widths and line heights known, the tests can state line breaks and caret positions as plain
// numbers.
class TextToolTest : public ToolWindowTest {
protected:
    void SetUp() override
    {
        ToolWindowTest::SetUp();
        // A fatal assertion in the base SetUp leaves just that function, so the failure has to be
        // tested for here before doc is used.
        if (HasFatalFailure()) return;
        doc->showGuides = 0;
        // Must be in place before a box is laid out; otherwise the widths would come from real
        // fonts and CharAt would point at other characters.
        Engine().Metrics().SetFiller(FixedMetrics);
        tool = dynamic_cast<CTextTool*>(doc->Tool(kToolText));
        ASSERT_NE(tool, nullptr);
    }
    void TearDown() override
    {
        // The allocation countdown and the timer scale are set through free functions and outlive
        // the window. Putting them back here also covers a test that left early on a failed
        // assertion.
        SetAllocationFailureCountdown(-1);
        FwSetTimerScale(1.0);
        ToolWindowTest::TearDown();
    }

    // The document's one text engine, shared by the tool and these helpers. Loading another story
    // or paragraph moves it away from where the tool was, so the helpers that read stories end
    // with RebindTextManager.
    CLTxtMng& Engine() const { return *doc->Stories()->TextEngine(); }

    // A text box of the paragraphs, w by h points, its top-left at the offset (points) from the
    // document point under the middle of the view.
    CFText* NewBox(const std::vector<std::string>& paragraphs, int16 w = 200, int16 h = 80, int32 dx = -100,
                   int32 dy = -30)
    {
        CFText* box = AsTextBox(doc->CreateFrame(kFrameKindText));
        EXPECT_NE(box, nullptr);
        if (!box) return nullptr;
        // press is a view point, so it is converted first. The offsets are then added in document
        // units, and the defaults put a 200 by 80 box at 100 left of and 30 above the middle.
        plat::Point at = press;
        doc->ScreenToDocPoint(&at);
        FrameGeometry& g = box->Attributes().geometry;
        g.x = at.x + dx;
        g.y = at.y + dy;
        g.width = w;
        g.height = h;
        // The geometry was written straight into the attributes, so the box has to work out its
        // derived bounds before the story is laid out in it.
        box->Recompute(true);
        const uint16 story = doc->Frames()->NewStoryForBox(box, 0);
        EXPECT_NE(story, 0);
        EXPECT_EQ(doc->Stories()->LoadById(story, 0), 0);
        // A new story already has paragraph 0, so that one is loaded and the later ones are
        // appended. The two calls report success in opposite ways: AppendEntry answers nonzero,
        // LoadParagraph zero.
        for (size_t p = 0; p < paragraphs.size(); ++p) {
            if (p > 0) EXPECT_NE(Engine().AppendEntry(false), 0);
            else EXPECT_EQ(Engine().LoadParagraph(0), 0);
            const std::string& t = paragraphs[p];
            // The text goes in at offset 0, before the paragraph mark that the entry already has.
            // That is why Story shows "Hello\r" for a paragraph given as "Hello", and a bare "\r"
            // for an empty one.
            if (!t.empty()) { EXPECT_TRUE(Engine().InsertText(0, reinterpret_cast<const uint8*>(t.data()), int32(t.size()))); }
        }
        doc->Frames()->ReflowBox(box->Placement().frameId, false);
        box->MarkChanged(true, false);
        // The tests compare pictures of the surface, so the new box has to be on it before a test
        // takes its first one.
        tool->RedrawPage();
        return box;
    }

    // The view point inside character ch of line (from 0) of a box laid out on the fixed metrics.
    plat::Point CharAt(CFText* box, int32 line, int32 ch) const
    {
        plat::Rect area;
        box->GetTextRect(&area);
        plat::Point p{area.left + 10 * ch + 4, area.top + 15 * line + 6};
        doc->DocToScreenPoint(&p);
        return p;
    }

    // A press with a release at the same point (the drag of a single click ends at once).
    void Click(plat::Point p, quint64 time = 0)
    {
        FwScriptedTrackInput input;
        input.Release(Screen(p));
        // The press runs its tracking loop before it returns, so the script has to be installed
        // before Press. It is a local object, so the former input must be back before this
        // function ends.
        FwTrackInput* old = FwTrackSession::SetDefaultInput(&input);
        Press(p, {}, time);
        FwTrackSession::SetDefaultInput(old);
    }
    // A press at `from`, moves through the points and the release at the last one.
    void DragText(plat::Point from, const std::vector<plat::Point>& through)
    {
        FwScriptedTrackInput input;
        // The last point is left out of the moves because it is where the release happens. The
        // list must hold at least one point, since back() is taken from it below.
        for (size_t i = 0; i + 1 < through.size(); ++i) input.Move(Screen(through[i]));
        input.Release(Screen(through.back()));
        FwTrackInput* old = FwTrackSession::SetDefaultInput(&input);
        Press(from);
        FwTrackSession::SetDefaultInput(old);
    }

    void Key(int qtKey, const QString& text = {}, Qt::KeyboardModifiers mods = {})
    {
        QKeyEvent e(QEvent::KeyPress, qtKey, mods, text);
        QApplication::sendEvent(view, &e);
    }
    void Type(const std::string& s)
    {
        // Qt's key codes for letters are the upper-case ASCII codes, so 'x' (120) is sent as key
        // 88 while the event's text keeps the lower-case letter. Spaces, digits and punctuation
        // already equal their key codes.
        for (char c : s) Key(c >= 'a' && c <= 'z' ? c - 32 : c, QString(QChar(c)));
    }

    // Edits the box: the text tool current, the caret at a character.
    void Edit(CFText* box, int32 line = 0, int32 ch = 0)
    {
        doc->SelectTool(kToolText, 0);
        // The click goes to whichever tool is current, so the text tool has to be selected first.
        Click(CharAt(box, line, ch));
        ASSERT_EQ(tool->ActiveBox(), box);
    }

    // The box's story: each paragraph's text.
    std::vector<std::string> Story(CFText* box)
    {
        std::vector<std::string> out;
        CLTxtMng& e = Engine();
        if (doc->Stories()->LoadById(uint16(box->Placement().storyId), 0) != 0) return out;
        for (int32 i = 0; i < e.Count(); ++i) {
            if (e.LoadParagraph(i) != 0) return out;
            out.emplace_back(reinterpret_cast<const char*>(e.Text()), size_t(e.CharCount()));
        }
        // The loop left the engine on the last paragraph. Rebinding returns it to the tool's box
        // and caret, so a test can call Story in the middle of typing and type on at the same
        // place.
        tool->RebindTextManager();
        return out;
    }
    // Each paragraph's head and text bytes, and its runs.
    std::vector<std::vector<uint8>> Records(CFText* box)
    {
        std::vector<std::vector<uint8>> out;
        CLTxtMng& e = Engine();
        if (doc->Stories()->LoadById(uint16(box->Placement().storyId), 0) != 0) return out;
        for (int32 i = 0; i < e.Count(); ++i) {
            if (e.LoadParagraph(i) != 0) return out;
            // Takes the record from its start through the end of the text, so paragraph attributes
            // count as well as characters. With the runs added behind, an undo that restored the
            // words but lost their formatting would still differ.
            std::vector<uint8> bytes(e.Record(), e.Record() + e.TextOffset() + e.CharCount());
            for (const AttributeRun& r : e.GetRuns()) {
                const uint8* raw = reinterpret_cast<const uint8*>(&r);
                bytes.insert(bytes.end(), raw, raw + sizeof r);
            }
            out.push_back(std::move(bytes));
        }
        tool->RebindTextManager();
        return out;
    }

    // Two linked boxes sharing a story of the paragraphs; the first box is h high, the second
    // below it 36.
    void NewChain(const std::vector<std::string>& paragraphs, int16 h)
    {
        first = NewBox(paragraphs, 200, h);
        second = NewBox({""}, 200, 36, -100, 40);
        ASSERT_TRUE(first && second);
        // The second box came with a story of its own. It is deleted before the link, after which
        // the box shows the rest of the first box's story.
        doc->Stories()->DeleteById(uint16(second->Placement().storyId));
        doc->Frames()->LinkBoxAfter(first->Placement().frameId, second);
        // The order matters: the second box's lines begin where the first box's lines end, so the
        // first has to be laid out before it.
        doc->Frames()->ReflowBox(first->Placement().frameId, false);
        doc->Frames()->ReflowBox(second->Placement().frameId, false);
    }
    // The engine's current paragraph and the caret within it, both counted from 0. It is
    // meaningful while the engine is bound to the tool's box, as it is after Story or a key.
    StoryPosition Caret() const { return {Engine().CurrentIndex(), Engine().Caret()}; }

    // Looked up from the document in SetUp; the fixture does not delete it.
    CTextTool* tool = nullptr;
    CFText* first = nullptr;
    CFText* second = nullptr;
};

// ---------------------------------------------------------------- typing and undo

TEST_F(TextToolTest, TypedSentenceUndoesToTheOldStoryAndRedoes)
{
    CFText* box = NewBox({"Hello", "second"});
    // Both copies are taken before the click, so they also show that entering the box and leaving
    // the step behind changes nothing in the story.
    const auto before = Records(box);
    const auto beforeText = Story(box);
    Edit(box, 0, 5);
    Type(" world.");
    EXPECT_EQ(Story(box)[0], std::string("Hello world.\r"));
    bool enabled = false;
    EXPECT_EQ(UndoText(&enabled), "Undo Change Text");
    EXPECT_TRUE(enabled);

    doc->OnEditUndo();
    EXPECT_EQ(Story(box), beforeText);
    EXPECT_EQ(Records(box), before) << "the story is byte for byte as before the first key";
    EXPECT_EQ(UndoText(), "Redo Change Text");
    // The one command works by turns: this call puts the typed text back, and the next one takes
    // it off again so that the typing below starts from the undone story.
    doc->OnEditUndo();
    EXPECT_EQ(Story(box)[0], std::string("Hello world.\r"));

    // Typing after an Undo begins a new step: its undo goes back to the undone text.
    doc->OnEditUndo();
    ASSERT_EQ(tool->ActiveBox(), box);
    EXPECT_EQ(Story(box)[0], std::string("Hello\r"));
    Type("X");
    EXPECT_EQ(Story(box)[0], std::string("HelloX\r"));
    EXPECT_EQ(UndoText(), "Undo Change Text");
    doc->OnEditUndo();
    EXPECT_EQ(Story(box)[0], std::string("Hello\r"));
}

TEST_F(TextToolTest, ArrowsStartNoStepWhileDeleteAndTypingDo)
{
    CFText* box = NewBox({"abcdef"});
    Edit(box, 0, 3);
    struct Case {
        int qtKey;
        QString text;
        bool step;
    };
    const Case cases[] = {{Qt::Key_Left, {}, false},  {Qt::Key_Right, {}, false}, {Qt::Key_Up, {}, false},
                          {Qt::Key_Down, {}, false},  {Qt::Key_Home, {}, false},  {Qt::Key_End, {}, false},
                          {Qt::Key_Delete, {}, true}, {Qt::Key_X, "x", true},     {Qt::Key_Backspace, "\b", true}};
    for (const Case& c : cases) {
        // Drops the step of the previous key, so that the enabled state tells about this key
        // alone. The keys do run on from each other in the text: End leaves the caret behind
        // "abcdef", and Delete still starts a step there.
        doc->SetUndoHolder(nullptr);
        Key(c.qtKey, c.text);
        bool enabled = false;
        UndoText(&enabled);
        EXPECT_EQ(enabled, c.step) << "key " << c.qtKey;
    }
}

TEST_F(TextToolTest, StoryOfMoreThanAThousandParagraphsIsEditedWithoutUndo)
{
    // 1001 is the smallest count above a thousand. The edit itself must still go through; it is
    // just the undo copy that is not made.
    std::vector<std::string> paragraphs(1001, "p");
    CFText* box = NewBox(paragraphs);
    Edit(box, 0, 1);
    Type("abc");
    EXPECT_EQ(Story(box)[0], std::string("pabc\r"));
    // Starts as true so that the false expected below has to come from the call.
    bool enabled = true;
    EXPECT_EQ(UndoText(&enabled), "Can't Undo");
    EXPECT_FALSE(enabled);
}

TEST_F(TextToolTest, FailedUndoCopyIsReportedOnceUntilACopySucceeds)
{
    CFText* box = NewBox({"abc"});
    Edit(box, 0, 3);
    plat::ScopedAlertRecorder alerts;
    auto cantUndo = [&] {
        int n = 0;
        // rfind with position 0 matches at the start of the text alone, so this counts the alerts
        // that begin with the sentence, whatever follows it.
        for (const auto& a : alerts.recorder.shown) n += a.text.rfind("Can't undo operation.", 0) == 0;
        return n;
    };
    // A countdown of 0 makes the next allocation fail, and -1 switches the failures off again.
    // Three failures in a row must give one alert, so that typing while memory is short does not
    // show one per key.
    for (int i = 0; i < 3; ++i) {
        SetAllocationFailureCountdown(0);
        tool->PrepareUndo(kUndoChangeText);
        SetAllocationFailureCountdown(-1);
    }
    EXPECT_EQ(cantUndo(), 1);
    EXPECT_EQ(UndoText(), "Can't Undo");
    // This typing makes a copy that succeeds, which is what lets the next failure be shown again.
    Type("d");
    EXPECT_EQ(UndoText(), "Undo Change Text");
    // Drops the step left by the typing, so that PrepareUndo has to make a new copy and meets the
    // failing allocation.
    doc->SetUndoHolder(nullptr);
    SetAllocationFailureCountdown(0);
    tool->PrepareUndo(kUndoChangeText);
    SetAllocationFailureCountdown(-1);
    EXPECT_EQ(cantUndo(), 2) << "after a success the next failure is shown again";
}

// ---------------------------------------------------------------- the deferred reflow

TEST_F(TextToolTest, KeysQueuedTogetherReflowTheBoxOnce)
{
    // A frame above the box makes it wrap around outlines: a paragraph that grows while typed
    // asks for the box to be laid out again.
    CFText* box = NewBox({"a", "tail", "end"}, 200, 120);
    CFUndef* above = doc->CreateFrame(kFrameKindRect);
    ASSERT_NE(above, nullptr);
    FrameGeometry& g = above->Attributes().geometry;
    // The frame takes the box's geometry and is then moved into its lower right corner, from 150
    // to 190 across and 90 to 110 down. The text ends up as five lines, 75 points, and so stays
    // above it: the box has to take account of the frame without the frame narrowing those lines.
    g = box->Attributes().geometry;
    g.x += 150;
    g.y += 90;
    g.width = 40;
    g.height = 20;
    above->Recompute(true);
    box->Invalidate();
    Edit(box, 0, 1);
    const int32 before = CTextTool::DeferredReflowCount();
    // Posted rather than sent, so that the whole run of keys is waiting before the first one is
    // handled. With Key each event would be finished before the next one existed, and nothing
    // could be gathered into one reflow.
    for (int i = 0; i < 50; ++i)
        QCoreApplication::postEvent(view, new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x"));
    Settle();
    // The second pass lets work that was posted while the keys were being handled run as well.
    Settle();
    EXPECT_EQ(Story(box)[0], "a" + std::string(50, 'x') + "\r");
    // At 19 characters a line the 51 characters take three lines, so the paragraph grows twice,
    // from one line to two and from two to three, and both times asks for a layout that is then
    // done once.
    EXPECT_EQ(CTextTool::DeferredReflowCount() - before, 1) << "the paragraph grew by lines more than once";
    EXPECT_FALSE(tool->DeferredReflowPosted());
    EXPECT_EQ(box->DeferredReflow(), 0);
    // The lines are those of a fresh layout.
    std::vector<std::pair<int32, int32>> laidOut;
    // Lines are numbered from 1, unlike paragraphs and characters. The first character and the top
    // of each line are enough to show a break or a position that the deferred layout got wrong.
    for (int32 i = 1; i <= box->Lines().Count(); ++i) laidOut.push_back({box->Lines().Line(i).first, box->Lines().Line(i).top});
    doc->Frames()->ReflowBox(box->Placement().frameId, false);
    std::vector<std::pair<int32, int32>> fresh;
    for (int32 i = 1; i <= box->Lines().Count(); ++i) fresh.push_back({box->Lines().Line(i).first, box->Lines().Line(i).top});
    EXPECT_EQ(laidOut, fresh);
}

// ---------------------------------------------------------------- clicks and drags

TEST_F(TextToolTest, DoubleClickSelectsAWordAndAThirdClickTheLine)
{
    CFText* box = NewBox({"alpha beta gamma delta epsilon zeta"});
    doc->SelectTool(kToolText, 0);
    const plat::Point at = CharAt(box, 0, 7); // in "beta"
    quint64 t = 500000;
    // The press times are given explicitly, 100 apart, so the clicks form one series however
    // slowly the test runs.
    Click(at, t);
    Click(at, t += 100);
    StoryPosition s, e;
    ASSERT_TRUE(doc->Frames()->TextHost()->GetSelection(&s, &e));
    // In "alpha beta" the word begins at 6 and its last letter is at 9; the end of a selection is
    // the position behind its last character, hence 10.
    EXPECT_EQ(s.character, 6);
    EXPECT_EQ(e.character, 10);
    EXPECT_EQ(tool->ClickKind(), 2);
    Click(at, t += 100);
    ASSERT_TRUE(doc->Frames()->TextHost()->GetSelection(&s, &e));
    const TextLine& line = box->Lines().Line(1);
    EXPECT_EQ(tool->ClickKind(), 3);
    EXPECT_EQ(s.character, line.first);
    // The line selection stops one position short of the line's end. In a line that closes its
    // paragraph this leaves the paragraph mark out, which is what keeps the paragraph when the
    // line is typed over.
    EXPECT_EQ(e.character, line.End() - 1);
}

TEST_F(TextToolTest, DragOverThreeLinesHighlightsTheirParts)
{
    // 19 characters a line in the 194-point text area.
    CFText* box = NewBox({std::string(19, 'a') + std::string(19, 'b') + std::string(19, 'c')}, 200, 80);
    doc->SelectTool(kToolText, 0);
    // The box must already be the tool's own before the plain picture is taken, and the caret is
    // hidden after it, so that the two pictures differ by the highlight and not by what activating
    // the box draws.
    Click(CharAt(box, 1, 0)); // takes the box
    tool->Caret().Hide(true);
    const QImage plain = Picture();
    DragText(CharAt(box, 0, 5), {CharAt(box, 1, 8), CharAt(box, 2, 4)});
    StoryPosition s, e;
    ASSERT_TRUE(doc->Frames()->TextHost()->GetSelection(&s, &e));
    EXPECT_EQ(s.character, 5);
    // Two full lines of 19 are 38 characters, and the release is before character 4 of the third
    // line, which gives 42.
    EXPECT_EQ(e.character, 38 + 4);
    const QImage lit = Picture();
    // The letters are the same in both pictures, so a pixel that changed lies under the highlight.
    // The point is converted to device coordinates because the pictures are made of device pixels.
    auto inverted = [&](plat::Point p) {
        plat::Point d = p;
        view->PointToDevice(&d);
        return lit.pixel(d.x, d.y) != plain.pixel(d.x, d.y);
    };
    EXPECT_FALSE(inverted(CharAt(box, 0, 2))) << "before the anchor";
    EXPECT_TRUE(inverted(CharAt(box, 0, 10))) << "the rest of the first line";
    EXPECT_TRUE(inverted(CharAt(box, 1, 0)));
    EXPECT_TRUE(inverted(CharAt(box, 1, 18))) << "the whole second line";
    EXPECT_TRUE(inverted(CharAt(box, 2, 1))) << "the start of the third";
    EXPECT_FALSE(inverted(CharAt(box, 2, 10)));

    // Taken off, the highlight leaves the surface as it was, byte for byte.
    Engine().RemoveHighlight();
    EXPECT_EQ(Picture(), plain);
}

TEST_F(TextToolTest, PressAndReleaseSelectsNothingAndPlacesTheCaret)
{
    CFText* box = NewBox({"abcdefgh"});
    Edit(box, 0, 1);
    tool->Caret().Hide(true);
    const QImage before = Picture();
    Click(CharAt(box, 0, 4));
    EXPECT_FALSE(doc->Frames()->HasSelection(box));
    EXPECT_EQ(Engine().Caret(), 4);
    // The click shows the caret again at its new place, so it is hidden a second time to compare
    // two pictures without one.
    tool->Caret().Hide(true);
    EXPECT_EQ(Picture(), before) << "nothing highlighted";
}

// A clipboard whose text store is an engine of its own; pasting hands the text back to the
// text tool as the clipboard manager does.
class FakeClipboard : public ClipboardAccess {
public:
    // The store keeps its text in a swap file and its table in a handle, so both have to exist
    // before the story is attached. The clipboard that was installed before is kept for the
    // destructor.
    FakeClipboard()
    {
        PathSpec folder;
        EXPECT_EQ(MakePathSpec((dir.path().toStdString() + "/").c_str(), &folder), 0);
        swap.CreateSwapFile(&folder);
        table = NewHandle(0);
        store = std::make_unique<CLTxtMng>(&swap);
        store->AttachStory(table);
        previous = TheClipboard();
        SetTheClipboard(this);
    }
    // The way back in reverse: the document stops seeing this clipboard first, then the story is
    // emptied and detached while its table handle still exists. The store is gone before the swap
    // file and the folder, which are members destroyed after this body.
    ~FakeClipboard() override
    {
        SetTheClipboard(previous);
        store->DeleteAll();
        store->DetachStory();
        store.reset();
        DisposeHandle(&table);
    }
    int16 CopyFrames(CFUndef* const*, int32) override { return 1; }
    // This just counts. The text reaches the store by way of TextStore, and that is how the Cut
    // test finds "beta" there.
    int16 CopyText(CLabelsDoc&) override
    {
        ++copies;
        return 0;
    }
    void Paste(CLabelsDoc&) override {}
    // Paste makes a round trip: the edit command asks the clipboard, and the clipboard calls the
    // text tool, which takes the text from the store.
    void PasteText(CLabelsDoc& document) override
    {
        if (auto* t = dynamic_cast<CTextTool*>(document.Tool(kToolText))) t->PasteText();
    }
    CLTxtMng* TextStore() override { return store.get(); }
    // Paste stays disabled until the store holds at least one paragraph, and for a context other
    // than 1 it is refused even then.
    bool CanPaste(int16 context) override { return context == 1 && store->Count() > 0; }

    QTemporaryDir dir;
    CTFileMng swap;
    MemoryHandle table = nullptr;
    std::unique_ptr<CLTxtMng> store;
    ClipboardAccess* previous = nullptr;
    int copies = 0;
};

TEST_F(TextToolTest, CutCopyAndPasteGoThroughTheClipboardStore)
{
    CFText* box = NewBox({"alpha beta gamma"});
    Edit(box, 0, 0);
    EXPECT_FALSE(doc->CanEditCommand(kEditCopy)) << "no clipboard";
    EXPECT_FALSE(doc->CanEditCommand(kEditPaste));
    // Created after the two checks above, because its constructor installs it and from then on a
    // clipboard exists.
    FakeClipboard clipboard;
    EXPECT_FALSE(doc->CanEditCommand(kEditCopy)) << "nothing selected";
    EXPECT_TRUE(doc->CanEditCommand(kEditSelectAll));
    quint64 t = 700000;
    Click(CharAt(box, 0, 7), t);
    Click(CharAt(box, 0, 7), t += 100); // "beta"
    ASSERT_TRUE(doc->CanEditCommand(kEditCut));
    doc->DoEditCommand(kEditCut);
    EXPECT_EQ(clipboard.copies, 1);
    EXPECT_EQ(Story(box)[0], std::string("alpha  gamma\r"));
    ASSERT_EQ(clipboard.store->Count(), 1);
    ASSERT_EQ(clipboard.store->LoadParagraph(0), 0);
    // Compares just the four letters, so a paragraph mark behind them in the store makes no
    // difference.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(clipboard.store->Text()), 4), "beta");
    bool enabled = false;
    UndoText(&enabled);
    EXPECT_TRUE(enabled) << "Cut is a Change Text step";

    // Pasted back at the caret.
    Click(CharAt(box, 0, 0));
    ASSERT_TRUE(doc->CanEditCommand(kEditPaste));
    doc->DoEditCommand(kEditPaste);
    EXPECT_EQ(Story(box)[0], std::string("betaalpha  gamma\r"));
    // Takes back the paste alone: "beta" goes from the front, while the earlier cut stays done.
    doc->OnEditUndo();
    EXPECT_EQ(Story(box)[0], std::string("alpha  gamma\r"));
}

// Reads what the context menu offers while it is open.
class PopupProbe : public FwModalRunner {
public:
    int RunDialog(QDialog&) override { return 2; }
    uint32 RunPopupMenu(FwMenu& menu, const QPoint&) override
    {
        ++shown;
        // Positions 0, 1 and 2 are Cut, Copy and Paste, in the order the test below reads them.
        for (int i = 0; i < 3; ++i) enabled[i] = menu.IsEnabledAt(i);
        fontMenu = menu.FindMenuHolding(fontlist::kFontMenuCommand) != nullptr;
        return 0;
    }
    int shown = 0;
    bool enabled[3] = {};
    bool fontMenu = false;
};

TEST_F(TextToolTest, ContextMenuOffersWhatTheEditCommandsAllow)
{
    CFText* box = NewBox({"alpha beta"});
    Edit(box, 0, 0);
    FakeClipboard clipboard;
    PopupProbe probe;
    FwModalRunner* old = FwSetModalRunner(&probe);
    const QPoint screen = Screen(CharAt(box, 0, 1));
    tool->ContextMenu(screen.x(), screen.y());
    EXPECT_EQ(probe.shown, 1);
    EXPECT_TRUE(probe.fontMenu) << "the Font item holds the font menu";
    EXPECT_FALSE(probe.enabled[0]) << "Cut without a selection";
    quint64 t = 800000;
    Click(CharAt(box, 0, 7), t);
    Click(CharAt(box, 0, 7), t += 100);
    tool->ContextMenu(screen.x(), screen.y());
    // The probe is a local object, so the former runner is put back as soon as the second menu has
    // been shown.
    FwSetModalRunner(old);
    EXPECT_EQ(probe.shown, 2);
    EXPECT_TRUE(probe.enabled[0]) << "Cut";
    EXPECT_TRUE(probe.enabled[1]) << "Copy";
    EXPECT_FALSE(probe.enabled[2]) << "Paste with an empty store";
}

TEST_F(TextToolTest, SelectAllSelectsTheStoryAndAgainUnselectsIt)
{
    CFText* box = NewBox({"one", "two"});
    Edit(box, 0, 1);
    doc->DoEditCommand(kEditSelectAll);
    EXPECT_TRUE(doc->Stories()->IsStorySelected());
    EXPECT_TRUE(doc->Frames()->HasSelection(box));
    Type("z");
    EXPECT_EQ(Story(box), (std::vector<std::string>{"z\r"})) << "typing replaces the whole story";
    // Typing ended the selection, so the first command selects the new story and the second one
    // takes the selection off.
    doc->DoEditCommand(kEditSelectAll);
    doc->DoEditCommand(kEditSelectAll);
    EXPECT_FALSE(doc->Stories()->IsStorySelected());
}

TEST_F(TextToolTest, TypingOverASelectedLineKeepsItsParagraph)
{
    CFText* box = NewBox({"first", "second"});
    doc->SelectTool(kToolText, 0);
    const plat::Point at = CharAt(box, 0, 2);
    quint64 t = 900000;
    Click(at, t);
    Click(at, t += 100);
    Click(at, t += 100); // the line, from 0 to its mark
    StoryPosition s, e;
    ASSERT_TRUE(doc->Frames()->TextHost()->GetSelection(&s, &e));
    EXPECT_EQ(s.character, 0);
    // "first" has its mark at position 5, outside the selection. Replacing 0 to 5 therefore leaves
    // "x\r", and "second" is not joined to it.
    EXPECT_EQ(e.character, 5);
    Type("x");
    EXPECT_EQ(Story(box), (std::vector<std::string>{"x\r", "second\r"}));
}

TEST_F(TextToolTest, ResizeByAHandleIsOneResizeStep)
{
    CFText* box = NewBox({"resize me"});
    Edit(box, 0, 1);
    const int16 width = box->Attributes().geometry.width;
    // The bottom-right handle.
    plat::Point handle;
    box->GetHandlePoint(&handle, 3);
    bool found = false;
    // The box reaches 100 to the right of press and 50 below it, so a handle right of and below
    // press is on its right side, and dragging it to the right widens the box. FindHandleAt has to
    // answer the same number, or the press there would not take hold of that handle.
    for (int16 h = 1; h <= box->HandleCountInUse() && !found; ++h) {
        box->GetHandlePoint(&handle, h);
        found = box->FindHandleAt(handle) == h && handle.x > press.x && handle.y > press.y;
    }
    ASSERT_TRUE(found);
    FwScriptedTrackInput input;
    input.Move(Screen({handle.x + 10, handle.y + 5}));
    input.Release(Screen({handle.x + 20, handle.y + 10}));
    FwTrackInput* old = FwTrackSession::SetDefaultInput(&input);
    Press(handle);
    FwTrackSession::SetDefaultInput(old);
    EXPECT_GT(box->Attributes().geometry.width, width);
    EXPECT_EQ(UndoText(), "Undo Resize Frame");
    EXPECT_EQ(tool->ActiveBox(), box);
    doc->OnEditUndo();
    EXPECT_EQ(box->Attributes().geometry.width, width);
}

TEST_F(TextToolTest, EmptyFirstParagraphFillingTheFirstBoxShowsOnceAndArrowsCrossIt)
{
    // A height of 25 has room for one line of 15 but not for two, so the empty paragraph fills the
    // first box and "bbb" begins the second.
    NewChain({"", "bbb"}, 25);
    ASSERT_EQ(first->Lines().Count(), 1);
    ASSERT_GE(second->Lines().Count(), 1);
    EXPECT_EQ(second->Lines().Line(1).paragraph, 1) << "the empty paragraph shows in the first box only";
    Edit(second, 0, 0);
    EXPECT_EQ(Caret(), (StoryPosition{1, 0}));
    Key(Qt::Key_Left);
    EXPECT_EQ(tool->ActiveBox(), first);
    // The previous paragraph is empty, so its end and its start are the same position, 0.
    EXPECT_EQ(Caret(), (StoryPosition{0, 0}));
    Key(Qt::Key_Right);
    EXPECT_EQ(tool->ActiveBox(), second);
    EXPECT_EQ(Caret(), (StoryPosition{1, 0}));
}

TEST_F(TextToolTest, LinkedBoxAfterAnEmptyParagraphStartsWithTheNextOne)
{
    // The first box holds two lines: "aaa" and the empty paragraph; the second goes on after.
    CFText* first = NewBox({"aaa", "", "bbb"}, 200, 36);
    // These locals hide the fixture's first and second. A height of 36 holds two lines, 30 points,
    // so the first box is full after "aaa" and the empty paragraph.
    CFText* second = NewBox({""}, 200, 36, -100, 40);
    doc->Stories()->DeleteById(uint16(second->Placement().storyId));
    doc->Frames()->LinkBoxAfter(first->Placement().frameId, second);
    doc->Frames()->ReflowBox(first->Placement().frameId, false);
    doc->Frames()->ReflowBox(second->Placement().frameId, false);
    ASSERT_EQ(first->Lines().Count(), 2);
    ASSERT_GE(second->Lines().Count(), 1);
    EXPECT_EQ(second->Lines().Line(1).paragraph, 2) << "the empty paragraph shows once";
    EXPECT_EQ(second->Lines().Line(1).first, 0);

    // Typing in the second box goes into its own text.
    Edit(second, 0, 3);
    Type("!");
    EXPECT_EQ(Story(second)[2], std::string("bbb!\r"));
}

// Two linked boxes: the first holds the two lines "aaa" and "bbb" and is full.
class LinkedTextToolTest : public TextToolTest {
protected:
    void SetUp() override
    {
        TextToolTest::SetUp();
        if (HasFatalFailure()) return;
        // The first box holds the two lines "aaa" and "bbb" and is full.
        NewChain({"aaa", "bbb"}, 40);
        // NewChain can fail on an assertion of its own, which returns from NewChain and not from
        // here.
        if (HasFatalFailure()) return;
        // The tests of this fixture depend on this start: two lines take 30 of the 40 points and a
        // third would need 45, so the next line that is added has to go to the second box, which
        // is still empty.
        ASSERT_EQ(first->Lines().Count(), 2);
        ASSERT_EQ(second->Lines().Count(), 0);
    }
};

TEST_F(LinkedTextToolTest, TypingPastAFullBoxGoesOnInTheNextBoxAndArrowsComeBack)
{
    // The caret is behind "bbb", the last character of the full box, so Return makes a third
    // paragraph that has no room there.
    Edit(first, 1, 3);
    Key(Qt::Key_Return, "\r");
    Type("xy");
    Settle();
    EXPECT_EQ(Story(first), (std::vector<std::string>{"aaa\r", "bbb\r", "xy\r"}));
    EXPECT_EQ(tool->ActiveBox(), second) << "the caret's line is shown by the second box";
    ASSERT_GE(second->Lines().Count(), 1);
    EXPECT_EQ(second->Lines().Line(1).paragraph, 2);
    EXPECT_EQ(Caret(), (StoryPosition{2, 2}));
    EXPECT_EQ(first->Lines().Count(), 2);

    // Left to the paragraph's start stays in the second box, once more goes back to the first.
    Key(Qt::Key_Left);
    Key(Qt::Key_Left);
    EXPECT_EQ(tool->ActiveBox(), second);
    EXPECT_EQ(Caret(), (StoryPosition{2, 0}));
    Key(Qt::Key_Left);
    EXPECT_EQ(tool->ActiveBox(), first);
    // Position 3 is behind "bbb" and before its mark: stepping back over a paragraph's start lands
    // at the end of the one before it.
    EXPECT_EQ(Caret(), (StoryPosition{1, 3}));
    // Down from the last line of the first box goes on into the second; Up comes back.
    Key(Qt::Key_Down);
    EXPECT_EQ(tool->ActiveBox(), second);
    EXPECT_EQ(Caret().paragraph, 2);
    Key(Qt::Key_Up);
    EXPECT_EQ(tool->ActiveBox(), first);
    EXPECT_EQ(Caret().paragraph, 1);
}

TEST_F(LinkedTextToolTest, WordsTypedAtTheEndOfAFullBoxWrapIntoTheNextBox)
{
    Edit(first, 1, 3);
    // 19 characters fit a line: the word after the line's end wraps onto a line of the next box.
    Type(" cccc dddd eeee ffff");
    Settle();
    EXPECT_EQ(Story(first)[1], std::string("bbb cccc dddd eeee ffff\r"));
    EXPECT_EQ(tool->ActiveBox(), second);
    ASSERT_GE(second->Lines().Count(), 1);
    EXPECT_EQ(second->Lines().Line(1).paragraph, 1);
    // "bbb cccc dddd eeee" is 18 characters and fits the line of 19; with " ffff" it would be 23,
    // so "ffff" wraps. Paragraph 1 is then shown by both boxes, and the caret at 23 belongs to the
    // part in the second.
    EXPECT_EQ(Caret(), (StoryPosition{1, 23}));
}

TEST_F(LinkedTextToolTest, QueuedKeysThatFillTheBoxLeaveTheCaretInTheNextBox)
{
    Edit(first, 1, 3);
    for (const char c : std::string(" cccc dddd eeee ffff"))
        QCoreApplication::postEvent(view, new QKeyEvent(QEvent::KeyPress, c == ' ' ? Qt::Key_Space : c - 32,
                                                         Qt::NoModifier, QString(QChar(c))));
    // The same text as in the test above, but with the keys waiting in the queue together, so the
    // caret has to change boxes while later keys are still to come.
    Settle();
    Settle();
    EXPECT_EQ(Story(first)[1], std::string("bbb cccc dddd eeee ffff\r"));
    EXPECT_EQ(tool->ActiveBox(), second);
    EXPECT_EQ(Caret(), (StoryPosition{1, 23}));
}

// A box of the chain that the edit reflows elsewhere on the page is drawn again at once, as a
// fresh drawing of the sheet draws it.
TEST_F(LinkedTextToolTest, TheNextBoxReflowedByTypingInTheFirstShowsAtOnce)
{
    Edit(first, 0, 0);
    // "aaa" grows past its line, so "bbb" moves on into the second box; the caret stays.
    Type("xxxxxxxxxxxxxxxxxx");
    Settle();
    EXPECT_EQ(tool->ActiveBox(), first);
    ASSERT_GE(second->Lines().Count(), 1);
    plat::Rect area;
    // Just the second box's rectangle is compared, so the caret in the first one plays no part.
    // The bounds are turned into device pixels because the pictures are cut by them.
    second->GetBounds(&area, 0, true);
    view->RectToDevice(&area);
    const QRect r(area.left, area.top, area.right - area.left, area.bottom - area.top);
    const QImage shown = Picture().copy(r);
    EXPECT_EQ(shown, FreshPicture().copy(r));
}

TEST_F(TextToolTest, ActivatingABoxSetsTheViewsBackgroundToWhite)
{
    CFText* box = NewBox({"abc"});
    // Red is set first so that the white found afterwards must have been set by activating the
    // box.
    view->CurrentDc().SetBkColor(plat::Rgb(255, 0, 0));
    Edit(box, 0, 1);
    EXPECT_EQ(view->CurrentDc().GetBkColor(), plat::Rgb(255, 255, 255));
}

// ---------------------------------------------------------------- rotated boxes

TEST_F(TextToolTest, RotatedBoxIsStraightWhileEditedAndTurnsBackAfter)
{
    CFText* box = NewBox({"turned"});
    box->Attributes().geometry.angle = 30.0f;
    box->Recompute(true);
    // Placed 80 below the middle, while the first box ends at 50 when it is straight, so that a
    // click on either one is not taken by the other.
    CFText* other = NewBox({"other"}, 100, 40, -100, 80);
    doc->SelectTool(kToolText, 0);
    Click(CharAt(box, 0, 1));
    ASSERT_EQ(tool->ActiveBox(), box);
    EXPECT_EQ(box->Attributes().geometry.angle, 0.0f);
    Click(CharAt(other, 0, 1));
    EXPECT_EQ(tool->ActiveBox(), other);
    // The angles are compared exactly on purpose: the box must get back the very value it had, not
    // one worked out again.
    EXPECT_EQ(box->Attributes().geometry.angle, 30.0f);
    // Again, and then another tool.
    Click(CharAt(box, 0, 1));
    EXPECT_EQ(box->Attributes().geometry.angle, 0.0f);
    doc->SelectTool(kToolSelect, 0);
    EXPECT_EQ(box->Attributes().geometry.angle, 30.0f);
}

// ---------------------------------------------------------------- fields and page numbers

TEST_F(TextToolTest, FieldInsertsItsBracketedNameAndBeepsInsideAField)
{
    CFText* box = NewBox({"Dear "});
    Edit(box, 0, 5);
    int32 position = -1;
    // SetDatabaseField takes a position in the field list and not a field id, so the position of
    // the first name is searched for. The bound of 80 ends the search when the field is not
    // listed.
    for (int32 i = 0; i < 80 && position < 0; ++i)
        if (GetFieldIdAtListIndex(i, 0, 2) == kFieldFirstName) position = i;
    ASSERT_GE(position, 0);
    tool->SetDatabaseField(position);
    EXPECT_EQ(Story(box)[0], std::string("Dear [FirstName]\r"));
    bool enabled = false;
    UndoText(&enabled);
    EXPECT_TRUE(enabled) << "a field insertion is a Change Text step";

    plat::ScopedBeepRecorder beeps;
    tool->RebindTextManager();
    Engine().SetCaretRaw(9);
    tool->RebindTextManager();
    // In "Dear [FirstName]" the brackets stand at 5 and 15, so a caret at 9 is inside the field.
    // Inserting there must leave the text alone and beep once.
    Click(CharAt(box, 0, 9));
    tool->SetDatabaseField(position);
    EXPECT_EQ(Story(box)[0], std::string("Dear [FirstName]\r"));
    EXPECT_EQ(beeps.recorder.beeps.size(), size_t(1));
}

TEST_F(TextToolTest, PageNumbersByStyleAndOnThePasteboard)
{
    // Enough pages are added for page 27, the highest one used below.
    doc->InsertPages(1, 30, 0, 0);
    struct Case {
        int16 page;
        int32 style;
        const char* text;
    };
    // The styles are 0 for digits, 1 for upper-case Roman, 2 for lower-case Roman and 3 for
    // letters, where page 27 starts again with doubled letters after Z: "AA". The space behind the
    // number is part of the inserted text.
    for (const Case& c : {Case{14, 2, "xiv "}, Case{27, 3, "AA "}, Case{5, 0, "5 "}, Case{4, 1, "IV "}}) {
        // Leaves the box of the previous case before the page changes, so the text tool does not
        // carry it along.
        doc->SelectTool(kToolSelect, 0);
        doc->GoToPage(c.page);
        Settle();
        CFText* box = NewBox({""});
        Edit(box, 0, 0);
        EXPECT_EQ(tool->PageNumberText(c.style), c.text) << "page " << c.page;
        // The Insert Page Number item of the style: 33306, or 33307 + style.
        doc->RouteCommand(uint32(c.style == 0 ? 33306 : 33307 + c.style));
        EXPECT_EQ(Story(box)[0], std::string(c.text) + "\r");
        // A later layout keeps the number.
        doc->Frames()->ReflowBox(box->Placement().frameId, false);
        EXPECT_EQ(Story(box)[0], std::string(c.text) + "\r");
    }
    // A box beside the label is on the pasteboard.
    doc->SelectTool(kToolSelect, 0);
    plat::Rect pasteboard;
    doc->GetPasteboardRect(&pasteboard);
    CFText* aside = NewBox({""}, 60, 30);
    FrameGeometry& g = aside->Attributes().geometry;
    g.x = pasteboard.left + 2;
    g.y = pasteboard.top + 2;
    aside->Recompute(true);
    doc->SelectTool(kToolText, 0);
    // The box is activated directly rather than by a click, so it need not be in the visible part
    // of the view.
    tool->ActivateBox(aside, 1);
    EXPECT_EQ(tool->PageNumberText(2), "- ");
}

// ---------------------------------------------------------------- formatting

TEST_F(TextToolTest, LeadingStepsFromTheLeadingAtTheCaret)
{
    CFText* box = NewBox({"leading"});
    Edit(box, 0, 2);
    tool->SetLeading(12);
    ParagraphAttributes a;
    tool->RebindTextManager();
    Engine().GetParagraphAttributes(&a);
    ASSERT_EQ(a.leading, 12);
    // Negative values are steps and not sizes: -1 raises the leading at the caret by one, from 12
    // to 13, and -2 lowers it by one again. Positive values are set as they are.
    tool->SetLeading(int16(-1));
    tool->RebindTextManager();
    Engine().GetParagraphAttributes(&a);
    EXPECT_EQ(a.leading, 13);
    EXPECT_EQ(tool->Style().paragraph.leading, 13);
    tool->SetLeading(int16(-2));
    tool->RebindTextManager();
    Engine().GetParagraphAttributes(&a);
    EXPECT_EQ(a.leading, 12);
}

// ---------------------------------------------------------------- the caret

class TextCaretTest : public TextToolTest {
protected:
    void Focus()
    {
        Frame()->activateWindow();
        QApplication::setActiveWindow(Frame());
        // The caret blinks while the view has the keyboard focus, which some platforms do not
        // grant to a test window. The tests check for it after this call and skip themselves
        // without it.
        view->setFocus(Qt::OtherFocusReason);
        Settle();
    }
    // Runs the event loop for a while.
    static void Wait(int ms)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
};

TEST_F(TextCaretTest, BlinksWithFocusAndKeepsItsStateWithout)
{
    CFText* box = NewBox({"caret"});
    Focus();
    if (QApplication::focusWidget() != view) GTEST_SKIP() << "no keyboard focus on this platform";
    // Set before Edit, since showing the caret there starts its timer.
    FwSetTimerScale(0.05); // 20 ms
    Edit(box, 0, 2);
    TextCaret& caret = tool->Caret();
    ASSERT_TRUE(caret.IsShown());
    EXPECT_TRUE(caret.IsRegistered());
    int toggles = 0;
    bool last = caret.IsDrawn();
    // Waits up to 400 ms for three changes and stops as soon as they are seen, so a slow machine
    // has room and a fast one loses no time.
    for (int i = 0; i < 40 && toggles < 3; ++i) {
        Wait(10);
        if (caret.IsDrawn() != last) ++toggles, last = caret.IsDrawn();
    }
    EXPECT_GE(toggles, 3);

    // Without the focus nothing is drawn and the state stays.
    view->clearFocus();
    Settle();
    // Either state is right here, drawn or not; what matters is that it stays the same over the
    // next 100 ms, several blink periods.
    const bool kept = caret.IsDrawn();
    const QImage still = Picture();
    Wait(100);
    EXPECT_EQ(caret.IsDrawn(), kept);
    EXPECT_EQ(Picture(), still);
    EXPECT_TRUE(caret.IsShown());
}

TEST_F(TextCaretTest, ArrowKeyErasesTheOldLineBeforeTheNewOne)
{
    CFText* box = NewBox({"abcdef"});
    Focus();
    if (QApplication::focusWidget() != view) GTEST_SKIP() << "no keyboard focus on this platform";
    Edit(box, 0, 2);
    TextCaret& caret = tool->Caret();
    caret.Hide(true);
    const QImage without = Picture();
    caret.Show(false);
    // Brings the line onto the surface at once, so the test does not depend on when the next blink
    // comes.
    caret.Refresh();
    ASSERT_TRUE(caret.IsDrawn());
    const plat::Point old = caret.Point();
    Key(Qt::Key_Right);
    EXPECT_TRUE(caret.IsDrawn());
    EXPECT_GT(caret.Point().x, old.x);
    // Erasing the new line gives the picture without any caret: no trace of the old one.
    caret.Hide(false);
    EXPECT_EQ(Picture(), without);
}

TEST_F(TextCaretTest, TwentyFirstCaretDoesNotBlinkAndDoesNotCrash)
{
    const int32 before = TextCaret::RegisteredTimers();
    std::vector<std::unique_ptr<TextCaret>> carets;
    // Starts from the carets that already hold a slot, such as one of the document's own, and
    // fills the table exactly.
    for (int i = before; i < kCaretTimerSlots; ++i) {
        carets.push_back(std::make_unique<TextCaret>(doc));
        carets.back()->Show(true);
        EXPECT_TRUE(carets.back()->IsRegistered());
    }
    EXPECT_EQ(TextCaret::RegisteredTimers(), kCaretTimerSlots);
    TextCaret extra(doc);
    extra.Show(true);
    EXPECT_NE(extra.TimerId(), 0u) << "its timer runs";
    // A timer tick finds its caret through the table. This caret got no slot, so its timer may run
    // but the ticks do not reach it, and it stays undrawn.
    EXPECT_FALSE(extra.IsRegistered());
    FwSetTimerScale(0.05);
    TextCaretTest::Wait(60);
    EXPECT_FALSE(extra.IsDrawn());
    TextCaret::OnTimer(extra.TimerId()); // an unknown id does nothing
    extra.Hide(true);
    carets.clear();
    // Destroying the carets gives their slots back. The extra one is still alive here, but it held
    // none and so does not change the count.
    EXPECT_EQ(TextCaret::RegisteredTimers(), before);
}

// ---------------------------------------------------------------- Import Text

class ImportTextTest : public TextToolTest {
protected:
    void SetUp() override
    {
        TextToolTest::SetUp();
        // The remembered folders outlive a single test, and the first import of a test is expected
        // to open with an empty folder. They are cleared again in TearDown for the tests that
        // follow.
        ForgetImportFolders();
        oldPicker = plat::SetFilePicker(&picker);
    }
    void TearDown() override
    {
        plat::SetFilePicker(oldPicker);
        ForgetImportFolders();
        TextToolTest::TearDown();
    }
    std::string File(const QString& folder, const QString& name, const QByteArray& bytes)
    {
        QDir().mkpath(dir.path() + "/" + folder);
        const QString path = dir.path() + "/" + folder + "/" + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The file is closed, and its bytes written out, when f goes out of scope, which is before
        // the caller can hand the path to an import.
        f.write(bytes);
        return path.toStdString();
    }

    QTemporaryDir dir;
    plat::RecordingFilePicker picker;
    plat::FilePicker* oldPicker = nullptr;
};

TEST_F(ImportTextTest, TextArrivesAtTheCaretAsWindows1252)
{
    CFText* box = NewBox({"ab"});
    Edit(box, 0, 1);
    // The accented letter is two bytes in the file, C3 A9 in UTF-8. In the story it has to be the
    // single byte E9 of Windows-1252, and a C3 left over would mean that the bytes were copied
    // unconverted.
    picker.Answer(File("one", "cafe.txt", QByteArray("caf\xC3\xA9")));
    EXPECT_EQ(doc->ImportText(), 0);
    ASSERT_EQ(picker.requests.size(), size_t(1));
    EXPECT_EQ(picker.requests[0].title, "Select text file");
    EXPECT_EQ(picker.requests[0].folder, "");
    const std::vector<std::string> story = Story(box);
    ASSERT_GE(story.size(), size_t(1));
    std::string all;
    // The import splits the paragraph at the caret, so the pieces are joined and searched for the
    // text wherever it ended up.
    for (const std::string& p : story) all += p;
    EXPECT_NE(all.find("caf\xE9"), std::string::npos) << all;
    EXPECT_EQ(all.find('\xC3'), std::string::npos);

    // The second import opens in the first file's folder; a cancelled one imports nothing.
    picker.Answer(std::nullopt);
    // Cancelling is not an error and answers 0 like a finished import; the 1 is kept for a tool
    // that cannot take the text.
    EXPECT_EQ(doc->ImportText(), 0);
    ASSERT_EQ(picker.requests.size(), size_t(2));
    EXPECT_EQ(picker.requests[1].folder, (dir.path() + "/one/").toStdString());
}

TEST_F(ImportTextTest, CaretEndsAfterTheImportedText)
{
    struct Case {
        QByteArray file;
        std::vector<std::string> story; // after "x" is typed
    };
    // Each line is a paragraph of its own between the halves of the split paragraph; the caret
    // stays after the last character, or after the last line end when the file ends with one.
    const Case cases[] = {
        {"abc", {"a\r", "abcx\r", "b\r"}},
        {"abc\r\n", {"a\r", "abc\r", "xb\r"}},
        {"one\ntwo", {"a\r", "one\r", "twox\r", "b\r"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        CFText* box = NewBox({"ab"});
        Edit(box, 0, 1);
        picker.Answer(File("caret", QString::number(n++) + ".txt", c.file));
        ASSERT_EQ(doc->ImportText(), 0);
        // The typed letter makes the caret visible in the story: wherever the "x" turns up is
        // where the import left it.
        Type("x");
        Settle();
        // In the second case CR and LF together count as one line end, so no empty paragraph
        // stands between "abc" and the half "b".
        EXPECT_EQ(Story(box), c.story) << c.file.toStdString();
        // The tool has to let go of the box before the box is deleted.
        doc->SelectTool(kToolSelect, 0);
        doc->DeleteFrameForGood(box);
    }
}

TEST_F(ImportTextTest, ImportPastAFullBoxLeavesTheCaretInTheNextBoxOfTheChain)
{
    NewChain({"aaa", "bbb"}, 40);
    ASSERT_EQ(first->Lines().Count(), 2);
    Edit(first, 1, 3);
    picker.Answer(File("chain", "more.txt", QByteArray("ccc")));
    ASSERT_EQ(doc->ImportText(), 0);
    EXPECT_EQ(tool->ActiveBox(), second) << "the caret's line is shown by the second box";
    EXPECT_EQ(Caret(), (StoryPosition{2, 3}));
    Type("x");
    Settle();
    // The caret stood at the end of "bbb", so the split left an empty second half, the last "\r".
    // "ccc" came between the halves as a third line, for which the first box has no room.
    EXPECT_EQ(Story(first), (std::vector<std::string>{"aaa\r", "bbb\r", "cccx\r", "\r"}));
    EXPECT_EQ(tool->ActiveBox(), second);
}

TEST_F(ImportTextTest, EmptyOrMissingFileGivesErrorImportText)
{
    CFText* box = NewBox({"ab"});
    Edit(box, 0, 1);
    plat::ScopedAlertRecorder alerts;
    picker.Answer(File("two", "empty.txt", QByteArray()));
    picker.Answer((dir.path() + "/two/missing.txt").toStdString());
    // The two answers are used in the order they were queued: first the empty file, then the
    // missing one. The folder of the missing one exists, because File created it for the empty
    // one.
    doc->ImportText();
    doc->ImportText();
    ASSERT_EQ(alerts.recorder.shown.size(), size_t(2));
    EXPECT_EQ(alerts.recorder.shown[0].text.rfind("Error import text", 0), 0u);
    EXPECT_EQ(alerts.recorder.shown[1].text.rfind("Error import text", 0), 0u);
    EXPECT_EQ(alerts.recorder.shown[0].icon, plat::AlertIcon::Error);
    EXPECT_EQ(Story(box)[0], std::string("ab\r"));

    // A path no PathSpec holds is refused and not remembered.
    picker.Answer("/" + std::string(300, 'x') + ".txt");
    doc->ImportText();
    EXPECT_EQ(alerts.recorder.shown.size(), size_t(3));
    // Even the failed imports remembered their folder, "two"; the path that was too long did not
    // replace it.
    EXPECT_EQ(LastTextFolder(), (dir.path() + "/two/").toStdString());
}

TEST_F(ImportTextTest, NothingHappensWithTheSelectionTool)
{
    NewBox({"ab"});
    doc->SelectTool(kToolSelect, 0);
    picker.Answer(File("three", "a.txt", QByteArray("x")));
    EXPECT_EQ(doc->ImportText(), 1);
    // The tool is checked before the picker opens, so the user is not asked for a file that could
    // not be placed.
    EXPECT_TRUE(picker.requests.empty());
}

TEST_F(ImportTextTest, PicturePickerOpensInTheFolderOfTheLastPicture)
{
    const std::string first = File("pictures", "one.png", QByteArray("x"));
    FwScopedModalScript script;
    std::vector<std::string> titles;
    std::vector<std::string> folders;
    auto choose = [&](const std::string& path) {
        // Queues an answer for the next dialog. It runs after choose has returned, so the path is
        // captured by value, while the lists that collect titles and folders are captured by
        // reference.
        script.runner.AnswerDialog([&, path](QDialog& d) {
            auto* dialog = qobject_cast<QFileDialog*>(&d);
            if (!dialog) return int(FwDialog::IdCancel);
            titles.push_back(dialog->windowTitle().toStdString());
            folders.push_back(dialog->directory().absolutePath().toStdString());
            if (path.empty()) return int(FwDialog::IdCancel);
            dialog->selectFile(QString::fromStdString(path));
            return int(FwDialog::IdOk);
        });
    };
    PathSpec spec;
    choose(first);
    ASSERT_TRUE(ChooseGraphicsFile(&spec));
    // The three parts join without a separator: the folder ends with a slash, and the extension
    // brings its own dot.
    EXPECT_EQ(PathSpecFolder(&spec) + std::string(PathSpecField(spec.name)) + std::string(PathSpecField(spec.extension)),
              first);
    EXPECT_EQ(LastPictureFolder(), (dir.path() + "/pictures/").toStdString());
    choose("");
    EXPECT_FALSE(ChooseGraphicsFile(&spec));
    ASSERT_EQ(titles.size(), size_t(2));
    EXPECT_EQ(titles[0], "Select graphics file");
    // The dialog reports its folder without the closing slash that LastPictureFolder keeps, hence
    // the two spellings of the same folder.
    EXPECT_EQ(folders[1], (dir.path() + "/pictures").toStdString());
    EXPECT_EQ(LastTextFolder(), "") << "the two pickers remember apart";
}

TEST_F(TextToolTest, PageChangeLeavesTheBoxAndComesBackToItsStory)
{
    doc->InsertPages(1, 1, 0, 0);
    CFText* box = NewBox({"stays"});
    // The story id is kept rather than the pointer: the frame object is made anew when page 1
    // comes back, while the id still names the same text.
    const int16 story = box->Placement().storyId;
    Edit(box, 0, 2);
    doc->GoToPage(2); // the box's frame object goes with its page
    Settle();
    // The tool must drop its pointer when the page goes, since the box it points to no longer
    // exists.
    EXPECT_EQ(tool->ActiveBox(), nullptr);
    doc->GoToPage(1);
    Settle();
    ASSERT_NE(tool->ActiveBox(), nullptr);
    EXPECT_EQ(tool->ActiveBox()->Placement().storyId, story);
}

} // namespace
