/*
 * Keeps a table of id ranges with command or update handlers and answers messages from it.
 * OnCmdMsg passes to DispatchOwn, which scans the entries in the order they were registered.
 * DoUpdate sends an update first and may then probe for a command handler; IsCommandEnabled runs
 * that same sequence on a temporary FwCmdUI.
 */
#include "platform/framework/FwCmdTarget.h"

void FwCmdUI::Enable(bool on)
{
    enableChanged = true;
    enabled = on;
}

void FwCmdUI::SetCheck(int state)
{
    checkChanged = true;
    check = state;
}

void FwCmdUI::SetText(const std::string& newText)
{
    textChanged = true;
    text = newText;
}

void FwCmdUI::DoUpdate(FwCmdTarget* target, bool disableIfNoHandler)
{
    if (!target || id == 0) return;
    // Cleared first, so that afterwards it tells whether an update handler called Enable. A
    // handler that sets only the check mark or text still leaves enabling to the probe.
    enableChanged = false;
    target->OnCmdMsg(id, FwCmdCode::Update, this);
    if (disableIfNoHandler && !enableChanged) {
        const bool handled = target->OnCmdMsg(id, FwCmdCode::Probe, nullptr);
        Enable(handled);
    }
}

bool FwCmdTarget::OnCmdMsg(uint32 id, FwCmdCode code, FwCmdUI* ui) { return DispatchOwn(id, code, ui); }

bool FwCmdTarget::IsCommandEnabled(uint32 id)
{
    FwCmdUI ui(id);
    ui.DoUpdate(this, true);
    return ui.enabled;
}

void FwCmdTarget::OnCommand(uint32 id, std::function<void()> fn)
{
    entries_.push_back({id, id, [f = std::move(fn)](uint32) { f(); }, {}});
}

void FwCmdTarget::OnCommandRange(uint32 first, uint32 last, CommandFn fn)
{
    entries_.push_back({first, last, std::move(fn), {}});
}

void FwCmdTarget::OnUpdate(uint32 id, UpdateFn fn) { entries_.push_back({id, id, {}, std::move(fn)}); }

void FwCmdTarget::OnUpdateRange(uint32 first, uint32 last, UpdateFn fn)
{
    entries_.push_back({first, last, {}, std::move(fn)});
}

bool FwCmdTarget::DispatchOwn(uint32 id, FwCmdCode code, FwCmdUI* ui)
{
    for (const Entry& e : entries_) {
        // Both ends belong to the range; a single id is stored with first equal to last.
        if (id < e.first || id > e.last) continue;
        switch (code) {
        case FwCmdCode::Command:
            if (e.command) {
                // A copy: the handler may change this target's table (or destroy the target).
                CommandFn fn = e.command;
                fn(id);
                // Returns without touching e or entries_ again, since the handler may have
                // invalidated both.
                return true;
            }
            break;
        case FwCmdCode::Probe:
            // Reports that a handler exists without running it.
            if (e.command) return true;
            break;
        case FwCmdCode::Update:
            if (e.update && ui) {
                // Reset before each handler: one that sets it to true lets later matching entries
                // run too, otherwise the scan ends here.
                ui->continueRouting = false;
                UpdateFn fn = e.update;
                fn(*ui);
                if (!ui->continueRouting) return true;
            }
            break;
        }
    }
    return false;
}
