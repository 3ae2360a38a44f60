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
// GuessDelimiter counts the first five separators, in the order it weighs them (the sixth, the
// quoted comma, is the comma again).
constexpr int kGuessedCount = 5;
// The room of a line buffer that is kept from one line to the next; a longer line's is let go.
constexpr size_t kLineRoomKept = 1 << 20;

// A field of the current line: its text, which ends in a zero, and its length.
struct Field {
    char* text;
    size_t size;
};

struct ReaderState {
    bool open = false;
    ExchangeInput input;
    int32 lineBufferSize = 0; // the line reader's buffer: GuessDelimiter reads one less of a line
    // The file is measured in one pass when something needs it: the field width, the number of
    // lines, or the character set of a field that is not ASCII (a mark decides without it).
    bool measured = false;
    bool encodingKnown = false; // whether the file is UTF-8 was found without measuring it
    bool utf8 = false;      // field texts are converted from UTF-8 (known once measured or marked)
    int32 lineWidth = 0;    // longest physical line + 3
    int32 lineCount = 0;    // physical lines of the file
    int32 recordWidth = -1; // longest quoted-comma record + 3, -1 until measured
    int32 recordCount = 0;  // quoted-comma records, with their width
    int32 linesRead = 0;
    bool haveLine = false;
    // The current line (record): its bytes with its line end, or only up to the end of its
    // kDelimitedColumnLimit-th field when it has more (cut); then the input still stands inside
    // it (restPending) until the next line is read.
    std::string line;
    bool lineCut = false;
    bool lineLong = false; // a field of the current line was held only up to kDelimitedFieldLimit
    char cutSeparator = 0;
    int64 lineStart = 0;
    bool restPending = false;
    bool moreFields = false;            // the current line has fields beyond those split
    std::string next;                   // the line being read
    std::string split;                  // the current line cut into its fields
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

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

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

// Just after the `left`-th separator of the bytes, lowering `left` by those met; npos when the
// bytes hold fewer (left then counts down by all of them).
size_t AfterSeparators(std::string_view bytes, char separator, int32& left)
{
    // Each separator takes a byte: bytes shorter than the count cannot hold them all.
    if (bytes.size() < size_t(left)) {
        left -= int32(std::count(bytes.begin(), bytes.end(), separator));
        return std::string_view::npos;
    }
    size_t at = 0;
    while (const void* hit = std::memchr(bytes.data() + at, separator, bytes.size() - at)) {
        at = size_t(static_cast<const char*>(hit) - bytes.data()) + 1;
        if (--left == 0) return at;
    }
    return std::string_view::npos;
}

// Appends bytes of the current field, of which `held` are held already, as far as
// kDelimitedFieldLimit allows; true when some were left out.
bool TakeFieldBytes(std::string& line, std::string_view bytes, size_t& held)
{
    const size_t take =
        std::min(bytes.size(), size_t(kDelimitedFieldLimit) - std::min(held, size_t(kDelimitedFieldLimit)));
    line.append(bytes.substr(0, take));
    held += take;
    return take < bytes.size();
}

// The bytes after the last separator of the bytes (all of them when there is none).
size_t BytesAfterLastSeparator(std::string_view bytes, char separator)
{
    const size_t last = bytes.rfind(separator);
    return last == std::string_view::npos ? bytes.size() : bytes.size() - last - 1;
}

// One physical line with its line end. A line of more than kDelimitedColumnLimit fields at the
// separator is held only up to the end of its last field taken (*cut), the input left just after
// the separator that follows it. A field is held up to kDelimitedFieldLimit bytes and the rest of
// it read through (*longField). False at the end of the text.
bool ReadPhysicalLine(ExchangeInput& in, std::string& line, char separator, bool* cut, bool* longField)
{
    line.clear();
    *cut = false;
    *longField = false;
    if (in.AtEnd()) return false;
    int32 left = kDelimitedColumnLimit; // separators until the line has a field too many
    size_t held = 0;                    // bytes of the current field held
    for (std::string_view span; !(span = in.Available()).empty();) {
        const size_t end = LineEndIn(span);
        const size_t body = end == std::string_view::npos ? span.size() : end;
        if (held + body > size_t(kDelimitedFieldLimit)) {
            // A field may pass the limit here: field by field.
            size_t at = 0;
            for (;;) {
                const void* hit = std::memchr(span.data() + at, separator, body - at);
                const size_t stop = hit ? size_t(static_cast<const char*>(hit) - span.data()) : body;
                *longField = TakeFieldBytes(line, span.substr(at, stop - at), held) || *longField;
                if (!hit) break;
                if (--left == 0) {
                    in.Skip(stop + 1);
                    *cut = true;
                    return true;
                }
                line.push_back(separator);
                held = 0;
                at = stop + 1;
            }
        } else {
            const size_t after = AfterSeparators(span.substr(0, body), separator, left);
            if (after != std::string_view::npos) {
                line.append(span.substr(0, after - 1));
                in.Skip(after);
                *cut = true;
                return true;
            }
            line.append(span.substr(0, body));
            const size_t tail = BytesAfterLastSeparator(span.substr(0, body), separator);
            held = tail == body ? held + body : tail;
        }
        if (end == std::string_view::npos) {
            in.Skip(span.size());
            continue;
        }
        line.push_back(span[end]);
        in.Skip(end + 1);
        ConsumeSecondLineEnd(in);
        break;
    }
    return !line.empty() || in.Error() == 0;
}

// Passes over the rest of a physical line and its line end.
void SkipPhysicalLine(ExchangeInput& in)
{
    for (std::string_view span; !(span = in.Available()).empty();) {
        const size_t end = LineEndIn(span);
        if (end == std::string_view::npos) {
            in.Skip(span.size());
            continue;
        }
        in.Skip(end + 1);
        ConsumeSecondLineEnd(in);
        return;
    }
}

// Where a scan of quoted comma-separated values stands: inside quotes, at the start of a field,
// just after a quote inside quotes (the next byte tells a doubled quote from the closing one).
struct QuoteScan {
    bool quoted = false;
    bool fieldStart = true;
    bool quoteSeen = false;
};

enum class QuoteStep { Byte, FieldEnd, LineEnd };

// One byte of a scan: a comma outside quotes ends a field, a line end outside quotes the record.
QuoteStep ScanByte(QuoteScan& q, char c)
{
    if (q.quoteSeen) {
        q.quoteSeen = false;
        if (c == '"') return QuoteStep::Byte; // doubled: still quoted
        q.quoted = false;
    }
    if (q.quoted) {
        q.quoteSeen = c == '"';
        return QuoteStep::Byte;
    }
    if (IsLineEnd(c)) return QuoteStep::LineEnd;
    if (c == '"' && q.fieldStart) q.quoted = true;
    q.fieldStart = c == ',';
    return c == ',' ? QuoteStep::FieldEnd : QuoteStep::Byte;
}

// Scans bytes of one record: line ends inside quotes belong to it. How many bytes belong to the
// record, through its own line end (*ended) or, when `left` counts commas outside quotes down
// to 0, through the comma that does so. `fieldStart`, when given, is set just after each comma
// outside quotes.
size_t ScanQuoted(std::string_view span, QuoteScan& q, bool* ended, int32* left, size_t* fieldStart = nullptr)
{
    *ended = false;
    for (size_t i = 0; i < span.size(); ++i) {
        const QuoteStep step = ScanByte(q, span[i]);
        if (step == QuoteStep::LineEnd) {
            *ended = true;
            return i + 1;
        }
        if (step == QuoteStep::FieldEnd) {
            if (fieldStart) *fieldStart = i + 1;
            if (left && --*left == 0) return i + 1;
        }
    }
    return span.size();
}

// One record of quoted comma-separated values, its own line end kept at its end. A record of
// more than kDelimitedColumnLimit fields is held as ReadPhysicalLine holds a line (*cut), and so
// is a field longer than kDelimitedFieldLimit (*longField): what is held of it still splits as a
// field (a quote it leaves open is closed).
bool ReadQuotedRecord(ExchangeInput& in, std::string& record, bool* cut, bool* longField)
{
    record.clear();
    *cut = false;
    *longField = false;
    if (in.AtEnd()) return false;
    QuoteScan q;
    int32 left = kDelimitedColumnLimit;
    size_t held = 0;         // bytes of the current field held
    bool dropping = false;   // the rest of the current field is read through
    bool closeQuote = false; // the field was cut inside its quotes
    for (std::string_view span; !(span = in.Available()).empty();) {
        if (!dropping && held + span.size() <= size_t(kDelimitedFieldLimit)) {
            bool ended = false;
            size_t fieldStart = std::string_view::npos;
            const size_t n = ScanQuoted(span, q, &ended, &left, &fieldStart);
            if (left == 0) {
                record.append(span.substr(0, n - 1));
                in.Skip(n);
                *cut = true;
                return true;
            }
            record.append(span.substr(0, n));
            held = fieldStart == std::string_view::npos ? held + n : n - fieldStart;
            in.Skip(n);
            if (ended) {
                ConsumeSecondLineEnd(in);
                break;
            }
            continue;
        }
        // A field may pass the limit here: byte by byte, the held ones appended in runs.
        size_t run = 0;
        for (size_t i = 0; i < span.size(); ++i) {
            const char c = span[i];
            const QuoteScan before = q;
            const QuoteStep step = ScanByte(q, c);
            if (step == QuoteStep::Byte) {
                if (dropping) continue;
                if (held < size_t(kDelimitedFieldLimit)) {
                    ++held;
                    continue;
                }
                record.append(span.substr(run, i - run));
                // Where the held part ends inside the quotes, the quote is closed at the field's
                // end (a quote it ends with closes it there by itself).
                closeQuote = before.quoted && !before.quoteSeen;
                dropping = true;
                *longField = true;
                continue;
            }
            if (!dropping) record.append(span.substr(run, i - run));
            if (dropping && closeQuote) record.push_back('"');
            dropping = closeQuote = false;
            run = i + 1;
            if (step == QuoteStep::FieldEnd && --left == 0) {
                in.Skip(i + 1);
                *cut = true;
                return true;
            }
            record.push_back(c);
            held = 0;
            if (step == QuoteStep::LineEnd) {
                in.Skip(i + 1);
                ConsumeSecondLineEnd(in);
                return true;
            }
        }
        if (!dropping) record.append(span.substr(run));
        in.Skip(span.size());
    }
    if (dropping && closeQuote) record.push_back('"');
    return true;
}

// Passes over the rest of a quoted record from just after a comma outside quotes; with `length`,
// adds the bytes passed over to it. False at the end of the text.
bool SkipQuotedRecord(ExchangeInput& in, int64* length = nullptr)
{
    if (in.AtEnd()) return false;
    QuoteScan q;
    for (std::string_view span; !(span = in.Available()).empty();) {
        bool ended = false;
        const size_t n = ScanQuoted(span, q, &ended, nullptr);
        in.Skip(n);
        if (length) *length += int64(n);
        if (ended) {
            ConsumeSecondLineEnd(in);
            break;
        }
    }
    return true;
}

// The longest quoted record + 3 and the number of records, measured when first asked for (only
// files read as quoted comma-separated values need them).
int32 RecordWidth(ReaderState& s)
{
    if (s.recordWidth >= 0) return s.recordWidth;
    const int64 position = s.input.Position();
    s.input.Seek(0);
    int64 longest = 0;
    int32 records = 0;
    for (int64 length = 0; SkipQuotedRecord(s.input, &length); length = 0) {
        longest = std::max(longest, length);
        if (records < INT32_MAX) ++records;
    }
    s.input.Seek(position);
    s.recordWidth = int32(std::min(longest, kMaxWidth) + 3);
    s.recordCount = records;
    return s.recordWidth;
}

bool HasHighByte(std::string_view text)
{
    // All bytes or'ed together (a loop the compiler runs many bytes at a time).
    uint8 all = 0;
    for (const char c : text) all |= uint8(c);
    return (all & 0x80) != 0;
}

// The bytes a UTF-8 character that begins with this byte takes (1 for a byte that begins none).
size_t Utf8SequenceLength(uint8 lead) { return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4; }

// Whether the bytes of a text given piece by piece are all valid UTF-8, a character split
// between two pieces included, and whether any is not ASCII.
class Utf8Check {
public:
    void Feed(std::string_view bytes)
    {
        if (!HasHighByte(bytes) && tail_.empty()) return;
        high_ = true;
        if (!valid_) return;
        if (!tail_.empty()) {
            const size_t need = Utf8SequenceLength(uint8(tail_[0]));
            const size_t take = std::min(need - tail_.size(), bytes.size());
            tail_.append(bytes.substr(0, take));
            bytes.remove_prefix(take);
            if (tail_.size() < need) return;
            valid_ = plat::IsValidUtf8(tail_);
            tail_.clear();
            if (!valid_) return;
        }
        // A character that the next piece ends waits for it.
        size_t whole = bytes.size();
        for (size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
            const uint8 c = uint8(bytes[bytes.size() - back]);
            if ((c & 0xC0) == 0x80) continue;
            if (Utf8SequenceLength(c) > back) whole = bytes.size() - back;
            break;
        }
        valid_ = plat::IsValidUtf8(bytes.substr(0, whole));
        tail_.assign(bytes.substr(whole));
    }
    bool High() const { return high_; }
    bool Valid() const { return valid_ && tail_.empty(); }
    // Some bytes already are not UTF-8, whatever follows.
    bool Failed() const { return !valid_; }

private:
    bool high_ = false;
    bool valid_ = true;
    std::string tail_;
};

// Adds the counts of the guessed separators in the bytes.
void CountGuessed(std::string_view bytes, int64 (&counts)[kGuessedCount])
{
    for (const char c : bytes)
        for (int i = 0; i < kGuessedCount; ++i) counts[i] += c == kSeparators[i];
}

// One pass over the text from its start: the longest physical line, the number of lines, and
// whether the text is UTF-8. Each line is counted as it passes; none is held. The input is left
// where it stood.
void Measure(ReaderState& s)
{
    if (s.measured) return;
    s.measured = true;
    ExchangeInput& in = s.input;
    const int64 position = in.Position();
    in.Seek(0);
    Utf8Check utf8;
    int64 longest = 0;
    int64 length = 0; // of the line being passed
    int32 lines = 0;
    bool secondLineEnd = false; // the next byte may be the second half of a line end
    for (std::string_view span; !(span = in.Available()).empty();) {
        utf8.Feed(span);
        size_t at = 0;
        if (secondLineEnd && IsLineEnd(span[0])) at = 1;
        secondLineEnd = false;
        while (at < span.size()) {
            const size_t end = LineEndIn(span.substr(at));
            if (end == std::string_view::npos) {
                length += int64(span.size() - at);
                break;
            }
            length += int64(end) + 1;
            longest = std::max(longest, length);
            length = 0;
            if (lines < INT32_MAX) ++lines;
            at += end + 1;
            if (at == span.size()) secondLineEnd = true;
            else if (IsLineEnd(span[at])) ++at;
        }
        in.Skip(span.size());
    }
    // The last line counts without a line end.
    if (length > 0) {
        longest = std::max(longest, length);
        if (lines < INT32_MAX) ++lines;
    }
    in.Seek(position);
    s.lineWidth = int32(std::min(longest, kMaxWidth) + 3);
    s.lineCount = lines;
    if (in.Encoding() == ExchangeEncoding::Bytes && !s.encodingKnown) s.utf8 = utf8.High() && utf8.Valid();
}

// Whether a file without a mark is UTF-8: its bytes from the start, up to the first that are not
// (a file picked by mistake says so at once) or through to the end. The input is left where it
// stood; a measured file knows it already.
void KnowEncoding(ReaderState& s)
{
    if (s.measured || s.encodingKnown) return;
    s.encodingKnown = true;
    ExchangeInput& in = s.input;
    if (in.Encoding() != ExchangeEncoding::Bytes) return;
    const int64 position = in.Position();
    in.Seek(0);
    Utf8Check utf8;
    for (std::string_view span; !utf8.Failed() && !(span = in.Available()).empty();) {
        utf8.Feed(span);
        in.Skip(span.size());
    }
    in.Seek(position);
    s.utf8 = utf8.High() && utf8.Valid();
}

// The fields are cut out of a copy of the line in place: each ends in a zero written over its
// separator, so that reading a line makes no strings of its own. At most kDelimitedColumnLimit
// fields are taken; true when the line has more.

// Splits a physical line at the separator.
bool SplitPlain(char* text, size_t size, char separator, std::vector<Field>& fields)
{
    size_t start = 0;
    for (;;) {
        if (fields.size() == size_t(kDelimitedColumnLimit)) return true;
        const void* hit = std::memchr(text + start, separator, size - start);
        const size_t end = hit ? size_t(static_cast<const char*>(hit) - text) : size;
        text[end] = '\0';
        fields.push_back({text + start, end - start});
        if (!hit) return false;
        start = end + 1;
    }
}

// Splits a record of quoted comma-separated values. A quote that closes a field before other
// characters ends the quoted part; what follows is kept as it stands. A field's text (a doubled
// quote written once) is moved to its start; it never passes the byte being read.
bool SplitQuoted(char* text, size_t size, std::vector<Field>& fields)
{
    size_t i = 0;
    for (;;) {
        if (fields.size() == size_t(kDelimitedColumnLimit)) return true;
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
        if (last) return false;
        ++i; // the comma
    }
}

// A field's blanks trimmed as asked, still ending in a zero.
void TrimField(Field& field, bool trailing, bool leading)
{
    if (trailing)
        while (field.size > 0 && field.text[field.size - 1] == ' ') --field.size;
    field.text[field.size] = '\0';
    if (leading)
        while (field.size > 0 && field.text[0] == ' ') ++field.text, --field.size;
}

// Reads the next line; at the end the last line read stays the current one.
bool ReadOne(ReaderState& s)
{
    if (s.restPending) {
        if (RecordMode(s)) SkipQuotedRecord(s.input);
        else SkipPhysicalLine(s.input);
        s.restPending = false;
    }
    const int64 start = s.input.Position();
    bool cut = false;
    bool longField = false;
    const bool ok = RecordMode(s) ? ReadQuotedRecord(s.input, s.next, &cut, &longField)
                                  : ReadPhysicalLine(s.input, s.next, s.separator, &cut, &longField);
    if (!ok) return false;
    s.line.swap(s.next);
    // A line that was long once does not keep its room.
    if (s.next.capacity() > kLineRoomKept) std::string().swap(s.next);
    s.lineStart = start;
    s.lineCut = cut;
    s.lineLong = longField;
    s.cutSeparator = s.separator;
    s.restPending = cut;
    ++s.linesRead;
    s.haveLine = true;
    return true;
}

bool SplitCurrent(ReaderState& s)
{
    s.fields.clear();
    s.moreFields = false;
    if (!s.haveLine) return false;
    // A line held only in part at another separator is read again for this one.
    if ((s.lineCut || s.lineLong) && s.cutSeparator != s.separator && !RecordMode(s)) {
        s.input.Seek(s.lineStart);
        s.restPending = false;
        --s.linesRead;
        if (!ReadOne(s)) return false;
    }
    std::string_view body = s.line;
    if (!body.empty() && IsLineEnd(body.back())) body.remove_suffix(1);
    if (s.split.capacity() > kLineRoomKept && body.size() <= kLineRoomKept) std::string().swap(s.split);
    s.split.assign(body);
    s.moreFields = RecordMode(s) ? SplitQuoted(s.split.data(), s.split.size(), s.fields)
                                 : SplitPlain(s.split.data(), s.split.size(), s.separator, s.fields);
    s.moreFields = s.moreFields || s.lineCut;
    // Whether a field that is not ASCII is UTF-8 depends on the whole file.
    if (!s.measured && !s.encodingKnown && !s.utf8 && HasHighByte(s.split)) KnowEncoding(s);
    if (s.utf8) {
        // Converted texts live in strings of their own, made once all fields are known.
        if (s.converted.size() < s.fields.size()) s.converted.resize(s.fields.size());
        for (size_t i = 0; i < s.fields.size(); ++i) {
            s.converted[i] = ExchangeBytesToRecordText(std::string_view(s.fields[i].text, s.fields[i].size));
            s.fields[i] = {s.converted[i].data(), s.converted[i].size()};
        }
    }
    // No field is longer than the field width (its line or record + 3): nothing is cut.
    for (Field& field : s.fields) TrimField(field, s.trimTrailing, s.trimLeading);
    return true;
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

    s.lineBufferSize = lineBufferSize;
    // A file with a byte-order mark is UTF-8 once read; another is measured when asked.
    s.utf8 = s.input.Encoding() != ExchangeEncoding::Bytes;
    s.fields.reserve(size_t(std::min(fieldCapacity, kDelimitedColumnLimit)));
    s.open = true;
    RewindDelimitedReader();
    return true;
}

void CloseDelimitedReader()
{
    ReaderState& s = State();
    s.input.Detach();
    // Swapped with a fresh state, so that the line buffers' room goes with the old one (assigning
    // an empty string would keep it).
    ReaderState fresh;
    std::swap(s, fresh);
}

int32 GetDelimitedFieldWidth()
{
    ReaderState& s = State();
    if (!s.open) return 0;
    if (RecordMode(s)) return RecordWidth(s);
    Measure(s);
    return s.lineWidth;
}

char GuessDelimiter()
{
    ReaderState& s = State();
    if (!s.open) return ',';
    // The first line as the line reader gives it: at most the buffer size less 1 characters.
    int64 counts[kGuessedCount] = {};
    s.input.Seek(0);
    size_t left = size_t(s.lineBufferSize - 1);
    for (std::string_view span; left > 0 && !(span = s.input.Available()).empty();) {
        span = span.substr(0, std::min(left, LineEndIn(span)));
        CountGuessed(span, counts);
        s.input.Skip(span.size());
        left -= span.size();
        if (s.input.Available().empty() || IsLineEnd(s.input.Available()[0])) break;
    }
    auto count = [&](char c) { return counts[std::find(kSeparators, kSeparators + kGuessedCount, c) - kSeparators]; };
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
    s.lineCut = false;
    s.restPending = false;
    s.moreFields = false;
    s.fields.clear();
}

bool ReadNextDelimitedLine()
{
    ReaderState& s = State();
    if (!s.open) return false;
    s.fields.clear();
    s.moreFields = false;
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
            s.moreFields = false;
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

bool DelimitedLineHasMoreFields() { return State().moreFields; }

bool DelimitedLineHasLongField() { return State().haveLine && State().lineLong; }

int32 GetDelimitedLineCount()
{
    ReaderState& s = State();
    if (!s.open) return 0;
    if (!RecordMode(s)) {
        Measure(s);
        return s.lineCount;
    }
    RecordWidth(s);
    return s.recordCount;
}
