#pragma once
// The catalogue of the 28 fields every database has: each field's id (its row, 1-28), width,
// name, the positions it takes in the ordered field lists of the user interface, and the field's
// return-address text. There is one process-wide table; the names of the four renameable user
// fields come from the active database.
//
// Field lists: 0 all 28 fields in row order, 1 text fields (21), 2 sortable fields (22), 3 fields
// offered for labels (24), 4 data-entry order (23), 5 fields with a data-entry control (23, row
// order), 6 import fields (24), 7 export fields (24), 8 the renameable user fields (4).
#include "platform/Types.h"

#include <string>
#include <string_view>

enum DbFieldId : int32 {
    kFieldDate = 1,
    kFieldSalutation = 2,
    kFieldFirstName = 3,
    kFieldLastName = 4,
    kFieldTitle = 5,
    kFieldCompany = 6,
    kFieldStreet = 7,
    kFieldCity = 8,
    kFieldState = 9,
    kFieldZipCode = 10,
    kFieldCountry = 11,
    kFieldPhone1 = 12,
    kFieldPhone2 = 13,
    kFieldMobile = 14,
    kFieldFax = 15,
    kFieldWWW = 16,
    kFieldEMail = 17,
    kFieldImagePath = 18,
    kFieldUserField1 = 19,
    kFieldUserField2 = 20,
    kFieldUserField3 = 21,
    kFieldUserField4 = 22,
    kFieldUserField5 = 23,
    kFieldUserField6 = 24,
    kFieldNotes = 25,
    kFieldImage = 26,
    kFieldDeliveryPoint = 27,
    kFieldCategories = 28,
    // Not a row: the digits of the postal barcode.
    kFieldPostalDigits = 100,
};

inline constexpr int32 kDbFieldCount = 28;
inline constexpr int32 kFieldNameSize = 32;
inline constexpr int32 kReturnAddressSize = 256;
// The name of a user field the user has not named.
inline constexpr const char* kUnnamedUserField = "..........";
// The ids of the four renameable user fields (19-22).
constexpr bool IsUserFieldId(int32 fieldId) { return fieldId >= kFieldUserField1 && fieldId <= kFieldUserField4; }
// A user field's name from a file or a header that names nothing: empty, or the unnamed mark.
inline bool IsUnnamedUserFieldName(std::string_view name) { return name.empty() || name == kUnnamedUserField; }
// The field id that stands for "no value" in the tool bars and menus.
inline constexpr int32 kNoFieldValue = -1111;

struct DatabaseFieldRow {
    int32 list1;     // position in list 1, 0 when not in it
    int32 list4;
    int32 list2;
    int32 list3;
    int32 list6;
    int32 list7;
    int32 userField; // 1-4 for the renameable user fields (list 8), else 0
    int32 controlId; // the field's control on the data-entry form, 0 when none
    int32 captionId; // the user field's caption on the data-entry form, else 0
    int32 fieldId;
    int32 width;     // most characters the stored text may hold
    char name[kFieldNameSize];
    char returnAddress[kReturnAddressSize];
};

struct DatabaseFieldTable {
    DatabaseFieldRow rows[kDbFieldCount];
};

// Row 1-28 of the table; null outside.
DatabaseFieldRow* GetFieldTableRow(int32 row);

int32 CountFieldsInList(int32 list);
// The id of the field at the 1-based position of the list; 0 when none; -1 for a position
// outside 1-28.
int32 GetFieldIdInList(int32 position, int32 list);
// The 1-based position of the field (sign ignored) in list 0, 1, 2, 3, 4 or 8; 0 when it is not
// listed and for the other lists.
int32 GetFieldListPosition(int32 fieldId, int32 list);
// The row (1-28) of the field at that position; 0 when none.
int32 GetFieldTableIndexInList(int32 position, int32 list);
// The index of the field in a list box whose first entry has the index base: position + base - 1.
// -1 for kNoFieldValue; 0 when the field is not in the list.
int32 GetFieldListIndex(int32 fieldId, int32 base, int32 list);
// The inverse: the id at position index - base + 1; -1 when index < base.
int32 GetFieldIdAtListIndex(int32 index, int32 base, int32 list);
// The index (from 0) in list `to` of the field at index (from 0) in list `from`; -1 for a negative
// index and when list `to` lacks the field (list 3 holds the memo fields, list 2 does not).
int32 MapFieldListIndex(int32 index, int32 from, int32 to);
// The field whose data-entry control has this id; -1 for 0, -1 and unknown controls.
int32 GetFieldIdOfControl(int32 controlId);

// Converts between an ordered list of field ids and a per-row position array (the header's order
// arrays). To positions (toIds false): the positions are cleared, then the i-th id (1-based)
// puts i at its row, -i for a negative id. To ids: the i-th id is the row holding i (or -i,
// giving a negative id); 0 when no row holds it. Ids outside 1-28 are ignored.
void ConvertFieldOrder(int32* ids, int32 count, int32* positions, bool toIds);

// The field's name as shown, in "[" "]" with brackets; with showUserFieldNumber an unnamed user
// field shows as "UserField" and its number. "???" for an unknown id, empty for -1.
void GetFieldDisplayName(int32 fieldId, std::string& out, bool showUserFieldNumber, bool brackets);
// User fields give "UserField" and their number, or with userName the user's name (empty while
// unnamed); other fields their name; "???" for an unknown id.
void GetFieldName(int32 fieldId, std::string& out, bool userName);
// Renames a field (cut at 31 characters).
void SetFieldName(int32 fieldId, const std::string& name);
int32 GetFieldWidth(int32 fieldId);
// Takes the four user field names from a database's 28 names (indexed by field id - 1); an empty
// name becomes unnamed. Null makes all four unnamed.
void ApplyUserFieldNames(const char (*names)[kFieldNameSize]);
