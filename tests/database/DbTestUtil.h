#pragma once
// Helpers shared by the database tests.
#include "database/Dates.h"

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

} // namespace dbtest
