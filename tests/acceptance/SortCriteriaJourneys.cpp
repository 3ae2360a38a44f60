// Sort Criteria: the database's order by two and three fields and by a field descending, as the
// list shows it and as the database keeps it when it is opened in a later run of the program.
#include "dbui/DlgSortCriteria.h"
#include "platform/framework/FwModal.h"
#include "tests/acceptance/JourneyKit.h"
#include "tests/acceptance/PeopleSteps.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>

#include <string>
#include <vector>

namespace journey {
namespace {

// Five people whose order by one field leaves ties that a second or third field settles; none
// of the sorts below gives the order they are typed in. The list shows their last names.
constexpr Person kPeople[] = {{"Dan", "Dunn", "Ashland"},
                              {"Ann", "Fox", "Ashland"},
                              {"Bob", "Gale", "Riverton"},
                              {"Ann", "Cole", "Riverton"},
                              {"Ann", "Byrd", "Ashland"}};

// The last names of the list's rows, as it draws them, top to bottom, in one line.
std::string ListedOrder(CMainFrame& main)
{
    std::string names;
    for (const std::string& name : ListedLastNames(main, {std::begin(kPeople), std::end(kPeople)}))
        names += (names.empty() ? "" : " ") + name;
    return names;
}

struct SortCase {
    const char* what;
    QString keys[3]; // "None" for no key
    bool descending;
    const char* order; // the last names, top to bottom
};
const SortCase kSorts[] = {
    {"city, last name", {QStringLiteral("City"), QStringLiteral("LastName"), QStringLiteral("None")}, false,
     "Byrd Dunn Fox Cole Gale"},
    {"city, first name, last name", {QStringLiteral("City"), QStringLiteral("FirstName"), QStringLiteral("LastName")}, false,
     "Byrd Fox Dunn Cole Gale"},
    {"first name, city, last name descending", {QStringLiteral("FirstName"), QStringLiteral("City"), QStringLiteral("LastName")},
     true, "Dunn Gale Cole Fox Byrd"},
};

constexpr int kKeyIds[3] = {CDlgSortCriteria::IdFirst, CDlgSortCriteria::IdSecond, CDlgSortCriteria::IdThird};

class SortJourney : public Journey {
protected:
    // Search > Sort... with `steps` on its dialog.
    void SortCriteria(DialogSteps steps)
    {
        ExpectDialog("CDlgSortCriteria", std::move(steps));
        ChooseMenu(&Main(), {QStringLiteral("Search"), QStringLiteral("Sort...")});
    }
};

TEST_F(SortJourney, SortCriteriaOrderTheRecordsByEveryKeyAndTheDatabaseKeepsTheOrder)
{
    const QString path = ScratchFile(QStringLiteral("people.dbl"));
    ExpectStartingNewLabelCancelled();
    RunProgram([&] {
        NewDatabase(path);
        TypePeople(Main(), {std::begin(kPeople), std::end(kPeople)});
        for (const SortCase& c : kSorts) {
            // The three fields and the direction chosen with the mouse, OK.
            SortCriteria([&c](QDialog& d) {
                for (int i = 0; i < 3; ++i) ChooseInCombo(FwFindControl(&d, kKeyIds[i]), c.keys[i]);
                ClickButtonMark(&d, c.descending ? CDlgSortCriteria::IdDescending : CDlgSortCriteria::IdAscending);
                ClickControl(&d, FwDialog::IdOk);
            });
            EXPECT_EQ(ListedOrder(Main()), c.order) << c.what;
            EXPECT_TRUE(ScreenMatchesFullRepaint(&Main(), c.what));
        }
        // The dialog opens on the order the database has.
        SortCriteria([](QDialog& d) {
            const SortCase& last = std::end(kSorts)[-1];
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(qobject_cast<QComboBox*>(FwFindControl(&d, kKeyIds[i]))->currentText().toStdString(), last.keys[i].toStdString()) << "key " << i + 1;
            EXPECT_TRUE(qobject_cast<QAbstractButton*>(FwFindControl(&d, CDlgSortCriteria::IdDescending))->isChecked());
            Key(Qt::Key_Escape);
        });
    });
    // A later run of the program lists the records in the order the database was left in.
    ExpectStartingNewLabelCancelled();
    RunProgram([&] {
        OpenDatabase(path);
        EXPECT_EQ(ListedOrder(Main()), std::end(kSorts)[-1].order) << "after the database was opened again";
    });
}

} // namespace
} // namespace journey
