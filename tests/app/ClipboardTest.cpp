// The clipboard store and viewer on a real label window and the in-process system clipboard:
// frames and styled text out and back, other programs' text and pictures, markers of other
// runs, the paste table, the viewer's texts, start-up and exit.
#include "app/Clipboard.h"
#include "app/tools/SelectTool.h"
#include "document/FGroup.h"
#include "document/FPict.h"
#include "document/FText.h"
#include "document/FrameTextHost.h"
#include "document/Frames.h"
#include "document/StoryTable.h"
#include "platform/EmfWriter.h"
#include "platform/StringTable.h"
#include "support/FontText.h"
#include "support/TFileMng.h"
#include "tests/app/tools/ToolTestKit.h"
#include "tests/common/TestUtil.h"
#include "text/LTxtMng.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QBuffer>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>

#include <cstdlib>

namespace {

using tooltest::Settle;
using tooltest::ToolWindowTest;

// The document's text host with a whole-story selection and the clipboard's store.
class ClipTextHost : public FrameTextHost {
public:
    using FrameTextHost::FrameTextHost;
    bool IsStorySelected() const override { return wholeStory; }
    TextBoxLink* ActiveTextBox() const override { return box; }
    // Looked up at each call instead of being kept, because a test may destroy the clipboard
    // window and create another. It is null while there is no clipboard.
    CLTxtMng* ClipboardTextEngine() const override { return TheClipboard() ? TheClipboard()->TextStore() : nullptr; }
    bool wholeStory = true;
    // The box the host reports as active. The tests point it at the source before a text copy and
    // at the target before a text paste; it is not owned here.
    TextBoxLink* box = nullptr;
};

// Stands for the text tool: the clipboard only asks which tool is current.
class StandInTextTool : public CUndefTool {
public:
    using CUndefTool::CUndefTool;
    int16 GetToolNumber() const override { return kToolText; }
};

// A snapshot of one paragraph, taken out of the engine by value. A document's engine holds one
// loaded story at a time, so two stories can be compared only after at least one has been copied
// out like this.
struct Paragraph {
    std::string text; // without the mark
    std::vector<AttributeRun> runs;
    uint32 style = 0;
    uint8 blocks = 0;
};

// Adds the clipboard window, the selection tool and a replaceable text host to the label window of
// the base fixture. The clipboard window belongs to the application and not to the fixture; a test
// that destroys it must fetch clip again before using it, and TearDown leaves clip alone for the
// same reason.
class ClipboardTest : public ToolWindowTest {
protected:
    void SetUp() override
    {
        ToolWindowTest::SetUp();
        clip = ClipboardWindow();
        ASSERT_NE(clip, nullptr);
        ASSERT_EQ(TheClipboard(), clip);
        tool = dynamic_cast<CFrameTool*>(doc->Tool(kToolSelect));
        ASSERT_NE(tool, nullptr);
        ASSERT_EQ(doc->CurrentToolNumber(), kToolSelect);
        // Pastes land at the visible corner by default, so a result doesn't depend on where the
        // real mouse happens to be.
        SetMouseOutside();
    }
    void TearDown() override
    {
        // The cursor source is static and would otherwise reach into the next test.
        CClipboard::SetCursorSource(nullptr);
        if (doc && savedHost) doc->Stories()->TextEngine()->SetHost(savedHost);
        QGuiApplication::clipboard()->clear();
        ToolWindowTest::TearDown();
    }

    static QClipboard* System() { return QGuiApplication::clipboard(); }
    // QClipboard takes ownership of the data, so it has to be allocated with new, handed over once
    // and not deleted or changed afterwards.
    static void SetSystem(QMimeData* data) { System()->setMimeData(data); }
    static QMimeData* TextData(const QByteArray& utf8)
    {
        auto* d = new QMimeData;
        d->setData(QStringLiteral("text/plain"), utf8);
        return d;
    }
    void SetMouseAt(plat::Point viewPoint)
    {
        // The global position is worked out now and captured by value. A later scroll or move of
        // the view does not take the pretended mouse along.
        const QPoint global = Screen(viewPoint);
        CClipboard::SetCursorSource([global] { return global; });
    }
    void SetMouseOutside()
    {
        // A point 500 pixels left of and above the view's origin, and therefore outside the view
        // wherever its window stands.
        const QPoint far = view->mapToGlobal(QPoint(-500, -500));
        CClipboard::SetCursorSource([far] { return far; });
    }
    // The part of the document the view shows, in document units. Its left and top are the corner
    // at which a paste is expected when the mouse is elsewhere.
    plat::Rect VisibleDoc() const
    {
        plat::Rect r;
        view->GetLogicalClientRect(&r);
        doc->ScreenToDocRect(&r);
        return r;
    }
    // A new label document at 100 %, made active, and its view; null when none opened.
    CLabelsDoc* OpenSecondDocument(CLabelsView** secondView)
    {
        // Goes through the frame's command as a menu choice would, then lets the events run so
        // that the new window is up before the active document is asked for. If nothing opened,
        // the first document is still the active one, which the comparison with doc catches.
        Frame()->SendCommand(CLabelsApp::IdFileNewLabel);
        Settle();
        auto* second = dynamic_cast<CLabelsDoc*>(Frame()->ActiveDocument());
        auto* child = dynamic_cast<CChildFrame*>(Frame()->ActiveChild());
        if (!second || second == doc || !child) return nullptr;
        *secondView = child->LabelView();
        second->SetZoomLevel(kZoom100, false);
        Settle();
        return second;
    }
    // Reports a failed creation but does not stop the test, so callers that go on to use the frame
    // have to check for null themselves.
    CFUndef* NewFrame(int16 kind, plat::Rect r)
    {
        CFUndef* f = doc->CreateFrame(kind);
        EXPECT_NE(f, nullptr);
        if (!f) return nullptr;
        f->SetBounds(r);
        f->MarkChanged(false, false);
        return f;
    }
    std::vector<CFUndef*> FramesOfKind(int16 kind) const
    {
        std::vector<CFUndef*> out;
        for (int32 i = 0; i < pages->FrameCountOnDisplay(); ++i)
            if (pages->FrameAt(i)->GetKind() == kind) out.push_back(pages->FrameAt(i));
        return out;
    }
    ClipTextHost& UseTextHost()
    {
        CLTxtMng* engine = doc->Stories()->TextEngine();
        if (!savedHost) savedHost = engine->Host();
        textHost = std::make_unique<ClipTextHost>(doc->Frames());
        engine->SetHost(textHost.get());
        return *textHost;
    }
    // A text box with its own story of these paragraphs.
    CFText* NewTextBox(plat::Rect r, const std::vector<std::string>& paragraphs)
    {
        // Creates the frame, gives it a story and types the paragraphs into the document's engine.
        // On return that engine still holds the new story with its last paragraph loaded, so a
        // caller that wants another story or paragraph has to load it first.
        auto* box = dynamic_cast<CFText*>(NewFrame(kFrameKindText, r));
        EXPECT_NE(box, nullptr);
        if (!box) return nullptr;
        const uint16 story = doc->Frames()->NewStoryForBox(box, 0);
        EXPECT_NE(story, 0);
        CLTxtMng& engine = *doc->Stories()->TextEngine();
        EXPECT_EQ(doc->Stories()->LoadById(story, 0), 0);
        for (size_t p = 0; p < paragraphs.size(); ++p) {
            // A new story already has one paragraph, which takes the first text; each further text
            // needs an appended one. The two calls report success in opposite ways: AppendEntry by
            // a value other than 0, LoadParagraph by 0.
            if (p > 0) EXPECT_NE(engine.AppendEntry(false), 0);
            else EXPECT_EQ(engine.LoadParagraph(0), 0);
            const std::string& t = paragraphs[p];
            if (!t.empty()) { EXPECT_TRUE(engine.InsertText(0, reinterpret_cast<const uint8*>(t.data()), int32(t.size()))); }
        }
        return box;
    }
    // Walks the engine by loading one paragraph after another, which leaves the last one current.
    // Works on a document's engine and on the clipboard's own text store alike.
    static std::vector<Paragraph> ParagraphsOf(CLTxtMng& engine)
    {
        std::vector<Paragraph> out;
        for (int32 i = 0; i < engine.Count(); ++i) {
            EXPECT_EQ(engine.LoadParagraph(i), 0);
            Paragraph p;
            // The character count includes the paragraph mark, which is left out here: a paragraph
            // with the text "ab" counts 3 and yields 2 characters.
            p.text.assign(reinterpret_cast<const char*>(engine.Text()), size_t(engine.CharCount() - 1));
            p.runs = engine.GetRuns();
            p.style = engine.StyleId();
            p.blocks = engine.BlockFlags();
            out.push_back(p);
        }
        return out;
    }
    // Replaces whatever story the document's engine held. Tests that copy text afterwards
    // therefore load the source story again first.
    std::vector<Paragraph> StoryParagraphs(const CFUndef* box)
    {
        EXPECT_EQ(doc->Stories()->LoadById(uint16(box->Placement().storyId), 0), 0);
        return ParagraphsOf(*doc->Stories()->TextEngine());
    }
    static void ExpectSameParagraphs(const std::vector<Paragraph>& a, const std::vector<Paragraph>& b)
    {
        // The counts are asserted before the loop because it indexes both lists by the first one's
        // size; the run counts below are asserted for the same reason. A failure leaves this
        // helper but not the test.
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(a[i].text, b[i].text);
            EXPECT_EQ(a[i].style, b[i].style);
            EXPECT_EQ(a[i].blocks, b[i].blocks);
            ASSERT_EQ(a[i].runs.size(), b[i].runs.size());
            for (size_t k = 0; k < a[i].runs.size(); ++k) {
                EXPECT_EQ(a[i].runs[k].first, b[i].runs[k].first);
                EXPECT_EQ(a[i].runs[k].end, b[i].runs[k].end);
                EXPECT_EQ(a[i].runs[k].flags, b[i].runs[k].flags);
                for (int32 s = 0; s < kRunValueSlots; ++s) EXPECT_EQ(a[i].runs[k].values[s], b[i].runs[k].values[s]);
            }
        }
    }
    // A foreign program's marker of the text kind (a well-formed one of another run).
    static QByteArray ForeignMarker(int16 kind)
    {
        // Builds a block whose first byte is 1 for text and 2 otherwise, then a token made of the
        // letter f, then four zero bytes. Kind and layout fit a real marker, so it is the token
        // that must give it away as another run's.
        QByteArray b(kClipboardMarkerBlockSize, '\0');
        b[0] = char(kind == CClipboard::kContentText ? 1 : 2);
        b.append(QByteArray(kClipboardTokenSize, 'f'));
        b.append(QByteArray(4, '\0'));
        return b;
    }

    CClipboard* clip = nullptr;
    CFrameTool* tool = nullptr;
    TextEngineHost* savedHost = nullptr;
    std::unique_ptr<ClipTextHost> textHost;
};

// ---------------------------------------------------------------- frames

TEST_F(ClipboardTest, FramesComeBackUnderTheMouseOrAtTheVisibleCorner)
{
    const plat::Rect visible = VisibleDoc();
    const int32 x0 = visible.left + 40, y0 = visible.top + 30;
    CFUndef* filled = NewFrame(kFrameKindRect, {x0, y0, x0 + 60, y0 + 40});
    ASSERT_NE(filled, nullptr);
    filled->Attributes().fillColor = 15; // black, solid
    filled->Attributes().fillPattern = 0;
    CFUndef* oval = NewFrame(kFrameKindOval, {x0 + 80, y0 + 10, x0 + 130, y0 + 50});
    CFUndef* member = NewFrame(kFrameKindRect, {x0 + 90, y0 + 60, x0 + 150, y0 + 90});
    // The group frame starts without members. The members refer to it by pushing its frame id, and
    // FitToMembers can work out the group's bounds only after they have done so.
    CFUndef* group = doc->CreateFrame(kFrameKindGroup);
    ASSERT_TRUE(oval && member && group);
    oval->PushGroupId(group->Placement().frameId);
    member->PushGroupId(group->Placement().frameId);
    static_cast<CFGroup*>(group)->FitToMembers();
    tool->RedrawPage();

    CFUndef* copied[] = {filled, oval, member, group};
    // The group frame counts among the four stored frames, but it is not a frame on display. That
    // is why a paste below adds 3 to one count and 1 to the other.
    ASSERT_EQ(clip->CopyFrames(copied, 4), 0);
    EXPECT_EQ(clip->ContentKind(), CClipboard::kContentFrames);
    EXPECT_EQ(clip->StoredFrameCount(), 4);

    // Another program sees the frames' picture on white.
    const QMimeData* data = System()->mimeData();
    ASSERT_TRUE(data && data->hasImage());
    const QImage image = qvariant_cast<QImage>(data->imageData());
    // The picture spans the union of the frames: from x0 to the second rectangle's right edge at
    // x0 + 150, and from y0 to its bottom at y0 + 90.
    EXPECT_EQ(image.width(), 150);
    EXPECT_EQ(image.height(), 90);
    EXPECT_EQ(QColor(image.pixel(30, 20)), QColor(Qt::black)) << "inside the filled rectangle";
    // Column 70 lies right of the filled rectangle, which ends at 60, and left of the oval, which
    // starts at 80.
    EXPECT_EQ(QColor(image.pixel(70, 80)), QColor(Qt::white)) << "outside every frame";

    // The same stored frames are pasted twice, so the first paste must not use them up. Counts are
    // taken afresh in each round because the first round's copies stay on the page.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        plat::Point target; // document units
        if (round == 0) {
            // The mouse is given in view coordinates but frames are placed in document units, so
            // the expected corner is converted before it is compared.
            const plat::Point mouseView{press.x + 10, press.y + 20};
            SetMouseAt(mouseView);
            target = mouseView;
            doc->ScreenToDocPoint(&target);
        } else {
            SetMouseOutside();
            target = {visible.left, visible.top};
        }
        const int32 before = pages->FrameCountOnDisplay();
        const int32 groupsBefore = pages->GroupFrameCount();
        clip->Paste(*doc);
        ASSERT_EQ(pages->FrameCountOnDisplay(), before + 3);
        ASSERT_EQ(pages->GroupFrameCount(), groupsBefore + 1);
        CFUndef* pastedGroup = pages->GroupFrameAt(pages->GroupFrameCount() - 1);
        ASSERT_NE(pastedGroup, group);
        // The three new frames are on top, in the copied order, equal but for the move.
        for (int32 k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            CFUndef* original = copied[k];
            CFUndef* copy = pages->FrameAt(before + k);
            EXPECT_EQ(copy->GetKind(), original->GetKind());
            FrameAttributes expected = original->Attributes();
            // The whole set moves by one offset, which takes its top left corner (x0, y0) to the
            // target. The oval, 80 to the right and 10 below that corner, lands at target.x + 80
            // and target.y + 10. All other attributes must match the original.
            expected.geometry.x = original->Attributes().geometry.x - x0 + target.x;
            expected.geometry.y = original->Attributes().geometry.y - y0 + target.y;
            EXPECT_TRUE(copy->Attributes() == expected);
            EXPECT_TRUE(tool->IsSelected(copy));
            if (k > 0) {
                // The copies form their own group.
                EXPECT_EQ(copy->CountGroupIds(), 1);
                EXPECT_EQ(copy->GetGroupId(0), pastedGroup->Placement().frameId);
            } else {
                EXPECT_EQ(copy->CountGroupIds(), 0);
            }
        }
        EXPECT_EQ(oval->GetGroupId(0), group->Placement().frameId) << "the originals keep theirs";
    }
}

// A paste is one step: Undo takes the pasted frames and their group off the page (held, neither
// shown nor part of the document), Redo puts the same frames back where they stood, and a step
// that replaces an undone paste deletes its frames for good.
TEST_F(ClipboardTest, APasteIsAStepThatUndoTakesOffAndRedoPutsBack)
{
    const plat::Rect visible = VisibleDoc();
    const int32 x0 = visible.left + 40, y0 = visible.top + 30;
    CFUndef* lone = NewFrame(kFrameKindRect, {x0, y0, x0 + 60, y0 + 40});
    CFUndef* oval = NewFrame(kFrameKindOval, {x0 + 80, y0, x0 + 130, y0 + 40});
    CFUndef* member = NewFrame(kFrameKindRect, {x0 + 80, y0 + 50, x0 + 130, y0 + 80});
    CFUndef* group = doc->CreateFrame(kFrameKindGroup);
    ASSERT_TRUE(lone && oval && member && group);
    oval->PushGroupId(group->Placement().frameId);
    member->PushGroupId(group->Placement().frameId);
    static_cast<CFGroup*>(group)->FitToMembers();
    CFUndef* copied[] = {lone, oval, member, group};
    ASSERT_EQ(clip->CopyFrames(copied, 4), 0);
    SetMouseOutside();
    clip->Paste(*doc);
    // Three originals and three copies are on display, with the originals at 0 to 2 and the copies
    // at 3 to 5. The copied group is the second of two group frames.
    ASSERT_EQ(pages->FrameCountOnDisplay(), 6);
    ASSERT_EQ(pages->GroupFrameCount(), 2);
    std::vector<CFUndef*> pasted{pages->FrameAt(3), pages->FrameAt(4), pages->FrameAt(5), pages->GroupFrameAt(1)};
    std::vector<uint16> ids;
    // The ids are kept beside the pointers because the last part of the test asks about frames
    // that have been deleted, when a pointer could no longer be followed.
    for (CFUndef* f : pasted) ids.push_back(f->Placement().frameId);
    char text[kUndoTextSize];
    ASSERT_TRUE(tool->GetUndoText(text));
    EXPECT_STREQ(text, "Undo Paste");
    // True for a frame that is still in the frame table but flagged as deleted, which is the state
    // between an undone paste and its redo.
    auto held = [&](uint16 id) {
        FrameTableEntry e;
        return doc->Frames()->GetEntry(id, &e) >= 0 && (e.head.flags & kFrameDeleted) != 0;
    };

    tool->DoUndo();
    EXPECT_EQ(pages->FrameCountOnDisplay(), 3);
    EXPECT_EQ(pages->GroupFrameCount(), 1);
    for (uint16 id : ids) EXPECT_TRUE(held(id)) << id;
    EXPECT_EQ(tool->Count(), 0);
    ASSERT_TRUE(tool->GetUndoText(text));
    EXPECT_STREQ(text, "Redo Paste");

    // DoUndo switches between the two states: the first call took the paste off, this one puts it
    // back, and the third takes it off again. The text from GetUndoText names what the next call
    // will do.
    tool->DoUndo();
    ASSERT_EQ(pages->FrameCountOnDisplay(), 6);
    ASSERT_EQ(pages->GroupFrameCount(), 2);
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(pages->FrameAt(int32(3 + k)), pasted[k]) << "the same frame in its place";
    EXPECT_EQ(pages->GroupFrameAt(1), pasted[3]);
    for (uint16 id : ids) EXPECT_FALSE(held(id)) << id;
    EXPECT_EQ(tool->Count(), 3) << "the frames put back are selected";

    tool->DoUndo();
    // The step is dropped while the paste is undone, so nothing could bring the held frames back.
    // They must then leave the frame table altogether, which shows as a negative result from
    // GetEntry.
    doc->SetUndoHolder(nullptr); // another step ends this one
    for (uint16 id : ids) {
        FrameTableEntry e;
        EXPECT_LT(doc->Frames()->GetEntry(id, &e), 0) << "frame " << id << " is still in the frame table";
    }
    EXPECT_EQ(pages->FrameCountOnDisplay(), 3);
}

TEST_F(ClipboardTest, FrameCopyRefusalsLeaveTheClipboardAlone)
{
    // Known text is put on the clipboard first, so a refused copy that still cleared or replaced
    // the contents would show.
    SetSystem(TextData("kept"));
    EXPECT_EQ(clip->CopyFrames(nullptr, 0), 1);
    // A list whose single entry is null is refused with the same result as an empty list.
    CFUndef* none[] = {nullptr};
    EXPECT_EQ(clip->CopyFrames(none, 1), 1);
    EXPECT_EQ(System()->text(), QStringLiteral("kept"));
}

// ---------------------------------------------------------------- picture frames

// A picture of w x h: white with a red (or other) block and a blue corner, so a wrong or missing
// picture shows.
PictureHandle TwoColourPicture(int32 w, int32 h, plat::ColorRef block = 0x000000FF)
{
    // The block covers columns 5 to 24 and rows 4 to 15, the corner the first 4 columns and rows.
    // They do not overlap, which gives 240 + 16 = 256 coloured pixels at full size. Colour values
    // hold red in the lowest byte, so 0x000000FF is red and 0x00FF0000 is blue.
    PictureHandle p = NewPictureHandle();
    EXPECT_EQ(AllocatePicture(p, w, h, 24), 0);
    for (int32 y = 0; y < h; ++y)
        for (int32 x = 0; x < w; ++x) {
            plat::ColorRef c = 0x00FFFFFF;
            if (x >= 5 && x < 25 && y >= 4 && y < 16) c = block;
            if (x < 4 && y < 4) c = 0x00FF0000;
            SetPicturePixelColor(p, x, y, c);
        }
    return p;
}

// The picture's pixels of a frame on its window, drawn again from nothing. The frame's outline
// (black; the picture has no black) becomes white: a turned outline's dots depend on where the
// frame lies.
QImage PicturePixels(CLabelsView* v, CCurrPageMng* p, CFUndef* frame)
{
    // Asks for a full redraw, then cuts the frame's rectangle out of the view's own surface.
    // Frames that overlap this one would be in the image too, so callers keep compared frames
    // apart or remove the others first.
    p->SetRedrawState(1);
    v->Redraw();
    v->repaint();
    plat::Rect r;
    frame->GetBounds(&r, 0, true);
    v->RectToDevice(&r);
    QImage image = v->Surface().Image().copy(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
    for (int32 y = 0; y < image.height(); ++y)
        for (int32 x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == qRgb(0, 0, 0)) image.setPixel(x, y, qRgb(255, 255, 255));
    return image;
}

TEST_F(ClipboardTest, PictureFramesCarryTheirPictureIntoThePaste)
{
    pmltest::TempDir folder;
    {
        QImage file(30, 20, QImage::Format_RGB32);
        file.fill(Qt::white);
        for (int32 y = 2; y < 12; ++y)
            for (int32 x = 3; x < 20; ++x) file.setPixel(x, y, qRgb(0, 160, 0));
        ASSERT_TRUE(file.save(folder.File(QStringLiteral("linked.png"))));
    }
    const plat::Rect visible = VisibleDoc();
    const int32 x0 = visible.left + 60, y0 = visible.top + 50;
    struct Case {
        const char* name;
        bool linked; // a picture file named, not embedded
        float angle;
    };
    for (const Case& c : {Case{"embedded", false, 0.0f}, Case{"linked file", true, 0.0f}, Case{"turned", false, 30.0f}}) {
        SCOPED_TRACE(c.name);
        auto* original = dynamic_cast<CFPict*>(NewFrame(kFrameKindPicture, {x0, y0, x0 + 40, y0 + 30}));
        ASSERT_NE(original, nullptr);
        if (c.linked) {
            PathSpec path;
            ASSERT_EQ(MakePathSpec(folder.FileStd("linked.png").c_str(), &path), 0);
            ASSERT_FALSE(original->LoadPictureFile(&path, false));
            ASSERT_EQ(original->Block().embed, 0);
        } else {
            PictureHandle picture = TwoColourPicture(40, 30);
            original->SetPictureData(&picture, true);
        }
        // Set again after the picture has gone in, so that all three cases are compared from the
        // same 40 x 30 rectangle, whatever loading the picture did to the bounds.
        original->SetBounds({x0, y0, x0 + 40, y0 + 30});
        original->Attributes().geometry.angle = c.angle;
        original->Recompute(true);
        original->MarkChanged(false, false);
        const QImage expected = PicturePixels(view, pages, original);
        ASSERT_FALSE(expected.isNull());
        // Guards the comparison itself: two blank images would be equal as well. The threshold of
        // 100 is well below the 256 coloured pixels of the embedded picture.
        int32 coloured = 0;
        for (int32 y = 0; y < expected.height(); ++y)
            for (int32 x = 0; x < expected.width(); ++x) coloured += expected.pixel(x, y) != qRgb(255, 255, 255);
        ASSERT_GT(coloured, 100) << "the original shows its picture";
        // A copy of the block, because the original frame no longer exists when the pasted ones
        // are compared with it.
        const PictBlock block = original->Block();

        CFUndef* copied[] = {original};
        ASSERT_EQ(clip->CopyFrames(copied, 1), 0);
        // The frame is about to be deleted, so the tool's selection is emptied first.
        tool->ClearSelection(false);
        ASSERT_TRUE(doc->DeleteFrameForGood(original));

        // Pasted into the same document after the original is gone, and into a second one.
        CLabelsDoc* first = doc;
        CLabelsView* secondView = nullptr;
        CLabelsDoc* second = OpenSecondDocument(&secondView);
        ASSERT_NE(second, nullptr);
        for (CLabelsDoc* target : {first, second}) {
            SCOPED_TRACE(target == first ? "same document" : "second document");
            CLabelsView* targetView = target == first ? view : secondView;
            CCurrPageMng* targetPages = target->CurrPageMng();
            // New frames are added after the existing ones, so the count before the paste is also
            // the index of the pasted frame.
            const int32 before = targetPages->FrameCountOnDisplay();
            clip->Paste(*target);
            ASSERT_EQ(targetPages->FrameCountOnDisplay(), before + 1);
            auto* pasted = dynamic_cast<CFPict*>(targetPages->FrameAt(before));
            ASSERT_NE(pasted, nullptr);
            EXPECT_TRUE(pasted->Block() == block);
            // The copy's picture lies in its own document's swap file.
            ASSERT_TRUE(pasted->Cache().screenStored);
            // Widened to 64 bits before the addition, so the end of the stored picture is computed
            // without overflow and then held against the length of the target's own file.
            EXPECT_LE(int64(pasted->Cache().screenOffset) + pasted->Block().screenSize, target->SwapFile()->GetLength());
            // A paste leaves its frame selected, and selection marks would become part of the
            // compared pixels.
            dynamic_cast<CFrameTool*>(target->Tool(kToolSelect))->ClearSelection(true);
            EXPECT_EQ(PicturePixels(targetView, targetPages, pasted), expected);
            target->DeleteFrameForGood(pasted);
        }
        // The second document is closed and the first must be active again, since the next case
        // starts on the first one's view and pages.
        second->OnCloseDocument();
        Settle();
        ASSERT_EQ(Frame()->ActiveDocument(), first);
    }
}

TEST_F(ClipboardTest, ATruncatedPictureFrameRecordIsRefused)
{
    auto* original = dynamic_cast<CFPict*>(NewFrame(kFrameKindPicture, {60, 60, 100, 90}));
    ASSERT_NE(original, nullptr);
    PictureHandle picture = TwoColourPicture(40, 30);
    original->SetPictureData(&picture, true);
    original->Block().embed = 0; // carried all the same
    CFUndef* copied[] = {original};
    ASSERT_EQ(clip->CopyFrames(copied, 1), 0);
    const int32 whole = clip->SwapFile()->GetLength();
    // The picture alone needs 40 * 30 * 3 = 3600 bytes at 24 bits, so a store no longer than this
    // plus the frame record could not contain it. The cuts below would then miss the picture.
    ASSERT_GT(whole, original->RecordSize() + 40 * 30 * 3) << "the record carries the picture";

    // Cut inside the frame record, inside the picture blocks, in the picture's size and in its bytes.
    for (int32 cut : {100, original->RecordSize() - 1, original->RecordSize() + 2, whole - 1}) {
        SCOPED_TRACE(cut);
        // Copied again in each round because the round before shortened the store.
        ASSERT_EQ(clip->CopyFrames(copied, 1), 0);
        // Shortens the store behind the clipboard's back. The clipboard still offers its frames,
        // so the paste has to notice the missing bytes while reading.
        ASSERT_EQ(SetFileLength(clip->SwapFile()->Handle(), cut), 0);
        const int32 before = pages->FrameCountOnDisplay();
        clip->Paste(*doc);
        EXPECT_EQ(pages->FrameCountOnDisplay(), before) << "nothing half-read stays";
    }
    // The whole record still pastes.
    ASSERT_EQ(clip->CopyFrames(copied, 1), 0);
    const int32 before = pages->FrameCountOnDisplay();
    clip->Paste(*doc);
    EXPECT_EQ(pages->FrameCountOnDisplay(), before + 1);
}

// An enhanced metafile of w x h reference pixels, one colour over its whole frame.
std::vector<uint8> FilledEmf(int32 w, int32 h, plat::ColorRef colour)
{
    plat::EmfWriter wr(plat::Rect{0, 0, w, h}, plat::Size{w, h}, plat::Size{w * 10, h * 10});
    // Without a pen the rectangle has no outline, and the brush alone decides the colour.
    wr.Fields(plat::EMR_SELECTOBJECT, {plat::kEmfStockObjectBit | plat::NULL_PEN});
    wr.Brush(1, plat::BS_SOLID, colour);
    wr.Fields(plat::EMR_SELECTOBJECT, {1});
    // GDI draws a rectangle one pixel smaller each way when the null pen is selected. The box
    // therefore runs to w + 1 and h + 1, so that the fill covers the whole w x h.
    wr.Box(plat::EMR_RECTANGLE, plat::Rect{0, 0, w + 1, h + 1});
    return wr.Finish();
}

// The frame shows a bitmap of 40 x 30 or a metafile of 60 x 30 with `colour` in it, in place of
// what it showed (whose swap space is freed, as the picture tool does).
void GivePicture(CFPict* f, bool metafile, plat::ColorRef colour)
{
    // Released before the new picture is stored, so its swap space is free to be taken again.
    // ACopiedPictureOutlivesItsOriginalsSpaceBeingReused depends on this order and checks that the
    // offsets stay the same.
    f->ReleasePicture(true);
    if (metafile) {
        const std::vector<uint8> emf = FilledEmf(60, 30, colour);
        MemoryHandle bits = NewHandleFromBytes(emf.data(), emf.size());
        f->SetMetafilePicture(&bits);
        DisposeHandle(&bits);
    } else {
        PictureHandle picture = TwoColourPicture(40, 30, colour);
        f->SetPictureData(&picture, true);
        DisposePicture(&picture);
    }
}

CFPict* PictureFrame(CLabelsDoc* d, plat::Point at, bool metafile)
{
    auto* f = dynamic_cast<CFPict*>(d->CreateFrame(kFrameKindPicture));
    EXPECT_NE(f, nullptr);
    if (!f) return nullptr;
    GivePicture(f, metafile, 0x000000FF);
    // The frame is as large as its picture, 60 x 30 for a metafile and 40 x 30 for a bitmap.
    f->SetBounds({at.x, at.y, at.x + (metafile ? 60 : 40), at.y + 30});
    f->Recompute(true);
    f->MarkChanged(false, false);
    return f;
}

// What a picture frame holds and shows: its picture block, its screen picture's stored bytes,
// its metafile bytes read from its document's swap file, and its pixels on the window.
struct PictureState {
    PictBlock block;
    std::vector<uint8> screen;
    std::vector<uint8> full;
    QImage pixels;
};

// The document must be the one that owns the frame, because the metafile's offset is read against
// that document's swap file. The stored bytes stay empty when the frame has no screen picture or
// no metafile, which ExpectSameState tells apart from a real match.
PictureState StateOf(CLabelsDoc* d, CLabelsView* v, CFPict* f)
{
    PictureState s;
    s.block = f->Block();
    // Taken before the frame is drawn: a pasted screen picture must have come with the frame.
    if (f->GetPictureForDrawing(0) == 0) {
        PictureHandle p = f->ScreenPicture();
        const int32 size = GetPictureStoredSize(p);
        s.screen.resize(size_t(std::max(size, 0)));
        if (size > 0) { EXPECT_EQ(StorePictureInBuffer(p, s.screen.data(), size, 0), 0); }
    }
    if (f->Cache().fullStored) {
        s.full.resize(size_t(f->Cache().fullSize));
        EXPECT_EQ(d->SwapFile()->ReadAt(f->Cache().fullOffset, f->Cache().fullSize, s.full.data()), 0);
    }
    s.pixels = PicturePixels(v, d->CurrPageMng(), f);
    return s;
}

void ExpectSameState(const PictureState& got, const PictureState& want, bool metafile)
{
    EXPECT_TRUE(got.block == want.block);
    // The wanted state is checked too, so that two empty states do not pass as equal: it must have
    // screen bytes, and it must have metafile bytes exactly when the frame shows a metafile.
    EXPECT_FALSE(want.screen.empty());
    EXPECT_EQ(got.screen, want.screen);
    EXPECT_EQ(want.full.empty(), !metafile);
    EXPECT_EQ(got.full, want.full);
    int32 coloured = 0;
    for (int32 y = 0; y < want.pixels.height(); ++y)
        for (int32 x = 0; x < want.pixels.width(); ++x) coloured += want.pixels.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(coloured, 100) << "the original shows its picture";
    EXPECT_EQ(got.pixels, want.pixels);
}

TEST_F(ClipboardTest, PastedPicturesOutliveTheDocumentTheyCameFrom)
{
    // A bitmap and a metafile copied from a second document, which is closed before the paste.
    CLabelsDoc* first = doc;
    CLabelsView* secondView = nullptr;
    CLabelsDoc* second = OpenSecondDocument(&secondView);
    ASSERT_NE(second, nullptr);
    plat::Rect visible;
    secondView->GetLogicalClientRect(&visible);
    second->ScreenToDocRect(&visible);
    // The bitmap spans 20 to 60 and the metafile starts at 80, so neither shows up in the pixels
    // taken of the other.
    CFPict* originals[] = {PictureFrame(second, {visible.left + 20, visible.top + 20}, false),
                           PictureFrame(second, {visible.left + 80, visible.top + 30}, true)};
    std::vector<PictureState> want;
    for (CFPict* f : originals) {
        ASSERT_NE(f, nullptr);
        // Taken now, because the document, its window and its swap file are gone by the time the
        // pasted frames are compared.
        want.push_back(StateOf(second, secondView, f));
    }
    CFUndef* copied[] = {originals[0], originals[1]};
    ASSERT_EQ(clip->CopyFrames(copied, 2), 0);
    // From here on the pictures can come only from what the clipboard stored for itself.
    second->OnCloseDocument();
    Settle();
    ASSERT_EQ(Frame()->ActiveDocument(), first);

    const int32 before = pages->FrameCountOnDisplay();
    clip->Paste(*doc);
    ASSERT_EQ(pages->FrameCountOnDisplay(), before + 2);
    tool->ClearSelection(true);
    for (int32 i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "bitmap" : "metafile");
        auto* pasted = dynamic_cast<CFPict*>(pages->FrameAt(before + i));
        ASSERT_NE(pasted, nullptr);
        // The pasted frames belong to the first document, so they are read through its swap file
        // and its view, while the wanted states came from the second.
        ExpectSameState(StateOf(doc, view, pasted), want[size_t(i)], i == 1);
    }
}

TEST_F(ClipboardTest, ACopiedPictureOutlivesItsOriginalsSpaceBeingReused)
{
    // Copied, then the original's picture is replaced (the new one takes the old one's swap
    // space), the original deleted and its undo step dropped: the paste shows what was copied.
    const plat::Rect visible = VisibleDoc();
    for (const bool metafile : {false, true}) {
        SCOPED_TRACE(metafile ? "metafile" : "bitmap");
        CFPict* original = PictureFrame(doc, {visible.left + 60, visible.top + 50}, metafile);
        ASSERT_NE(original, nullptr);
        const PictureState want = StateOf(doc, view, original);
        tool->ClearSelection(true);
        tool->SelectFrameOrGroup(original, false);
        // Copies by way of the tool's edit command, which works on the selection; that is why the
        // frame is selected first.
        tool->DoEdit(kEditCopy);
        ASSERT_TRUE(clip->CanPaste(0));

        const PictCacheBlock old = original->Cache();
        // The new picture has the same size and kind but a green block. A paste that still read
        // from the original's old place in the swap file would therefore show green, or other
        // bytes, in place of red.
        GivePicture(original, metafile, 0x0000C000);
        EXPECT_EQ(original->Cache().screenOffset, old.screenOffset) << "the space is reused";
        if (metafile) { EXPECT_EQ(original->Cache().fullOffset, old.fullOffset); }
        tool->ClearSelection(true);
        tool->SelectFrameOrGroup(original, false);
        const int32 before = pages->FrameCountOnDisplay();
        tool->DoEdit(kEditClear);
        ASSERT_EQ(pages->FrameCountOnDisplay(), before - 1);
        // The undo step still holds the cleared frame. Dropping it makes the original go for good,
        // so the paste cannot lean on it.
        doc->SetUndoHolder(nullptr);

        clip->Paste(*doc);
        // The count was taken with the original still there. If it was 1, clearing makes it 0, the
        // paste brings it back to 1, and the pasted frame stands at index 0.
        ASSERT_EQ(pages->FrameCountOnDisplay(), before);
        auto* pasted = dynamic_cast<CFPict*>(pages->FrameAt(before - 1));
        ASSERT_NE(pasted, nullptr);
        tool->ClearSelection(true);
        ExpectSameState(StateOf(doc, view, pasted), want, metafile);
        // Leaves the page as it was for the metafile round, which puts its frame at the same
        // place.
        doc->DeleteFrameForGood(pasted);
    }
}

TEST_F(ClipboardTest, DuplicatesOwnTheirPictures)
{
    // Duplicate stores each picture again: replacing the originals' pictures (which frees their
    // space for the new ones) and deleting the originals leave the copies whole.
    const plat::Rect visible = VisibleDoc();
    CFPict* originals[] = {PictureFrame(doc, {visible.left + 20, visible.top + 20}, false),
                           PictureFrame(doc, {visible.left + 80, visible.top + 30}, true)};
    std::vector<PictureState> want;
    for (CFPict* f : originals) {
        ASSERT_NE(f, nullptr);
        want.push_back(StateOf(doc, view, f));
    }
    const int32 before = pages->FrameCountOnDisplay();
    tool->ClearSelection(true);
    for (CFPict* f : originals) tool->SelectFrameOrGroup(f, false);
    doc->DuplicateSelection(10, 10, 1);
    ASSERT_EQ(pages->FrameCountOnDisplay(), before + 2);
    // The pointers are taken before the originals are deleted, since the deletion shifts the
    // copies down to lower indexes.
    CFUndef* copies[] = {pages->FrameAt(before), pages->FrameAt(before + 1)};
    tool->ClearSelection(true);
    for (int32 i = 0; i < 2; ++i) {
        // Replacing the picture first lets green bytes take over the space the originals used. A
        // copy that merely shared that space would now differ from its wanted state.
        GivePicture(originals[i], i == 1, 0x0000C000);
        ASSERT_TRUE(doc->DeleteFrameForGood(originals[i]));
    }
    for (int32 i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "bitmap" : "metafile");
        auto* copy = dynamic_cast<CFPict*>(copies[i]);
        ASSERT_NE(copy, nullptr);
        ExpectSameState(StateOf(doc, view, copy), want[size_t(i)], i == 1);
    }
}

// ---------------------------------------------------------------- text

TEST_F(ClipboardTest, StyledTextComesBackWithTheTextToolAndGoesOutAsUtf8)
{
    ClipTextHost& host = UseTextHost();
    // The zero byte is added as a single character because a string built from one literal would
    // end there. In stored text it is a forced line break inside the paragraph.
    const std::string first = std::string("H\xE9") + '\0' + "llo";
    CFText* source = NewTextBox({20, 20, 200, 120}, {first, "second line"});
    ASSERT_NE(source, nullptr);
    CLTxtMng& engine = *doc->Stories()->TextEngine();
    ASSERT_EQ(engine.LoadParagraph(0), 0);
    const int16 bold[] = {1};
    // The run goes from 1 to 4 within six characters, so the paragraph has both plain and bold
    // text and the comparison covers run limits as well as values.
    engine.ApplyRunInParagraph(1, 4, kRunTypeStyle, bold, true);
    const std::vector<Paragraph> original = StoryParagraphs(source);

    host.box = source;
    // Taking the snapshot walked the engine to the last paragraph, so the story is loaded afresh
    // before the copy.
    ASSERT_EQ(doc->Stories()->LoadById(uint16(source->Placement().storyId), 0), 0);
    ASSERT_EQ(clip->CopyText(*doc), 0);
    EXPECT_EQ(clip->ContentKind(), CClipboard::kContentText);
    ExpectSameParagraphs(ParagraphsOf(*clip->TextStore()), original);

    // Other programs: the forced break as a line end, the 1252 text as UTF-8.
    const QMimeData* data = System()->mimeData();
    ASSERT_NE(data, nullptr);
    // The byte E9 becomes the UTF-8 pair C3 A9, and both the zero byte and the paragraph mark
    // become a newline. The last paragraph adds no newline at the end.
    EXPECT_EQ(data->data(QStringLiteral("text/plain")), QByteArray("H\xC3\xA9\nllo\nsecond line"));
    EXPECT_EQ(data->data(QString::fromLatin1(kClipboardTextMarkerMime)), clip->MarkerBytes(CClipboard::kContentText));

    // Pasted with the text tool into an empty box.
    CFText* target = NewTextBox({20, 200, 200, 300}, {""});
    ASSERT_NE(target, nullptr);
    doc->RemoveTool(kToolText);
    ASSERT_TRUE(doc->InstallTool(kToolText, new StandInTextTool(doc)));
    doc->SelectTool(kToolText, 0);
    ASSERT_EQ(doc->CurrentToolNumber(), kToolText);
    host.box = target;
    // The host no longer reports a whole story as selected, and the target's single empty
    // paragraph is loaded next. The pasted paragraphs must then be the entire story, with no empty
    // one left over.
    host.wholeStory = false;
    ASSERT_EQ(doc->Stories()->LoadById(uint16(target->Placement().storyId), 0), 0);
    ASSERT_EQ(engine.LoadParagraph(0), 0);
    EXPECT_TRUE(clip->CanPaste(1));
    clip->PasteText(*doc);
    ExpectSameParagraphs(StoryParagraphs(target), original);
}

TEST_F(ClipboardTest, OwnTextWithTheSelectionToolBecomesANewTextBox)
{
    ClipTextHost& host = UseTextHost();
    CFText* source = NewTextBox({20, 20, 200, 120}, {"one", "three"});
    ASSERT_NE(source, nullptr);
    const std::vector<Paragraph> original = StoryParagraphs(source);
    host.box = source;
    ASSERT_EQ(doc->Stories()->LoadById(uint16(source->Placement().storyId), 0), 0);
    ASSERT_EQ(clip->CopyText(*doc), 0);
    ASSERT_TRUE(clip->CanPaste(0));

    const int32 before = pages->FrameCountOnDisplay();
    clip->Paste(*doc);
    ASSERT_EQ(pages->FrameCountOnDisplay(), before + 1);
    CFUndef* box = pages->FrameAt(before);
    EXPECT_EQ(box->GetKind(), kFrameKindText);
    EXPECT_TRUE(tool->IsSelected(box));
    ExpectSameParagraphs(StoryParagraphs(box), original);
    // "one\rthree": three lines counted, the longest 6.
    plat::Rect r;
    box->GetBounds(&r, 0, false);
    const plat::Rect visible = VisibleDoc();
    EXPECT_EQ(r.left, visible.left);
    EXPECT_EQ(r.top, visible.top);
    // The line count is the number of line ends plus 2, at 12 units a line: one paragraph mark
    // gives 3 lines and a height of 36.
    EXPECT_EQ(r.Height(), 3 * 12);
    // The width takes the longest line plus one character, so "three" counts 6, each as wide as a
    // W.
    EXPECT_EQ(r.Width(), 6 * MeasureChar('W', view->CurrentDc()));
}

// ---------------------------------------------------------------- other programs' data

TEST_F(ClipboardTest, ForeignPlainTextBecomesATextBoxAtTheVisibleCorner)
{
    SetSystem(TextData("ab\r\ncde"));
    EXPECT_EQ(clip->ForeignFormat(), CClipboard::kFormatText);
    const int32 before = pages->FrameCountOnDisplay();
    clip->Paste(*doc);
    ASSERT_EQ(pages->FrameCountOnDisplay(), before + 1);
    CFUndef* box = pages->FrameAt(before);
    EXPECT_EQ(box->GetKind(), kFrameKindText);
    plat::Rect r;
    box->GetBounds(&r, 0, false);
    const plat::Rect visible = VisibleDoc();
    EXPECT_EQ(r.left, visible.left);
    EXPECT_EQ(r.top, visible.top);
    EXPECT_EQ(r.Width(), 4 * MeasureChar('W', view->CurrentDc()));
    // Carriage return and line feed are counted separately, which gives 2 + 2 = 4 lines for the
    // height. The story itself still gets two paragraphs, as the pair ends just one.
    EXPECT_EQ(r.Height(), 4 * 12);
    const std::vector<Paragraph> story = StoryParagraphs(box);
    ASSERT_EQ(story.size(), 2u);
    EXPECT_EQ(story[0].text, "ab");
    EXPECT_EQ(story[1].text, "cde");
}

TEST_F(ClipboardTest, ForeignPictureReplacesTheSelectedPictureOrMakesAFrame)
{
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    auto* data = new QMimeData;
    data->setImageData(image);
    SetSystem(data);
    EXPECT_EQ(clip->ForeignFormat(), CClipboard::kFormatDib);
    EXPECT_TRUE(clip->CanPaste(0));
    // A picture can be pasted with the selection tool but not in the text context.
    EXPECT_FALSE(clip->CanPaste(1));

    // One picture frame selected: its picture is replaced.
    auto* picture = dynamic_cast<CFPict*>(NewFrame(kFrameKindPicture, {50, 50, 150, 150}));
    ASSERT_NE(picture, nullptr);
    tool->SelectFrameOrGroup(picture, false);
    const int32 before = pages->FrameCountOnDisplay();
    clip->Paste(*doc);
    EXPECT_EQ(pages->FrameCountOnDisplay(), before);
    int32 w = 0, h = 0;
    int16 depth = 0;
    ASSERT_TRUE(GetPictureSize(picture->ScreenPicture(), &w, &h, &depth));
    // The size comes from the clipboard image and not from the frame, which is 100 x 100.
    EXPECT_EQ(w, 30);
    EXPECT_EQ(h, 20);

    // Nothing selected: a picture frame of the image's size at the visible corner; a wider one
    // is clipped to the visible area.
    const plat::Rect visible = VisibleDoc();
    for (int32 width : {30, visible.Width() + 300}) {
        SCOPED_TRACE(width);
        QImage wide(width, 20, QImage::Format_RGB32);
        wide.fill(Qt::blue);
        auto* d = new QMimeData;
        d->setImageData(wide);
        SetSystem(d);
        // The paste before this one left its picture frame selected, and pasting now would replace
        // that frame's picture where a new frame is wanted.
        tool->ClearSelection(false);
        const int32 count = pages->FrameCountOnDisplay();
        clip->Paste(*doc);
        ASSERT_EQ(pages->FrameCountOnDisplay(), count + 1);
        CFUndef* made = pages->FrameAt(count);
        EXPECT_EQ(made->GetKind(), kFrameKindPicture);
        EXPECT_TRUE(tool->IsSelected(made));
        plat::Rect r;
        made->GetBounds(&r, 0, false);
        EXPECT_EQ(r.left, visible.left);
        EXPECT_EQ(r.top, visible.top);
        // The second image is 300 wider than the visible area, so its frame must stop at the
        // visible width, while the 30 wide one keeps its own.
        EXPECT_EQ(r.Width(), std::min(width, visible.Width()));
        EXPECT_EQ(r.Height(), 20);
    }
}

TEST_F(ClipboardTest, ImagesComeInThroughTheirBmpAndPngBytesAndBadBytesPasteNothing)
{
    QImage image(7, 5, QImage::Format_RGB32);
    image.fill(Qt::green);
    for (const char* format : {"BMP", "PNG"}) {
        SCOPED_TRACE(format);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        auto* d = new QMimeData;
        // Offers the encoded bytes under image/bmp or image/png, so the clipboard has to deal with
        // the file format and is not handed a ready image as in the test above.
        d->setData(QStringLiteral("image/") + QString::fromLatin1(format).toLower(), bytes);
        SetSystem(d);
        EXPECT_EQ(clip->ForeignFormat(), CClipboard::kFormatDib);
        tool->ClearSelection(false);
        const int32 count = pages->FrameCountOnDisplay();
        clip->Paste(*doc);
        ASSERT_EQ(pages->FrameCountOnDisplay(), count + 1);
        plat::Rect r;
        pages->FrameAt(count)->GetBounds(&r, 0, false);
        EXPECT_EQ(r.Width(), 7);
        EXPECT_EQ(r.Height(), 5);
    }
    for (const char* mime : {"image/bmp", "image/png", "image/x-emf"}) {
        SCOPED_TRACE(mime);
        auto* d = new QMimeData;
        // The length is given because the bytes contain zeros: 6 of header and 7 of "garbage" make
        // 13. They begin like a BMP file and hold no picture.
        d->setData(QString::fromLatin1(mime), QByteArray("BM\x10\0\0\0garbage", 13));
        SetSystem(d);
        const int32 count = pages->FrameCountOnDisplay();
        clip->Paste(*doc);
        EXPECT_EQ(pages->FrameCountOnDisplay(), count);
    }
}

// ---------------------------------------------------------------- markers, start-up and exit

TEST_F(ClipboardTest, MarkersOfAnotherRunOrAnOlderCopyAreForeign)
{
    ClipTextHost& host = UseTextHost();
    CFText* source = NewTextBox({20, 20, 200, 120}, {"ours"});
    host.box = source;
    ASSERT_EQ(doc->Stories()->LoadById(uint16(source->Placement().storyId), 0), 0);
    ASSERT_EQ(clip->CopyText(*doc), 0);
    const QByteArray older = clip->MarkerBytes(CClipboard::kContentText);
    // The second copy gives the clipboard a new marker, which makes the one saved above out of
    // date although it comes from this very run.
    ASSERT_EQ(clip->CopyText(*doc), 0);
    ASSERT_EQ(clip->ContentKind(), CClipboard::kContentText);

    // The first block alone, without the token that follows it.
    const QByteArray wrongSize = clip->MarkerBytes(CClipboard::kContentText).left(kClipboardMarkerBlockSize);
    QByteArray wrongKind = clip->MarkerBytes(CClipboard::kContentText);
    wrongKind[0] = 2;
    for (const QByteArray& marker : {ForeignMarker(CClipboard::kContentText), older, wrongSize, wrongKind}) {
        auto* d = TextData("theirs");
        d->setData(QString::fromLatin1(kClipboardTextMarkerMime), marker);
        // The same marker is offered under the text and the frame type. The one changed to kind 2
        // thus also turns up as a frame marker while the store holds text, and it must still be
        // rejected.
        d->setData(QString::fromLatin1(kClipboardFrameMarkerMime), marker);
        SetSystem(d);
        EXPECT_EQ(clip->ContentKind(), CClipboard::kContentNone);
        EXPECT_EQ(clip->ForeignFormat(), CClipboard::kFormatText);
    }
    const int32 before = pages->FrameCountOnDisplay();
    // The clipboard's store still holds "ours" at this point, so pasting "theirs" shows that the
    // system clipboard's text was used and not the store.
    clip->Paste(*doc);
    ASSERT_EQ(pages->FrameCountOnDisplay(), before + 1);
    const std::vector<Paragraph> story = StoryParagraphs(pages->FrameAt(before));
    ASSERT_EQ(story.size(), 1u);
    EXPECT_EQ(story[0].text, "theirs");
}

TEST_F(ClipboardTest, StartUpKeepsALeftoverMarkerAndExitLeavesTheTextWithoutMarkers)
{
    // The window from SetUp is removed so that the leftover data is already on the system
    // clipboard when a new one starts.
    DestroyClipboardWindow();
    EXPECT_EQ(TheClipboard(), nullptr);
    auto* d = TextData("left by an earlier run");
    d->setData(QString::fromLatin1(kClipboardTextMarkerMime), ForeignMarker(CClipboard::kContentText));
    SetSystem(d);
    ASSERT_TRUE(CreateClipboardWindow(app->ProgramPathSpec));
    // The pointer from SetUp refers to the destroyed window and has to be fetched again.
    clip = ClipboardWindow();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(System()->text(), QStringLiteral("left by an earlier run"));
    EXPECT_EQ(clip->ContentKind(), CClipboard::kContentNone);
    EXPECT_EQ(clip->ForeignFormat(), CClipboard::kFormatText);

    ClipTextHost& host = UseTextHost();
    CFText* source = NewTextBox({20, 20, 200, 120}, {"copied"});
    host.box = source;
    ASSERT_EQ(doc->Stories()->LoadById(uint16(source->Placement().storyId), 0), 0);
    ASSERT_EQ(clip->CopyText(*doc), 0);
    // Makes sure the marker is there before the exit; otherwise its absence afterwards would prove
    // nothing.
    ASSERT_TRUE(System()->mimeData()->hasFormat(QString::fromLatin1(kClipboardTextMarkerMime)));
    DestroyClipboardWindow();
    const QMimeData* left = System()->mimeData();
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->text(), QStringLiteral("copied"));
    EXPECT_FALSE(left->hasFormat(QString::fromLatin1(kClipboardTextMarkerMime)));
    EXPECT_FALSE(left->hasFormat(QString::fromLatin1(kClipboardFrameMarkerMime)));

    // Copied frames leave their picture.
    ASSERT_TRUE(CreateClipboardWindow(app->ProgramPathSpec));
    CFUndef* rect = NewFrame(kFrameKindRect, {20, 20, 60, 60});
    CFUndef* one[] = {rect};
    ASSERT_EQ(ClipboardWindow()->CopyFrames(one, 1), 0);
    DestroyClipboardWindow();
    EXPECT_TRUE(System()->mimeData()->hasImage());
    EXPECT_FALSE(System()->mimeData()->hasFormat(QString::fromLatin1(kClipboardFrameMarkerMime)));
}

// ---------------------------------------------------------------- the paste table and the viewer

TEST_F(ClipboardTest, CanPasteByContextOverContentAndForeignFormats)
{
    CFUndef* rect = NewFrame(kFrameKindRect, {20, 20, 60, 60});
    ClipTextHost& host = UseTextHost();
    CFText* box = NewTextBox({20, 100, 200, 200}, {"text"});
    // One way of filling the clipboard and the answers wanted from CanPaste for the arguments 0, 1
    // and 2, in that order. The setters run one after another on the same clipboard, so each must
    // replace what the one before it left.
    struct Case {
        const char* name;
        std::function<void()> set;
        bool selection, text, other;
    };
    const std::vector<Case> cases = {
        {"empty", [] { System()->clear(); }, false, false, false},
        {"own frames", [&] { CFUndef* f[] = {rect}; ASSERT_EQ(clip->CopyFrames(f, 1), 0); }, true, false, false},
        {"own text",
         [&] {
             host.box = box;
             ASSERT_EQ(doc->Stories()->LoadById(uint16(box->Placement().storyId), 0), 0);
             ASSERT_EQ(clip->CopyText(*doc), 0);
         },
         true, true, false},
        {"plain text", [] { SetSystem(TextData("x")); }, true, true, false},
        {"image",
         [] {
             auto* d = new QMimeData;
             QImage i(2, 2, QImage::Format_RGB32);
             i.fill(Qt::white);
             d->setImageData(i);
             SetSystem(d);
         },
         true, false, false},
        {"metafile",
         [] {
             auto* d = new QMimeData;
             // These three bytes are no metafile, so the answer has to rest on the offered type
             // and not on the contents.
             d->setData(QString::fromLatin1(kClipboardEmfMime), QByteArray("EMF"));
             SetSystem(d);
         },
         true, false, false},
        {"file list",
         [] {
             auto* d = new QMimeData;
             d->setData(QStringLiteral("text/uri-list"), QByteArray("file:///tmp/a\r\n"));
             SetSystem(d);
         },
         false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set();
        EXPECT_EQ(clip->CanPaste(0), c.selection);
        EXPECT_EQ(clip->CanPaste(1), c.text);
        EXPECT_EQ(clip->CanPaste(2), c.other);
    }
}

TEST_F(ClipboardTest, TheViewerShowsItsTextsAndShowClipboardShowsAndHidesIt)
{
    struct Case {
        // Handed to the system clipboard when its turn comes, which then owns it, so an entry can
        // be used once. Null means that the clipboard is to be cleared.
        QMimeData* data;
        int32 format;
        std::string message;
    };
    auto* uris = new QMimeData;
    uris->setData(QStringLiteral("text/uri-list"), QByteArray("file:///tmp/a\r\n"));
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::black);
    auto* picture = new QMimeData;
    picture->setImageData(image);
    const std::vector<Case> cases = {
        {nullptr, CClipboard::kFormatEmpty, "The clipboard is empty."},
        {uris, CClipboard::kFormatOther, "Unable to display format."},
        {TextData("shown"), CClipboard::kFormatText, ""},
        {picture, CClipboard::kFormatDib, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        if (c.data) SetSystem(c.data);
        else System()->clear();
        EXPECT_EQ(clip->ViewerFormat(), c.format);
        EXPECT_EQ(clip->ViewerMessage(), c.message);
        // grab() paints the widget into an image even though the window has not been shown yet.
        const QImage shot = clip->grab().toImage();
        ASSERT_FALSE(shot.isNull());
        const QRgb background = clip->palette().color(QPalette::Window).rgb();
        // One pixel that differs from the window background is enough. This covers the two
        // messages as well as the text and the picture, for which the message is empty.
        bool drawn = false;
        for (int y = 0; y < shot.height() && !drawn; ++y)
            for (int x = 0; x < shot.width() && !drawn; ++x) drawn = shot.pixel(x, y) != background;
        EXPECT_TRUE(drawn) << "the viewer draws something";
    }

    EXPECT_FALSE(clip->isVisible());
    Frame()->SendCommand(CLabelsApp::IdShowClipboard);
    EXPECT_TRUE(clip->isVisible());
    clip->close();
    Settle();
    EXPECT_FALSE(clip->isVisible());
    EXPECT_EQ(ClipboardWindow(), clip) << "closing hides";
    Frame()->SendCommand(CLabelsApp::IdShowClipboard);
    EXPECT_TRUE(clip->isVisible());
    // The command works as a switch: with the viewer open it hides it. After close() it has to
    // show the same window again, so closing must neither destroy it nor leave the switch out of
    // step.
    Frame()->SendCommand(CLabelsApp::IdShowClipboard);
    EXPECT_FALSE(clip->isVisible());
}

// ---------------------------------------------------------------- conversions

TEST(ClipboardText, ConversionsBothWays)
{
    // Stored text is in code page 1252, with a zero byte for a forced break and a carriage return
    // between paragraphs; both become a newline. The byte 80 is the euro sign there and takes
    // three bytes in UTF-8.
    const struct {
        std::string stored;
        const char* utf8;
    } out[] = {
        {std::string("a") + '\0' + "b\rc", "a\nb\nc"},
        {"\xE9\x80", "\xC3\xA9\xE2\x82\xAC"},
        {"", ""},
    };
    for (const auto& c : out)
        EXPECT_EQ(CClipboard::StoredTextToClipboard(reinterpret_cast<const uint8*>(c.stored.data()), int32(c.stored.size())).toUtf8(),
                  QByteArray(c.utf8));

    // The way in tries UTF-8 first and falls back to one byte per character. A character that 1252
    // lacks becomes one question mark, however many bytes it had, and line ends are passed on
    // unchanged.
    const struct {
        QByteArray in;
        std::string stored;
    } in[] = {
        {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xE9 \x80"},   // UTF-8
        {"caf\xE9", "caf\xE9"},                         // not UTF-8: Latin-1
        {"\xE4\xB8\xAD!", "?!"},                        // not in 1252
        {QByteArray("cut\0here", 8), "cut"},            // up to a zero byte
        {"a\r\nb", "a\r\nb"},
    };
    for (const auto& c : in) EXPECT_EQ(CClipboard::ClipboardTextToStored(c.in), c.stored) << c.in.toStdString();
}

// Lines are the line-end characters plus 2, and the longest line counts one character extra but
// never less than 2. "abc\r" gives 1 + 2 = 3 lines and 3 + 1 = 4 characters; "ab\r\ncde" has two
// line-end characters and gives 4 and 4.
TEST(ClipboardText, LinesAndLongestLine)
{
    const struct {
        std::string text;
        int32 lines, longest;
    } cases[] = {
        {"ab\r\ncde", 4, 4}, {"", 2, 2}, {"x", 2, 2}, {"abcdef", 2, 7}, {"a\nbb\nccc", 4, 4}, {"abc\r", 3, 4},
    };
    for (const auto& c : cases) {
        int32 lines = 0, longest = 0;
        CClipboard::CountTextLines(reinterpret_cast<const uint8*>(c.text.data()), int32(c.text.size()), &lines, &longest);
        EXPECT_EQ(lines, c.lines) << c.text;
        EXPECT_EQ(longest, c.longest) << c.text;
    }
}

} // namespace

// ---------------------------------------------------------------- a peer on a real display

namespace {

// Runs a program to its end while this process keeps answering clipboard requests; its
// standard output, or nothing when it failed or took longer than 10 s.
QByteArray RunWhileServing(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForStarted(5000)) return {};
    QElapsedTimer clock;
    clock.start();
    // On X11 the program that owns the clipboard delivers the data when another asks for it.
    // Simply waiting for the child would block both sides: it waits for an answer that this
    // process gives only while handling events. The loop therefore alternates short event rounds
    // with short waits.
    while (p.state() != QProcess::NotRunning && clock.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        p.waitForFinished(10);
    }
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(1000);
        return {};
    }
    // A failed run and a run without output both come back empty, so callers compare against
    // contents they know.
    return p.exitCode() == 0 ? p.readAllStandardOutput() : QByteArray();
}

} // namespace

// Only in the process that ClipboardPeer.XclipReadsTheCopiedTextAndPicture starts on a virtual
// display: another program reads what a copy put on the real clipboard.
TEST_F(ClipboardTest, PeerReadsTextAndPng)
{
    // The variable is set by the parent test, which starts this one under a virtual display with
    // the X11 platform plugin.
    if (!qEnvironmentVariableIsSet("PML_CLIPBOARD_PEER")) GTEST_SKIP() << "runs on a virtual display only";
    ClipTextHost& host = UseTextHost();
    CFText* source = NewTextBox({20, 20, 200, 120}, {"caf\xE9", "two"});
    host.box = source;
    ASSERT_EQ(doc->Stories()->LoadById(uint16(source->Placement().storyId), 0), 0);
    ASSERT_EQ(clip->CopyText(*doc), 0);
    EXPECT_EQ(RunWhileServing(QStringLiteral("xclip"), {"-o", "-selection", "clipboard", "-t", "text/plain"}),
              QByteArray("caf\xC3\xA9\ntwo"));

    CFUndef* rect = NewFrame(kFrameKindRect, {30, 30, 70, 50});
    ASSERT_NE(rect, nullptr);
    rect->Attributes().fillColor = 15;
    CFUndef* one[] = {rect};
    ASSERT_EQ(clip->CopyFrames(one, 1), 0);
    const QByteArray png = RunWhileServing(QStringLiteral("xclip"), {"-o", "-selection", "clipboard", "-t", "image/png"});
    const QImage image = QImage::fromData(png, "PNG");
    ASSERT_FALSE(image.isNull());
    // The rectangle from (30, 30) to (70, 50) is 40 x 20, and its middle must show the fill.
    EXPECT_EQ(image.size(), QSize(40, 20));
    EXPECT_EQ(QColor(image.pixel(20, 10)), QColor(Qt::black));
}

TEST(ClipboardPeer, XclipReadsTheCopiedTextAndPicture)
{
    // The child is the same test program, so without this check it could start children of its
    // own.
    if (qEnvironmentVariableIsSet("PML_CLIPBOARD_PEER")) GTEST_SKIP() << "the child itself";
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    const QString xclip = QStandardPaths::findExecutable(QStringLiteral("xclip"));
    if (xvfb.isEmpty() || xclip.isEmpty()) GTEST_SKIP() << "needs xvfb-run and xclip";
    // The display's system libraries keep blocks to the end, which the leak checker would count
    // against the child; the offscreen runs check this code's own memory.
    QProcess child;
    // Both output streams are joined so that a failure message from the child appears in this
    // test's report.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The option -a lets xvfb-run pick a free display number, so several runs can go on side by
    // side. The filter keeps the child to the one test that needs a real clipboard.
    child.start(xvfb, {"-a", "env", "QT_QPA_PLATFORM=xcb", "PML_CLIPBOARD_PEER=1",
                       "ASAN_OPTIONS=detect_leaks=0",
                       QCoreApplication::applicationFilePath(), "--gtest_filter=ClipboardTest.PeerReadsTextAndPng"});
    ASSERT_TRUE(child.waitForFinished(90000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // The exit code alone is not enough: it is also 0 when the filter matches no test or when the
    // test was skipped. The summary line shows that one test really ran and passed.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}
