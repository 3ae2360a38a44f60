#pragma once
// Helpers shared by the exchange-format tests: the Python peers, memo blocks kept in memory,
// files of given bytes, a small real JPEG.
#include "database/RecordExchange.h"
#include "support/FileLayer.h"
#include "tests/common/TestUtil.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace xtest {

struct PeerResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs a script with Debian's Python and its packages; the arguments follow the script.
inline PeerResult RunPython(const char* script, const QStringList& args = {})
{
    QProcess python;
    python.setProgram(QStringLiteral("/usr/bin/python3"));
    python.setArguments(QStringList{QStringLiteral("-c"), QString::fromUtf8(script)} + args);
    python.start();
    PeerResult r;
    if (!python.waitForStarted(10000)) {
        r.err = "python3 did not start";
        return r;
    }
    python.closeWriteChannel();
    python.waitForFinished(60000);
    r.exitCode = python.exitStatus() == QProcess::NormalExit ? python.exitCode() : -1;
    r.out = python.readAllStandardOutput().toStdString();
    r.err = python.readAllStandardError().toStdString();
    return r;
}

inline std::string Hex(std::string_view bytes)
{
    static const char* kDigits = "0123456789abcdef";
    std::string out;
    for (char c : bytes) {
        out += kDigits[uint8(c) >> 4];
        out += kDigits[uint8(c) & 15];
    }
    return out;
}

// Memo blocks in memory: the record's memo field holds the block's number.
class MemoryMemo : public ExchangeMemo {
public:
    struct Block {
        std::string bytes;
        int32 kind = 0;
        uint32 type = 0;
    };
    std::string ReadMemo(DbRecordBuffer& record, int32 fieldId) override
    {
        const auto it = blocks.find(record.GetMemoOffset(fieldId));
        return it == blocks.end() ? std::string() : it->second.bytes;
    }
    bool WriteMemo(DbRecordBuffer& record, int32 fieldId, std::string_view bytes, int32 kind, uint32 type) override
    {
        if (failWrites) return false;
        const int32 offset = next++;
        blocks[offset] = Block{std::string(bytes), kind, type};
        record.SetMemoOffset(fieldId, offset);
        return true;
    }
    const Block* BlockOf(const DbRecordBuffer& record, int32 fieldId) const
    {
        const auto it = blocks.find(record.GetMemoOffset(fieldId));
        return it == blocks.end() ? nullptr : &it->second;
    }
    std::map<int32, Block> blocks;
    int32 next = 100;
    bool failWrites = false;
};

// A file holding the bytes, opened with the access (0 read, 2 read and write); closed with the
// object.
class BytesFile {
public:
    explicit BytesFile(std::string_view bytes, uint8 access = 0, const char* name = "data.txt")
    {
        path_ = dir_.FileStd(name);
        std::vector<unsigned char> data(bytes.begin(), bytes.end());
        EXPECT_TRUE(pmltest::WriteAll(QString::fromStdString(path_), data));
        PathSpec spec;
        EXPECT_EQ(MakePathSpec(path_.c_str(), &spec), 0);
        EXPECT_EQ(OpenFileFromSpec(&spec, access, &handle_), 0);
    }
    ~BytesFile() { CloseFileHandle(handle_); }
    BytesFile(const BytesFile&) = delete;
    BytesFile& operator=(const BytesFile&) = delete;
    FileHandle Handle() const { return handle_; }
    const std::string& Path() const { return path_; }
    std::string Contents() const
    {
        const auto bytes = pmltest::ReadAll(QString::fromStdString(path_));
        return std::string(bytes.begin(), bytes.end());
    }

private:
    pmltest::TempDir dir_;
    std::string path_;
    FileHandle handle_ = kInvalidFileHandle;
};

// Writes the text into a file of the folder; returns its path.
inline std::string WriteTemp(const pmltest::TempDir& dir, const char* name, const std::string& text)
{
    const std::string path = dir.FileStd(name);
    EXPECT_TRUE(pmltest::WriteAll(QString::fromStdString(path), std::vector<unsigned char>(text.begin(), text.end())));
    return path;
}

inline std::string ReadFixture(const char* name)
{
    const auto bytes = pmltest::ReadAll(pmltest::DataFile(QString("exchange/") + name));
    EXPECT_FALSE(bytes.empty()) << name;
    return std::string(bytes.begin(), bytes.end());
}

// A real JPEG of a few hundred bytes (12 x 9 pixels).
inline std::string SmallJpeg() { return ReadFixture("photo.jpg"); }

inline std::string FieldText(const DbRecordBuffer& record, int32 id)
{
    std::string s;
    record.GetFieldText(id, s);
    return s;
}

} // namespace xtest
