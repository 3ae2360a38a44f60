#pragma once
// The system colours that menus, lists and owner-drawn controls paint with, taken from the
// application's palette so that they follow the desktop's theme.
#include "platform/ColorRef.h"

namespace plat {

enum : int32 {
    COLOR_MENU = 4,
    COLOR_WINDOW = 5,
    COLOR_WINDOWTEXT = 8,
    COLOR_MENUTEXT = 7,
    COLOR_HIGHLIGHT = 13,
    COLOR_HIGHLIGHTTEXT = 14,
    COLOR_BTNFACE = 15,
    COLOR_GRAYTEXT = 17,
    COLOR_BTNTEXT = 18,
};

// The colour of that kind (COLOR_*) in the application's active palette: menu background
// (the palette's window colour), highlight and highlighted text, window (the base of lists and
// edits) and its text, button face and text, grayed text. Black for any other number.
ColorRef GetSysColor(int32 which);

} // namespace plat
