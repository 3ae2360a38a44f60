#include "database/VCard.h"

#include "database/Base64.h"
#include "database/ExchangeText.h"
#include "database/QuotedPrintable.h"
#include "platform/AsciiText.h"
#include "platform/ByteWords.h"
#include "platform/Cp1252.h"
#include "platform/SlotText.h"
#include "platform/StringAppender.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr size_t kFoldWidth = 75;
constexpr int32 kCategoryCount = kDbCategoryCount;
constexpr const char* kNameParam = "X-PELLMORA-NAME";
constexpr const char* kCategoryBitsProperty = "X-PELLMORA-CATEGORIES";
constexpr const char* kCategoryNamesProperty = "X-PELLMORA-CATEGORY-NAMES";

// Field ids with a value slot, in slot order.
constexpr int32 kSlotIds[kVCardSlotCount] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                             14, 15, 16, 17, 19, 20, 21, 22, 25, 26, 27, 28};

bool EqualNoCase(std::string_view a, std::string_view b) { return plat::EqualNoCase1252(a, b); }

bool StartsNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

std::string Upper(std::string_view text) { return plat::ToUpper1252(text); }

// Physical lines, split at CR LF, LF or CR; the line ends are not kept.
std::vector<std::string_view> PhysicalLines(std::string_view text, std::vector<size_t>* starts = nullptr)
{
    std::vector<std::string_view> lines;
    size_t i = 0;
    while (i < text.size()) {
        const size_t end = text.find_first_of("\r\n", i);
        if (starts) starts->push_back(i);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(i));
            break;
        }
        lines.push_back(text.substr(i, end - i));
        i = end + 1;
        if (text[end] == '\r' && i < text.size() && text[i] == '\n') ++i;
    }
    return lines;
}

// Splits a content line into name, parameters and value. Double quotes protect ';' and ':' in
// parameter values; a line whose quotes are never closed is split as if it had none.
bool ParseProperty(std::string_view line, VCardProperty& p, bool honourQuotes = true)
{
    size_t i = line.find_first_of(";:");
    if (i == std::string_view::npos) return false;
    std::string_view name = plat::TrimSpacesAndTabs(line.substr(0, i));
    const size_t dot = name.rfind('.');
    if (dot != std::string_view::npos) name.remove_prefix(dot + 1);
    if (name.empty()) return false;
    p.name = Upper(name);
    p.params.clear();
    while (i < line.size() && line[i] == ';') {
        const size_t start = i + 1;
        bool quoted = false;
        size_t j = start;
        for (; j < line.size(); ++j) {
            if (honourQuotes && line[j] == '"') quoted = !quoted;
            else if (!quoted && (line[j] == ';' || line[j] == ':')) break;
        }
        if (j >= line.size()) return quoted ? ParseProperty(line, p, false) : false;
        p.params.emplace_back(line.substr(start, j - start));
        i = j;
    }
    if (i >= line.size() || line[i] != ':') return false;
    p.value.assign(line.substr(i + 1));
    return true;
}

std::string_view ParamName(std::string_view param)
{
    const size_t eq = param.find('=');
    return eq == std::string_view::npos ? std::string_view() : plat::TrimSpacesAndTabs(param.substr(0, eq));
}

std::string_view StripQuotes(std::string_view value)
{
    value = plat::TrimSpacesAndTabs(value);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    return value;
}

// The value of a NAME=VALUE parameter, or the whole text of a bare one.
std::string_view ParamValue(std::string_view param)
{
    const size_t eq = param.find('=');
    return StripQuotes(eq == std::string_view::npos ? param : param.substr(eq + 1));
}

int32 EncodingOf(const std::vector<std::string>& params)
{
    bool quoted = false, base64 = false;
    for (const std::string& param : params) {
        const std::string_view name = ParamName(param);
        const std::string_view value = ParamValue(param);
        if (name.empty()) {
            if (EqualNoCase(value, "QUOTED-PRINTABLE")) quoted = true;
            else if (EqualNoCase(value, "BASE64")) base64 = true;
        } else if (EqualNoCase(name, "ENCODING")) {
            if (StartsNoCase(value, "Q")) quoted = true;
            else if (StartsNoCase(value, "B")) base64 = true;
        }
    }
    return base64 ? kVCardBase64 : (quoted ? kVCardQuotedPrintable : kVCardPlain);
}

// The encoding a content line announces (its parameters up to the first ':').
int32 LineEncoding(std::string_view line)
{
    VCardProperty p;
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return kVCardPlain;
    if (!ParseProperty(line, p)) return kVCardPlain;
    return EncodingOf(p.params);
}

// The upper-case types of a property: TYPE=a,b parameters and bare parameters.
std::vector<std::string> TypesOf(const VCardProperty& p)
{
    std::vector<std::string> types;
    for (const std::string& param : p.params) {
        const std::string_view name = ParamName(param);
        if (!name.empty() && !EqualNoCase(name, "TYPE")) {
            if (EqualNoCase(name, "PREF")) types.emplace_back("PREF");
            continue;
        }
        std::string_view value = ParamValue(param);
        while (!value.empty()) {
            const size_t comma = value.find(',');
            types.push_back(Upper(StripQuotes(value.substr(0, comma))));
            if (comma == std::string_view::npos) break;
            value.remove_prefix(comma + 1);
        }
    }
    return types;
}

bool HasType(const std::vector<std::string>& types, std::string_view type)
{
    return std::any_of(types.begin(), types.end(), [&](const std::string& t) { return t == type; });
}

// Splits a value at separators that no backslash escapes; the pieces keep their escapes.
std::vector<std::string_view> SplitComponents(std::string_view value, char separator)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\') {
            ++i;
        } else if (value[i] == separator) {
            parts.push_back(value.substr(start, i - start));
            start = i + 1;
        }
    }
    parts.push_back(value.substr(start));
    return parts;
}

// vCard 3.0 and 4.0 text escapes; vCard 2.1 escapes only ';' and the backslash.
std::string Unescape(std::string_view text, bool version21)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\\' || i + 1 >= text.size()) {
            out.push_back(c);
            continue;
        }
        const char next = text[i + 1];
        if (version21) {
            if (next == ';' || next == '\\') {
                out.push_back(next);
                ++i;
            } else {
                out.push_back(c);
            }
            continue;
        }
        ++i;
        if (next == 'n' || next == 'N') out += "\r\n";
        else out.push_back(next);
    }
    return out;
}

// A parameter value in double quotes, as vCard 3.0 allows it: any character but a control
// character or a double quote. A double quote becomes ' and a line break or other control
// character a blank; carets stay as they are (their escapes belong to vCard 4.0).
std::string QuoteParam(std::string_view text)
{
    std::string out = "\"";
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') out.push_back('\'');
        else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        else if (static_cast<unsigned char>(c) < 32 || c == 127) out.push_back(' ');
        else out.push_back(c);
    }
    return out + "\"";
}

// A vCard 4.0 parameter value: ^' ^^ and ^n stand for a double quote, a caret and a line break.
std::string UnquoteParam(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '^' && i + 1 < text.size()) {
            const char next = text[i + 1];
            if (next == '\'') {
                out.push_back('"');
                ++i;
                continue;
            }
            if (next == '^') {
                out.push_back('^');
                ++i;
                continue;
            }
            if (next == 'n' || next == 'N') {
                out += "\r\n";
                ++i;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

bool IsBase64Char(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' ||
           c == '=' || c == ' ' || c == '\t';
}

// A line of a vCard 2.1 Base64 value written without a leading blank.
bool IsBase64Continuation(std::string_view line)
{
    return !line.empty() && std::all_of(line.begin(), line.end(), IsBase64Char);
}

// A line as a card's BEGIN or END line sees it: trailing blanks do not count, but a line that
// starts with a blank continues the line before it.
std::string_view TrimEnd(std::string_view line)
{
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    return line;
}

bool IsCardEnd(std::string_view line) { return EqualNoCase(TrimEnd(line), "END:VCARD"); }

// Joins folded physical lines into content lines.
std::vector<std::string> UnfoldLines(const std::vector<std::string_view>& lines, bool version21)
{
    std::vector<std::string> out;
    std::string current;
    bool have = false;
    int32 encoding = -1; // of the current line, once its parameters are complete
    size_t searched = 0;  // how far the current line has been searched for the ':'
    auto currentEncoding = [&] {
        if (encoding < 0) {
            if (current.find(':', searched) != std::string::npos) encoding = LineEncoding(current);
            else searched = current.size();
        }
        return encoding < 0 ? kVCardPlain : encoding;
    };
    for (std::string_view line : lines) {
        if (have) {
            const bool blankStart = !line.empty() && (line.front() == ' ' || line.front() == '\t');
            if (currentEncoding() == kVCardQuotedPrintable && !current.empty() && current.back() == '=' &&
                !line.empty() && !IsCardEnd(line)) {
                // A soft line break; in 3.0 and 4.0 cards the next line also carries a folding blank.
                current.pop_back();
                if (blankStart && !version21) line.remove_prefix(1);
                current.append(line);
                continue;
            }
            if (blankStart) {
                current.append(line.substr(1));
                continue;
            }
            if (version21 && currentEncoding() == kVCardBase64 && IsBase64Continuation(line)) {
                current.append(line);
                continue;
            }
            out.push_back(std::move(current));
            current.clear();
            have = false;
        }
        if (line.empty()) continue;
        current.assign(line);
        have = true;
        encoding = -1;
        searched = 0;
    }
    if (have) out.push_back(std::move(current));
    return out;
}

// Appends a content line folded at 75 bytes (never inside a UTF-8 sequence) and CR LF.
void AppendFolded(plat::StringAppender& out, std::string_view line)
{
    size_t limit = kFoldWidth;
    while (line.size() > limit) {
        size_t cut = limit;
        while (cut > 1 && (uint8(line[cut]) & 0xC0) == 0x80) --cut;
        out += line.substr(0, cut);
        out += "\r\n ";
        line.remove_prefix(cut);
        limit = kFoldWidth - 1;
    }
    out += line;
    out += "\r\n";
}

// Eight bytes that go out as they stand: ASCII with no control byte, DEL or byte to escape.
// The tests share the mask of the bytes below 0x80 (a byte x ^ c with c below 0x80 is below 0x80
// where x is), and are or-ed without branches.
constexpr auto PlainWord = [](uint64 word) {
    using plat::kByteOnes;
    const uint64 ascii = ~word & plat::kByteHighs;
    auto is = [&](uint8 c) { return ((word ^ (kByteOnes * c)) - kByteOnes) & ascii; };
    const uint64 control = (word - kByteOnes * 32) & ascii;
    return ((word & plat::kByteHighs) | control | is(127) | is('\\') | is(',') | is(';')) == 0;
};

// The text as UTF-8 with vCard 3.0's escapes, at the end of out: a backslash, ',' and ';' get a
// backslash, a line break (CR LF, CR or LF) becomes \n.
// False when the text holds a control byte that NeedsBase64 counts.
bool AppendEscapedUtf8(plat::StringAppender& out, std::string_view text)
{
    // Most values need nothing done: they are copied whole.
    auto plainByte = [](uint8 b) { return b >= 32 && b < 127 && b != '\\' && b != ',' && b != ';'; };
    auto failingLanes = [](plat::Bytes16 v) { return (v < 32) | (v > 126) | (v == '\\') | (v == ',') | (v == ';'); };
    if (!plat::AnyBytesFail(text, failingLanes, PlainWord, plainByte)) {
        out += text;
        return true;
    }
    // Else written through a pointer into room for the most it can take (three bytes a byte).
    char* to = out.Room(3 * text.size());
    bool clean = true;
    const char* from = text.data();
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        // Eight bytes with nothing to change are copied whole.
        while (i + 8 <= n) {
            const uint64 word = plat::LoadBytes8(from + i);
            if (!PlainWord(word)) break;
            std::memcpy(to, &word, 8);
            to += 8;
            i += 8;
        }
        if (i >= n) break;
        const uint8 b = uint8(from[i]);
        switch (b) {
        case '\\':
        case ',':
        case ';':
            *to++ = '\\';
            *to++ = char(b);
            break;
        case '\r':
        case '\n':
            *to++ = '\\';
            *to++ = 'n';
            if (b == '\r' && i + 1 < n && from[i + 1] == '\n') ++i;
            break;
        default:
            if (b < 0x80) {
                if ((b < 32 && b != '\t') || b == 127) clean = false;
                *to++ = char(b);
            } else {
                const plat::Utf8OfByte& u = plat::Cp1252ByteAsUtf8(b);
                std::memcpy(to, u.bytes, u.length);
                to += u.length;
            }
        }
    }
    out.Advance(to);
    return clean;
}

// Ends the content line that runs from start to the end of out: folded as AppendFolded folds
// it, and CR LF.
void EndLine(plat::StringAppender& out, size_t start)
{
    if (out.size() - start <= kFoldWidth) {
        out += "\r\n";
        return;
    }
    thread_local std::string line;
    line.assign(out.Since(start));
    out.Cut(start);
    AppendFolded(out, line);
}

std::string DecodeDataUri(std::string_view uri)
{
    uri.remove_prefix(5); // "data:"
    const size_t comma = uri.find(',');
    if (comma == std::string_view::npos) return {};
    const std::string_view meta = uri.substr(0, comma);
    const std::string_view data = uri.substr(comma + 1);
    if (meta.size() >= 7 && EqualNoCase(meta.substr(meta.size() - 7), ";base64")) {
        CBase64 codec;
        return codec.DecodeToBuffer(data);
    }
    std::string out;
    for (size_t i = 0; i < data.size(); ++i) {
        if (data[i] == '%' && i + 2 < data.size() && plat::HexDigitValue(data[i + 1]) >= 0 &&
            plat::HexDigitValue(data[i + 2]) >= 0) {
            out.push_back(char(plat::HexDigitValue(data[i + 1]) * 16 + plat::HexDigitValue(data[i + 2])));
            i += 2;
        } else {
            out.push_back(data[i]);
        }
    }
    return out;
}

// A value that must be written in Base64: control bytes other than tab and line ends.
bool NeedsBase64(std::string_view value)
{
    auto control = [](char c) {
        const uint8 b = uint8(c);
        return (b < 32 && b != '\t' && b != '\r' && b != '\n') || b == 127;
    };
    size_t i = 0;
    for (; i + 8 <= value.size(); i += 8) {
        const uint64 word = plat::LoadBytes8(value.data() + i);
        if (!plat::AnyByteBelow(word, 32) && !plat::AnyByteIs(word, 127)) continue;
        if (std::any_of(value.begin() + i, value.begin() + i + 8, control)) return true;
    }
    return std::any_of(value.begin() + i, value.end(), control);
}

std::string Base64Of(std::string_view bytes)
{
    CBase64 codec;
    return codec.Encode(bytes.data(), int32(bytes.size()), -1);
}

std::string CutName(std::string_view name) { return std::string(name.substr(0, kFieldNameSize - 1)); }

} // namespace

// ---- VCardEntry --------------------------------------------------------------------------------

VCardEntry::VCardEntry() { slots_[SlotOf(kFieldImage)].encoding = kVCardBase64; }

VCardEntry::VCardEntry(std::string_view cardText) : VCardEntry()
{
    Parse(cardText);
    FillSlots();
}

int32 VCardEntry::SlotOf(int32 fieldId)
{
    // The slot of each field id, -1 none; the first slot of an id when several hold it.
    static constexpr auto kSlotOfId = [] {
        std::array<int8, kDbFieldCount + 1> table{};
        table.fill(-1);
        for (int32 i = kVCardSlotCount - 1; i >= 0; --i) table[size_t(kSlotIds[i])] = int8(i);
        return table;
    }();
    return fieldId >= 0 && size_t(fieldId) < kSlotOfId.size() ? kSlotOfId[size_t(fieldId)] : -1;
}

void VCardEntry::SetFieldNames(const char (*names)[kFieldNameSize])
{
    for (int32 i = 0; i < kDbFieldCount; ++i) plat::SetSlotText(fieldNames_[i], kFieldNameSize, names ? names[i] : "");
    namesReady_ = false;
}

void VCardEntry::SetCategoryNames(const char (*names)[kDbNameSize])
{
    for (int32 i = 0; i < kCategoryCount; ++i) plat::SetSlotText(categoryNames_[i], kDbNameSize, names ? names[i] : "");
    namesReady_ = false;
}

void VCardEntry::SetField(int32 fieldId, std::string_view value)
{
    const int32 slot = SlotOf(fieldId);
    if (slot < 0) return;
    slots_[slot].value.assign(value);
    if (fieldId == kFieldImage) slots_[slot].encoding = kVCardBase64;
    else slots_[slot].encoding = NeedsBase64(value) ? kVCardBase64 : kVCardPlain;
}

int32 VCardEntry::GetFieldEncoding(int32 fieldId) const
{
    const int32 slot = SlotOf(fieldId);
    return slot < 0 ? kVCardPlain : slots_[slot].encoding;
}

std::string VCardEntry::GetFieldValue(int32 fieldId) const
{
    const int32 slot = SlotOf(fieldId);
    return slot < 0 ? std::string() : slots_[slot].value;
}

void VCardEntry::WriteCard(std::string& out) const
{
    out.clear();
    AppendCard(out);
}

void VCardEntry::PrepareNames() const
{
    if (namesReady_) return;
    for (int32 n = 1; n <= 4; ++n) {
        const std::string_view name(fieldNames_[kFieldUserField1 + n - 2]);
        std::string& head = userFieldHeads_[n - 1];
        head = "USERFIELD" + std::to_string(n);
        if (!IsUnnamedUserFieldName(name)) head += std::string(";") + kNameParam + "=" + QuoteParam(RecordTextToUtf8(name));
    }
    bool named = false;
    std::string names = std::string(kCategoryNamesProperty) + ":";
    for (int32 i = 0; i < kCategoryCount; ++i) {
        categoryNamesEscaped_[i].clear();
        {
            plat::StringAppender escaped(categoryNamesEscaped_[i]);
            AppendEscapedUtf8(escaped, categoryNames_[i]);
        }
        if (i > 0) names += ';';
        named = named || categoryNames_[i][0] != 0;
        names += categoryNamesEscaped_[i];
    }
    categoryNamesLine_.clear();
    if (named) {
        plat::StringAppender line(categoryNamesLine_);
        AppendFolded(line, names);
    }
    namesReady_ = true;
}

void VCardEntry::AppendCard(std::string& out) const
{
    std::string_view values[kDbFieldCount];
    bool base64[kDbFieldCount] = {};
    for (int32 s = 0; s < kVCardSlotCount; ++s) {
        values[kSlotIds[s] - 1] = slots_[s].value;
        base64[kSlotIds[s] - 1] = slots_[s].encoding == kVCardBase64;
    }
    AppendCardOf(out, values, base64);
}

void VCardEntry::AppendCard(std::string& out, const std::string_view* values) const
{
    // The encodings SetField would give: Base64 for a value with a control byte, which writing it
    // finds.
    AppendCardOf(out, values, nullptr);
}

void VCardEntry::AppendCardOf(std::string& cardText, const std::string_view* values, const bool* encoded) const
{
    PrepareNames();
    auto value = [&](int32 id) { return values[id - 1]; };
    // Room ahead for the card as it mostly comes: its values, the heads and the names' lines.
    size_t ahead = 512 + categoryNamesLine_.size();
    for (int32 id = 1; id <= kDbFieldCount; ++id) ahead += value(id).size();
    plat::StringAppender out(cardText, ahead);
    // Each line is put together at the end of out, then folded there. Without encodings given a
    // line is written plain and made again in Base64 when a value turns out to hold a control
    // byte.
    // A single text value: escaped UTF-8, or Base64 of the UTF-8 when it holds control bytes.
    auto single = [&](std::string_view head, int32 id) {
        const std::string_view text = value(id);
        if (text.empty()) return;
        const size_t start = out.size();
        out += head;
        if (!encoded || !encoded[id - 1]) {
            out += ':';
            if (AppendEscapedUtf8(out, text) || encoded) return EndLine(out, start);
            out.Cut(start + head.size());
        }
        out += ";ENCODING=b:";
        out += Base64Of(RecordTextToUtf8(text));
        EndLine(out, start);
    };
    // A structured value of several fields; with a control byte in any of them every component
    // is Base64 on its own.
    auto structured = [&](std::string_view head, std::string_view lead, std::initializer_list<int32> ids,
                          std::string_view tail) {
        bool base64 = encoded && std::any_of(ids.begin(), ids.end(), [&](int32 id) { return encoded[id - 1]; });
        const size_t start = out.size();
        for (;;) {
            out += head;
            out += base64 ? ";ENCODING=b:" : ":";
            out += lead;
            bool first = true, clean = true;
            for (int32 id : ids) {
                if (!first) out += ';';
                first = false;
                if (base64) out += Base64Of(RecordTextToUtf8(value(id)));
                else clean = AppendEscapedUtf8(out, value(id)) && clean;
            }
            if (base64 || clean || encoded) break;
            out.Cut(start);
            base64 = true;
        }
        out += tail;
        EndLine(out, start);
    };

    out += "BEGIN:VCARD\r\nVERSION:3.0\r\n";
    single("DATE", kFieldDate);
    single("SALUTATION", kFieldSalutation);

    structured("N", "", {kFieldLastName, kFieldFirstName}, ";;;");
    // The full name: first and last name with a blank between, else the company; Base64 when it
    // holds a control byte.
    const std::string_view firstName = value(kFieldFirstName);
    const std::string_view lastName = value(kFieldLastName);
    const bool byName = !firstName.empty() || !lastName.empty();
    const size_t fullStart = out.size();
    out += "FN:";
    bool clean = true;
    if (byName) {
        clean = AppendEscapedUtf8(out, firstName);
        if (!firstName.empty() && !lastName.empty()) out += ' ';
        clean = AppendEscapedUtf8(out, lastName) && clean;
    } else {
        clean = AppendEscapedUtf8(out, value(kFieldCompany));
    }
    if (!clean) {
        out.Cut(fullStart);
        std::string full(byName ? firstName : value(kFieldCompany));
        if (byName && !firstName.empty() && !lastName.empty()) full += ' ';
        if (byName) full += lastName;
        out += "FN;ENCODING=b:";
        out += Base64Of(RecordTextToUtf8(full));
    }
    EndLine(out, fullStart);

    single("ORG", kFieldCompany);
    single("TITLE", kFieldTitle);
    single("EMAIL;TYPE=INTERNET", kFieldEMail);
    single("TEL;TYPE=HOME", kFieldPhone1);
    single("TEL;TYPE=WORK", kFieldPhone2);
    single("TEL;TYPE=CELL", kFieldMobile);
    single("TEL;TYPE=FAX", kFieldFax);
    const std::initializer_list<int32> address = {kFieldStreet, kFieldCity, kFieldState, kFieldZipCode,
                                                  kFieldCountry};
    if (std::any_of(address.begin(), address.end(), [&](int32 id) { return !value(id).empty(); }))
        structured("ADR;TYPE=HOME", ";;", address, "");
    single("URL", kFieldWWW);
    for (int32 n = 1; n <= 4; ++n) single(userFieldHeads_[n - 1], kFieldUserField1 + n - 1);

    // Categories: the standard list of the set categories' names, and this program's bits and
    // names.
    uint32 bits = 0;
    const std::string_view bitText = value(kFieldCategories);
    for (size_t i = 0; i < bitText.size() && i < size_t(kCategoryCount); ++i) {
        if (bitText[i] == '1') bits |= 1u << i;
    }
    const size_t listStart = out.size();
    out += "CATEGORIES:";
    bool listed = false;
    for (int32 i = 0; i < kCategoryCount; ++i) {
        if (!(bits & (1u << i)) || categoryNames_[i][0] == 0) continue;
        if (listed) out += ',';
        listed = true;
        out += categoryNamesEscaped_[i];
    }
    if (listed) EndLine(out, listStart);
    else out.Cut(listStart);
    if (bits != 0) {
        out += kCategoryBitsProperty;
        out += ':';
        for (int32 i = 0; i < kCategoryCount; ++i) out += bits & (1u << i) ? '1' : '0';
        out += "\r\n";
    }
    out += categoryNamesLine_;

    single("DPOINT", kFieldDeliveryPoint);
    single("NOTE", kFieldNotes);
    if (!value(kFieldImage).empty()) AppendFolded(out, "PHOTO;ENCODING=b;TYPE=JPEG:" + Base64Of(value(kFieldImage)));
    out += "END:VCARD\r\n";
}

void VCardEntry::Parse(std::string_view cardText)
{
    const std::vector<std::string_view> lines = PhysicalLines(cardText);
    for (std::string_view line : lines) {
        const std::string_view t = TrimEnd(line);
        if (StartsNoCase(t, "VERSION:")) {
            const std::string_view version = plat::TrimSpacesAndTabs(t.substr(8));
            version21_ = version.substr(0, 2) == "2.";
            version40_ = version.substr(0, 2) == "4.";
            break;
        }
    }
    properties_.clear();
    for (const std::string& line : UnfoldLines(lines, version21_)) {
        VCardProperty p;
        if (!ParseProperty(line, p)) continue;
        if (p.name == "BEGIN" || p.name == "END") continue;
        properties_.push_back(std::move(p));
    }
    earlierForm_ = false;
    for (size_t i = 0; i < properties_.size() && !earlierForm_; ++i) {
        const VCardProperty& p = properties_[i];
        if (p.name != "CATEGORIES" || p.params.size() < size_t(kCategoryCount)) continue;
        const std::string_view v = plat::TrimSpacesAndTabs(p.value);
        if (!v.empty() && v.find_first_not_of("01") == std::string_view::npos) {
            earlierForm_ = true;
            earlierCategories_ = i;
        }
    }
}

const VCardProperty* VCardEntry::Find(std::string_view name, std::string_view requiredParam) const
{
    const std::string upper = Upper(name);
    for (const VCardProperty& p : properties_) {
        if (p.name != upper) continue;
        if (requiredParam.empty()) return &p;
        const std::string required = Upper(requiredParam);
        if (HasType(TypesOf(p), required)) return &p;
        for (const std::string& param : p.params) {
            if (EqualNoCase(plat::TrimSpacesAndTabs(param), requiredParam)) return &p;
        }
    }
    return nullptr;
}

std::string VCardEntry::Decode(const VCardProperty& p, std::string_view raw, bool binary) const
{
    const int32 encoding = EncodingOf(p.params);
    std::string bytes;
    if (encoding == kVCardQuotedPrintable) {
        H_CQuoted codec;
        bytes = codec.DecodeToBuffer(raw);
    } else if (encoding == kVCardBase64) {
        CBase64 codec;
        bytes = codec.DecodeToBuffer(raw);
    } else {
        bytes.assign(raw);
    }
    if (binary) return bytes;
    if (encoding != kVCardBase64 && !earlierForm_) bytes = Unescape(bytes, version21_);
    return ExchangeBytesToRecordText(bytes);
}

std::string VCardEntry::Component(const VCardProperty& p, int32 component, char separator) const
{
    if (component < 0) return Decode(p, p.value, false);
    const std::vector<std::string_view> parts = SplitComponents(p.value, separator);
    if (size_t(component) >= parts.size()) return {};
    return Decode(p, parts[size_t(component)], false);
}

std::string VCardEntry::GetPropertyValue(std::string_view name, std::string_view requiredParam, int32 component) const
{
    const VCardProperty* p = Find(name, requiredParam);
    return p ? Component(*p, component) : std::string();
}

std::string VCardEntry::GetPropertyParam(std::string_view name, int32 index) const
{
    const VCardProperty* p = Find(name, "");
    if (!p || index < 0 || size_t(index) >= p->params.size()) return {};
    return p->params[size_t(index)];
}

void VCardEntry::FillSlots()
{
    auto set = [&](int32 id, std::string value) { slots_[SlotOf(id)].value = std::move(value); };
    auto whole = [&](std::string_view name) { return GetPropertyValue(name, "", -1); };

    set(kFieldDate, whole("DATE"));
    set(kFieldSalutation, whole("SALUTATION"));
    if (const VCardProperty* n = Find("N", "")) {
        set(kFieldLastName, Component(*n, 0));
        set(kFieldFirstName, Component(*n, 1));
    } else {
        // Without N (allowed in vCard 4.0) the formatted name gives both, unless it names the
        // organisation.
        const std::string full = whole("FN");
        if (!full.empty() && full != GetPropertyValue("ORG", "", 0)) {
            const size_t blank = full.rfind(' ');
            if (blank == std::string::npos) {
                set(kFieldLastName, full);
            } else {
                set(kFieldFirstName, full.substr(0, blank));
                set(kFieldLastName, full.substr(blank + 1));
            }
        }
    }
    set(kFieldTitle, whole("TITLE"));
    set(kFieldCompany, GetPropertyValue("ORG", "", 0));

    const VCardProperty* adr = Find("ADR", "HOME");
    if (!adr) adr = Find("ADR", "");
    if (adr) {
        const int32 first = earlierForm_ ? 0 : 2;
        const int32 ids[] = {kFieldStreet, kFieldCity, kFieldState, kFieldZipCode, kFieldCountry};
        for (int32 i = 0; i < 5; ++i) set(ids[i], Component(*adr, first + i));
    }

    // Telephone numbers: fax and mobile by type; work and other voice numbers into Phone2 and
    // Phone1, a second number of a kind into the other phone field when that is free.
    for (const VCardProperty& p : properties_) {
        if (p.name != "TEL") continue;
        std::string number = Decode(p, p.value, false);
        if (StartsNoCase(number, "tel:")) number.erase(0, 4);
        if (number.empty()) continue;
        const std::vector<std::string> types = TypesOf(p);
        int32 target = kFieldPhone1, other = kFieldPhone2;
        if (HasType(types, "FAX")) target = other = kFieldFax;
        else if (HasType(types, "CELL")) target = other = kFieldMobile;
        else if (HasType(types, "WORK")) std::swap(target, other);
        if (slots_[SlotOf(target)].value.empty()) set(target, number);
        else if (slots_[SlotOf(other)].value.empty()) set(other, number);
    }

    set(kFieldWWW, whole("URL"));
    const VCardProperty* email = nullptr;
    for (const VCardProperty& p : properties_) {
        if (p.name != "EMAIL") continue;
        if (!email) email = &p;
        if (HasType(TypesOf(p), "PREF")) {
            email = &p;
            break;
        }
    }
    if (email) set(kFieldEMail, Component(*email, -1));

    for (int32 n = 1; n <= 4; ++n) set(kFieldUserField1 + n - 1, whole("USERFIELD" + std::to_string(n)));
    set(kFieldNotes, whole("NOTE"));

    if (const VCardProperty* photo = Find("PHOTO", "")) {
        const std::string_view raw = plat::TrimSpacesAndTabs(photo->value);
        if (EncodingOf(photo->params) != kVCardPlain) set(kFieldImage, Decode(*photo, raw, true));
        else if (StartsNoCase(raw, "data:")) set(kFieldImage, DecodeDataUri(raw));
        // Any other value is a reference to a picture elsewhere, which is never fetched.
    }
    set(kFieldDeliveryPoint, whole("DPOINT"));

    std::string bits;
    if (const VCardProperty* p = Find(kCategoryBitsProperty, "")) bits = std::string(plat::TrimSpacesAndTabs(p->value));
    else if (earlierForm_) bits = std::string(plat::TrimSpacesAndTabs(properties_[earlierCategories_].value));
    if (bits.find_first_not_of("01") != std::string::npos) bits.clear();
    set(kFieldCategories, bits.substr(0, size_t(kCategoryCount)));
}

bool VCardEntry::GetUserFieldName(int32 n, std::string& name) const
{
    name.clear();
    const VCardProperty* p = Find("USERFIELD" + std::to_string(n), "");
    if (!p || p->params.empty()) return false;
    std::string bytes;
    bool found = false;
    for (const std::string& param : p->params) {
        if (EqualNoCase(ParamName(param), kNameParam)) {
            const std::string_view value = ParamValue(param);
            bytes = version40_ ? UnquoteParam(value) : std::string(value);
            found = true;
            break;
        }
    }
    // Earlier versions wrote the name as the first, bare parameter.
    if (!found && (earlierForm_ || p->params[0].find('=') == std::string::npos)) bytes = p->params[0];
    name = CutName(ExchangeBytesToRecordText(bytes));
    if (IsUnnamedUserFieldName(name)) {
        name.clear();
        return false;
    }
    return true;
}

bool VCardEntry::GetCategoryNames(std::vector<std::string>& names) const
{
    names.assign(size_t(kCategoryCount), std::string());
    if (const VCardProperty* p = Find(kCategoryNamesProperty, "")) {
        for (int32 i = 0; i < kCategoryCount; ++i) names[size_t(i)] = CutName(Component(*p, i));
        return true;
    }
    if (!earlierForm_) return false;
    const VCardProperty& p = properties_[earlierCategories_];
    for (int32 i = 0; i < kCategoryCount; ++i)
        names[size_t(i)] = CutName(ExchangeBytesToRecordText(p.params[size_t(i)]));
    return true;
}

std::vector<std::string> VCardEntry::GetCategoryList() const
{
    std::vector<std::string> list;
    if (earlierForm_ || Find(kCategoryBitsProperty, "")) return list;
    for (const VCardProperty& p : properties_) {
        if (p.name != "CATEGORIES") continue;
        for (std::string_view part : SplitComponents(p.value, ',')) {
            std::string name(plat::TrimSpacesAndTabs(Decode(p, part, false)));
            if (!name.empty()) list.push_back(std::move(name));
        }
    }
    return list;
}

// ---- VCardReader -------------------------------------------------------------------------------

VCardReader::VCardReader(FileHandle file)
{
    loadError_ = ReadExchangeFile(file, text_);
    FindCards();
}

VCardReader VCardReader::FromText(std::string text)
{
    VCardReader reader;
    reader.text_ = ExchangeFileText(std::move(text));
    reader.FindCards();
    return reader;
}

void VCardReader::FindCards()
{
    cards_.clear();
    std::vector<size_t> starts;
    const std::vector<std::string_view> lines = PhysicalLines(text_, &starts);
    // Only whole cards count: one without its END line (a file cut off inside it, or a card
    // another BEGIN interrupts) may have lost any of its values, a picture's bytes among them.
    bool open = false;
    Range card;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view t = TrimEnd(lines[i]);
        if (EqualNoCase(t, "BEGIN:VCARD")) {
            card.begin = starts[i];
            open = true;
        } else if (open && EqualNoCase(t, "END:VCARD")) {
            card.end = i + 1 < lines.size() ? starts[i + 1] : text_.size();
            cards_.push_back(card);
            open = false;
        }
    }
}

std::string VCardReader::GetCardText(int32 index) const
{
    if (index < 0 || size_t(index) >= cards_.size()) return {};
    const Range& r = cards_[size_t(index)];
    return text_.substr(r.begin, r.end - r.begin);
}

int32 VCardReader::ParseCard(int32 index)
{
    if (index < 0 || size_t(index) >= cards_.size()) return 1;
    current_ = std::make_unique<VCardEntry>(GetCardText(index));
    return 0;
}

std::string VCardReader::GetFieldText(int32 fieldId) const
{
    return current_ ? current_->GetFieldValue(fieldId) : std::string();
}

void VCardReader::ReadUserFieldNames(char (*names)[kFieldNameSize]) const
{
    if (!names) return;
    bool named[4] = {false, false, false, false};
    for (int32 i = 0; i < CountCards(); ++i) {
        const VCardEntry card(GetCardText(i));
        for (int32 n = 1; n <= 4; ++n) {
            std::string name;
            if (named[n - 1] || !card.GetUserFieldName(n, name)) continue;
            const int32 row = GetFieldTableIndexInList(n, 8);
            if (row > 0) plat::SetSlotText(names[row - 1], kFieldNameSize, name);
            named[n - 1] = true;
        }
        if (named[0] && named[1] && named[2] && named[3]) return;
    }
}

bool VCardReader::ReadCategoryNames(char (*names)[kDbNameSize]) const
{
    if (!names) return false;
    for (int32 i = 0; i < CountCards(); ++i) {
        std::vector<std::string> found;
        if (!VCardEntry(GetCardText(i)).GetCategoryNames(found)) continue;
        for (int32 k = 0; k < kCategoryCount; ++k) plat::SetSlotText(names[k], kDbNameSize, found[size_t(k)]);
        return true;
    }
    return false;
}
