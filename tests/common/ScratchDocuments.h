#pragma once
// Document files for a test, in a folder of its own that also takes the test's swap files: each
// one created empty or with given bytes and opened for reading and writing; whatever is still
// open is closed with the object. The model's, the text engine's and the lists' tests share it.
#include "support/FileLayer.h"
#include "tests/common/TestUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class ScratchDocuments {
public:
    using Bytes = std::vector<unsigned char>;

    ScratchDocuments() = default;
    ScratchDocuments(const ScratchDocuments&) = delete;
    ScratchDocuments& operator=(const ScratchDocuments&) = delete;
    ~ScratchDocuments()
    {
        for (FileHandle h : opened_)
            if (h != kInvalidFileHandle) CloseFileHandle(h);
    }

    // The folder, as a swap file's place.
    const PathSpec* Folder()
    {
        EXPECT_EQ(MakePathSpec((dir_.PathStd() + "/").c_str(), &folder_), 0);
        return &folder_;
    }

    // A new file named after the stem (and how many came before it).
    FileHandle Open(const std::string& stem, const Bytes& content = {})
    {
        const std::string name = stem + std::to_string(opened_.size());
        if (!content.empty()) pmltest::WriteAll(dir_.File(QString::fromStdString(name)), content);
        PathSpec spec;
        EXPECT_EQ(MakePathSpec(dir_.FileStd(name).c_str(), &spec), 0);
        FileHandle h = kInvalidFileHandle;
        EXPECT_EQ(content.empty() ? CreateFileFromSpec(&spec, 2, &h) : OpenFileFromSpec(&spec, 2, &h), 0);
        opened_.push_back(h);
        names_.push_back(name);
        return h;
    }

    // Closes the last file opened and gives its bytes.
    Bytes CloseAndRead()
    {
        CloseFileHandle(opened_.back());
        opened_.back() = kInvalidFileHandle;
        return pmltest::ReadAll(dir_.File(QString::fromStdString(names_.back())));
    }

private:
    pmltest::TempDir dir_;
    PathSpec folder_{};
    std::vector<FileHandle> opened_;
    std::vector<std::string> names_;
};
