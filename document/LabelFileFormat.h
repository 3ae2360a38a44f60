#pragma once
// The fixed part of a label file (*.lbl), little-endian:
//
//     0  120  LabelFileHeader: 30 int32 values (see the indexes below)
//   120  148  the document's LabelDefaults
//   268  176  LabelDocSettings
//   444  317  the document's TLabel_2: int32 length 313, then its data
//   761 1239  zeros up to kLabelFileDataStart (2000)
//
// Then the sections in this order, each written by its owner and located by the header: print
// settings, colour table, font table, an empty reserved section, the page list, a second empty
// one, the frame records followed by the frame entry table, the story records followed by the
// story entry table, and the thumbnail (int32 size, then a DIB; empty when none was made). The
// header is written first provisionally and again at the end with the final offsets.
//
// Everything read from a file is checked here before the document uses it: the signature pair,
// the version, and every offset and size against the bytes really there.
#include "document/LabelDocSettings.h"
#include "platform/Types.h"

#include <array>

inline constexpr int32 kLabelFileHeaderCount = 30;
inline constexpr int32 kLabelFileHeaderSize = kLabelFileHeaderCount * 4;
inline constexpr int32 kLabelFileDefaultsAt = 120;
inline constexpr int32 kLabelFileSettingsAt = 268;
inline constexpr int32 kLabelFileLabelAt = 444;
inline constexpr int32 kLabelFileFixedEnd = 761;
inline constexpr int32 kLabelFileDataStart = 2000;

// Signatures as stored: the multi-character constant's value, low byte first ('PMld' gives the
// bytes "dlMP").
inline constexpr int32 kLabelFileSignature = 0x504D6C64;  // 'PMld'
inline constexpr int32 kLabelFileSignature2 = 0x504D5F32; // 'PM_2'
inline constexpr int32 kOldLabelFileSignature = 0x444E6C64;  // 'DNld'
inline constexpr int32 kOldLabelFileSignature2 = 0x444E5F32; // 'DN_2'
inline constexpr int32 kThumbnailMarker = 0x44494220;        // 'DIB '
inline constexpr int32 kLabelFileVersion = 12;

// The header's indexes.
enum LabelFileHeaderIndex : int32 {
    kHdrErrorFlag = 0,
    kHdrSignature = 1,
    kHdrSignature2 = 2,
    kHdrKind = 3,
    kHdrVersion = 4,
    kHdrEnd = 5,
    kHdrPrintAt = 6,
    kHdrColorsAt = 7,
    kHdrColorsSize = 8,
    kHdrFontsAt = 9,
    kHdrFontsSize = 10,
    kHdrReservedAt = 11,
    kHdrReservedSize = 12,
    kHdrPagesAt = 13,
    kHdrPagesSize = 14,
    kHdrReserved2At = 15,
    kHdrReserved2Size = 16,
    kHdrFrameTableAt = 17,
    kHdrFrameTableSize = 18,
    kHdrStoryTableAt = 19,
    kHdrStoryTableSize = 20,
    kHdrStoriesEnd = 21,
    kHdrReserved22 = 22,
    kHdrThumbnailAt = 23,
    kHdrThumbnailSize = 24,
    kHdrThumbnailMarker = 25,
    kHdrPageCount = 26,
    kHdrFrameCount = 27,
    kHdrStoryCount = 28,
    kHdrLast = 29,
};

struct LabelFileHeader {
    std::array<int32, kLabelFileHeaderCount> v{};
    int32& operator[](int32 i) { return v[size_t(i)]; }
    int32 operator[](int32 i) const { return v[size_t(i)]; }
};

void EncodeLabelFileHeader(const LabelFileHeader& h, uint8 (&out)[kLabelFileHeaderSize]);
void DecodeLabelFileHeader(const uint8 (&in)[kLabelFileHeaderSize], LabelFileHeader* h);
// The display name is always terminated in memory (the last byte of the field becomes 0).
void EncodeLabelDocSettings(const LabelDocSettings& s, uint8 (&out)[kLabelDocSettingsSize]);
void DecodeLabelDocSettings(const uint8 (&in)[kLabelDocSettingsSize], LabelDocSettings* s);

// What a header says about a file before anything of it is loaded.
enum class LabelFileCheck {
    Usable,
    OldSignature,    // usable; the pair is the older one and is replaced by the current one
    NotLabelFile,    // message 482
    WrongVersion,    // message 481
    Damaged,         // the sections do not fit the file: message 453
};
// The signature pair and the version.
LabelFileCheck CheckLabelFileIdentity(const LabelFileHeader& h);
// Every section inside header[5], which is inside the file's real length, in the order they
// are written; whole entry tables whose counts agree with their sizes, and a page count that
// agrees with the page list's size.
bool LabelFileSectionsFit(const LabelFileHeader& h, int64 fileLength);
