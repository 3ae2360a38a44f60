/*
 * Tests the window that holds a database: its size limits, which database counts as current as
 * windows change, and what a reopened database shows. Databases are made through the New Database
 * command with the scripted picker, or opened from a file, and the events are settled before the
 * window is looked at. CurrentDatabase is a global that follows the activation of database
 * windows, so the order in which windows are made and activated is part of what is tested.
 */
#include "app/ChFrameDB.h"
#include "app/LabelDocTemplate.h"
#include "database/DbUiServices.h"
#include "database/OpenDatabaseList.h"
#include "app/DatabaseDocTemplate.h"
#include "dbui/ShowRecordStatic.h"
#include "dbui/TWSplitterWnd.h"
#include "dbui/ViewBrowser.h"
#include "tests/app/AppTestKit.h"
#include "tests/dbui/DatabaseAppTestKit.h"
#include "tests/dbui/DbUiTestUtil.h"

#include <QMdiArea>

namespace {

// The started program with the real database template, its windows made as the user makes them.
class DatabaseFrameTest : public dbuitest::DatabaseAppTest {
protected:
    void SetUp() override
    {
        DatabaseAppTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so without this check
        // the code below would go on with a program that did not start.
        if (HasFatalFailure()) return;
        Frame()->resize(1400, 1000);
        Frame()->show();
        apptest::Settle();
    }
    CChFrameDB* NewDatabase(const std::string& name)
    {
        // The answer has to be in place before the command is sent, because the command asks the
        // picker for the file name.
        picker.Answer(dir.FileStd(name));
        Frame()->SendCommand(CLabelsApp::IdFileNewDatabase);
        apptest::Settle();
        return dynamic_cast<CChFrameDB*>(Frame()->ActiveChild());
    }
    // The outer size with both panes at their size hints. The panes stand side by side, so widths
    // add up while the taller pane sets the height. With hints of 200x300 and 500x400, a non-pane
    // size of 10x4 and margins of 5 all round, the result is 720x414.
    static QSize Natural(CChFrameDB* f)
    {
        int sx = 0, sy = 0;
        f->Splitter()->GetNonPaneSize(sx, sy);
        const QMargins m = f->contentsMargins();
        const QSize b = f->ListPane()->sizeHint();
        const QSize d = f->FormPane()->sizeHint();
        return {sx + b.width() + d.width() + m.left() + m.right(),
                sy + std::max(b.height(), d.height()) + m.top() + m.bottom()};
    }

};

TEST_F(DatabaseFrameTest, OpensAtTheTwoPanesSizeAndCannotGrowBeyondIt)
{
    CChFrameDB* f = NewDatabase("a.dbl");
    ASSERT_NE(f, nullptr);
    const QSize natural = Natural(f);
    EXPECT_EQ(f->size(), natural);
    EXPECT_EQ(f->ListPane()->width(), f->ListPane()->sizeHint().width());
    EXPECT_EQ(f->maximumSize(), natural);
    // The maximum holds the window at its natural size when it is asked to grow, while the smaller
    // size asked for next is accepted.
    f->resize(natural + QSize(200, 200));
    EXPECT_EQ(f->size(), natural);
    f->resize(natural - QSize(100, 100));
    EXPECT_EQ(f->size(), natural - QSize(100, 100));

    // The splitter keeps the list pane at its minimum.
    f->resize(natural);
    // A width of 10 for column 0 lies below the list pane's minimum, so the pane must come back to
    // its hint.
    f->Splitter()->TrackColumnSize(10, 0);
    apptest::Settle();
    EXPECT_EQ(f->ListPane()->width(), f->ListPane()->sizeHint().width());
    EXPECT_EQ(f->FormPane(), f->ActiveView());
}

TEST_F(DatabaseFrameTest, ASmallerMdiAreaClipsTheNewWindow)
{
    // The main window shrinks before the database is made, since the clipping under test happens
    // when the new window is placed.
    Frame()->resize(500, 350);
    apptest::Settle();
    CChFrameDB* f = NewDatabase("a.dbl");
    ASSERT_NE(f, nullptr);
    const QRect area = Frame()->MdiArea()->viewport()->rect();
    EXPECT_LE(f->geometry().right(), area.right());
    EXPECT_LE(f->geometry().bottom(), area.bottom());
    // The two edge checks would also pass for a window that simply fitted. This one proves that
    // the width was really cut.
    EXPECT_LT(f->width(), Natural(f).width());
}

TEST_F(DatabaseFrameTest, TheWindowActivatedLastKeepsItsDatabaseCurrent)
{
    CChFrameDB* a = NewDatabase("a.dbl");
    ASSERT_NE(a, nullptr);
    auto* docA = dynamic_cast<CDBDocument*>(a->ActiveDocument());
    // Each database gets its own name for the same user field, so the name read later tells which
    // header it came from. Field ids start at 1 here, hence the index of id minus one.
    std::snprintf(docA->Header().fieldNames[kFieldUserField1 - 1], kDbNameSize, "Birthday");
    CChFrameDB* b = NewDatabase("b.dbl");
    ASSERT_NE(b, nullptr);
    auto* docB = dynamic_cast<CDBDocument*>(b->ActiveDocument());
    std::snprintf(docB->Header().fieldNames[kFieldUserField1 - 1], kDbNameSize, "Member");
    EXPECT_EQ(CurrentDatabase, docB);

    Frame()->MDIActivate(a);
    apptest::Settle();
    EXPECT_EQ(CurrentDatabase, docA);
    std::string name;
    // GetFieldName is given no document, so the answer shows that it reads the current database.
    GetFieldName(kFieldUserField1, name, true);
    EXPECT_EQ(name, "Birthday");
    EXPECT_TRUE(Frame()->DatabaseMenusBuilt());

    Frame()->MDIActivate(b);
    apptest::Settle();
    EXPECT_EQ(CurrentDatabase, docB);
    GetFieldName(kFieldUserField1, name, true);
    EXPECT_EQ(name, "Member");

    // A label window next: the database stays the one of the window active last.
    Services().runLabelChooser = [](CLabelsApp&) { return true; };
    // With the chooser replaced by one that returns true, New Label goes ahead without waiting for
    // the user.
    Frame()->SendCommand(CLabelsApp::IdFileNewLabel);
    apptest::Settle();
    ASSERT_EQ(dynamic_cast<CChFrameDB*>(Frame()->ActiveChild()), nullptr);
    EXPECT_EQ(CurrentDatabase, docB);
}

TEST_F(DatabaseFrameTest, AnOpenedDatabaseShowsItsRecordsAndTheRememberedOneSelected)
{
    {
        // The document made here lives only in this block, so it is destroyed before the same file
        // is opened below.
        picker.Answer(dir.FileStd("c.dbl"));
        auto doc = std::make_unique<CDBDocument>();
        ASSERT_TRUE(doc->OnNewDocument());
        for (const char* n : {"Cole", "Abel", "Berg"}) dbuitest::AddRecord(*doc, n);
        doc->Header().browseField = kFieldLastName;
        // Leaves a chosen record current before the document goes, which is the position the
        // opened list has to select.
        ASSERT_TRUE(doc->Engine()->GotoRecord(2, false, true));
    }
    FwDocument* opened = app->OpenDocumentFile(dir.FileStd("c.dbl"));
    apptest::Settle();
    auto* doc = dynamic_cast<CDBDocument*>(opened);
    ASSERT_NE(doc, nullptr);
    CViewBrowser* pane = doc->ListView();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->GetItemCount(), 3);
    EXPECT_EQ(pane->GetSelection(), doc->Engine()->CurrentNumber());
    EXPECT_EQ(pane->Counter(CViewBrowser::kListCounter)->text(), "3");
    EXPECT_EQ(pane->Counter(CViewBrowser::kDatabaseCounter)->text(), "3");

    // Browse Field: the command of the second field of the list, with its check mark.
    Frame()->SendCommand(kCmdBrowseFieldFirst + 1);
    // The command offset counts from 0: the first command plus 1 gives index 1, the second field.
    EXPECT_EQ(doc->Header().browseFieldIndex, 1);
    EXPECT_EQ(doc->Header().browseField, GetFieldIdInList(2, 2));

    // Closing: the pane goes before the document, which forgets it.
    app->CloseAllDocuments(false);
    apptest::Settle();
    EXPECT_FALSE(AnyDatabaseOpen());
}

} // namespace
