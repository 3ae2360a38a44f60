#pragma once
// The MDI main frame: a QMainWindow around a QMdiArea, with the menu bar of the active
// document kind, accelerators, control bars, the status bar and window placement.
//
// The frame tracks the active child itself: deactivating the application keeps the child
// active, and at a switch the old child hears of its deactivation before the new one of its
// activation. A child lies inside the window area: when the area shrinks, those that would stick
// out move in. Commands route active child (view, document, child frame), main frame, then the
// application.
#include "platform/Rect.h"
#include "platform/framework/FwCmdTarget.h"
#include "platform/framework/FwMenu.h"

#include <QList>
#include <QMainWindow>
#include <memory>
#include <string>
#include <vector>

class FwAccelTable;
class FwDocument;
class FwMdiChild;
class FwStatusBar;
class FwToolBar;
class FwView;
class QMdiArea;
class QMdiSubWindow;
class QUrl;

// Show commands, numbered as the system numbers them.
enum FwShowCmd : int {
    FwSwHide = 0,
    FwSwShowNormal = 1,
    FwSwShowMinimized = 2,
    FwSwShowMaximized = 3,
    FwSwShowNoActivate = 4,
    FwSwShow = 5,
    FwSwMinimize = 6,
    FwSwShowMinNoActive = 7,
    FwSwShowNA = 8,
    FwSwRestore = 9,
};

struct FwWindowPlacement {
    static constexpr uint32 SetMinPosition = 1;
    static constexpr uint32 RestoreToMaximized = 2;
    uint32 flags = 0;
    int showCmd = FwSwShowNormal;
    plat::Point minPosition;
    plat::Point maxPosition;
    plat::Rect normalPosition; // right and bottom outside, screen coordinates
};

class FwMdiFrame : public QMainWindow, public FwCmdTarget, public FwMenuHost {
    Q_OBJECT
public:
    FwMdiFrame();
    ~FwMdiFrame() override;

    // Loads the menu bar and accelerators of the resource and runs OnCreate; false when the
    // menu is missing or OnCreate fails.
    bool LoadFrame(uint32 resourceId);
    // The same with a menu bar and accelerators made elsewhere (accel may be null).
    bool CreateFrame(std::unique_ptr<FwMenu> menu, std::unique_ptr<FwAccelTable> accel, const std::string& title);
    // Creation steps of the program's frame; -1 fails the creation.
    virtual int OnCreate() { return 0; }

    QMdiArea* MdiArea() const { return mdiArea_; }
    FwMdiChild* ActiveChild() const { return activeChild_; }
    FwView* ActiveView() const;
    FwDocument* ActiveDocument() const;
    std::vector<FwMdiChild*> Children() const;
    void MDIActivate(FwMdiChild* child);
    void MDIMaximize(FwMdiChild* child);

    // The menu bar shown while no child is active, and the one shown now.
    FwMenu* DefaultMenu() const { return defaultMenu_.get(); }
    FwMenu* CurrentMenu() const { return currentMenu_; }
    void SetCurrentMenu(FwMenu* menu);
    void DrawMenuBar();
    FwAccelTable* Accelerators() const { return accel_.get(); }

    // Sends a command chosen in a menu, a bar or by a key: unless the update route disables it,
    // it travels the command route. True when a handler took it.
    bool SendCommand(uint32 id);
    // A command a control sends about itself (a bar's box picked): it travels the command route
    // as it is, since the control is enabled only where its commands apply. True when a handler
    // took it.
    bool SendControlCommand(uint32 id);
    // The frame's own window keys: Ctrl+F6 activates the next child window, Ctrl+Shift+F6 the one
    // before; Ctrl+Tab and Ctrl+Shift+Tab, the window area's own, do the same from the frame's
    // controls, outside the area; true when it was one.
    bool TranslateWindowKey(int key, Qt::KeyboardModifiers modifiers);
    // The accelerator for the key, if the active child's table or the frame's has one: runs the
    // update route and sends the command when it is enabled. True when the key was taken: false
    // for no accelerator and for one whose command is disabled, whose key the focused control
    // then gets.
    bool TranslateAccelerator(int key, Qt::KeyboardModifiers modifiers);

    // Control bars.
    FwStatusBar* StatusBar() const { return statusBar_; }
    void SetStatusBar(FwStatusBar* bar);
    void AddControlBar(FwToolBar* bar, Qt::ToolBarArea area = Qt::TopToolBarArea);
    FwToolBar* ControlBar(uint32 barId) const;
    const std::vector<FwToolBar*>& ControlBars() const { return bars_; }
    void ShowControlBar(QWidget* bar, bool show, bool delay = false);
    void SaveBarState(const std::string& profileName) const;
    void LoadBarState(const std::string& profileName);
    void RecalcLayout();
    // The message pane: the prompt of the item under the pointer, or the idle message.
    void SetMessageText(uint32 stringId);

    // Runs the update handlers of the bars (called at idle time).
    virtual void OnIdleUpdateCmdUI();
    virtual void OnUpdateFrameTitle();

    FwWindowPlacement GetWindowPlacement() const;
    void SetWindowPlacement(const FwWindowPlacement& placement);
    void ShowWindow(int showCmd);

    // Dropped files open through the application (local files only).
    void DragAcceptFiles(bool accept) { setAcceptDrops(accept); }
    void OpenDroppedFiles(const QList<QUrl>& urls);

    // Closing: asks every document about changes, closes them and ends the program.
    virtual void OnClose();

    bool OnCmdMsg(uint32 id, FwCmdCode code, FwCmdUI* ui) override;

    // FwMenuHost
    void OnMenuCommand(uint32 id) override;
    void OnInitMenuPopup(FwMenu& popup) override;
    void OnMenuSelect(uint32 id) override;

    // Used by child frames.
    void NoteChildDestroyed(FwMdiChild* child);

protected:
    // The window area shrank (a bar came up beside it): children that stuck out move in.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Tab and Shift+Tab from the frame's own controls (a tool bar's box) move on along the focus
    // chain, into the active child but into no other: that would bring its document to the front.
    bool focusNextPrevChild(bool next) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void OnSubWindowActivated(QMdiSubWindow* window);
    // Every child not maximized or minimized lies wholly inside the window area.
    void KeepChildrenInside();
    void SetActiveChild(FwMdiChild* child);

    QMdiArea* mdiArea_ = nullptr;
    FwMdiChild* activeChild_ = nullptr;
    std::unique_ptr<FwMenu> defaultMenu_;
    std::unique_ptr<FwAccelTable> accel_;
    FwMenu* currentMenu_ = nullptr;
    FwStatusBar* statusBar_ = nullptr;
    std::vector<FwToolBar*> bars_;
    bool closing_ = false;
};
