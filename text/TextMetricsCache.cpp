/*
 * When Select's last-entry shortcut misses, SelectSlow looks the key up, runs the filler for a new
 * one and keeps the result until Clear or Put replaces it.
 */
#include "text/TextMetricsCache.h"

#include "support/DcSavers.h"
#include "support/FontText.h"

const CharMetrics& TextMetricsCache::SelectSlow(uint64 key, int16 font, int16 height, uint8 style)
{
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        auto entry = std::make_unique<CharMetrics>();
        // A failing filler may have written part of the entry, so it is zeroed; the zero entry is
        // cached too, so the fill is not retried.
        if (filler_ && !filler_(font, height, style, entry.get())) *entry = CharMetrics();
        ++fills_;
        it = entries_.emplace(key, std::move(entry)).first;
    }
    lastKey_ = key;
    last_ = it->second.get();
    return *last_;
}

void TextMetricsCache::Put(int16 font, int16 height, uint16 style, const CharMetrics& metrics)
{
    const uint64 key = Key(font, height, uint8(style & 7));
    entries_[key] = std::make_unique<CharMetrics>(metrics);
    // Replacing an entry frees its old metrics, which last_ or a reference from Select may still
    // point to.
    last_ = nullptr;
}

void TextMetricsCache::Clear()
{
    entries_.clear();
    last_ = nullptr;
}

TextMetricsCache::Filler TextMetricsCache::DcFiller(plat::Dc& dc, FontLookup lookup)
{
    return [&dc, lookup = std::move(lookup)](int16 font, int16 height, uint8 style, CharMetrics* out) {
        CFontSaver saver(dc);
        plat::LogFont face;
        // With an unknown font id the context's present face stays selected and is measured
        // instead.
        if (lookup && lookup(font, &face)) SelectLogFontFace(face, dc);
        if (!SetFontHeight(height, dc) || !SetFontStyle(style, dc)) return false;
        FontMetrics fm;
        GetFontMetrics(fm, dc);
        out->ascent = fm.ascent;
        out->descent = fm.descent;
        for (int32 c = 0; c < 256; ++c) out->widths[c] = MeasureChar(char(uint8(c)), dc);
        return true;
    };
}
