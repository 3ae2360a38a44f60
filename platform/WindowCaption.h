#pragma once
// How wide a window must be for its caption to read whole in the title bar the window system
// draws: the caption in the title font, with room for the window's icon and buttons beside it.
// The framework's dialog placement and the message boxes both widen a window to it.
class QWidget;

namespace plat {

int CaptionWidth(const QWidget& window);

} // namespace plat
