#include "support/UserInput.h"

#include "platform/KeyState.h"
#include "platform/PointerWait.h"
#include "platform/VirtualKeys.h"
#include "platform/WindowServices.h"

bool IsKeyDown(int16 virtualKey) { return plat::IsAsyncKeyDown(virtualKey); }

bool IsUserAbort()
{
    // The loop's pending input arrives only through the input guard, so no other command runs
    // inside the loop; a press seen there counts even when the key is already up again.
    const plat::WindowServices& windows = plat::Windows();
    if (windows.pumpPendingInput) windows.pumpPendingInput();
    if (windows.takeAbortRequest && windows.takeAbortRequest()) return true;
    // The keys from the table first: the modifier is asked of the platform only while '.' is down.
    return plat::IsAsyncKeyDown(plat::kVkEscape) ||
           (plat::IsAsyncKeyDown(plat::kVkOemPeriod) && plat::IsAsyncKeyDown(plat::kVkControl));
}

int16 GetKeyForChar(char c) { return plat::VirtualKeyForChar(c); }

bool WaitMouseStill(int32 ms) { return ms <= 0 || plat::WaitPointerStill(uint32(ms)); }
