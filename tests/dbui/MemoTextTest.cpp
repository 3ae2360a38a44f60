// The Notes memo windows: stored text in and out, typing, pasting, and the text-file drop.
#include "dbui/MemoText.h"
#include "platform/Alerts.h"
#include "tests/common/TestUtil.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTextCursor>
#include <QWidget>

#include <cstring>
#include <string>

namespace {

// Takes the place of the dialog around a memo: one object is both the parent widget and the owner
// that gets its callbacks. It only records them, so a test can check which callback came, how
// often and with what value.
class Form : public QWidget, public FilteredEditOwner {
public:
    void OnEditChanged(int32) override { ++edits; }
    void OnEditNavigationKey(int32 code) override { keys.push_back(code); }
    std::vector<int32> keys;
    // Kept apart from the edits counter, so a test can tell a memo's report, which carries the
    // control id, from a plain field edit.
    void OnMemoChanged(int32 id) override { memo.push_back(id); }
    int edits = 0;
    std::vector<int32> memo;
};

// The file is opened without Qt's Text flag, so the bytes reach the disk unchanged, CR LF
// included. A failed ASSERT leaves only this helper: the test that called it is marked as failed
// but goes on.
void WriteFile(const std::string& path, const std::string& bytes)
{
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
}

// The length comes from the string, so a zero byte inside the text would be kept and no terminator
// is added.
MemoryHandle HandleOf(const std::string& text) { return NewHandleFromBytes(text.data(), text.size()); }

// A null handle reads as an empty string, so a test that must tell no handle from an empty one
// compares the pointer itself.
std::string HandleText(MemoryHandle h) { return h ? std::string(reinterpret_cast<const char*>(HandleBytes(h)), static_cast<size_t>(GetHandleSize(h))) : std::string(); }

TEST(MemoTextTest, StoredTextInAndOut)
{
    Form form;
    CMemoText memo(&form);
    // The second argument is the kind stored with the text; GetText hands the same value back
    // through its pointer.
    memo.SetText(HandleOf("one\rtwo\rthree"), 0x54455854, false);
    EXPECT_EQ(memo.blockCount(), 3) << "one line per lone CR";
    EXPECT_FALSE(memo.IsChanged());
    uint32 kind = 0;
    MemoryHandle out = memo.GetText(&kind);
    EXPECT_EQ(kind, 0x54455854u);
    EXPECT_EQ(HandleText(out), "one\r\ntwo\r\nthree") << "stored back with CR LF";

    memo.SetText(HandleOf("a\r\nb"), 1, false);
    EXPECT_EQ(HandleText(memo.GetText(&kind)), "a\r\nb");
    memo.Clear();
    EXPECT_TRUE(memo.IsChanged());
    EXPECT_EQ(memo.GetText(&kind), nullptr) << "an empty text gives no handle";
    // Setting a text, even none, resets the changed flag that Clear has just raised.
    memo.SetText(nullptr, 0, false);
    EXPECT_FALSE(memo.IsChanged());
}

TEST(MemoTextTest, TypingTellsTheOwnerOfTheMemo)
{
    Form form;
    CMemoText memo(&form);
    memo.SetControlId(1500);
    memo.SetText(nullptr, 0, false);
    // Only reports that come from the key press may count, so whatever the setup above caused is
    // dropped.
    form.memo.clear();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(QChar(0xE9)));
    QCoreApplication::sendEvent(&memo, &press);
    // The text comes back as one byte in code page 1252. The same character in UTF-8 would be the
    // two bytes C3 A9.
    EXPECT_EQ(memo.Text(), "\xE9");
    EXPECT_TRUE(memo.IsChanged());
    ASSERT_FALSE(form.memo.empty());
    EXPECT_EQ(form.memo.front(), 1500);
    EXPECT_EQ(form.edits, 0) << "the memo never reports a field edit";
    // A character 1252 cannot hold is refused.
    plat::RecordingBeepService beeps;
    // The recorder is a local object, so the previous service has to be put back before the test
    // returns, or later beeps would go to a dead object.
    plat::BeepService* previous = plat::SetBeepService(&beeps);
    QKeyEvent snowman(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(0x2603)));
    QCoreApplication::sendEvent(&memo, &snowman);
    plat::SetBeepService(previous);
    EXPECT_EQ(memo.Text(), "\xE9");
    EXPECT_EQ(beeps.beeps.size(), 1u);
}

TEST(MemoTextTest, ArrowsMoveInsideWhileTheFormTakesTheOtherKeys)
{
    Form form;
    CMemoText memo(&form);
    memo.SetNavigationKeys(true);
    memo.SetText(HandleOf("one\r\ntwo"), 0, false);
    memo.moveCursor(QTextCursor::Start);
    // Traced from the start of "one": Down goes to the start of "two", End to its end, Page Down
    // is reported as code 34 and leaves the caret alone, and Up lands after the third character of
    // "one", which is position 3.
    for (const int key : {Qt::Key_Down, Qt::Key_End, Qt::Key_PageDown, Qt::Key_Up}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&memo, &press);
    }
    EXPECT_EQ(form.keys, (std::vector<int32>{34})) << "only Page Down reaches the form";
    EXPECT_EQ(memo.State().selStart, 3) << "Down, End and Up moved the caret to the end of the first line";
}

// A paste is measured as the memo will hold it: a line end from another program, a lone LF or
// CR, counts two, as stored.
TEST(MemoTextTest, PastedLineEndsCountAsStored)
{
    Form form;
    CMemoText memo(&form);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("\n"));
    // One LF on the clipboard needs two places: 31,998 + 2 is exactly 32,000 and fits, while
    // 31,999 + 2 is 32,001 and leaves the text as it was, although a single character would still
    // fit.
    memo.SetTexts(std::string(31998, 'x').c_str(), nullptr, false, false);
    memo.PasteFromClipboard(false);
    EXPECT_EQ(memo.Text(), std::string(31998, 'x') + "\r\n");
    memo.SetTexts(std::string(31999, 'x').c_str(), nullptr, false, false);
    memo.PasteFromClipboard(false);
    EXPECT_EQ(memo.Text(), std::string(31999, 'x')) << "a line end that would pass 32,000 refuses the paste";

    // Mixes a lone CR with a full pair: the first grows to CR LF, and the second must not be
    // doubled.
    clipboard->setText(QStringLiteral("a\rb\r\nc"));
    memo.SetTexts("", nullptr, false, false);
    memo.PasteFromClipboard(false);
    EXPECT_EQ(memo.Text(), "a\r\nb\r\nc");
    // The clipboard is shared by the whole application, so it is emptied for the tests that
    // follow.
    clipboard->clear();
}

// A no-break space (0xA0) stays one: stored and read back, pasted, and in the Notes dialog.
TEST(MemoTextTest, NoBreakSpacesAreKept)
{
    Form form;
    CMemoText memo(&form);
    // The literal is split because b is a hex digit: written in one piece, the escape would
    // swallow it. No split is needed before the y further down.
    memo.SetText(HandleOf("a\xA0" "b\r\nc"), 0, false);
    uint32 kind = 0;
    EXPECT_EQ(HandleText(memo.GetText(&kind)), "a\xA0" "b\r\nc");

    // Qt's toPlainText turns U+00A0 into an ordinary space, so a text read back through it alone
    // would lose the byte expected here.
    QGuiApplication::clipboard()->setText(QString(QChar(0x00A0)));
    memo.SetTexts("d", nullptr, false, false);
    memo.PasteFromClipboard(false);
    EXPECT_EQ(memo.Text(), "d\xA0");
    QGuiApplication::clipboard()->clear();

    CMemoEdit edit;
    edit.SetText("x\xA0y");
    EXPECT_EQ(edit.Text(), "x\xA0y");
}

TEST(MemoTextTest, TextFileDrop)
{
    pmltest::TempDir dir;
    // The first bytes test the conversion: 0x01 and 0xE9 each come out as a space, while CR LF
    // stays a line end. The y in the last place, 39,999, lies past the limit and so must not
    // appear in the text.
    std::string bytes(40000, 'x');
    bytes[0] = '\x01';
    bytes[1] = '\xE9';
    bytes[2] = '\r';
    bytes[3] = '\n';
    bytes[39999] = 'y';
    const std::string txt = dir.FileStd("notes.txt");
    const std::string upper = dir.FileStd("NOTES.TXT");
    WriteFile(txt, bytes);
    WriteFile(upper, "capitals");

    Form form;
    CMemoText memo(&form);
    memo.SetText(HandleOf("old"), 0, false);
    memo.DropFile(upper);
    EXPECT_EQ(memo.Text(), "old") << "a .TXT file does nothing";
    EXPECT_FALSE(memo.IsChanged());
    // A file that cannot be read leaves the old text standing.
    memo.DropFile(dir.FileStd("missing.txt"));
    EXPECT_EQ(memo.Text(), "old");

    memo.DropFile(txt);
    const std::string shown = memo.Text();
    ASSERT_EQ(shown.size(), 32000u);
    EXPECT_EQ(shown.substr(0, 5), "  \r\nx");
    EXPECT_EQ(shown.find('y'), std::string::npos) << "the bytes past 32,000 are left out";
    EXPECT_TRUE(memo.IsChanged());

    CMemoEdit edit;
    edit.SetText("kept");
    EXPECT_FALSE(edit.IsChanged());
    edit.DropFile(upper);
    EXPECT_EQ(edit.Text(), "kept");
    EXPECT_TRUE(edit.IsChanged()) << "the dialog's edit counts every drop as a change";
    edit.DropFile(txt);
    EXPECT_EQ(edit.Text().size(), 32000u);
}

// The Notes dialog's edit holds 32,000 stored characters: a paste is cut to fit with a word to
// the user, a typed character that does not fit beeps; a longer note set from outside is shown
// whole, only shrinks, and comes back whole.
TEST(MemoTextTest, TheNotesDialogEditHoldsItsLimitAndNeverCutsALongerNote)
{
    plat::ScopedAlertRecorder alerts;
    plat::ScopedBeepRecorder beeps;
    const auto typeKey = [](QWidget* w, int key, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(w, &press);
    };
    struct Case {
        const char* what;
        std::string before;   // the edit's text
        QString paste;        // the clipboard's
        size_t after;         // stored characters after the paste
        bool told;            // the word to the user
    };
    // Each round adds five bytes, so the loop ends after 6,398 rounds at exactly 31,990.
    const std::string lines = [] {
        std::string t;
        while (t.size() < 31990) t += "abc\r\n";
        return t; // 31,990 stored: room for ten, a line end counts two
    }();
    // In the third case the nine digits bring the text to 31,999. The line end would need two more
    // places, so the cut falls before it and the x behind it is dropped too, though one place is
    // still free.
    const Case cases[] = {
        {"a paste that fits", "abc", QString(100, u'x'), 103, false},
        {"a long paste into an empty note", "", QString(40000, u'x'), 32000, true},
        {"line ends count two", lines, QStringLiteral("123456789\nx"), 31999, true},
        {"a longer note takes nothing more", std::string(40000, 'n'), QStringLiteral("x"), 40000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        alerts.recorder.Clear();
        CMemoEdit edit;
        edit.SetText(c.before);
        EXPECT_EQ(edit.Text(), c.before) << "set text is shown whole";
        // With the caret at the end the paste is appended, and the Backspace below removes the
        // last character, an x or an n. A line end there would take away two stored characters,
        // not one.
        edit.moveCursor(QTextCursor::End);
        QGuiApplication::clipboard()->setText(c.paste);
        edit.paste();
        EXPECT_EQ(edit.Text().size(), c.after);
        ASSERT_EQ(alerts.recorder.shown.size(), c.told ? 1u : 0u);
        if (c.told) { EXPECT_NE(alerts.recorder.Last().text.find(kMemoCutText), std::string::npos); }
        // Only the cases that end at 32,000 or 40,000 go on. At 103 and 31,999 a typed character
        // would still fit.
        if (c.after < size_t(kMemoMaxChars)) continue;
        // Full: a typed character beeps and goes nowhere, a deleted one goes.
        beeps.recorder.beeps.clear();
        typeKey(&edit, Qt::Key_Z, QStringLiteral("z"));
        EXPECT_EQ(edit.Text().size(), c.after);
        EXPECT_EQ(beeps.recorder.beeps.size(), 1u);
        typeKey(&edit, Qt::Key_Backspace, QString());
        EXPECT_EQ(edit.Text().size(), c.after - 1);
    }
}

} // namespace
