#include "platform/FileIo.h"
#include "platform/Cp1252.h"
#include "platform/framework/FwApp.h"
#include "platform/FileDialog.h"
#include "platform/StringTable.h"
#include "platform/framework/FwDocManager.h"
#include "platform/framework/FwDocTemplate.h"
#include "platform/framework/FwDocument.h"
#include "platform/framework/FwIds.h"
#include "platform/framework/FwMdiFrame.h"
#include "platform/framework/FwRecentFileList.h"
#include "platform/framework/FwInputGuard.h"
#include "platform/framework/FwTrackSession.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSettings>
#include <QTimer>
#include <QToolBar>

namespace {

FwApp* gApp = nullptr;

// A text field of a tool bar with the focus: a line edit, or an editable box whose edit it is.
bool IsBarTextField(const QWidget* widget)
{
    const QLineEdit* edit = qobject_cast<const QLineEdit*>(widget);
    if (const auto* combo = qobject_cast<const QComboBox*>(widget); combo && combo->isEditable())
        edit = combo->lineEdit();
    if (!edit || edit->isReadOnly()) return false;
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (qobject_cast<const QToolBar*>(w)) return true;
    return false;
}

// The keys a text field edits itself with: select all, copy, paste, cut and undo, Backspace and
// Delete.
bool IsTextEditingKey(int key, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers m = modifiers & ~Qt::KeypadModifier;
    if (m == Qt::ControlModifier)
        return key == Qt::Key_A || key == Qt::Key_C || key == Qt::Key_V || key == Qt::Key_X || key == Qt::Key_Z;
    if (m == Qt::NoModifier || m == Qt::ShiftModifier) return key == Qt::Key_Backspace || key == Qt::Key_Delete;
    return false;
}

} // namespace

// Sees every event first (key presses for accelerators, input for idle time) and runs the idle
// work when the event loop is about to wait.
class FwApp::EventHook : public QObject {
public:
    explicit EventHook(FwApp* app) : app_(app)
    {
        if (qApp) qApp->installEventFilter(this);
        if (auto* d = QAbstractEventDispatcher::instance())
            connect(d, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
                if (app_->idlePending_ && !FwTrackSession::IsActive() && !FwInputGuard::IsActive()) {
                    app_->idlePending_ = false;
                    app_->OnIdle();
                }
            });
        // Some states change without input (a database opened by a timer, a file gone): look
        // again now and then.
        timer_.setInterval(500);
        connect(&timer_, &QTimer::timeout, this, [this] { app_->idlePending_ = true; });
        timer_.start();
    }
    ~EventHook() override
    {
        if (qApp) qApp->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            app_->idlePending_ = true;
            // An event nobody took travels up to the parents and passes here again; whoever
            // takes a key takes it the first time, so offering it again changes nothing.
            return app_->PreTranslateMessage(receiver, event);
        default:
            return false;
        }
    }

private:
    FwApp* app_;
    QTimer timer_;
};

FwCommandLineInfo FwCommandLineInfo::Parse(const QStringList& arguments)
{
    FwCommandLineInfo info;
    for (const QString& arg : arguments) {
        const bool maybeSwitch = arg.size() > 1 && (arg[0] == QLatin1Char('/') || arg[0] == QLatin1Char('-'));
        const QString name = maybeSwitch ? arg.mid(1).toLower() : QString();
        if (maybeSwitch && name == QLatin1String("pt")) {
            info.shellCommand = FilePrintTo;
        } else if (maybeSwitch && name == QLatin1String("p")) {
            info.shellCommand = FilePrint;
        } else if (maybeSwitch && name == QLatin1String("dde")) {
            info.shellCommand = FileDDE;
        } else if (maybeSwitch && (name == QLatin1String("unregister") || name == QLatin1String("unregserver"))) {
            info.shellCommand = AppUnregister;
        } else if (maybeSwitch && name == QLatin1String("embedding")) {
            info.runEmbedded = true;
            info.showSplash = false;
        } else if (maybeSwitch && name == QLatin1String("automation")) {
            info.runAutomated = true;
            info.showSplash = false;
        } else {
            // A file name 1252 cannot hold is kept as given, for its opening to report it.
            std::string value;
            const bool usable = plat::PathFromQString(arg, value);
            if (!usable) value = plat::ToCp1252(arg);
            if (info.fileName.empty() && info.unusableFileName.isEmpty()) {
                if (usable) info.fileName = value;
                else info.unusableFileName = arg;
            } else if (info.shellCommand == FilePrintTo && info.printerName.empty()) info.printerName = value;
            else if (info.shellCommand == FilePrintTo && info.driverName.empty()) info.driverName = value;
            else if (info.shellCommand == FilePrintTo && info.portName.empty()) info.portName = value;
        }
    }
    if (info.shellCommand == FileNew && (!info.fileName.empty() || !info.unusableFileName.isEmpty()))
        info.shellCommand = FileOpen;
    return info;
}

FwApp::FwApp() : docManager_(std::make_unique<FwDocManager>())
{
    gApp = this;
    profileName_ = plat::ResString(FwId::AppTitle);
    if (profileName_.empty() && qApp) profileName_ = QCoreApplication::applicationName().toStdString();
    OnCommand(FwId::FileNew, [this] { OnFileNew(); });
    OnCommand(FwId::FileOpen, [this] { OnFileOpen(); });
    OnCommand(FwId::AppExit, [this] { OnAppExit(); });
    OnCommandRange(FwId::FileMruFirst, FwId::FileMruLast, [this](uint32 id) { OnOpenRecentFile(id); });
    OnUpdate(FwId::FileMruFirst, [this](FwCmdUI& ui) {
        if (recentFiles_) recentFiles_->UpdateMenu(ui);
        else ui.Enable(false);
    });
    hook_ = std::make_unique<EventHook>(this);
}

FwApp::~FwApp()
{
    hook_.reset();
    mainWnd_.reset();
    if (gApp == this) gApp = nullptr;
}

FwApp* FwApp::Get() { return gApp; }

int FwApp::Run()
{
    // A start-up that ends the program (a failure, or a print-only run) gives ExitInstance's code.
    if (!InitInstance()) return ExitInstance();
    const int loop = QApplication::exec();
    const int rc = ExitInstance();
    return loop != 0 ? loop : rc;
}

int FwApp::ExitInstance()
{
    SaveStdProfileSettings();
    if (settings_) settings_->sync();
    return 0;
}

bool FwApp::PreTranslateMessage(QObject* receiver, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !mainWnd_) return false;
    // Accelerators belong to the main window and its floating control bars: a key typed into a
    // dialog stays there.
    auto* widget = qobject_cast<QWidget*>(receiver);
    if (!widget) return false;
    QWidget* top = widget->window();
    const bool floatingBar = qobject_cast<QToolBar*>(top) && top->parentWidget() == mainWnd_.get();
    if (top != mainWnd_.get() && !floatingBar) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // A tool bar's text field keeps its editing keys; the other accelerators (Ctrl+P, Ctrl+S)
    // work from it as from the window.
    if (IsBarTextField(widget) && IsTextEditingKey(key->key(), key->modifiers())) return false;
    if (mainWnd_->TranslateWindowKey(key->key(), key->modifiers())) return true;
    return mainWnd_->TranslateAccelerator(key->key(), key->modifiers());
}

void FwApp::OnIdle()
{
    if (mainWnd_ && mainWnd_->isVisible()) mainWnd_->OnIdleUpdateCmdUI();
}

FwDocument* FwApp::OpenDocumentFile(const std::string& path) { return docManager_->OpenDocumentFile(path); }

FwDocument* FwApp::OpenArgumentFile(const FwCommandLineInfo& info)
{
    std::string path;
    if (!info.unusableFileName.isEmpty() && !plat::UsableFileName(info.unusableFileName, path)) return nullptr;
    return OpenDocumentFile(info.fileName);
}

bool FwApp::ProcessShellCommand(const FwCommandLineInfo& info)
{
    switch (info.shellCommand) {
    case FwCommandLineInfo::FileNew:
        RouteCommand(FwId::FileNew);
        return true;
    case FwCommandLineInfo::FileOpen:
        return OpenArgumentFile(info) != nullptr;
    case FwCommandLineInfo::FilePrint:
    case FwCommandLineInfo::FilePrintTo: {
        // Print the file without showing the program, then end.
        showCmd = FwSwHide;
        FwDocument* doc = OpenArgumentFile(info);
        if (doc && mainWnd_) mainWnd_->SendCommand(FwId::FilePrintDirect);
        return false;
    }
    case FwCommandLineInfo::FileDDE:
    case FwCommandLineInfo::FileNothing:
        return true;
    case FwCommandLineInfo::AppUnregister:
        return false;
    }
    return false;
}

void FwApp::SetRegistryKey(const std::string& company)
{
    company_ = company;
    settings_.reset();
}

QSettings& FwApp::Settings()
{
    if (!settings_) {
        const QString org = company_.empty() ? QCoreApplication::organizationName() : QString::fromStdString(company_);
        settings_ = std::make_unique<QSettings>(org, QString::fromStdString(profileName_));
    }
    return *settings_;
}

namespace {

QString Key(const std::string& section, const std::string& entry)
{
    return QString::fromStdString(section) + QLatin1Char('/') + QString::fromStdString(entry);
}

} // namespace

int FwApp::GetProfileInt(const std::string& section, const std::string& entry, int defaultValue)
{
    const QVariant v = Settings().value(Key(section, entry));
    bool ok = false;
    const int n = v.toInt(&ok);
    return v.isValid() && ok ? n : defaultValue;
}

std::string FwApp::GetProfileString(const std::string& section, const std::string& entry,
                                    const std::string& defaultValue)
{
    const QVariant v = Settings().value(Key(section, entry));
    if (!v.isValid()) return defaultValue;
    // Stored as the bytes they are (paths, 1252 texts).
    return v.toByteArray().toStdString();
}

bool FwApp::WriteProfileInt(const std::string& section, const std::string& entry, int value)
{
    Settings().setValue(Key(section, entry), value);
    return Settings().status() == QSettings::NoError;
}

bool FwApp::WriteProfileString(const std::string& section, const std::string& entry, const std::string& value)
{
    Settings().setValue(Key(section, entry), QByteArray::fromStdString(value));
    return Settings().status() == QSettings::NoError;
}

void FwApp::LoadStdProfileSettings(int recentFileCount)
{
    if (recentFileCount > 0) {
        recentFiles_ = std::make_unique<FwRecentFileList>(FwId::FileMruFirst, "Recent File List", "File%d",
                                                          recentFileCount);
        recentFiles_->ReadList();
    }
}

void FwApp::SaveStdProfileSettings()
{
    if (recentFiles_) recentFiles_->WriteList();
}

void FwApp::AddToRecentFileList(const std::string& path)
{
    if (!recentFiles_) return;
    recentFiles_->Add(path);
    // Written at once, so a crash later in the run does not lose the list.
    recentFiles_->WriteList();
}

void FwApp::AddDocTemplate(std::unique_ptr<FwDocTemplate> docTemplate) { docManager_->AddDocTemplate(std::move(docTemplate)); }

int FwApp::GetOpenDocumentCount() const { return docManager_->GetOpenDocumentCount(); }
bool FwApp::SaveAllModified() { return docManager_->SaveAllModified(); }
void FwApp::CloseAllDocuments(bool endSession) { docManager_->CloseAllDocuments(endSession); }

bool FwApp::CanOpenAnotherDocument() const
{
    return documentLimit_ <= 0 || GetOpenDocumentCount() < documentLimit_;
}

void FwApp::SetMainWnd(std::unique_ptr<FwMdiFrame> frame) { mainWnd_ = std::move(frame); }
std::unique_ptr<FwMdiFrame> FwApp::TakeMainWnd() { return std::move(mainWnd_); }

void FwApp::OnMainWindowClosed() { QCoreApplication::quit(); }

void FwApp::OnFileNew() { docManager_->OnFileNew(); }
void FwApp::OnFileOpen() { docManager_->OnFileOpen(); }

void FwApp::OnAppExit()
{
    if (mainWnd_) mainWnd_->OnClose();
}

bool FwApp::OnOpenRecentFile(uint32 id)
{
    if (!recentFiles_) return false;
    const int index = int(id - FwId::FileMruFirst);
    if (index < 0 || index >= recentFiles_->Count()) return false;
    const std::string path = (*recentFiles_)[index];
    const bool roomForIt = CanOpenAnotherDocument();
    if (OpenDocumentFile(path)) return true;
    // A file that no longer opens leaves the list; one refused only because too many documents
    // are open stays.
    if (!roomForIt) return false;
    recentFiles_->Remove(index);
    recentFiles_->WriteList();
    return false;
}
