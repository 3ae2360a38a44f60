#pragma once
// The database's own error box: a prefix followed by database message n (string 200 + n).
#include "platform/Types.h"

#include <string>

// Plays the asterisk sound, then shows an error box of the prefix (or nothing) immediately
// followed by string 200 + n (nothing for n 0; a missing string is empty), with the
// application's name as caption. While a progress or busy window of the engine is open, the
// hooks library is called with (6, 0) before the box and (6, 1) after it.
// A line after the message, when given, follows on a line of its own.
void ShowDbMessage(const char* prefix, int32 n, const std::string& line = {});
