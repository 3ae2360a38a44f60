#include "database/DelimitedReader.h"

#include "database/ExchangeText.h"
#include "platform/Cp1252.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr char kSeparators[kDelimiterCount] = {' ', ',', '\t', ':', ';', ','};
constexpr int64 kMaxWidth = INT32_MAX - 8;

// A field of the current line: its text, which ends in a zero, and its length.
struct Field {
    char* text;
    size_t size;
};

struct ReaderState {
    bool open = false;
    ExchangeInput input;
    bool utf8 = false;      // field texts are converted from UTF-8
    int32 lineWidth = 0;    // longest physical line + 3
    int32 recordWidth = -1; // longest quoted-comma record + 3, -1 until measured
    int32 linesRead = 0;
    bool haveLine = false;
    std::string line;       // the current line (record) with its line end
    std::string next;       // the line being read
    std::string split;      // the current line cut into its fields
    std::vector<std::string> converted; // the fields' texts converted from UTF-8
    std::vector<Field> fields;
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

// After a line end: a directly following CR or LF belongs to it (CR LF, LF CR, LF LF, CR CR).
void ConsumeSecondLineEnd(ExchangeInput& in)
{
    const int c = in.Peek();
    if (c == '\r' || c == '\n') in.Get();
}

// Where the first CR or LF of the bytes is, or npos.
size_t LineEndIn(std::string_view bytes)
{
    const void* lf = std::memchr(bytes.data(), '\n', bytes.size());
    const size_t limit = lf ? size_t(static_cast<const char*>(lf) - bytes.data()) : bytes.size();
    const void* cr = std::memchr(bytes.data(), '\r', limit);
    if (cr) return size_t(static_cast<const char*>(cr) - bytes.data());
    return lf ? limit : std::string_view::npos;
}

// One physical line, its line end included. False at the end of the text.
bool ReadPhysicalLine(ExchangeInput& in, std::string& line)
{
    line.clear();
    if (in.AtEnd()) return false;
    for (std::string_view span; !(span = in.Available()).empty();) {
        const size_t end = LineEndIn(span);
        if (end == std::string_view::npos) {
            line.append(span);
            in.Skip(span.size());
            continue;
        }
        line.append(span.substr(0, end + 1));
        in.Skip(end + 1);
        ConsumeSecondLineEnd(in);
        break;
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
    // A quote inside a quoted part: the next byte tells a doubled quote from the closing one.
    bool quoteSeen = false;
    for (std::string_view span; !(span = in.Available()).empty();) {
        size_t i = 0;
        bool ended = false;
        for (; i < span.size() && !ended; ++i) {
            const char c = span[i];
            if (quoteSeen) {
                quoteSeen = false;
                if (c == '"') continue; // doubled: still quoted
                quoted = false;
            }
            if (quoted) {
                quoteSeen = c == '"';
                continue;
            }
            if (c == '\r' || c == '\n') {
                ended = true;
                continue;
            }
            if (c == '"' && fieldStart) quoted = true;
            fieldStart = c == ',';
        }
        record.append(span.substr(0, i));
        in.Skip(i);
        if (ended) {
            ConsumeSecondLineEnd(in);
            break;
        }
    }
    return true;
}

// The longest quoted record + 3, measured when first asked for (only files read as quoted
// comma-separated values need it).
int32 RecordWidth(ReaderState& s)
{
    if (s.recordWidth >= 0) return s.recordWidth;
    const int64 position = s.input.Position();
    s.input.Seek(0);
    int64 longest = 0;
    std::string text;
    while (ReadQuotedRecord(s.input, text)) longest = std::max(longest, int64(text.size()));
    s.input.Seek(position);
    s.recordWidth = int32(std::min(longest, kMaxWidth) + 3);
    return s.recordWidth;
}

int32 Width(ReaderState& s) { return RecordMode(s) ? RecordWidth(s) : s.lineWidth; }

// The fields are cut out of a copy of the line in place: each ends in a zero written over its
// separator, so that reading a line makes no strings of its own.

// Splits a physical line at the separator.
void SplitPlain(char* text, size_t size, char separator, std::vector<Field>& fields)
{
    size_t start = 0;
    for (;;) {
        const void* hit = std::memchr(text + start, separator, size - start);
        const size_t end = hit ? size_t(static_cast<const char*>(hit) - text) : size;
        text[end] = '\0';
        fields.push_back({text + start, end - start});
        if (!hit) return;
        start = end + 1;
    }
}

// Splits a record of quoted comma-separated values. A quote that closes a field before other
// characters ends the quoted part; what follows is kept as it stands. A field's text (a doubled
// quote written once) is moved to its start; it never passes the byte being read.
void SplitQuoted(char* text, size_t size, std::vector<Field>& fields)
{
    size_t i = 0;
    for (;;) {
        const size_t begin = i;
        size_t w = i;
        if (i < size && text[i] == '"') {
            ++i;
            while (i < size) {
                if (text[i] == '"') {
                    if (i + 1 < size && text[i + 1] == '"') {
                        text[w++] = '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text[w++] = text[i++];
            }
        }
        while (i < size && text[i] != ',') text[w++] = text[i++];
        const bool last = i >= size;
        text[w] = '\0';
        fields.push_back({text + begin, w - begin});
        if (last) return;
        ++i; // the comma
    }
}

// A field cut to the width, its blanks trimmed as asked, still ending in a zero.
void FitField(Field& field, size_t width, bool trailing, bool leading)
{
    if (field.size > width) field.size = width;
    if (trailing)
        while (field.size > 0 && field.text[field.size - 1] == ' ') --field.size;
    field.text[field.size] = '\0';
    if (leading)
        while (field.size > 0 && field.text[0] == ' ') ++field.text, --field.size;
}

bool SplitCurrent(ReaderState& s)
{
    s.fields.clear();
    if (!s.haveLine) return false;
    std::string_view body = s.line;
    if (!body.empty() && (body.back() == '\r' || body.back() == '\n')) body.remove_suffix(1);
    s.split.assign(body);
    if (RecordMode(s)) SplitQuoted(s.split.data(), s.split.size(), s.fields);
    else SplitPlain(s.split.data(), s.split.size(), s.separator, s.fields);
    if (s.utf8) {
        // Converted texts live in strings of their own, made once all fields are known.
        if (s.converted.size() < s.fields.size()) s.converted.resize(s.fields.size());
        for (size_t i = 0; i < s.fields.size(); ++i) {
            s.converted[i] = ExchangeBytesToRecordText(std::string_view(s.fields[i].text, s.fields[i].size));
            s.fields[i] = {s.converted[i].data(), s.converted[i].size()};
        }
    }
    const size_t width = size_t(Width(s));
    for (Field& field : s.fields) FitField(field, width, s.trimTrailing, s.trimLeading);
    return true;
}

// Reads the next line; at the end the last line read stays the current one.
bool ReadOne(ReaderState& s)
{
    const bool ok = RecordMode(s) ? ReadQuotedRecord(s.input, s.next) : ReadPhysicalLine(s.input, s.next);
    if (!ok) return false;
    s.line.swap(s.next);
    ++s.linesRead;
    s.haveLine = true;
    return true;
}

bool HasHighByte(std::string_view text)
{
    // All bytes or'ed together (a loop the compiler runs many bytes at a time).
    uint8 all = 0;
    for (const char c : text) all |= uint8(c);
    return (all & 0x80) != 0;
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
    if (s.input.Error() != 0) {
        CloseDelimitedReader();
        return false;
    }
    s.lineWidth = int32(std::min(longestLine, kMaxWidth) + 3);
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
    ReaderState& s = State();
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
    // The field's own string: it stays as it is until the next line is read.
    return n >= 0 && size_t(n) < s.fields.size() ? s.fields[size_t(n)].text : "";
}

int32 GetDelimitedFieldCount() { return int32(State().fields.size()); }

int32 GetDelimitedLineNumber() { return State().linesRead; }
