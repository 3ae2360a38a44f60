#pragma once
// Helpers shared by the database tests.
#include "database/Dates.h"
#include "support/FileLayer.h"

#include <gtest/gtest.h>

namespace dbtest {

// Fixes "today" for the lifetime of a scope.
class FixedToday {
public:
    FixedToday(int32 year, int32 month, int32 day)
        : previous_(SetTodayProvider([=] { return CivilDate{year, month, day}; }))
    {
    }
    ~FixedToday() { SetTodayProvider(std::move(previous_)); }
    FixedToday(const FixedToday&) = delete;
    FixedToday& operator=(const FixedToday&) = delete;

private:
    TodayProvider previous_;
};

// Opens an existing file (access 0 read, 1 write, 2 read and write); closed by the caller.
inline FileHandle OpenSpec(const PathSpec& spec, uint8 access)
{
    FileHandle h = kInvalidFileHandle;
    EXPECT_EQ(OpenFileFromSpec(&spec, access, &h), 0);
    return h;
}

// Closes a handle when the scope ends.
struct Closer {
    FileHandle handle;
    ~Closer() { CloseFileHandle(handle); }
};

} // namespace dbtest
