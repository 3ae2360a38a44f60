// The document's Print around the print run: the shown page is released for the run and shown
// again after it, however the run ends, and the print object stays with the document.
#include "database/OpenDatabaseList.h"
#include "dialogs/PrintDialog.h"
#include "document/PrintDoc.h"
#include "dialogs/PrintRun.h"
#include "document/CurrPageMng.h"
#include "document/FUndef.h"
#include "document/LabelsDoc.h"
#include "document/Pages.h"
#include "platform/Alerts.h"
#include "platform/ImagePrintDevice.h"
#include "platform/PrinterSetup.h"
#include "platform/framework/FwModal.h"

#include <gtest/gtest.h>

#include <memory>

TEST(LabelsDocPrint, TheShownPageComesBackWhetherTheDialogIsCancelledOrTheJobPrints)
{
    plat::ScopedFakePrinters fake;
    std::shared_ptr<plat::ImagePrintRecord> record =
        fake.printers.AddImage("Office", plat::ImagePrinterConfig::Sheet(612, 792, 72, 72));
    FwScopedModalScript script;
    plat::ScopedAlertRecorder alerts;
    PrintWithoutDatabase = true;

    auto doc = std::make_unique<CLabelsDoc>();
    ASSERT_TRUE(doc->OnNewDocument());
    doc->InitialUpdate();
    doc->InsertPages(doc->GetCurrentPageNumber(), 1, kPageKindNormal, 0);
    ASSERT_EQ(doc->GetPageCount(), 2);
    const int16 second = int16(doc->GetCurrentPageNumber() + 1);
    doc->GoToPage(second);
    ASSERT_NE(doc->CreateFrame(kFrameKindUndef), nullptr);
    CPrintDoc* print = doc->PrintDoc();
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(doc->PrintDoc(), print) << "one print object for the document's life";

    script.runner.AnswerDialog(FwDialog::IdCancel);
    EXPECT_EQ(doc->Print(), kPrintDialogCancelled);
    EXPECT_EQ(doc->GetCurrentPageNumber(), second);
    EXPECT_EQ(doc->CurrPageMng()->FrameCountOnDisplay(), 1);
    EXPECT_TRUE(record->log.empty());

    // A sheet of the active label on a two-page document: one sheet per page.
    script.runner.AnswerDialog(FwDialog::IdOk);
    EXPECT_EQ(doc->Print(), kPrintOk);
    EXPECT_EQ(record->jobsDelivered, 1);
    EXPECT_EQ(record->pages.size(), 2u);
    EXPECT_EQ(doc->GetCurrentPageNumber(), second);
    EXPECT_EQ(doc->CurrPageMng()->FrameCountOnDisplay(), 1);
    EXPECT_EQ(doc->sheetDrawing, 255);
    EXPECT_EQ(doc->printing, 0);
    EXPECT_TRUE(alerts.recorder.shown.empty());
    PrintWithoutDatabase = false;
}
