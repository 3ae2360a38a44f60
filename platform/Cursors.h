#pragma once
// Mouse cursors: the program's own cursor resources (resources/cursors/<id>.png, each PNG
// carrying its hot spot as the text fields "HotSpotX" and "HotSpotY") and the system's wait and
// arrow cursors.
#include "platform/Types.h"

#include <QCursor>

namespace plat {

// A new cursor made from the resource, or null when the program has no such cursor. The caller
// owns it.
QCursor* LoadCursorResource(uint32 id);

enum class SystemCursor { Arrow, Wait };
// Shows the system cursor over every window of the program: the wait cursor until the arrow is
// asked for again, which hands the pointer back to the windows' own cursors.
void ShowSystemCursor(SystemCursor cursor);
// The cursor last asked for.
SystemCursor ShownSystemCursor();

} // namespace plat
