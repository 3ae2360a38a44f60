#pragma once
// The head of every database record file and of the database preferences file: 6,232 bytes of
// identity, record counters and per-database settings at offset 0, then 0x40 filler up to
// offset 8,000, where the records begin.
//
// In memory every number is a native 32-bit integer and every text a zero-terminated string in
// a fixed slot. In the file every number is big-endian and every slot of n bytes holds a
// length-prefixed string of at most n - 1 characters; the bytes after the text are carried as
// they stand. EncodeDbFileHeader / DecodeDbFileHeader are the one conversion between the two.
#include "platform/Types.h"
#include "support/FileLayer.h"

#include <cstddef>
#include <functional>

inline constexpr int32 kDbHeaderSize = 6232;
inline constexpr int32 kDbHeaderAreaSize = 8000;
inline constexpr uint8 kDbHeaderFiller = 0x40;
inline constexpr int32 kDbVersion = 18;
inline constexpr int32 kDbHeaderMarker = 200;

inline constexpr int32 kDbFindTextSize = 40;
inline constexpr int32 kDbSearchTextSize = 64;
inline constexpr int32 kDbDefaultTextSize = 64;
inline constexpr int32 kDbNameSize = 32;
inline constexpr int32 kDbCategoryCount = 14;

struct DbFileHeader {
    int32 damaged;            //   0 nonzero when damaged records were found
    int32 changed;            //   4 an index operation or compaction failed
    int32 version;            //   8 18
    uint32 signature;         //  12 'PMdb'
    uint32 signature2;        //  16 'PM_2'
    int32 recordsInFile;      //  20 record images, deleted ones included
    int32 recordCount;        //  24 live records
    int32 deletedCount;       //  28
    int32 blankCount;         //  32 added and never edited
    int32 currentRecord;      //  36 0-based position in the sort order
    int32 deleteIndexAtClose; //  40 set at initialisation and at every opening
    int32 marker;             //  44 always 200 in the file
    int32 reserved1[3];       //  48 carried unchanged
    int32 verificationMode;   //  60 0 domestic (month first), 1 international (day first)
    int32 reservedOption;     //  64 carried from the preferences
    int32 categoryView[15];   //  68 [0] all records, [1..14] one check per category
    int32 browseFieldIndex;   // 128 0-based position of the browse field in list 2
    int32 browseField;        // 132 field id shown in the record list
    int32 entryOrder[28];     // 136 per field: position in the data-entry order, < 0 skipped by Tab
    int32 exportOrder[28];    // 248 per field: export position, < 0 not exported
    int32 reportOrder[28];    // 360 per field: report position, < 0 not printed
    int32 importOrder[28];    // 472 per field: import position, < 0 not imported
    int32 exportDelimiter;    // 584 index into the separator table
    int32 sortSpec[5];        // 588 three sort field ids (-1 unused), presort mode, descending
    int32 activeSearches;     // 608 one search kind per decimal digit
    int32 queryField;         // 612
    int32 searchField;        // 616
    int32 queryOperator;      // 620
    char findOneTexts[28][kDbFindTextSize];  //  624
    char findAllTexts[28][kDbFindTextSize];  // 1744
    char searchAllText[kDbSearchTextSize];   // 2864
    char queryText[kDbSearchTextSize];       // 2928
    char seekText[kDbSearchTextSize];        // 2992
    char defaultData[28][kDbDefaultTextSize]; // 3056 Date in stored form
    char fieldNames[28][kDbNameSize];        // 4848 by field id; only the user fields' are used
    char categoryNames[kDbCategoryCount][kDbNameSize]; // 5744
    int32 alwaysFastFill;     // 6192
    int32 reserved2[9];       // 6196 carried unchanged

    // Writes the file form at the file's current position (see WriteTo): 0 or the error of the
    // first failed write.
    int32 Write(FileHandle file) const;
    // Reads the file form from the file's current position (see ReadFrom): 0, or the error of the
    // first failed read (38 when the file ended early) with the image unchanged.
    int32 Read(FileHandle file);

    // Writes the file form through a writer (0 or a Windows error code per call), one field
    // group per call, in layout order. The image itself is not changed; the marker is written as
    // 200. Stops at the first failed write and returns its error; 0 when all were written.
    using WriteFunction = std::function<int32(const uint8* data, int32 size)>;
    int32 WriteTo(const WriteFunction& write) const;
    // Reads the file form through a reader (0 or a Windows error code per call, 38 when the data
    // ended early) in the same groups. Stops at the first failed read and returns its error,
    // leaving the image unchanged; on success the image is replaced.
    using ReadFunction = std::function<int32(uint8* data, int32 size)>;
    int32 ReadFrom(const ReadFunction& read);
};

static_assert(sizeof(DbFileHeader) == kDbHeaderSize);
static_assert(offsetof(DbFileHeader, marker) == 44);
static_assert(offsetof(DbFileHeader, verificationMode) == 60);
static_assert(offsetof(DbFileHeader, categoryView) == 68);
static_assert(offsetof(DbFileHeader, browseFieldIndex) == 128);
static_assert(offsetof(DbFileHeader, entryOrder) == 136);
static_assert(offsetof(DbFileHeader, importOrder) == 472);
static_assert(offsetof(DbFileHeader, exportDelimiter) == 584);
static_assert(offsetof(DbFileHeader, activeSearches) == 608);
static_assert(offsetof(DbFileHeader, findOneTexts) == 624);
static_assert(offsetof(DbFileHeader, findAllTexts) == 1744);
static_assert(offsetof(DbFileHeader, searchAllText) == 2864);
static_assert(offsetof(DbFileHeader, defaultData) == 3056);
static_assert(offsetof(DbFileHeader, fieldNames) == 4848);
static_assert(offsetof(DbFileHeader, categoryNames) == 5744);
static_assert(offsetof(DbFileHeader, alwaysFastFill) == 6192);
static_assert(offsetof(DbFileHeader, reserved2) == 6196);

// The file form of an image (kDbHeaderSize bytes), with the marker forced to 200.
void EncodeDbFileHeader(const DbFileHeader& image, uint8* out);
// The image of a file form (kDbHeaderSize bytes). A slot's length byte is taken as at most the
// slot's size less 1.
void DecodeDbFileHeader(const uint8* in, DbFileHeader& image);
