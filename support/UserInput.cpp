#include "support/UserInput.h"

#include "platform/KeyState.h"
#include "platform/PointerWait.h"
#include "platform/VirtualKeys.h"
#include "platform/framework/FwInputGuard.h"

bool IsKeyDown(int16 virtualKey) { return plat::IsAsyncKeyDown(virtualKey); }

bool IsUserAbort()
{
    // The loop's pending input arrives only through the input guard, so no other command runs
    // inside the loop; a press seen there counts even when the key is already up again.
    FwInputGuard::PumpPending();
    if (FwInputGuard::TakeAbortRequest()) return true;
    // The '.' and Esc are read from the key-state table; Ctrl, which may take a question to the
    // window system, only while '.' is down: a loop asks on every record.
    return (plat::IsAsyncKeyDown(plat::kVkOemPeriod) && plat::IsAsyncKeyDown(plat::kVkControl)) ||
           plat::IsAsyncKeyDown(plat::kVkEscape);
}

int16 GetKeyForChar(char c) { return plat::VirtualKeyForChar(c); }

bool WaitMouseStill(int32 ms) { return ms <= 0 || plat::WaitPointerStill(uint32(ms)); }
