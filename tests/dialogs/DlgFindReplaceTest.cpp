// The Find/Replace dialog against a stand-in text engine: the buttons' enabling from the find
// text and the selection, what the buttons hand to the engine, the record's limits, the
// refused characters; and the document's command that keeps one dialog per document.
#include "dialogs/DlgFindReplace.h"
#include "document/LabelsDoc.h"
#include "platform/Alerts.h"
#include "platform/framework/FwIds.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Answers the dialog from plain members and logs what it is asked to do. A test sets textTool and
// selection, works the dialog's controls, then reads modes, finds and matchSelected.
class FakeFindEngine : public FindReplaceEngine {
public:
    bool TextToolCurrent() override { return textTool; }
    // Writes a length byte and then the characters, so "cat" becomes 3, 'c', 'a', 't'. An empty
    // selection, or one of more than 254 characters, leaves the buffer all zero, which reads as no
    // selection. The fetch is counted in either case.
    void GetSelectedText(uint8 (&out)[256]) override
    {
        ++fetches;
        std::memset(out, 0, sizeof out);
        if (selection.size() < 1 || selection.size() > 254) return;
        out[0] = uint8(selection.size());
        std::memcpy(out + 1, selection.data(), selection.size());
    }
    void FindReplace(int32 mode, const FindReplaceRecord& search) override
    {
        // The find text is copied out by its length byte before the hook runs, so finds holds what
        // the dialog passed in, whatever the hook does.
        modes.push_back(mode);
        finds.emplace_back(reinterpret_cast<const char*>(search.find + 1), search.find[0]);
        if (onFind) onFind(mode);
    }
    void SetMatchSelected(bool on) override { matchSelected = on; }

    bool textTool = true;
    std::string selection;
    int fetches = 0;
    std::vector<int32> modes;
    std::vector<std::string> finds;
    bool matchSelected = false;
    // Empty unless a test sets it; a hook can change selection during the call, as a real search
    // would.
    std::function<void(int32)> onFind;
};

// The text may have at most 255 characters, because its length is kept in one byte. No terminator
// is written, which is why FindOf reads by length.
FindReplaceRecord Record(const std::string& find, bool ignoreCase = true)
{
    FindReplaceRecord r;
    r.find[0] = uint8(find.size());
    std::memcpy(r.find + 1, find.data(), find.size());
    r.ignoreCase = ignoreCase ? 1 : 0;
    return r;
}

std::string FindOf(const FindReplaceRecord& r) { return {reinterpret_cast<const char*>(r.find + 1), r.find[0]}; }

// Types at the end of an edit as the keyboard does.
void TypeText(QLineEdit* edit, const QString& text)
{
    // The cursor goes behind the text with nothing selected, so the keys append instead of
    // replacing. Each character is a key press of its own, and is accepted or refused separately.
    edit->end(false);
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(edit, &press);
    }
}

class FindReplaceDialog : public ::testing::Test {
protected:
    // The engine's tool and selection must be set before this call, since the buttons' first state
    // is worked out from them.
    void Open(const FindReplaceRecord& record)
    {
        dialog = std::make_unique<CDlgFindReplace>();
        dialog->SetEngine(&engine);
        dialog->SetSearch(record, nullptr);
        dialog->RunInitOnce();
    }
    QLineEdit* FindEdit() { return FwControl<QLineEdit>(dialog.get(), CDlgFindReplace::IdFindText); }
    QPushButton* Button(int id) { return FwControl<QPushButton>(dialog.get(), id); }
    // Find Next, Replace, Replace All.
    std::string Enabled()
    {
        // One digit per button in the order above: "101" means that only Replace is disabled.
        std::string s;
        for (int id : {CDlgFindReplace::IdFindNext, CDlgFindReplace::IdReplace, CDlgFindReplace::IdReplaceAll})
            s += Button(id)->isEnabled() ? '1' : '0';
        return s;
    }

    // Declared before the dialog, so it is destroyed after it; the dialog is given this object's
    // address.
    FakeFindEngine engine;
    std::unique_ptr<CDlgFindReplace> dialog;
};

} // namespace

TEST_F(FindReplaceDialog, ReplaceIsEnabledExactlyWhileTheSelectionIsTheFindText)
{
    engine.selection = "cat";
    Open(Record("cat"));
    EXPECT_EQ(Enabled(), "111") << "the selection is the match at once";
    EXPECT_TRUE(engine.matchSelected);
    // The find text becomes "cats" while the selection is still "cat", so Replace goes off and the
    // engine is told that its match is gone.
    TypeText(FindEdit(), "s");
    EXPECT_EQ(FindOf(dialog->Search()), "cats");
    EXPECT_EQ(Enabled(), "101");
    EXPECT_FALSE(engine.matchSelected);

    // Find Next hands the record to the engine, which selects the next match.
    engine.onFind = [this](int32) { engine.selection = "cats"; };
    // The hook changes the selection to "cats" during this click. Replace coming back on shows
    // that the dialog fetches the selection again after the engine returns.
    Button(CDlgFindReplace::IdFindNext)->click();
    ASSERT_EQ(engine.modes, std::vector<int32>({0}));
    EXPECT_EQ(engine.finds.back(), "cats");
    EXPECT_EQ(Enabled(), "111");
    Button(CDlgFindReplace::IdReplace)->click();
    Button(CDlgFindReplace::IdReplaceAll)->click();
    EXPECT_EQ(engine.modes, std::vector<int32>({0, 1, 2}));
}

TEST_F(FindReplaceDialog, WithAnEmptyFindTextOnlyReplaceCanBeEnabledAndOnlyWithASelection)
{
    Open(Record(""));
    EXPECT_EQ(Enabled(), "000");
    engine.selection = "dog";
    // Changing the engine's selection does not notify the dialog; reactivating it makes it look
    // again.
    dialog->Reactivate();
    EXPECT_EQ(Enabled(), "010");
    EXPECT_FALSE(engine.matchSelected);
}

TEST_F(FindReplaceDialog, IgnoreCaseDecidesWhetherADifferentlyCasedSelectionMatches)
{
    struct Case {
        const char* find;
        const char* selected;
        bool ignoreCase;
        bool matches;
    } cases[] = {
        {"smith", "Smith", true, true},   {"smith", "Smith", false, false}, {"smith", "smith", false, true},
        {"\xE9t\xE9", "\xC9T\xC9", true, true}, // the 1252 case tables, not a-z alone
        {"smith", "Smiths", true, false}, {"", "", true, false},
    };
    for (const Case& c : cases) {
        uint8 selected[256] = {};
        // The texts in the table are short, so the length fits its byte and the copy stays inside
        // the buffer.
        selected[0] = uint8(std::strlen(c.selected));
        std::memcpy(selected + 1, c.selected, selected[0]);
        EXPECT_EQ(SelectionMatchesFind(Record(c.find, c.ignoreCase), selected), c.matches) << c.find << " / " << c.selected;
    }

    // In the dialog: Ignore case is on in a new record; turned off, it counts from the next change.
    engine.selection = "Smith";
    Open(Record("smith", true));
    EXPECT_EQ(Enabled(), "111");
    FwControl<QCheckBox>(dialog.get(), CDlgFindReplace::IdIgnoreCase)->setChecked(false);
    EXPECT_EQ(Enabled(), "111") << "a check box reaches the record only at the next change";
    // Adding and removing a letter brings the text back to "smith", but the text change carries
    // the check box into the record. With case now counting, "Smith" is no longer a match.
    TypeText(FindEdit(), "x");
    FindEdit()->backspace();
    EXPECT_EQ(dialog->Search().ignoreCase, 0);
    EXPECT_EQ(Enabled(), "101");
    EXPECT_FALSE(engine.matchSelected);
}

TEST_F(FindReplaceDialog, WithAnotherToolTheButtonsOnlyRefreshTheDialog)
{
    engine.textTool = false;
    engine.selection = "cat";
    Open(Record("cat"));
    EXPECT_EQ(engine.fetches, 0);
    // Without a fetch the find text alone decides: "cat" enables the two search buttons, and
    // Replace stays off although the engine's selection is the same word.
    EXPECT_EQ(Enabled(), "101") << "no selection was fetched";
    TypeText(FindEdit(), "s");
    // Replace is left out because it is disabled here, and Qt ignores click() on a disabled
    // button.
    for (int id : {CDlgFindReplace::IdFindNext, CDlgFindReplace::IdReplaceAll}) Button(id)->click();
    EXPECT_TRUE(engine.modes.empty());
    EXPECT_EQ(engine.fetches, 0);
    EXPECT_EQ(FindOf(dialog->Search()), "cats");
}

TEST_F(FindReplaceDialog, TextsAreCutAt255AndCharactersOutside1252AreRefusedWithTheBeep)
{
    Open(Record(""));
    FindEdit()->setText(QString(300, QChar('a')));
    // 255 is the most that the length byte can hold, so 45 of the 300 characters are dropped.
    EXPECT_EQ(dialog->Search().find[0], 255);
    EXPECT_EQ(FindOf(dialog->Search()), std::string(255, 'a'));

    FindEdit()->setText(QStringLiteral("caf\u00E9"));
    plat::ScopedBeepRecorder beeps;
    // The omega has no 1252 code, so the key changes nothing and beeps once. The euro sign below
    // does have one, 0x80, and the count of beeps stays at 1.
    TypeText(FindEdit(), QStringLiteral("\u03A9"));
    EXPECT_EQ(FindEdit()->text(), QStringLiteral("caf\u00E9"));
    EXPECT_EQ(beeps.recorder.beeps.size(), 1u);
    EXPECT_EQ(FindOf(dialog->Search()), "caf\xE9") << "stored as 1252";
    TypeText(FindEdit(), QStringLiteral("\u20AC")); // the euro sign is in 1252
    EXPECT_EQ(FindOf(dialog->Search()), "caf\xE9\x80");
    EXPECT_EQ(beeps.recorder.beeps.size(), 1u);
}

TEST(FindReplaceCommand, OneDialogPerDocumentClosedWithItsDialogOrTheDocument)
{
    // The unique_ptr frees the document if an ASSERT leaves the test early. At the end it is
    // released first, because OnCloseDocument deletes the document itself.
    auto doc = std::make_unique<CLabelsDoc>();
    ASSERT_TRUE(doc->OnNewDocument());
    EXPECT_EQ(doc->FindDialog(), nullptr);
    doc->RouteCommand(FwId::EditFind);
    CDlgFindReplace* first = doc->FindDialog();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Document(), doc.get());
    EXPECT_EQ(FindOf(first->Search()), "");
    EXPECT_EQ(first->Search().wholeWord, 0);
    EXPECT_EQ(first->Search().ignoreCase, 1);
    EXPECT_TRUE(FwControl<QCheckBox>(first, CDlgFindReplace::IdIgnoreCase)->isChecked());

    // The text marks this dialog: finding "cat" after the second command shows that its record was
    // not reset.
    FwControl<QLineEdit>(first, CDlgFindReplace::IdFindText)->setText(QStringLiteral("cat"));
    doc->RouteCommand(FwId::EditFind);
    EXPECT_EQ(doc->FindDialog(), first) << "the open dialog is shown again";
    EXPECT_EQ(FindOf(first->Search()), "cat");

    QPointer<CDlgFindReplace> closed(first);
    FwControl<QPushButton>(first, FwDialog::IdCancel)->click();
    EXPECT_EQ(doc->FindDialog(), nullptr) << "Close clears the document's pointer";
    // Closing leaves the dialog's deletion as a posted event. No event loop runs here to deliver
    // it, so it is sent by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());

    doc->RouteCommand(FwId::EditFind);
    CDlgFindReplace* second = doc->FindDialog();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(FindOf(second->Search()), "") << "a new dialog starts with an empty record";
    EXPECT_EQ(second->Search().ignoreCase, 1);
    QPointer<CDlgFindReplace> open(second);
    doc.release()->OnCloseDocument(); // deletes the document, as closing its window does
    // No posted events are delivered before this check, so the dialog has to be gone by the time
    // OnCloseDocument returns.
    EXPECT_TRUE(open.isNull()) << "the document takes its dialog with it";
}
