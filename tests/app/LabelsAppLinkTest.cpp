// The application's answers to what the dialogs and the database windows ask of it: the link the
// program installs before main answers with the application's printer, its main frame and its
// services.
#include "AppTestKit.h"

#include "controls/ApplicationLink.h"
#include "controls/Choices.h"
#include "document/LabelStock.h"
#include "platform/Dc.h"
#include "platform/PrinterSetup.h"

#include <vector>

using namespace apptest;
using namespace plat;

TEST_F(AppTest, TheLinkAnswersWithTheApplicationsPrinter)
{
    ScopedFakePrinters fake;
    fake.printers.AddPdf();
    fake.printers.AddImage("Image", ImagePrinterConfig::Sheet(612, 792, 600, 300, 18, 18));
    ASSERT_TRUE(Start());
    ApplicationLink& link = TheApplication();

    // The print dialog starts from the application's set-up and keeps the one chosen.
    ASSERT_TRUE(link.PrintDialogSetup().has_value());
    EXPECT_EQ(link.PrintDialogSetup()->printerName, "");
    link.KeepPrinterSetup(*Printers().SetupFor("Image"));
    ASSERT_TRUE(app->AppPrinterSetup().has_value());
    EXPECT_EQ(app->AppPrinterSetup()->printerName, "Image");
    EXPECT_EQ(link.PrintDialogSetup()->printerName, "Image");

    // The page, a label type's page and the context are the image printer's now.
    Size paper;
    Rect printable;
    int xRes = 0, yRes = 0;
    EXPECT_TRUE(link.PrinterPage(&paper, &printable, &xRes, &yRes));
    EXPECT_EQ(paper, (Size{612, 792}));
    EXPECT_EQ(printable, (Rect{18, 18, 594, 774}));
    EXPECT_EQ(xRes, 600);
    EXPECT_EQ(yRes, 300);

    const TLabel_2 label;
    Size labelPaper;
    Rect labelPrintable;
    EXPECT_FALSE(link.LabelSheetPage(label, &labelPaper, &labelPrintable)) << "only the PDF printer prints on the label sheet";
    link.LabelPrintPage(label, &labelPaper, &labelPrintable);
    EXPECT_EQ(labelPaper, paper);
    EXPECT_EQ(labelPrintable, printable);

    std::unique_ptr<Dc> dc;
    EXPECT_TRUE(link.PrinterDC(&dc, std::string()));
    EXPECT_NE(dc, nullptr);
}

TEST_F(AppTest, TheLinkHandsChoicesToTheMainFrameAndTellsTheDatabaseBar)
{
    ASSERT_TRUE(Start());
    ApplicationLink& link = TheApplication();
    EXPECT_EQ(link.PendingChoice(), nullptr);

    auto owned = std::make_unique<CChoosenFind>("Smith", 2);
    CChoosenFind* choice = owned.get();
    link.SendChoice(std::move(owned), 0xEFFF); // a command nothing handles
    EXPECT_EQ(Frame()->PendingChoice(), choice);
    EXPECT_EQ(link.PendingChoice(), choice);

    std::vector<std::string> calls;
    AppServices& s = Services();
    s.setDbSortChoice = [&](int32 item) { calls.push_back("sort " + std::to_string(item)); };
    s.setDbFindChoice = [&](int32 c) { calls.push_back("find " + std::to_string(c)); };
    s.renameDbFieldMenuItems = [&] { calls.push_back("menus"); };
    s.fillDbFieldLists = [&] { calls.push_back("lists"); };
    link.ShowDbSortChoice(3);
    link.ShowDbFindChoice(1);
    link.DbFieldsRenamed();
    EXPECT_EQ(calls, (std::vector<std::string>{"sort 3", "find 1", "menus", "lists"}));

    // An empty service entry is a step skipped.
    s = AppServices{};
    NoSplash();
    link.ShowDbSortChoice(3);
    link.DbFieldsRenamed();
}
