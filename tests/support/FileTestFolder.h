/*
 * Test fixture whose helpers take bare file names, so a test can seed a file, open it through a
 * PathSpec and compare its bytes afterwards.
 */
#pragma once
// A temporary folder for file tests, with PathSpecs of its files and whole-file reads and writes.
#include "support/FileLayer.h"
#include "tests/common/TestUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class FileTestFolder : public ::testing::Test {
protected:
    PathSpec Spec(const std::string& name) const
    {
        PathSpec spec;
        EXPECT_EQ(MakePathSpec((dir.PathStd() + "/" + name).c_str(), &spec), 0);
        return spec;
    }
    void Put(const std::string& name, const std::string& bytes) const
    {
        // A failed ASSERT returns from Put only; the calling test runs on without its file.
        ASSERT_TRUE(pmltest::WriteAll(dir.File(QString::fromStdString(name)),
                                      std::vector<unsigned char>(bytes.begin(), bytes.end())));
    }
    std::string Get(const std::string& name) const
    {
        auto b = pmltest::ReadAll(dir.File(QString::fromStdString(name)));
        return std::string(b.begin(), b.end());
    }

    pmltest::TempDir dir;
};
