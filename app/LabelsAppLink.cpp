// The application's answers to what the dialogs and the database windows ask of it
// (controls/ApplicationLink.h): its printer through CLabelsApp's printer calls, which answer
// without an application object too, the main frame's pending choice, and the database tool bar
// and field menus through their Services() entries (an empty entry is a skipped step). The build
// compiles this file into every program that links the application (pml_labels), so the link is
// installed before main runs.
#include "app/AppServices.h"
#include "app/LabelsApp.h"
#include "app/MainFrame.h"
#include "controls/ApplicationLink.h"

namespace {

CMainFrame* TheMainFrame()
{
    CLabelsApp* app = CLabelsApp::Get();
    return app ? app->MainFrame() : nullptr;
}

class LabelsAppLink final : public ApplicationLink {
public:
    bool PrinterDC(std::unique_ptr<plat::Dc>* dc, const std::string& pdfFile) override
    {
        return CLabelsApp::GetPrinterDC(dc, pdfFile);
    }
    bool PrinterPage(plat::Size* paper, plat::Rect* printable, int* xRes, int* yRes) override
    {
        return CLabelsApp::GetPrinterPage(paper, printable, xRes, yRes);
    }
    void LabelPrintPage(const TLabel_2& label, plat::Size* paper, plat::Rect* printable) override
    {
        CLabelsApp::GetLabelPrintPage(label, paper, printable);
    }
    bool LabelSheetPage(const TLabel_2& label, plat::Size* paper, plat::Rect* printable) override
    {
        return CLabelsApp::GetLabelSheetPage(label, paper, printable);
    }
    // The application's set-up (the default printer's when it has none yet); without an
    // application object the default printer's.
    std::optional<plat::PrinterSetup> PrintDialogSetup() override
    {
        CLabelsApp* app = CLabelsApp::Get();
        if (!app) return plat::Printers().DefaultSetup();
        if (!app->EnsurePrinterSetup()) return std::nullopt;
        return app->AppPrinterSetup();
    }
    void KeepPrinterSetup(const plat::PrinterSetup& setup) override
    {
        if (CLabelsApp* app = CLabelsApp::Get()) app->SetAppPrinterSetup(setup);
    }

    FwObject* PendingChoice() override
    {
        CMainFrame* frame = TheMainFrame();
        return frame ? frame->PendingChoice() : nullptr;
    }
    void SendChoice(std::unique_ptr<FwObject> choice, uint32 command) override
    {
        CMainFrame* frame = TheMainFrame();
        if (!frame) return;
        frame->SetPendingChoice(std::move(choice));
        frame->SendCommand(command);
    }

    void ShowDbSortChoice(int32 item) override
    {
        if (Services().setDbSortChoice) Services().setDbSortChoice(item);
    }
    void ShowDbFindChoice(int32 choice) override
    {
        if (Services().setDbFindChoice) Services().setDbFindChoice(choice);
    }
    void DbFieldsRenamed() override
    {
        AppServices& s = Services();
        if (s.renameDbFieldMenuItems) s.renameDbFieldMenuItems();
        if (s.fillDbFieldLists) s.fillDbFieldLists();
    }
};

[[maybe_unused]] const bool installed = [] {
    static LabelsAppLink link;
    SetApplicationLink(&link);
    return true;
}();

} // namespace
