/*
 * Connects the platform layer and the documents to Qt and the framework's windows.
 * FwInstallPlatformServices stores pointers to static service objects and a few callbacks in
 * plat::Windows(), and hands the documents an adapter. A later request for a box or a file then
 * reaches Show or Pick, which converts its texts from Windows-1252, runs a Qt dialog in a nested
 * event loop and turns the result into a plain answer or path. The adapter forwards to views,
 * frames and templates, and skips the calls that need FwApp while there is no application object.
 */
#include "platform/framework/FwPlatformServices.h"

#include "platform/Cp1252.h"
#include "platform/FileIo.h"
#include "platform/WindowServices.h"
#include "platform/framework/FwApp.h"
#include "platform/framework/FwDocManager.h"
#include "platform/framework/FwDocTemplate.h"
#include "platform/framework/FwDocumentWindows.h"
#include "platform/framework/FwIds.h"
#include "platform/framework/FwInputGuard.h"
#include "platform/framework/FwMdiChild.h"
#include "platform/framework/FwModal.h"
#include "platform/framework/FwTrackSession.h"
#include "platform/framework/FwView.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>
#include <QTreeView>
#include <QWindow>

#include <vector>

namespace plat {
namespace {

// The window a box blocks and stands over: the modal window it interrupts, else the window that
// has the keyboard, else the program's main window (a box raised before any window has been
// activated, as during start-up).
QWindow* BlockedWindow()
{
    // windowHandle() is null for a widget that has no native window yet, so the caller has to
    // check the result.
    if (QWidget* modal = QApplication::activeModalWidget()) return modal->window()->windowHandle();
    if (QWidget* active = QApplication::activeWindow()) return active->window()->windowHandle();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && qobject_cast<QMainWindow*>(w)) return w->windowHandle();
    return QGuiApplication::focusWindow();
}

} // namespace

// Blocks until the box is answered, while other events of the program go on being handled. The
// result is one of the kAnswer values that belong to request.buttons, even when the box is closed
// by other means than a button.
int QtAlertService::Show(const AlertRequest& request)
{
    QMessageBox box;
    box.setWindowTitle(FromCp1252(request.caption));
    box.setText(FromCp1252(request.text));
    switch (request.icon) {
    case AlertIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case AlertIcon::Information: box.setIcon(QMessageBox::Information); break;
    case AlertIcon::Question: box.setIcon(QMessageBox::Question); break;
    case AlertIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case AlertIcon::Error: box.setIcon(QMessageBox::Critical); break;
    }
    struct B {
        QMessageBox::StandardButton button;
        int answer;
    };
    // This one table decides the buttons shown, the default button and the translation of the
    // result. Each AlertButtons value must put at least one row in it, because the last line of
    // the method reads the first row.
    std::vector<B> buttons;
    switch (request.buttons) {
    case AlertButtons::Ok: buttons = {{QMessageBox::Ok, kAnswerOk}}; break;
    case AlertButtons::OkCancel: buttons = {{QMessageBox::Ok, kAnswerOk}, {QMessageBox::Cancel, kAnswerCancel}}; break;
    case AlertButtons::YesNo: buttons = {{QMessageBox::Yes, kAnswerYes}, {QMessageBox::No, kAnswerNo}}; break;
    case AlertButtons::YesNoCancel:
        buttons = {{QMessageBox::Yes, kAnswerYes}, {QMessageBox::No, kAnswerNo}, {QMessageBox::Cancel, kAnswerCancel}};
        break;
    case AlertButtons::RetryCancel:
        buttons = {{QMessageBox::Retry, kAnswerRetry}, {QMessageBox::Cancel, kAnswerCancel}};
        break;
    case AlertButtons::AbortRetryIgnore:
        buttons = {{QMessageBox::Abort, kAnswerAbort},
                   {QMessageBox::Retry, kAnswerRetry},
                   {QMessageBox::Ignore, kAnswerIgnore}};
        break;
    }
    QMessageBox::StandardButtons set;
    for (const B& b : buttons) set |= b.button;
    box.setStandardButtons(set);
    // A defaultAnswer that is not in the table sets nothing here, and QMessageBox then chooses the
    // default button itself.
    for (const B& b : buttons)
        if (b.answer == request.defaultAnswer) box.setDefaultButton(b.button);
    // At least as wide as its caption needs, as the dialogs are: the box takes the width its
    // layout asks for, so the layout asks for that much.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        // The margins lie outside the grid's cells, so they come off the width: a caption needing
        // 400 pixels with margins of 20 on both sides gives a spacer of 360. The spacer has no
        // height and spans all columns in a new last row, so it widens the box without moving its
        // content.
        const QMargins margins = grid->contentsMargins();
        const int room = FwCaptionWidth(box) - margins.left() - margins.right();
        grid->addItem(new QSpacerItem(room, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    // The box is tied to the window it blocks, so that the window system keeps it above that
    // window, and asks for the keyboard once it is shown: a box that came up under the main
    // window would leave the program looking hung.
    box.winId();
    // The winId() call above makes Qt create the native window; before that, windowHandle() would
    // be null. The blocked window is looked up before exec(), while the box is not yet the active
    // modal widget itself.
    if (QWindow* blocked = BlockedWindow(); blocked && blocked != box.windowHandle())
        box.windowHandle()->setTransientParent(blocked);
    // The zero timer fires once exec() below is running its event loop; called directly here,
    // raise() would come before the box is shown. With the box as context object, the call is
    // dropped if the box is gone by then.
    QTimer::singleShot(0, &box, [&box] {
        box.raise();
        box.activateWindow();
    });
    const int pressed = box.exec();
    // exec() gives the value of the StandardButton, which has to be translated to the answer the
    // caller knows.
    for (const B& b : buttons)
        if (b.button == pressed) return b.answer;
    // Closed without a button: the Escape answer.
    for (const B& b : buttons)
        if (b.answer == kAnswerCancel || b.answer == kAnswerNo) return b.answer;
    // A set with neither Cancel nor No ends with its first row, such as kAnswerAbort for
    // AbortRetryIgnore.
    return buttons.front().answer;
}

// The kind is ignored: Qt offers a single beep.
void QtBeepService::Beep(BeepKind) { QApplication::beep(); }

void FitFileDialogColumns(QFileDialog& dialog)
{
    // "treeView" is the dialog's list of details.
    auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!details) return;
    QHeaderView* header = details->header();
    // A stretched last section would override its own resize mode and take the spare width meant
    // for column 0.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column)
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
}

bool QtFilePicker::Pick(const FileDialogRequest& request, std::string& chosenPath)
{
    // Emptied first, so that a cancelled dialog does not leave an earlier path with the caller.
    chosenPath.clear();
    QFileDialog dialog;
    dialog.setWindowTitle(FromCp1252(request.title));
    dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(request.open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    const QStringList filters = QtNameFilters(request.filter);
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    if (!request.defaultExtension.empty()) dialog.setDefaultSuffix(FromCp1252(request.defaultExtension));
    // Qt's option is the negative one, so confirmOverwrite has to be inverted.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    const QString name = PathToQString(request.fileName);
    // The folder is set before the name, so that the folder of a full path in fileName wins over
    // request.folder.
    if (!request.folder.empty()) dialog.setDirectory(PathToQString(request.folder));
    if (!name.isEmpty()) dialog.selectFile(name); // a full path also moves to its folder
    FitFileDialogColumns(dialog);
    if (dialog.exec() != QDialog::Accepted) return false;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return false;
    // The path is made absolute and its dots are resolved before the check: "/data/a/../b.txt" is
    // tested and returned as "/data/b.txt".
    return UsableFileName(QDir::cleanPath(QFileInfo(files.first()).absoluteFilePath()), chosenPath);
}

} // namespace plat

// The framework's views, frames and templates and its application object, as documents ask for
// them.
class FwFrameworkDocumentWindows final : public FwDocumentWindows {
public:
    FwDocument* DocumentOfView(FwView& view) override { return view.document_; }
    // Changes the view's pointer only; the document's own list of views and the view's display are
    // not touched here.
    void SetViewDocument(FwView& view, FwDocument* document) override { view.document_ = document; }
    FwMdiChild* FrameOfView(FwView& view) override { return view.ParentFrame(); }
    void UpdateView(FwView& view, FwView* sender, std::intptr_t hint) override { view.OnUpdate(sender, hint); }
    void UpdateFrameTitle(FwMdiChild& frame) override { frame.OnUpdateFrameTitle(); }
    void DestroyFrame(FwMdiChild& frame) override { frame.DestroyFrame(); }
    void RemoveFromTemplate(FwDocTemplate& docTemplate, FwDocument& document) override
    {
        docTemplate.RemoveDocument(&document);
    }
    void AddToRecentFiles(const std::string& path) override
    {
        if (FwApp::Get()) FwApp::Get()->AddToRecentFileList(path);
    }
    void RequestIdle() override
    {
        if (FwApp::Get()) FwApp::Get()->RequestIdle();
    }
    std::string ProfileName() override { return FwApp::Get() ? FwApp::Get()->ProfileName() : std::string(); }
    bool PromptSavePath(std::string& path, FwDocTemplate* docTemplate) override
    {
        // Without an application the && stops before the prompt: the result is false, as for a
        // cancelled prompt, and the path stays unchanged.
        return FwApp::Get() &&
               FwApp::Get()->DocManager().DoPromptFileName(path, FwId::StrSaveAs, false, false, docTemplate);
    }
};

void FwInstallPlatformServices()
{
    // The statics live until the program exits, which keeps the raw pointers stored below valid. A
    // repeated call stores the same addresses again.
    static plat::QtAlertService alerts;
    static plat::QtBeepService beeps;
    static plat::QtFilePicker files;
    static FwFrameworkDocumentWindows documents;
    plat::WindowServices& windows = plat::Windows();
    windows.alerts = &alerts;
    windows.beeps = &beeps;
    windows.files = &files;
    // The callbacks are only stored here and query the state each time they are called, so
    // installing them needs no QApplication yet.
    windows.popupOpen = [] { return QApplication::activePopupWidget() != nullptr; };
    windows.inputHeld = [] { return FwTrackSession::IsActive() || FwInputGuard::IsActive(); };
    windows.pumpPendingInput = [] { FwInputGuard::PumpPending(); };
    windows.takeAbortRequest = [] { return FwInputGuard::TakeAbortRequest(); };
    FwSetDocumentWindows(&documents);
}
