/*
 * Answers lookups between field ids, list positions and control ids from one process-wide table. A
 * field's id is its row number, so going by id is a bounds-checked array access, while finding the
 * field at a list position means scanning that list's column, where 0 marks a field the list
 * lacks. The index functions are thin layers over the position functions, which in turn rest on
 * the row lookup. The table is shared mutable state: renaming a field changes what every later
 * name lookup returns.
 */
#include "database/DatabaseFieldTable.h"

#include "support/Strings.h"

#include <cstdlib>
#include <cstring>

namespace {

// Columns: list 1, list 4, list 2, list 3, list 6, list 7, user field, control, caption, id,
// width, name. Return-address texts start empty.
DatabaseFieldTable gTable = {{
    {1, 1, 1, 1, 1, 1, 0, 1317, 0, 1, 10, "Date", ""},
    {2, 2, 2, 2, 2, 2, 0, 1318, 0, 2, 25, "Salutation", ""},
    {3, 3, 3, 3, 3, 3, 0, 1319, 0, 3, 30, "FirstName", ""},
    {4, 4, 4, 4, 4, 4, 0, 1320, 0, 4, 30, "LastName", ""},
    {5, 5, 5, 5, 5, 5, 0, 1321, 0, 5, 60, "Title", ""},
    {6, 6, 6, 6, 6, 6, 0, 1322, 0, 6, 60, "Company", ""},
    {7, 7, 7, 7, 7, 7, 0, 1323, 0, 7, 100, "Street", ""},
    {8, 8, 8, 8, 8, 8, 0, 1324, 0, 8, 32, "City", ""},
    {9, 9, 9, 9, 9, 9, 0, 1325, 0, 9, 4, "State", ""},
    {10, 10, 10, 10, 10, 10, 0, 1326, 0, 10, 13, "ZipCode", ""},
    {11, 11, 11, 11, 11, 11, 0, 1327, 0, 11, 32, "Country", ""},
    {12, 12, 12, 12, 12, 12, 0, 1328, 0, 12, 30, "Phone1", ""},
    {13, 13, 13, 13, 13, 13, 0, 1329, 0, 13, 30, "Phone2", ""},
    {14, 14, 14, 14, 14, 14, 0, 1330, 0, 14, 30, "Mobile", ""},
    {15, 15, 15, 15, 15, 15, 0, 1331, 0, 15, 30, "Fax", ""},
    {16, 16, 16, 16, 16, 16, 0, 1332, 0, 16, 100, "WWW", ""},
    {17, 17, 17, 17, 17, 17, 0, 1333, 0, 17, 100, "EMail", ""},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 18, 255, "ImagePath", ""},
    {18, 18, 18, 18, 18, 18, 1, 1629, 1623, 19, 100, "..........", ""},
    {19, 19, 19, 19, 19, 19, 2, 1630, 1624, 20, 100, "..........", ""},
    {20, 20, 20, 20, 20, 20, 3, 1631, 1625, 21, 255, "..........", ""},
    {21, 21, 21, 21, 21, 21, 4, 1092, 1626, 22, 255, "..........", ""},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 23, 100, "UserField5", ""},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 24, 100, "UserField6", ""},
    {0, 22, 0, 22, 22, 22, 0, 1500, 0, 25, 12, "Notes", ""},
    {0, 23, 0, 23, 0, 0, 0, 1621, 0, 26, 12, "Image", ""},
    {0, 0, 22, 24, 23, 23, 0, 0, 0, 27, 2, "DeliveryPoint", ""},
    {0, 0, 0, 0, 24, 24, 0, 0, 0, 28, 12, "Categories", ""},
}};

// The column of a row that holds its position in a list with its own column; null otherwise.
const int32* ListColumn(const DatabaseFieldRow& row, int32 list)
{
    // The columns stand in the row as 1, 4, 2, 3, 6, 7, so a list number can't serve as an offset.
    // List 8 has no separate column because the user field number, 1-4, doubles as its position.
    // Lists 0 and 5 get null, and callers handle them first.
    switch (list) {
    case 1: return &row.list1;
    case 2: return &row.list2;
    case 3: return &row.list3;
    case 4: return &row.list4;
    case 6: return &row.list6;
    case 7: return &row.list7;
    case 8: return &row.userField;
    default: return nullptr;
    }
}

bool IsUnnamed(const char* name) { return std::strcmp(name, kUnnamedUserField) == 0; }

void SetName(DatabaseFieldRow& row, const char* name)
{
    CopyCString(row.name, name, int32(sizeof row.name));
}

} // namespace

DatabaseFieldRow* GetFieldTableRow(int32 row)
{
    if (row < 1 || row > kDbFieldCount) return nullptr;
    return &gTable.rows[row - 1];
}

int32 CountFieldsInList(int32 list)
{
    if (list == 0) return kDbFieldCount;
    if (list < 1 || list > 8) return 0;
    int32 n = 0;
    for (const DatabaseFieldRow& row : gTable.rows) {
        // The range check above and the separate test for list 5 leave just lists with a column
        // here, so the pointer is never null when dereferenced.
        if (list == 5 ? row.controlId != 0 : *ListColumn(row, list) != 0) ++n;
    }
    return n;
}

int32 GetFieldIdInList(int32 position, int32 list)
{
    // The limit is the table size, not the length of the list: in list 1, which has 21 fields,
    // position 22 gives 0 but position 29 gives -1.
    if (position < 1 || position > kDbFieldCount) return -1;
    if (list == 0) return position;
    if (list == 5) {
        int32 n = 0;
        for (const DatabaseFieldRow& row : gTable.rows) {
            // List 5 stores no positions, so rows with a control are counted until the wanted one.
            // ImagePath has none, which makes position 18 field 19.
            if (row.controlId != 0 && ++n == position) return row.fieldId;
        }
        return 0;
    }
    for (const DatabaseFieldRow& row : gTable.rows) {
        const int32* column = ListColumn(row, list);
        if (!column) return 0;
        if (*column == position) return row.fieldId;
    }
    return 0;
}

int32 GetFieldListPosition(int32 fieldId, int32 list)
{
    // Taking the absolute value lets a negative id from a field order find its row.
    const DatabaseFieldRow* row = GetFieldTableRow(std::abs(fieldId));
    if (!row) return 0;
    switch (list) {
    case 0: return row->fieldId;
    case 1:
    case 2:
    case 3:
    case 4:
    case 8: return *ListColumn(*row, list);
    default: return 0;
    }
}

int32 GetFieldTableIndexInList(int32 position, int32 list)
{
    // Since id and row number agree, the id is the answer; the -1 for an out-of-range position is
    // folded into 0.
    const int32 id = GetFieldIdInList(position, list);
    return id > 0 ? id : 0;
}

int32 GetFieldListIndex(int32 fieldId, int32 base, int32 list)
{
    // Tested first, because the lookup would treat this value as an unknown field and return 0
    // instead of -1.
    if (fieldId == kNoFieldValue) return -1;
    const int32 position = GetFieldListPosition(fieldId, list);
    return position > 0 ? position + base - 1 : 0;
}

int32 GetFieldIdAtListIndex(int32 index, int32 base, int32 list)
{
    if (index < base) return -1;
    return GetFieldIdInList(index - base + 1, list);
}

int32 MapFieldListIndex(int32 index, int32 from, int32 to)
{
    if (index < 0) return -1;
    const int32 id = GetFieldIdAtListIndex(index, 0, from);
    // Index 23 of list 3 is position 24, DeliveryPoint, which is position 22 in list 2, so the
    // result is 21. Notes, at index 21 of list 3, has position 0 in list 2 and gives -1.
    return id > 0 ? GetFieldListPosition(id, to) - 1 : -1;
}

int32 GetFieldIdOfControl(int32 controlId)
{
    // Rows without a control store 0, so looking up 0 would otherwise return ImagePath.
    if (controlId == 0 || controlId == -1) return -1;
    for (const DatabaseFieldRow& row : gTable.rows) {
        if (row.controlId == controlId) return row.fieldId;
    }
    return -1;
}

void ConvertFieldOrder(int32* ids, int32 count, int32* positions, bool toIds)
{
    if (!ids || !positions || count < 0) return;
    if (toIds) {
        for (int32 i = 1; i <= count; ++i) {
            int32 id = 0;
            // The positions array must hold 28 entries whatever the count. If two rows hold the
            // same number, the lower row wins.
            for (int32 row = 1; row <= kDbFieldCount; ++row) {
                if (positions[row - 1] == i) id = row;
                else if (positions[row - 1] == -i) id = -row;
                if (id != 0) break;
            }
            ids[i - 1] = id;
        }
        return;
    }
    std::memset(positions, 0, sizeof(int32) * kDbFieldCount);
    for (int32 i = 1; i <= count; ++i) {
        const int32 id = ids[i - 1];
        const int32 row = std::abs(id);
        // A skipped id still uses up its number: ids 4, 0, -10 put 1 at row 4 and -3 at row 10,
        // and converting back yields 0 in second place. A repeated id keeps its last position.
        if (row < 1 || row > kDbFieldCount) continue;
        positions[row - 1] = id < 0 ? -i : i;
    }
}

void GetFieldDisplayName(int32 fieldId, std::string& out, bool showUserFieldNumber, bool brackets)
{
    out.clear();
    if (fieldId == -1) return;
    const DatabaseFieldRow* row = GetFieldTableRow(fieldId);
    if (!row) {
        out = "???";
    } else if (showUserFieldNumber && IsUserFieldId(fieldId) && IsUnnamed(row->name)) {
        out = "UserField" + std::to_string(row->userField);
    } else {
        out = row->name;
    }
    if (brackets) out = "[" + out + "]";
}

void GetFieldName(int32 fieldId, std::string& out, bool userName)
{
    const DatabaseFieldRow* row = GetFieldTableRow(fieldId);
    if (!row) {
        out = "???";
    } else if (IsUserFieldId(fieldId)) {
        if (userName) out = IsUnnamed(row->name) ? std::string() : std::string(row->name);
        else out = "UserField" + std::to_string(row->userField);
    } else {
        out = row->name;
    }
}

void SetFieldName(int32 fieldId, const std::string& name)
{
    if (DatabaseFieldRow* row = GetFieldTableRow(fieldId)) SetName(*row, name.c_str());
}

int32 GetFieldWidth(int32 fieldId)
{
    const DatabaseFieldRow* row = GetFieldTableRow(fieldId);
    return row ? row->width : 0;
}

void ApplyUserFieldNames(const char (*names)[kFieldNameSize])
{
    for (int32 id = kFieldUserField1; id <= kFieldUserField4; ++id) {
        DatabaseFieldRow& row = *GetFieldTableRow(id);
        if (!names) {
            SetName(row, kUnnamedUserField);
            continue;
        }
        // A name from a file need not be terminated inside its slot.
        char name[kFieldNameSize] = {};
        // Copies 31 bytes, so the last byte of the zeroed buffer remains as terminator. The slots
        // read are 18-21, so the array must reach at least that far.
        std::memcpy(name, names[id - 1], kFieldNameSize - 1);
        SetName(row, name[0] ? name : kUnnamedUserField);
    }
}
