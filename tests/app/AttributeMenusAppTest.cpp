/*
 * Starts the real application with small label and database menu bars and checks the popups that
 * the main frame puts where placeholder items stood: their id ranges, owner drawing, colours and
 * field names. StartWithLabel registers the bars, starts the program, opens a label document and
 * has the frame build and activate its menus; the tests then walk the returned bar by popup text
 * and item position. User field names, the pattern bitmaps and the service table outlive a single
 * test, so the fixture sets them before the start and puts them back after the program is down.
 */
#include "AppTestKit.h"

#include "database/DatabaseFieldTable.h"
#include "dialogs/AttributeMenus.h"
#include "platform/SysColors.h"
#include "support/FillPatterns.h"
#include "tests/common/TestUtil.h"

#include <QAction>
#include <QMenu>

using namespace apptest;

namespace {

// Label and database menu bars holding every placeholder the attribute menus replace.
void AddMenuTemplates(CLabelsApp& app)
{
    auto add = [&app](uint32 id, const char* docString, const char* menu) { AddTestTemplate(app, id, docString, menu); };
    // The order of items matters as well as their ids, because the tests reach the built popups by
    // position. "Fill Pattern" is the fourth item of "&Graphics", for example, and is read as
    // graphics->SubMenu(3).
    add(129, kLabelDocString, R"(
popup "&Edit"
  item 57643 "&Undo"
end
popup "&Text"
  item 33442 "Font"
  item 33088 "Color"
  item 33143 "Insert Database Field"
end
popup "&Object"
  item 33141 "Place Database Field"
end
popup "&Graphics"
  item 33404 "Color"
  item 33138 "Fill Color"
  item 33121 "Background Color"
  item 33216 "Fill Pattern"
  item 33217 "Line Style"
end
popup "&Help"
  item 57664 "&About Labels..."
end
)");
    add(130, kDatabaseDocString, R"(
popup "&Record"
  item 32805 "Browse Field"
end
popup "&Help"
  item 57664 "&About Labels..."
end
)");
}

class AttributeMenusApp : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // A name set with SetFieldName would carry over into the next test of the process, and the
        // field test expects to find the first user field under "UserField1".
        ApplyUserFieldNames(nullptr);
        EnableHatchPatterns(true);
        // A fatal failure in SetUp makes the test framework pass over the test body, so no menu is
        // examined without its pattern bitmaps.
        ASSERT_EQ(LoadPatternBitmaps(26022, 20), 1);
    }
    void TearDown() override
    {
        // The base class closes the documents and shuts the program down first; the bitmaps its
        // menus may use are freed after that.
        AppTest::TearDown();
        FreePatternBitmaps();
        ApplyUserFieldNames(nullptr);
    }
    // Starts with the full menu bars and opens a label window, as its activation builds them.
    FwMenu* StartWithLabel()
    {
        // The false given to Start keeps it from putting its own smaller templates over this hook.
        // The hook has to be in place before Start, which runs InitInstance.
        Services().addDocTemplates = [](CLabelsApp& a) { AddMenuTemplates(a); };
        if (!Start({}, false)) return nullptr;
        if (!app->OpenDocumentFile(dir.FileStd("a.lbl"))) return nullptr;
        Frame()->BuildLabelMenus();
        Frame()->OnLabelFrameActivate(true);
        return Frame()->CurrentMenu();
    }
    pmltest::TempDir dir;
};

// Both ends of the range count: 33089 to 33104 is 16 items. Ids must rise by one from the top of
// the menu, and an owner-drawn item must carry its own position as item data. An ASSERT here
// leaves only this helper, so the calling test goes on.
void ExpectRange(FwMenu* m, uint32 first, uint32 last, bool ownerDrawn)
{
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->Count(), int(last - first + 1));
    for (int i = 0; i < m->Count(); ++i) {
        EXPECT_EQ(m->ItemId(i), first + uint32(i));
        EXPECT_EQ(m->IsOwnerDrawAt(i), ownerDrawn);
        if (ownerDrawn) {
            EXPECT_EQ(m->ItemDataAt(i), uint32(i));
        }
    }
}

} // namespace

TEST_F(AttributeMenusApp, LabelMenusCarryTheirRanges)
{
    FwMenu* bar = StartWithLabel();
    ASSERT_NE(bar, nullptr);
    FwMenu* text = bar->FindSubMenuByText("&Text");
    FwMenu* graphics = bar->FindSubMenuByText("&Graphics");
    ASSERT_TRUE(text && graphics);
    EXPECT_EQ(text->TextAt(1), "Color");
    // In three of these four menus the range starts right after the placeholder's id, as in 33088
    // giving 33089 to 33104. Fill Color differs: its placeholder is 33138, but its items are 33105
    // to 33120.
    ExpectRange(text->SubMenu(1), 33089, 33104, true);
    ExpectRange(graphics->SubMenu(0), 33405, 33420, true);
    ExpectRange(graphics->SubMenu(1), 33105, 33120, true);
    ExpectRange(graphics->SubMenu(2), 33122, 33137, true);

    FwMenu* patterns = graphics->SubMenu(3);
    ASSERT_NE(patterns, nullptr);
    const int n = CountFillPatterns();
    EXPECT_EQ(n, 28);
    ASSERT_EQ(patterns->Count(), n);
    EXPECT_EQ(patterns->ItemId(0), 35100u);
    EXPECT_EQ(patterns->ItemId(n - 1), 35100u + uint32(n - 1));
    // With 28 patterns the last id in use is 35127, so 35128 to 35131 must be found nowhere in the
    // bar.
    for (uint32 id = 35100 + uint32(n); id <= 35131; ++id) EXPECT_EQ(bar->FindMenuHolding(id), nullptr) << id;

    FwMenu* styles = graphics->SubMenu(4);
    ASSERT_NE(styles, nullptr);
    ASSERT_EQ(styles->Count(), 9);
    EXPECT_EQ(styles->ItemId(0), 33321u);
    EXPECT_EQ(styles->ItemId(8), 33329u);

    FwMenu* insert = text->SubMenu(2);
    ASSERT_NE(insert, nullptr);
    EXPECT_EQ(insert->ItemId(0), 35300u);
    EXPECT_EQ(insert->Count(), CountFieldsInList(2));
    // The font list's menu: one owner-drawn item.
    FwMenu* font = text->SubMenu(0);
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(font->Count(), 1);
    EXPECT_EQ(font->ItemId(0), 33504u);
    EXPECT_TRUE(font->IsOwnerDrawAt(0));
}

TEST_F(AttributeMenusApp, ColourMenusDrawFromTheFrameTable)
{
    FwMenu* bar = StartWithLabel();
    ASSERT_NE(bar, nullptr);
    FwMenu* popup = bar->FindSubMenuByText("&Text")->SubMenu(1);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup, Frame()->AttributeMenus().PopupFor(33088)) << "built once";
    auto* colors = static_cast<CColorMenu*>(popup); // the text colour menu is a CColorMenu
    EXPECT_EQ(colors->Table(), &Frame()->GetColorTable());

    ColorTable document;
    document.SetColor(3, plat::Rgb(1, 2, 3));
    document.SetName(3, "Ink");
    Frame()->SetColorTable(&document);
    EXPECT_EQ(Frame()->GetColorTable(), document);
    Frame()->SetColorTable(nullptr);
    EXPECT_EQ(Frame()->GetColorTable(), document) << "none: nothing changes";

    // The realised popup paints the swatches of the table as it is when it opens (grayed here:
    // no document handles the colour commands, so every other pixel of a swatch is its colour).
    QMenu* q = colors->QtMenu();
    // Opens the popup so that it is laid out and painted, grabs it and looks 30 pixels right of
    // and 10 below the corner of the entry for colour 3. Of two neighbouring pixels it returns the
    // one that differs from the menu colour, since a grayed swatch alternates between the two.
    auto swatch = [q] {
        q->popup(QPoint(40, 40));
        QCoreApplication::processEvents();
        const QImage shot = q->grab().toImage();
        q->hide();
        const QPoint at = q->actionGeometry(q->actions()[3]).topLeft() + QPoint(30, 10);
        const plat::ColorRef a = plat::FromQRgb(shot.pixel(at)), b = plat::FromQRgb(shot.pixel(at + QPoint(1, 0)));
        return a == plat::GetSysColor(plat::COLOR_MENU) ? b : a;
    };
    EXPECT_EQ(swatch(), plat::Rgb(1, 2, 3));
    document.SetColor(3, plat::Rgb(200, 100, 50));
    Frame()->SetColorTable(&document);
    // The same popup is opened a second time without being built again, so the new colour must
    // come from the table at paint time.
    EXPECT_EQ(swatch(), plat::Rgb(200, 100, 50));
}

TEST_F(AttributeMenusApp, FieldMenusNameUserFieldsAndFollowRenaming)
{
    FwMenu* bar = StartWithLabel();
    ASSERT_NE(bar, nullptr);
    FwMenu* place = bar->FindSubMenuByText("&Object")->SubMenu(0);
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->ItemId(0), 35200u);
    const int32 p = GetFieldListPosition(kFieldUserField1, 3);
    ASSERT_GT(p, 0);
    // List positions count from 1 while ids count from the base, so position 1 has id 35200 and
    // position p has 35200 + p - 1.
    const uint32 id = 35200 + uint32(p - 1);
    std::string text;
    ASSERT_TRUE(place->GetText(id, text));
    EXPECT_EQ(text, "UserField1");

    SetFieldName(kFieldUserField1, "Birthday");
    // The popup pointer is kept across this activation, so the names have to be rewritten inside
    // the existing menu; a menu built anew would leave the pointer dangling.
    Frame()->OnLabelFrameActivate(true);
    ASSERT_TRUE(place->GetText(id, text)) << "the id is kept";
    EXPECT_EQ(text, "Birthday");

    ASSERT_NE(app->OpenDocumentFile(dir.FileStd("c.dbl")), nullptr);
    Frame()->BuildDatabaseMenus();
    FwMenu* browse = Frame()->CurrentMenu()->FindSubMenuByText("&Record")->SubMenu(0);
    ASSERT_NE(browse, nullptr);
    EXPECT_EQ(browse->ItemId(0), 33361u);
    EXPECT_EQ(browse->Count(), CountFieldsInList(2));
    SetFieldName(kFieldUserField1, "Anniversary");
    Frame()->OnDatabaseFrameActivate(true);
    // The database menu follows field list 2, where the label's place menu follows list 3, so the
    // position is looked up again for this list.
    const int32 q = GetFieldListPosition(kFieldUserField1, 2);
    ASSERT_TRUE(browse->GetText(33361 + uint32(q - 1), text));
    EXPECT_EQ(text, "Anniversary");
}
