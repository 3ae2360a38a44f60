#include "database/RecordExchange.h"

#include "database/DelimitedReader.h"
#include "database/ExchangeText.h"
#include "database/Ldif.h"
#include "database/VCard.h"
#include "platform/ByteCodec.h"
#include "platform/Cp1252.h"
#include "platform/Emf.h"
#include "platform/SlotText.h"
#include "support/MemoryHandle.h"
#include "support/Strings.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kMaxText = 255;
constexpr size_t kMaxName = kFieldNameSize - 1;

// Sets a record's date order for the length of a scope.
class DateOrderScope {
public:
    DateOrderScope(DbRecordBuffer& record, int32 order) : record_(record), previous_(record.DateOrder())
    {
        record.SetDateOrder(order);
    }
    ~DateOrderScope() { record_.SetDateOrder(previous_); }
    DateOrderScope(const DateOrderScope&) = delete;
    DateOrderScope& operator=(const DateOrderScope&) = delete;

private:
    DbRecordBuffer& record_;
    int32 previous_;
};

bool IsMemoField(int32 id) { return id == kFieldNotes || id == kFieldImage; }

constexpr uint64 kByteOnes = 0x0101010101010101ull;
constexpr uint64 kByteHighs = 0x8080808080808080ull;
// The high bit of each byte of the word that is 0, or (BytesBelow14) below 14: no tab, LF or CR
// lies in a word that gives 0. (A byte above one marked may be marked as well.)
uint64 ZeroBytes(uint64 word) { return (word - kByteOnes) & ~word & kByteHighs; }
uint64 BytesBelow14(uint64 word) { return (word - kByteOnes * 14) & ~word & kByteHighs; }

// Line breaks and tabs as blanks, as the delimited text has them.
void FlattenBreaks(char* text, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        if (text[i] == '\r' || text[i] == '\n' || text[i] == '\t') text[i] = ' ';
    }
}

// Copies the text with line breaks and tabs as blanks and, with doubleQuotes, every '"' twice;
// the end of what it wrote. Eight bytes at a time go over whole when none of them needs that.
char* CopyFlattened(char* to, std::string_view text, bool doubleQuotes)
{
    auto put = [&](char c) {
        if (c == '\r' || c == '\n' || c == '\t') c = ' ';
        *to++ = c;
        if (doubleQuotes && c == '"') *to++ = '"';
    };
    const char* from = text.data();
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64 word;
        std::memcpy(&word, from + i, 8);
        uint64 special = BytesBelow14(word);
        if (doubleQuotes) special |= ZeroBytes(word ^ (kByteOnes * uint8('"')));
        if (special == 0) {
            std::memcpy(to, &word, 8);
            to += 8;
            continue;
        }
        for (size_t k = i; k < i + 8; ++k) put(from[k]);
    }
    for (; i < text.size(); ++i) put(from[i]);
    return to;
}

// The record's own memo file.
class RecordMemo : public ExchangeMemo {
public:
    std::string ReadMemo(DbRecordBuffer& record, int32 fieldId) override
    {
        std::string bytes;
        (void)record.ReadMemoBytes(fieldId, bytes, nullptr); // a block that cannot be read gives nothing
        return bytes;
    }
    bool WriteMemo(DbRecordBuffer& record, int32 fieldId, std::string_view bytes, int32 kind, uint32 type) override
    {
        return record.SetFieldValue(fieldId, bytes.data(), int32(bytes.size()), kind, int32(type));
    }
};

ExchangeMemo& MemoOf(ExchangeMemo* memo)
{
    static RecordMemo own;
    return memo ? *memo : own;
}

// A field's value: stored text (dates in the record's order, Categories as 14 '0'/'1'), the
// Notes text without a terminator, the Image bytes. Without an ExchangeMemo a memo block comes
// from the record's memo file, and the error of its read goes into *error (else left as it is).
std::string FieldValue(DbRecordBuffer& record, int32 id, ExchangeMemo* memo, bool flatten, int32* error)
{
    std::string value;
    if (IsMemoField(id)) {
        if (memo) {
            value = memo->ReadMemo(record, id);
        } else if (const int32 rc = record.ReadMemoBytes(id, value, nullptr); rc != 0) {
            *error = rc;
            return value;
        }
        if (id == kFieldNotes) {
            while (!value.empty() && value.back() == '\0') value.pop_back();
            if (flatten) FlattenBreaks(value.data(), value.size());
        }
        return value;
    }
    return record.GetFieldValueBytes(id, flatten, nullptr, nullptr);
}

// The texts of a record's fields where they lie (DbRecordBuffer::FieldTexts), taken again after
// a memo field's value is made: a block of the wrong kind is dropped from its field then.
class RecordTexts {
public:
    explicit RecordTexts(const DbRecordBuffer& record) : record_(record) { record.FieldTexts(texts_); }
    std::string_view operator[](int32 id) const { return texts_[id - 1]; }
    void Refresh() { record_.FieldTexts(texts_); }

private:
    const DbRecordBuffer& record_;
    std::string_view texts_[kDbFieldCount];
};

// A field's value as FieldValue makes it, but a plain text field's is its text where it lies in
// the record, never flattened (made is left alone then).
std::string_view ValueOf(DbRecordBuffer& record, RecordTexts& texts, int32 id, ExchangeMemo* memo, bool flatten,
                         int32* error, std::string& made)
{
    if (record.Descriptor(id).kind == kFieldKindText) return texts[id];
    made = FieldValue(record, id, memo, flatten, error);
    if (IsMemoField(id)) texts.Refresh();
    return made;
}

void StoreText(DbRecordBuffer& record, int32 id, std::string_view text)
{
    if (text.size() > kMaxText) text = text.substr(0, kMaxText);
    // A plain text field takes the text as it is; a date (into stored form) and the other kinds
    // go through the value conversion.
    if (record.Descriptor(id).kind == kFieldKindText) record.SetFieldText(id, text);
    else record.SetFieldValue(id, text.data(), int32(text.size()), 0, 0);
}

bool StoreMemo(DbRecordBuffer& record, int32 id, std::string_view bytes, ExchangeMemo* memo)
{
    if (bytes.empty()) return true;
    if (id == kFieldNotes) return MemoOf(memo).WriteMemo(record, id, bytes, kMemoKindText, 0);
    return MemoOf(memo).WriteMemo(record, id, bytes, kMemoKindPicture,
                                  IsEnhancedMetafile(bytes) ? kPictureWmf : kPictureJpeg);
}

// Imported records are neither blank nor changed nor moved.
void ClearImportFlags(DbRecordBuffer& record)
{
    record.SetFlag(kRecordMustMove, false);
    record.SetFlag(kRecordBlank, false);
    record.SetFlag(kRecordChanged, false);
}

uint32 BitsOf(std::string_view text)
{
    uint32 bits = 0;
    const std::string head(text.substr(0, kDbCategoryCount));
    BitStringToInt(head.c_str(), int16(head.size()), &bits);
    return bits;
}

// A text value without its NUL bytes: stored text ends at the first one, so one kept inside a
// field would hide the rest of it.
std::string WithoutNuls(std::string text)
{
    std::erase(text, '\0');
    return text;
}

// Stored text of a file's value, cut to the longest value a field takes.
std::string TextOf(std::string_view bytes)
{
    std::string text = WithoutNuls(ExchangeBytesToRecordText(bytes));
    if (text.size() > kMaxText) text.resize(kMaxText);
    return text;
}

} // namespace

bool IsEnhancedMetafile(std::string_view bytes)
{
    return plat::EmfLength(reinterpret_cast<const uint8*>(bytes.data()), bytes.size()) != 0;
}

// ---- vCard -------------------------------------------------------------------------------------

int32 FillVCardEntry(VCardEntry& entry, DbRecordBuffer& record, const DbFileHeader& header, ExchangeMemo* memo)
{
    entry.SetCategoryNames(header.categoryNames);
    entry.SetFieldNames(header.fieldNames);
    return FillVCardFields(entry, record, memo);
}

int32 FillVCardFields(VCardEntry& entry, DbRecordBuffer& record, ExchangeMemo* memo)
{
    const DateOrderScope stored(record, kDateOrderStored);
    RecordTexts texts(record);
    int32 error = 0;
    std::string made;
    for (int32 id = 1; id <= kDbFieldCount && error == 0; ++id)
        entry.SetField(id, ValueOf(record, texts, id, memo, false, &error, made));
    return error;
}

bool StoreVCardCard(const VCardReader& reader, DbRecordBuffer& record, const DbFileHeader& header,
                    ExchangeMemo* memo)
{
    const VCardEntry* card = reader.CurrentEntry();
    if (!card) return false;
    record.Clear();
    const DateOrderScope stored(record, kDateOrderStored);
    bool ok = true;
    for (int32 id = 1; id <= kDbFieldCount; ++id) {
        const std::string value = card->GetFieldValue(id);
        if (id == kFieldCategories && value.empty()) {
            // Another program's card: its category names that match the database's.
            uint32 bits = 0;
            for (const std::string& name : card->GetCategoryList()) {
                for (int32 i = 0; i < kDbCategoryCount; ++i) {
                    if (header.categoryNames[i][0] && plat::EqualNoCase1252(name, header.categoryNames[i]))
                        bits |= 1u << i;
                }
            }
            if (bits) record.SetCategoryBits(bits);
            continue;
        }
        if (id == kFieldImage) {
            ok = StoreMemo(record, id, value, memo) && ok;
            continue;
        }
        const std::string text = WithoutNuls(value);
        if (text.empty()) continue;
        if (id == kFieldNotes) ok = StoreMemo(record, id, text, memo) && ok;
        else StoreText(record, id, text);
    }
    ClearImportFlags(record);
    return ok;
}

void ReadVCardNames(const VCardReader& reader, DbFileHeader& header)
{
    reader.ReadUserFieldNames(header.fieldNames);
    reader.ReadCategoryNames(header.categoryNames);
}

// ---- LDIF --------------------------------------------------------------------------------------

int32 FillLdifEntry(CLDIF& ldif, DbRecordBuffer& record, const DbFileHeader& header, ExchangeMemo* memo)
{
    const DateOrderScope stored(record, kDateOrderStored);
    ldif.ClearAttributes();
    RecordTexts texts(record);
    int32 error = 0;
    std::string made;
    for (int32 id = 1; id <= kDbFieldCount; ++id) {
        const std::string_view value = ValueOf(record, texts, id, memo, false, &error, made);
        if (error != 0) return error;
        if (value.empty()) continue;
        std::string fieldName;
        GetFieldName(id, fieldName, false);
        int32 kind = kLdifText;
        const std::string attribute = ldif.MapFieldName(fieldName, false, &kind);
        ldif.SetAttribute(attribute, id == kFieldImage ? std::string(value) : RecordTextToUtf8(value), kind);
        if (IsUserFieldId(id) && !IsUnnamedUserFieldName(header.fieldNames[id - 1]))
            ldif.AppendNameOption(EncodeLdifOption(RecordTextToUtf8(header.fieldNames[id - 1])));
        if (id == kFieldCategories) {
            for (const auto& name : header.categoryNames) ldif.AppendNameOption(EncodeLdifOption(RecordTextToUtf8(name)));
        }
        ldif.AddAttribute(true);
    }
    return 0;
}

LdifExport::LdifExport(const DbFileHeader& header) : header_(header)
{
    // Each field's attribute as FillLdifEntry names it.
    CLDIF names;
    for (int32 id = 1; id <= kDbFieldCount; ++id) {
        std::string fieldName;
        GetFieldName(id, fieldName, false);
        Attribute& a = attributes_[id - 1];
        a.kind = kLdifText;
        names.SetAttribute(names.MapFieldName(fieldName, false, &a.kind), {}, a.kind);
        if (IsUserFieldId(id) && !IsUnnamedUserFieldName(header.fieldNames[id - 1]))
            names.AppendNameOption(EncodeLdifOption(RecordTextToUtf8(header.fieldNames[id - 1])));
        if (id == kFieldCategories) {
            for (const auto& name : header.categoryNames) names.AppendNameOption(EncodeLdifOption(RecordTextToUtf8(name)));
        }
        a.name = names.GetAttributeName(true);
        const std::string bare = names.GetAttributeName(false);
        a.isCn = plat::EqualNoCase1252(bare, "cn");
        a.isSn = plat::EqualNoCase1252(bare, "sn");
        a.isO = plat::EqualNoCase1252(bare, "o");
        // Two fields of one name would be merged into one attribute, a field without a name
        // would end the entry early: such entries are made the general way.
        if (a.name.empty()) direct_ = false;
        for (int32 other = 1; other < id; ++other) {
            if (attributes_[other - 1].name == a.name) direct_ = false;
        }
    }
}

int32 LdifExport::AppendRecord(std::string& out, DbRecordBuffer& record, ExchangeMemo* memo)
{
    if (!direct_) {
        const int32 rc = FillLdifEntry(general_, record, header_, memo);
        if (rc == 0) general_.AppendRecord(out);
        return rc;
    }
    // The values as FillLdifEntry lists them (UTF-8; the picture as it is), empty for a field
    // left out.
    const DateOrderScope stored(record, kDateOrderStored);
    RecordTexts texts(record);
    std::string_view values[kDbFieldCount];
    int32 cn = 0, sn = 0, o = 0;
    int32 error = 0;
    for (int32 id = 1; id <= kDbFieldCount; ++id) {
        std::string& made = made_[id - 1];
        std::string_view value = ValueOf(record, texts, id, memo, false, &error, made);
        if (error != 0) return error;
        if (id != kFieldImage && std::any_of(value.begin(), value.end(), [](char c) { return uint8(c) >= 0x80; })) {
            utf8_[id - 1].clear();
            plat::AppendCp1252AsUtf8(utf8_[id - 1], value);
            value = utf8_[id - 1];
        }
        values[id - 1] = value;
        if (value.empty()) continue;
        const Attribute& a = attributes_[id - 1];
        if (a.isCn && !cn) cn = id;
        if (a.isSn && !sn) sn = id;
        if (a.isO && !o) o = id;
    }
    // As CLDIF::PrepareRecord completes the entry: the common name with the last name after it,
    // the distinguished name first, an empty line last.
    if (cn && sn) {
        fullName_.assign(values[cn - 1]);
        fullName_ += ' ';
        fullName_ += values[sn - 1];
        values[cn - 1] = fullName_;
    }
    const std::string_view full = cn ? values[cn - 1] : (sn ? values[sn - 1] : std::string_view());
    dn_.clear();
    if (!full.empty()) {
        dn_ += "cn=";
        AppendEscapedDnValue(dn_, full);
    }
    if (o) {
        dn_ += dn_.empty() ? "o=" : ", o=";
        AppendEscapedDnValue(dn_, values[o - 1]);
    }
    for (int32 id = 1; dn_.empty() && id <= kDbFieldCount; ++id) {
        if (attributes_[id - 1].kind == kLdifText && !values[id - 1].empty()) {
            dn_ += "cn=";
            AppendEscapedDnValue(dn_, values[id - 1]);
        }
    }
    if (dn_.empty()) dn_ = "cn=Unnamed";
    CLDIF::AppendAttributeLine(out, "dn", dn_, kLdifText);
    out += "\r\n";
    for (int32 id = 1; id <= kDbFieldCount; ++id) {
        if (values[id - 1].empty()) continue;
        const Attribute& a = attributes_[id - 1];
        CLDIF::AppendAttributeLine(out, a.name, values[id - 1], a.kind);
        out += "\r\n";
    }
    out += "\r\n";
    return 0;
}

bool StoreLdifEntry(CLDIF& ldif, DbRecordBuffer& record, DbFileHeader& header, ExchangeMemo* memo)
{
    if (ldif.Attributes().empty()) return false;
    record.Clear();
    const DateOrderScope stored(record, kDateOrderStored);

    // The first listed attribute among the field's names; URL values are references that are
    // never fetched, so they give nothing.
    auto find = [&](int32 id, bool withAliases) {
        std::string fieldName;
        GetFieldName(id, fieldName, false);
        std::vector<std::string> names{ldif.MapFieldName(fieldName, false)};
        if (withAliases) {
            for (std::string& alias : CLDIF::ImportAliases(fieldName)) names.push_back(std::move(alias));
        }
        for (const std::string& name : names) {
            if (ldif.FindAttribute(name, false) >= 0) return ldif.GetKind() != kLdifUrl;
        }
        return false;
    };

    bool ok = true;
    bool anyField = false; // an entry that sets no field (a bare dn: line) makes no record
    std::string lastName;
    for (int32 id = 1; id <= kDbFieldCount; ++id) {
        if (id == kFieldFirstName || !find(id, true)) continue;
        const std::string value = ldif.GetValue();
        switch (id) {
        case kFieldNotes: {
            const std::string text = WithoutNuls(ExchangeBytesToRecordText(value));
            anyField = anyField || !text.empty();
            ok = StoreMemo(record, id, text, memo) && ok;
            break;
        }
        case kFieldImage:
            anyField = anyField || !value.empty();
            ok = StoreMemo(record, id, value, memo) && ok;
            break;
        case kFieldCategories:
            record.SetCategoryBits(BitsOf(value.substr(0, kMaxText)));
            anyField = anyField || record.GetCategoryBits() != 0;
            if (!ldif.GetNamePart(1).empty() || ldif.GetAttributeName(true).find(';') != std::string::npos) {
                for (int32 i = 0; i < kDbCategoryCount; ++i)
                    plat::SetSlotText(header.categoryNames[i], sizeof header.categoryNames[i], TextOf(DecodeLdifOption(ldif.GetNamePart(i + 1))));
            }
            break;
        default:
            StoreText(record, id, TextOf(value));
            anyField = anyField || !TextOf(value).empty();
            if (id == kFieldLastName) lastName = TextOf(value);
            if (IsUserFieldId(id)) {
                const std::string name = TextOf(DecodeLdifOption(ldif.GetNamePart(1))).substr(0, kMaxName);
                if (!IsUnnamedUserFieldName(name)) {
                    SetFieldName(id, name);
                    plat::SetSlotText(header.fieldNames[id - 1], sizeof header.fieldNames[id - 1], name);
                }
            }
            break;
        }
    }

    // The first name: givenName as it stands; else the common name, which the export writes as
    // the full name: the last name after a blank at its end is cut off.
    std::string first;
    if (ldif.FindAttribute("givenName", false) >= 0 && ldif.GetKind() != kLdifUrl) {
        first = TextOf(ldif.GetValue());
    } else if (find(kFieldFirstName, false)) {
        first = TextOf(ldif.GetValue());
        const std::string tail = " " + lastName;
        if (!lastName.empty() && first == lastName) first.clear();
        else if (!lastName.empty() && first.size() > tail.size() && first.ends_with(tail))
            first.resize(first.size() - tail.size());
    }
    StoreText(record, kFieldFirstName, first);
    anyField = anyField || !first.empty();
    ClearImportFlags(record);
    if (!anyField) {
        record.Clear();
        return false;
    }
    return ok;
}

// ---- Delimited text ----------------------------------------------------------------------------

int32 AppendDelimitedRecord(std::string& out, DbRecordBuffer& record, const int32* ids, int32 count,
                            int32 delimiterIndex, int32 dateOrder, ExchangeMemo* memo)
{
    const DateOrderScope order(record, dateOrder);
    const bool quoted = delimiterIndex == kDelimiterQuotedComma;
    const char separator = DelimiterCharForIndex(delimiterIndex);
    auto listed = [&](int32 i) { return ids[i] > 0 && ids[i] <= kDbFieldCount && ids[i] != kFieldImage; };
    // The values that are made first (a memo read may take a block of the wrong kind out of its
    // field, which moves the texts after it), then the texts where they lie.
    thread_local std::string made[kDbFieldCount];
    for (int32 i = 0; ids && i < count; ++i) {
        const int32 id = ids[i];
        if (!listed(i) || record.Descriptor(id).kind == kFieldKindText) continue;
        int32 error = 0;
        made[id - 1] = FieldValue(record, id, memo, true, &error);
        if (error != 0) return error;
    }
    const RecordTexts texts(record);
    auto value = [&](int32 id) {
        return record.Descriptor(id).kind == kFieldKindText ? texts[id] : std::string_view(made[id - 1]);
    };
    // The line in one piece of the most it can take (every byte a doubled quote), cut to what it
    // took: separators, quotes, the values with line breaks and tabs as blanks.
    size_t most = 2;
    for (int32 i = 0; ids && i < count; ++i) {
        if (listed(i)) most += 3 + value(ids[i]).size() * (quoted ? 2 : 1);
    }
    const size_t start = out.size();
    out.resize(start + most);
    char* to = out.data() + start;
    bool first = true;
    for (int32 i = 0; ids && i < count; ++i) {
        if (!listed(i)) continue;
        if (!first) *to++ = quoted ? ',' : separator;
        if (quoted) *to++ = '"';
        to = CopyFlattened(to, value(ids[i]), quoted);
        if (quoted) *to++ = '"';
        first = false;
    }
    *to++ = '\r';
    *to++ = '\n';
    out.resize(size_t(to - out.data()));
    return 0;
}

bool StoreDelimitedLine(DbRecordBuffer& record, const int32* columns, int32 dateOrder, ExchangeMemo* memo)
{
    record.Clear();
    const DateOrderScope order(record, dateOrder);
    bool ok = true;
    // Without a file open no field is taken; a column past the line's last is empty.
    const bool open = GetDelimitedField(0) != nullptr;
    const int32 count = GetDelimitedFieldCount();
    for (int32 id = 1; open && columns && id <= kDbFieldCount; ++id) {
        const int32 column = columns[id - 1];
        if (column <= 0 || id == kFieldImage) continue;
        const std::string_view text = column <= count ? std::string_view(GetDelimitedField(column - 1)) : std::string_view();
        if (id == kFieldCategories) {
            record.SetCategoryBits(BitsOf(text));
        } else if (id == kFieldNotes) {
            // Text blocks from a text import keep their terminator.
            if (!text.empty()) ok = MemoOf(memo).WriteMemo(record, id, std::string(text) + '\0', kMemoKindText, 0) && ok;
        } else if (!text.empty()) {
            // An empty column leaves the cleared field as it is.
            StoreText(record, id, text);
        }
    }
    ClearImportFlags(record);
    return ok;
}
