#pragma once
// Command targets and their handler tables.
//
// A command (a menu item, an accelerator, a toolbar button) is a numeric id. It travels along a
// route of command targets: the active view, its document, the child frame, the main frame and
// the application. Each target holds a table of handlers for single ids and id ranges, and of
// update handlers that decide how the command's user-interface items look (enabled, checked,
// text). The first target on the route with a handler takes the command.
//
// Enabling follows one rule: an update handler that calls Enable decides; otherwise an item
// whose command has a handler somewhere on the route is enabled, and one without is disabled.
#include "platform/Types.h"

#include <functional>
#include <string>
#include <vector>

class FwCmdTarget;
class FwMenu;

// One user-interface item of a command while its update handlers run. This base records what
// the handlers asked for; the menu, toolbar and status-bar forms also apply it to their item.
class FwCmdUI {
public:
    explicit FwCmdUI(uint32 commandId = 0) : id(commandId) {}
    virtual ~FwCmdUI() = default;

    virtual void Enable(bool on = true);
    // 0 unchecked, 1 checked, 2 indeterminate.
    virtual void SetCheck(int state = 1);
    virtual void SetRadio(bool on = true) { SetCheck(on ? 1 : 0); }
    virtual void SetText(const std::string& text); // Windows-1252
    // Lets the update search go on to the next target after this handler.
    void ContinueRouting() { continueRouting = true; }

    // Runs the update route of `target` for this item. With disableIfNoHandler the item is
    // enabled exactly when a command handler exists on the route, unless an update handler
    // decided; without it an undecided item is left as it is (popup entries).
    void DoUpdate(FwCmdTarget* target, bool disableIfNoHandler);

    uint32 id = 0;
    int index = 0;             // position in its menu or bar; a handler that adds or removes
                               // menu items leaves it at the last item it handled
    FwMenu* menu = nullptr;    // the menu holding the item, when it is a menu item
    FwMenu* subMenu = nullptr; // the popup it opens, when it is a popup entry

    bool enableChanged = false; // Enable was called
    bool enabled = true;
    bool checkChanged = false;
    int check = 0;
    bool textChanged = false;
    std::string text;
    bool continueRouting = false;
};

enum class FwCmdCode {
    Command, // run the handler
    Update,  // run the update handler with the given FwCmdUI
    Probe,   // only report whether a command handler exists
};

class FwCmdTarget {
public:
    using CommandFn = std::function<void(uint32 id)>;
    using UpdateFn = std::function<void(FwCmdUI& ui)>;

    FwCmdTarget() = default;
    virtual ~FwCmdTarget() = default;
    FwCmdTarget(const FwCmdTarget&) = delete;
    FwCmdTarget& operator=(const FwCmdTarget&) = delete;

    // Routes one command: true when a target on this target's route took it. Overrides add
    // the targets that come before or after this one and call DispatchOwn for themselves.
    virtual bool OnCmdMsg(uint32 id, FwCmdCode code, FwCmdUI* ui);

    // Convenience forms of OnCmdMsg.
    bool RouteCommand(uint32 id) { return OnCmdMsg(id, FwCmdCode::Command, nullptr); }
    bool HasHandlerOnRoute(uint32 id) { return OnCmdMsg(id, FwCmdCode::Probe, nullptr); }
    // The enabled state that the update route gives `id` (the rule above).
    bool IsCommandEnabled(uint32 id);

protected:
    // Handler table entries. Later entries for the same id are looked at after earlier ones.
    void OnCommand(uint32 id, std::function<void()> fn);
    void OnCommandRange(uint32 first, uint32 last, CommandFn fn);
    void OnUpdate(uint32 id, UpdateFn fn);
    void OnUpdateRange(uint32 first, uint32 last, UpdateFn fn);
    // Looks in this target's own table only.
    bool DispatchOwn(uint32 id, FwCmdCode code, FwCmdUI* ui);

private:
    struct Entry {
        uint32 first = 0;
        uint32 last = 0;
        CommandFn command; // one of the two is set
        UpdateFn update;
    };
    std::vector<Entry> entries_;
};
