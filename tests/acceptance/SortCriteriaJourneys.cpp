// Sort Criteria: the database's order by two and three fields and by a field descending, as the
// list shows it and as the database keeps it when it is opened in a later run of the program.
#include "app/MainFrame.h"
#include "dbui/DBDocument.h"
#include "dbui/DlgSortCriteria.h"
#include "dbui/ListBrowser.h"
#include "dbui/ViewBrowser.h"
#include "platform/framework/FwModal.h"
#include "tests/acceptance/JourneyKit.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>

#include <string>
#include <vector>

namespace journey {
namespace {

struct Person {
    const char* first;
    const char* last;
    const char* city;
};
// Five people whose order by one field leaves ties that a second or third field settles; none
// of the sorts below gives the order they are typed in. The list shows their last names.
constexpr Person kPeople[] = {{"Dan", "Dunn", "Ashland"},
                              {"Ann", "Fox", "Ashland"},
                              {"Bob", "Gale", "Riverton"},
                              {"Ann", "Cole", "Riverton"},
                              {"Ann", "Byrd", "Ashland"}};

CDBDocument* ActiveDatabase(CMainFrame& main) { return dynamic_cast<CDBDocument*>(main.ActiveDocument()); }

// The people typed into the form of a new database: Shift+Enter stores each and starts the next,
// Enter stores the last.
void TypePeople(CMainFrame& main)
{
    const size_t n = std::size(kPeople);
    for (size_t i = 0; i < n; ++i) {
        for (const auto& [caption, text] : {std::pair{"FirstName", kPeople[i].first}, std::pair{"LastName", kPeople[i].last},
                                            std::pair{"City", kPeople[i].city}}) {
            QWidget* field = FieldByCaption(&main, QString::fromLatin1(caption));
            ASSERT_TRUE(field) << caption;
            Click(field);
            Type(QString::fromLatin1(text));
        }
        Key(Qt::Key_Return, i + 1 < n ? Qt::ShiftModifier : Qt::NoModifier);
    }
}

// The last names of the list's rows, as it draws them, in order.
std::string ListedLastNames(CMainFrame& main)
{
    CDBDocument* doc = ActiveDatabase(main);
    CListBrowser* list = doc && doc->ListView() ? doc->ListView()->List() : nullptr;
    std::string names;
    if (!list) return "(no list)";
    for (int32 i = 0; i < list->ItemCount(); ++i) {
        const std::string row = list->RowText(i);
        for (const Person& p : kPeople)
            if (row == p.last) names += std::string(names.empty() ? "" : " ") + p.last;
    }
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
        TypePeople(Main());
        for (const SortCase& c : kSorts) {
            // The three fields and the direction chosen with the mouse, OK.
            SortCriteria([&c](QDialog& d) {
                for (int i = 0; i < 3; ++i) ChooseInCombo(FwFindControl(&d, kKeyIds[i]), c.keys[i]);
                ClickButtonMark(&d, c.descending ? CDlgSortCriteria::IdDescending : CDlgSortCriteria::IdAscending);
                ClickControl(&d, FwDialog::IdOk);
            });
            EXPECT_EQ(ListedLastNames(Main()), c.order) << c.what;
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
        EXPECT_EQ(ListedLastNames(Main()), std::end(kSorts)[-1].order) << "after the database was opened again";
    });
}

} // namespace
} // namespace journey
