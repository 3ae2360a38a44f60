// The text engine's readers on arbitrary document bytes: a story's paragraph table read from the
// document and each paragraph loaded from the swap copy (where it is checked and repaired), then
// edited (characters typed and deleted, runs applied), the story written into a document and read
// back. Every loaded paragraph must be a sound record, stay one after the edits, and read back
// byte for byte.
#include "fuzz/FuzzScratch.h"
#include "platform/ByteCodec.h"
#include "support/DataRef.h"
#include "text/LTxtMng.h"

#include <cstring>
#include <vector>

using pmlfuzz::Check;
using pmlfuzz::MemoryFile;

namespace {

void CheckSound(const CLTxtMng& engine)
{
    const uint8* r = engine.Record();
    Check(r != nullptr);
    const int32 count = engine.CharCount();
    Check(count >= 1);
    Check(GetHandleSize(const_cast<CLTxtMng&>(engine).Current().Handle()) >= engine.TextOffset() + count);
    Check(engine.Text()[count - 1] == 13);
    int32 previousEnd = 0;
    int32 size = 0;
    for (const AttributeRun& run : engine.GetRuns()) {
        Check(run.first < run.end && run.end <= count && run.first >= previousEnd);
        previousEnd = run.end;
        size += run.StoredSize();
    }
    Check(size == ((engine.BlockFlags() & kParaHasRuns) ? ParaRunTableSize(r) : 0));
}

std::vector<uint8> UsedBytes(const CLTxtMng& engine)
{
    const uint8* r = engine.Record();
    return std::vector<uint8>(r, r + engine.TextOffset() + engine.CharCount());
}

// Edits driven by the input's bytes.
void Edit(CLTxtMng& engine, plat::ByteReader& script)
{
    for (int step = 0; step < 6 && script.Has(4); ++step) {
        const uint8 op = script.U8();
        const int32 a = script.U8();
        const int32 b = script.U16LE();
        const int32 count = engine.CharCount();
        switch (op % 6) {
        case 0: {
            const int32 at = a % count; // before the mark: after it is where a joined paragraph goes
            const int32 n = b % 700;
            const std::vector<uint8> chars(size_t(n), uint8('a' + step));
            if (engine.InsertText(at, chars.data(), n)) engine.ShiftRuns(at, n);
            break;
        }
        case 1: {
            const int32 removed = engine.DeleteChars(a % count, a % count + b % 40, true, true);
            engine.ShrinkRuns(a % count, removed);
            break;
        }
        case 2: {
            const int16 values[13] = {int16(b), int16(a), 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}; // the most a flag word takes
            engine.ApplyRunInParagraph(a % (count + 1), a % (count + 1) + b % 50, uint16(b & 0x0FFF), values, a & 1);
            break;
        }
        case 3:
            if (a & 1) engine.AddLocalAttributes();
            else engine.RemoveLocalAttributes();
            break;
        case 4:
            if (a & 1) engine.AddTabTable();
            else engine.RemoveTabTable();
            break;
        case 5:
            engine.MarkFieldRun(a % count, int16(b % 28), int16(b % 5));
            break;
        }
        CheckSound(engine);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 8 || size > 64 * 1024) return 0;
    const int32 tablePosition = int32(plat::LoadU16LE(data)) % int32(size);
    const int32 tableSize = int32(plat::LoadU16LE(data + 2)) % 4096;
    plat::ByteReader script(data + 4, std::min<size_t>(size - 4, 64));
    CTFileMng& swap = pmlfuzz::ScratchSwap();
    pmlfuzz::QuietAlerts().Clear();
    swap.Reset(3);
    Check(swap.WriteAt(0, int32(size), data) == 0);
    const MemoryFile input(data, size);

    struct Written {
        std::vector<uint8> bytes;
        uint8 flags;
    };
    std::vector<Written> written;
    std::vector<uint8> document;
    int32 storedTable = 0;
    {
        MemoryHandle table = NewHandle(0);
        CLTxtMng engine(&swap);
        engine.AttachStory(table);
        engine.DescribeTable(tableSize);
        const int32 rc = engine.ReadTable(input.Handle(), tablePosition);
        Check(rc == 0 || rc == kStoreFileReadFailed);
        for (int32 i = 0; i < engine.Count() && i < 64; ++i) {
            if (engine.LoadParagraph(i) != 0) continue;
            CheckSound(engine);
            if (i < 4) Edit(engine, script);
            if (i % 2) engine.UnloadCurrent(), engine.PutEntry(i, engine.Current());
        }
        // Only the paragraphs looked at above are written: the table is cut to them.
        if (engine.Count() > 64) engine.DeleteRange(64, engine.Count() - 64);
        const MemoryFile output(nullptr, 0);
        const int32 failures = engine.WriteTable(output.Handle(), 0);
        storedTable = engine.ParentEntry().offset;
        for (int32 i = 0; i < engine.Count(); ++i) {
            if (engine.LoadParagraph(i) == 0) written.push_back({UsedBytes(engine), engine.BlockFlags()});
            else written.push_back({{0, 0, 0, 0, 1, 0, 0, 0, 13}, 0});
        }
        Check(failures >= 0);
        const off_t length = lseek(output.Handle(), 0, SEEK_END);
        document.resize(size_t(length));
        Check(pread(output.Handle(), document.data(), document.size(), 0) == ssize_t(length));
        Check(int64(storedTable) + 20 * int64(engine.Count()) == int64(length));
        engine.DeleteAll();
        engine.DetachStory();
        DropDataRef(FindDataRef(table));
        DisposeHandle(&table);
    }

    swap.Reset(3);
    if (!document.empty()) Check(swap.WriteAt(0, int32(document.size()), document.data()) == 0);
    {
        const MemoryFile reopened(document.data(), document.size());
        MemoryHandle table = NewHandle(0);
        CLTxtMng engine(&swap);
        engine.AttachStory(table);
        engine.DescribeTable(int32(written.size()) * 20);
        Check(engine.ReadTable(reopened.Handle(), storedTable) == 0);
        Check(engine.Count() == int32(written.size()));
        for (int32 i = 0; i < engine.Count(); ++i) {
            Check(engine.LoadParagraph(i) == 0);
            // Edits may leave a field longer than the text after it (deleting inside a field does
            // not shorten it): such a record reads back in its repaired form, which is sound.
            const Written& w = written[size_t(i)];
            MemoryHandle expected = NewHandleFromBytes(w.bytes.data(), w.bytes.size());
            uint8 flags = w.flags;
            const RecordCheck first = RepairParagraphRecord(expected, &flags);
            Check(first != RecordCheck::NoMemory);
            Check(RepairParagraphRecord(expected, &flags) == RecordCheck::Sound);
            Check(engine.BlockFlags() == flags);
            Check(engine.Current().Has(kEntryChanged) == (first == RecordCheck::Repaired));
            const std::vector<uint8> read = UsedBytes(engine);
            Check(int32(read.size()) == GetHandleSize(expected) &&
                  std::memcmp(read.data(), HandleBytes(expected), read.size()) == 0);
            DisposeHandle(&expected);
        }
        engine.DeleteAll();
        engine.DetachStory();
        DropDataRef(FindDataRef(table));
        DisposeHandle(&table);
    }
    return 0;
}
