#pragma once
// The data fields of a label-stock record (one label type: item number, category, name, type,
// nine lengths in the record's unit, labels across and down, unit, recent flag) and their stored
// byte layout. The layout is shared by the label document file, the label-type catalogue and the
// build-time generator of the built-in catalogue, so it lives here without any file object.
#include "platform/ByteCodec.h"
#include "platform/Types.h"

#include <string_view>

inline constexpr int32 kLabelItemNumberSize = 16; // texts include their terminating zero
inline constexpr int32 kLabelCategorySize = 64;
inline constexpr int32 kLabelNameSize = 129;
inline constexpr int32 kLabelTypeSize = 16;
// Bytes of data after the 32-bit length word: the four texts, nine doubles, four 32-bit integers.
inline constexpr int32 kLabelStockDataSize =
    kLabelItemNumberSize + kLabelCategorySize + kLabelNameSize + kLabelTypeSize + 9 * 8 + 4 * 4;
static_assert(kLabelStockDataSize == 313);

struct LabelStockFields {
    char itemNumber[kLabelItemNumberSize] = {};
    char category[kLabelCategorySize] = {};
    char name[kLabelNameSize] = {};
    char type[kLabelTypeSize] = {};
    double width = 0;
    double height = 0;
    double topMargin = 0;
    double leftMargin = 0;
    double verticalSpacing = 0;
    double horizontalSpacing = 0;
    double verticalPitch = 0;
    double horizontalPitch = 0;
    double cornerRadius = 0;
    int32 across = 0;
    int32 down = 0;
    int32 unit = 0; // index into UnitTable
    int32 recent = 0;
};

// Appends the 313 data bytes (little-endian; texts zero-padded to their field's width, the last
// byte of each text field always zero).
void EncodeLabelStockFields(const LabelStockFields& fields, plat::ByteWriter& out);

// Reads, in stored order, every field that lies wholly within the first `limit` bytes available
// from `in`; the others keep their values. Texts read are always zero-terminated. Returns the
// number of bytes taken (the end of the last field read). A reader that fails part-way leaves the
// fields before the failure read.
size_t DecodeLabelStockFields(plat::ByteReader& in, size_t limit, LabelStockFields& fields);

// Copies a text into a fixed text field: at most size - 1 characters (up to the text's first
// zero), zero-padded. A null text counts as empty.
void SetLabelText(char* field, int32 size, const char* text);
void SetLabelText(char* field, int32 size, std::string_view text);
