// The label window: New Label opens a CLabelsDoc in a CChildFrame with a CLabelsView; the view's
// device context stack, conversions and scrolling; the label bar's fields.
#include "app/ChildFrame.h"
#include "app/LabelDocTemplate.h"
#include "app/LabelBar.h"
#include "app/LabelsView.h"
#include "app/MiddleRuler.h"
#include "app/Ruler.h"
#include "document/CurrPageMng.h"
#include "document/LabelsDoc.h"
#include "document/Pages.h"
#include "platform/framework/FwAccel.h"
#include "platform/framework/FwControlBars.h"
#include "platform/framework/FwModal.h"
#include "platform/framework/FwTrackSession.h"
#include "platform/ProgramFolder.h"
#include "platform/Region.h"
#include "tests/common/TestUtil.h"
#include "tests/app/AppTestKit.h"

#include <QFile>
#include <QImage>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolButton>
#include <memory>
#include <optional>
#include <vector>

namespace {

using apptest::AppTest;
using apptest::Settle;

// The tests open label windows through the program's New Label command and check that document,
// view, rulers, scroll bars and label bar agree. NewLabel() stands in for the chooser, and Child()
// leads to the window under test. Zoom, scroll and units are changed through one part and read
// back from the others. Mouse input is either sent as Qt events or, where a drag runs its own
// tracking loop, scripted beforehand. The scroll code and context menu tests need no window.
class LabelWindowTest : public AppTest {
protected:
    // Starts the program with the real label template and opens a new label of this type.
    CLabelsDoc* NewLabel(const TLabel_2& type)
    {
        // The template hook has to be in place before Start(), which sets the program up. The
        // chooser hook is needed only when the command runs.
        Services().addDocTemplates = [](CLabelsApp& a) { AddLabelDocTemplate(a); };
        if (!Start({}, false)) return nullptr;
        Frame()->resize(640, 480);
        // Captures the type by value, because the hook stays installed after this method and its
        // argument are gone.
        Services().runLabelChooser = [type](CLabelsApp& a) {
            a.PendingLabelType.Copy(type);
            return true;
        };
        Frame()->SendCommand(CLabelsApp::IdFileNewLabel);
        Settle();
        // The cast gives null when the active document is of another kind, so tests check the
        // result before using it.
        return dynamic_cast<CLabelsDoc*>(Frame()->ActiveDocument());
    }
    CChildFrame* Child() const { return dynamic_cast<CChildFrame*>(Frame()->ActiveChild()); }
    std::string FieldText(uint32 id) const
    {
        // A missing control, or one that is not a label, yields "(none)". The comparison then
        // fails with a readable text instead of a null pointer access.
        auto* label = qobject_cast<QLabel*>(Child()->LabelBarControl(id));
        return label ? label->text().toStdString() : std::string("(none)");
    }
};

// A sheet of 3 by 10 labels. The document turns the width into 72 units to one, so 2.625 becomes
// the 189 that the first test expects.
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
        // Takes the cell from document units to the zoomed sheet; adding the scroll offsets below
        // then gives a pixel of the grabbed picture.
        doc->DocToScreenRect(&cell);
        const plat::Point scroll = view->ScrollOffsets();
        // Ten pixels below the cell's top, so the probe meets the left edge away from the corner.
        const int y = cell.top + scroll.y + 10;
        ASSERT_GT(shot.height(), y);
        // In an RGB32 image the top byte carries no colour, so it is forced to FF before
        // comparing. The left edge must be black, and 20 pixels further right the inside of the
        // label white.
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
    // GetWorkRects() answers in zoomed units, so at 200 % both rectangles are twice the values in
    // the settings.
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
    // The origin is handed over as a global screen position. The extra 0.7 must have no effect:
    // the expected value counts from the whole pixel 40.
    origin.origin = top->mapToGlobal(QPoint(40, 0)).x() + 0.7;
    top->SetSettings(CRuler::kMaskOrigin, origin, false);
    top->GetSettings(&ruler);
    // Pixels are divided by the zoom. With no alignment offset and no scrolling, pixel 40 at 200 %
    // is 40 * 100 / 200 = 20 on the ruler. The document keeps the same origin cut to a whole
    // number.
    EXPECT_DOUBLE_EQ(ruler.origin, (40.0 + top->AlignmentOffset() + top->ScrollPosition()) * 100.0 / 200.0);
    EXPECT_EQ(doc->GetRulerOriginX(), plat::TruncToInt32(ruler.origin));

    // The first unit belongs to the horizontal ruler and the second to the vertical one; different
    // values show that they are not swapped.
    doc->SetRulerUnits(2, 3);
    Child()->VerticalRuler()->GetSettings(&ruler);
    EXPECT_EQ(ruler.unit, 3);
    Child()->HorizontalRuler()->GetSettings(&ruler);
    EXPECT_EQ(ruler.unit, 2);

    EXPECT_TRUE(Frame()->SendCommand(CLabelsView::kIdViewSizeFirst + kZoomFit));
    EXPECT_EQ(doc->CurrPageMng()->Zoom().level, kZoomFit);
    // For Fit the ratio has a denominator of 100, so its numerator is a percentage.
    EXPECT_EQ(doc->CurrPageMng()->Zoom().denominator, 100);
    EXPECT_EQ(FieldText(CChildFrame::IdZoomField), "Fit");
}

TEST_F(LabelWindowTest, ClosingStoresTheViewState)
{
    const QString stateFile = plat::ProgramFolder() + QStringLiteral("PMLDocPref");
    // Starting without the file lets the test expect exactly one record in it after closing.
    QFile::remove(stateFile);
    CLabelsDoc* doc = NewLabel(TLabel_2{});
    ASSERT_NE(doc, nullptr);
    // The path becomes the key under which the view state is stored.
    doc->SetPathName("/labels/window.lbl", false);
    doc->SetZoomLevel(kZoom200, false);
    Child()->LabelView()->ScrollTo(30, 40, true);
    // Read before closing, because the window no longer exists afterwards.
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
    // Elements 0 and 2 are the left and right edges. Only their difference is compared, so the
    // window's place does not matter.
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
    // Without both bars the positions 50 and 60 could not be held and the numbers below would mean
    // nothing.
    ASSERT_TRUE(hShown && vShown) << "the sheet at 200 % is larger than the window";
    ASSERT_EQ(view->ScrollOffsets(), (plat::Point{-50, -60}));
    ScrollBarInfo h, v;
    Child()->GetScrollBarInfo(&h, &v);
    EXPECT_EQ(h.pos, 50);
    EXPECT_EQ(v.pos, 60);

    // Own context: device = view point + the negated scroll positions.
    plat::Point p{10, 20};
    view->PointToDevice(&p);
    // The scroll positions are subtracted: 10 - 50 = -40 and 20 - 60 = -40.
    EXPECT_EQ(p, (plat::Point{-40, -40}));
    auto regionRoundTrip = [view](plat::Rect expectedDevice) {
        plat::HRgn rgn = plat::CreateRectRgn(10, 20, 30, 40);
        // Both conversions change the region in place. The way back must restore the starting
        // rectangle exactly, so the two have to use the same offsets.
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
    // Declared after the images they draw on, so the contexts are destroyed first.
    std::vector<std::unique_ptr<plat::Dc>> dcs;
    // Makes one context more than the stack holds, for the push that is to be refused.
    for (int i = 0; i < CLabelsView::kDcStackDepth + 1; ++i) {
        images.push_back(std::make_unique<QImage>(8, 8, QImage::Format_RGB32));
        dcs.push_back(std::make_unique<plat::Dc>(images.back().get()));
    }
    // Four different numbers expose a mixed-up axis or sign: x is 10 + 3 - 5 = 8 and y is 20 + 4 -
    // 7 = 17.
    dcs[0]->SetWindowOrg(5, 7);
    dcs[0]->SetViewportOrg(3, 4);
    view->PushDC(dcs[0].get(), 100);
    EXPECT_EQ(view->ScrollOffsets(), (plat::Point{0, 0}));
    EXPECT_EQ(&view->CurrentDc(), dcs[0].get());
    // A pushed context with a window origin: device = point + viewport - window origin.
    regionRoundTrip({8, 17, 28, 37});
    for (int i = 1; i < CLabelsView::kDcStackDepth; ++i) view->PushDC(dcs[size_t(i)].get(), 100 + i);
    // DcDepth() is the index of the top entry, so ten pushed contexts give 9 and an empty stack
    // gives -1.
    EXPECT_EQ(view->DcDepth(), 9);
    view->PushDC(dcs.back().get(), 999);
    EXPECT_EQ(view->DcDepth(), 9) << "the eleventh push is refused";
    EXPECT_EQ(&view->CurrentDc(), dcs[9].get());
    // Each push carries a caller value of 100 plus its index. 109 on top shows that the refused
    // push left neither its context nor its 999 behind.
    EXPECT_EQ(view->CallerValue(), 109);
    // Nine pops leave the first pushed context, with its value 100, still in use.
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
    // The last position reached by scrolling is max - page + 1. The huge request is cut to that,
    // and the negative one to 0.
    EXPECT_EQ(h.pos, h.max - h.page + 1);
    EXPECT_EQ(v.pos, 0);
    view->ScrollTo(0, 0, true);
    plat::Rect client;
    view->GetLogicalClientRect(&client);
    const int32 below = client.bottom + 50;
    EXPECT_FALSE(view->ScrollIntoView(10, 10)) << "already in view";
    EXPECT_TRUE(view->ScrollIntoView(10, below));
    view->GetLogicalClientRect(&client);
    // Half of an odd height is rounded down, so the point may lie one pixel off the middle.
    EXPECT_LE(std::abs(client.top + client.Height() / 2 - below), 1);
    view->OnScroll(false, 7, 0); // bottom
    Child()->GetScrollBarInfo(&h, &v);
    // Bottom goes to max - page, one less than the limit ScrollTo() reached above.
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
        // The point is a copy, so converting it leaves the caller's value alone. The scripted
        // input works in screen coordinates, hence the step through the device to the global
        // position.
        view->PointToDevice(&p);
        return view->mapToGlobal(QPoint(p.x, p.y));
    };
    FwScriptedTrackInput input;
    // The whole drag is scripted before it begins, because PickUpGuide() runs the tracking itself
    // and returns only after the release.
    input.Move(screen({guide.x + 10, guide.y}));
    input.Release(screen({guide.x + 25, guide.y + 3}));
    FwTrackInput* previous = FwTrackSession::SetDefaultInput(&input);
    const bool picked = pages->PickUpGuide({guide.x + 2, guide.y});
    // The input is a local object, so the earlier default is put back before it goes out of scope.
    FwTrackSession::SetDefaultInput(previous);
    ASSERT_TRUE(picked);
    int32 vertical = 0, horizontal = 0;
    pages->CountGuides(&vertical, &horizontal);
    // Still one guide: the drag moved it and did not add a second.
    EXPECT_EQ(vertical, 1);
    EXPECT_EQ(horizontal, 0);
    EXPECT_EQ(pages->Guides(0)[0].type, kGuideVertical);
    // The guide began at 40 from the cell's left edge and was released 25 further, which makes 65.
    // Neither the 2 pixels by which the grab missed it nor the vertical movement counts.
    EXPECT_EQ(pages->Guides(0)[0].position, 65);

    // Nothing near the point: nothing is picked up.
    EXPECT_FALSE(pages->PickUpGuide({guide.x + 60, guide.y}));
}


// A left-button press or release (and the same with modifiers) delivered to a widget.
void SendMouse(QWidget* w, QEvent::Type type, QPoint local, Qt::KeyboardModifiers mods = {})
{
    const QPointF global = w->mapToGlobal(QPointF(local));
    QMouseEvent e(type, QPointF(local), global, Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, mods);
    QApplication::sendEvent(w, &e);
}

// Reports no button, even when it follows a press. The modifiers let a test show a widget a held
// Ctrl key.
void SendMove(QWidget* w, QPoint local, Qt::KeyboardModifiers mods = {})
{
    const QPointF global = w->mapToGlobal(QPointF(local));
    QMouseEvent e(QEvent::MouseMove, QPointF(local), global, Qt::NoButton, Qt::NoButton, mods);
    QApplication::sendEvent(w, &e);
}

TEST_F(LabelWindowTest, TheFrameLaysOutRulersViewBarsAndLabelBar)
{
    ASSERT_NE(NewLabel(AddressLabel()), nullptr);
    CChildFrame* f = Child();
    f->resize(560, 420);
    Settle();
    const QRect c = f->Client()->rect();
    ASSERT_GT(c.width(), 200);
    const int sb = CChildFrame::ScrollBarWidth();
    const int L = CLabelBar::TemplateHeight();
    EXPECT_EQ(L, CLabelBar::DialogUnitsY(10));

    struct Case {
        const char* name;
        bool rulers, preview, vbar;
    } cases[] = {
        {"rulers, no bar", true, false, false},
        {"rulers and bar", true, false, true},
        {"no rulers, bar", false, false, true},
        {"no rulers, no bar", false, false, false},
        {"preview", true, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // OnShowRulers() toggles, so it is called only when the state differs from the one wanted.
        if (f->RulersShown() != k.rulers) f->OnShowRulers();
        f->OnSetPreviewMode(k.preview);
        ScrollBarInfo v;
        // With a page of 100, a maximum of 100000 needs the bar, while 10 fits into the page and
        // hides it.
        v.max = k.vbar ? 100000 : 10;
        v.page = 100;
        f->SetScrollBarInfo(nullptr, &v);
        f->RecalcLayout();
        bool hShown = false, vShown = false;
        f->GetScrollBarVisibility(&hShown, &vShown);
        ASSERT_EQ(vShown, k.vbar);
        if (k.preview) {
            // In preview the view takes the whole client area, and everything around it is hidden.
            EXPECT_EQ(f->LabelView()->geometry(), c);
            for (QWidget* w : {static_cast<QWidget*>(f->HorizontalRuler()), static_cast<QWidget*>(f->VerticalRuler()),
                               static_cast<QWidget*>(f->Corner()), static_cast<QWidget*>(f->LabelBar()),
                               static_cast<QWidget*>(f->VerticalScrollBar())})
                EXPECT_FALSE(w->isVisibleTo(f));
            continue;
        }
        const int left = k.rulers ? 28 : 0, top = k.rulers ? 22 : 0, right = k.vbar ? sb : 0;
        // The view gets what the others leave. In a 540 by 390 client with rulers, a 16 pixel bar
        // and a label bar 20 high, it starts at (28, 22) and measures 540 - 28 - 16 = 496 by 390 -
        // 20 - 22 = 348.
        EXPECT_EQ(f->LabelView()->geometry(), QRect(left, top, c.width() - left - right, c.height() - L - top));
        EXPECT_EQ(f->LabelBar()->geometry(), QRect(0, c.height() - L, c.width(), L));
        EXPECT_TRUE(f->LabelBar()->isVisibleTo(f));
        EXPECT_EQ(f->VerticalScrollBar()->isVisibleTo(f), k.vbar);
        // The geometry is checked for hidden parts too: the bar and the rulers are placed even
        // while they are not shown.
        EXPECT_EQ(f->VerticalScrollBar()->geometry(), QRect(c.width() - sb, 0, sb, c.height() - L));
        EXPECT_EQ(f->Corner()->geometry(), QRect(0, 0, 28, 22));
        EXPECT_EQ(f->Corner()->isVisibleTo(f), k.rulers);
        EXPECT_EQ(f->HorizontalRuler()->isVisibleTo(f), k.rulers);
        EXPECT_EQ(f->VerticalRuler()->isVisibleTo(f), k.rulers);
        EXPECT_EQ(f->HorizontalRuler()->geometry(), QRect(28, 0, c.width() - right - 28, 22));
        EXPECT_EQ(f->VerticalRuler()->geometry(), QRect(0, 22, 28, c.height() - L - 22));
        int32 w = 0, h = 0;
        f->GetViewAreaSize(&w, &h);
        // The area offered to the view leaves out the bar's width whether or not the bar is shown,
        // unlike the view's real width above.
        EXPECT_EQ(w, c.width() - sb - left);
        EXPECT_EQ(h, c.height() - top - L);
    }
    // Brings the label bar and the rulers back, since the last case ended in preview.
    f->OnSetPreviewMode(false);

    // The label bar's controls sit where the template puts them; the scroll bar ends a bar's
    // width before the right edge, the grip sits in the corner.
    CLabelBar* bar = f->LabelBar();
    EXPECT_EQ(bar->Control(CChildFrame::IdZoomField)->geometry(),
              QRect(CLabelBar::DialogUnitsX(26), CLabelBar::DialogUnitsY(1), CLabelBar::DialogUnitsX(19),
                    CLabelBar::DialogUnitsY(8)));
    const QRect hs = bar->ScrollBar()->geometry();
    EXPECT_EQ(hs.left(), CLabelBar::DialogUnitsX(152));
    // QRect::right() is the last pixel inside, so adding 1 gives the edge. The space of one bar's
    // width to the right of it belongs to the grip.
    EXPECT_EQ(hs.right() + 1, bar->width() - sb);
    EXPECT_EQ(hs.height(), sb);
    const QRect grip = bar->Control(CLabelBar::IdCornerBitmap)->geometry();
    EXPECT_EQ(grip.right() + 1, bar->width());
    EXPECT_EQ(grip.bottom() + 1, bar->height());

    // Minimizing the frame does not lay it out.
    const int layouts = f->LayoutCount();
    const QRect view = f->LabelView()->geometry();
    f->showMinimized();
    Settle();
    EXPECT_EQ(f->LayoutCount(), layouts);
    EXPECT_EQ(f->LabelView()->geometry(), view);
}

TEST_F(LabelWindowTest, ScrollBarsShowExactlyWhenTheRangeIsLargerThanThePage)
{
    ASSERT_NE(NewLabel(AddressLabel()), nullptr);
    CChildFrame* f = Child();
    // The bar shows when max - min is larger than the page: 100 - 99 = 1 is not larger than 99 by
    // itself, but the range 100 exceeds the page 99, while equal values hide it. With min = max it
    // is hidden even for a page of 0.
    struct Case {
        int32 min, max, page;
        bool shown;
    } cases[] = {
        {0, 0, 1, false},    // empty range
        {5, 5, 0, false},    // min = max
        {0, 100, 200, false}, // page larger than the range
        {0, 100, 100, false}, // page as large as the range
        {0, 100, 99, true},
        {0, 100, 50, true},
    };
    for (const Case& k : cases) {
        // Names the failing case by one number: a maximum of 100 with a page of 99 reads 100099.
        SCOPED_TRACE(k.max * 1000 + k.page);
        ScrollBarInfo h;
        h.min = k.min;
        h.max = k.max;
        h.page = k.page;
        h.pos = 30;
        f->SetScrollBarInfo(&h, nullptr);
        bool hShown = false;
        f->GetScrollBarVisibility(&hShown, nullptr);
        EXPECT_EQ(hShown, k.shown);
        EXPECT_EQ(f->LabelBar()->ScrollBar()->isVisibleTo(f), k.shown);
        // A hidden bar gives its ruler offset 0; a shown one its position.
        ScrollBarInfo back;
        f->GetScrollBarInfo(&back, nullptr);
        EXPECT_EQ(f->HorizontalRuler()->ScrollPosition(), k.shown ? back.pos : 0);
        // The position is limited to max - (page - 1), but never below min. For 0 to 100 with a
        // page of 99, the requested 30 becomes 100 - 98 = 2; with a page of 50 the limit is 51 and
        // 30 stays. For 5 to 5 it becomes 5.
        EXPECT_EQ(back.pos, std::clamp(30, k.min, std::max(k.min, k.max - std::max(k.page - 1, 0))));
    }
}

TEST(LabelViewScrollCodes, EachCodeGivesItsPosition)
{
    // The cases use a range up to 1000, a page of 100, a line of 32 and a thumb at 333. The limit
    // is 1000 - 100 + 1 = 901: line up from 50 gives 18, and page down from 850 would give 950 but
    // stops at 901. An empty result means that the code asks for no movement.
    struct Case {
        const char* name;
        int code;
        int32 c;
        std::optional<int32> expected;
    } cases[] = {
        {"line up", kScrollLineUp, 50, 18},
        {"line up near the top", kScrollLineUp, 20, 0},
        {"line down", kScrollLineDown, 50, 82},
        {"line down near the end", kScrollLineDown, 880, 901},
        {"page up", kScrollPageUp, 150, 50},
        {"page up near the top", kScrollPageUp, 100, 0},
        {"page down", kScrollPageDown, 100, 200},
        {"page down near the end", kScrollPageDown, 850, 901},
        {"top", kScrollTop, 400, 0},
        {"bottom: one short of the last line-down position", kScrollBottom, 400, 900},
        {"thumb position", kScrollThumbPosition, 400, 333},
        {"thumb track", kScrollThumbTrack, 400, 333},
        {"end scroll", kScrollEnd, 400, std::nullopt},
    };
    for (const Case& k : cases) {
        ScrollBarInfo bar;
        bar.max = 1000;
        bar.page = 100;
        bar.pos = k.c;
        EXPECT_EQ(ScrollPositionForCode(k.code, bar, 32, 333), k.expected) << k.name;
    }
}

TEST_F(LabelWindowTest, ScrollingKeepsTheMovedPixelsAndDrawsTheStrip)
{
    CLabelsDoc* doc = NewLabel(AddressLabel());
    ASSERT_NE(doc, nullptr);
    CChildFrame* f = Child();
    CLabelsView* view = f->LabelView();
    doc->SetZoomLevel(kZoom200, false);
    view->ScrollTo(0, 0, true);

    // A range that fits vertically widens the horizontal page by the bar's width.
    ScrollBarInfo h, v;
    f->GetScrollBarInfo(&h, &v);
    const int32 fullHeight = v.max;
    // The offered height is larger than the sheet needs, so no vertical bar is wanted and its
    // width goes to the horizontal page. With a height of 200 the bar is needed and the page falls
    // back to 300.
    view->OnViewAreaSize(300, fullHeight + 50);
    f->GetScrollBarInfo(&h, &v);
    EXPECT_EQ(h.page, 300 + CChildFrame::ScrollBarWidth());
    view->OnViewAreaSize(300, 200);
    f->GetScrollBarInfo(&h, &v);
    EXPECT_EQ(h.page, 300);
    EXPECT_EQ(v.page, 200);
    f->OnSize(); // back to the window's own area
    view->ScrollTo(0, 0, true);

    // A marker only the old picture has; one line down moves it up by the line.
    QImage& image = view->Surface().Image();
    view->SurfaceDc();
    // A line step larger than the view would leave no old pixels to check, so the view's height
    // limits it.
    const int line = std::min(view->scrollLine, view->height());
    // Close to the bottom, so that the mark is still inside the picture after it has moved up by a
    // line.
    const QPoint mark(40, view->height() - 20);
    image.setPixel(mark, 0xFFFF0000);
    view->OnScroll(false, kScrollLineDown, 0);
    f->GetScrollBarInfo(&h, &v);
    ASSERT_EQ(v.pos, line);
    EXPECT_EQ(view->ScrollOffsets().y, -line);
    EXPECT_EQ(image.pixel(mark - QPoint(0, line)), 0xFFFF0000u) << "the old pixel at its new place";
    // Keeps the scrolled picture, because the full drawing below goes into the same surface.
    const QImage scrolled = image.copy();
    // The strip uncovered at the bottom is what a full drawing gives there.
    view->Redraw();
    view->SurfaceDc();
    const QImage full = view->Surface().Image().copy();
    // The mark is gone after a full drawing, so its appearance at the new place above came from
    // moving pixels, not from painting.
    EXPECT_NE(full.pixel(mark - QPoint(0, line)), 0xFFFF0000u);
    // Compares only the uncovered strip, in every third row and seventh column, which is enough to
    // notice a wrong offset and keeps the test quick.
    for (int y = full.height() - line; y < full.height(); y += 3)
        for (int x = 0; x < full.width(); x += 7) ASSERT_EQ(scrolled.pixel(x, y), full.pixel(x, y)) << x << "," << y;
    // The vertical ruler follows.
    EXPECT_EQ(f->VerticalRuler()->ScrollPosition(), line);

    // The bar's own move is taken back: Bottom on the bar stops one short of the last line-down
    // position, and the bar shows the view's position.
    f->VerticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    f->GetScrollBarInfo(&h, &v);
    EXPECT_EQ(v.pos, v.max - v.page);
    // Qt moves the slider by itself on this action, so the view has to set the bar back to its own
    // position.
    EXPECT_EQ(f->VerticalScrollBar()->value(), v.pos);
    EXPECT_EQ(view->ScrollOffsets().y, -v.pos);
    f->VerticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    f->GetScrollBarInfo(&h, &v);
    ASSERT_EQ(v.pos, 0);
    view->OnScroll(false, kScrollLineDown, 0);

    // Autoscroll: outside the client area by 5 pixels towards the point.
    EXPECT_FALSE(view->AutoScroll(10, 10, true));
    // The point lies 3 pixels below the client area, yet the step is the fixed 5, so the position
    // goes from one line to line + 5.
    EXPECT_TRUE(view->AutoScroll(10, view->height() + 3, true));
    f->GetScrollBarInfo(&h, &v);
    EXPECT_EQ(v.pos, line + 5);
}

TEST_F(LabelWindowTest, TheCornerBoxSwitchesUnitsAndMovesTheOrigin)
{
    CLabelsDoc* doc = NewLabel(AddressLabel());
    ASSERT_NE(doc, nullptr);
    CChildFrame* f = Child();
    CLabelsView* view = f->LabelView();
    CMiddleRuler* corner = f->Corner();

    // Ctrl+click with Points and Inches leaves both on Centimetres.
    doc->SetRulerUnits(0, 1);
    RulerSettings s;
    SendMouse(corner, QEvent::MouseButtonPress, {5, 5}, Qt::ControlModifier);
    f->HorizontalRuler()->GetSettings(&s);
    EXPECT_EQ(s.unit, 2);
    f->VerticalRuler()->GetSettings(&s);
    EXPECT_EQ(s.unit, 2);
    // The corner box changes the document's setting as well as the two rulers.
    EXPECT_EQ(doc->Settings().horizontalRulerUnit, 2);
    // Ctrl held over the box shows the unit's name, else the cross.
    SendMove(corner, {5, 5}, Qt::ControlModifier);
    EXPECT_EQ(corner->Mode(), CMiddleRuler::kModeUnitName);
    SendMove(corner, {5, 5});
    EXPECT_EQ(corner->Mode(), CMiddleRuler::kModeCross);
    const QImage cross = corner->Picture();
    bool lineDrawn = false;
    // The horizontal line lies at two thirds of the box's height, 22 * 2 / 3 = 14. Row 2 serves as
    // the background, and one differing column is enough.
    for (int x = 0; x < cross.width(); ++x) lineDrawn |= cross.pixel(x, 22 * 2 / 3) != cross.pixel(x, 2);
    EXPECT_TRUE(lineDrawn) << "the cross's horizontal line";

    // A click, then a release in the view: both origins move there.
    doc->SetZoomLevel(kZoom200, false);
    view->ScrollTo(30, 40, true);
    view->SurfaceDc();
    // A copy of the picture without the crosshair, so its removal can be checked pixel by pixel.
    const QImage before = view->Surface().Image().copy();
    SendMouse(corner, QEvent::MouseButtonPress, {5, 5});
    EXPECT_EQ(view->MouseMode(), CLabelsView::kModeOrigin);
    // The press was on the corner box, but the view now follows the mouse, so the move and the
    // release go to the view.
    SendMove(view, {50, 60});
    EXPECT_NE(view->Surface().Image(), before) << "the crosshair";
    SendMouse(view, QEvent::MouseButtonRelease, {50, 60});
    EXPECT_EQ(view->MouseMode(), CLabelsView::kModeNone);
    EXPECT_FALSE(view->HasCapture());
    EXPECT_EQ(view->Surface().Image(), before) << "the crosshair is gone";
    f->HorizontalRuler()->GetSettings(&s);
    // The view point plus the scroll position, divided by the zoom: (50 + 30) * 100 / 200 = 40
    // across and (60 + 40) * 100 / 200 = 50 down.
    EXPECT_DOUBLE_EQ(s.origin, (50 + 30) * 100.0 / 200);
    f->VerticalRuler()->GetSettings(&s);
    EXPECT_DOUBLE_EQ(s.origin, (60 + 40) * 100.0 / 200);

    // With a zoom of 0 the origin stays.
    RulerSettings zero;
    zero.zoom = 0;
    // The mask selects which field of the settings is taken over, so only the zoom changes here.
    // As the zoom is the divisor when a screen point becomes an origin, the following request must
    // be ignored and the origin stays at 50.
    f->VerticalRuler()->SetSettings(CRuler::kMaskZoom, zero, false);
    zero.origin = 123;
    f->VerticalRuler()->SetSettings(CRuler::kMaskOrigin, zero, true);
    f->VerticalRuler()->GetSettings(&s);
    EXPECT_DOUBLE_EQ(s.origin, 50);
}

TEST_F(LabelWindowTest, ARulerPressDragsANewGuideIntoTheView)
{
    CLabelsDoc* doc = NewLabel(AddressLabel());
    ASSERT_NE(doc, nullptr);
    CChildFrame* f = Child();
    CLabelsView* view = f->LabelView();
    doc->SetZoomLevel(kZoom100, false);
    plat::Rect cell = doc->Settings().cellRect[0];
    doc->DocToScreenRect(&cell);
    auto screen = [view](plat::Point p) {
        view->PointToDevice(&p);
        return view->mapToGlobal(QPoint(p.x, p.y));
    };
    // The expected counts add up over the loop: the horizontal ruler gives a horizontal guide,
    // then the vertical ruler adds a vertical one beside it.
    struct Case {
        CRuler* ruler;
        int32 vertical, horizontal;
    } cases[] = {{f->HorizontalRuler(), 0, 1}, {f->VerticalRuler(), 1, 1}};
    for (const Case& k : cases) {
        FwScriptedTrackInput input;
        input.Move(screen({cell.left + 20, cell.top + 15}));
        input.Release(screen({cell.left + 30, cell.top + 25}));
        // The press starts the tracking and returns after the release, so the scripted input has
        // to be installed around this one event.
        FwTrackInput* previous = FwTrackSession::SetDefaultInput(&input);
        SendMouse(k.ruler, QEvent::MouseButtonPress, {10, 10});
        FwTrackSession::SetDefaultInput(previous);
        int32 vertical = 0, horizontal = 0;
        doc->CurrPageMng()->CountGuides(&vertical, &horizontal);
        EXPECT_EQ(vertical, k.vertical);
        EXPECT_EQ(horizontal, k.horizontal);
    }
    // The marks followed the drag: the rulers show the last point.
    const QPoint last = view->mapFromGlobal(screen({cell.left + 30, cell.top + 25}));
    // A mark is kept in its ruler's own coordinates, so the point is shifted by the view's place
    // and back by the ruler's. With the rulers shown both start at the same edge and the shifts
    // cancel out.
    EXPECT_EQ(f->HorizontalRuler()->Mark(0), last.x() + view->x() - f->HorizontalRuler()->x());
    EXPECT_EQ(f->VerticalRuler()->Mark(0), last.y() + view->y() - f->VerticalRuler()->y());
}

TEST_F(LabelWindowTest, RulerMarksAreInvertedLinesThatRestoreThePicture)
{
    ASSERT_NE(NewLabel(AddressLabel()), nullptr);
    CRuler* ruler = Child()->HorizontalRuler();
    // Copied, so that the marks drawn later cannot change the picture used for comparison.
    const QImage clean = ruler->Picture().copy();
    const QPoint at = ruler->mapToGlobal(QPoint(40, 0));
    // The marks are given as global screen positions and stored as ruler pixels, 40 and 50.
    ruler->ShowMarks(at.x(), at.x() + 10);
    EXPECT_EQ(ruler->Mark(0), 40);
    EXPECT_EQ(ruler->Mark(1), 50);
    const QImage marked = ruler->Picture().copy();
    EXPECT_NE(marked.pixel(40, 3), clean.pixel(40, 3));
    EXPECT_NE(marked.pixel(50, 3), clean.pixel(50, 3));
    // A repaint draws the scale again and keeps only the first mark.
    ruler->SetScrollOffset(0);
    // Called for its effect: asking for the picture repaints it after the scroll offset was set,
    // and that drops the second mark.
    ruler->Picture();
    EXPECT_EQ(ruler->Mark(1), -1);
    EXPECT_EQ(ruler->Picture().pixel(40, 3), marked.pixel(40, 3));
    EXPECT_EQ(ruler->Picture().pixel(50, 3), clean.pixel(50, 3));
    ruler->ShowMarks(-1, -1);
    // A mark is an inverted line, so inverting it again must bring back exactly the picture
    // without marks.
    EXPECT_EQ(ruler->Picture(), clean);
}

TEST_F(LabelWindowTest, ActivationKeepsTheToolPaletteAsTheLabelWindowLeftIt)
{
    Services().addDocTemplates = [](CLabelsApp& a) {
        AddLabelDocTemplate(a);
        // A second kind of window is needed to take the activation away from the label window.
        apptest::AddTestTemplate(a, 130, apptest::kDatabaseDocString, "popup \"&File\"\n  item 57602 \"&Close\"\nend\n");
    };
    ASSERT_TRUE(Start({}, false));
    Frame()->resize(640, 480);
    Services().runLabelChooser = [](CLabelsApp& a) {
        a.PendingLabelType.Copy(AddressLabel());
        return true;
    };
    Frame()->SendCommand(CLabelsApp::IdFileNewLabel);
    Settle();
    auto* doc = dynamic_cast<CLabelsDoc*>(Frame()->ActiveDocument());
    ASSERT_NE(doc, nullptr);
    CChildFrame* label = Child();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(doc->CommandFlag(130), 1u);
    QWidget* palette = Frame()->ToolPalette();
    ASSERT_NE(palette, nullptr);

    Frame()->SendCommand(CLabelsApp::IdFileNewDatabase);
    Settle();
    FwMdiChild* database = Frame()->ActiveChild();
    ASSERT_NE(database, label);
    struct Case {
        const char* name;
        bool visible;
    } cases[] = {{"visible", true}, {"hidden", false}};
    // Each round sets the palette while the label window is active, goes to the database window
    // and comes back. The hidden case shows that coming back restores the earlier state and does
    // not simply show the palette.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Frame()->MDIActivate(label);
        Settle();
        Frame()->ShowControlBar(palette, k.visible, false);
        Frame()->MDIActivate(database);
        Settle();
        EXPECT_FALSE(palette->isVisibleTo(Frame())) << "no palette beside a database window";
        Frame()->MDIActivate(label);
        Settle();
        EXPECT_EQ(palette->isVisibleTo(Frame()), k.visible);
    }
}

TEST_F(LabelWindowTest, FitInWindowFollowsTheWindowOtherZoomsDoNot)
{
    CLabelsDoc* doc = NewLabel(AddressLabel());
    ASSERT_NE(doc, nullptr);
    CChildFrame* f = Child();
    f->resize(500, 400);
    Settle();
    doc->SetZoomLevel(kZoomFit, true);
    const ZoomRatio small = doc->CurrPageMng()->Zoom();
    f->resize(620, 470);
    Settle();
    const ZoomRatio large = doc->CurrPageMng()->Zoom();
    EXPECT_EQ(large.level, kZoomFit);
    // Compares two fractions without dividing: 85/100 is more than 70/100 because 85 * 100 is more
    // than 70 * 100.
    EXPECT_GT(large.numerator * small.denominator, small.numerator * large.denominator) << "rescaled";

    doc->SetZoomLevel(kZoom75, true);
    const ZoomRatio fixed = doc->CurrPageMng()->Zoom();
    f->resize(500, 400);
    Settle();
    // The whole ratio must be unchanged, not just its level.
    EXPECT_EQ(doc->CurrPageMng()->Zoom(), fixed);

    // The page field and the zoom popup of the label bar.
    f->SetPageIndicator(3, 12);
    EXPECT_EQ(FieldText(CChildFrame::IdPageField), "pg. 3 of 12");
    FwScopedModalScript script;
    // The answer has to be ready before the click, because the click opens the popup and waits for
    // its choice.
    script.runner.AnswerPopup(CLabelsView::kIdViewSizeFirst + kZoom50);
    f->LabelBar()->ZoomButton()->click();
    EXPECT_EQ(doc->CurrPageMng()->Zoom().level, kZoom50);
    EXPECT_EQ(FieldText(CChildFrame::IdZoomField), "50%");
    // Show Rulers toggles with its check mark.
    EXPECT_TRUE(Frame()->SendCommand(CChildFrame::IdShowRulers));
    EXPECT_FALSE(f->RulersShown());
    EXPECT_FALSE(f->HorizontalRuler()->isVisibleTo(f));
    // Without rulers the view moves into the corner they had occupied.
    EXPECT_EQ(f->LabelView()->pos(), QPoint(0, 0));
}


TEST_F(LabelWindowTest, TheLabelMenuBarHoldsItsCommandsAndKeys)
{
    ASSERT_NE(NewLabel(AddressLabel()), nullptr);
    FwMenu* bar = Frame()->CurrentMenu();
    ASSERT_NE(bar, nullptr);
    int pos = -1;
    ASSERT_NE(bar->FindSubMenuByText("&Text", &pos), nullptr);
    ASSERT_NE(bar->FindSubMenuByText("&Help", &pos), nullptr);
    EXPECT_EQ(pos, bar->Count() - 1) << "Help is the last popup";
    struct Item {
        uint32 id;
        const char* text;
    } items[] = {
        {32828, "&Close All"},          {57603, "&Save\tCtrl+S"},
        {57604, "Save &As..."},         {32835, "&Label Setup...\tCtrl+L"},
        {32836, "Page Setup..."},       {33441, "Print Pre&view"},
        {32837, "Label From Database...\tCtrl+P"},
        {57636, "Find\\Replace Text...\tCtrl+F"},
        {32855, "Show Rullers"},        {32854, "Other..."},
        {32861, "&Database Toolbar"},   {59393, "&Status Bar"},
        {32864, "Show Clipboard"},      {32860, "Goto Page..."},
        {32891, "Shuffle Forward\tCtrl+\\"},
        {32896, "Make Object a Barcode"},
        {32951, "Other Width..."},      {33459, "Larger\tCtrl+K"},
        {33468, "Subscript"},           {33311, "a, b, c, d"},
        {32932, "Story"},               {57667, "&Help Topics"},
    };
    // The texts are compared whole, with ampersands, key names and spelling as they stand in the
    // menu, so any change to the menu has to be made here too.
    for (const Item& i : items) {
        std::string text;
        EXPECT_TRUE(bar->GetText(i.id, text)) << i.id;
        EXPECT_EQ(text, i.text) << i.id;
    }
    // The first activation took "Create User Fields..." out of Edit.
    EXPECT_EQ(bar->FindMenuHolding(32844), nullptr);

    // The window's own items and the document's follow their rules.
    FwMenu* view = bar->FindSubMenuByText("&View", &pos);
    ASSERT_NE(view, nullptr);
    // Sets the items' enabled and checked states as opening the popup would; the test does not
    // open it.
    Frame()->OnInitMenuPopup(*view);
    EXPECT_TRUE(view->IsEnabledAt(view->FindItemPosition(CChildFrame::IdShowRulers)));
    EXPECT_TRUE(view->IsCheckedAt(view->FindItemPosition(CChildFrame::IdShowRulers)));
    FwMenu* page = bar->FindSubMenuByText("&Page", &pos);
    ASSERT_NE(page, nullptr);
    Frame()->OnInitMenuPopup(*page);
    EXPECT_TRUE(page->IsEnabledAt(page->FindItemPosition(32860)));
    // The new document has a single page, so Delete Page must be disabled while Goto Page is
    // available.
    EXPECT_FALSE(page->IsEnabledAt(page->FindItemPosition(32859))) << "Delete Page needs a second page";

    // The key table is loaded separately from the menu, so its ids have to be kept in step with
    // the menu's by hand.
    const std::unique_ptr<FwAccelTable> keys = FwAccelTable::Load(129);
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->Find(Qt::Key_BracketRight, Qt::ControlModifier), 32889u);
    EXPECT_EQ(keys->Find(Qt::Key_Backslash, Qt::ControlModifier), 32891u);
    EXPECT_EQ(keys->Find(Qt::Key_Backspace, Qt::AltModifier), 57643u);
    EXPECT_EQ(keys->Find(Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier), 33460u);

    // The zoom popup of the label bar.
    const std::unique_ptr<FwMenu> zoom = FwMenu::Load(CLabelBar::IdZoomMenu);
    ASSERT_NE(zoom, nullptr);
    ASSERT_EQ(zoom->TextAt(0), "__Zoom Menu__");
    ASSERT_EQ(zoom->SubMenu(0)->Count(), 8);
    // The last of the eight entries must be the one for a zoom typed in by the user.
    EXPECT_EQ(zoom->SubMenu(0)->ItemId(7), CLabelsView::kIdViewSizeOther);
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
        // A table holds a single top entry whose text is its name; the commands are in the popup
        // below it, and that is what the count refers to.
        ASSERT_EQ(menu->Count(), 1) << c.id;
        EXPECT_EQ(menu->TextAt(0), c.name);
        ASSERT_NE(menu->SubMenu(0), nullptr);
        EXPECT_EQ(menu->SubMenu(0)->Count(), c.count) << c.id;
    }
    const std::unique_ptr<FwMenu> text = FwMenu::Load(536);
    int pos = -1;
    // Size is a popup nested inside the text menu, so its 21 entries are not part of the 11
    // counted above.
    const FwMenu* sizes = text->SubMenu(0)->FindSubMenuByText("&Size", &pos);
    ASSERT_NE(sizes, nullptr);
    EXPECT_EQ(sizes->Count(), 21);
}

} // namespace
