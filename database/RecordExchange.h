#pragma once
// Between address records and the exchange formats: what each field becomes in a vCard card, an
// LDIF entry and a line of delimited text, and back. The database commands drive these record by
// record; the record image is the engine's current one.
//
// Notes and Image live in the database's memo file. The functions reach them through an
// ExchangeMemo; without one, through the record's own memo file (DbRecordBuffer::ReadMemoBytes and
// SetFieldValue), so a record without a memo file exports no Notes or Image and fails to import
// them. The three exports (FillVCardEntry, FillLdifEntry, AppendDelimitedRecord) answer 0, or the
// error of a read of the record's own Notes or Image block; the record is then not to be written.
#include "database/DbFileHeader.h"
#include "database/DbRecordBuffer.h"
#include "database/Ldif.h"
#include "database/MemoFile.h"
#include "database/VCard.h"

#include <string>
#include <string_view>
#include <vector>

class VCardReader;

// The picture kinds of Image blocks.
inline constexpr uint32 kPictureJpeg = plat::FourCC("JPEG");
inline constexpr uint32 kPictureWmf = plat::FourCC("WMF ");

class ExchangeMemo {
public:
    virtual ~ExchangeMemo() = default;
    // The block of Notes or Image of the record: its bytes, empty when it has none.
    virtual std::string ReadMemo(DbRecordBuffer& record, int32 fieldId) = 0;
    // Stores the bytes as the field's block (kind 2 text, kind 1 picture of the type); false when
    // it could not be written.
    virtual bool WriteMemo(DbRecordBuffer& record, int32 fieldId, std::string_view bytes, int32 kind,
                           uint32 type) = 0;
};

// vCard. FillVCardEntry gives a blank entry the header's names and the record's values (dates in
// stored form). StoreVCardCard clears the record and fills it from the reader's current card;
// a card's categories come from this program's bits or, for another program's card, from the
// category names that match the header's; false when a memo block could not be written or there
// is no card. ReadVCardNames takes the user-field and category names the cards carry into the
// header (names no card carries keep their text).
int32 FillVCardEntry(VCardEntry& entry, DbRecordBuffer& record, const DbFileHeader& header, ExchangeMemo* memo);
bool StoreVCardCard(const VCardReader& reader, DbRecordBuffer& record, const DbFileHeader& header,
                    ExchangeMemo* memo);
void ReadVCardNames(const VCardReader& reader, DbFileHeader& header);

// LDIF. FillLdifEntry lists the record's non-empty fields as the entry's attributes (dates in
// stored form, text as UTF-8, the user fields' names and the 14 category names as options).
// StoreLdifEntry clears the record and fills it from the entry read last; user-field and category
// names it carries go into the field catalogue and the header. False when the entry sets no field
// (no attributes, or only a dn: line: the record is left clear and is not to be added) or a memo
// block could not be written. NUL bytes in text values are dropped, in vCard cards as well.
int32 FillLdifEntry(CLDIF& ldif, DbRecordBuffer& record, const DbFileHeader& header, ExchangeMemo* memo);
bool StoreLdifEntry(CLDIF& ldif, DbRecordBuffer& record, DbFileHeader& header, ExchangeMemo* memo);

// The values of a record's fields as the exports take them, by field id: a plain text field's
// text where it lies in the record (never flattened), the other kinds' values made (dates in the
// record's date order, Categories as 14 '0'/'1', the Notes text without its terminator, the Image
// bytes; flattened when asked). The values are made first, since a memo read may take a block of
// the wrong kind out of its field and so move the texts after it. Valid until the record changes
// or the next Take.
class ExportValues {
public:
    // The fields whose bit (1 << (id - 1)) is in wanted; the others give empty values. 0, or the
    // error of a read of the record's own memo block.
    int32 Take(DbRecordBuffer& record, ExchangeMemo* memo, bool flatten, uint32 wanted = ~0u);
    std::string_view operator[](int32 id) const { return values_[id - 1]; }
    // The 28 values, id 1 first.
    const std::string_view* All() const { return values_; }

private:
    std::string made_[kDbFieldCount];
    std::string_view values_[kDbFieldCount];
};

// A vCard export: each record's card put at the end of out, as FillVCardEntry and
// VCardEntry::AppendCard make it, the names' part of the cards worked out once. 0, or the error
// of the memo read (nothing is written then).
class VCardExport {
public:
    explicit VCardExport(const DbFileHeader& header);
    int32 AppendRecord(std::string& out, DbRecordBuffer& record, ExchangeMemo* memo);

private:
    VCardEntry names_;
    ExportValues values_;
};

// An LDIF export: each record's entry put at the end of out, the same lines FillLdifEntry and
// CLDIF::AppendRecord give, from attribute names worked out once from the field catalogue and
// the header, and values taken where the record holds them. 0, or the error of the memo read
// (nothing is written then).
class LdifExport {
public:
    explicit LdifExport(const DbFileHeader& header);
    int32 AppendRecord(std::string& out, DbRecordBuffer& record, ExchangeMemo* memo);

private:
    struct Attribute {
        std::string name; // with its options
        int32 kind = kLdifText;
        bool isCn = false, isSn = false, isO = false; // the name without options
    };
    Attribute attributes_[kDbFieldCount];
    ExportValues taken_;
    std::string utf8_[kDbFieldCount];
    std::string fullName_;
    std::string dn_;
};

// Delimited text. AppendDelimitedRecord writes the fields of the order whose id is positive, line
// breaks and tabs as blanks, dates in the date order, separated by the table's separator; with
// index 5 each field is in double quotes and a quote inside is doubled. The line ends with CR LF.
// StoreDelimitedLine clears the record and fills it from the reader's current line: columns[id - 1]
// is the 1-based column that fills field id (0 none); dates are read in the date order.
int32 AppendDelimitedRecord(std::string& out, DbRecordBuffer& record, const int32* ids, int32 count,
                            int32 delimiterIndex, int32 dateOrder, ExchangeMemo* memo);
// A delimited export: each record's line put at the end of out as AppendDelimitedRecord puts it,
// the fields of the order and the separator worked out once.
class DelimitedExport {
public:
    DelimitedExport(const int32* ids, int32 count, int32 delimiterIndex, int32 dateOrder);
    int32 AppendRecord(std::string& out, DbRecordBuffer& record, ExchangeMemo* memo);

private:
    std::vector<int32> listed_; // the ids written, in order
    uint32 wanted_ = 0;
    bool quoted_;
    char separator_;
    int32 dateOrder_;
    ExportValues values_;
};
bool StoreDelimitedLine(DbRecordBuffer& record, const int32* columns, int32 dateOrder, ExchangeMemo* memo);

// True for the bytes of an enhanced metafile (what the metafile layer accepts: a whole header
// record with its signature).
bool IsEnhancedMetafile(std::string_view bytes);
