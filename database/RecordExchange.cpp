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

// Line breaks and tabs as blanks, as the delimited text has them.
void FlattenBreaks(char* text, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        if (text[i] == '\r' || text[i] == '\n' || text[i] == '\t') text[i] = ' ';
    }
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

// A field's value as FieldValue makes it, but a plain text field's is its text where it lies in
// the record, never flattened (made is left alone then).
std::string_view ValueOf(DbRecordBuffer& record, int32 id, ExchangeMemo* memo, bool flatten, int32* error,
                         std::string& made)
{
    if (record.Descriptor(id).kind == kFieldKindText) return record.FieldText(id);
    made = FieldValue(record, id, memo, flatten, error);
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
    const DateOrderScope stored(record, kDateOrderStored);
    entry.SetCategoryNames(header.categoryNames);
    entry.SetFieldNames(header.fieldNames);
    int32 error = 0;
    std::string made;
    for (int32 id = 1; id <= kDbFieldCount && error == 0; ++id)
        entry.SetField(id, ValueOf(record, id, memo, false, &error, made));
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
    int32 error = 0;
    std::string made;
    for (int32 id = 1; id <= kDbFieldCount; ++id) {
        const std::string_view value = ValueOf(record, id, memo, false, &error, made);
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
    bool first = true;
    for (int32 i = 0; ids && i < count; ++i) {
        const int32 id = ids[i];
        if (id <= 0 || id > kDbFieldCount || id == kFieldImage) continue;
        // Plain text comes from the record's bytes and is flattened in the output.
        std::string made;
        int32 error = 0;
        const std::string_view value = ValueOf(record, id, memo, true, &error, made);
        if (error != 0) return error;
        const bool plain = record.Descriptor(id).kind == kFieldKindText;
        if (quoted) out += first ? "\"" : ",\"";
        else if (!first) out += separator;
        const size_t start = out.size();
        if (quoted) {
            for (char c : value) {
                if (c == '"') out += '"';
                out += c;
            }
        } else {
            out += value;
        }
        if (plain) FlattenBreaks(out.data() + start, out.size() - start);
        if (quoted) out += '"';
        first = false;
    }
    out += "\r\n";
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
