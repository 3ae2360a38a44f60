#include "database/DelimitedReader.h"

#include "database/ExchangeText.h"
#include "platform/AsciiText.h"
#include "platform/Cp1252.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr char kSeparators[kDelimiterCount] = {' ', ',', '\t', ':', ';', ','};

struct ReaderState {
    bool open = false;
    ExchangeInput input;
    bool utf8 = false;      // field texts are converted from UTF-8
    int32 lineWidth = 0;    // longest physical line + 3
    int32 recordWidth = 0;  // longest quoted-comma record + 3
    int32 linesRead = 0;
    bool haveLine = false;
    std::string line;       // the current line (record) with its line end
    std::vector<std::string> fields;
    std::vector<char> fieldBuffer;
    char separator = 0;
    int32 separatorIndex = -1;
    bool trimTrailing = false;
    bool trimLeading = false;
};

ReaderState& State()
{
    static ReaderState state;
    return state;
}

bool RecordMode(const ReaderState& s) { return s.separatorIndex == kDelimiterQuotedComma; }

int32 Width(const ReaderState& s) { return RecordMode(s) ? s.recordWidth : s.lineWidth; }

// After a line end: a directly following CR or LF belongs to it (CR LF, LF CR, LF LF, CR CR).
void ConsumeSecondLineEnd(ExchangeInput& in)
{
    const int c = in.Peek();
    if (c == '\r' || c == '\n') in.Get();
}

// One physical line, its line end included. False at the end of the text.
bool ReadPhysicalLine(ExchangeInput& in, std::string& line)
{
    line.clear();
    if (in.AtEnd()) return false;
    for (int c; (c = in.Get()) >= 0;) {
        line.push_back(char(c));
        if (c == '\r' || c == '\n') {
            ConsumeSecondLineEnd(in);
            break;
        }
    }
    return !line.empty() || in.Error() == 0;
}

// One record of quoted comma-separated values: line ends inside quotes belong to the record.
// The record's own line end is kept at its end.
bool ReadQuotedRecord(ExchangeInput& in, std::string& record)
{
    record.clear();
    if (in.AtEnd()) return false;
    bool quoted = false;
    bool fieldStart = true;
    for (int c; (c = in.Get()) >= 0;) {
        record.push_back(char(c));
        if (quoted) {
            if (c == '"') {
                if (in.Peek() == '"') record.push_back(char(in.Get()));
                else quoted = false;
            }
            continue;
        }
        if (c == '\r' || c == '\n') {
            ConsumeSecondLineEnd(in);
            break;
        }
        if (c == '"' && fieldStart) quoted = true;
        fieldStart = c == ',';
    }
    return true;
}

void StripLineEnd(std::string& text)
{
    if (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
}

// Splits a physical line at the separator.
void SplitPlain(std::string_view line, char separator, std::vector<std::string>& fields)
{
    size_t start = 0;
    for (;;) {
        const size_t end = line.find(separator, start);
        if (end == std::string_view::npos) {
            fields.emplace_back(line.substr(start));
            return;
        }
        fields.emplace_back(line.substr(start, end - start));
        start = end + 1;
    }
}

// Splits a record of quoted comma-separated values. A quote that closes a field before other
// characters ends the quoted part; what follows is kept as it stands.
void SplitQuoted(std::string_view record, std::vector<std::string>& fields)
{
    std::string field;
    size_t i = 0;
    for (;;) {
        field.clear();
        if (i < record.size() && record[i] == '"') {
            ++i;
            while (i < record.size()) {
                if (record[i] == '"') {
                    if (i + 1 < record.size() && record[i + 1] == '"') {
                        field.push_back('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field.push_back(record[i++]);
            }
        }
        while (i < record.size() && record[i] != ',') field.push_back(record[i++]);
        fields.push_back(field);
        if (i >= record.size()) return;
        ++i; // the comma
    }
}

void TrimBlanks(std::string& text, bool trailing, bool leading)
{
    if (trailing) plat::TrimTrailingSpaces(text);
    if (leading) {
        size_t n = 0;
        while (n < text.size() && text[n] == ' ') ++n;
        text.erase(0, n);
    }
}

bool SplitCurrent(ReaderState& s)
{
    s.fields.clear();
    if (!s.haveLine) return false;
    std::string body = s.line;
    StripLineEnd(body);
    if (RecordMode(s)) SplitQuoted(body, s.fields);
    else SplitPlain(body, s.separator, s.fields);
    const size_t width = size_t(Width(s));
    for (std::string& field : s.fields) {
        if (s.utf8) field = ExchangeBytesToRecordText(field);
        if (field.size() > width) field.resize(width);
        TrimBlanks(field, s.trimTrailing, s.trimLeading);
    }
    return true;
}

// Reads the next line; at the end the last line read stays the current one.
bool ReadOne(ReaderState& s)
{
    std::string next;
    const bool ok = RecordMode(s) ? ReadQuotedRecord(s.input, next) : ReadPhysicalLine(s.input, next);
    if (!ok) return false;
    s.line = std::move(next);
    ++s.linesRead;
    s.haveLine = true;
    return true;
}

bool HasHighByte(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return uint8(c) >= 0x80; });
}

} // namespace

char DelimiterCharForIndex(int32 index)
{
    return index >= 0 && index < kDelimiterCount ? kSeparators[index] : ' ';
}

bool OpenDelimitedReader(FileHandle file, int32 lineBufferSize, int32 fieldCapacity)
{
    CloseDelimitedReader();
    ReaderState& s = State();
    if (lineBufferSize < 1 || fieldCapacity < 0) return false;
    if (s.input.Attach(file) != 0) return false;

    // One pass measures the longest physical line and the longest quoted record, and tells
    // whether the text is UTF-8.
    int64 longestLine = 0;
    bool validUtf8 = true;
    bool highBytes = false;
    std::string text;
    while (ReadPhysicalLine(s.input, text)) {
        // A CR LF pair counts its LF as a line of its own.
        int64 length = int64(text.size());
        if (text.size() >= 2 && text[text.size() - 2] == '\r' && text.back() == '\n') --length;
        longestLine = std::max(longestLine, length);
        if (HasHighByte(text)) {
            highBytes = true;
            if (validUtf8 && !plat::IsValidUtf8(text)) validUtf8 = false;
        }
    }
    s.input.Seek(0);
    int64 longestRecord = 0;
    while (ReadQuotedRecord(s.input, text)) longestRecord = std::max(longestRecord, int64(text.size()));
    if (s.input.Error() != 0) {
        CloseDelimitedReader();
        return false;
    }
    constexpr int64 kMaxWidth = INT32_MAX - 8;
    s.lineWidth = int32(std::min(longestLine, kMaxWidth) + 3);
    s.recordWidth = int32(std::min(longestRecord, kMaxWidth) + 3);
    const ExchangeEncoding encoding = s.input.Encoding();
    s.utf8 = encoding != ExchangeEncoding::Bytes || (highBytes && validUtf8);
    s.fields.reserve(size_t(std::min(fieldCapacity, 1024)));
    s.open = true;
    RewindDelimitedReader();
    return true;
}

void CloseDelimitedReader()
{
    ReaderState& s = State();
    s.input.Detach();
    s = ReaderState();
}

int32 GetDelimitedFieldWidth()
{
    const ReaderState& s = State();
    return s.open ? Width(s) : 0;
}

char GuessDelimiter()
{
    ReaderState& s = State();
    if (!s.open) return ',';
    s.input.Seek(0);
    std::string first;
    ReadPhysicalLine(s.input, first);
    auto count = [&](char c) { return std::count(first.begin(), first.end(), c); };
    char choice = count(' ') > 0 ? ' ' : ',';
    for (char c : {',', '\t', ':', ';'}) {
        if (count(c) > count(choice)) choice = c;
    }
    RewindDelimitedReader();
    return choice;
}

void SetDelimiterByChar(char c)
{
    for (int32 i = 0; i < kDelimiterCount; ++i) {
        if (kSeparators[i] == c) {
            SetDelimiterByIndex(i);
            return;
        }
    }
    SetDelimiterByIndex(0);
}

void SetDelimiterByIndex(int32 index)
{
    ReaderState& s = State();
    if (index < 0 || index >= kDelimiterCount) index = 0;
    // Lines and records are counted differently: a change between them starts from the top.
    const bool modeChanges = (index == kDelimiterQuotedComma) != RecordMode(s);
    s.separatorIndex = index;
    s.separator = kSeparators[index];
    if (modeChanges) RewindDelimitedReader();
}

int32 GetDelimiterIndex()
{
    const ReaderState& s = State();
    for (int32 i = 0; i < kDelimiterCount; ++i) {
        if (s.separatorIndex >= 0 && kSeparators[i] == s.separator) return i;
    }
    return 0;
}

void SetDelimitedTrim(bool trailingBlanks, bool leadingBlanks)
{
    State().trimTrailing = trailingBlanks;
    State().trimLeading = leadingBlanks;
}

void RewindDelimitedReader()
{
    ReaderState& s = State();
    s.input.Seek(0);
    s.linesRead = 0;
    s.haveLine = false;
    s.line.clear();
    s.fields.clear();
}

bool ReadNextDelimitedLine()
{
    ReaderState& s = State();
    if (!s.open) return false;
    s.fields.clear();
    if (!ReadOne(s)) return false;
    return SplitCurrent(s);
}

bool GotoDelimitedLine(int32 n)
{
    ReaderState& s = State();
    if (!s.open || n < 1) return false;
    if (n < s.linesRead) RewindDelimitedReader();
    while (s.linesRead < n) {
        if (!ReadOne(s)) {
            s.fields.clear();
            return false;
        }
    }
    return SplitCurrent(s);
}

const char* GetDelimitedField(int32 n)
{
    ReaderState& s = State();
    if (!s.open) return nullptr;
    const std::string empty;
    const std::string& text = n >= 0 && size_t(n) < s.fields.size() ? s.fields[size_t(n)] : empty;
    s.fieldBuffer.assign(text.begin(), text.end());
    s.fieldBuffer.push_back('\0');
    return s.fieldBuffer.data();
}

int32 GetDelimitedFieldCount() { return int32(State().fields.size()); }

int32 GetDelimitedLineNumber() { return State().linesRead; }
