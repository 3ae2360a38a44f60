/*
 * Builds the record list and its three counters, then joins them to the document in
 * OnInitialUpdate. From there selection changes, menu updates and commands flow from the list
 * through callbacks to the document, while the document drives the list's item count and the
 * counter texts through this pane. Layout waits until the initial update has measured the
 * counters. The link to the document is cut from either side: by the destructor or by
 * DocumentGone.
 */
#include "dbui/ViewBrowser.h"

#include "dbui/DBDocument.h"
#include "dbui/ShowRecordStatic.h"
#include "platform/Cp1252.h"
#include "platform/StringTable.h"
#include "platform/framework/FwCmdTarget.h"

#include <QResizeEvent>
#include <QScrollBar>

namespace {
constexpr int kCounterIds[3] = {CViewBrowser::kCurrentCounter, CViewBrowser::kListCounter,
                                CViewBrowser::kDatabaseCounter};
constexpr uint32 kCounterTipBase = 32128;
} // namespace

CViewBrowser::CViewBrowser(QWidget* parent) : FwView(parent)
{
    setFocusPolicy(Qt::NoFocus);
    list_ = new CListBrowser(this);
    list_->move(kListLeft, kListTop);
    // The dialog font of the pane (8 points).
    plat::LogFont font;
    font.height = -11;
    font.charSet = plat::DEFAULT_CHARSET;
    std::snprintf(font.faceName, sizeof font.faceName, "MS Sans Serif");
    list_->SetRowFont(font);
    for (int i = 0; i < 3; ++i) {
        counters_[i] = new CShowRecordStatic(this);
        counters_[i]->setText(i == 1 ? "99999" : "00000");
        counters_[i]->setToolTip(plat::FromCp1252(plat::ResString(kCounterIds[i] + kCounterTipBase)));
    }
}

CViewBrowser::~CViewBrowser()
{
    // The form dies after this pane and stores through the document: it must not reach the list.
    if (document_) document_->DetachListView(this);
}

// The list callbacks test document_ each time they run, so clearing it turns them into no-ops and
// also keeps the destructor from calling a document that is gone.
void CViewBrowser::DocumentGone()
{
    document_ = nullptr;
    list_->SetDocument(nullptr, nullptr);
}

CShowRecordStatic* CViewBrowser::Counter(int controlId) const
{
    for (int i = 0; i < 3; ++i)
        if (kCounterIds[i] == controlId) return counters_[i];
    return nullptr;
}

void CViewBrowser::OnInitialUpdate()
{
    // Null when the view has no document of this type; the pane is then still laid out, but its
    // callbacks do nothing.
    document_ = dynamic_cast<CDBDocument*>(Document());
    if (document_) {
        list_->SetDocument(document_, document_->Engine());
        document_->AttachListView(this);
    }
    list_->onSelChange = [this](int32, int32 id) {
        if (id == CListBrowser::kControlId && document_) document_->ListSelectionChanged();
    };
    list_->updateMenu = [this](FwMenu& menu) {
        if (document_) document_->UpdateBrowseFieldMenu(menu);
    };
    list_->onCommand = [this](uint32 cmd) {
        if (document_) document_->OnBrowseField(cmd);
    };
    list_->Init(0, false);
    // Must be known before laidOut_ is set, since LayoutControls places both the list and the
    // counters by it.
    counterHeight_ = counters_[0]->sizeHint().height();
    for (CShowRecordStatic* c : counters_) c->setText("0");
    laidOut_ = true;
    // Comes after the counters are reset, so whatever the first display writes there is not
    // overwritten by "0".
    if (document_) {
        document_->SetListViewReady();
        document_->FirstDisplay();
    }
    LayoutControls();
    if (afterInitialUpdate) afterInitialUpdate();
}


void CViewBrowser::resizeEvent(QResizeEvent* event)
{
    FwView::resizeEvent(event);
    if (laidOut_) LayoutControls();
}

void CViewBrowser::LayoutControls()
{
    if (!laidOut_) return;
    const int w = width();
    const int h = height();
    const QPoint at = list_->pos();
    const int sb = list_->ScrollBar()->sizeHint().width();
    // The client size leaves out the scroll bar: a pane of 190 by 420 with a bar of 16 and
    // counters of 14 gives 166 by 394.
    list_->ResizeClient(w - 2 * at.x() - sb, h - counterHeight_ - 2 * at.y() - 4);
    const int left = list_->x();
    const int right = list_->x() + list_->width();
    // Three counters share the list's width less two gaps of 5: a width of 182 gives 57 each, the
    // remainder staying free at the right.
    const int cw = (right - left - 10) / 3;
    const int top = h - counterHeight_ - 2;
    for (int i = 0; i < 3; ++i) {
        const int x = left + i * (cw + 5);
        // The rectangle keeps the computed width even when a very narrow pane makes it negative;
        // only the widget's width is held at 0.
        counterRects_[i] = {x, top, x + cw, top + counterHeight_};
        counters_[i]->setGeometry(x, top, std::max(0, cw), counterHeight_);
    }
    for (CShowRecordStatic* c : counters_) c->update();
}

void CViewBrowser::AddItems(int32 n) { list_->SetItemCount(list_->ItemCount() + n, true); }
void CViewBrowser::RemoveAllItems() { list_->SetItemCount(0, true); }
// Stops at 0, so removing from an empty list does no harm.
void CViewBrowser::RemoveItem() { list_->SetItemCount(std::max(0, list_->ItemCount() - 1), true); }

void CViewBrowser::SetCounters(const std::string& current, const std::string& inBrowser,
                               const std::string& inDatabase, bool redrawNow)
{
    counters_[0]->setText(plat::FromCp1252(current));
    counters_[1]->setText(plat::FromCp1252(inBrowser));
    counters_[2]->setText(plat::FromCp1252(inDatabase));
    // repaint draws at once instead of waiting for the event loop, so the counts show even while
    // the caller is still busy.
    if (redrawNow)
        for (CShowRecordStatic* c : counters_) c->repaint();
}
