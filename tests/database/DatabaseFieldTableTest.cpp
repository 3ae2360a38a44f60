/*
 * Checks the fixed table of 28 database fields and the conversions built on it: between a field
 * id, its 1-based position in one of the numbered lists, a list index and a control id. Ids and
 * positions are compared in both directions, so a row moved in one list without its counterpart
 * shows up as a failed round trip. The names of the user fields are state shared by the whole
 * program, which is why the last test restores them when it ends.
 */
#include "database/DatabaseFieldTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Restores the user field names after a test renames them.
struct UnnamedUserFieldsAfter {
    // Null drops the user names, so field 19 reads as unnamed again for whichever test runs next.
    ~UnnamedUserFieldsAfter() { ApplyUserFieldNames(nullptr); }
};

} // namespace

TEST(FieldTable, ListSizesAndWidths)
{
    const int32 sizes[] = {28, 21, 22, 24, 23, 23, 24, 24, 4};
    for (int32 list = 0; list <= 8; ++list) EXPECT_EQ(CountFieldsInList(list), sizes[list]) << list;
    EXPECT_EQ(CountFieldsInList(9), 0);
    EXPECT_EQ(CountFieldsInList(-1), 0);

    int32 widths = 0;
    for (int32 id = 1; id <= 28; ++id) {
        ASSERT_NE(GetFieldTableRow(id), nullptr);
        EXPECT_EQ(GetFieldTableRow(id)->fieldId, id);
        widths += GetFieldWidth(id);
    }
    // A sum over the 28 rows, so changing the width of one row means changing this total too.
    EXPECT_EQ(widths, 1919);
    EXPECT_EQ(GetFieldTableRow(0), nullptr);
    EXPECT_EQ(GetFieldTableRow(29), nullptr);
    EXPECT_EQ(GetFieldWidth(0), 0);
    EXPECT_EQ(GetFieldWidth(-4), 0);
}

TEST(FieldTable, PositionsAndIdsAreInverse)
{
    // Every position of every list names a field, and the lists with their own column give the
    // position back.
    for (int32 list : {0, 1, 2, 3, 4, 8}) {
        for (int32 pos = 1; pos <= CountFieldsInList(list); ++pos) {
            const int32 id = GetFieldIdInList(pos, list);
            ASSERT_GT(id, 0) << "list " << list << " position " << pos;
            EXPECT_EQ(GetFieldListPosition(id, list), pos) << "list " << list;
            EXPECT_EQ(GetFieldTableIndexInList(pos, list), id);
        }
        // One past the end gives 0 while the position is still within 1 to 28, and -1 outside it.
        // List 0 has 28 fields, so its next position is 29 and takes the second answer.
        EXPECT_EQ(GetFieldIdInList(CountFieldsInList(list) + 1, list), list == 0 ? -1 : 0);
    }
    for (int32 list : {6, 7}) {
        for (int32 pos = 1; pos <= CountFieldsInList(list); ++pos) EXPECT_GT(GetFieldIdInList(pos, list), 0);
    }

    struct Case {
        int32 position, list, id;
    };
    const Case cases[] = {
        {18, 5, 19}, {22, 5, 25}, {23, 5, 26}, {24, 5, 0}, // list 5: fields with a control
        {1, 8, 19},  {4, 8, 22},  {5, 8, 0},               // list 8: the user fields
        {22, 2, 27}, {24, 3, 27}, {23, 7, 27}, {24, 6, 28},
        {0, 1, -1},  {29, 1, -1}, {-3, 2, -1}, {3, 9, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(GetFieldIdInList(c.position, c.list), c.id) << c.position << "/" << c.list;
    EXPECT_EQ(GetFieldTableIndexInList(29, 1), 0);

    EXPECT_EQ(GetFieldListPosition(-4, 2), 4); // the sign is ignored
    EXPECT_EQ(GetFieldListPosition(27, 2), 22);
    EXPECT_EQ(GetFieldListPosition(27, 3), 24);
    EXPECT_EQ(GetFieldListPosition(27, 1), 0);
    EXPECT_EQ(GetFieldListPosition(22, 8), 4);
    EXPECT_EQ(GetFieldListPosition(4, 5), 0);
    EXPECT_EQ(GetFieldListPosition(4, 6), 0);
    EXPECT_EQ(GetFieldListPosition(99, 1), 0);

    // The second argument is the index of the list's first field, so the result is position - 1
    // plus it: LastName at position 4 gives 3 or 4. With 1, index 0 stands for no field, which is
    // what Categories gets in list 1.
    EXPECT_EQ(GetFieldListIndex(kNoFieldValue, 0, 2), -1);
    EXPECT_EQ(GetFieldListIndex(kFieldLastName, 0, 2), 3);
    EXPECT_EQ(GetFieldListIndex(kFieldLastName, 1, 2), 4);
    EXPECT_EQ(GetFieldListIndex(kFieldCategories, 1, 1), 0);
    EXPECT_EQ(GetFieldIdAtListIndex(3, 0, 2), kFieldLastName);
    EXPECT_EQ(GetFieldIdAtListIndex(0, 1, 2), -1);
    EXPECT_EQ(GetFieldIdAtListIndex(30, 0, 2), -1);
    EXPECT_EQ(GetFieldIdAtListIndex(21, 0, 2), kFieldDeliveryPoint);
    // DeliveryPoint stands at 22 in list 2 and at 24 in list 3, after the memo fields.
    EXPECT_EQ(MapFieldListIndex(21, 2, 3), 23);
    EXPECT_EQ(MapFieldListIndex(23, 3, 2), 21);
    for (int32 memo : {kFieldNotes, kFieldImage}) {
        ASSERT_GT(GetFieldListPosition(memo, 3), 0) << memo;
        EXPECT_EQ(MapFieldListIndex(GetFieldListPosition(memo, 3) - 1, 3, 2), -1) << "list 2 holds no memo field";
    }
    for (int32 index : {-1, -2, 40}) EXPECT_EQ(MapFieldListIndex(index, 2, 3), -1) << index;

    EXPECT_EQ(GetFieldIdOfControl(1320), kFieldLastName);
    EXPECT_EQ(GetFieldIdOfControl(1092), 22);
    EXPECT_EQ(GetFieldIdOfControl(1621), kFieldImage);
    for (int32 control : {0, -1, 1623, 4711}) EXPECT_EQ(GetFieldIdOfControl(control), -1) << control;
}

TEST(FieldTable, ConvertFieldOrderKeepsSigns)
{
    int32 ids[28] = {3, -1, 4, -2, 7};
    int32 positions[28];
    // The junk fill proves that the call writes all 28 rows, including zeros for fields that are
    // not in the order.
    std::memset(positions, 0x55, sizeof positions);
    ConvertFieldOrder(ids, 5, positions, false);
    // Row id - 1 receives the 1-based place in the order with the id's sign: -1 stands second, so
    // row 0 becomes -2.
    int32 expected[28] = {};
    expected[2] = 1;
    expected[0] = -2;
    expected[3] = 3;
    expected[1] = -4;
    expected[6] = 5;
    for (int32 row = 0; row < 28; ++row) EXPECT_EQ(positions[row], expected[row]) << row;

    int32 back[28] = {};
    ConvertFieldOrder(back, 5, positions, true);
    for (int32 i = 0; i < 5; ++i) EXPECT_EQ(back[i], ids[i]) << i;

    // A position no row holds gives 0; ids outside the table are ignored.
    ConvertFieldOrder(back, 6, positions, true);
    EXPECT_EQ(back[5], 0);
    // Ignored ids still use up their places, so field 5 in third place is stored as 3 and not 1.
    int32 odd[3] = {40, -29, 5};
    ConvertFieldOrder(odd, 3, positions, false);
    EXPECT_EQ(positions[4], 3);
    int32 nonZero = 0;
    for (int32 p : positions) nonZero += p != 0;
    EXPECT_EQ(nonZero, 1);
}

TEST(FieldTable, NamesAndUserFieldNames)
{
    UnnamedUserFieldsAfter restore;
    std::string s;
    GetFieldName(19, s, false);
    EXPECT_EQ(s, "UserField1");
    GetFieldName(19, s, true);
    EXPECT_EQ(s, ""); // unnamed
    // Fields 19 to 22 can be renamed; 23 is outside that range and keeps its built-in name even
    // when user names are asked for.
    GetFieldName(23, s, true);
    EXPECT_EQ(s, "UserField5");
    GetFieldName(kFieldLastName, s, true);
    EXPECT_EQ(s, "LastName");
    GetFieldName(0, s, false);
    EXPECT_EQ(s, "???");

    char names[28][kFieldNameSize] = {};
    std::strcpy(names[18], "Customer no");
    std::memset(names[19], 'x', kFieldNameSize); // not terminated inside its slot
    std::strcpy(names[4], "ignored: not a user field");
    ApplyUserFieldNames(names);
    GetFieldName(19, s, true);
    EXPECT_EQ(s, "Customer no");
    GetFieldName(20, s, true);
    EXPECT_EQ(s, std::string(31, 'x'));
    GetFieldName(21, s, true);
    EXPECT_EQ(s, "");
    GetFieldName(kFieldTitle, s, true);
    EXPECT_EQ(s, "Title");

    // The first flag lets an unnamed user field fall back to its built-in name instead of the
    // unnamed text; the second puts a user-given name in brackets.
    GetFieldDisplayName(19, s, false, true);
    EXPECT_EQ(s, "[Customer no]");
    GetFieldDisplayName(21, s, true, false);
    EXPECT_EQ(s, "UserField3");
    GetFieldDisplayName(21, s, false, false);
    EXPECT_EQ(s, kUnnamedUserField);
    GetFieldDisplayName(-1, s, true, true);
    EXPECT_EQ(s, "");
    GetFieldDisplayName(77, s, false, false);
    EXPECT_EQ(s, "???");

    SetFieldName(22, std::string(40, 'n'));
    GetFieldName(22, s, true);
    EXPECT_EQ(s, std::string(31, 'n'));

    ApplyUserFieldNames(nullptr);
    GetFieldDisplayName(19, s, false, false);
    EXPECT_EQ(s, kUnnamedUserField);
}
