// Reads delimited text of any content with a separator chosen by the first byte: every line is
// split within the field width, moving to a line gives the line read in order, and the reader
// always comes to the end.
#include "database/DelimitedReader.h"
#include "fuzz/FuzzMemoryFile.h"

#include <cstring>
#include <string>
#include <vector>

using pmlfuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const int32 index = data[0] % (kDelimiterCount + 1); // 6: the guessed separator
    pmlfuzz::MemoryFile file(data + 1, size - 1);
    if (!OpenDelimitedReader(file.Handle(), 10000, 24)) return 0;
    if (index == kDelimiterCount) SetDelimiterByChar(GuessDelimiter());
    else SetDelimiterByIndex(index);
    SetDelimitedTrim(data[0] & 0x40, data[0] & 0x80);

    const size_t width = size_t(GetDelimitedFieldWidth());
    std::vector<std::vector<std::string>> lines;
    while (ReadNextDelimitedLine()) {
        Check(GetDelimitedLineNumber() == int32(lines.size()) + 1);
        Check(GetDelimitedFieldCount() >= 1);
        std::vector<std::string> fields;
        for (int32 i = 0; i < GetDelimitedFieldCount(); ++i) {
            const char* text = GetDelimitedField(i);
            Check(text && std::strlen(text) <= width);
            fields.emplace_back(text);
        }
        Check(std::string(GetDelimitedField(GetDelimitedFieldCount())).empty());
        lines.push_back(std::move(fields));
        Check(lines.size() <= size);
    }
    // Going back to a line splits it as reading in order did.
    for (size_t n : {size_t(1), lines.size() / 2, lines.size()}) {
        if (n == 0 || n > lines.size()) continue;
        Check(GotoDelimitedLine(int32(n)));
        Check(GetDelimitedFieldCount() == int32(lines[n - 1].size()));
        for (int32 i = 0; i < GetDelimitedFieldCount(); ++i) Check(lines[n - 1][size_t(i)] == GetDelimitedField(i));
    }
    Check(!GotoDelimitedLine(int32(lines.size()) + 1));
    CloseDelimitedReader();
    return 0;
}
