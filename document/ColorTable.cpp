/*
 * Keeps sixteen named colours and turns an index with a shade percentage into the colour to paint
 * with. The drawing helpers go through GetShadedColor, which asks GetColor, so the index check and
 * the mono index act in one place. Changes arrive entry by entry or as a whole block, and file
 * reading and writing are thin layers over the block coding. Each of these ways in stores names
 * through SetSlotText, and both comparison and encoding rely on that.
 */
#include "document/ColorTable.h"

#include "platform/ByteCodec.h"
#include "platform/Dc.h"
#include "platform/SlotText.h"
#include "support/HlsColor.h"

#include <algorithm>
#include <cstring>

namespace {

struct DefaultEntry {
    const char* name;
    uint8 r, g, b;
};

// The row number is the colour's index, so reordering the rows would change what an index already
// held by a document means.
constexpr DefaultEntry kDefaults[ColorTable::kEntryCount] = {
    {"White", 255, 255, 255},     {"Yellow", 255, 255, 0},    {"Orange", 255, 128, 64},
    {"Red", 255, 0, 0},           {"Magenta", 255, 0, 128},   {"Dark Blue", 0, 0, 160},
    {"Blue", 0, 0, 255},          {"Cyan", 2, 180, 255},      {"Green", 0, 255, 0},
    {"Dark Green", 0, 160, 0},    {"Brown", 128, 64, 0},      {"Light Brown", 180, 64, 0},
    {"Light Gray", 192, 192, 192}, {"Gray", 128, 128, 128},   {"Dark Gray", 80, 80, 80},
    {"Black", 0, 0, 0},
};

bool InRange(int32 index) { return index >= 0 && index < ColorTable::kEntryCount; }

} // namespace

ColorTable::ColorTable(int32 group) : group_(group) { SetDefaults(-1); }

void ColorTable::SetDefaults(int32 n)
{
    auto reset = [this](int32 i) {
        const DefaultEntry& d = kDefaults[i];
        entries_[i].color = plat::Rgb(d.r, d.g, d.b);
        plat::SetSlotText(entries_[i].name, kNameSize, d.name);
    };
    if (n == -1) {
        for (int32 i = 0; i < kEntryCount; ++i) reset(i);
    } else if (InRange(n)) {
        reset(n);
    }
}

size_t ColorTable::SetEntry(int32 index, std::span<const uint8> record)
{
    if (!InRange(index)) index = kEntryCount - 1;
    plat::ByteReader r(record);
    const plat::ColorRef color = r.U32LE();
    // Tested before the entry is touched, so a record shorter than the colour leaves it as it was.
    if (!r.Ok()) return 0;
    const std::span<const uint8> rest = record.subspan(4);
    const auto* text = reinterpret_cast<const char*>(rest.data());
    // Four colour bytes followed by "Red" and its terminator give 4 + 3 + 1 = 8 as the result.
    const std::string_view name = plat::SlotText(text, rest.size());
    entries_[index].color = color;
    plat::SetSlotText(entries_[index].name, kNameSize, name);
    // Behind the terminator, or the end of the bytes when there is none.
    return name.size() < rest.size() ? 4 + name.size() + 1 : record.size();
}

plat::ColorRef ColorTable::GetColor(int32 index) const
{
    if (!InRange(index)) return plat::kWhite;
    if (monoIndex_ >= 0) return index == monoIndex_ ? plat::kBlack : plat::kWhite;
    return entries_[index].color;
}

plat::ColorRef ColorTable::GetShadedColor(int32 index, int32 shade) const
{
    // A shade outside 0-100 can only come from a damaged file; it counts as the nearest end.
    shade = std::clamp(shade, 0, 100);
    const plat::ColorRef color = GetColor(index);
    // Returned as stored, without a round trip through whole-number hue, lightness and saturation
    // that could alter it.
    if (shade == 100) return color;
    int16 hue = 0, lightness = 0, saturation = 0;
    RgbToHls(color, hue, lightness, saturation);
    double l;
    // Tested by value, not by index: entry 0 retinted to another colour lightens like the rest,
    // and another entry set to white darkens.
    if (color == plat::kWhite)
        l = double(lightness) / 100.0 * double(shade); // white darkens: 0 is black
    else
        l = double(216 - lightness) / 100.0 * double(100 - shade) + double(lightness); // toward white
    // Lightness 108 at shade 50 becomes 1.08 * 50 + 108 = 162, and white at 216 becomes 2.16 * 50
    // = 108. The cast drops a fraction.
    return HlsToRgb(hue, int16(l), saturation);
}

void ColorTable::SelectShadedBrush(plat::Dc& dc, int32 index, int32 shade) const
{
    const plat::HBrush brush = dc.CreateSolidBrush(GetShadedColor(index, shade));
    if (!brush) return;
    // The new brush goes in before the old one is deleted, because GDI does not delete a brush
    // that is still selected.
    const plat::HBrush previous = dc.SelectObject(brush);
    if (previous && !plat::IsStockObject(previous)) plat::DeleteObject(previous);
}

void ColorTable::SetShadedTextColor(plat::Dc& dc, int32 index, int32 shade) const
{
    dc.SetTextColor(GetShadedColor(index, shade));
}

const ColorEntry& ColorTable::Entry(int32 index) const
{
    // Static, so the returned reference outlives the call.
    static const ColorEntry kNone{};
    return InRange(index) ? entries_[index] : kNone;
}

std::string_view ColorTable::Name(int32 index) const
{
    const ColorEntry& e = Entry(index);
    return plat::SlotText(e.name);
}

void ColorTable::SetColor(int32 index, plat::ColorRef color)
{
    if (InRange(index)) entries_[index].color = color;
}

void ColorTable::SetName(int32 index, std::string_view name)
{
    if (InRange(index)) plat::SetSlotText(entries_[index].name, kNameSize, name);
}

void ColorTable::EncodeBlock(uint8 (&out)[kBlockSize]) const
{
    for (int32 i = 0; i < kEntryCount; ++i) {
        // Entry 2, for example, starts at byte 72 and its name at byte 76.
        uint8* p = out + i * kEntrySize;
        plat::StoreU32LE(p, entries_[i].color);
        std::memcpy(p + 4, entries_[i].name, kNameSize);
    }
}

bool ColorTable::DecodeBlock(std::span<const uint8> block)
{
    // With the size settled here, the sixteen reads of 36 bytes cannot run short halfway and leave
    // a mixed table.
    if (block.size() != size_t(kBlockSize)) return false;
    plat::ByteReader r(block);
    for (int32 i = 0; i < kEntryCount; ++i) {
        entries_[i].color = r.U32LE();
        const std::span<const uint8> slot = r.View(kNameSize);
        // Passing through the slot functions instead of copying raw bytes drops whatever follows
        // the terminator, which operator== would otherwise count as a difference.
        plat::SetSlotText(entries_[i].name, kNameSize,
                          plat::SlotText(reinterpret_cast<const char*>(slot.data()), slot.size()));
    }
    return r.Ok();
}

int32 ColorTable::Write(FileHandle file, int32 position) const
{
    if (position != -1)
        if (const int32 err = SetFilePos(file, kFromStart, position)) return err;
    uint8 block[kBlockSize];
    EncodeBlock(block);
    return WriteFileExact(file, block, kBlockSize);
}

int32 ColorTable::Read(FileHandle file, int32 position)
{
    if (position != -1)
        if (const int32 err = SetFilePos(file, kFromStart, position)) return err;
    // Read into a local buffer first, so a failed or short read leaves the entries alone.
    uint8 block[kBlockSize];
    if (const int32 err = ReadFileExact(file, block, kBlockSize)) return err;
    DecodeBlock(block);
    return 0;
}

bool ColorTable::operator==(const ColorTable& other) const
{
    if (group_ != other.group_ || status_ != other.status_ || monoIndex_ != other.monoIndex_) return false;
    for (int32 i = 0; i < kEntryCount; ++i)
        if (entries_[i].color != other.entries_[i].color ||
            std::memcmp(entries_[i].name, other.entries_[i].name, kNameSize) != 0)
            return false;
    return true;
}
