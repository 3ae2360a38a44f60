#include "database/RecordExchange.h"

#include "database/DelimitedReader.h"
#include "database/ExchangeText.h"
#include "database/Ldif.h"
#include "database/VCard.h"
#include "platform/ByteCodec.h"
#include "platform/ByteWords.h"
#include "platform/Cp1252.h"
#include "platform/Emf.h"
#include "platform/SlotText.h"
#include "support/MemoryHandle.h"
#include "support/Strings.h"

#include <algorithm>
#include <bit>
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

// Copies the text with line breaks and tabs as blanks and, with doubleQuotes, every '"' twice;
// the end of what it wrote. Eight bytes at a time go over whole when none of them needs that.
char* CopyFlattened(char* to, std::string_view text, bool doubleQuotes)
{
    auto put = [&](char c) {
        if (c == '\r' || c == '\n' || c == '\t') c = ' ';
        *to++ = c;
        if (doubleQuotes && c == '"') *to++ = '"';
    };
    auto plain = [&](uint64 word) {
        return !plat::AnyByteBelow(word, 14) && !(doubleQuotes && plat::AnyByteIs(word, '"')); // no tab, LF, CR
    };
    const char* from = text.data();
    const size_t n = text.size();
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const uint64 word = plat::LoadBytes8(from + i);
        if (plain(word)) {
            std::memcpy(to, &word, 8);
            to += 8;
            continue;
        }
        for (size_t k = i; k < i + 8; ++k) put(from[k]);
    }
    // The last bytes of a longer text as the word that ends it: when that word needs nothing, the
    // bytes it shares with the words before were copied as they are and are copied again.
    if (i < n && n >= 8 && plain(plat::LoadBytes8(from + n - 8))) {
        std::memcpy(to - (i - (n - 8)), from + n - 8, 8);
        return to + (n - i);
    }
    for (; i < n; ++i) put(from[i]);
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

// A field's value into value: stored text (dates in the record's order, Categories as 14
// '0'/'1'), the Notes text without a terminator, the Image bytes. Without an ExchangeMemo a memo
// block comes from the record's memo file (read into the string's room), and the error of its
// read is the answer (else 0).
int32 FieldValue(DbRecordBuffer& record, int32 id, ExchangeMemo* memo, bool flatten, std::string& value)
{
    if (!IsMemoField(id)) {
        value = record.GetFieldValueBytes(id, flatten, nullptr, nullptr);
        return 0;
    }
    if (memo) value = memo->ReadMemo(record, id);
    else if (const int32 rc = record.ReadMemoBytes(id, value, nullptr); rc != 0) return rc;
    if (id == kFieldNotes) {
        while (!value.empty() && value.back() == '\0') value.pop_back();
        if (flatten) FlattenBreaks(value.data(), value.size());
    }
    return 0;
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

int32 ExportValues::Take(DbRecordBuffer& record, ExchangeMemo* memo, bool flatten, uint32 wanted)
{
    // Plain texts, and dates wanted in their stored form, are their stored text where it lies;
    // the other values are made. Fields as bits, 1 << (id - 1).
    const bool storedDates = record.DateOrder() == kDateOrderStored;
    uint32 inPlace = 0, dates = 0;
    for (int32 id = 1; id <= kDbFieldCount; ++id) {
        const uint8 kind = record.Descriptor(id).kind;
        const uint32 bit = 1u << (id - 1);
        if (kind == kFieldKindDate) dates |= bit;
        if (kind == kFieldKindText || (storedDates && kind == kFieldKindDate)) inPlace |= bit;
    }
    static_assert(kDbFieldCount < 32);
    constexpr uint32 kAll = (1u << kDbFieldCount) - 1;
    wanted &= kAll;
    auto each = [](uint32 bits, auto&& act) {
        for (; bits != 0; bits &= bits - 1) act(std::countr_zero(bits) + 1);
    };
    const uint32 made = wanted & ~inPlace;
    int32 error = 0;
    each(made, [&](int32 id) {
        if (error == 0) error = FieldValue(record, id, memo, flatten, made_[id - 1]);
    });
    if (error != 0) return error;
    record.FieldTexts(values_);
    each(kAll & ~wanted, [&](int32 id) { values_[id - 1] = {}; });
    each(made, [&](int32 id) { values_[id - 1] = made_[id - 1]; });
    if (flatten) {
        each(wanted & inPlace & dates, [&](int32 id) {
            // A date with a break in it (a damaged record) is flattened as a copy.
            std::string_view& value = values_[id - 1];
            if (value.find_first_of("\r\n\t") == std::string_view::npos) return;
            made_[id - 1].assign(value);
            FlattenBreaks(made_[id - 1].data(), made_[id - 1].size());
            value = made_[id - 1];
        });
    }
    return 0;
}

// ---- vCard -------------------------------------------------------------------------------------

int32 FillVCardEntry(VCardEntry& entry, DbRecordBuffer& record, const DbFileHeader& header, ExchangeMemo* memo)
{
    const DateOrderScope stored(record, kDateOrderStored);
    entry.SetCategoryNames(header.categoryNames);
    entry.SetFieldNames(header.fieldNames);
    ExportValues values;
    const int32 error = values.Take(record, memo, false);
    if (error != 0) return error;
    for (int32 id = 1; id <= kDbFieldCount; ++id) entry.SetField(id, values[id]);
    return 0;
}

VCardExport::VCardExport(const DbFileHeader& header)
{
    names_.SetCategoryNames(header.categoryNames);
    names_.SetFieldNames(header.fieldNames);
}

int32 VCardExport::AppendRecord(std::string& out, DbRecordBuffer& record, ExchangeMemo* memo)
{
    const DateOrderScope stored(record, kDateOrderStored);
    const int32 error = values_.Take(record, memo, false);
    if (error == 0) names_.AppendCard(out, values_.All());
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

namespace {

// The attribute of a field as an LDIF export names it (the user fields' names and the category
// names as options), with its kind.
std::string LdifAttributeOf(int32 id, const DbFileHeader& header, int32* kind)
{
    CLDIF ldif;
    std::string fieldName;
    GetFieldName(id, fieldName, false);
    *kind = kLdifText;
    ldif.SetAttribute(ldif.MapFieldName(fieldName, false, kind), {}, *kind);
    if (IsUserFieldId(id) && !IsUnnamedUserFieldName(header.fieldNames[id - 1]))
        ldif.AppendNameOption(EncodeLdifOption(RecordTextToUtf8(header.fieldNames[id - 1])));
    if (id == kFieldCategories) {
        for (const auto& name : header.categoryNames) ldif.AppendNameOption(EncodeLdifOption(RecordTextToUtf8(name)));
    }
    return ldif.GetAttributeName(true);
}

} // namespace

int32 FillLdifEntry(CLDIF& ldif, DbRecordBuffer& record, const DbFileHeader& header, ExchangeMemo* memo)
{
    const DateOrderScope stored(record, kDateOrderStored);
    ldif.ClearAttributes();
    ExportValues values;
    if (const int32 error = values.Take(record, memo, false); error != 0) return error;
    for (int32 id = 1; id <= kDbFieldCount; ++id) {
        const std::string_view value = values[id];
        if (value.empty()) continue;
        int32 kind = kLdifText;
        const std::string attribute = LdifAttributeOf(id, header, &kind);
        ldif.SetAttribute(attribute, id == kFieldImage ? std::string(value) : RecordTextToUtf8(value), kind);
        ldif.AddAttribute(true);
    }
    return 0;
}

LdifExport::LdifExport(const DbFileHeader& header)
{
    // The fields' attributes have names of their own (the catalogue's internal names, mapped):
    // no two are merged, as CLDIF::AddAttribute would merge attributes of one name.
    for (int32 id = 1; id <= kDbFieldCount; ++id) {
        Attribute& a = attributes_[id - 1];
        a.name = LdifAttributeOf(id, header, &a.kind);
        const std::string_view bare = std::string_view(a.name).substr(0, a.name.find(';'));
        a.isCn = plat::EqualNoCase1252(bare, "cn");
        a.isSn = plat::EqualNoCase1252(bare, "sn");
        a.isO = plat::EqualNoCase1252(bare, "o");
    }
}

int32 LdifExport::AppendRecord(std::string& out, DbRecordBuffer& record, ExchangeMemo* memo)
{
    // The values as FillLdifEntry lists them (UTF-8; the picture as it is), empty for a field
    // left out.
    const DateOrderScope stored(record, kDateOrderStored);
    if (const int32 error = taken_.Take(record, memo, false); error != 0) return error;
    std::string_view values[kDbFieldCount];
    int32 cn = 0, sn = 0, o = 0;
    for (int32 id = 1; id <= kDbFieldCount; ++id) {
        std::string_view value = taken_[id];
        if (id != kFieldImage && plat::HasHighByte(value)) {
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
    // Room ahead for the entry as it mostly comes: its values and the attributes' names.
    size_t ahead = 512 + dn_.size();
    for (int32 id = 1; id <= kDbFieldCount; ++id) ahead += values[id - 1].size();
    plat::StringAppender entry(out, ahead);
    CLDIF::AppendAttributeLine(entry, "dn", dn_, kLdifText);
    entry += "\r\n";
    for (int32 id = 1; id <= kDbFieldCount; ++id) {
        if (values[id - 1].empty()) continue;
        const Attribute& a = attributes_[id - 1];
        CLDIF::AppendAttributeLine(entry, a.name, values[id - 1], a.kind);
        entry += "\r\n";
    }
    entry += "\r\n";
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
    DelimitedExport line(ids, count, delimiterIndex, dateOrder);
    return line.AppendRecord(out, record, memo);
}

DelimitedExport::DelimitedExport(const int32* ids, int32 count, int32 delimiterIndex, int32 dateOrder)
    : quoted_(delimiterIndex == kDelimiterQuotedComma),
      separator_(quoted_ ? ',' : DelimiterCharForIndex(delimiterIndex)),
      dateOrder_(dateOrder)
{
    for (int32 i = 0; ids && i < count; ++i) {
        if (ids[i] <= 0 || ids[i] > kDbFieldCount || ids[i] == kFieldImage) continue;
        listed_.push_back(ids[i]);
        wanted_ |= 1u << (ids[i] - 1);
    }
}

int32 DelimitedExport::AppendRecord(std::string& out, DbRecordBuffer& record, ExchangeMemo* memo)
{
    const DateOrderScope order(record, dateOrder_);
    if (const int32 error = values_.Take(record, memo, true, wanted_); error != 0) return error;
    // The line in one piece of the most it can take (every byte a doubled quote), cut to what it
    // took: separators, quotes, the values with line breaks and tabs as blanks.
    size_t most = 2;
    for (const int32 id : listed_) most += 3 + values_[id].size() * (quoted_ ? 2 : 1);
    const size_t start = out.size();
    out.resize(start + most);
    char* to = out.data() + start;
    bool first = true;
    for (const int32 id : listed_) {
        if (!first) *to++ = separator_;
        if (quoted_) *to++ = '"';
        to = CopyFlattened(to, values_[id], quoted_);
        if (quoted_) *to++ = '"';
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
