#pragma once
// The program's application object: start-up and shut-down, the document limit, the .mbl
// mapping, the application commands of the File, View and Help menus, and the single-instance
// hand-over that opens files given to a second start.
#include "document/LabelStock.h"
#include "platform/Rect.h"
#include "platform/framework/FwApp.h"
#include "support/FileLayer.h"

#include <QStringList>
#include <memory>
#include <string>

class CMainFrame;
class FwMdiChild;
class FwSingleInstance;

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

    // The printer's paper size and printable rectangle in points (and its resolution); false
    // without a printer, with the no-printer page filled in.
    static bool GetPrinterPage(plat::Size* paper, plat::Rect* printable, int* xRes = nullptr, int* yRes = nullptr);

    // New Label, also run when the splash window closes the first time.
    void OnFileNewLabel();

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
};
