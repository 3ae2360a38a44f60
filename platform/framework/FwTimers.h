#pragma once
// Thread timers: timers without a window whose procedure runs on the user-interface thread
// from the event loop. Ids are never 0. Tests may scale every interval (0.1 makes a 400 ms
// timer fire after 40 ms).
#include "platform/Types.h"

#include <functional>

using FwTimerProc = std::function<void(uint32 timerId)>;

// Starts a repeating timer; 0 when it could not be made. A tick that comes during a drag
// (FwTrackSession) or a long loop (FwInputGuard) waits until it ends and then comes once.
uint32 FwSetThreadTimer(uint32 milliseconds, FwTimerProc proc);
// A thread timer that does work on a document (an autosave): its tick also waits while any
// modal loop runs (a dialog, a message box, a file chooser, a menu; platform/ModalLoop.h), and
// comes once when the last one has ended.
uint32 FwSetDocumentTimer(uint32 milliseconds, FwTimerProc proc);
// False when no such timer runs.
bool FwKillThreadTimer(uint32 timerId);
int FwThreadTimerCount();
void FwSetTimerScale(double scale);
double FwTimerScale();
