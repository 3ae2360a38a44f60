/*
 * Settles a starting printer set-up, lets the user change it in a modal dialog, then opens the
 * chosen device and copies the answers into the caller's request. The application object is
 * optional: without it the default set-up is used and nothing is stored back.
 */
#include "app/RunPrintDialog.h"

#include "app/LabelsApp.h"
#include "dialogs/PrintDialog.h"
#include "platform/PrintDevice.h"
#include "platform/StringTable.h"
#include "support/AlertMessages.h"
#include "platform/framework/FwMdiFrame.h"

#include <optional>

PrintRequest* PrintDialogRequest = nullptr;

namespace {

// resources/strings/printing.txt
constexpr uint32 kStrPrinterUnavailable = 5324;

} // namespace

int RunPrintDialog(PrintRequest& request)
{
    // Set before every exit and not cleared on return, so it must not be used after the caller's
    // request is gone.
    PrintDialogRequest = &request;
    CLabelsApp* app = CLabelsApp::Get();
    std::optional<plat::PrinterSetup> start;
    if (app) {
        if (app->EnsurePrinterSetup()) start = app->AppPrinterSetup();
    } else {
        start = plat::Printers().DefaultSetup();
    }
    if (!start) return 0;

    CDlgPrint dialog(request, app ? app->MainWnd() : nullptr);
    dialog.setup = *start;
    const int result = dialog.DoModal();
    if (result != FwDialog::IdOk) return result;

    std::unique_ptr<plat::PrintDevice> device;
    if (dialog.printToFile && !dialog.setup.printerName.empty())
        device = std::make_unique<plat::PdfPrintDevice>(dialog.setup.pageLayout, dialog.setup.outputFile);
    else
        device = plat::CreatePrintDevice(dialog.setup);
    if (!device) {
        // The printer went away while the dialog was open.
        ShowErrorAlert(plat::ResString(kStrPrinterUnavailable).c_str(), 0);
        return 0;
    }
    // Filled only once a device exists; a cancel or failed opening returns earlier and leaves the
    // application's printer alone.
    request.printerDC = std::make_unique<plat::Dc>(std::move(device));
    request.firstLabel = dialog.fromPage;
    request.lastLabel = dialog.toPage;
    request.copies = dialog.copies;
    if (app) app->SetAppPrinterSetup(dialog.setup);
    return FwDialog::IdOk;
}
