/*
 * Tests a database window in the started program, from the New Database command through its menus
 * and keys to closing and reopening, and a close request that arrives in the middle of a loop. A
 * test sets the picker's answer, sends the command, settles the events and then takes the document
 * from the active window. The pump intervals are settings shared beyond one test, so the test that
 * changes them puts the old values back.
 */
#include "app/LabelDocTemplate.h"
#include "database/DbUiServices.h"
#include "database/OpenDatabaseList.h"
#include "app/DatabaseDocTemplate.h"
#include "dbui/DbLoopWindow.h"
#include "dbui/QtDbUiServices.h"
#include "platform/framework/FwAccel.h"
#include "platform/framework/FwIds.h"
#include "tests/app/AppTestKit.h"
#include "tests/dbui/DatabaseAppTestKit.h"
#include "tests/dbui/DbUiTestUtil.h"

#include <QCloseEvent>

namespace {

// The started program with the real database template.
class DatabaseWindowTest : public dbuitest::DatabaseAppTest {
protected:
    // Gives null when no document is active or the active one is not a database, so callers assert
    // on it first.
    CDBDocument* ActiveDatabase() const { return dynamic_cast<CDBDocument*>(Frame()->ActiveDocument()); }
};

TEST_F(DatabaseWindowTest, NewDatabaseOpensAWindowWithTheDatabaseMenusAndKeys)
{
    // Starting the program has installed the Qt services; the fixture removes them again in
    // TearDown.
    EXPECT_NE(dynamic_cast<QtDbUiServices*>(&DbUi()), nullptr);
    picker.Answer(dir.FileStd("x.dbl"));
    Frame()->SendCommand(CLabelsApp::IdFileNewDatabase);
    apptest::Settle();
    CDBDocument* doc = ActiveDatabase();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->PathName(), dir.FileStd("x.dbl"));
    EXPECT_TRUE(alerts.recorder.shown.empty());

    FwDocTemplate* t = doc->DocTemplate();
    ASSERT_TRUE(t->Menu() && t->Accelerators());
    EXPECT_GE(t->Menu()->SubMenu(0)->FindItemPosition(FwId::FileSaveAs), 0);
    EXPECT_EQ(t->Accelerators()->Find(Qt::Key_F, Qt::ControlModifier), 32874u);
    EXPECT_EQ(t->Accelerators()->Find(Qt::Key_F3, Qt::ShiftModifier), 36005u);
    EXPECT_FALSE(Frame()->IsCommandEnabled(FwId::FileSave));
    EXPECT_TRUE(Frame()->IsCommandEnabled(FwId::FileSaveAs));
    EXPECT_TRUE(Frame()->IsCommandEnabled(32968)); // New Record

    app->CloseAllDocuments(false);
    apptest::Settle();
    EXPECT_FALSE(QFile::exists(dir.File("x.ibl")));
    EXPECT_FALSE(AnyDatabaseOpen());

    // The memo file opens its database.
    FwDocument* opened = app->OpenDocumentFile(dir.FileStd("x.mbl"));
    apptest::Settle();
    // This check on the type is what allows the static_casts below.
    ASSERT_NE(dynamic_cast<CDBDocument*>(opened), nullptr);
    EXPECT_EQ(opened->PathName(), dir.FileStd("x.dbl"));
    EXPECT_TRUE(static_cast<CDBDocument*>(opened)->IsDisplayReady());
    EXPECT_EQ(static_cast<CDBDocument*>(opened)->PendingFirstDisplay(), 0);
}

} // namespace

namespace {

TEST_F(DatabaseWindowTest, ClosingTheDatabaseWindowDuringALoopIsIgnored)
{
    // An interval of 0 leaves no wait between pumps, so the five quick steps below do handle
    // waiting events. The setters return the old value for the restore at the end.
    const int oldGuard = FwInputGuard::SetPumpIntervalMs(0);
    const int oldWindow = DbLoopWindow::SetPumpIntervalMs(0);
    picker.Answer(dir.FileStd("x.dbl"));
    Frame()->SendCommand(CLabelsApp::IdFileNewDatabase);
    apptest::Settle();
    CDBDocument* doc = ActiveDatabase();
    ASSERT_NE(doc, nullptr);
    FwMdiChild* child = Frame()->ActiveChild();
    ASSERT_NE(child, nullptr);
    {
        DbProgressSpec spec;
        // Five steps stay below 100, so the progress window remains hidden and the loop must be
        // protected without it.
        spec.threshold = 100;
        DbProgress progress(spec);
        // Posted rather than sent, so the request waits in the queue until events are pumped. Qt
        // owns and deletes the event.
        QCoreApplication::postEvent(child, new QCloseEvent);
        for (int i = 0; i < 5; ++i) {
            dbuitest::AddRecord(*doc, "Name" + std::to_string(i));
            progress.Step();
        }
    }
    apptest::Settle();
    // Settling after the loop would deliver a request that was only put off, so a document still
    // active here means it was dropped.
    EXPECT_EQ(Frame()->ActiveDocument(), doc);
    EXPECT_EQ(doc->Engine()->GetRecordCount(), 6); // the new blank record and the five
    DbLoopWindow::SetPumpIntervalMs(oldWindow);
    FwInputGuard::SetPumpIntervalMs(oldGuard);
}

} // namespace
