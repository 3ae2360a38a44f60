#pragma once
// The postal presort of a bulk-mail index. In bulk-mail mode a key text is a level character,
// the ZipCode (13 characters) and the State (4), both blank-padded. The level is a blank until
// the presort gives each key one, and it sorts first:
//   '0' one of at least ten keys in a row sharing the first five ZipCode characters,
//   '1' the same for the first three of the keys left,
//   '2' (Standard Mail (A) only) one of at least ten keys left sharing the first two State
//       characters; such a key carries its State in front of its ZipCode, so that these records
//       sort by state and then ZIP,
//   '3' every key left.
// Keys with the same ZipCode prefix stand together in the index, so each grouping is one pass
// over the keys in index order.
#include "platform/Types.h"

#include <string>
#include <string_view>
#include <vector>

// Presort modes of the sort order.
inline constexpr int32 kBulkMailNone = 0;
inline constexpr int32 kBulkMailFirstClass = 1;
inline constexpr int32 kBulkMailStandard = 2;

// The fewest live records each mode presorts; with fewer the index is left empty.
inline constexpr int32 kPresortMinimumFirstClass = 500;
inline constexpr int32 kPresortMinimumStandard = 200;
// Keys a group needs to get its level.
inline constexpr int32 kPresortGroupSize = 10;

inline constexpr char kLevelUnsorted = ' ';
inline constexpr char kLevelZip5 = '0';
inline constexpr char kLevelZip3 = '1';
inline constexpr char kLevelState = '2';
inline constexpr char kLevelRest = '3';
// Every level a key can have.
inline constexpr char kPresortLevels[] = {kLevelUnsorted, kLevelZip5, kLevelZip3, kLevelState, kLevelRest};

// Where the ZipCode and the State stand in an unsorted key text.
inline constexpr int32 kPresortZipAt = 1;
inline constexpr int32 kPresortZipWidth = 13;
inline constexpr int32 kPresortStateAt = kPresortZipAt + kPresortZipWidth;
inline constexpr int32 kPresortStateWidth = 4;

// The key text with a level, from the unsorted text (level blank, ZipCode, State).
std::string PresortKeyText(std::string_view unsorted, char level);

// Gives levels to the keys that have none (blank) among unsorted key texts in index order:
// '0' or '1' (digits 5 or 3) to every key of a run of at least ten consecutive unsorted keys
// sharing that many ZipCode characters.
void PresortZipGroups(const std::vector<std::string>& texts, std::vector<char>& levels, int32 digits);
// '2' to every key left whose State's first two characters at least ten keys left share, '3'
// to the other keys left.
void PresortStateGroups(const std::vector<std::string>& texts, std::vector<char>& levels);
// '3' to every key left.
void PresortRest(std::vector<char>& levels);
