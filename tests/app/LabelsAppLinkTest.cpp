// The application's answers to what the dialogs and the database windows ask of it: the entries of
// Services() the program fills answer with the application's printer, its main frame and the
// database tool bar.
#include "AppTestKit.h"

#include "app/ToolBars.h"
#include "controls/AppServices.h"
#include "controls/Choices.h"
#include "document/LabelStock.h"
#include "platform/Dc.h"
#include "platform/PrinterSetup.h"

#include <QComboBox>

#include <vector>

using namespace apptest;
using namespace plat;

TEST_F(AppTest, TheServicesAnswerWithTheApplicationsPrinter)
{
    ScopedFakePrinters fake;
    fake.printers.AddPdf();
    fake.printers.AddImage("Image", ImagePrinterConfig::Sheet(612, 792, 600, 300, 18, 18));
    ASSERT_TRUE(Start());
    const AppServices& s = Services();

    // The print dialog starts from the application's set-up and keeps the one chosen.
    ASSERT_TRUE(s.printDialogSetup().has_value());
    EXPECT_EQ(s.printDialogSetup()->printerName, "");
    s.keepPrinterSetup(*Printers().SetupFor("Image"));
    ASSERT_TRUE(app->AppPrinterSetup().has_value());
    EXPECT_EQ(app->AppPrinterSetup()->printerName, "Image");
    EXPECT_EQ(s.printDialogSetup()->printerName, "Image");

    // The page, a label type's page and the context are the image printer's now.
    Size paper;
    Rect printable;
    int xRes = 0, yRes = 0;
    EXPECT_TRUE(s.printerPage(&paper, &printable, &xRes, &yRes));
    EXPECT_EQ(paper, (Size{612, 792}));
    EXPECT_EQ(printable, (Rect{18, 18, 594, 774}));
    EXPECT_EQ(xRes, 600);
    EXPECT_EQ(yRes, 300);

    const TLabel_2 label;
    Size labelPaper;
    Rect labelPrintable;
    EXPECT_FALSE(s.labelSheetPage(label, &labelPaper, &labelPrintable))
        << "only the PDF printer prints on the label sheet";
    s.labelPrintPage(label, &labelPaper, &labelPrintable);
    EXPECT_EQ(labelPaper, paper);
    EXPECT_EQ(labelPrintable, printable);

    std::unique_ptr<Dc> dc;
    EXPECT_TRUE(s.makePrinterDC(&dc, std::string()));
    EXPECT_NE(dc, nullptr);
}

TEST_F(AppTest, TheServicesHandChoicesToTheMainFrameAndTellTheDatabaseBar)
{
    ASSERT_TRUE(Start());
    const AppServices& s = Services();
    EXPECT_EQ(s.pendingChoice(), nullptr);

    auto owned = std::make_unique<CChoosenFind>("Smith", 2);
    CChoosenFind* choice = owned.get();
    s.sendChoice(std::move(owned), 0xEFFF); // a command nothing handles
    EXPECT_EQ(Frame()->PendingChoice(), choice);
    EXPECT_EQ(s.pendingChoice(), choice);

    // The database tool bar's boxes follow the database windows' calls; the field lists are
    // filled again, and the field menus take the field names.
    CMainFrameBars* bars = CMainFrameBars::Of(*Frame());
    ASSERT_NE(bars, nullptr);
    CToolBarDB* db = bars->Database();
    ASSERT_NE(db, nullptr);
    s.setDbSortChoice(3);
    EXPECT_EQ(db->SortBox()->currentIndex(), 3);
    s.setDbFindChoice(1);
    EXPECT_EQ(db->FindBox()->currentIndex(), 1);
    const int sortItems = db->SortBox()->count();
    db->SortBox()->clear();
    s.fillDbFieldLists();
    EXPECT_EQ(db->SortBox()->count(), sortItems);
    s.renameDbFieldMenuItems();
}
