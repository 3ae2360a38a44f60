// The label window: New Label opens a CLabelsDoc in a CChildFrame with a CLabelsView; the view's
// device context stack, conversions and scrolling; the label bar's fields.
#include "app/ChildFrame.h"
#include "app/LabelDocTemplate.h"
#include "app/LabelsView.h"
#include "app/Ruler.h"
#include "document/CurrPageMng.h"
#include "document/LabelsDoc.h"
#include "document/Pages.h"
#include "platform/framework/FwTrackSession.h"
#include "platform/ProgramFolder.h"
#include "platform/Region.h"
#include "tests/common/TestUtil.h"
#include "tests/app/AppTestKit.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QToolButton>
#include <memory>
#include <vector>

namespace {

using apptest::AppTest;
using apptest::Settle;

class LabelWindowTest : public AppTest {
protected:
    // Starts the program with the real label template and opens a new label of this type.
    CLabelsDoc* NewLabel(const TLabel_2& type)
    {
        Services().addDocTemplates = [](CLabelsApp& a) { AddLabelDocTemplate(a); };
        if (!Start({}, false)) return nullptr;
        Frame()->resize(640, 480);
        Services().runLabelChooser = [type](CLabelsApp& a) {
            a.PendingLabelType.Copy(type);
            return true;
        };
        Frame()->SendCommand(CLabelsApp::IdFileNewLabel);
        Settle();
        return dynamic_cast<CLabelsDoc*>(Frame()->ActiveDocument());
    }
    CChildFrame* Child() const { return dynamic_cast<CChildFrame*>(Frame()->ActiveChild()); }
    std::string FieldText(uint32 id) const
    {
        auto* label = qobject_cast<QLabel*>(Child()->LabelBarControl(id));
        return label ? label->text().toStdString() : std::string("(none)");
    }
};

TLabel_2 AddressLabel()
{
    TLabel_2 l;
    SetLabelText(l.itemNumber, kLabelItemNumberSize, "30-160");
    SetLabelText(l.name, kLabelNameSize, "Address Labels");
    l.width = 2.625;
    l.height = 1.0;
    l.across = 3;
    l.down = 10;
    return l;
}

TEST_F(LabelWindowTest, NewLabelOpensAWindowWithOnePageAndThePendingType)
{
    CLabelsDoc* doc = NewLabel(AddressLabel());
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->LabelType().Equals(AddressLabel()));
    EXPECT_EQ(doc->GetPageCount(), 1);
    EXPECT_EQ(doc->State(), CLabelsDoc::kStateNew + CLabelsDoc::kStateReady);
    EXPECT_EQ(doc->GetCurrentPageNumber(), 1);
    EXPECT_EQ(doc->Settings().labelWidth, 189);
    EXPECT_FALSE(doc->IsModified());

    ASSERT_NE(Child(), nullptr);
    CLabelsView* view = Child()->LabelView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(doc->View(), view);
    EXPECT_EQ(view->GetDocument(), doc);
    EXPECT_EQ(FieldText(CChildFrame::IdZoomField), "100%");
    EXPECT_EQ(FieldText(CChildFrame::IdPageField), "pg. 1 of 1");
    {
        // The view paints the sheet: the white pasteboard and the label's black outline.
        const QImage shot = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        plat::Rect cell = doc->Settings().cellRect[0];
        doc->DocToScreenRect(&cell);
        const plat::Point scroll = view->ScrollOffsets();
        const int y = cell.top + scroll.y + 10;
        ASSERT_GT(shot.height(), y);
        EXPECT_EQ(shot.pixel(cell.left + scroll.x, y) | 0xFF000000, 0xFF000000u);
        EXPECT_EQ(shot.pixel(cell.left + scroll.x + 20, y) | 0xFF000000, 0xFFFFFFFFu);
    }
    EXPECT_FALSE(Child()->LabelBarControl(CChildFrame::IdPrevPage)->isEnabled());
    EXPECT_FALSE(Child()->LabelBarControl(CChildFrame::IdNextPage)->isEnabled());
    ASSERT_NE(Frame()->CurrentMenu(), nullptr);
    int pos = -1;
    EXPECT_NE(Frame()->CurrentMenu()->FindSubMenuByText("&View", &pos), nullptr) << "the label menu bar";

    // View Size 200 % through the menu command.
    EXPECT_TRUE(Frame()->SendCommand(CLabelsView::kIdViewSizeFirst + kZoom200));
    EXPECT_EQ(doc->CurrPageMng()->Zoom(), (ZoomRatio{2, 1, kZoom200}));
    EXPECT_EQ(FieldText(CChildFrame::IdZoomField), "200%");
    RulerSettings ruler;
    Child()->HorizontalRuler()->GetSettings(&ruler);
    EXPECT_EQ(ruler.zoom, 200);
    DoubleRect cell, board;
    doc->GetWorkRects(&cell, &board);
    EXPECT_EQ(board.right, 2.0 * doc->Settings().pasteboardWidth);
    EXPECT_EQ(cell.left, 2.0 * doc->Settings().cellRect[0].left);
    ScrollBarInfo h, v;
    Child()->GetScrollBarInfo(&h, &v);
    EXPECT_EQ(h.max, 2 * doc->Settings().pasteboardWidth + 1);
    EXPECT_EQ(v.max, 2 * doc->Settings().pasteboardHeight + 1);

    // The bars' pages follow the view's size.
    EXPECT_EQ(h.page, view->width());
    EXPECT_EQ(v.page, view->height());

    // An origin set from a screen point, along the ruler's axis at 100 %.
    CRuler* top = Child()->HorizontalRuler();
    RulerSettings origin;
    origin.origin = top->mapToGlobal(QPoint(40, 0)).x() + 0.7;
    top->SetSettings(CRuler::kMaskOrigin, origin, false);
    top->GetSettings(&ruler);
    EXPECT_DOUBLE_EQ(ruler.origin, (40.0 + top->AlignmentOffset() + top->ScrollPosition()) * 100.0 / 200.0);
    EXPECT_EQ(doc->GetRulerOriginX(), plat::TruncToInt32(ruler.origin));

    doc->SetRulerUnits(2, 3);
    Child()->VerticalRuler()->GetSettings(&ruler);
    EXPECT_EQ(ruler.unit, 3);
    Child()->HorizontalRuler()->GetSettings(&ruler);
    EXPECT_EQ(ruler.unit, 2);

    EXPECT_TRUE(Frame()->SendCommand(CLabelsView::kIdViewSizeFirst + kZoomFit));
    EXPECT_EQ(doc->CurrPageMng()->Zoom().level, kZoomFit);
    EXPECT_EQ(doc->CurrPageMng()->Zoom().denominator, 100);
    EXPECT_EQ(FieldText(CChildFrame::IdZoomField), "Fit");
}

TEST_F(LabelWindowTest, ClosingStoresTheViewState)
{
    const QString stateFile = plat::ProgramFolder() + QStringLiteral("PMLDocPref");
    QFile::remove(stateFile);
    CLabelsDoc* doc = NewLabel(TLabel_2{});
    ASSERT_NE(doc, nullptr);
    doc->SetPathName("/labels/window.lbl", false);
    doc->SetZoomLevel(kZoom200, false);
    Child()->LabelView()->ScrollTo(30, 40, true);
    const QRect placed = Child()->geometry();
    app->CloseAllDocuments(false);
    Settle();

    const std::vector<unsigned char> bytes = pmltest::ReadAll(stateFile);
    ASSERT_EQ(bytes.size(), size_t(kDocViewStateSize));
    DocViewState s;
    DecodeDocViewState(bytes.data(), &s);
    EXPECT_STREQ(s.key, "/labels/window.lbl");
    EXPECT_EQ(s.notFound, 0);
    EXPECT_EQ(s.pageNumber, 1);
    EXPECT_EQ(s.zoomNumerator, 2);
    EXPECT_EQ(s.zoomDenominator, 1);
    EXPECT_EQ(s.zoomLevel, kZoom200);
    EXPECT_EQ(s.scrollX, 30);
    EXPECT_EQ(s.scrollY, 40);
    EXPECT_EQ(s.windowRect[2] - s.windowRect[0], placed.width());
    EXPECT_EQ(s.horizontalRuler.zoom, 200);
    EXPECT_EQ(s.one, 1);
    QFile::remove(stateFile);
}

TEST_F(LabelWindowTest, DcStackAndRegionConversions)
{
    CLabelsDoc* doc = NewLabel(TLabel_2{});
    ASSERT_NE(doc, nullptr);
    CLabelsView* view = Child()->LabelView();
    doc->SetZoomLevel(kZoom200, false);
    view->ScrollTo(50, 60, true);
    bool hShown = false, vShown = false;
    Child()->GetScrollBarVisibility(&hShown, &vShown);
    ASSERT_TRUE(hShown && vShown) << "the sheet at 200 % is larger than the window";
    ASSERT_EQ(view->ScrollOffsets(), (plat::Point{-50, -60}));
    ScrollBarInfo h, v;
    Child()->GetScrollBarInfo(&h, &v);
    EXPECT_EQ(h.pos, 50);
    EXPECT_EQ(v.pos, 60);

    // Own context: device = view point + the negated scroll positions.
    plat::Point p{10, 20};
    view->PointToDevice(&p);
    EXPECT_EQ(p, (plat::Point{-40, -40}));
    auto regionRoundTrip = [view](plat::Rect expectedDevice) {
        plat::HRgn rgn = plat::CreateRectRgn(10, 20, 30, 40);
        view->RegionToDevice(rgn);
        plat::Rect box;
        plat::GetRgnBox(rgn, box);
        EXPECT_EQ(box, expectedDevice);
        view->RegionToLogical(rgn);
        plat::GetRgnBox(rgn, box);
        EXPECT_EQ(box, (plat::Rect{10, 20, 30, 40}));
        plat::DeleteObject(rgn);
    };
    regionRoundTrip({-40, -40, -20, -20});

    // Ten pushes succeed, the eleventh is refused; the offsets are 0 while pushed.
    std::vector<std::unique_ptr<QImage>> images;
    std::vector<std::unique_ptr<plat::Dc>> dcs;
    for (int i = 0; i < CLabelsView::kDcStackDepth + 1; ++i) {
        images.push_back(std::make_unique<QImage>(8, 8, QImage::Format_RGB32));
        dcs.push_back(std::make_unique<plat::Dc>(images.back().get()));
    }
    dcs[0]->SetWindowOrg(5, 7);
    dcs[0]->SetViewportOrg(3, 4);
    view->PushDC(dcs[0].get(), 100);
    EXPECT_EQ(view->ScrollOffsets(), (plat::Point{0, 0}));
    EXPECT_EQ(&view->CurrentDc(), dcs[0].get());
    // A pushed context with a window origin: device = point + viewport - window origin.
    regionRoundTrip({8, 17, 28, 37});
    for (int i = 1; i < CLabelsView::kDcStackDepth; ++i) view->PushDC(dcs[size_t(i)].get(), 100 + i);
    EXPECT_EQ(view->DcDepth(), 9);
    view->PushDC(dcs.back().get(), 999);
    EXPECT_EQ(view->DcDepth(), 9) << "the eleventh push is refused";
    EXPECT_EQ(&view->CurrentDc(), dcs[9].get());
    EXPECT_EQ(view->CallerValue(), 109);
    for (int i = 9; i >= 1; --i) view->PopDC();
    EXPECT_EQ(view->CallerValue(), 100);
    view->PopDC();
    view->PopDC(); // on an empty stack: nothing
    EXPECT_EQ(view->DcDepth(), -1);
    EXPECT_EQ(view->CallerValue(), 0);
    EXPECT_EQ(view->ScrollOffsets(), (plat::Point{-50, -60})) << "back with the own context";
    regionRoundTrip({-40, -40, -20, -20});

    // Scrolling stays inside the range; a point outside the window comes to its middle.
    view->ScrollTo(1 << 30, -5, true);
    Child()->GetScrollBarInfo(&h, &v);
    EXPECT_EQ(h.pos, h.max - h.page + 1);
    EXPECT_EQ(v.pos, 0);
    view->ScrollTo(0, 0, true);
    plat::Rect client;
    view->GetLogicalClientRect(&client);
    const int32 below = client.bottom + 50;
    EXPECT_FALSE(view->ScrollIntoView(10, 10)) << "already in view";
    EXPECT_TRUE(view->ScrollIntoView(10, below));
    view->GetLogicalClientRect(&client);
    EXPECT_LE(std::abs(client.top + client.Height() / 2 - below), 1);
    view->OnScroll(false, 7, 0); // bottom
    Child()->GetScrollBarInfo(&h, &v);
    EXPECT_EQ(v.pos, v.max - v.page);
}

TEST_F(LabelWindowTest, APickedUpGuideIsDraggedToWhereTheButtonIsReleased)
{
    CLabelsDoc* doc = NewLabel(AddressLabel());
    ASSERT_NE(doc, nullptr);
    CLabelsView* view = Child()->LabelView();
    CCurrPageMng* pages = doc->CurrPageMng();
    ASSERT_EQ(doc->GetCurrentPageNumber(), 1);
    doc->SetZoomLevel(kZoom100, false);
    const plat::Rect cell = doc->Settings().cellRect[0];
    const plat::Point guide{cell.left + 40, cell.top + 10};
    ASSERT_TRUE(pages->AddGuide(kGuideVertical, guide));

    // The mouse moves 25 pixels right and is released there.
    auto screen = [view](plat::Point p) {
        view->PointToDevice(&p);
        return view->mapToGlobal(QPoint(p.x, p.y));
    };
    FwScriptedTrackInput input;
    input.Move(screen({guide.x + 10, guide.y}));
    input.Release(screen({guide.x + 25, guide.y + 3}));
    FwTrackInput* previous = FwTrackSession::SetDefaultInput(&input);
    const bool picked = pages->PickUpGuide({guide.x + 2, guide.y});
    FwTrackSession::SetDefaultInput(previous);
    ASSERT_TRUE(picked);
    int32 vertical = 0, horizontal = 0;
    pages->CountGuides(&vertical, &horizontal);
    EXPECT_EQ(vertical, 1);
    EXPECT_EQ(horizontal, 0);
    EXPECT_EQ(pages->Guides(0)[0].type, kGuideVertical);
    EXPECT_EQ(pages->Guides(0)[0].position, 65);

    // Nothing near the point: nothing is picked up.
    EXPECT_FALSE(pages->PickUpGuide({guide.x + 60, guide.y}));
}

} // namespace

namespace {

// The label view's context menus: one popup each, with the shared head and their own tail.
TEST(LabelContextMenus, EveryTableLoads)
{
    struct Case {
        uint32 id;
        const char* name;
        int count;
    } cases[] = {{530, "__Counter__", 11},       {531, "__DB Field__", 10},
                 {532, "__Quick Adress__", 10},  {533, "__Barcode__", 10},
                 {534, "__Simple Objects__", 9}, {535, "__Empty Selection__", 5},
                 {536, "__Text__", 11}};
    for (const Case& c : cases) {
        const std::unique_ptr<FwMenu> menu = FwMenu::Load(c.id);
        ASSERT_NE(menu, nullptr) << c.id;
        ASSERT_EQ(menu->Count(), 1) << c.id;
        EXPECT_EQ(menu->TextAt(0), c.name);
        ASSERT_NE(menu->SubMenu(0), nullptr);
        EXPECT_EQ(menu->SubMenu(0)->Count(), c.count) << c.id;
    }
    const std::unique_ptr<FwMenu> text = FwMenu::Load(536);
    int pos = -1;
    const FwMenu* sizes = text->SubMenu(0)->FindSubMenuByText("&Size", &pos);
    ASSERT_NE(sizes, nullptr);
    EXPECT_EQ(sizes->Count(), 21);
}

} // namespace
