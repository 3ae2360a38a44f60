#pragma once
// The user dictionary's words and file, with no state: how a word is normalised, which of the
// 781 buckets holds it, how a bucket packs its words, and the *.dic file of all buckets.
//
// A stored character is a 5-bit code: a-z 0-25, '.' 26, '-' 27, apostrophe 28, space 29; any
// other character below 123 takes (character - 1) mod 32, so capitals share their small letter's
// code. A word of three or more characters lives in the bucket of its first two characters
// (row: the first letter; column: the second letter, or 26-29 for the four signs) without them;
// shorter words live whole in the short-word bucket 780.
//
// The file holds the buckets in order, each a 32-bit little-endian length n (0 for an empty
// bucket) and n bytes: a 16-bit word count, then per word a length byte and its codes as a
// little-endian bit stream (code k in bits 5k to 5k + 4). Words within a bucket ascend code by
// code, a word after every shorter word it begins with.
//
// Inside the program a bucket's words are kept as "code strings": one byte per character
// holding its code. kNoCode stands for a character that cannot be stored; it never equals a
// stored code, so a word holding one is never found.
#include "platform/Types.h"

#include <string>
#include <string_view>
#include <vector>

namespace SpellDict {

inline constexpr int32 kRows = 26;
inline constexpr int32 kColumns = 30;
inline constexpr int32 kBucketCount = kRows * kColumns + 1; // 781
inline constexpr int32 kShortWordBucket = kBucketCount - 1;
inline constexpr int32 kMaxStoredLength = 255; // characters in a bucket word (its length byte)
inline constexpr uint8 kNoCode = 0xFF;
// Refusal of a file that is not a dictionary (the file layer's "reached the end" error).
inline constexpr int32 kErrBadDictionary = 38;

// The code of a character; kNoCode for 123 and above (180 and 213 are apostrophes).
uint8 CharCode(uint8 c);
// The character a code is shown as: its small letter or sign (codes 30 and 31, which no letter
// has, show as '?' and '@').
uint8 CodeChar(uint8 code);
// Apostrophes for 180 and 213, then the 1252 lower case.
std::string NormaliseWord(std::string_view word);

// Where a normalised word is kept: its bucket and the code string stored there. False when the
// word is empty, when a word of three or more characters has no bucket (its first character is
// not a-z or its second neither a-z nor one of the four signs), or, unless lookup is set, when
// the stored part is too long or holds a character without a code. With lookup set such a
// character becomes kNoCode.
bool PlaceWord(std::string_view normalised, bool lookup, int32* bucket, std::string* codes);
// The two characters a bucket's words begin with ("" for the short-word bucket).
std::string BucketPrefix(int32 bucket);
// A code string as characters.
std::string CodesToText(std::string_view codes);
// Code strings in the dictionary's order (negative, 0, positive).
int CompareCodes(std::string_view a, std::string_view b);
// The number of leading characters two code strings share.
int32 SharedLength(std::string_view a, std::string_view b);

// A bucket's bytes (count, then the packed words) from its words; "cat" alone in its bucket is
// {1, 0, 1, 19}.
std::vector<uint8> PackBucket(const std::vector<std::string>& words);
// The words of a bucket's bytes; false when the bytes are not a bucket (shorter than the count,
// or the count and the packed lengths not adding up to exactly the size).
bool UnpackBucket(const uint8* data, size_t size, std::vector<std::string>* words);

// A whole file's buckets: bucket i's bytes (an empty vector or a count of 0 for an empty one).
using BucketImages = std::vector<std::vector<uint8>>;
// The file of the buckets (kBucketCount of them).
std::vector<uint8> WriteDictionaryFile(const BucketImages& buckets);
// The buckets of a file; false, with nothing kept, when the bytes are not a dictionary: a length
// past the end, a bucket n of 1, a bucket that does not unpack, or bytes after the last bucket.
bool ReadDictionaryFile(const uint8* bytes, size_t size, BucketImages* buckets);

} // namespace SpellDict
