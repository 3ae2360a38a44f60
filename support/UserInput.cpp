#include "support/UserInput.h"

#include "platform/KeyState.h"
#include "platform/PointerWait.h"
#include "platform/VirtualKeys.h"

bool IsKeyDown(int16 virtualKey) { return plat::IsAsyncKeyDown(virtualKey); }

bool IsUserAbort()
{
    return (plat::IsAsyncKeyDown(plat::kVkControl) && plat::IsAsyncKeyDown(plat::kVkOemPeriod)) ||
           plat::IsAsyncKeyDown(plat::kVkEscape);
}

int16 GetKeyForChar(char c) { return plat::VirtualKeyForChar(c); }

bool WaitMouseStill(int32 ms) { return ms <= 0 || plat::WaitPointerStill(uint32(ms)); }
