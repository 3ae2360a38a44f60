/*
 * Tests the progress and busy windows of long database loops, together with the guard that keeps
 * other input out while they run. Some tests step the window classes directly; others go through
 * DbProgress and DbBusy, which reach the windows by way of the installed services. The fixture
 * installs a recorder derived from the Qt services, so real windows open while hook calls are only
 * noted. It also sets the pump intervals to 0, so events posted before a loop are handled during
 * its steps.
 */
#include "database/DbUiServices.h"
#include "dbui/DlgDBProgress.h"
#include "dbui/DlgDBWorking.h"
#include "dbui/QtDbUiServices.h"
#include "support/UserInput.h"
#include "tests/dbui/DbUiTestUtil.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace {

// The Qt windows, with the hooks calls recorded.
class HookRecorder : public QtDbUiServices {
public:
    // Does not pass the call on to the base class, so the list is the only effect.
    void CallHooks(int32 first, int32 second) override { hooks.push_back({first, second}); }
    std::vector<std::pair<int32, int32>> hooks;
};

// Finds a window by its object name, hidden ones included, because DbProgress and DbBusy are used
// here without a pointer to theirs. Gives null if there is none or if the name belongs to another
// type.
template <typename T>
T* OpenWindow(const char* name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name) return dynamic_cast<T*>(w);
    return nullptr;
}

class DbLoopWindowTest : public dbuitest::DbDocTest {
protected:
    void SetUp() override
    {
        DbDocTest::SetUp();
        // The old values are kept here and put back in reverse order by TearDown, before the base
        // class takes its own set-up down.
        oldGuardInterval_ = FwInputGuard::SetPumpIntervalMs(0);
        oldWindowInterval_ = DbLoopWindow::SetPumpIntervalMs(0);
        previous_ = SetDbUiServices(&services);
    }
    void TearDown() override
    {
        SetDbUiServices(previous_);
        DbLoopWindow::SetPumpIntervalMs(oldWindowInterval_);
        FwInputGuard::SetPumpIntervalMs(oldGuardInterval_);
        DbDocTest::TearDown();
    }
    static DbProgressSpec Spec(int32 threshold)
    {
        DbProgressSpec spec;
        spec.databaseName = "x.dbl";
        spec.text = "Importing...";
        spec.recordCount = 250;
        spec.threshold = threshold;
        // Counting starts at record 1, so after 99 steps the current record is 100.
        spec.firstRecord = 1;
        return spec;
    }
    // Both events are only posted, so they wait until the loop pumps the queue.
    static void Tap(QWidget* target, Qt::Key key)
    {
        QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
        QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
    }
    // An import of up to n records that stops when the user asks: the records added.
    int32 Import(CDBDocument& doc, int32 n, const std::function<void()>& beforeLoop)
    {
        DbProgress progress(Spec(1));
        // Runs once the progress object exists, so the callback can find its window and leave
        // input waiting for the first step.
        beforeLoop();
        int32 added = 0;
        for (int32 i = 0; i < n; ++i) {
            AddRecord(doc, "Name" + std::to_string(1000 + i));
            ++added;
            progress.Step();
            // The question comes after the record is added and stepped, so a request already
            // waiting at the start gives 1 added record, not 0.
            if (IsUserAbort()) break;
        }
        return added;
    }

    HookRecorder services;

private:
    DbUiServices* previous_ = nullptr;
    int oldGuardInterval_ = 0;
    int oldWindowInterval_ = 0;
};

TEST_F(DbLoopWindowTest, TheProgressWindowShowsAtTheThreshold)
{
    // The two counts stand on either side of the threshold: 99 steps leave the window hidden and
    // the 100th shows it.
    for (int32 steps : {99, 100}) {
        SCOPED_TRACE(steps);
        CDlgDBProgress window(Spec(100), nullptr);
        for (int32 i = 0; i < steps; ++i) window.Step();
        EXPECT_EQ(window.isVisible(), steps == 100);
        EXPECT_EQ(window.CurrentRecord(), steps + 1);
    }
}

TEST_F(DbLoopWindowTest, TheTextsChangeEveryFifthRecord)
{
    CDlgDBProgress window(Spec(1), nullptr);
    std::vector<std::string> shown;
    for (int i = 0; i < 11; ++i) {
        window.Step();
        shown.push_back(window.ControlText(CDlgDBProgress::kCurrentText));
    }
    // The text is set on steps 1, 6 and 11 and stays put in between. It names the record just
    // handled: step 1 shows "1", although CurrentRecord has then moved on to 2.
    EXPECT_EQ(shown, (std::vector<std::string>{"1", "1", "1", "1", "1", "6", "6", "6", "6", "6", "11"}));
    EXPECT_EQ(window.ControlText(CDlgDBProgress::kDatabaseText), "x.dbl");
    EXPECT_EQ(window.ControlText(CDlgDBProgress::kOperationText), "Importing...");
    EXPECT_EQ(window.ControlText(CDlgDBProgress::kRecordsText), "250");
}

TEST_F(DbLoopWindowTest, NestedWindowsCallTheHooksOnceEachWay)
{
    DbBusySpec busy;
    busy.text = "Closing...";
    busy.steps = 3;
    {
        DbBusy outer(busy);
        auto* working = OpenWindow<CDlgDBWorking>("DlgDBWorking");
        ASSERT_TRUE(working);
        EXPECT_TRUE(working->isVisible());
        EXPECT_EQ(working->Text(), "Closing...");
        {
            DbProgress inner(Spec(100));
            // The inner window already exists, though it is far below its threshold of 100 and not
            // yet due to show.
            EXPECT_TRUE(OpenWindow<CDlgDBProgress>("DlgDBProgress"));
            inner.Step();
            outer.Step();
        }
        // The bar counts only the outer loop's own step, not the one made by the inner loop.
        EXPECT_EQ(working->Bar()->value(), 1);
        // Opening the inner window and closing it again added no call. Only the first window to
        // open and the last to close reach the hooks, which gives {6, 1} here and {6, 0} after the
        // outer block.
        EXPECT_EQ(services.hooks, (std::vector<std::pair<int32, int32>>{{6, 1}}));
    }
    EXPECT_EQ(services.hooks, (std::vector<std::pair<int32, int32>>{{6, 1}, {6, 0}}));
    EXPECT_FALSE(OpenWindow<CDlgDBWorking>("DlgDBWorking"));
    EXPECT_EQ(DbLoopWindow::OpenCount(), 0);
}

TEST_F(DbLoopWindowTest, ClosingAnotherWindowDuringALoopIsIgnored)
{
    // A window that counts the close requests reaching it.
    struct Frame : QWidget {
        int closes = 0;
        void closeEvent(QCloseEvent* e) override
        {
            ++closes;
            e->ignore();
        }
    } frame;
    frame.show();
    {
        CDlgDBProgress window(Spec(1000), nullptr); // still hidden: the guard holds all the same
        QCoreApplication::postEvent(&frame, new QCloseEvent);
        for (int i = 0; i < 5; ++i) window.Step();
        EXPECT_EQ(frame.closes, 0);
    }
    // Pumps once more with the guard gone, to show that the request was discarded and not kept for
    // later.
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.closes, 0);
    // The busy window keeps its own close request out too: it goes only with its loop.
    DbBusySpec busy;
    CDlgDBWorking working(busy, nullptr);
    QCoreApplication::postEvent(&working, new QCloseEvent);
    // The step pumps the queue, so the window meets its own close request here and has to stay
    // visible.
    working.Step();
    EXPECT_TRUE(working.isVisible());
}

TEST_F(DbLoopWindowTest, ALatchedEscAndTheCancelButtonStopAnImportWithTheWorkKept)
{
    QWidget frame;
    frame.show();
    auto doc = NewDatabase("x.dbl");
    ASSERT_TRUE(doc);
    // A tap of Esc on another window, pressed and released before the loop looks.
    const int32 first = Import(*doc, 50, [&] { Tap(&frame, Qt::Key_Escape); });
    // One record and not none: the record in hand is finished before the loop stops.
    EXPECT_EQ(first, 1);
    const int32 second = Import(*doc, 50, [&] {
        auto* window = OpenWindow<CDlgDBProgress>("DlgDBProgress");
        ASSERT_TRUE(window);
        // Queued, so the click happens when the loop pumps events and not inside this callback.
        QMetaObject::invokeMethod(window->CancelButton(), "click", Qt::QueuedConnection);
    });
    EXPECT_EQ(second, 1);
    // Without a request the import runs to its end.
    EXPECT_EQ(Import(*doc, 20, [] {}), 20);
    // The document must be gone before the same file is opened again, so that the count comes from
    // the saved file.
    doc.reset();
    auto reopened = Open("x.dbl");
    ASSERT_TRUE(reopened);
    // The two stopped imports kept one record each and the full one added 20, which makes 22.
    EXPECT_EQ(reopened->Engine()->GetRecordCount(), 22);
}

} // namespace
