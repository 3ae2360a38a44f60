/*
 * Builds the window of a database document and keeps its maximum size in step with its two panes.
 * OnCreateClient makes the panes and the splitter, the first showEvent fits the window to their
 * size hints, and from then on splitter moves and window state changes recompute the limit. Two
 * flags hold the order: clientCreated_ says that both panes exist, and limitOn_ that the first fit
 * has run, without which the limit is left alone. Activation and deactivation both publish the
 * form's document as CurrentDatabase before the main frame's menus and lists are rebuilt from it.
 */
#include "app/ChFrameDB.h"

#include "controls/AppServices.h"
#include "app/MainFrame.h"
#include "database/DatabaseFieldTable.h"
#include "database/OpenDatabaseList.h"
#include "dbui/DBDocument.h"
#include "dbui/TWSplitterWnd.h"
#include "dbui/ViewBrowser.h"

#include <QEvent>
#include <QMdiArea>
#include <QShowEvent>
#include <algorithm>

CChFrameDB::CChFrameDB() = default;
CChFrameDB::~CChFrameDB() = default;

bool CChFrameDB::OnCreateClient()
{
    splitter_ = new CTWSplitterWnd;
    listPane_ = new CViewBrowser;
    if (!AttachView(listPane_)) {
        delete listPane_;
        delete splitter_;
        splitter_ = nullptr;
        listPane_ = nullptr;
        return false;
    }
    formPane_ = AttachView();
    if (!formPane_) {
        delete splitter_; // the list pane with it
        splitter_ = nullptr;
        listPane_ = nullptr;
        return false;
    }
    splitter_->addWidget(listPane_);
    splitter_->addWidget(formPane_);
    splitter_->SetColumnMinimum(0, listPane_->sizeHint().width());
    // Stretch 0 against 1 gives added width to the form, while the list pane keeps the width the
    // user chose.
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({listPane_->sizeHint().width(), formPane_->sizeHint().width()});
    setWidget(splitter_);
    connect(splitter_, &QSplitter::splitterMoved, this, [this] { UpdateLargestSize(); });
    SetActiveView(listPane_);
    listPane_->afterInitialUpdate = [this] { FormInitialUpdate(); };
    clientCreated_ = true;
    return true;
}

void CChFrameDB::FormInitialUpdate()
{
    if (formUpdated_ || !formPane_) return;
    // Set before the call, so that a nested or repeated request returns at once.
    formUpdated_ = true;
    SetActiveView(formPane_);
    formPane_->OnInitialUpdate();
}

void CChFrameDB::showEvent(QShowEvent* event)
{
    FwMdiChild::showEvent(event);
    if (!fitted_ && clientCreated_) {
        fitted_ = true;
        FitToPanes();
    }
}

QSize CChFrameDB::LargestSize() const
{
    if (!clientCreated_) return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    int sx = 0, sy = 0;
    splitter_->GetNonPaneSize(sx, sy);
    const QMargins m = contentsMargins();
    const QSize b = listPane_->sizeHint();
    const QSize d = formPane_->sizeHint();
    // The list pane counts with its present width, not its hint, so dragging the splitter moves
    // the limit. With 4 pixels outside the panes, no margins and a form of 400, a list pane of 150
    // gives 554, and one of 200 gives 604.
    return {sx + m.left() + m.right() + d.width() + listPane_->width(),
            sy + m.top() + m.bottom() + std::max(b.height(), d.height())};
}

void CChFrameDB::changeEvent(QEvent* event)
{
    FwMdiChild::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !limitOn_) return;
    if (isMaximized()) {
        // The largest size bounds a window the user sizes, not a maximized one.
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        // Raising the maximum does not enlarge a window already clamped to it, so the geometry is
        // set as well.
        if (QMdiArea* area = mdiArea()) setGeometry(area->viewport()->rect());
    } else {
        UpdateLargestSize();
    }
}

void CChFrameDB::FitToPanes()
{
    int sx = 0, sy = 0;
    splitter_->GetNonPaneSize(sx, sy);
    const QMargins m = contentsMargins();
    const QSize b = listPane_->sizeHint();
    const QSize d = formPane_->sizeHint();
    QSize target(sx + b.width() + d.width() + m.left() + m.right(),
                 sy + std::max(b.height(), d.height()) + m.top() + m.bottom());
    QRect r(pos(), target);
    if (QMdiArea* area = mdiArea()) {
        const QRect client = area->viewport()->rect();
        r = r.intersected(client);
        // The window lay wholly outside the area: it starts again at the area's corner, cut to
        // fit.
        if (r.isEmpty()) r = QRect(client.topLeft(), target).intersected(client);
    }
    splitter_->setSizes({b.width(), d.width()});
    limitOn_ = true;
    // A window that opens maximized (another was maximized before it) keeps covering the area;
    // the limit comes with its first restore.
    if (isMaximized()) return;
    // Qt clamps setGeometry to the maximum size, so the limit is first made at least as large as
    // r. UpdateLargestSize tightens it below, once the panes have their real widths.
    setMaximumSize(LargestSize().expandedTo(r.size()));
    setGeometry(r);
    // The form takes what is left: 600 wide, margins of 4 on both sides, 5 for the splitter and
    // 200 for the list leave 387.
    splitter_->setSizes({b.width(), std::max(0, r.width() - m.left() - m.right() - sx - b.width())});
    UpdateLargestSize();
}

void CChFrameDB::UpdateLargestSize()
{
    if (!limitOn_ || isMaximized()) return;
    setMaximumSize(LargestSize());
}

void CChFrameDB::OnMDIActivate(bool activate, FwMdiChild* other)
{
    FwMdiChild::OnMDIActivate(activate, other);
    // Also on deactivation: the database of the window active last stays current.
    auto* doc = formPane_ ? dynamic_cast<CDBDocument*>(formPane_->Document()) : nullptr;
    if (doc) {
        CurrentDatabase = doc;
        ApplyUserFieldNames(doc->Header().fieldNames);
    }
    if (auto* main = dynamic_cast<CMainFrame*>(MdiFrame())) {
        main->BuildDatabaseMenus();
        main->OnDatabaseFrameActivate(activate);
        // The toolbar's sort and insert-field lists take this database's field names.
        if (activate && Services().fillFieldLists) Services().fillFieldLists(*main);
    }
    // The boxes show this database's choices once their lists are filled (filling empties them).
    if (doc) {
        doc->UpdateToolBarCombos(0);
        UpdateFindOneUserFields();
    }
}
