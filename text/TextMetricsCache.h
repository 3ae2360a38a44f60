#pragma once
// TextMetricsCache: the font metrics the line breaker measures with. One entry per (font id, em
// height, style bits 1, 2 and 4) holds the font's ascent and descent and the advance of each of
// the 256 bytes, read once through the same calls that measure one character on a context
// (SelectLogFontFace, SetFontHeight, SetFontStyle, GetFontMetrics, MeasureChar), so a width from
// the cache equals MeasureChar on that context exactly. Selecting a font for a character is then
// a lookup; the last entry selected is kept so that a run of characters in one font costs one
// comparison each.
//
// Entries are filled by a Filler: DcFiller measures on a context, tests put entries by hand or
// give a filler of fixed metrics. Clear empties the cache; the engine clears it when the
// document's font table changes.
#include "platform/Dc.h"
#include "platform/Types.h"

#include <functional>
#include <memory>
#include <unordered_map>

struct CharMetrics {
    int16 ascent = 0;
    int16 descent = 0;
    int16 widths[256] = {};
};

class TextMetricsCache {
public:
    // Fills an entry for (font id, em height, style bits); false leaves it with zero metrics.
    using Filler = std::function<bool(int16 font, int16 height, uint8 style, CharMetrics* out)>;
    // Finds the face of a font id; false when the font table has no such id.
    using FontLookup = std::function<bool(int16 font, plat::LogFont* out)>;

    TextMetricsCache() = default;
    explicit TextMetricsCache(Filler filler) : filler_(std::move(filler)) {}

    void SetFiller(Filler filler)
    {
        filler_ = std::move(filler);
        Clear();
    }
    bool HasFiller() const { return bool(filler_); }

    // The entry of the font; style keeps only its bits 1, 2 and 4 (a stored value may carry the
    // 0x4000 add marker). An entry that cannot be filled has zero metrics.
    const CharMetrics& Select(int16 font, int16 height, uint16 style)
    {
        const uint64 key = Key(font, height, uint8(style & 7));
        if (last_ && key == lastKey_) return *last_;
        return SelectSlow(key, font, height, uint8(style & 7));
    }
    // Puts an entry by hand (tests, or a caller that measured elsewhere).
    void Put(int16 font, int16 height, uint16 style, const CharMetrics& metrics);
    void Clear();
    int32 EntryCount() const { return int32(entries_.size()); }
    // How many entries were filled by the filler since construction.
    int32 FillCount() const { return fills_; }

    // A filler measuring on the context (its font is put back after each fill). The context
    // must outlive the cache's use of the filler.
    static Filler DcFiller(plat::Dc& dc, FontLookup lookup);

private:
    static uint64 Key(int16 font, int16 height, uint8 style)
    {
        return (uint64(uint16(font)) << 24) | (uint64(uint16(height)) << 8) | style;
    }
    const CharMetrics& SelectSlow(uint64 key, int16 font, int16 height, uint8 style);

    Filler filler_;
    std::unordered_map<uint64, std::unique_ptr<CharMetrics>> entries_;
    uint64 lastKey_ = 0;
    const CharMetrics* last_ = nullptr;
    int32 fills_ = 0;
};
