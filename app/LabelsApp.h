#pragma once
// The program's application object: start-up and shut-down, the document limit, the .mbl
// mapping, the application commands of the File, View and Help menus, and the single-instance
// hand-over that opens files given to a second start.
#include "document/LabelStock.h"
#include "platform/Dc.h"
#include "platform/PrinterSetup.h"
#include "platform/Rect.h"
#include "platform/framework/FwApp.h"
#include "support/FileLayer.h"

#include <QStringList>
#include <memory>
#include <optional>
#include <string>

struct AppServices;
class CMainFrame;
class FwMdiChild;
class FwSingleInstance;

// The application's answers to the windows below it (app/LabelsAppLink.cpp): its printer, its
// pages and print set-up, and the main frame's pending choice, put into the entries of
// `services` that are still empty.
void InstallApplicationServices(AppServices& services);

class CLabelsApp : public FwApp {
public:
    static constexpr int kMaxOpenDocuments = 10;

    // Command ids of the application.
    static constexpr uint32 IdFileNewDatabase = 32780;
    static constexpr uint32 IdFileNewLabel = 32781;
    static constexpr uint32 IdFileOpenDatabase = 32826;
    static constexpr uint32 IdFileOpenLabel = 32827;
    static constexpr uint32 IdCloseAll = 32828;
    static constexpr uint32 IdFilePageSetup = 32836;
    static constexpr uint32 IdShowClipboard = 32864;
    static constexpr uint32 IdCompanyWeb = 34025;
    static constexpr uint32 IdMainResources = 128;

    CLabelsApp();
    ~CLabelsApp() override;
    static CLabelsApp* Get();
    // The process's names (maker, program, desktop entry) and window icon, set once after the
    // QApplication is made and before the first CLabelsApp.
    static void SetProcessIdentity();

    // The arguments after the program's name (the process's own unless set).
    void SetArguments(const QStringList& arguments)
    {
        arguments_ = arguments;
        argumentsSet_ = true;
    }

    bool InitInstance() override;
    int ExitInstance() override;
    bool PreTranslateMessage(QObject* receiver, QEvent* event) override;
    FwDocument* OpenDocumentFile(const std::string& path) override;

    CMainFrame* MainFrame() const;
    void MaximizeMdiChild(FwMdiChild* child);

    // The About item reads "About <title>..." and Help holds "Company on the Web" once.
    void SetAboutMenuText();
    void AddCompanyWebMenuItem();

    // The program's own path: the program folder and the program's name.
    PathSpec ProgramPathSpec{};
    // The label type the next new label document takes (New Label fills it).
    TLabel_2 PendingLabelType;
    // The web address Company on the Web opens (a setting; this is its default).
    static constexpr const char* kCompanyWebAddress = "https://www.vantorel.example/pellmora-labels/";
    std::string CompanyWebAddress();

    // New Label, also run when the splash window closes the first time.
    void OnFileNewLabel();

    // The application's printer. Both work without an application object too: then, as with
    // no printer at all, there is no context and the page is the fallback, 612 x 792 with the
    // printable (31, 30, 583, 760), and the result false.
    // A context for the application's printer (the default printer's set-up is taken when
    // there is none yet); false when none could be made. The PDF printer with no file of its own
    // prints to `pdfFile` when one is given.
    static bool GetPrinterDC(std::unique_ptr<plat::Dc>* dc, const std::string& pdfFile = std::string());
    // The paper size and the printable rectangle on it in points (rounded), and the printer's
    // dots per inch; true when a printer answered.
    static bool GetPrinterPage(plat::Size* paper, plat::Rect* printable, int* xRes = nullptr, int* yRes = nullptr);
    // The paper a print of the label type goes on, and its printable rectangle, in points: the
    // type's own sheet, wholly printable, while the PDF printer prints on it (PrintsOnLabelSheet:
    // GetLabelSheetPage is true then, and false with nothing filled otherwise), else the
    // printer's page (GetPrinterPage). The previews draw this paper.
    static void GetLabelPrintPage(const TLabel_2& label, plat::Size* paper, plat::Rect* printable);
    static bool GetLabelSheetPage(const TLabel_2& label, plat::Size* paper, plat::Rect* printable);
    // The printer set-up (none until a printer was first asked for or chosen).
    const std::optional<plat::PrinterSetup>& AppPrinterSetup() const { return printerSetup_; }
    void SetAppPrinterSetup(const plat::PrinterSetup& setup);
    // Fills the set-up from the default printer when there is none; false when there is no printer.
    bool EnsurePrinterSetup();
    // Page Setup (32836): paper and orientation of the application's printer.
    void OnFilePageSetup();
    // Print Setup (57606): the printer and its paper.
    void OnFilePrintSetup();

protected:
    void OnFileNew() override {}

private:
    void OnFileNewDatabase();
    void OnFileOpenKind(const char* fileTypeId);
    void OnCloseAll();
    void OnShowClipboard();
    void OnAbout();
    void OnCompanyWeb();
    bool MakeProgramPathSpec();

    QStringList arguments_;
    bool argumentsSet_ = false;
    std::unique_ptr<FwSingleInstance> instance_;
    bool startedUp_ = false;
    bool startFailed_ = false;
    std::optional<plat::PrinterSetup> printerSetup_;
};
