#pragma once
// Helpers shared by the database tests.
#include "database/Dates.h"
#include "support/FileLayer.h"
#include "tests/common/TestUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// A fresh folder with helpers for its files.
class Folder {
public:
    PathSpec Spec(const std::string& name) const
    {
        PathSpec spec;
        EXPECT_EQ(MakePathSpec((dir_.PathStd() + "/" + name).c_str(), &spec), 0);
        return spec;
    }
    void Put(const std::string& name, const std::vector<uint8>& bytes) const
    {
        ASSERT_TRUE(pmltest::WriteAll(dir_.File(QString::fromStdString(name)), bytes));
    }
    std::vector<uint8> Get(const std::string& name) const
    {
        return pmltest::ReadAll(dir_.File(QString::fromStdString(name)));
    }
    bool Exists(const std::string& name) const { return QFile::exists(dir_.File(QString::fromStdString(name))); }
    // Opens an existing file (access 0 read, 2 read and write); closed by the caller.
    FileHandle Open(const std::string& name, uint8 access) const
    {
        PathSpec spec = Spec(name);
        FileHandle h = kInvalidFileHandle;
        EXPECT_EQ(OpenFileFromSpec(&spec, access, &h), 0);
        return h;
    }

private:
    pmltest::TempDir dir_;
};

// Closes a handle when the scope ends.
struct Closer {
    FileHandle handle;
    ~Closer() { CloseFileHandle(handle); }
};

} // namespace dbtest
