/*
 * Hands out one shared hook table, built on first call.
 */
#include "document/LabelDocWindows.h"

LabelDocWindows& DocWindows()
{
    // Local, so code filling it before main finds it constructed.
    static LabelDocWindows windows;
    return windows;
}
