/*
 * Runs the real Qt file dialog without a user. A timer is armed first, then Pick() blocks in the
 * dialog's own event loop, where the timer fires and accepts or rejects the dialog. The order
 * matters: nothing after Pick() runs until the dialog has closed.
 */
#include "platform/framework/FwPlatformServices.h"

#include "tests/common/TestUtil.h"

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Answers the next file dialog from inside its own event loop.
void AnswerNextDialog(std::function<void(QFileDialog*)> answer)
{
    QTimer::singleShot(20, [answer] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no file dialog";
            return;
        }
        answer(dialog);
    });
}

} // namespace

TEST(FileDialog, QtPickerShowsTheRequestAndReturnsTheChoice)
{
    pmltest::TempDir dir;
    plat::FileDialogRequest request;
    request.open = false;
    request.title = "Save \xC9tiquette"; // 1252 É
    request.folder = dir.PathStd() + "/";
    request.fileName = "M\xFCller";
    request.filter = "Data files (*.lbl)|*.lbl|All Files (*.*)|*.*||";
    request.defaultExtension = "lbl";

    QStringList shownFilters;
    QString shownTitle;
    AnswerNextDialog([&](QFileDialog* d) {
        shownFilters = d->nameFilters();
        shownTitle = d->windowTitle();
        // accept() is protected in QFileDialog, so it is called by name as a slot.
        QMetaObject::invokeMethod(d, "accept");
    });
    plat::QtFilePicker picker;
    std::string chosen;
    ASSERT_TRUE(picker.Pick(request, chosen));
    EXPECT_EQ(chosen, dir.PathStd() + "/M\xFCller.lbl"); // the default extension was added
    // The "*.*" pattern reaches Qt as "*", which also matches names without a dot.
    EXPECT_EQ(shownFilters, QStringList({"Data files (*.lbl)", "All Files (*)"}));
    EXPECT_EQ(shownTitle, QString::fromUtf8("Save Étiquette"));

    AnswerNextDialog([](QFileDialog* d) { d->reject(); });
    EXPECT_FALSE(picker.Pick(request, chosen));
    // A cancel empties the string, so the path of the first choice does not linger.
    EXPECT_EQ(chosen, "");
}
