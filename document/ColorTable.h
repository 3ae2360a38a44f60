#pragma once
// ColorTable, the 16 named colours of a label document. Frames, text runs, menus and dialogs
// name a colour by its index 0-15 and a shade percentage; the table turns the pair into an RGB
// value whenever something is drawn or printed.
//
// The table owns its entries and nothing else; it is a value (copy it with CopyFrom or by
// assignment). Its block in the label file is 576 bytes: per entry the 32-bit colour
// (little-endian 0x00BBGGRR) and a 32-byte zero-terminated name, no count, version or checksum.
// Names held here are always terminated and zero-filled after the terminator, so equal tables
// write equal bytes; a name read from a file without a terminator keeps its first 31 characters.
//
// The message group and status words travel with copies and are read by no colour operation.
// The mono index stays -1 (nothing sets it); at 0-15 GetColor would answer black for that index
// and white for every other.
#include "platform/ColorRef.h"
#include "platform/Types.h"
#include "support/FileLayer.h"

#include <span>
#include <string_view>

namespace plat {
class Dc;
}

struct ColorEntry {
    plat::ColorRef color = 0;
    char name[32] = {};
};

class ColorTable {
public:
    static constexpr int32 kEntryCount = 16;
    static constexpr int32 kNameSize = 32;
    static constexpr int32 kEntrySize = 4 + kNameSize;
    static constexpr int32 kBlockSize = kEntryCount * kEntrySize; // 576
    // The message group every table of the program is made with.
    static constexpr int32 kMessageGroup = 470;
    // The index of the white entry, which picture and text rendering retint for a moment.
    static constexpr int32 kWhiteIndex = 0;

    // Group as given, status 0, mono index -1, the 16 default entries.
    explicit ColorTable(int32 group = kMessageGroup);

    // -1 puts back all 16 default names and colours; 0-15 that entry alone; other values nothing.
    void SetDefaults(int32 n = -1);
    // Sets entry `index` (outside 0-15: entry 15) from a packed record {32-bit little-endian
    // colour, zero-terminated name} in `record`. Returns the offset just behind the name's
    // terminator; a record too short for the colour changes nothing and returns 0, a name without
    // terminator in the bytes is kept to 31 characters and the result is the record's size.
    size_t SetEntry(int32 index, std::span<const uint8> record);
    // Copies every field (entries, group, status, mono index).
    void CopyFrom(const ColorTable& other) { *this = other; }

    // The stored colour: white for an index outside 0-15; with a mono index of 0 or more, black
    // for that index and white for the others.
    plat::ColorRef GetColor(int32 index) const;
    // The colour of an index at a shade percentage (clamped to 0-100): 100 is the colour itself;
    // below it white darkens toward black and every other colour lightens toward white, through
    // hue, lightness and saturation on the 0..216 scale.
    void GetShadedColor(plat::ColorRef& out, int32 index, int32 shade) const { out = GetShadedColor(index, shade); }
    plat::ColorRef GetShadedColor(int32 index, int32 shade) const;
    // Selects a new solid brush of the shaded colour into the context and deletes the brush that
    // was selected before (stock brushes are not deleted). The new brush stays selected; the
    // next such call or the caller deletes it.
    void SelectShadedBrush(plat::Dc& dc, int32 index, int32 shade) const;
    void SetShadedTextColor(plat::Dc& dc, int32 index, int32 shade) const;
    // The colour of the white entry (0).
    void SetWhiteValue(plat::ColorRef color) { entries_[kWhiteIndex].color = color; }

    // Entries as the dialogs edit them. The setters ignore an index outside 0-15; reading one
    // gives an empty entry (black, no name).
    const ColorEntry& Entry(int32 index) const;
    std::string_view Name(int32 index) const;
    void SetColor(int32 index, plat::ColorRef color);
    // Keeps at most 31 characters.
    void SetName(int32 index, std::string_view name);

    int32 MessageGroup() const { return group_; }
    int32 Status() const { return status_; }
    int32 MonoIndex() const { return monoIndex_; }

    // The 576-byte block, and its reading: false (the table unchanged) unless exactly 576 bytes.
    void EncodeBlock(uint8 (&out)[kBlockSize]) const;
    bool DecodeBlock(std::span<const uint8> block);

    // Writes the block at the current position (-1) or at `position` from the start of the
    // file. 0, the positioning's error, or the write's (39 for a short write).
    [[nodiscard]] int32 Write(FileHandle file, int32 position) const;
    // Reads the block at the current position (-1) or at `position`. 0, the positioning's error
    // or the read's (38 for a short read); on any error the table keeps its entries.
    int32 Read(FileHandle file, int32 position);

    bool operator==(const ColorTable& other) const;

private:
    int32 group_;
    int32 status_ = 0;
    ColorEntry entries_[kEntryCount];
    int32 monoIndex_ = -1;
};
