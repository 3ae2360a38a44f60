/*
 * Converts between LDIF text and a list of attributes, and between database field names and LDIF
 * attribute names. Reading goes from the file's bytes to an unfolded line in line_, from there to
 * current_, and ReadRecord gathers these into entry_; writing runs from entry_ through current_ to
 * line_. Both line_ and current_ are shared working space, so reading, formatting or a successful
 * search replaces what a caller had put there. ReadHeader belongs before the first ReadRecord,
 * because it reads past entries in search of a version line. The option and distinguished-name
 * helpers at the end keep no state.
 */
#include "database/Ldif.h"

#include "database/Base64.h"
#include "platform/AsciiText.h"
#include "platform/ByteWords.h"
#include "platform/Cp1252.h"

#include <algorithm>
#include <array>

namespace {

constexpr int32 kBase64Width = 64;

struct FieldMapping {
    const char* field;
    const char* attribute;
    int32 kind;
};

constexpr FieldMapping kMappings[] = {
    {"Date", "date", kLdifPlain},
    {"Salutation", "salutation", kLdifText},
    {"FirstName", "cn", kLdifText},
    {"LastName", "sn", kLdifText},
    {"Title", "title", kLdifText},
    {"Company", "o", kLdifText},
    {"Street", "streetAddress", kLdifText},
    {"City", "location", kLdifText},
    {"State", "st", kLdifText},
    {"ZipCode", "postalCode", kLdifText},
    {"Country", "c", kLdifText},
    {"Phone1", "homePhone", kLdifText},
    {"Phone2", "workPhone", kLdifText},
    {"Mobile", "mobilePhone", kLdifText},
    {"Fax", "faxNumber", kLdifText},
    {"WWW", "url", kLdifText},
    {"EMail", "email", kLdifText},
    {"Image", "jpegphoto", kLdifBinary},
    {"Notes", "xtext", kLdifText},
    {"ImagePath", "xjpegphotopath", kLdifText},
    {"UserField1", "xuserfield1", kLdifText},
    {"UserField2", "xuserfield2", kLdifText},
    {"UserField3", "xuserfield3", kLdifText},
    {"UserField4", "xuserfield4", kLdifText},
    {"UserField5", "xuserfield5", kLdifText},
    {"UserField6", "xuserfield6", kLdifText},
    {"DeliveryPoint", "xdeliverypoint", kLdifPlain},
    {"Categories", "xcategories", kLdifPlain},
};

// The attributes that mail programs' address book exports use, by field.
struct Alias {
    const char* field;
    const char* attribute;
};
// Consulted only on the way to the database, after kMappings, so exports keep the names in
// kMappings. The field has to be spelled exactly as it is there, since its kind is looked up with
// an exact comparison.
constexpr Alias kAliases[] = {
    {"FirstName", "givenName"},
    {"EMail", "mail"},
    {"Phone2", "telephoneNumber"},
    {"Mobile", "mobile"},
    {"Fax", "facsimileTelephoneNumber"},
    {"Street", "street"},
    {"City", "l"},
    {"Notes", "description"},
};

bool EqualNoCase(std::string_view a, std::string_view b) { return plat::EqualNoCase1252(a, b); }

// Without a ';' find gives npos and substr returns the whole name; "jpegphoto;binary" gives
// "jpegphoto".
std::string_view WithoutOptions(std::string_view name) { return name.substr(0, name.find(';')); }

// Plain ASCII ranges, so the answer does not depend on the locale and bytes above 127 do not pass.
bool IsOptionChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

} // namespace

int32 CLDIF::AttachFile(FileHandle file)
{
    // The writing side uses this handle, the reading side input_. It is kept even when Attach
    // fails.
    file_ = file;
    version_ = 0;
    lineStart_ = 0;
    const int32 rc = input_.Attach(file);
    if (rc == 0) return SetFilePos(file, kFromStart, 0);
    return rc;
}

bool CLDIF::IsEndOfFile() const { return !input_.Attached() || input_.AtEnd(); }

int32 CLDIF::ReadLine(bool unfold)
{
    line_.clear();
    if (!input_.Attached()) return 1;
    // Noted before a byte is taken, so that ReadRecord can go back to the start of the line with
    // its continuations.
    lineStart_ = input_.Position();
    if (input_.AtEnd()) return input_.Error() != 0 ? input_.Error() : plat::kErrHandleEof;
    for (;;) {
        const int c = input_.Get();
        if (c < 0) break;
        if (c == '\r' || c == '\n') {
            // Takes the LF of a CR LF pair along with the CR. Otherwise it would be read as an
            // empty line of its own, and the test for a blank below would not see the next line's
            // first byte.
            if (input_.Peek() == '\n') input_.Get();
            // A line that starts with a blank continues the one before it, and just that one blank
            // is dropped: "ab" followed by " cd" gives "abcd".
            if (unfold && input_.Peek() == ' ') {
                input_.Get();
                continue;
            }
            return 0;
        }
        line_.push_back(char(c));
    }
    return input_.Error();
}

std::string CLDIF::TrimBlanks(std::string_view text)
{
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return std::string(text);
}

void CLDIF::ParseLine()
{
    const size_t colon = line_.find(':');
    if (colon == std::string::npos) {
        // Without a colon the whole line becomes the name. An empty line thus gets an empty name,
        // which is how ReadAttributeLine recognises and skips it.
        current_ = LdifAttribute{line_, std::string(), kLdifPlain};
        return;
    }
    current_.name = TrimBlanks(std::string_view(line_).substr(0, colon));
    current_.kind = kLdifPlain;
    std::string_view rest = std::string_view(line_).substr(colon + 1);
    bool base64 = false;
    if (!rest.empty() && rest.front() == ':') {
        base64 = true;
        rest.remove_prefix(1);
    } else if (!rest.empty() && rest.front() == '<') {
        current_.kind = kLdifUrl;
        rest.remove_prefix(1);
        const size_t slashes = rest.find("//");
        if (slashes != std::string_view::npos) rest.remove_prefix(slashes + 2);
    }
    current_.value = TrimBlanks(rest);
    if (base64) {
        CBase64 codec;
        // The blanks were trimmed from the Base64 text, not from the decoded bytes, so blanks that
        // belong to the value survive.
        current_.value = codec.DecodeToBuffer(current_.value);
        current_.kind = kLdifText;
    }
}

int32 CLDIF::ReadAttributeLine()
{
    for (;;) {
        const int32 rc = ReadLine(true);
        if (rc != 0) return rc;
        ParseLine();
        if (current_.name.empty() || current_.name[0] == '#') continue;
        return 0;
    }
}

bool CLDIF::IsVersionLine()
{
    if (!EqualNoCase(current_.name, "version")) return false;
    const std::string v = TrimBlanks(current_.value);
    // Nine digits at most keep the number within an int32, so stoi cannot throw on it.
    if (v.empty() || v.size() > 9 || v.find_first_not_of("0123456789") != std::string::npos) return false;
    version_ = std::stoi(v);
    return version_ == 1;
}

bool CLDIF::ReadHeader()
{
    for (;;) {
        const int32 rc = ReadAttributeLine();
        if (rc == plat::kErrHandleEof) {
            // A file without a version line can still be read: from the start again, ReadRecord
            // finds its entries.
            input_.Seek(0);
            return false;
        }
        if (rc != 0) return false;
        if (IsVersionLine()) return true;
    }
}

void CLDIF::AppendHeader(std::string& out)
{
    SetAttribute("version", "1", kLdifText);
    FormatLine();
    out += line_;
    out += "\r\n";
}

int32 CLDIF::WriteHeader()
{
    std::string text;
    AppendHeader(text);
    return WriteText(text);
}

int32 CLDIF::ReadRecord()
{
    entry_.clear();
    bool inEntry = false;
    for (;;) {
        const int32 rc = ReadAttributeLine();
        if (rc == plat::kErrHandleEof) return inEntry ? 0 : plat::kErrHandleEof;
        if (rc != 0) return rc;
        const bool isDn = EqualNoCase(current_.name, "dn");
        if (isDn && inEntry) {
            // This line opens the next entry. lineStart_ is where ReadLine began it, so the next
            // call reads it again as its first "dn".
            input_.Seek(lineStart_);
            return 0;
        }
        if (isDn) inEntry = true;
        if (inEntry) entry_.push_back(current_);
    }
}

const LdifAttribute* CLDIF::Listed(std::string_view name) const
{
    for (const LdifAttribute& a : entry_) {
        if (EqualNoCase(WithoutOptions(a.name), name)) return &a;
    }
    return nullptr;
}

// Changes entry_ itself: a second call would append sn to cn once more and put another "dn" in
// front. AppendRecord already calls it, so an entry should pass through here once. With cn "A", sn
// "B" and o "C", cn becomes "A B" and the entry starts with dn "cn=A B, o=C".
void CLDIF::PrepareRecord()
{
    // Points into entry_, as cn and o do below. They may be used only until the insert at the end,
    // which moves the elements.
    const LdifAttribute* sn = Listed("sn");
    for (LdifAttribute& a : entry_) {
        if (sn && EqualNoCase(WithoutOptions(a.name), "cn")) {
            a.value += ' ';
            a.value += sn->value;
            break;
        }
    }
    // The distinguished name: the full name, else the organisation, else another value of the
    // entry, never empty.
    const LdifAttribute* cn = Listed("cn");
    std::string fullName = cn ? cn->value : std::string();
    if (fullName.empty() && sn) fullName = sn->value;
    const LdifAttribute* o = Listed("o");
    std::string dn;
    if (!fullName.empty()) dn = "cn=" + EscapeDnValue(fullName);
    if (o && !o->value.empty()) dn += (dn.empty() ? "o=" : ", o=") + EscapeDnValue(o->value);
    if (dn.empty()) {
        for (const LdifAttribute& a : entry_) {
            if (a.kind == kLdifText && !a.value.empty()) {
                dn = "cn=" + EscapeDnValue(a.value);
                break;
            }
        }
    }
    if (dn.empty()) dn = "cn=Unnamed";
    entry_.insert(entry_.begin(), LdifAttribute{"dn", dn, kLdifText});
    // The empty name formats to an empty line, and the CR LF that AppendRecord puts after it ends
    // the entry.
    entry_.push_back(LdifAttribute{std::string(), std::string(), kLdifPlain});
}

bool CLDIF::IsSafeValue(std::string_view value)
{
    if (value.empty()) return true;
    if (value.front() == ' ' || value.front() == ':' || value.front() == '<' || value.back() == ' ') return false;
    auto safeByte = [](uint8 b) { return b != 0 && b != '\n' && b != '\r' && b <= 127; };
    return !plat::AnyWordFails(
        value,
        [&](uint64 word) {
            // Passes eight bytes at once: with none above 127 and none below 14, NUL, LF and CR
            // are ruled out. Failing this test does not yet make the word unsafe, since a tab (9)
            // is below 14 but allowed.
            if (!plat::AnyHighByte(word) && !plat::AnyByteBelow(word, 14)) return true;
            // A word with a tab or another low byte in it is looked at byte by byte.
            for (int32 k = 0; k < 8; ++k) {
                if (!safeByte(uint8(word >> (8 * k)))) return false;
            }
            return true;
        },
        safeByte);
}

void CLDIF::FormatLine()
{
    line_.clear();
    plat::StringAppender line(line_);
    AppendAttributeLine(line, current_.name, current_.value, current_.kind);
}

void CLDIF::AppendAttributeLine(plat::StringAppender& out, std::string_view name, std::string_view value, int32 kind)
{
    if (name.empty()) return;
    out += name;
    const bool binary = kind == kLdifBinary;
    // A URL is written as it stands, without the safety test. Binary values skip the test too and
    // go to Base64 even when they are plain text; their name gains an option, which lookups
    // through WithoutOptions ignore.
    if (binary || (kind != kLdifUrl && !IsSafeValue(value))) {
        CBase64 codec;
        if (binary) out += ";binary";
        out += ":: ";
        out += codec.Encode(value.data(), int32(value.size()), kBase64Width);
        return;
    }
    out += kind == kLdifUrl ? ":< " : ": ";
    out += value;
}

int32 CLDIF::WriteText(std::string_view text)
{
    // Attribute lines can be formatted without a file; only the write needs one.
    if (file_ == kInvalidFileHandle) return 1;
    return WriteFileExact(file_, text.data(), int32(text.size()));
}

int32 CLDIF::WriteLine() { return WriteText(line_ + "\r\n"); }

void CLDIF::AppendRecord(std::string& out)
{
    PrepareRecord();
    for (const LdifAttribute& a : entry_) {
        // FormatLine works from current_, so each attribute is copied there first. Afterwards the
        // empty closing attribute is the current one.
        current_ = a;
        FormatLine();
        out += line_;
        out += "\r\n";
    }
}

int32 CLDIF::WriteRecord()
{
    std::string text;
    AppendRecord(text);
    return WriteText(text);
}

std::string CLDIF::MapFieldName(std::string_view name, bool toDatabase, int32* kindOut) const
{
    for (const FieldMapping& m : kMappings) {
        if (EqualNoCase(toDatabase ? m.attribute : m.field, name)) {
            if (kindOut) *kindOut = m.kind;
            return toDatabase ? m.field : m.attribute;
        }
    }
    if (toDatabase) {
        for (const Alias& a : kAliases) {
            if (!EqualNoCase(a.attribute, name)) continue;
            for (const FieldMapping& m : kMappings) {
                // An alias has no kind of its own and takes that of its field's row: "mail" gives
                // "EMail" with kLdifText.
                if (std::string_view(m.field) == a.field && kindOut) *kindOut = m.kind;
            }
            return a.field;
        }
    }
    return std::string(name);
}

std::vector<std::string> CLDIF::ImportAliases(std::string_view fieldName)
{
    std::vector<std::string> names;
    for (const Alias& a : kAliases) {
        if (EqualNoCase(a.field, fieldName)) names.emplace_back(a.attribute);
    }
    return names;
}

void CLDIF::SetAttribute(std::string_view name, std::string_view value, int32 kind)
{
    current_.name.assign(name);
    current_.value.assign(value);
    current_.kind = kind;
}

void CLDIF::AppendNameOption(std::string_view text)
{
    if (current_.name.empty()) return;
    current_.name += ';';
    current_.name.append(text);
}

std::string CLDIF::GetAttributeName(bool withOptions) const
{
    return withOptions ? current_.name : std::string(WithoutOptions(current_.name));
}

// Each turn of the loop drops one part. For "a;b;c", n = 1 leaves "b;c" and returns "b"; n = 3
// finds no ';' in its third turn and returns an empty string.
std::string CLDIF::GetNamePart(int32 n) const
{
    if (n < 0) return {};
    std::string_view rest = current_.name;
    for (int32 i = 0; i < n; ++i) {
        const size_t semi = rest.find(';');
        if (semi == std::string_view::npos) return {};
        rest.remove_prefix(semi + 1);
    }
    return std::string(rest.substr(0, rest.find(';')));
}

int32 CLDIF::FindAttribute(std::string_view name, bool exactName)
{
    for (size_t i = 0; i < entry_.size(); ++i) {
        const std::string_view listed = exactName ? std::string_view(entry_[i].name) : WithoutOptions(entry_[i].name);
        if (EqualNoCase(listed, name)) {
            // This is a copy, so changes made to it reach the entry only through UpdateAttribute
            // with the index returned. When nothing matches, current_ stays as it was.
            current_ = entry_[i];
            return int32(i);
        }
    }
    return -1;
}

bool CLDIF::UpdateAttribute(int32 index)
{
    if (index < 0 || size_t(index) >= entry_.size()) return false;
    entry_[size_t(index)] = current_;
    return true;
}

void CLDIF::AddAttribute(bool merge)
{
    if (merge) {
        for (LdifAttribute& a : entry_) {
            // Stricter than FindAttribute: letter case and options count here, so "xtext" and
            // "xtext;a" stay separate attributes.
            if (a.name != current_.name) continue;
            a.value += ' ';
            a.value += current_.value;
            current_ = a;
            return;
        }
    }
    entry_.push_back(current_);
}

void CLDIF::InsertAttributeAt(int32 index)
{
    // A negative index inserts at the front, and one beyond the end appends.
    const size_t at = std::clamp<size_t>(index < 0 ? 0 : size_t(index), 0, entry_.size());
    entry_.insert(entry_.begin() + std::ptrdiff_t(at), current_);
}

std::string EncodeLdifOption(std::string_view name)
{
    // A name that starts with "x-" is encoded even if its characters are plain, so that
    // DecodeLdifOption cannot take it for hex digits. "A B" contains a blank and becomes
    // "x-412042".
    const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), IsOptionChar) &&
                       !(name.size() >= 2 && EqualNoCase(name.substr(0, 2), "x-"));
    if (plain) return std::string(name);
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "x-";
    for (char c : name) {
        out += kHex[uint8(c) >> 4];
        out += kHex[uint8(c) & 0x0F];
    }
    return out;
}

std::string DecodeLdifOption(std::string_view option)
{
    if (option.size() < 2 || !EqualNoCase(option.substr(0, 2), "x-")) return std::string(option);
    const std::string_view hex = option.substr(2);
    // Only an even number of hex digits is decoded, and anything else comes back unchanged. "x-41"
    // gives 4 * 16 + 1 = 65, which is 'A'; a bare "x-" gives the empty name, which
    // EncodeLdifOption writes that way.
    if (hex.size() % 2 != 0 || !std::all_of(hex.begin(), hex.end(), [](char c) { return plat::HexDigitValue(c) >= 0; }))
        return std::string(option);
    std::string out;
    for (size_t i = 0; i < hex.size(); i += 2) out.push_back(char(plat::HexDigitValue(hex[i]) * 16 + plat::HexDigitValue(hex[i + 1])));
    return out;
}

void AppendEscapedDnValue(std::string& out, std::string_view value)
{
    // The bytes a backslash goes before anywhere, and NUL, which becomes \00.
    static constexpr auto kEscaped = [] {
        std::array<bool, 256> table{};
        for (const char c : std::string_view(",+\"\\<>;")) table[uint8(c)] = true;
        table[0] = true;
        return table;
    }();
    size_t run = 0; // where the bytes not yet appended start
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        const bool edge = (i == 0 && (c == '#' || c == ' ')) || (i + 1 == value.size() && c == ' ');
        if (!kEscaped[uint8(c)] && !edge) continue;
        out.append(value.data() + run, i - run);
        // For a byte other than NUL only the backslash goes out here; run stays on the byte, which
        // leaves with the next stretch. "a,b" is appended as "a", then the backslash, then ",b".
        // NUL is replaced altogether, so run moves past it.
        out += c == '\0' ? std::string_view("\\00") : std::string_view("\\");
        run = c == '\0' ? i + 1 : i;
    }
    out.append(value.data() + run, value.size() - run);
}

std::string EscapeDnValue(std::string_view value)
{
    std::string out;
    AppendEscapedDnValue(out, value);
    return out;
}
