// The Find/Replace dialog on the real text engine (a story in fake boxes): after Find Next has
// selected a match that differs in case, Replace is enabled with Ignore case on and replaces it.
#include "dialogs/DlgFindReplace.h"
#include "tests/text/KeyEditTestKit.h"

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>

namespace pmltest {
namespace {

class FindReplaceOnEngine : public KeyEditTest {
protected:
    void Open()
    {
        finder = MakeTextEngineFinder([this] { return &engine; });
        dialog = std::make_unique<CDlgFindReplace>();
        dialog->SetEngine(finder.get());
        FindReplaceRecord search;
        search.ignoreCase = 1;
        dialog->SetSearch(search, nullptr);
        dialog->RunInitOnce();
    }
    QPushButton* Button(int id) { return FwControl<QPushButton>(dialog.get(), id); }
    QLineEdit* Edit(int id) { return FwControl<QLineEdit>(dialog.get(), id); }

    std::unique_ptr<FindReplaceEngine> finder;
    std::unique_ptr<CDlgFindReplace> dialog;
};

TEST_F(FindReplaceOnEngine, AMatchInOtherCaseCanBeReplacedWithIgnoreCase)
{
    Box({0, 0, 300, 200});
    Story({"John Smith and smithy"});
    At(0, 0);
    Open();
    Edit(CDlgFindReplace::IdFindText)->setText(QStringLiteral("smith"));
    Edit(CDlgFindReplace::IdReplaceText)->setText(QStringLiteral("Jones"));
    EXPECT_FALSE(Button(CDlgFindReplace::IdReplace)->isEnabled());

    Button(CDlgFindReplace::IdFindNext)->click();
    EXPECT_EQ(Pos(host.selectionStart) + "-" + Pos(host.selectionEnd), "0:5-0:10");
    EXPECT_TRUE(Button(CDlgFindReplace::IdReplace)->isEnabled()) << "\"Smith\" is the match of \"smith\"";
    EXPECT_TRUE(engine.MatchSelected());

    Button(CDlgFindReplace::IdReplace)->click();
    EXPECT_EQ(Texts()[0], "John Jones and smithy\r");
    EXPECT_EQ(Pos(host.selectionStart) + "-" + Pos(host.selectionEnd), "0:15-0:20") << "and the next is found";

    // With another tool current the engine is left alone.
    host.textToolCurrent = false;
    Button(CDlgFindReplace::IdReplaceAll)->click();
    EXPECT_EQ(Texts()[0], "John Jones and smithy\r");
}

} // namespace
} // namespace pmltest
