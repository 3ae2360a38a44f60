/*
 * Holds one shared table of pattern bitmaps and, for larger scales, enlarged copies under the same
 * indexes. Loading fills the base bitmaps, SetPatternScale builds the copies from them, and
 * GetPatternBitmap picks between the two sets. The table owns the bitmaps it returns, so a handle
 * is good only until the next load, free or rebuild.
 */
#include "support/FillPatterns.h"

#include "platform/Dc.h"
#include "platform/ResBitmap.h"

#include <vector>

using plat::HBitmap;

namespace {

// scale is what was last asked for; copiesScale is the enlargement the copies were built with, and
// below 2 there are none.
struct PatternTable {
    bool loaded = false;
    std::vector<HBitmap> base;
    std::vector<HBitmap> copies;
    int16 copiesScale = 0;
    int16 scale = 1;
    bool hatching = false;
};

PatternTable& Table()
{
    static PatternTable table;
    return table;
}

} // namespace

void FreeScaledPatternBitmaps(bool freeArray)
{
    auto& t = Table();
    for (HBitmap& b : t.copies) {
        if (b) plat::DeleteObject(b);
        b = {};
    }
    // Sends lookups back to the base bitmaps and makes the next SetPatternScale above 1 build
    // afresh.
    t.copiesScale = 0;
    if (freeArray) t.copies.clear();
}

void FreePatternBitmaps()
{
    auto& t = Table();
    for (HBitmap b : t.base)
        if (b) plat::DeleteObject(b);
    t.base.clear();
    t.loaded = false;
    FreeScaledPatternBitmaps(true);
}

int16 LoadPatternBitmaps(int32 firstId, int32 count)
{
    // The requested scale outlives a reload but the copies do not: base bitmaps are returned until
    // SetPatternScale is called again.
    FreePatternBitmaps();
    if (count < 0) return 0;
    auto& t = Table();
    t.base.assign(size_t(count), HBitmap{});
    t.copies.assign(size_t(count), HBitmap{});
    for (int32 i = 0; i < count; ++i) t.base[size_t(i)] = plat::LoadResBitmap(uint32(firstId + i));
    t.loaded = true;
    return 1;
}

HBitmap GetPatternBitmap(int32 index)
{
    auto& t = Table();
    if (!t.loaded || index < 0 || index >= int32(t.base.size())) return {};
    // Scales below 2 have no copies: the base bitmaps serve.
    if (t.scale <= 1 || t.copiesScale < 2) return t.base[size_t(index)];
    return t.copies[size_t(index)];
}

int32 GetPatternBitmapCount() { return int32(Table().base.size()); }

void SetPatternScale(int16 scale)
{
    auto& t = Table();
    t.scale = scale;
    // Scale 5 becomes 4, so going from 4 to 5 rebuilds nothing. Scale 1 returns early and keeps
    // the copies for a later return to 4.
    const int16 even = int16(scale & ~1);
    if (scale == 1 || even == t.copiesScale) return;
    FreeScaledPatternBitmaps(false);
    t.copiesScale = even;
    if (even < 2) return;
    t.copies.resize(t.base.size());
    auto from = plat::Dc::CreateCompatible();
    auto to = plat::Dc::CreateCompatible();
    for (size_t i = 0; i < t.base.size(); ++i) {
        plat::BitmapInfo info;
        if (!t.base[i] || !plat::GetObject(t.base[i], info)) continue;
        // Monochrome copies, so that brushes made of them still take the context's colours.
        HBitmap copy = plat::CreateBitmap(info.width * even, info.height * even, 1, 1, nullptr);
        if (!copy) continue;
        HBitmap oldFrom = from->SelectObject(t.base[i]);
        HBitmap oldTo = to->SelectObject(copy);
        to->StretchBlt(0, 0, info.width * even, info.height * even, from.get(), 0, 0, info.width,
                       info.height, plat::SRCCOPY);
        // GDI lets a bitmap be selected into only one context at a time and should not delete a
        // selected one, so both are released before the next pass.
        from->SelectObject(oldFrom);
        to->SelectObject(oldTo);
        t.copies[i] = copy;
    }
}

int16 GetPatternScale() { return Table().scale; }

void EnableHatchPatterns(bool on) { Table().hatching = on; }

bool HatchPatternsEnabled() { return Table().hatching; }

// Twenty loaded bitmaps give 28 with hatching (numbers 0 to 7 come first) and 22 without (0 and 1
// come first).
int32 CountFillPatterns() { return GetPatternBitmapCount() + (Table().hatching ? 8 : 2); }
