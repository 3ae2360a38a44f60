#pragma once
// Waiting for the mouse to stay still: a short local event loop that ends as soon as the
// pointer moves or the left button changes. The pointer is read through a source that tests
// replace with a scripted one; the mouse tracking sessions read their starting button from it.
#include "platform/Types.h"

namespace plat {

struct PointerState {
    int x = 0;
    int y = 0;
    bool leftDown = false;
    bool operator==(const PointerState&) const = default;
};

class PointerSource {
public:
    virtual ~PointerSource() = default;
    virtual PointerState Read() = 0;
};

// A source for tests and benchmarks: the pointer stands still with the button down, or, while
// `still` is false, moves on every read.
class StillOrMovingPointer : public PointerSource {
public:
    PointerState Read() override
    {
        if (!still) ++state.x;
        return state;
    }
    bool still = false;
    PointerState state{0, 0, true};
};

// Installs a source (not owned; null restores the window system's). Returns the previous one.
PointerSource* SetPointerSource(PointerSource* source);
PointerSource& Pointer();

// Runs events for up to ms milliseconds, swallowing mouse moves meanwhile; true when the time ran
// out with the pointer where it was and the left button as it was (at once for 0), false as
// soon as either changed. Button presses and releases are delivered as usual.
bool WaitPointerStill(uint32 ms);

} // namespace plat
