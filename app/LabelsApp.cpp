/*
 * Runs the program from start to exit and carries out its application-wide commands. The
 * constructor fills entries of Services() and binds the menu commands; InitInstance then sets up
 * templates, main frame, program path and helper windows in a fixed order before it hands control
 * to the shell command. ExitInstance takes this down again, guided by two flags that tell how far
 * the start got. New and opened documents go through the document templates. The printer functions
 * share one optional set-up, filled on first need, from which device contexts and the printer's
 * page are derived.
 */
#include "app/LabelsApp.h"

#include "controls/AppServices.h"
#include "app/Clipboard.h"
#include "app/ImportCommands.h"
#include "app/LabelDocTemplate.h"
#include "app/MainFrame.h"
#include "dialogs/RunPrintDialog.h"
#include "app/SplashWnd.h"
#include "database/ReturnAddress.h"
#include "app/DatabaseDocTemplate.h"
#include "controls/FieldEdits.h"
#include "document/FontArray.h"
#include "dialogs/LabelListDialog.h"
#include "dialogs/PrintSetupDialog.h"
#include "document/SheetGeometry.h"
#include "platform/Alerts.h"
#include "platform/Cp1252.h"
#include "platform/FileIo.h"
#include "platform/ProgramFolder.h"
#include "platform/StringTable.h"
#include "platform/framework/FwDocManager.h"
#include "platform/framework/FwDocTemplate.h"
#include "platform/framework/FwIds.h"
#include "platform/framework/FwMdiChild.h"
#include "platform/framework/FwMenu.h"
#include "platform/framework/FwRegisteredMessages.h"
#include "platform/framework/FwSingleInstance.h"
#include "support/SystemServices.h"
#include "support/WebPage.h"
#include "support/AlertMessages.h"
#include "support/FillPatterns.h"

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <cmath>
#include <cstring>

namespace {

// The program's own name, the name part of its path.
constexpr const char* kProgramName = "PellmoraLabels";
// "The program folder is too long" (with the folder).
constexpr uint32 kStrProgramFolderTooLong = 34900;
// These ids are the keys by which the New and Open commands find their template, so they must
// match the file type ids the templates carry.
constexpr const char* kLabelFileType = "PellmoraLabels.Labels";
constexpr const char* kDatabaseFileType = "PellmoraLabels.Database";

// Registered when the program loads; the others when their first user needs them.
const uint32 kMemoChangedMessage = FwRegisterWindowMessage("Pml Memo Changed");
const uint32 kEditChangedMessage = FwRegisterWindowMessage("Pml Edit Changed");
const uint32 kTabPreviewMessage = FwRegisterWindowMessage("Tab Preview Changed Data");

} // namespace

CLabelsApp::CLabelsApp()
{
    (void)kMemoChangedMessage;
    (void)kEditChangedMessage;
    (void)kTabPreviewMessage;
    SetDocumentLimit(kMaxOpenDocuments);
    PendingLabelType.Clear();
    InstallSplashServices(Services()); // the splash and About window, unless already given
    InstallClipboardServices(Services()); // the clipboard window, likewise
    InstallApplicationServices(Services()); // the printer and the pending choice, likewise
    // The database's Import Graphics and picture path ask through the picture-open dialog.
    SetGraphicsFileChooser([](std::string& path) {
        PathSpec spec;
        char full[kFullPathBufferSize] = {};
        // False covers both a cancelled dialog and a path that cannot be joined into the buffer;
        // the caller's string is changed only on success.
        if (!ChooseGraphicsFile(&spec) || MakeFullPath(&spec, full) != 0) return false;
        path = full;
        return true;
    });

    // With ten documents open the four New and Open items go grey. Requests that do not come from
    // the menu meet the same limit in OpenDocumentFile.
    auto roomForMore = [this](FwCmdUI& ui) { ui.Enable(GetOpenDocumentCount() < kMaxOpenDocuments); };
    OnCommand(IdFileNewDatabase, [this] { OnFileNewDatabase(); });
    OnUpdate(IdFileNewDatabase, roomForMore);
    OnCommand(IdFileNewLabel, [this] { OnFileNewLabel(); });
    OnUpdate(IdFileNewLabel, roomForMore);
    OnCommand(IdFileOpenDatabase, [this] { OnFileOpenKind(kDatabaseFileType); });
    OnUpdate(IdFileOpenDatabase, roomForMore);
    OnCommand(IdFileOpenLabel, [this] { OnFileOpenKind(kLabelFileType); });
    OnUpdate(IdFileOpenLabel, roomForMore);
    OnCommand(IdCloseAll, [this] { OnCloseAll(); });
    OnUpdate(IdCloseAll, [this](FwCmdUI& ui) { ui.Enable(GetOpenDocumentCount() > 0); });
    OnCommand(IdShowClipboard, [this] { OnShowClipboard(); });
    OnUpdate(IdShowClipboard, [](FwCmdUI& ui) {
        ui.Enable(true);
        ui.SetCheck(Services().isClipboardVisible && Services().isClipboardVisible() ? 1 : 0);
    });
    // The printer set-up dialogs are entries of Services() (InitInstance fills them).
    OnCommand(IdFilePageSetup, [] {
        if (Services().pageSetup) Services().pageSetup();
    });
    OnUpdate(IdFilePageSetup, [](FwCmdUI& ui) { ui.Enable(bool(Services().pageSetup)); });
    OnCommand(FwId::FilePrintSetup, [] {
        if (Services().printSetup) Services().printSetup();
    });
    OnUpdate(FwId::FilePrintSetup, [](FwCmdUI& ui) { ui.Enable(bool(Services().printSetup)); });
    OnCommand(FwId::AppAbout, [this] { OnAbout(); });
    OnCommand(IdCompanyWeb, [this] { OnCompanyWeb(); });
}

CLabelsApp::~CLabelsApp() = default;

void CLabelsApp::SetProcessIdentity()
{
    QCoreApplication::setOrganizationName(QString::fromLatin1(plat::kOrganisationName));
    QCoreApplication::setApplicationName(QString::fromLatin1(plat::kApplicationName));
    QGuiApplication::setDesktopFileName(QStringLiteral("pellmora-labels"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/pml/bitmaps/pellmora-labels.png")));
}

// Null when there is no application object or when it is of another class, so callers outside this
// class test the result.
CLabelsApp* CLabelsApp::Get() { return dynamic_cast<CLabelsApp*>(FwApp::Get()); }

// The unchecked cast relies on InitInstance installing a CMainFrame as the main window; before
// that the result is null.
CMainFrame* CLabelsApp::MainFrame() const { return static_cast<CMainFrame*>(MainWnd()); }

bool CLabelsApp::InitInstance()
{
    AppServices& s = Services();
    // Set first so that every early return below counts as a failed start, which ExitInstance
    // turns into exit code 1.
    startFailed_ = true; // until the shell command runs
    // 1, 2: the command line; the splash window only for a start without a file.
    const FwCommandLineInfo info =
        FwCommandLineInfo::Parse(argumentsSet_ ? arguments_ : QCoreApplication::arguments().mid(1));
    if (s.enableSplash) s.enableSplash(info.showSplash && info.shellCommand == FwCommandLineInfo::FileNew);

    // 3, 4: settings under the maker's key, the recent files.
    SetRegistryKey(plat::kOrganisationName);
    LoadStdProfileSettings(4);

    // The printer set-up dialogs, unless the program has others.
    if (!s.pageSetup)
        s.pageSetup = [] {
            // The application is looked up at each call instead of being captured, because the
            // entry lives in Services() and may be called when this object is gone.
            if (CLabelsApp* app = Get()) app->OnFilePageSetup();
        };
    if (!s.printSetup)
        s.printSetup = [] {
            if (CLabelsApp* app = Get()) app->OnFilePrintSetup();
        };

    // New Label's chooser, unless the program has another.
    if (!s.runLabelChooser)
        s.runLabelChooser = [](CLabelsApp& app) { return RunLabelChooser(app.PendingLabelType, app.MainWnd()); };

    // 5, 6: templates, installed fonts.
    if (s.addDocTemplates) s.addDocTemplates(*this);
    if (s.enumerateFonts) s.enumerateFonts();

    // 7, 8: the main frame.
    auto frame = std::make_unique<CMainFrame>();
    if (!frame->LoadFrame(IdMainResources)) return false;
    SetMainWnd(std::move(frame));
    // The local pointer was emptied by the move, so the frame is fetched again from the
    // application that now owns it.
    CMainFrame* main = MainFrame();

    // 9-11: open requests from a second start (in place of the shell's), dropped files. The
    // file types themselves are registered by the installed desktop entry and MIME types.
    instance_ = std::make_unique<FwSingleInstance>();
    // A second start brings the window forward even when it sends no file. The handler captures
    // this object, which is why ExitInstance drops the listener during shut-down.
    instance_->Listen([this](const std::string& path) {
        CMainFrame* m = MainFrame();
        if (m) {
            if (m->isMinimized()) m->showNormal();
            m->raise();
            m->activateWindow();
        }
        if (!path.empty()) OpenDocumentFile(path);
    });
    main->DragAcceptFiles(true);

    // 12-14: patterns, cursors (15, the outside hooks library, does not exist here).
    EnableHatchPatterns(true);
    LoadPatternBitmaps(kFirstPatternResource, kPatternResourceCount); // a failure only means fewer patterns
    LoadCursorTable(kFirstCursorResource, kLastCursorResource);

    // 16, 17: the program's path, the return address.
    if (!MakeProgramPathSpec()) return false;
    ReadWriteReturnAddressFile(ProgramPathSpec, false);

    // 18: placement, then show and paint at once.
    main->RestoreWindowPlacement();
    main->ShowWindow(showCmd);
    main->repaint();
    // The splash window opened while the main window was made: it stands over it once it shows.
    if (CSplashWnd* splash = CSplashWnd::Current()) splash->StandOverOwner();
    // From here on the return address has been read, so ExitInstance may write it back. An earlier
    // failure must not write it, as it would save data that was never loaded.
    startedUp_ = true;

    // 19-21: clipboard window, font popup, the About and Company on the Web items.
    if (s.createClipboardWindow && !s.createClipboardWindow(ProgramPathSpec)) return false;
    if (s.createFontPopupWindow) s.createFontPopupWindow();
    SetAboutMenuText();
    AddCompanyWebMenuItem();

    // 22: the shell command decides (printing from the command line ends the program too).
    startFailed_ = false;
    return ProcessShellCommand(info);
}

// Also runs after a start that stopped halfway, so the service entries are tested before use and
// the return address is saved only once startedUp_ is set. The framework's own exit code is kept
// unless the start failed.
int CLabelsApp::ExitInstance()
{
    AppServices& s = Services();
    if (startedUp_) ReadWriteReturnAddressFile(ProgramPathSpec, true);
    FreePatternBitmaps();
    FreeCursorTable();
    if (s.destroyClipboardWindow) s.destroyClipboardWindow();
    if (s.destroyFontPopupWindow) s.destroyFontPopupWindow();
    instance_.reset();
    const int rc = FwApp::ExitInstance();
    return startFailed_ ? 1 : rc;
}

// Three steps must all succeed: converting the folder to the program's character form, splitting
// the path into a PathSpec and joining it again into a full-size buffer. The last one proves that
// later users can rebuild the path. On failure the spec is left cleared, which other code reads as
// "no path".
bool CLabelsApp::MakeProgramPathSpec()
{
    ClearPathSpec(&ProgramPathSpec);
    std::string folder;
    const QString native = plat::ProgramFolder();
    bool fits = plat::PathFromQString(native, folder);
    if (fits) {
        // Folder and name are joined as they stand; no separator is added here.
        const std::string path = folder + kProgramName;
        char joined[kFullPathBufferSize];
        fits = MakePathSpec(path.c_str(), &ProgramPathSpec) == 0 && MakeFullPath(&ProgramPathSpec, joined) == 0;
    }
    if (fits) return true;
    // The program's files would be cut or missed: stop with the reason instead.
    ClearPathSpec(&ProgramPathSpec);
    std::string text = plat::ResString(kStrProgramFolderTooLong);
    const size_t at = text.find("%s");
    // Only the first "%s" is replaced, by its two characters; a text without one is shown
    // unchanged.
    if (at != std::string::npos) text.replace(at, 2, plat::ToCp1252(native));
    ShowErrorAlert(text.c_str(), 0);
    return false;
}

// The splash window sees each event first, and a true answer from it keeps the event from the
// framework.
bool CLabelsApp::PreTranslateMessage(QObject* receiver, QEvent* event)
{
    if (Services().splashFilter && Services().splashFilter(receiver, event)) return true;
    return FwApp::PreTranslateMessage(receiver, event);
}

FwDocument* CLabelsApp::OpenDocumentFile(const std::string& path)
{
    std::string target = path;
    // The limit comes before any look at the path, so at ten open documents the answer is null
    // whatever file is named.
    if (GetOpenDocumentCount() >= kMaxOpenDocuments) return nullptr;
    // A memo file opens its database.
    PathSpec spec;
    if (MakePathSpec(target.c_str(), &spec) == 0 && std::strcmp(spec.extension, ".mbl") == 0) {
        // The copy fits because both extensions have four characters. For example, "stock.mbl"
        // becomes "stock.dbl"; if the new path cannot be joined, the original one is opened. The
        // comparison is case-sensitive.
        std::strcpy(spec.extension, ".dbl");
        char joined[kFullPathBufferSize];
        if (MakeFullPath(&spec, joined) == 0) target = joined;
    }
    return FwApp::OpenDocumentFile(target);
}

void CLabelsApp::MaximizeMdiChild(FwMdiChild* child)
{
    if (child) child->MDIMaximize();
}

void CLabelsApp::OnFileNewDatabase()
{
    // The empty path asks the template for a new, unnamed document instead of a file.
    if (FwDocTemplate* t = DocManager().FindTemplateByFileTypeId(kDatabaseFileType)) t->OpenDocumentFile(std::string(), true);
}

void CLabelsApp::OnFileNewLabel()
{
    AppServices& s = Services();
    // The chooser has to finish before the document is created, because it fills PendingLabelType,
    // from which the new document takes its label type. Cancelling it creates nothing.
    if (!s.runLabelChooser || !s.runLabelChooser(*this)) return;
    FwDocTemplate* t = DocManager().FindTemplateByFileTypeId(kLabelFileType);
    if (!t) return;
    t->OpenDocumentFile(std::string(), true);
    // A new label window always ends up maximized.
    FwMdiChild* child = MainWnd() ? MainWnd()->ActiveChild() : nullptr;
    if (child && !child->isMaximized()) MaximizeMdiChild(child);
}

void CLabelsApp::OnFileOpenKind(const char* fileTypeId)
{
    FwDocTemplate* t = DocManager().FindTemplateByFileTypeId(fileTypeId);
    if (!t) return;
    std::string path;
    if (!DocManager().DoPromptFileName(path, FwId::StrOpen, true, true, t)) return;
    // Opens through the template directly, not through this class's OpenDocumentFile, so the
    // document limit rests on the disabled menu item and the .mbl mapping is not applied.
    t->OpenDocumentFile(path, true);
}

void CLabelsApp::OnCloseAll()
{
    // Nothing is closed until every modified document has been dealt with; a refusal there leaves
    // all windows open.
    if (SaveAllModified()) CloseAllDocuments(false);
}

void CLabelsApp::OnShowClipboard()
{
    AppServices& s = Services();
    if (!s.showClipboard) return;
    const bool visible = s.isClipboardVisible && s.isClipboardVisible();
    s.showClipboard(!visible);
}

void CLabelsApp::OnAbout()
{
    AppServices& s = Services();
    // A start with a file switched the splash window off, so it is switched on again before About
    // shows it. If one is open already, no second one is made.
    if (s.enableSplash) s.enableSplash(true);
    if (s.isSplashOpen && s.isSplashOpen()) return;
    if (s.showSplash && MainFrame()) s.showSplash(*MainFrame(), 10000);
}

std::string CLabelsApp::CompanyWebAddress()
{
    return GetProfileString("Settings", "Company Web Address", kCompanyWebAddress);
}

void CLabelsApp::OnCompanyWeb()
{
    const int32 result = OpenWebPage(CompanyWebAddress().c_str(), kShow);
    // Results above 32 mean success, as with the Windows shell's open call; lower ones are error
    // codes passed on to the report.
    if (result > 32) return;
    plat::Beeps().Beep(plat::BeepKind::Exclamation);
    ReportHyperlinkError(result);
}

void CLabelsApp::SetAboutMenuText()
{
    FwMdiFrame* main = MainWnd();
    FwMenu* bar = main ? main->CurrentMenu() : nullptr;
    if (!bar) return;
    // Searches from the right and changes only the last entry that is a popup. On a bar of five
    // entries whose last is a plain command, index 4 is skipped and the popup at 3 gets the text.
    for (int i = bar->Count() - 1; i >= 0; --i) {
        FwMenu* popup = bar->SubMenu(i);
        if (!popup) continue;
        std::string text = "About " + plat::ResString(IdMainResources) + "...";
        if (text.size() > 255) text.resize(255);
        popup->SetText(FwId::AppAbout, text);
        main->DrawMenuBar();
        return;
    }
}

void CLabelsApp::AddCompanyWebMenuItem()
{
    FwMdiFrame* main = MainWnd();
    FwMenu* bar = main ? main->CurrentMenu() : nullptr;
    if (!bar) return;
    int pos = -1;
    FwMenu* help = bar->FindSubMenuByText("&Help", &pos);
    // The test for an existing item lets this run repeatedly without adding the entry twice.
    if (!help || help->FindItemPosition(IdCompanyWeb) != -1) return;
    help->AppendItem(IdCompanyWeb, "Company on the Web");
    main->DrawMenuBar();
}

// ---------------------------------------------------------------- the application's printer

void CLabelsApp::SetAppPrinterSetup(const plat::PrinterSetup& setup)
{
    printerSetup_ = setup;
    printerSetup_->copies = 1; // every copy is printed by the program itself
}

bool CLabelsApp::EnsurePrinterSetup()
{
    if (!printerSetup_) {
        std::optional<plat::PrinterSetup> setup = plat::Printers().DefaultSetup();
        // With no default printer the set-up stays empty, so the next call asks again and picks up
        // a printer added meanwhile.
        if (!setup) return false;
        SetAppPrinterSetup(*setup);
    }
    return true;
}

void CLabelsApp::OnFilePageSetup()
{
    if (!EnsurePrinterSetup()) return;
    // The dialog edits a copy; the application's set-up changes only when the dialog is confirmed.
    plat::PrinterSetup setup = *printerSetup_;
    if (RunPageSetupDialog(setup, MainWnd())) SetAppPrinterSetup(setup);
}

void CLabelsApp::OnFilePrintSetup()
{
    CDlgPrintSetup dialog(MainWnd());
    if (EnsurePrinterSetup()) dialog.setup = *printerSetup_;
    // The dialog opens even without a printer, but OK then changes nothing, since there is no
    // printer for the set-up to name.
    if (dialog.DoModal() != FwDialog::IdOk || plat::Printers().List().empty()) return;
    SetAppPrinterSetup(dialog.setup);
}

bool CLabelsApp::GetPrinterDC(std::unique_ptr<plat::Dc>* dc, const std::string& pdfFile)
{
    // Cleared first, so after a failure the caller holds null and not an old context. A null dc is
    // allowed and only asks whether a device can be made.
    if (dc) dc->reset();
    CLabelsApp* app = Get();
    if (!app || !app->EnsurePrinterSetup()) return false;
    plat::PrinterSetup setup = *app->printerSetup_;
    // An empty printer name stands for the PDF printer. The given file is used only if the set-up
    // has none, and it goes into the local copy, so it does not stick to later prints.
    if (setup.printerName.empty() && setup.outputFile.empty()) setup.outputFile = pdfFile;
    std::unique_ptr<plat::PrintDevice> device = plat::CreatePrintDevice(setup);
    if (!device) return false;
    if (dc) *dc = std::make_unique<plat::Dc>(std::move(device));
    return true;
}

bool CLabelsApp::GetLabelSheetPage(const TLabel_2& label, plat::Size* paper, plat::Rect* printable)
{
    CLabelsApp* app = Get();
    if (!app || !app->EnsurePrinterSetup() || !PrintsOnLabelSheet(*app->printerSetup_)) return false;
    const SheetSize sheet = LabelTypeSheet(label);
    // Rounded once and used for both results, so the printable rectangle covers exactly the paper:
    // a width of 611.6 gives 612 in each.
    const plat::Size size{int32(std::lround(sheet.width)), int32(std::lround(sheet.height))};
    if (paper) *paper = size;
    if (printable) *printable = {0, 0, size.cx, size.cy};
    return true;
}

void CLabelsApp::GetLabelPrintPage(const TLabel_2& label, plat::Size* paper, plat::Rect* printable)
{
    // The fallback can simply fill both results, because GetLabelSheetPage writes nothing when it
    // answers false.
    if (!GetLabelSheetPage(label, paper, printable)) GetPrinterPage(paper, printable);
}

bool CLabelsApp::GetPrinterPage(plat::Size* paper, plat::Rect* printable, int* xRes, int* yRes)
{
    std::unique_ptr<plat::Dc> dc;
    // GetPrinterDC must run before dpiY is read, as it decides whether dc is set. Without a
    // context both values are 0, which leads into the fallback; there xRes and yRes are left as
    // the caller had them.
    const int32 dpiX = GetPrinterDC(&dc) ? dc->GetDeviceCaps(plat::LOGPIXELSX) : 0;
    const int32 dpiY = dc ? dc->GetDeviceCaps(plat::LOGPIXELSY) : 0;
    if (dpiX <= 0 || dpiY <= 0) {
        // No printer, or one that gives no resolution.
        if (paper) *paper = {612, 792};
        if (printable) *printable = {31, 30, 583, 760};
        return false;
    }
    // Device dots become points at 72 per inch. At 300 dpi, a physical width of 2550 dots gives
    // 2550 * 72 / 300 = 612 points.
    const int32 width = plat::MulDiv(dc->GetDeviceCaps(plat::PHYSICALWIDTH), 72, dpiX);
    const int32 height = plat::MulDiv(dc->GetDeviceCaps(plat::PHYSICALHEIGHT), 72, dpiY);
    const int32 printWidth = plat::MulDiv(dc->GetDeviceCaps(plat::HORZRES), 72, dpiX);
    const int32 printHeight = plat::MulDiv(dc->GetDeviceCaps(plat::VERTRES), 72, dpiY);
    const int32 offsetX = plat::MulDiv(dc->GetDeviceCaps(plat::PHYSICALOFFSETX), 72, dpiX);
    const int32 offsetY = plat::MulDiv(dc->GetDeviceCaps(plat::PHYSICALOFFSETY), 72, dpiY);
    if (paper) *paper = {width, height};
    // The right and bottom edges are offset plus extent. At 300 dpi, an offset of 75 dots and a
    // printable width of 2400 give 18 and 576, so the rectangle runs from 18 to 594.
    if (printable) *printable = {offsetX, offsetY, offsetX + printWidth, offsetY + printHeight};
    if (xRes) *xRes = dpiX;
    if (yRes) *yRes = dpiY;
    return true;
}
