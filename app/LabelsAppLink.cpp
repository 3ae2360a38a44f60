// The application's answers to what the dialogs and the database windows ask of it through
// Services() (controls/AppServices.h): its printer through CLabelsApp's printer calls, which
// answer without an application object too, and the main frame's pending choice; besides them
// the program's document templates and its font enumeration. The build compiles this file into
// every program that links the application (pml_labels), so the entries are filled before main
// runs; every application object fills the printer's and the choices' entries again where they
// were emptied.
#include "app/DatabaseDocTemplate.h"
#include "app/LabelDocTemplate.h"
#include "app/LabelsApp.h"
#include "app/MainFrame.h"
#include "controls/AppServices.h"
#include "document/FontArray.h"

namespace {

CMainFrame* TheMainFrame()
{
    CLabelsApp* app = CLabelsApp::Get();
    return app ? app->MainFrame() : nullptr;
}

} // namespace

void InstallApplicationServices(AppServices& s)
{
    if (!s.makePrinterDC) s.makePrinterDC = CLabelsApp::GetPrinterDC;
    if (!s.printerPage) s.printerPage = CLabelsApp::GetPrinterPage;
    if (!s.labelPrintPage) s.labelPrintPage = CLabelsApp::GetLabelPrintPage;
    if (!s.labelSheetPage) s.labelSheetPage = CLabelsApp::GetLabelSheetPage;
    // The application's set-up (the default printer's when it has none yet); without an
    // application object the default printer's.
    if (!s.printDialogSetup)
        s.printDialogSetup = []() -> std::optional<plat::PrinterSetup> {
            CLabelsApp* app = CLabelsApp::Get();
            if (!app) return plat::Printers().DefaultSetup();
            if (!app->EnsurePrinterSetup()) return std::nullopt;
            return app->AppPrinterSetup();
        };
    if (!s.keepPrinterSetup)
        s.keepPrinterSetup = [](const plat::PrinterSetup& setup) {
            if (CLabelsApp* app = CLabelsApp::Get()) app->SetAppPrinterSetup(setup);
        };
    if (!s.pendingChoice)
        s.pendingChoice = []() -> FwObject* {
            CMainFrame* frame = TheMainFrame();
            return frame ? frame->PendingChoice() : nullptr;
        };
    if (!s.sendChoice)
        s.sendChoice = [](std::unique_ptr<FwObject> choice, uint32 command) {
            CMainFrame* frame = TheMainFrame();
            if (!frame) return;
            frame->SetPendingChoice(std::move(choice));
            frame->SendCommand(command);
        };
}

namespace {

[[maybe_unused]] const bool installed = [] {
    AppServices& s = Services();
    s.addDocTemplates = [](CLabelsApp& app) {
        AddLabelDocTemplate(app);
        AddDatabaseDocTemplate(app);
    };
    s.enumerateFonts = EnumerateInstalledFonts;
    InstallApplicationServices(s);
    return true;
}();

} // namespace
