// Keeping addresses: a new database, records typed into the form, the record list.
#include "app/MainFrame.h"
#include "dbui/ListBrowser.h"
#include "tests/acceptance/JourneyKit.h"

#include <QApplication>
#include <QFile>

namespace journey {
namespace {

TEST_F(Journey, RecordsTypedIntoANewDatabaseListInLastNameOrder)
{
    ExpectStartingNewLabelCancelled();
    const QString path = ScratchFile(QStringLiteral("people.dbl"));
    RunProgram([&] {
        NewDatabase(path);
        ASSERT_TRUE(QFile::exists(path));
        auto* list = Main().findChild<CListBrowser*>();
        ASSERT_TRUE(list);
        // The new database's first display holds one empty record, which the first person fills.
        const struct {
            const char* first;
            const char* last;
            Qt::KeyboardModifiers store;
        } people[] = {{"Carl", "Cobb", Qt::ShiftModifier}, {"Ann", "Abel", Qt::ShiftModifier}, {"Bea", "Baker", {}}};
        for (const auto& p : people) {
            QWidget* first = FieldByCaption(&Main(), QStringLiteral("FirstName"));
            ASSERT_TRUE(first);
            Click(first);
            Type(QString::fromLatin1(p.first));
            Key(Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), FieldByCaption(&Main(), QStringLiteral("LastName")));
            Type(QString::fromLatin1(p.last));
            Key(Qt::Key_Return, p.store); // Shift+Enter stores the record and starts the next
        }
        // The list's rows, as it draws them from the database, in last-name order; the screen shows
        // what the list draws (a repaint from the database changes nothing), a row of ink each.
        ASSERT_EQ(list->ItemCount(), 3);
        const char* order[] = {"Abel", "Baker", "Cobb"};
        for (int i = 0; i < 3; ++i) EXPECT_NE(list->RowText(i).find(order[i]), std::string::npos) << list->RowText(i);
        EXPECT_TRUE(ScreenMatchesFullRepaint(&Main(), "database-window"));
        const QImage rows = ScreenImage(list);
        const int h = list->RowHeight();
        for (int i = 0; i < 4; ++i) {
            const int ink = InkPixels(rows, QRect(0, i * h, rows.width() - 20, h), rows.pixel(2, 3 * h + 2));
            if (i < 3) EXPECT_GT(ink, 20) << "row " << i << " shows nothing";
            else EXPECT_EQ(ink, 0) << "a fourth row shows something";
        }
    });
}

} // namespace
} // namespace journey
