// Page Setup and Print Setup change the application's printer, and the printer page follows.
#include "AppTestKit.h"

#include "dialogs/PrintSetupDialog.h"
#include "platform/PrinterSetup.h"
#include "platform/framework/FwIds.h"

#include <QComboBox>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>

using namespace apptest;
using namespace plat;

namespace {

// Answers the page set-up dialog with this paper.
FwScriptedModalRunner::DialogAnswer PaperAnswer(QPageSize::PageSizeId id, int result = FwDialog::IdOk)
{
    // Captured by value, because the answer is called long after PaperAnswer has returned.
    return [id, result](QDialog& d) {
        auto* dialog = qobject_cast<QPageSetupDialog*>(&d);
        EXPECT_NE(dialog, nullptr);
        // EXPECT_NE records a failure but does not stop, so the null check is still needed. The
        // paper is changed whatever the result is, which lets a cancelled dialog show that its
        // change is dropped.
        if (dialog) dialog->printer()->setPageSize(QPageSize(id));
        return result;
    };
}

// Reads the current paper size through the application, in points of 1/72 inch. The checks inside
// do not stop the caller, so a failed read still returns a default Size.
Size PaperNow()
{
    Size paper;
    Rect printable;
    EXPECT_TRUE(CLabelsApp::GetPrinterPage(&paper, &printable));
    EXPECT_EQ(printable, (Rect{0, 0, paper.cx, paper.cy})) << "the PDF printer prints the whole sheet";
    return paper;
}

} // namespace

// Sends Page Setup twice with the same A4 choice, first cancelled and then accepted, so the
// dialog's result alone decides whether the paper changes.
TEST_F(AppTest, PageSetupAnsweredA4GivesAnA4PrinterPage)
{
    ScopedFakePrinters fake;
    fake.printers.AddPdf();
    ASSERT_TRUE(Start());
    PrinterSetup letter = *Printers().SetupFor("");
    // Letter is set explicitly so that the change to A4 is visible whatever paper the printer had
    // at the start.
    letter.pageLayout = QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF());
    app->SetAppPrinterSetup(letter);
    // Letter is 8.5 x 11 inches: 8.5 x 72 = 612 and 11 x 72 = 792.
    EXPECT_EQ(PaperNow(), (Size{612, 792}));

    FwScopedModalScript script;
    script.runner.AnswerDialog(PaperAnswer(QPageSize::A4, FwDialog::IdCancel));
    EXPECT_TRUE(Frame()->SendCommand(CLabelsApp::IdFilePageSetup));
    EXPECT_EQ(PaperNow(), (Size{612, 792})) << "Cancel keeps the paper";

    script.runner.AnswerDialog(PaperAnswer(QPageSize::A4));
    EXPECT_TRUE(Frame()->SendCommand(CLabelsApp::IdFilePageSetup));
    // A4 is 210 x 297 mm, about 595.28 x 841.89 points, which round to 595 x 842.
    EXPECT_EQ(PaperNow(), (Size{595, 842}));
    // The cancelled dialog counts too: one for each command.
    EXPECT_EQ(script.runner.shownDialogs.size(), 2u);
}

// Goes through three answers in order, each starting from the set-up the one before left: Cancel,
// the image printer, then the PDF printer again with new paper.
TEST_F(AppTest, PrintSetupChoosesThePrinterAndItsPaper)
{
    ScopedFakePrinters fake;
    fake.printers.AddPdf();
    // The resolutions and margins differ from the PDF printer's whole sheet, so the later checks
    // can tell which printer is in use.
    fake.printers.AddImage("Image", ImagePrinterConfig::Sheet(612, 792, 600, 300, 18, 18));
    ASSERT_TRUE(Start());
    FwScopedModalScript script;

    // Cancel: no set-up is taken beyond the default one.
    script.runner.AnswerDialog([](QDialog& d) {
        static_cast<CDlgPrintSetup&>(d).SelectPrinter(1);
        return FwDialog::IdCancel;
    });
    EXPECT_TRUE(Frame()->SendCommand(FwId::FilePrintSetup));
    // Must stop the test on failure, since the optional is dereferenced from here on.
    ASSERT_TRUE(app->AppPrinterSetup().has_value());
    EXPECT_EQ(app->AppPrinterSetup()->printerName, "");

    // The image printer.
    script.runner.AnswerDialog([](QDialog& d) {
        auto* names = FwControl<QComboBox>(&d, CDlgPrintSetup::IdPrinterName);
        EXPECT_EQ(names->count(), 2);
        EXPECT_EQ(names->itemText(0), "PDF file");
        static_cast<CDlgPrintSetup&>(d).SelectPrinter(1);
        return FwDialog::IdOk;
    });
    EXPECT_TRUE(Frame()->SendCommand(FwId::FilePrintSetup));
    EXPECT_EQ(app->AppPrinterSetup()->printerName, "Image");
    Size paper;
    Rect printable;
    int xRes = 0, yRes = 0;
    EXPECT_TRUE(CLabelsApp::GetPrinterPage(&paper, &printable, &xRes, &yRes));
    // The 18 point margins come off both sides: 612 - 18 = 594 and 792 - 18 = 774.
    EXPECT_EQ(printable, (Rect{18, 18, 594, 774}));
    EXPECT_EQ(yRes, 300);

    // Back to the PDF printer, on A4 through Properties.
    script.runner.AnswerDialog([](QDialog& d) {
        auto* names = FwControl<QComboBox>(&d, CDlgPrintSetup::IdPrinterName);
        EXPECT_EQ(names->currentIndex(), 1) << "the dialog opens on the printer in use";
        static_cast<CDlgPrintSetup&>(d).SelectPrinter(0);
        // The click opens the page set-up dialog from inside this answer, so a second answer has
        // to be waiting before the command is sent.
        FwControl<QPushButton>(&d, CDlgPrintSetup::IdProperties)->click();
        return FwDialog::IdOk;
    });
    // Queued after the outer dialog's answer because answers are taken in the order the dialogs
    // open.
    script.runner.AnswerDialog(PaperAnswer(QPageSize::A4));
    EXPECT_TRUE(Frame()->SendCommand(FwId::FilePrintSetup));
    EXPECT_EQ(app->AppPrinterSetup()->printerName, "");
    EXPECT_EQ(PaperNow(), (Size{595, 842}));
}

// Registers no fake printer, so both commands are still handled but leave the application without
// a set-up.
TEST_F(AppTest, WithNoPrinterAtAllTheSetUpDialogsChangeNothing)
{
    ScopedFakePrinters fake;
    ASSERT_TRUE(Start());
    FwScopedModalScript script;
    EXPECT_TRUE(Frame()->SendCommand(CLabelsApp::IdFilePageSetup)); // nothing to set up: no dialog
    // Queued only after the Page Setup command, so the single answer belongs to Print Setup. The
    // list of shown dialogs then proves that Page Setup opened none.
    script.runner.AnswerDialog(FwDialog::IdOk);
    EXPECT_TRUE(Frame()->SendCommand(FwId::FilePrintSetup));
    EXPECT_EQ(script.runner.shownDialogs, (std::vector<std::string>{"CDlgPrintSetup"}));
    EXPECT_FALSE(app->AppPrinterSetup().has_value());
    std::unique_ptr<Dc> dc;
    EXPECT_FALSE(CLabelsApp::GetPrinterDC(&dc));
}
