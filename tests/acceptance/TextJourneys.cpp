// Text in a label: typing, editing and pasting shown at once, the document's fonts, styles and
// settings in what is typed, the caret kept across a save, and text that comes back from a file
// and goes out to the printer.
#include "app/LabelsView.h"
#include "app/MainFrame.h"
#include "app/ToolBars.h"
#include "app/tools/TextTool.h"
#include "dialogs/FontComboBox.h"
#include "dialogs/PreferencesDialog.h"
#include "document/FText.h"
#include "document/FrameTextHost.h"
#include "document/Frames.h"
#include "document/LabelsDoc.h"
#include "document/StoryTable.h"
#include "platform/framework/FwModal.h"
#include "support/MemoryHandle.h"
#include "tests/acceptance/JourneyKit.h"
#include "tests/acceptance/MergedPrintSteps.h"
#include "text/LTxtMng.h"
#include "text/TextLine.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QFontMetricsF>
#include <QLineEdit>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace journey {
namespace {

// ---- Reading the model to know where to look ---------------------------------------------------

CTextTool* TextTool(CLabelsDoc* doc) { return doc ? dynamic_cast<CTextTool*>(doc->Tool(kToolText)) : nullptr; }

CFText* EditedBox(CLabelsDoc* doc)
{
    CTextTool* tool = TextTool(doc);
    return tool ? tool->ActiveBox() : nullptr;
}

// A rectangle in view units as pixels of the view widget.
QRect OnScreen(CLabelsView* view, const plat::Rect& r)
{
    const plat::Point o = view->ScrollOffsets();
    return QRect(r.left + o.x, r.top + o.y, r.right - r.left, r.bottom - r.top);
}

// The text area of a box on the screen.
QRect TextAreaOnScreen(CLabelsDoc* doc, CLabelsView* view, const CFText* box)
{
    plat::Rect r;
    box->GetTextRect(&r);
    doc->DocToScreenRect(&r);
    return OnScreen(view, r);
}

// Where the edited box's handles and the caret are: the caret blinks (its line comes and goes
// between two images, and no redraw from the document draws it), and the handles of a box are
// drawn under its outline while it is edited but over it after a full repaint, a fault still
// open: neither counts.
std::vector<QRect> HandlesAndCaret(CLabelsDoc* doc, CLabelsView* view)
{
    std::vector<QRect> out;
    CTextTool* tool = TextTool(doc);
    if (CFText* box = EditedBox(doc)) {
        plat::Rect b;
        box->GetBounds(&b, 0, true);
        const QRect r = OnScreen(view, b);
        for (const int x : {r.left(), r.center().x(), r.right()})
            for (const int y : {r.top(), r.center().y(), r.bottom()}) out.push_back(QRect(x - 5, y - 5, 11, 11));
    }
    if (tool && tool->Caret().IsShown()) {
        const plat::Point p = tool->Caret().Point();
        const int h = std::max<int>(tool->Caret().Height(), 20);
        out.push_back(OnScreen(view, plat::Rect{p.x - 3, p.y - h - 2, p.x + 2, p.y + 3}));
    }
    return out;
}

// The runs of a paragraph of a box's story.
std::vector<AttributeRun> RunsOf(CLabelsDoc* doc, const CFText* box, int32 paragraph)
{
    if (doc->Stories()->LoadById(uint16(box->Placement().storyId), 0) != 0) return {};
    CLTxtMng* engine = doc->Stories()->TextEngine();
    if (engine->LoadParagraph(paragraph) != 0) return {};
    return engine->GetRuns();
}

// Columns of ink in a band, grouped where more than `gap` blank columns separate them: [first,
// last] pairs. With a gap of 3 the groups are words typed with two spaces between them.
std::vector<std::pair<int, int>> InkClusters(const QImage& image, const QRect& band, int gap = 0)
{
    std::vector<std::pair<int, int>> out;
    for (int x = band.left(); x <= band.right(); ++x) {
        if (InkPixels(image, QRect(x, band.top(), 1, band.height())) == 0) continue;
        if (!out.empty() && out.back().second >= x - 1 - gap) out.back().second = x;
        else out.push_back({x, x});
    }
    return out;
}

// The rows of ink in a rectangle: [first, last], or (0, -1) for none.
std::pair<int, int> InkRows(const QImage& image, const QRect& r)
{
    std::pair<int, int> rows{0, -1};
    for (int y = r.top(); y <= r.bottom(); ++y) {
        if (InkPixels(image, QRect(r.left(), y, r.width(), 1)) == 0) continue;
        if (rows.second < rows.first) rows.first = y;
        rows.second = y;
    }
    return rows;
}

class TextJourney : public Journey {
protected:
    // The program started without a file, with a new label of type 2110 (4 x 1 inches at
    // 100 %): the steps run in its window.
    void InNewLabel(const std::function<void(CLabelsDoc* doc, CLabelsView* view)>& steps)
    {
        ExpectStartingNewLabel(QStringLiteral("2110"));
        RunProgram([&] {
            WaitForLabelWindow();
            CLabelsDoc* doc = ActiveLabelDoc();
            CLabelsView* view = ActiveLabelView();
            ASSERT_TRUE(doc && view);
            steps(doc, view);
        });
    }
    // Draws a text box with the Frame Text tool; the text tool edits it afterwards.
    CFText* DrawTextBox(double x0, double y0, double x1, double y1)
    {
        ChooseTool(QStringLiteral("Frame Text"));
        DragOnLabel(LabelPoint(x0, y0), LabelPoint(x1, y1));
        Settle();
        CFText* box = EditedBox(ActiveLabelDoc());
        EXPECT_TRUE(box) << "the text tool edits no box after drawing one";
        return box;
    }
    // Nothing selected, nothing edited: the pointer tool and a click on the pasteboard.
    void LeaveText()
    {
        ChooseTool(QStringLiteral("Pointer"));
        Click(ActiveLabelView(), LabelPoint(144, 84));
        Settle();
    }
    ::testing::AssertionResult Shown(const std::string& what)
    {
        return ScreenMatchesFullRepaint(ActiveLabelView(), what, HandlesAndCaret(ActiveLabelDoc(), ActiveLabelView()));
    }
    CToolBarDraw& TextBar() const { return *CMainFrameBars::Of(Main())->Text(); }
};

// ---- What is typed, deleted, pasted or inserted shows at once --------------------------------------

TEST_F(TextJourney, TypingDeletingPastingAndInsertingShowAtOnce)
{
    InNewLabel([&](CLabelsDoc* doc, CLabelsView* view) {
        CFText* box = DrawTextBox(10, 10, 260, 60);
        ASSERT_TRUE(box);
        const QRect area = TextAreaOnScreen(doc, view, box);
        const struct {
            const char* what;
            std::function<void()> step;
            const char* story;
        } steps[] = {
            {"typed", [] { Type(QStringLiteral("Hello Label 123")); }, "Hello Label 123"},
            {"backspace", [] { Key(Qt::Key_Backspace); Key(Qt::Key_Backspace); }, "Hello Label 1"},
            {"delete", [] { Key(Qt::Key_Home); Key(Qt::Key_Delete); }, "ello Label 1"},
            {"paste", [] {
                 Key(Qt::Key_End, Qt::ShiftModifier);
                 Key(Qt::Key_C, Qt::ControlModifier);
                 Key(Qt::Key_End);
                 Key(Qt::Key_V, Qt::ControlModifier);
             }, "ello Label 1ello Label 1"},
            {"page-number", [&] { ChooseMenu(&Main(), {QStringLiteral("Text"), QStringLiteral("Insert Page Number"), QStringLiteral("I, II, III, IV")}); },
             "ello Label 1ello Label 1I "},
            {"field", [&] { ChooseMenu(&Main(), {QStringLiteral("Text"), QStringLiteral("Insert Database Field"), QStringLiteral("City")}); },
             "ello Label 1ello Label 1I [City]"},
        };
        for (const auto& s : steps) {
            s.step();
            Settle();
            EXPECT_EQ(StoryText(doc, box), s.story) << s.what;
            const QImage screen = ScreenImage(view);
            SaveArtifact(screen, s.what);
            EXPECT_GT(InkPixels(screen, area.adjusted(2, 2, -2, -2)), 150) << s.what << ": no text on the screen";
            // What the document holds is what the screen shows, without any repaint.
            EXPECT_TRUE(Shown(s.what));
        }
    });
}

// ---- A saved label comes back as it was, and prints its text ----------------------------------------

TEST_F(TextJourney, ASavedLabelReopensAsItWasAndPrintsItsText)
{
    const QString file = ScratchFile(QStringLiteral("hello.lbl"));
    const QString pdf = ScratchFile(QStringLiteral("hello.pdf"));
    InNewLabel([&](CLabelsDoc*, CLabelsView* view) {
        CFText* box = DrawTextBox(10, 10, 260, 60);
        ASSERT_TRUE(box);
        Type(QStringLiteral("Hello Label 123"));
        const QRect label(LabelPoint(0, 0), LabelPoint(288, 72));
        LeaveText();
        const QImage before = ScreenImage(view).copy(label);
        EXPECT_GT(InkPixels(before, before.rect().adjusted(12, 12, -40, -20)), 150) << "no text before saving";
        SaveLabelAs(file);
        EXPECT_TRUE(SameImage(before, ScreenImage(view).copy(label), "saved"));
        CloseActiveWindow();
        OpenLabel(file);
        Settle();
        const QImage after = ScreenImage(ActiveLabelView()).copy(QRect(LabelPoint(0, 0), LabelPoint(288, 72)));
        EXPECT_TRUE(SameImage(before, after, "reopened"));
        EXPECT_TRUE(ScreenMatchesFullRepaint(ActiveLabelView(), "reopened-shown"));
        PrintSheetToPdf(pdf);
        EXPECT_TRUE(PdfText(pdf).contains(QStringLiteral("Hello Label 123"))) << PdfText(pdf).toStdString();
    });
}

// ---- The document's fonts reach the text ----------------------------------------------------------

TEST_F(TextJourney, AFaceChosenForAWordShowsAndPrintsInThatFace)
{
    const QString pdf = ScratchFile(QStringLiteral("mono.pdf"));
    InNewLabel([&](CLabelsDoc* doc, CLabelsView* view) {
        CFText* box = DrawTextBox(10, 10, 260, 60);
        ASSERT_TRUE(box);
        Type(QStringLiteral("iiiiiiii"));
        Settle();
        // The word's ink from its first to its last column.
        auto wordWidth = [&] {
            const auto ink = InkClusters(ScreenImage(view), TextAreaOnScreen(doc, view, box).adjusted(1, 1, -12, -1));
            return ink.empty() ? 0 : ink.back().second - ink.front().first + 1;
        };
        LeaveText();
        const int sans = wordWidth();
        // The word selected from its start to its end.
        ChooseTool(QStringLiteral("Text"));
        Click(view, TextAreaOnScreen(doc, view, box).topLeft() + QPoint(2, 6));
        Key(Qt::Key_Home);
        Key(Qt::Key_End, Qt::ShiftModifier);
        ChooseInCombo(TextBar().FontBox(), QStringLiteral("Liberation Mono"));
        LeaveText();
        SaveArtifact(ScreenImage(view), "mono");
        const int mono = wordWidth();
        QFont font(QStringLiteral("Liberation Mono"));
        font.setPixelSize(12);
        const double expected = QFontMetricsF(font).tightBoundingRect(QStringLiteral("iiiiiiii")).width();
        EXPECT_NEAR(mono, expected, 3) << "sans " << sans << ", mono " << mono;
        EXPECT_GT(mono, sans + 20);
        PrintSheetToPdf(pdf);
        const ToolOutput fonts = RunTool(QStringLiteral("pdffonts"), {pdf});
        EXPECT_TRUE(fonts.out.contains(QStringLiteral("LiberationMono"))) << fonts.out.toStdString();
    });
}

// ---- The document's style sheet: typing attributes, paragraphs and the tool bar ------------------------

TEST_F(TextJourney, AttributesChosenAtTheCaretReachTypedText)
{
    InNewLabel([&](CLabelsDoc* doc, CLabelsView* view) {
        const struct {
            const char* what;
            std::function<void()> choose;
            uint16 bit;
            int16 value;
        } cases[] = {
            {"bold", [] { Key(Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier); }, kRunTypeStyle, 1},
            {"14pt", [&] { ChooseInCombo(TextBar().SizeBox(), QStringLiteral("14")); }, kRunSize, 14},
        };
        double y = 2;
        for (const auto& c : cases) {
            CFText* box = DrawTextBox(10, y, 140, y + 30);
            ASSERT_TRUE(box);
            y += 34;
            const QRect area = TextAreaOnScreen(doc, view, box);
            Type(QStringLiteral("mm  "));
            c.choose();
            Type(QStringLiteral("mm"));
            Settle();
            bool found = false;
            for (const AttributeRun& run : RunsOf(doc, box, 0))
                if (run.first <= 4 && run.end >= 6 && run.Has(c.bit) && (run.Value(c.bit) & 0xFF) == c.value) found = true;
            EXPECT_TRUE(found) << c.what << ": the typed characters have no such run";
            LeaveText();
            const QImage screen = ScreenImage(view);
            SaveArtifact(screen, c.what);
            const auto words = InkClusters(screen, area.adjusted(1, 1, -12, -1), 3);
            ASSERT_EQ(words.size(), 2u) << c.what;
            // The first word is "mm" as the style has it, the second the "mm" typed after the choice.
            const QRect plain(words.front().first, area.top(), words.front().second - words.front().first + 1, area.height());
            const QRect typed(words.back().first, area.top(), words.back().second - words.back().first + 1, area.height());
            EXPECT_GT(typed.width(), plain.width()) << c.what << ": the new characters are not wider on the screen";
            EXPECT_GT(InkPixels(screen, typed), InkPixels(screen, plain) * 6 / 5) << c.what;
            const auto plainRows = InkRows(screen, plain);
            const auto typedRows = InkRows(screen, typed);
            if (c.bit == kRunSize) {
                EXPECT_GT(typedRows.second - typedRows.first, plainRows.second - plainRows.first) << c.what;
            }
        }
    });
}

TEST_F(TextJourney, EnterAfterACentredLineGivesACentredLine)
{
    InNewLabel([&](CLabelsDoc* doc, CLabelsView* view) {
        CFText* box = DrawTextBox(10, 4, 260, 64);
        ASSERT_TRUE(box);
        const QRect area = TextAreaOnScreen(doc, view, box);
        Type(QStringLiteral("Centred"));
        ChooseMenu(&Main(), {QStringLiteral("Text"), QStringLiteral("Alignment"), QStringLiteral("Center")});
        Key(Qt::Key_Return);
        Type(QStringLiteral("Next"));
        EXPECT_EQ(StoryText(doc, box), "Centred\rNext");
        const TextLineTable& lines = box->Lines();
        ASSERT_EQ(lines.Count(), 2);
        LeaveText();
        const QImage screen = ScreenImage(view);
        SaveArtifact(screen, "centred");
        const int middle = area.center().x();
        for (int32 i = 1; i <= 2; ++i) {
            const TextLine& l = lines.Line(i);
            plat::Rect band{l.left, l.top - l.ascent, l.right, l.top + l.descent};
            doc->DocToScreenRect(&band);
            const auto ink = InkClusters(screen, OnScreen(view, band).intersected(area.adjusted(1, 0, -12, 0)));
            ASSERT_FALSE(ink.empty()) << "line " << i << " shows nothing";
            EXPECT_NEAR((ink.front().first + ink.back().second) / 2.0, middle, 3) << "line " << i << " is not centred";
        }
    });
}

TEST_F(TextJourney, TheToolBarFollowsTheCaret)
{
    InNewLabel([&](CLabelsDoc*, CLabelsView*) {
        ASSERT_TRUE(DrawTextBox(10, 10, 260, 60));
        Type(QStringLiteral("ab"));
        ChooseInCombo(TextBar().FontBox(), QStringLiteral("Liberation Mono"));
        ChooseInCombo(TextBar().SizeBox(), QStringLiteral("14"));
        Type(QStringLiteral("cd"));
        Settle();
        auto bar = [&] { return TextBar().FontBox()->currentText() + QLatin1Char('/') + TextBar().SizeBox()->currentText(); };
        EXPECT_EQ(bar(), QStringLiteral("Liberation Mono/14"));
        Key(Qt::Key_Home);
        Settle();
        EXPECT_EQ(bar(), QStringLiteral("Arial/12")) << "the tool bar does not follow the caret to the start";
        Key(Qt::Key_End);
        Settle();
        EXPECT_EQ(bar(), QStringLiteral("Liberation Mono/14")) << "the tool bar does not follow the caret to the end";
    });
}

// ---- The caret survives a save ---------------------------------------------------------------------

TEST_F(TextJourney, TypingGoesOnAtTheCaretAfterASave)
{
    const QString file = ScratchFile(QStringLiteral("xy.lbl"));
    InNewLabel([&](CLabelsDoc* doc, CLabelsView* view) {
        CFText* box = DrawTextBox(10, 10, 260, 60);
        ASSERT_TRUE(box);
        const QRect area = TextAreaOnScreen(doc, view, box);
        Type(QStringLiteral("xy"));
        ChooseFileNext(file);
        Key(Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(WaitUntil([&] { return QFile::exists(file); })) << "Ctrl+S wrote no file";
        Type(QStringLiteral("zw"));
        box = EditedBox(doc);
        ASSERT_TRUE(box);
        EXPECT_EQ(StoryText(doc, box), "xyzw");
        // The caret stands after the text it typed.
        const QImage screen = ScreenImage(view);
        CTextTool* tool = TextTool(doc);
        const auto ink = InkClusters(screen, area.adjusted(1, 1, -12, -1));
        ASSERT_FALSE(ink.empty());
        const QRect caret = OnScreen(view, plat::Rect{tool->Caret().Point().x - 1, 0, tool->Caret().Point().x, 1});
        EXPECT_NEAR(caret.left(), ink.back().second, 3) << "the caret is not at the end of \"xyzw\"";
        EXPECT_TRUE(Shown("after-save"));
    });
}

// ---- Clicks that select ------------------------------------------------------------------------------

// With the Text tool, a double click on a word selects the word and a third click the line, read
// from the selection and seen highlighted on the screen; with the Pointer, a double click on a
// text box begins editing it.
TEST_F(TextJourney, ADoubleClickSelectsTheWordAndATripleClickTheLine)
{
    InNewLabel([&](CLabelsDoc* doc, CLabelsView* view) {
        CFText* box = DrawTextBox(10, 10, 260, 60);
        ASSERT_TRUE(box);
        Type(QStringLiteral("alpha beta gamma"));
        // Where the caret stands after "alpha be", in "beta", and where "gamma" shows.
        Key(Qt::Key_Home);
        for (int i = 0; i < 8; ++i) Key(Qt::Key_Right);
        Settle();
        CTextTool* tool = TextTool(doc);
        const plat::Point caret = tool->Caret().Point();
        const int lineHeight = std::max<int>(tool->Caret().Height(), 8);
        const QRect inBeta = OnScreen(
            view, plat::Rect{caret.x - 1, caret.y - lineHeight / 2, caret.x + 1, caret.y - lineHeight / 2 + 1});
        const QPoint at = inBeta.topLeft();
        const QRect area = TextAreaOnScreen(doc, view, box);
        const QRect gamma(at.x() + 40, area.top(), area.right() - at.x() - 40, area.height());
        LeaveText();
        const QImage plain = ScreenImage(view);
        auto selection = [&] {
            StoryPosition start, end;
            if (!doc->Frames()->TextHost()->GetSelection(&start, &end)) return std::pair{-1, -1};
            return std::pair{int(start.character), int(end.character)};
        };
        // The Pointer's double click takes the Text tool into the box.
        DoubleClick(view, at);
        EXPECT_EQ(doc->CurrentToolNumber(), kToolText) << "a double click with the Pointer does not edit the box";
        EXPECT_EQ(EditedBox(doc), box);

        Click(view, area.topLeft() + QPoint(2, 2)); // the caret elsewhere first
        DoubleClick(view, at);
        EXPECT_EQ(selection(), (std::pair{6, 10})) << "a double click does not select \"beta\"";
        const QImage word = ScreenImage(view);
        EXPECT_GT(InkPixels(word, inBeta.adjusted(-8, -4, 8, 4)), InkPixels(plain, inBeta.adjusted(-8, -4, 8, 4)) + 20)
            << "the word is not shown selected";
        EXPECT_EQ(InkPixels(word, gamma), InkPixels(plain, gamma)) << "more than the word is shown selected";

        Click(view, area.topLeft() + QPoint(2, 2));
        Clicks(view, at, 3);
        EXPECT_EQ(selection(), (std::pair{0, 16})) << "a triple click does not select the line";
        EXPECT_GT(InkPixels(ScreenImage(view), gamma), InkPixels(plain, gamma) + 20)
            << "the line is not shown selected";
    });
}

// A box of three one-word lines in a face, a size and a zoom: a click at the top of each line, in
// its middle, on its baseline and on the row above its bottom (baseline plus descent, read from
// the laid-out lines) puts the caret into that line's word, and a double click there selects the
// word; a click below the last line puts the caret at that line's end.
TEST_F(TextJourney, AClickAnywhereOnALineLandsInThatLinesWord)
{
    InNewLabel([&](CLabelsDoc* doc, CLabelsView* view) {
        CFText* box = DrawTextBox(10, 4, 270, 130);
        ASSERT_TRUE(box);
        const std::vector<std::string> words = {"alpha", "bravo", "charlie"};
        for (const std::string& w : words) {
            if (&w != &words.front()) Key(Qt::Key_Return);
            Type(QString::fromStdString(w));
        }
        ASSERT_EQ(StoryText(doc, box), "alpha\rbravo\rcharlie");
        CLTxtMng* engine = doc->Stories()->TextEngine();
        const struct {
            const char* face;
            const char* size;
            const char* zoom;
        } looks[] = {{"Liberation Sans", "12", "Actual Size 100%"}, {"Liberation Mono", "18", "200%"}};
        for (const auto& look : looks) {
            SCOPED_TRACE(std::string(look.face) + " " + look.size + " at " + look.zoom);
            ChooseMenu(&Main(), {QStringLiteral("Edit"), QStringLiteral("Select All")});
            ChooseInCombo(TextBar().FontBox(), QString::fromLatin1(look.face));
            ChooseMenu(&Main(), {QStringLiteral("Text"), QStringLiteral("Size"), QString::fromLatin1(look.size)});
            ChooseMenu(&Main(), {QStringLiteral("View"), QStringLiteral("View Size"), QString::fromLatin1(look.zoom)});
            Settle();
            ASSERT_EQ(EditedBox(doc), box) << "the box is no longer edited";
            const TextLineTable& lines = box->Lines();
            ASSERT_EQ(lines.Count(), 3);
            auto caretInWord = [&](int32 paragraph) {
                const int32 length = int32(words[size_t(paragraph)].size());
                return engine->CurrentIndex() == paragraph && engine->Caret() > 0 && engine->Caret() < length &&
                       !doc->Frames()->HasSelection(box);
            };
            auto selected = [&] {
                StoryPosition start, end;
                if (!doc->Frames()->HasSelection(box) || !doc->Frames()->TextHost()->GetSelection(&start, &end))
                    return std::string("nothing");
                return std::to_string(start.paragraph) + ":" + std::to_string(start.character) + "-" +
                       std::to_string(end.paragraph) + ":" + std::to_string(end.character);
            };
            for (int32 i = 1; i <= lines.Count(); ++i) {
                const TextLine line = lines.Line(i);
                // Eight points into the line: inside the first letters of its word.
                plat::Rect rows{line.left + 8, line.top - line.ascent, line.left + 9, line.top + line.descent};
                plat::Rect baseline{line.left, line.top, line.left, line.top};
                doc->DocToScreenRect(&rows);
                doc->DocToScreenRect(&baseline);
                const QRect r = OnScreen(view, rows);
                const int y0 = OnScreen(view, baseline).top();
                const std::string word = std::to_string(line.paragraph) + ":0-" + std::to_string(line.paragraph) + ":" +
                                         std::to_string(words[size_t(line.paragraph)].size());
                for (const auto& [where, y] :
                     {std::pair{"top", r.top()}, std::pair{"middle", (r.top() + r.bottom()) / 2},
                      std::pair{"baseline", y0}, std::pair{"above the bottom", r.bottom()}}) {
                    SCOPED_TRACE(std::string("line ") + std::to_string(i) + ", " + where + " (y " + std::to_string(y) +
                                 ")");
                    const QPoint at(r.left(), y);
                    Click(view, at);
                    EXPECT_TRUE(caretInWord(line.paragraph))
                        << "the caret went to " << engine->CurrentIndex() << ":" << engine->Caret();
                    DoubleClick(view, at);
                    EXPECT_EQ(selected(), word);
                }
            }
            // Below the last line: the end of that line.
            const TextLine last = lines.Line(lines.Count());
            plat::Rect below{last.left + 8, last.top + last.descent, last.left + 9, last.top + last.descent + 1};
            doc->DocToScreenRect(&below);
            Click(view, OnScreen(view, below).topLeft() + QPoint(0, 2));
            EXPECT_EQ(engine->CurrentIndex(), last.paragraph);
            EXPECT_EQ(engine->Caret(), int32(words.back().size())) << "a click below the last line";
        }
    });
}

// A double click, a pause longer than the double-click interval, then one click at the same
// point: a caret and no selection; a triple click after another pause selects the line.
TEST_F(TextJourney, AClickAfterAPauseBeginsAgain)
{
    InNewLabel([&](CLabelsDoc* doc, CLabelsView* view) {
        CFText* box = DrawTextBox(10, 10, 260, 60);
        ASSERT_TRUE(box);
        Type(QStringLiteral("alpha bravo charlie"));
        const TextLine line = box->Lines().Line(1);
        // In "bravo": about the middle of the line, on its middle row.
        plat::Rect in{line.left + line.width / 2, line.top - line.ascent / 2, line.left + line.width / 2 + 1,
                      line.top - line.ascent / 2 + 1};
        doc->DocToScreenRect(&in);
        const QPoint at = OnScreen(view, in).topLeft();
        auto selected = [&] {
            StoryPosition start, end;
            if (!doc->Frames()->HasSelection(box) || !doc->Frames()->TextHost()->GetSelection(&start, &end))
                return std::pair{-1, -1};
            return std::pair{int(start.character), int(end.character)};
        };
        DoubleClick(view, at);
        ASSERT_EQ(selected(), (std::pair{6, 11})) << "a double click does not select \"bravo\"";
        PauseBetweenClicks();
        Click(view, at);
        EXPECT_EQ(selected(), (std::pair{-1, -1})) << "a click after a pause selects";
        EXPECT_TRUE(Shown("one-click-after-a-pause"));
        PauseBetweenClicks();
        Clicks(view, at, 3);
        EXPECT_EQ(selected(), (std::pair{0, 19})) << "a triple click after a pause does not select the line";
    });
}

// Text selected in a box in each way a person selects it, then another tool and a click beside
// the label: what the screen shows is the label drawn anew, also onto a blank surface (no
// selection band, no gap in the box's outline where its handles were).
TEST_F(TextJourney, LeavingASelectionInATextBoxLeavesNothingOnTheScreen)
{
    InNewLabel([&](CLabelsDoc* doc, CLabelsView* view) {
        CFText* box = DrawTextBox(10, 10, 260, 60);
        ASSERT_TRUE(box);
        Type(QStringLiteral("alpha bravo charlie"));
        const QRect area = TextAreaOnScreen(doc, view, box);
        const QPoint inBravo(area.left() + area.width() / 5, area.top() + 6);
        const struct {
            const char* how;
            std::function<void()> select;
        } ways[] = {
            {"double-click", [&] { DoubleClick(view, inBravo); }},
            {"drag", [&] { Drag(view, area.topLeft() + QPoint(2, 6), inBravo); }},
            {"shift-end",
             [&] {
                 Click(view, inBravo);
                 Key(Qt::Key_End, Qt::ShiftModifier);
             }},
            {"select-all",
             [&] {
                 ChooseMenu(&Main(), {QStringLiteral("Edit"), QStringLiteral("Select All")});
             }},
        };
        for (const auto& way : ways) {
            SCOPED_TRACE(way.how);
            ChooseTool(QStringLiteral("Text"));
            Click(view, area.topLeft() + QPoint(2, 6));
            ASSERT_EQ(EditedBox(doc), box);
            way.select();
            Settle();
            ASSERT_TRUE(doc->Frames()->HasSelection(box) || doc->Stories()->IsStorySelected()) << "nothing selected";
            ChooseTool(QStringLiteral("Rectangle"));
            EXPECT_TRUE(ScreenMatchesFullRepaint(view, std::string("another-tool-") + way.how));
            Click(view, LabelPoint(144, 84));
            EXPECT_TRUE(ScreenMatchesRepaintOnBlank(view, std::string("pasteboard-") + way.how));
            ChooseTool(QStringLiteral("Pointer"));
            Click(view, LabelPoint(144, 84));
            EXPECT_TRUE(ScreenMatchesRepaintOnBlank(view, std::string("pointer-") + way.how));
        }
    });
}

// ---- The tool bar's boxes keep their own keys --------------------------------------------------------

// A word selected in a box, a second label behind it, and the caret in the font size box's edit:
// Ctrl+A selects the box's text and the label keeps its selection; Ctrl+C, Ctrl+X and Ctrl+V act
// on the box's text; a size typed over the text with Enter applies to the word; Tab moves the
// focus on and leaves the label in front; Ctrl+S from the box saves the label and Ctrl+Tab goes
// to the other label.
TEST_F(TextJourney, TheFontSizeBoxKeepsItsOwnKeys)
{
    const QString file = ScratchFile(QStringLiteral("sizes.lbl"));
    InNewLabel([&](CLabelsDoc*, CLabelsView*) {
        NewLabel(QStringLiteral("2110"));
        CLabelsDoc* doc = ActiveLabelDoc();
        CLabelsView* view = ActiveLabelView();
        CFText* box = DrawTextBox(10, 10, 260, 60);
        ASSERT_TRUE(box);
        Type(QStringLiteral("alpha bravo"));
        const QRect area = TextAreaOnScreen(doc, view, box);
        DoubleClick(view, QPoint(area.left() + area.width() / 5, area.top() + 6));
        auto selected = [&] {
            StoryPosition start, end;
            if (!doc->Frames()->HasSelection(box) || !doc->Frames()->TextHost()->GetSelection(&start, &end))
                return std::pair{-1, -1};
            return std::pair{int(start.character), int(end.character)};
        };
        ASSERT_EQ(selected(), (std::pair{6, 11})) << "\"bravo\" is not selected";
        CFontSizeComboBox* sizeBox = TextBar().SizeBox();
        QLineEdit* edit = sizeBox->lineEdit();
        ASSERT_EQ(edit->text(), QStringLiteral("12"));
        auto inTheBox = [&] { return QApplication::focusWidget() == sizeBox || QApplication::focusWidget() == edit; };
        Click(edit);
        ASSERT_TRUE(inTheBox()) << "the size box has no focus";

        Key(Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(edit->selectedText(), QStringLiteral("12")) << "Ctrl+A did not select the box's text";
        EXPECT_EQ(selected(), (std::pair{6, 11})) << "Ctrl+A changed the label's selection";
        QGuiApplication::clipboard()->clear();
        Key(Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("12")) << "Ctrl+C did not copy the box's text";
        Key(Qt::Key_X, Qt::ControlModifier);
        EXPECT_EQ(edit->text(), QString()) << "Ctrl+X did not cut the box's text";
        Key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit->text(), QStringLiteral("12")) << "Ctrl+V did not paste into the box";
        EXPECT_EQ(StoryText(doc, box), "alpha bravo") << "the keys reached the text";
        EXPECT_EQ(selected(), (std::pair{6, 11}));

        Key(Qt::Key_A, Qt::ControlModifier);
        Type(QStringLiteral("30"));
        Key(Qt::Key_Return);
        Settle();
        EXPECT_EQ(edit->text(), QStringLiteral("30"));
        bool sized = false;
        for (const AttributeRun& run : RunsOf(doc, box, 0))
            if (run.first <= 6 && run.end >= 11 && run.Has(kRunSize) && (run.Value(kRunSize) & 0xFFFF) == 30)
                sized = true;
        EXPECT_TRUE(sized) << "the size typed into the box did not reach \"bravo\"";
        EXPECT_EQ(StoryText(doc, box), "alpha bravo");

        Click(edit);
        ASSERT_TRUE(inTheBox());
        Key(Qt::Key_Tab);
        EXPECT_FALSE(inTheBox()) << "Tab left the focus in the size box";
        EXPECT_EQ(ActiveLabelDoc(), doc) << "Tab brought the other label to the front";

        Click(edit);
        ChooseFileNext(file);
        Key(Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(WaitUntil([&] { return QFile::exists(file); })) << "Ctrl+S from the size box saved nothing";
        // Ctrl+Tab from the box goes to the other label, as it does from the label.
        Click(edit);
        Key(Qt::Key_Tab, Qt::ControlModifier);
        Settle();
        EXPECT_NE(ActiveLabelDoc(), doc) << "Ctrl+Tab from the size box did not go to the other label";
    });
}

// ---- The Preferences dialog's text settings reach the text -----------------------------------------

TEST_F(TextJourney, PreferencesHyphenateAndSetTheTabWidth)
{
    auto preferences = [&](std::function<void(QDialog&)> set) {
        ExpectDialog("CDlgTextPreferences", [set](QDialog& d) {
            set(d);
            ClickControl(&d, FwDialog::IdOk);
        });
        ChooseMenu(&Main(), {QStringLiteral("Edit"), QStringLiteral("Preferences...")});
        Settle();
    };
    InNewLabel([&](CLabelsDoc* doc, CLabelsView* view) {
        // A long word in a narrow box: with hyphenation the first line ends in a hyphen.
        CFText* narrow = DrawTextBox(200, 2, 262, 70);
        ASSERT_TRUE(narrow);
        Type(QStringLiteral("documentation"));
        LeaveText();
        ASSERT_GE(narrow->Lines().Count(), 2);
        EXPECT_FALSE(narrow->Lines().Line(1).hyphenated);
        preferences([](QDialog& d) { ClickButtonMark(&d, CDlgTextPreferences::IdHyphenation); });
        ASSERT_GE(narrow->Lines().Count(), 2);
        const TextLine first = narrow->Lines().Line(1);
        EXPECT_TRUE(first.hyphenated) << "the word is not broken at a hyphenation point";
        const QImage screen = ScreenImage(view);
        SaveArtifact(screen, "hyphenated");
        EXPECT_TRUE(ScreenMatchesFullRepaint(view, "hyphenated"));
        plat::Rect band{first.left, first.top - first.ascent, first.right, first.top + first.descent};
        doc->DocToScreenRect(&band);
        const QRect line = OnScreen(view, band).intersected(TextAreaOnScreen(doc, view, narrow));
        const auto marks = InkClusters(screen, line);
        ASSERT_FALSE(marks.empty());
        const auto rows = InkRows(screen, QRect(marks.back().first, line.top(), marks.back().second - marks.back().first + 1, line.height()));
        EXPECT_LE(rows.second - rows.first, 2) << "the last mark of the first line is not a hyphen";

        // A tab moves the text after it to the next multiple of the tab width.
        CFText* tabs = DrawTextBox(10, 2, 180, 70);
        ASSERT_TRUE(tabs);
        const QRect area = TextAreaOnScreen(doc, view, tabs);
        Type(QStringLiteral("a"));
        Key(Qt::Key_Tab);
        Type(QStringLiteral("b"));
        ASSERT_NE(StoryText(doc, tabs).find("a\tb"), std::string::npos);
        LeaveText();
        auto bAt = [&] {
            const auto ink = InkClusters(ScreenImage(view), area.adjusted(1, 1, -12, -1));
            return ink.empty() ? -1 : ink.back().first;
        };
        const int at20 = bAt();
        preferences([](QDialog& d) { TypeInto(FwFindControl(&d, CDlgTextPreferences::IdTabWidth), QStringLiteral("60")); });
        const int at60 = bAt();
        EXPECT_NEAR(at60 - at20, 40, 1) << "the tab did not move \"b\" by the new width";
        EXPECT_TRUE(ScreenMatchesFullRepaint(view, "tab-width"));
    });
}

// ---- Text and the database bar, text after a print -----------------------------------------------

// The Insert Field box of the database bar, picked while a text box is edited, puts the field in
// at the caret, as Text > Insert Database Field does; printed merged, the label shows each
// record's value in its place.
TEST_F(MergedPrint, TheInsertFieldBoxPutsTheFieldInAtTheCaret)
{
    const QString pdf = ScratchFile(QStringLiteral("fields.pdf"));
    WithPeopleAndALabel(2, [&] {
        CLabelsDoc* doc = ActiveLabelDoc();
        CLabelsView* view = ActiveLabelView();
        ChooseTool(QStringLiteral("Frame Text"));
        DragOnLabel(LabelPoint(10, 10), LabelPoint(230, 40));
        Type(QStringLiteral("Dear , of "));
        Key(Qt::Key_Home);
        for (int i = 0; i < 5; ++i) Key(Qt::Key_Right);
        ChooseInCombo(CMainFrameBars::Of(Main())->Database()->InsertFieldBox(), QStringLiteral("FirstName"));
        CFText* box = EditedBox(doc);
        ASSERT_TRUE(box) << "the box is no longer edited";
        EXPECT_EQ(StoryText(doc, box), "Dear [FirstName], of ") << "the field is not at the caret";
        Key(Qt::Key_End);
        ChooseMenu(&Main(), {QStringLiteral("Text"), QStringLiteral("Insert Database Field"), QStringLiteral("City")});
        EXPECT_EQ(StoryText(doc, box), "Dear [FirstName], of [City]");
        // The box lists the memo fields too, which text cannot take, and so the fields after them
        // at other places than the Text menu does.
        Type(QStringLiteral(" "));
        // Notes and Image put nothing in, and the box shows again the field at the caret (none).
        for (const char* memo : {"Notes", "Image"}) {
            QComboBox* insertBox = CMainFrameBars::Of(Main())->Database()->InsertFieldBox();
            ChooseInCombo(insertBox, QString::fromLatin1(memo));
            EXPECT_EQ(StoryText(doc, box), "Dear [FirstName], of [City] ") << memo << " went into the text";
            SettleIdle();
            EXPECT_EQ(insertBox->currentText().toStdString(), "") << "the box shows " << memo << ", which went nowhere";
        }
        ChooseInCombo(CMainFrameBars::Of(Main())->Database()->InsertFieldBox(), QStringLiteral("DeliveryPoint"));
        EXPECT_EQ(StoryText(doc, box), "Dear [FirstName], of [City] [DeliveryPoint]");
        // The box shows the field the caret stands after, past the memo fields too.
        // With the caret on a field the box shows that field, those past the memo fields too.
        QComboBox* fieldBox = CMainFrameBars::Of(Main())->Database()->InsertFieldBox();
        Key(Qt::Key_Left, Qt::ShiftModifier);
        SettleIdle();
        EXPECT_EQ(fieldBox->currentText().toStdString(), "DeliveryPoint");
        Key(Qt::Key_Right);
        EXPECT_TRUE(ScreenMatchesFullRepaint(view, "fields-inserted", HandlesAndCaret(doc, view)));
        PrintLabelsToPdf(pdf);
        const QString text = PdfText(pdf).simplified();
        for (const char* line : {"Dear First0, of Town0", "Dear First1, of Town1"})
            EXPECT_TRUE(text.contains(QString::fromLatin1(line)))
                << "no \"" << line << "\" in the print: " << text.toStdString();
    });
}

// Letters typed right after a print, from Ctrl+P and from File > Sheet of Active Labels, go on in
// the text box that had the caret.
TEST_F(MergedPrint, TypingRightAfterAPrintGoesOnInTheBox)
{
    WithPeopleAndALabel(1, [&] {
        CLabelsDoc* doc = ActiveLabelDoc();
        ChooseTool(QStringLiteral("Frame Text"));
        DragOnLabel(LabelPoint(10, 10), LabelPoint(230, 40));
        Type(QStringLiteral("Before"));
        PrintLabelsToPdf(ScratchFile(QStringLiteral("labels.pdf")));
        Type(QStringLiteral(" one"));
        PrintSheetToPdf(ScratchFile(QStringLiteral("sheet.pdf")));
        Type(QStringLiteral(" two"));
        CFText* box = EditedBox(doc);
        ASSERT_TRUE(box) << "no box is edited after the prints";
        EXPECT_EQ(StoryText(doc, box), "Before one two");
        EXPECT_TRUE(
            ScreenMatchesFullRepaint(ActiveLabelView(), "typed-after-prints", HandlesAndCaret(doc, ActiveLabelView())));
    });
}

} // namespace
} // namespace journey
