#pragma once
// Control bars of a frame: toolbars whose buttons are commands, and a status bar with panes.
// Both take their enabled, checked and text states from the update handlers at idle time.
#include "platform/framework/FwCmdTarget.h"

#include <QStatusBar>
#include <QToolBar>
#include <string>
#include <vector>

class QLabel;

class FwToolBar : public QToolBar {
    Q_OBJECT
public:
    // `barId` names the bar in the saved bar state ("Bar<id>").
    FwToolBar(uint32 barId, const QString& title, QWidget* parent = nullptr);

    uint32 BarId() const { return barId_; }
    // A command button; its status prompt and tooltip come from the string of the same id.
    QAction* AddButton(uint32 id, const QIcon& icon = QIcon(), bool checkable = false);
    QAction* ButtonById(uint32 id) const;
    void SetCommandSink(std::function<void(uint32)> sink) { sink_ = std::move(sink); }
    void UpdateCmdUI(FwCmdTarget* route);

private:
    uint32 barId_;
    std::function<void(uint32)> sink_;
};

class FwStatusBar : public QStatusBar {
    Q_OBJECT
public:
    enum PaneStyle : uint32 { PaneNormal = 0, PaneNoBorders = 1, PanePopOut = 2, PaneStretch = 4 };

    explicit FwStatusBar(QWidget* parent = nullptr);

    // Pane 0 is the message pane (id 0); the others show the text their update handlers give.
    bool SetIndicators(const std::vector<uint32>& ids);
    int CommandToIndex(uint32 id) const;
    uint32 ItemId(int index) const;
    void SetPaneInfo(int index, uint32 id, uint32 style, int width);
    bool SetPaneText(int index, const std::string& text); // Windows-1252
    std::string PaneText(int index) const;
    int PaneCount() const { return int(panes_.size()); }
    // The widget showing a pane (for its tooltip); null outside the panes.
    QWidget* PaneWidget(int index) const;

    // The message pane.
    void SetMessageText(const std::string& text);
    std::string MessageText() const;

    void UpdateCmdUI(FwCmdTarget* route);

private:
    struct Pane {
        uint32 id = 0;
        QLabel* label = nullptr;
        std::string text;
        int width = 0; // the width asked for; a longer text widens the pane
    };
    static void FitPane(Pane& pane);

    std::vector<Pane> panes_;
    QLabel* message_ = nullptr;
};

// The update handler's view of one status pane: SetText sets it; a disabled pane shows no text.
class FwStatusCmdUI : public FwCmdUI {
public:
    FwStatusBar* bar = nullptr;
    void Enable(bool on = true) override;
    void SetText(const std::string& text) override;
};
