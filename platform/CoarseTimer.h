#pragma once
// Milliseconds since a start, from the system's coarse monotonic clock: read for a few
// nanoseconds and true to a few milliseconds, for the loops that ask on every round whether it
// is time to look at the pending input.
#include "platform/Types.h"

#include <ctime>

namespace plat {

class CoarseTimer {
public:
    void Start() { start_ = Now(); }
    bool IsValid() const { return start_ >= 0; }
    // Since Start (meaningful once started).
    int64 Elapsed() const { return Now() - start_; }

    static int64 Now()
    {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
        return int64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
    }

private:
    int64 start_ = -1;
};

} // namespace plat
