#pragma once
// What the user is doing with the keyboard and mouse right now, for long loops and for commands
// whose meaning depends on a held key.
#include "platform/Types.h"

// True while the key (a virtual-key code) is held down.
bool IsKeyDown(int16 virtualKey);
// True while Esc is down, or Ctrl and '.' are both down, or when either was pressed since the
// last call: long loops poll it to stop. It first delivers pending input (at most every 50 ms)
// through the loop's input guard, or a guard of its own (platform/framework/FwInputGuard.h,
// reached through platform/WindowServices.h), so only the loop's own windows see the user's
// input meanwhile; without the windows there is no input to deliver.
bool IsUserAbort();
// The virtual-key code of the key that types the character (US layout); 0xFF when none does.
int16 GetKeyForChar(char c);
// Waits up to ms milliseconds while the pointer stays put and the left button keeps its state;
// true when the time ran out with nothing changed (at once for 0 or less).
bool WaitMouseStill(int32 ms);
