/*
 * Shows a frame's commands on toolbars and a status bar and keeps their look in step with the
 * update handlers. A button carries its command id as the action's data: a click hands that id to
 * the sink, and an UpdateCmdUI pass reads it back and sends a FwCmdUI along the route, whose
 * overrides change the action. The status bar does the same for its panes, where the text is the
 * state. Both passes skip a hidden bar, so its items keep their old state until a pass finds it
 * visible.
 */
#include "platform/framework/FwControlBars.h"

#include "platform/Cp1252.h"
#include "platform/StringTable.h"

#include <QAction>
#include <QLabel>

#include <algorithm>

FwToolBar::FwToolBar(uint32 barId, const QString& title, QWidget* parent) : QToolBar(title, parent), barId_(barId)
{
    setObjectName(QStringLiteral("Bar%1").arg(barId));
}

QAction* FwToolBar::AddButton(uint32 id, const QIcon& icon, bool checkable)
{
    // The string holds the status prompt, a newline and the tooltip: "Open a file", newline,
    // "Open" gives that prompt and the tip "Open". Without a newline both are the whole string.
    const std::string prompt = plat::ResString(id);
    const size_t nl = prompt.find('\n');
    const std::string tip = nl == std::string::npos ? prompt : prompt.substr(nl + 1);
    QAction* a = addAction(icon, plat::FromCp1252(tip));
    a->setData(id);
    a->setCheckable(checkable);
    a->setToolTip(plat::FromCp1252(tip));
    a->setStatusTip(plat::FromCp1252(prompt.substr(0, nl)));
    // sink_ is read at the click, so the sink may be set or replaced after the buttons exist.
    connect(a, &QAction::triggered, this, [this, id] {
        if (sink_) sink_(id);
    });
    return a;
}

QAction* FwToolBar::ButtonById(uint32 id) const
{
    // Actions without data, such as separators, would read as 0 and match id 0 but for the isValid
    // test.
    for (QAction* a : actions())
        if (a->data().isValid() && a->data().toUInt() == id) return a;
    return nullptr;
}

namespace {

// Room beside a status pane's text for its sunken frame.
constexpr int kPaneMargin = 8;

class ToolCmdUI : public FwCmdUI {
public:
    QAction* action = nullptr;
    void Enable(bool on) override
    {
        FwCmdUI::Enable(on);
        if (action->isEnabled() != on) action->setEnabled(on);
    }
    void SetCheck(int state) override
    {
        FwCmdUI::SetCheck(state);
        // An action has two check states, so the indeterminate 2 shows as checked.
        if (action->isCheckable() && action->isChecked() != (state != 0)) action->setChecked(state != 0);
    }
};

} // namespace

void FwToolBar::UpdateCmdUI(FwCmdTarget* route)
{
    if (!isVisible()) return;
    ToolCmdUI ui;
    int index = 0;
    for (QAction* a : actions()) {
        if (!a->data().isValid()) continue;
        ui.id = a->data().toUInt();
        ui.index = index++;
        ui.action = a;
        ui.DoUpdate(route, true);
    }
}

FwStatusBar::FwStatusBar(QWidget* parent) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("StatusBar"));
    message_ = new QLabel(this);
    // An explicit minimum overrides the label's own size hint, so a long message is cut off
    // instead of forcing the window wider.
    message_->setMinimumWidth(1);
    addWidget(message_, 1);
    panes_.push_back({0, message_, {}});
}

bool FwStatusBar::SetIndicators(const std::vector<uint32>& ids)
{
    // Starts at 1 because message_ is the label of pane 0 and must survive. removeWidget only
    // hides a label, hence the separate delete.
    for (size_t i = 1; i < panes_.size(); ++i) {
        removeWidget(panes_[i].label);
        delete panes_[i].label;
    }
    panes_.resize(1);
    if (!ids.empty()) panes_[0].id = ids[0];
    for (size_t i = 1; i < ids.size(); ++i) {
        auto* label = new QLabel(this);
        label->setAlignment(Qt::AlignCenter);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Indicators are as wide as their own text (CAP, NUM, SCRL).
        const std::string fixed = plat::ResString(ids[i]);
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(plat::FromCp1252(fixed)) + kPaneMargin);
        addPermanentWidget(label);
        panes_.push_back({ids[i], label, {}});
    }
    return true;
}

int FwStatusBar::CommandToIndex(uint32 id) const
{
    for (size_t i = 0; i < panes_.size(); ++i)
        if (panes_[i].id == id) return int(i);
    return -1;
}

uint32 FwStatusBar::ItemId(int index) const
{
    return index >= 0 && size_t(index) < panes_.size() ? panes_[size_t(index)].id : 0;
}

void FwStatusBar::SetPaneInfo(int index, uint32 id, uint32 style, int width)
{
    if (index < 0 || size_t(index) >= panes_.size()) return;
    Pane& p = panes_[size_t(index)];
    p.id = id;
    if (index == 0) return;
    p.label->setFrameStyle(style & PaneNoBorders ? QFrame::NoFrame : QFrame::Panel | QFrame::Sunken);
    p.width = width;
    FitPane(p);
}

// Asked for 60 with a text 70 wide, the pane becomes 78; when the text shrinks to 20 it returns to
// 60. Without a positive width the label keeps the size limits it has.
void FwStatusBar::FitPane(Pane& p)
{
    // As wide as asked, or as its text when that is wider, so the text shows whole.
    if (p.width > 0)
        p.label->setFixedWidth(std::max(p.width, p.label->fontMetrics().horizontalAdvance(p.label->text()) + kPaneMargin));
}

bool FwStatusBar::SetPaneText(int index, const std::string& text)
{
    if (index < 0 || size_t(index) >= panes_.size()) return false;
    Pane& p = panes_[size_t(index)];
    // Update handlers set the same text at each pass; returning here spares the label a new
    // layout.
    if (p.text == text) return true;
    p.text = text;
    p.label->setText(plat::FromCp1252(text));
    FitPane(p);
    return true;
}

std::string FwStatusBar::PaneText(int index) const
{
    return index >= 0 && size_t(index) < panes_.size() ? panes_[size_t(index)].text : std::string();
}

QWidget* FwStatusBar::PaneWidget(int index) const
{
    return index >= 0 && size_t(index) < panes_.size() ? panes_[size_t(index)].label : nullptr;
}

void FwStatusBar::SetMessageText(const std::string& text) { SetPaneText(0, text); }
std::string FwStatusBar::MessageText() const { return PaneText(0); }

void FwStatusBar::UpdateCmdUI(FwCmdTarget* route)
{
    if (!isVisible()) return;
    FwStatusCmdUI ui;
    ui.bar = this;
    for (size_t i = 1; i < panes_.size(); ++i) {
        ui.id = panes_[i].id;
        ui.index = int(i);
        // False leaves a pane that no handler decides with its text; disabling it would blank it.
        ui.DoUpdate(route, false);
    }
}

// Disabling clears the pane's text, and enabling brings back the string of the id only when the
// pane is empty, so a text set earlier by SetText stays. Index 0 is excluded to keep the message
// from being cleared.
void FwStatusCmdUI::Enable(bool on)
{
    FwCmdUI::Enable(on);
    if (!bar || index <= 0 || index >= bar->PaneCount()) return;
    if (!on) bar->SetPaneText(index, std::string());
    else if (bar->PaneText(index).empty()) bar->SetPaneText(index, plat::ResString(id));
}

void FwStatusCmdUI::SetText(const std::string& newText)
{
    FwCmdUI::SetText(newText);
    if (bar) bar->SetPaneText(index, newText);
}
