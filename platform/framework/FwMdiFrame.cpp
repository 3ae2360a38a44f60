/*
 * Runs a main window around an MDI area and keeps its own record of the active child, apart from
 * Qt's. Qt's activation signal, MDIActivate and the loss of a child all meet in SetActiveChild,
 * which tells the old and the new child and refreshes the title. Menu picks, tool bar commands and
 * accelerators consult the update route first, then travel through OnCmdMsg to the active child,
 * the frame and the application, in that order. Once closing_ is set, a child that goes gets no
 * successor. Tool bars have to be added before LoadBarState, which restores those it finds.
 */
#include "platform/FileDialog.h"
#include "platform/FileIo.h"
#include "platform/framework/FwMdiFrame.h"

#include "platform/Cp1252.h"
#include "platform/StringTable.h"
#include "platform/framework/FwAccel.h"
#include "platform/framework/FwApp.h"
#include "platform/framework/FwControlBars.h"
#include "platform/framework/FwDocTemplate.h"
#include "platform/framework/FwDocument.h"
#include "platform/framework/FwIds.h"
#include "platform/framework/FwMdiChild.h"
#include "platform/framework/FwView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QSettings>
#include <QTimer>
#include <QUrl>
#include <algorithm>

FwMdiFrame::FwMdiFrame()
{
    mdiArea_ = new QMdiArea(this);
    // Makes the next and previous steps of TranslateWindowKey follow recent use instead of the
    // order of creation.
    mdiArea_->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    setCentralWidget(mdiArea_);
    connect(mdiArea_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) { OnSubWindowActivated(w); });
    // The area can shrink without the frame being resized, so the viewport's own resize events are
    // watched; eventFilter picks them up.
    mdiArea_->viewport()->installEventFilter(this);
    OnCommand(FwId::WindowCascade, [this] { mdiArea_->cascadeSubWindows(); });
    OnCommand(FwId::WindowTileHorz, [this] { mdiArea_->tileSubWindows(); });
    OnCommand(FwId::WindowTileVert, [this] { mdiArea_->tileSubWindows(); });
    // The status bar toggle of the View menu.
    OnCommand(FwId::ViewStatusBar, [this] {
        // isVisibleTo asks whether the bar would show if the frame did, so the toggle and its
        // check mark are right while the frame itself is hidden.
        if (statusBar_) ShowControlBar(statusBar_, !statusBar_->isVisibleTo(this));
    });
    OnUpdate(FwId::ViewStatusBar, [this](FwCmdUI& ui) {
        ui.Enable(statusBar_ != nullptr);
        ui.SetCheck(statusBar_ && statusBar_->isVisibleTo(this) ? 1 : 0);
    });
}

FwMdiFrame::~FwMdiFrame()
{
    // Set first: from here on NoteChildDestroyed just drops its pointer and does not activate
    // another child that is about to be deleted too.
    closing_ = true;
    // Children go first, while the frame they report to still exists.
    for (FwMdiChild* c : Children()) delete c;
    activeChild_ = nullptr;
    // The menu bar is a Qt child of the frame and outlives defaultMenu_, a member, so it is
    // emptied while the menus its entries point to still exist.
    menuBar()->clear();
}

bool FwMdiFrame::LoadFrame(uint32 resourceId)
{
    std::string title = plat::ResString(resourceId);
    if (title.empty() && FwApp::Get()) title = FwApp::Get()->ProfileName();
    // Only the first line of the string becomes the title: "Name\nMore" gives "Name". Without a
    // newline find returns npos and substr keeps the whole text.
    return CreateFrame(FwMenu::Load(resourceId), FwAccelTable::Load(resourceId), title.substr(0, title.find('\n')));
}

bool FwMdiFrame::CreateFrame(std::unique_ptr<FwMenu> menu, std::unique_ptr<FwAccelTable> accel, const std::string& title)
{
    // Checked before anything is stored, so a missing menu leaves the frame as it was. A later
    // failure of OnCreate leaves menu, accelerators and title in place.
    if (!menu) return false;
    defaultMenu_ = std::move(menu);
    accel_ = std::move(accel);
    SetCurrentMenu(defaultMenu_.get());
    setWindowTitle(plat::FromCp1252(title));
    return OnCreate() != -1;
}

FwView* FwMdiFrame::ActiveView() const { return activeChild_ ? activeChild_->ActiveView() : nullptr; }
FwDocument* FwMdiFrame::ActiveDocument() const { return activeChild_ ? activeChild_->ActiveDocument() : nullptr; }

// Returns a list of its own, so a caller may delete or close children while walking it, as the
// destructor does. Children already marked for destruction are left out, since they can exist
// until the event loop runs again.
std::vector<FwMdiChild*> FwMdiFrame::Children() const
{
    std::vector<FwMdiChild*> out;
    for (QMdiSubWindow* w : mdiArea_->subWindowList(QMdiArea::CreationOrder))
        if (auto* c = qobject_cast<FwMdiChild*>(w); c && !c->IsBeingDestroyed()) out.push_back(c);
    return out;
}

void FwMdiFrame::MDIActivate(FwMdiChild* child)
{
    if (!child || child->IsBeingDestroyed()) return;
    // Qt may answer this with subWindowActivated, which already leads to SetActiveChild. The
    // direct call below covers the case where Qt has the child active and sends no signal; a
    // second call with the same child returns at once.
    if (mdiArea_->activeSubWindow() != child) mdiArea_->setActiveSubWindow(child);
    SetActiveChild(child);
}

void FwMdiFrame::MDIMaximize(FwMdiChild* child)
{
    if (child) child->MDIMaximize();
}

void FwMdiFrame::OnSubWindowActivated(QMdiSubWindow* window)
{
    // A null window means the area lost the focus (the application was deactivated, a toolbar
    // took the focus): the child stays the active one. A closing child is handled when it goes.
    auto* child = qobject_cast<FwMdiChild*>(window);
    if (!child || child->IsBeingDestroyed()) return;
    SetActiveChild(child);
}

bool FwMdiFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mdiArea_->viewport() && event->type() == QEvent::Resize) KeepChildrenInside();
    // The resize is only observed; the event still goes on to the viewport.
    return QMainWindow::eventFilter(watched, event);
}

void FwMdiFrame::KeepChildrenInside()
{
    const plat::Rect area = plat::Rect::FromQRect(mdiArea_->viewport()->rect());
    for (FwMdiChild* child : Children()) {
        // The area itself places maximized and minimized children, so their geometry is left
        // alone.
        if (child->isMaximized() || child->isMinimized()) continue;
        const plat::Rect now = plat::Rect::FromQRect(child->geometry());
        const plat::Rect inside = plat::KeepInside(now, area);
        if (inside != now) child->setGeometry(inside.ToQRect());
    }
}

void FwMdiFrame::SetActiveChild(FwMdiChild* child)
{
    if (child == activeChild_) return;
    FwMdiChild* old = activeChild_;
    // While the old child hears of its deactivation there is no active child: a command sent from
    // there skips the children, and ActiveView and ActiveDocument return null. The new child is
    // recorded before it is told, so its handler already finds itself active.
    activeChild_ = nullptr;
    if (old) old->OnMDIActivate(false, child);
    activeChild_ = child;
    if (child) child->OnMDIActivate(true, old);
    else SetCurrentMenu(defaultMenu_.get());
    OnUpdateFrameTitle();
    if (FwApp::Get()) FwApp::Get()->RequestIdle();
}

// Hands the activation on when the active child goes. The child must still be a whole object here,
// because SetActiveChild calls its OnMDIActivate once more.
void FwMdiFrame::NoteChildDestroyed(FwMdiChild* child)
{
    if (child != activeChild_ || closing_) {
        if (child == activeChild_) activeChild_ = nullptr;
        return;
    }
    FwMdiChild* next = nullptr;
    const auto history = mdiArea_->subWindowList(QMdiArea::ActivationHistoryOrder);
    // Qt lists the history with the latest activated window last, so the walk runs backwards. With
    // A, B, C used in that order and C going, B is next.
    for (auto it = history.rbegin(); it != history.rend(); ++it) {
        auto* c = qobject_cast<FwMdiChild*>(*it);
        if (c && c != child && !c->IsBeingDestroyed()) {
            next = c;
            break;
        }
    }
    // The frame's record changes before Qt's, so the signal that setActiveSubWindow may raise
    // finds nothing left to switch. With no child left, this brings back the default menu.
    SetActiveChild(next);
    if (next) mdiArea_->setActiveSubWindow(next);
    // A maximized child puts back the title it found as it goes: the frame's own comes after.
    QTimer::singleShot(0, this, [this] { OnUpdateFrameTitle(); });
}

void FwMdiFrame::SetCurrentMenu(FwMenu* menu)
{
    if (!menu) menu = defaultMenu_.get();
    if (!menu) return;
    // Done before the test for the same menu, so the host is set even when the bar needs no
    // refill. To refill the bar with an unchanged menu, use DrawMenuBar.
    menu->SetHost(this);
    if (menu == currentMenu_) return;
    currentMenu_ = menu;
    menu->ShowInMenuBar(menuBar());
}

void FwMdiFrame::DrawMenuBar()
{
    if (currentMenu_) currentMenu_->ShowInMenuBar(menuBar());
}

bool FwMdiFrame::SendCommand(uint32 id)
{
    if (id == 0) return false;
    // A command whose update handler disables it is not run, wherever it came from.
    FwCmdUI state(id);
    state.DoUpdate(this, false);
    // Stops the command only if the update route changed its state to disabled. A command whose
    // state nobody touched goes on to the handlers.
    if (state.enableChanged && !state.enabled) return false;
    return SendControlCommand(id);
}

bool FwMdiFrame::SendControlCommand(uint32 id)
{
    if (id == 0) return false;
    const bool handled = RouteCommand(id);
    if (FwApp::Get()) FwApp::Get()->RequestIdle();
    return handled;
}

bool FwMdiFrame::TranslateWindowKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Ctrl is required, Shift may join it, and another modifier rules the key out: Ctrl+Shift+F6
    // passes, Ctrl+Alt+F6 does not.
    if (!(modifiers & Qt::ControlModifier) || (modifiers & ~(Qt::ControlModifier | Qt::ShiftModifier))) return false;
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        // The window area hears Ctrl+Tab only while the focus is in one of its windows; from the
        // frame's own controls (a tool bar's box) the frame passes it on.
        const QWidget* focus = QApplication::focusWidget();
        if (!focus || mdiArea_->isAncestorOf(focus)) return false;
        // Qt usually reports Tab with Shift as Key_Backtab, so either form counts as a step back.
        if (key == Qt::Key_Backtab || (modifiers & Qt::ShiftModifier)) mdiArea_->activatePreviousSubWindow();
        else mdiArea_->activateNextSubWindow();
        return true;
    }
    if (key != Qt::Key_F6) return false;
    if (modifiers & Qt::ShiftModifier) mdiArea_->activatePreviousSubWindow();
    else mdiArea_->activateNextSubWindow();
    return true;
}

bool FwMdiFrame::TranslateAccelerator(int key, Qt::KeyboardModifiers modifiers)
{
    uint32 id = 0;
    // The active child's table comes first and hides the frame's for the same key. If the command
    // found there is disabled, the frame's table is not tried.
    if (activeChild_ && activeChild_->DocTemplate() && activeChild_->DocTemplate()->Accelerators())
        id = activeChild_->DocTemplate()->Accelerators()->Find(key, modifiers);
    if (id == 0 && accel_) id = accel_->Find(key, modifiers);
    if (id == 0) return false;
    FwCmdUI ui(id);
    ui.DoUpdate(this, true);
    // A key whose command is disabled is left to the focused control (Ctrl+A in a text box).
    if (!ui.enabled) return false;
    // Routed directly, since SendCommand would run the update handlers a second time. The key
    // counts as taken even if no handler accepts the command.
    RouteCommand(id);
    if (FwApp::Get()) FwApp::Get()->RequestIdle();
    return true;
}

void FwMdiFrame::SetStatusBar(FwStatusBar* bar)
{
    statusBar_ = bar;
    setStatusBar(bar);
}

void FwMdiFrame::AddControlBar(FwToolBar* bar, Qt::ToolBarArea area)
{
    if (!bar) return;
    bars_.push_back(bar);
    // The main window takes ownership of the bar; bars_ holds plain pointers. Every bar needs an
    // object name of its own, because saveState and the visibility values in SaveBarState tell
    // bars apart by it.
    addToolBar(area, bar);
    bar->SetCommandSink([this](uint32 id) { SendCommand(id); });
}

FwToolBar* FwMdiFrame::ControlBar(uint32 barId) const
{
    for (FwToolBar* b : bars_)
        if (b->BarId() == barId) return b;
    return nullptr;
}

void FwMdiFrame::ShowControlBar(QWidget* bar, bool show, bool delay)
{
    if (!bar) return;
    bar->setVisible(show);
    // With delay the caller can switch several bars and then call RecalcLayout once.
    if (!delay) RecalcLayout();
}

void FwMdiFrame::RecalcLayout()
{
    if (layout()) layout()->activate();
}

namespace {

QString BarGroup(const std::string& profileName)
{
    return QString::fromStdString(profileName) + QStringLiteral("-Bars");
}

} // namespace

void FwMdiFrame::SaveBarState(const std::string& profileName) const
{
    FwApp* app = FwApp::Get();
    if (!app) return;
    QSettings& s = app->Settings();
    s.beginGroup(BarGroup(profileName));
    s.setValue(QStringLiteral("Layout"), saveState());
    // Visibility is taken relative to the frame, so saving after the frame was hidden still
    // records which bars were switched on.
    for (FwToolBar* b : bars_) s.setValue(b->objectName(), b->isVisibleTo(this) ? 1 : 0);
    if (statusBar_) s.setValue(QStringLiteral("StatusBar"), statusBar_->isVisibleTo(this) ? 1 : 0);
    s.endGroup();
    s.sync();
}

void FwMdiFrame::LoadBarState(const std::string& profileName)
{
    FwApp* app = FwApp::Get();
    if (!app) return;
    QSettings& s = app->Settings();
    s.beginGroup(BarGroup(profileName));
    const QByteArray layoutState = s.value(QStringLiteral("Layout")).toByteArray();
    // Comes before the single values: restoreState sets tool bar visibility too, and the stored
    // flags below must have the last word. A bar without a stored value keeps the state it has.
    if (!layoutState.isEmpty()) restoreState(layoutState);
    for (FwToolBar* b : bars_) {
        const QVariant v = s.value(b->objectName());
        if (v.isValid()) b->setVisible(v.toInt() != 0);
    }
    if (statusBar_) {
        const QVariant v = s.value(QStringLiteral("StatusBar"));
        if (v.isValid()) statusBar_->setVisible(v.toInt() != 0);
    }
    s.endGroup();
}

void FwMdiFrame::SetMessageText(uint32 stringId)
{
    if (!statusBar_) return;
    std::string text = plat::ResString(stringId);
    const size_t nl = text.find('\n');
    // The prompt ends at the first newline: "Opens a file\nOpen" shows "Opens a file".
    if (nl != std::string::npos) text.resize(nl);
    statusBar_->SetMessageText(text);
}

void FwMdiFrame::OnIdleUpdateCmdUI()
{
    if (statusBar_) statusBar_->UpdateCmdUI(this);
    for (FwToolBar* b : bars_) b->UpdateCmdUI(this);
}

void FwMdiFrame::OnUpdateFrameTitle()
{
    std::string title = plat::ResString(FwId::AppTitle);
    if (FwApp::Get() && title.empty()) title = FwApp::Get()->ProfileName();
    // A maximized child shows its title in brackets, as the MDI area itself would write it.
    if (FwDocument* d = ActiveDocument())
        title += activeChild_->isMaximized() ? " - [" + d->Title() + "]" : " - " + d->Title();
    setWindowTitle(plat::FromCp1252(title));
}

FwWindowPlacement FwMdiFrame::GetWindowPlacement() const
{
    FwWindowPlacement p;
    QRect normal = normalGeometry();
    if (!normal.isValid()) normal = geometry();
    // Right and bottom lie one past the last pixel, unlike QRect::right(). Left 100 and width 800
    // give 900, where QRect::right() would give 899.
    p.normalPosition = {normal.left(), normal.top(), normal.left() + normal.width(), normal.top() + normal.height()};
    const Qt::WindowStates st = windowState();
    // Tested before maximized because Qt can hold both bits at once: a window minimized from the
    // maximized state reports both, and the flag keeps that for the next start.
    if (st & Qt::WindowMinimized) {
        p.showCmd = FwSwShowMinimized;
        if (st & Qt::WindowMaximized) p.flags = FwWindowPlacement::RestoreToMaximized;
    } else if (st & Qt::WindowMaximized) {
        p.showCmd = FwSwShowMaximized;
    } else {
        p.showCmd = FwSwShowNormal;
    }
    return p;
}

void FwMdiFrame::SetWindowPlacement(const FwWindowPlacement& p)
{
    const plat::Rect& r = p.normalPosition;
    // An empty rectangle, as in a default placement, leaves the present geometry alone.
    if (!r.IsEmpty()) setGeometry(r.left, r.top, r.Width(), r.Height());
    // Kept as a property because ShowWindow needs it later, for minimizing and restoring. A hidden
    // frame takes the geometry and this flag here but is not shown.
    setProperty("pmlRestoreToMaximized", (p.flags & FwWindowPlacement::RestoreToMaximized) != 0);
    if (isVisible()) ShowWindow(p.showCmd);
}

void FwMdiFrame::ShowWindow(int showCmd)
{
    const bool toMax = property("pmlRestoreToMaximized").toBool();
    switch (showCmd) {
    case FwSwHide: hide(); break;
    case FwSwShowMinimized:
    case FwSwMinimize:
    case FwSwShowMinNoActive:
        setAttribute(Qt::WA_ShowWithoutActivating, showCmd != FwSwShowMinimized);
        // Keeping the maximized bit beside the minimized one makes the window come back maximized
        // when it is restored.
        setWindowState(Qt::WindowMinimized | (toMax ? Qt::WindowMaximized : Qt::WindowNoState));
        show();
        setAttribute(Qt::WA_ShowWithoutActivating, false);
        break;
    case FwSwShowMaximized: showMaximized(); break;
    case FwSwShowNoActivate:
    case FwSwShowNA:
        setAttribute(Qt::WA_ShowWithoutActivating, true);
        show();
        setAttribute(Qt::WA_ShowWithoutActivating, false);
        break;
    case FwSwRestore:
        if (toMax) showMaximized();
        else showNormal();
        break;
    default:
        if (isMinimized() || isMaximized()) showNormal();
        else show();
        break;
    }
}

void FwMdiFrame::OnClose()
{
    if (closing_) return;
    FwApp* app = FwApp::Get();
    // A refusal here leaves everything open, so the question comes before a single document is
    // closed.
    if (app && !app->SaveAllModified()) return;
    if (app) app->CloseAllDocuments(false);
    closing_ = true;
    hide();
    if (app) app->OnMainWindowClosed();
}

bool FwMdiFrame::OnCmdMsg(uint32 id, FwCmdCode code, FwCmdUI* ui)
{
    if (activeChild_ && activeChild_->OnCmdMsg(id, code, ui)) return true;
    if (DispatchOwn(id, code, ui)) return true;
    FwApp* app = FwApp::Get();
    return app && app->OnCmdMsg(id, code, ui);
}

void FwMdiFrame::OnMenuCommand(uint32 id) { SendCommand(id); }

void FwMdiFrame::OnInitMenuPopup(FwMenu& popup) { FwUpdateMenuItems(popup, this); }

// FwMenu reports id 0 when a popup hides, which brings the idle message back.
void FwMdiFrame::OnMenuSelect(uint32 id) { SetMessageText(id ? id : FwId::IdleMessage); }

bool FwMdiFrame::focusNextPrevChild(bool next)
{
    QWidget* from = QApplication::focusWidget();
    if (!from || from->window() != this) return QMainWindow::focusNextPrevChild(next);
    auto takes = [this](QWidget* w) {
        if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || w->focusProxy() || !w->isEnabled() ||
            !w->isVisibleTo(this) || w->window() != this)
            return false;
        // Looks for the child window around the candidate. A control outside the children has none
        // and is accepted; one inside qualifies only if its window is the active child.
        for (QWidget* p = w; p; p = p->parentWidget())
            if (auto* child = qobject_cast<QMdiSubWindow*>(p)) return child == activeChild_;
        return true;
    };
    for (QWidget* w = next ? from->nextInFocusChain() : from->previousInFocusChain(); w && w != from;
         w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (!takes(w)) continue;
        w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    // The chain came round without a taker. Returning true keeps the focus where it is.
    return true;
}

void FwMdiFrame::closeEvent(QCloseEvent* event)
{
    // Refused to Qt in every case: OnClose hides the frame itself once the documents have agreed.
    event->ignore();
    OnClose();
}

void FwMdiFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void FwMdiFrame::dropEvent(QDropEvent* event)
{
    // Copied out, because the event and its data are gone when the queued call runs.
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    // The drag ends first; the files open from the main loop (opening may ask questions).
    QMetaObject::invokeMethod(this, [this, urls] { OpenDroppedFiles(urls); }, Qt::QueuedConnection);
}

void FwMdiFrame::OpenDroppedFiles(const QList<QUrl>& urls)
{
    activateWindow();
    FwApp* app = FwApp::Get();
    if (!app) return;
    for (const QUrl& url : urls) {
        std::string path;
        if (url.isLocalFile() && plat::UsableFileName(url.toLocalFile(), path)) app->OpenDocumentFile(path);
    }
}
