#pragma once
// Modal loops: a dialog, a message box, a file chooser or a context menu that holds the program
// in an event loop of its own until the user answers it. The services that run them (the
// framework's modal runner, the alert service, the file pickers) mark the time with a
// ModalLoopScope; a menu or a combo box's list that is open counts too. Work that must not come
// in between (an autosave closes and reopens the document's page under a dialog that works on
// it) asks InModalLoop and waits.
namespace plat {

class ModalLoopScope {
public:
    ModalLoopScope();
    ~ModalLoopScope();
    ModalLoopScope(const ModalLoopScope&) = delete;
    ModalLoopScope& operator=(const ModalLoopScope&) = delete;
};

// True while a ModalLoopScope stands or a popup (a menu, a combo box's list) is open.
bool InModalLoop();

} // namespace plat
