/*
 * Checks command-line parsing, registered messages, timers, the handing of files to a program
 * already running, and dialogs run without a user. Timer scale and installed services are shared
 * by the process, so the tests that change them restore them. Loops that wait for something run Qt
 * events under a time limit, so a missing event fails a check instead of hanging. Files go to the
 * running program as text lines over a local socket, and the line parser behind that is also
 * tested directly on byte buffers. Scripted dialogs need their answers queued before DoModal is
 * called.
 */
#include "platform/Alerts.h"
#include "platform/FileDialog.h"
#include "platform/framework/FwApp.h"
#include "platform/framework/FwModal.h"
#include "platform/framework/FwRegisteredMessages.h"
#include "platform/framework/FwSingleInstance.h"
#include "platform/framework/FwTimers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QLocalSocket>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>

TEST(FwCommandLine, ParseTable)
{
    using CL = FwCommandLineInfo;
    struct Case {
        // Switches work with a slash or a dash and in either case, so -P prints as /p does. Only
        // the first name counts: in the last row it is unusable, and second.lbl is still not taken
        // in its place.
        QStringList args;
        CL::ShellCommand command;
        std::string file;
        bool splash;
        bool unusable = false; // the file name is kept as given, for its opening to report
    } cases[] = {
        {{}, CL::FileNew, "", true},
        {{"/home/u/a.lbl"}, CL::FileOpen, "/home/u/a.lbl", true},
        {{"/p", "/home/u/a.lbl"}, CL::FilePrint, "/home/u/a.lbl", true},
        {{"-P", "b.dbl"}, CL::FilePrint, "b.dbl", true},
        {{"/dde"}, CL::FileDDE, "", true},
        {{"/Embedding"}, CL::FileNew, "", false},
        {{"/pt", "a.lbl", "Office", "drv", "port"}, CL::FilePrintTo, "a.lbl", true},
        {{"/unregister"}, CL::AppUnregister, "", true},
        {{"/pdf", "x"}, CL::FileOpen, "/pdf", true}, // an unknown switch is a path
        {{"first.lbl", "second.lbl"}, CL::FileOpen, "first.lbl", true},
        // A name 1252 cannot hold is kept for its opening to report, never turned into '?'.
        {{QString::fromUtf8("/home/u/\u0416\u0443\u043a.lbl")}, CL::FileOpen, "", true, true},
        {{"/p", QString::fromUtf8("/home/u/\u0142.lbl"), "second.lbl"}, CL::FilePrint, "", true, true},
    };
    for (const Case& c : cases) {
        const CL info = CL::Parse(c.args);
        EXPECT_EQ(info.shellCommand, c.command) << c.args.join(' ').toStdString();
        EXPECT_EQ(info.fileName, c.file) << c.args.join(' ').toStdString();
        EXPECT_EQ(info.showSplash, c.splash) << c.args.join(' ').toStdString();
        // An unusable name is kept apart from fileName, which stays empty, so a caller has to look
        // at both to tell "no file" from "a file that cannot be named".
        EXPECT_EQ(!info.unusableFileName.isEmpty(), c.unusable) << c.args.join(' ').toStdString();
    }
    // After /pt the arguments go by position: file, printer, driver, port.
    const CL printTo = CL::Parse({"/pt", "a.lbl", "Office", "drv", "port"});
    EXPECT_EQ(printTo.printerName, "Office");
    EXPECT_EQ(printTo.driverName, "drv");
    EXPECT_EQ(printTo.portName, "port");
}

TEST(FwRegisteredMessages, SameNameSameNumber)
{
    const uint32 a = FwRegisterWindowMessage("Pml Memo Changed");
    const uint32 b = FwRegisterWindowMessage("Pml Edit Changed");
    // Registered window messages on Windows start at 0xC000, above the fixed message numbers.
    EXPECT_GE(a, 0xC000u);
    EXPECT_NE(a, b);
    EXPECT_EQ(FwRegisterWindowMessage("Pml Memo Changed"), a);
    // Names are compared without regard to case, while the name given back has the spelling it was
    // registered with. An empty name registers nothing and gives 0.
    EXPECT_EQ(FwRegisterWindowMessage("PML MEMO CHANGED"), a);
    EXPECT_EQ(FwRegisteredMessageName(b), "Pml Edit Changed");
    EXPECT_EQ(FwRegisterWindowMessage(""), 0u);

    // Derives from both classes because messages are sent to a QObject, which has to turn out to
    // be a message target as well.
    struct Receiver : QObject, FwMessageTarget {
        std::intptr_t OnRegisteredMessage(uint32 m, std::uintptr_t w, std::intptr_t l) override
        {
            got = m;
            return std::intptr_t(w) + l;
        }
        uint32 got = 0;
    } receiver;
    QObject plain;
    // The handler's own result comes back to the sender, here 3 + 4 = 7. The plain QObject is no
    // target, so sending to it gives 0.
    EXPECT_EQ(FwSendRegisteredMessage(&receiver, a, 3, 4), 7);
    EXPECT_EQ(receiver.got, a);
    EXPECT_EQ(FwSendRegisteredMessage(&plain, a, 3, 4), 0);
}

TEST(FwTimers, FireScaledAndStopFromTheirOwnProcedure)
{
    // The scale applies to the whole process, so it is set before the timer is made and put back
    // to 1.0 once the ticks are in.
    FwSetTimerScale(0.05);
    int ticks = 0;
    const uint32 id = FwSetThreadTimer(400, [&](uint32 self) {
        // The timer is killed from inside its own callback, so removing it must work while that
        // callback is still running. The wait loop below sees the timer count fall to zero and
        // stops.
        if (++ticks == 3) {
            EXPECT_TRUE(FwKillThreadTimer(self));
        }
    });
    ASSERT_NE(id, 0u);
    QElapsedTimer clock;
    clock.start();
    while (FwThreadTimerCount() > 0 && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    FwSetTimerScale(1.0);
    EXPECT_EQ(ticks, 3);
    // The callback has already killed this timer, so a second kill finds nothing.
    EXPECT_FALSE(FwKillThreadTimer(id));
    EXPECT_LT(clock.elapsed(), 2000) << "a 400 ms timer at scale 0.05 ticks every 20 ms";
}

namespace {

// Runs the event loop for `ms`, as a modal loop does while it waits for its user.
void PumpFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

TEST(FwTimers, DocumentTimersWaitWhileAnyModalLoopRunsAndTickOnceAfterIt)
{
    struct PumpingAlerts : plat::AlertService {
        int Show(const plat::AlertRequest&) override
        {
            // Longer than the 150 ms of the document timer, so one tick falls due while the box is
            // up.
            PumpFor(250);
            return plat::kAnswerOk;
        }
    };
    struct PumpingPicker : plat::FilePicker {
        bool Pick(const plat::FileDialogRequest&, std::string&) override
        {
            PumpFor(250);
            return false;
        }
    };
    // Each entry enters one kind of modal loop for about 250 ms and leaves everything as it was,
    // so the same timer checks can follow all of them.
    const struct {
        const char* loop;
        std::function<void()> run;
    } loops[] = {
        {"message box", [] {
             PumpingAlerts alerts;
             // The call goes through the installed service, as the program's own calls do. The old
             // service is put back before the local one is destroyed.
             plat::AlertService* old = plat::SetAlertService(&alerts);
             plat::Alerts().Show(plat::AlertRequest{});
             plat::SetAlertService(old);
         }},
        {"file chooser", [] {
             PumpingPicker picker;
             plat::FilePicker* old = plat::SetFilePicker(&picker);
             std::string path;
             plat::FilePickers().Pick(plat::FileDialogRequest{}, path);
             plat::SetFilePicker(old);
         }},
        {"dialog", [] {
             FwScopedModalScript script;
             // The answer runs while the dialog is up, so pumping inside it stands for a user who
             // takes 250 ms to press Cancel.
             script.runner.AnswerDialog([](QDialog&) {
                 PumpFor(250);
                 return FwDialog::IdCancel;
             });
             FwDialog dialog;
             dialog.DoModal();
         }},
        {"menu", [] {
             QMenu menu;
             menu.addAction(QStringLiteral("Item"));
             menu.popup(QPoint(10, 10));
             PumpFor(250);
             menu.close();
         }},
    };
    for (const auto& l : loops) {
        SCOPED_TRACE(l.loop);
        int document = 0, plain = 0;
        const uint32 d = FwSetDocumentTimer(150, [&](uint32) { ++document; });
        // At 20 ms this one has time for about twelve ticks in the loop; more than two is enough
        // to show that it was not held back.
        const uint32 p = FwSetThreadTimer(20, [&](uint32) { ++plain; });
        l.run();
        EXPECT_EQ(document, 0) << "a document timer ticked under a modal loop";
        EXPECT_GT(plain, 2) << "other timers run on";
        // 60 ms is shorter than the 150 ms interval, so the single tick counted next is the one
        // that waited, not the start of a new period.
        PumpFor(60);
        EXPECT_EQ(document, 1) << "the tick that waited comes once, at once";
        // Both callbacks refer to counters local to this round, so the timers have to go before
        // the round ends.
        FwKillThreadTimer(d);
        FwKillThreadTimer(p);
    }
}

TEST(FwSingleInstance, SecondStartHandsItsFilesToTheFirst)
{
    EXPECT_FALSE(FwSingleInstance::ForwardToRunning({"/tmp/x.lbl"}, 200)) << "nobody listens yet";
    std::vector<std::string> opened;
    FwSingleInstance first;
    // The handler deletes the sender's sockets while a request is being worked on, so the listener
    // must not touch the connection after calling it and must still hand over the second file.
    ASSERT_TRUE(first.Listen([&](const std::string& p) {
        opened.push_back(p);
        // Opening may show a box with its own event loop, in which the sender's connection
        // goes away: here it goes at once.
        qDeleteAll(first.findChildren<QLocalSocket*>());
    }));
    FwSingleInstance second;
    EXPECT_FALSE(second.Listen({})) << "one program listens at a time";

    // The first path holds a space and has to arrive as one name.
    ASSERT_TRUE(FwSingleInstance::ForwardToRunning({"/tmp/a b.lbl", "/tmp/c.dbl"}));
    QElapsedTimer clock;
    clock.start();
    while (opened.size() < 2 && clock.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    EXPECT_EQ(opened, (std::vector<std::string>{"/tmp/a b.lbl", "/tmp/c.dbl"}));

    // A request that arrives after the connection was taken up, on a connection that goes
    // while the file opens.
    QLocalSocket late;
    late.connectToServer(FwSingleInstance::ServerName());
    ASSERT_TRUE(late.waitForConnected(2000));
    // Waits until the listener has taken up the connection, which shows as a socket child of
    // first. Only then is the request written, so it has to be picked up by a later read.
    clock.restart();
    while (first.findChildren<QLocalSocket*>().isEmpty() && clock.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // A request is a word, a tab and the path, ended by a newline.
    late.write("open\t/tmp/late.lbl\n");
    late.flush();
    clock.restart();
    while (opened.size() < 3 && clock.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(opened.back(), "/tmp/late.lbl");
}

TEST(FwModal, ScriptAnswersDialogsAndReportsUnexpectedOnes)
{
    class NameDialog : public FwDialog {
    public:
        // The control is made here and found by its id, 1201, from the scripted answer below, so
        // it has to exist before that answer runs.
        bool OnInitDialog() override
        {
            edit = new QLineEdit(this);
            FwSetControlId(edit, 1201);
            return true;
        }
        void OnOK() override
        {
            // Returning without calling the base method leaves the dialog open.
            if (edit->text().isEmpty()) return; // refuses to close
            name = edit->text();
            FwDialog::OnOK();
        }
        QLineEdit* edit = nullptr;
        QString name;
    };
    FwScopedModalScript modals;
    std::vector<std::string> surprises;
    modals.runner.unexpected = [&](const std::string& what) { surprises.push_back(what); };

    // Fills in the field as a user would. The returned IdOk then goes through OnOK, which is how
    // the text ends up in name.
    modals.runner.AnswerDialog([](QDialog& d) {
        FwControl<QLineEdit>(&d, 1201)->setText(QStringLiteral("Ann"));
        return FwDialog::IdOk;
    });
    NameDialog dlg;
    EXPECT_EQ(dlg.DoModal(), FwDialog::IdOk);
    EXPECT_EQ(dlg.name, QStringLiteral("Ann"));

    NameDialog again;
    EXPECT_EQ(again.DoModal(), FwDialog::IdCancel) << "no answer left: Cancel";
    ASSERT_EQ(surprises.size(), 1u);

    // OnOK refuses the empty name, so this answer does not close the dialog. With nothing else
    // queued, the runner reports a second surprise and the dialog ends with Cancel.
    modals.runner.AnswerDialog(FwDialog::IdOk); // OK with an empty name: the dialog stays open
    NameDialog empty;
    EXPECT_EQ(empty.DoModal(), FwDialog::IdCancel);
    EXPECT_EQ(surprises.size(), 2u);
}

TEST(FwModal, ADialogIsPlacedWithTheContentItsInitBuiltCentredOnItsOwnerAndInsideTheScreen)
{
    // Rows made in OnInitDialog, as a property sheet builds its first page when it shows.
    class RowsDialog : public FwDialog {
    public:
        // Installs an empty layout only. The rows come in OnInitDialog, so a size taken before
        // that would be too small.
        RowsDialog(QWidget* owner, int rows) : FwDialog(owner), rows_(rows) { new QVBoxLayout(this); }
        bool OnInitDialog() override
        {
            // The cast relies on the constructor having installed a QVBoxLayout.
            auto* column = static_cast<QVBoxLayout*>(layout());
            for (int i = 0; i < rows_; ++i) column->addWidget(new QLineEdit(this));
            FwAddOkCancel(this, column);
            return true;
        }

    private:
        int rows_;
    };
    QWidget owner;
    owner.show();
    const QRect area = owner.screen()->availableGeometry();
    enum Expect { kCentred, kInside, kInCorner };
    struct Case {
        const char* what;
        QRect owner;
        int rows;
        QPoint movedTo; // null: not moved by the dialog's own code
        Expect expect;
    };
    // In the second case the owner ends about 20 pixels above the bottom of the screen and the
    // dialog has twelve rows, so centring alone would push it over the edge. In the third the
    // dialog moves itself to 20 pixels from the corner and must be pushed back until the corners
    // meet.
    const Case cases[] = {
        {"centred on its owner", QRect(area.x() + 100, area.y() + 100, 400, 300), 3, {}, kCentred},
        {"an owner at the bottom edge", QRect(area.x(), area.bottom() - 120, 300, 100), 12, {}, kInside},
        {"moved by its own code past the corner", QRect(area.x() + 100, area.y() + 100, 400, 300), 3,
         area.bottomRight() - QPoint(20, 20), kInCorner},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        owner.setGeometry(c.owner);
        RowsDialog dialog(&owner, c.rows);
        // A null point is (0, 0), so a case cannot ask for a move to exactly that spot.
        if (!c.movedTo.isNull()) dialog.move(c.movedTo);
        for (int show = 0; show < 2; ++show) {
            dialog.show(); // shown again after a hide, it is placed again
            const QRect frame = dialog.frameGeometry();
            EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
            EXPECT_GE(dialog.height(), dialog.sizeHint().height()) << "placed before its rows counted";
            QWidget* ok = FwFindControl(&dialog, FwDialog::IdOk);
            ASSERT_TRUE(ok);
            // The frame may fit while its content is cut off, so the OK button, which sits below
            // the rows, is checked in screen coordinates too.
            EXPECT_TRUE(area.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())));
            if (c.expect == kCentred) {
                // Halving odd widths and heights can shift the centre by a pixel each way, hence
                // the tolerance of 2.
                EXPECT_LE((frame.center() - owner.frameGeometry().center()).manhattanLength(), 2);
            } else if (c.expect == kInCorner) {
                EXPECT_EQ(frame.bottomRight(), area.bottomRight());
            }
            dialog.hide();
        }
    }
}

TEST(FwSingleInstance, RequestsAreTakenLineByLineAndOnlyAbsolutePathsOpen)
{
    std::vector<std::string> got;
    auto handler = [&](const std::string& p) { got.push_back(p); };
    // Five complete lines and an unfinished one. Only the first path is handed on; the relative
    // path, the one starting with a colon and the unknown word run are skipped, while show calls
    // the handler with an empty string.
    QByteArray buffer("open\t/home/u/a.lbl\nopen\trelative.lbl\nopen\t:/pml/menus/128.menu\nrun\t/bin/sh\nshow\nopen\t/home/u/b");
    EXPECT_TRUE(FwSingleInstance::TakeRequests(buffer, handler));
    EXPECT_EQ(got, (std::vector<std::string>{"/home/u/a.lbl", ""}));
    EXPECT_EQ(buffer, QByteArray("open\t/home/u/b")) << "an unfinished line waits for its end";
    // Completes the line left in the buffer, which then reads as one request for /home/u/b.dbl.
    buffer += ".dbl\n";
    EXPECT_TRUE(FwSingleInstance::TakeRequests(buffer, handler));
    EXPECT_EQ(got.back(), "/home/u/b.dbl");

    // A name the program cannot hold is reported, naming the file, and not handed on.
    {
        // Catches the alert so that no box opens and its text can be checked.
        plat::ScopedAlertRecorder alerts;
        got.clear();
        QByteArray cyrillic = "open\t" + QString::fromUtf8("/home/u/\u0416\u0443\u043a.lbl").toUtf8() + "\n";
        EXPECT_TRUE(FwSingleInstance::TakeRequests(cyrillic, handler));
        EXPECT_TRUE(got.empty());
        ASSERT_EQ(alerts.recorder.shown.size(), 1u);
        EXPECT_EQ(alerts.recorder.Last().text, plat::UnusableFileNameText(QString::fromUtf8("/home/u/\u0416\u0443\u043a.lbl")));
        // Each of the three letters that code page 1252 cannot hold appears as a question mark,
        // but only in the message; no such name reaches the handler.
        EXPECT_NE(alerts.recorder.Last().text.find("/home/u/???.lbl"), std::string::npos);
    }

    // 70 KiB without a newline is more than the parser will keep waiting on: it returns false and
    // empties the buffer, so a sender that never ends its line cannot make it grow without limit.
    QByteArray flood(70 * 1024, 'x');
    EXPECT_FALSE(FwSingleInstance::TakeRequests(flood, handler)) << "a request without end is dropped";
    EXPECT_TRUE(flood.isEmpty());
}
