#pragma once
// Where a stored child window comes back inside today's parent: no wider or higher than the
// parent's client area, and moved left and up as far as it sticks out, but never past the
// client's left and top edges.
#include "platform/Rect.h"

plat::Rect ClampWindowToClient(const plat::Rect& window, const plat::Rect& client);
