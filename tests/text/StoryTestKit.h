#pragma once
// A story on a swap file for the text engine's tests, and builders of raw paragraph records.
#include "platform/Alerts.h"
#include "support/DataRef.h"
#include "support/FileLayer.h"
#include "support/MemoryHandle.h"
#include "support/TFileMng.h"
#include "tests/common/ScratchDocuments.h"
#include "tests/common/TestUtil.h"
#include "tests/text/FakeTextHost.h"
#include "text/LTxtMng.h"
#include "text/ParagraphRecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace pmltest {

using Bytes = std::vector<uint8>;

// A run as the tests write it: [first, end), the flag word and its values by bit.
inline AttributeRun MakeRun(uint16 first, uint16 end, uint16 flags, std::vector<std::pair<uint16, int16>> values = {})
{
    AttributeRun r;
    r.first = first;
    r.end = end;
    r.flags = flags;
    for (auto [bit, v] : values) r.SetValue(bit, v);
    return r;
}

inline AttributeRun FieldRun(uint16 first, int16 id, int16 length)
{
    AttributeRun r = MakeRun(first, uint16(first + 1), kRunField);
    r.fieldId = id;
    r.fieldLength = length;
    return r;
}

// The stored bytes of a record: head, the blocks the flags ask for (local block and tab table
// filled with recognisable bytes), the runs, the characters.
inline Bytes RecordBytes(const std::string& text, uint8 flags, const std::vector<AttributeRun>& runs = {},
                         uint32 style = 0)
{
    const Bytes table = EncodeRuns(runs);
    Bytes b(kParaHeadSize, 0);
    SetParaStyleId(b.data(), style);
    SetParaCharCount(b.data(), uint16(text.size()));
    SetParaRunTableSize(b.data(), uint16(table.size()));
    if (flags & kParaHasLocal)
        for (int i = 0; i < kLocalBlockSize; ++i) b.push_back(uint8(0xA0 + i));
    if (flags & kParaHasTabs)
        for (int i = 0; i < kTabTableSize; ++i) b.push_back(uint8(i));
    b.insert(b.end(), table.begin(), table.end());
    b.insert(b.end(), text.begin(), text.end());
    return b;
}

// An alert's text without the blanks its empty parts leave at the end.
inline std::string Trimmed(std::string text)
{
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

inline bool SameRun(const AttributeRun& a, const AttributeRun& b)
{
    if (a.first != b.first || a.end != b.end || a.flags != b.flags) return false;
    if (a.Has(kRunField) && (a.fieldId != b.fieldId || a.fieldLength != b.fieldLength)) return false;
    if (a.Has(kRunPageNumber) && a.pageValue != b.pageValue) return false;
    for (int32 slot = 0; slot < kRunValueSlots; ++slot)
        if ((a.flags & RunBitOfSlot(slot)) && a.values[slot] != b.values[slot]) return false;
    return true;
}

inline std::string Describe(const std::vector<AttributeRun>& runs)
{
    std::string s;
    for (const AttributeRun& r : runs) {
        s += "[" + std::to_string(r.first) + "," + std::to_string(r.end) + ") f=" + std::to_string(r.flags);
        for (int32 slot = 0; slot < kRunValueSlots; ++slot)
            if (r.flags & RunBitOfSlot(slot)) s += " " + std::to_string(r.values[slot]);
        if (r.Has(kRunField)) s += " field " + std::to_string(r.fieldId) + "/" + std::to_string(r.fieldLength);
        s += "; ";
    }
    return s;
}

class StoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(swap.CreateSwapFile(files.Folder()), 0);
        table = NewHandle(0);
        engine.AttachStory(table);
        engine.SetHost(&host);
    }

    void TearDown() override
    {
        engine.DeleteAll();
        engine.DetachStory();
        DropDataRef(FindDataRef(table)); // a story written into a document registered it
        DisposeHandle(&table);
        SetAllocationFailureCountdown(-1);
    }

    // A new paragraph with the text before its mark, left current.
    uint16 AddParagraph(const std::string& text)
    {
        const uint16 id = engine.AppendEntry(false);
        EXPECT_NE(id, 0);
        if (!text.empty()) {
            EXPECT_TRUE(engine.InsertText(0, reinterpret_cast<const uint8*>(text.data()), int32(text.size())));
        }
        return id;
    }

    // A paragraph made of raw bytes with the block flags, sent to the swap file so that its next
    // load reads it back the way a document's records come in. Its index.
    int32 AddRaw(const Bytes& bytes, uint8 flags)
    {
        const Bytes one(1, 0);
        MemoryHandle h = bytes.empty() ? NewHandleFromBytes(one.data(), 1) : NewHandleFromBytes(bytes.data(), bytes.size());
        const uint16 id = engine.InsertEntry(engine.Count(), h, false);
        EXPECT_NE(id, 0);
        engine.Current().flags = uint8((engine.Current().flags & ~kParaBlockFlags) | flags);
        engine.PutEntry(engine.CurrentIndex(), engine.Current());
        EXPECT_EQ(engine.UnloadById(id), 0);
        if (bytes.empty()) {
            // A record stored with size 0.
            StoreEntry e;
            engine.GetEntry(engine.Count() - 1, &e);
            e.size = 0;
            engine.PutEntry(engine.Count() - 1, e);
        }
        return engine.Count() - 1;
    }

    // The used bytes of the current paragraph.
    Bytes Used() const
    {
        const uint8* r = engine.Record();
        if (!r) return {};
        return Bytes(r, r + engine.TextOffset() + engine.CharCount());
    }

    Bytes UsedAt(int32 index)
    {
        if (engine.LoadParagraph(index) != 0) return {0xEE};
        return Used();
    }

    std::string TextOf(int32 index)
    {
        if (engine.LoadParagraph(index) != 0) return "<unloadable>";
        return std::string(reinterpret_cast<const char*>(engine.Text()), engine.CharCount());
    }

    FileHandle Document(const std::string& stem, const Bytes& content = {}) { return files.Open(stem, content); }

    ScratchDocuments files;
    CTFileMng swap;
    MemoryHandle table = nullptr;
    FakeTextHost host;
    CLTxtMng engine{&swap};
    plat::ScopedAlertRecorder alerts;
};

} // namespace pmltest
