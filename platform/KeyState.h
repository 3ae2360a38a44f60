#pragma once
// The keys held down right now, by virtual-key code: what long loops and modifier-dependent
// commands ask at the moment of their decision.
//
// An application-wide event filter keeps the table from the key events Qt delivers; it is
// cleared when the program loses the keyboard and brought in line with the keyboard at the end
// of every modal loop, so no key stays stuck. Shift, Ctrl and Alt are also taken from the window
// system's live modifier state. Tests set keys by hand.
#include "platform/Types.h"

class QEvent;

namespace plat {

class KeyStateTable {
public:
    bool IsDown(int virtualKey) const;
    void SetDown(int virtualKey, bool down);
    void Clear();

private:
    bool down_[256] = {};
};

// The process's table.
KeyStateTable& KeyStates();
// Installs the event filter on the application once; IsAsyncKeyDown installs it too.
void InstallKeyStateFilter();
// Makes the table agree with the keyboard after the program had no sight of its keys: a modal
// loop ends (a key let go while its window came or went reaches a window the loop blocks, and Qt
// drops it unseen). Shift, Ctrl and Alt take the window system's state; other keys are up.
void AgreeKeyStatesWithKeyboard();
// True while the key is held down.
bool IsAsyncKeyDown(int virtualKey);
// Notes a key press or release in the table (what the filter does with every key event); false,
// with nothing noted, for any other event. An event filter that keeps key events from the
// application calls it first.
bool NoteKeyEvent(const QEvent* event);

} // namespace plat
