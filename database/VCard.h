#pragma once
// vCard files: the cards of address records, written as vCard 3.0 in UTF-8 and read from what
// phones and mail programs write (vCard 2.1, 3.0 and 4.0).
//
// VCardEntry is one card as the values of the exchanged fields (ids 1-17, 19-22, 25-28): built
// empty and filled for writing, or parsed from a card's text. VCardReader holds a file's text and
// the card parsed last.
//
// Cards are written with the standard properties in their standard places (N, FN, ORG, TITLE,
// EMAIL, TEL with TYPE=HOME, WORK, CELL or FAX, ADR as ";;street;city;state;zip;country", URL,
// NOTE, PHOTO in Base64, CATEGORIES with the names of the record's categories) and this program's
// own properties for the rest: DATE, SALUTATION, DPOINT, USERFIELD1-4 (the field's name in the
// quoted parameter X-PELLMORA-NAME, as vCard 3.0 quotes it: a double quote becomes ', a line
// break a blank; the ^ escapes are read only from vCard 4.0 cards), X-PELLMORA-CATEGORIES (the 14 category bits) and
// X-PELLMORA-CATEGORY-NAMES. Text is escaped as vCard 3.0 asks; lines are folded at 75 bytes.
//
// The reader unfolds every line (a line end followed by a blank or tab; quoted-printable soft
// breaks), compares property and parameter names and values without regard to letter case, takes
// "group." prefixes, reads tel: and data: URIs, decodes quoted-printable and Base64 values and
// turns UTF-8 or Windows-1252 values into stored text. Cards written by earlier versions of this
// program (their CATEGORIES property carries the 14 category names as parameters and the bits as
// its value; ADR has the program's own component order) are read in their own form.
#include "database/DatabaseFieldTable.h"
#include "database/DbFileHeader.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int32 kVCardSlotCount = 25;
// Value encodings of a slot.
inline constexpr int32 kVCardPlain = 0;
inline constexpr int32 kVCardQuotedPrintable = 1;
inline constexpr int32 kVCardBase64 = 2;

// One content line of a card: [group.]name[;param]*:value, after unfolding.
struct VCardProperty {
    std::string name;                // upper case, without its group
    std::vector<std::string> params; // as written (quotes included)
    std::string value;               // as written
};

class VCardEntry {
public:
    // A blank card for writing: every value empty and plain, the Image value Base64.
    VCardEntry();
    // A card parsed from its text (BEGIN:VCARD through END:VCARD).
    explicit VCardEntry(std::string_view cardText);

    // The names that go with the values: 28 rows by field id (the user fields' rows give their
    // names) and the 14 category names.
    void SetFieldNames(const char (*names)[kFieldNameSize]);
    void SetCategoryNames(const char (*names)[kDbNameSize]);
    // Stores a field's stored text (the Image field: its picture bytes); ids without a value slot
    // are ignored.
    void SetField(int32 fieldId, std::string_view value);
    // The encoding the value will be written with.
    int32 GetFieldEncoding(int32 fieldId) const;
    // The card text, every line ended by CR LF: out holds it, or (AppendCard) it ends with it.
    void WriteCard(std::string& out) const;
    void AppendCard(std::string& out) const;
    // The card AppendCard writes with the values set by SetField, from the 28 values by id
    // (values[id - 1]; ids without a slot are not read) and this entry's names.
    void AppendCard(std::string& out, const std::string_view* values) const;
    // The field's value as stored text (Image: the picture bytes; Categories: 14 characters '0'/'1'
    // when the card carries this program's category bits); empty for ids without a slot.
    std::string GetFieldValue(int32 fieldId) const;

    // Reading a parsed card. The value of the first property of that name (and, when given, with
    // that parameter or type among its parameters), decoded; component -1 is the whole value,
    // 0 and up a component of a structured value.
    std::string GetPropertyValue(std::string_view name, std::string_view requiredParam, int32 component) const;
    // Parameter n (from 0) of the first property of that name, as written.
    std::string GetPropertyParam(std::string_view name, int32 index) const;
    // The name of user field n (1-4) the card carries; false when it carries none.
    bool GetUserFieldName(int32 n, std::string& name) const;
    // The 14 category names when the card carries this program's category names; false otherwise.
    bool GetCategoryNames(std::vector<std::string>& names) const;
    // The names of the standard CATEGORIES property of a card that does not carry this program's
    // category bits.
    std::vector<std::string> GetCategoryList() const;
    // True for a card in the form earlier versions of this program wrote.
    bool IsEarlierForm() const { return earlierForm_; }
    const std::vector<VCardProperty>& Properties() const { return properties_; }

private:
    struct Slot {
        std::string value;
        int32 encoding = kVCardPlain;
    };
    static int32 SlotOf(int32 fieldId);
    // What the names give every card (the user fields' heads, the escaped category names and
    // the category names' line), worked out once for the names set.
    void PrepareNames() const;
    // The card of the values by id, encoded[id - 1] for a value written in Base64.
    void AppendCardOf(std::string& out, const std::string_view* values, const bool* encoded) const;
    void Parse(std::string_view cardText);
    void FillSlots();
    const VCardProperty* Find(std::string_view name, std::string_view requiredParam) const;
    std::string Decode(const VCardProperty& p, std::string_view raw, bool binary) const;
    std::string Component(const VCardProperty& p, int32 component, char separator = ';') const;

    Slot slots_[kVCardSlotCount];
    char fieldNames_[kDbFieldCount][kFieldNameSize] = {};
    char categoryNames_[kDbCategoryCount][kDbNameSize] = {};
    mutable bool namesReady_ = false;
    mutable std::string userFieldHeads_[4];
    mutable std::string categoryNamesEscaped_[kDbCategoryCount];
    mutable std::string categoryNamesLine_; // folded, with its CR LF; empty when no category is named
    std::vector<VCardProperty> properties_;
    bool earlierForm_ = false;
    size_t earlierCategories_ = 0; // the CATEGORIES property that marks the earlier form
    bool version21_ = false;
    bool version40_ = false;
};

class VCardReader {
public:
    // Reads the whole file (the caller keeps and closes it). A file that cannot be read gives a
    // reader without cards.
    explicit VCardReader(FileHandle file);
    // A reader of a text already in memory.
    static VCardReader FromText(std::string text);

    int32 LoadError() const { return loadError_; }
    // The cards that end with their END:VCARD line; a card without one (a file cut off inside
    // it, or another BEGIN:VCARD before its end) is not returned.
    int32 CountCards() const { return int32(cards_.size()); }
    // The text of card n (from 0): from its BEGIN:VCARD line through its END:VCARD line; empty for
    // no such card.
    std::string GetCardText(int32 index) const;
    // Makes card n the current card: 0, or 1 when there is no such card.
    int32 ParseCard(int32 index);
    // The current card's value for a field (see VCardEntry::GetFieldValue); empty without a card.
    std::string GetFieldText(int32 fieldId) const;
    const VCardEntry* CurrentEntry() const { return current_.get(); }

    // Parses the cards from the first until each user field has been named by a card, and puts
    // each name (at most 31 characters) into its row of the 28 names. Rows of user fields no card
    // names keep their text.
    void ReadUserFieldNames(char (*names)[kFieldNameSize]) const;
    // The 14 category names of the first card that carries this program's category names (at most
    // 31 characters each); false, with the names unchanged, when no card carries them.
    bool ReadCategoryNames(char (*names)[kDbNameSize]) const;

private:
    VCardReader() = default;
    void FindCards();

    struct Range {
        size_t begin = 0;
        size_t end = 0;
    };
    std::string text_;
    std::vector<Range> cards_;
    std::unique_ptr<VCardEntry> current_;
    int32 loadError_ = 0;
};
