/*
 * Shows the modal print dialog on a set-up fetched from the application services and, on OK,
 * builds a print device from it and hands the request an open context, a label range and a copy
 * count. The set-up goes back to the services only after a device was created, so a cancelled or
 * failed run stores nothing and leaves the request's context alone.
 */
#include "dialogs/RunPrintDialog.h"

#include "controls/AppServices.h"
#include "dialogs/PrintDialog.h"
#include "document/SheetGeometry.h"
#include "platform/PrintDevice.h"
#include "platform/StringTable.h"
#include "support/AlertMessages.h"
#include "platform/framework/FwApp.h"
#include "platform/framework/FwMdiFrame.h"

#include <optional>

PrintRequest* PrintDialogRequest = nullptr;

namespace {

// resources/strings/printing.txt
constexpr uint32 kStrPrinterUnavailable = 5324;

} // namespace

QPageLayout LabelSheetLayout(const TLabel_2& label)
{
    const SheetSize sheet = LabelTypeSheet(label);
    return QPageLayout(QPageSize(QSizeF(sheet.width, sheet.height), QPageSize::Point), QPageLayout::Portrait, QMarginsF());
}

bool PrintsOnLabelSheet(const plat::PrinterSetup& setup) { return setup.printerName.empty() && !setup.paperChosen; }

int RunPrintDialog(PrintRequest& request)
{
    // Not cleared on return, so the caller's request must outlive whatever reads this pointer
    // later.
    PrintDialogRequest = &request;
    const std::optional<plat::PrinterSetup> start = Services().printDialogSetup();
    if (!start) return 0;

    FwApp* app = FwApp::Get();
    CDlgPrint dialog(request, app ? app->MainWnd() : nullptr);
    dialog.setup = *start;
    dialog.defaultFile = request.pdfFile;
    const int result = dialog.DoModal();
    if (result != FwDialog::IdOk) return result;

    // The device prints to the file the dialog showed; the PDF printer on the label type's
    // sheet unless the user chose a paper.
    plat::PrinterSetup job = dialog.setup;
    // The file name and the label sheet go into the job copy only. The services keep dialog.setup,
    // so neither sticks to the next print.
    if (job.outputFile.empty()) job.outputFile = request.pdfFile;
    const bool pdfPrinter = job.printerName.empty();
    if (PrintsOnLabelSheet(job)) job.pageLayout = LabelSheetLayout(request.labelType);
    std::unique_ptr<plat::PrintDevice> device;
    // A queue printing to a file gets a PDF device with the queue's own page layout; its queue is
    // not opened.
    if (dialog.printToFile && !pdfPrinter)
        device = std::make_unique<plat::PdfPrintDevice>(job.pageLayout, job.outputFile);
    else
        device = plat::CreatePrintDevice(job);
    if (!device) {
        // The printer went away while the dialog was open.
        ShowErrorAlert(plat::ResString(kStrPrinterUnavailable).c_str(), 0);
        return 0;
    }
    request.printerDC = std::make_unique<plat::Dc>(std::move(device));
    request.firstLabel = dialog.fromPage;
    request.lastLabel = dialog.toPage;
    request.copies = dialog.copies;
    Services().keepPrinterSetup(dialog.setup);
    return FwDialog::IdOk;
}
