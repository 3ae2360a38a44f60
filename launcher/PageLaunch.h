#pragma once
// The web-page launcher: a tiny program without a window that opens the maker's web site in the
// user's browser, waits two seconds and ends. Whether the site opened is not looked at.
#include "platform/Types.h"

inline constexpr const char* kLauncherWebAddress = "https://www.pellmora.example/";
inline constexpr uint32 kLauncherWaitMs = 2000;

// Without a window system to talk to, the program must still run (and end quietly): when no
// platform is chosen, the usual ones are tried first and the window-less one last.
void PrepareLauncherPlatform();

// Opens the fixed address, waits and returns the exit code, always 0.
int RunPageLauncher(uint32 waitMs);
