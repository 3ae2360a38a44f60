/*
 * Keeps print pictures in one cache shared by the whole program, open while at least one JobScope
 * lives and emptied when the last one ends. Entries stand in the order they were put, and finding
 * one does not move it, so the oldest put is evicted first. The byte total has to follow every
 * insertion and removal, because eviction relies on it.
 */
#include "document/PrintPictureCache.h"

#include <deque>
#include <utility>

namespace {

struct Cache {
    int32 depth = 0;
    int64 bytes = 0;
    int32 puts = 0;
    std::deque<std::pair<PrintPictureKey, PrintPictureEntry>> entries; // oldest first
};

Cache& TheCache()
{
    static Cache cache;
    return cache;
}

int64 BytesOf(const PrintPictureEntry& e) { return int64(e.image.sizeInBytes()) + e.mask.sizeInBytes(); }

} // namespace

CPrintPictureCache::JobScope::JobScope() { ++TheCache().depth; }

CPrintPictureCache::JobScope::~JobScope()
{
    Cache& c = TheCache();
    // Scopes nest: going from 2 to 1 keeps the entries, and only the outermost end clears them.
    if (--c.depth > 0) return;
    c.depth = 0;
    c.entries.clear();
    c.bytes = 0;
    c.puts = 0;
}

bool CPrintPictureCache::IsOpen() { return TheCache().depth > 0; }

const PrintPictureEntry* CPrintPictureCache::Find(const PrintPictureKey& key)
{
    for (const auto& [k, e] : TheCache().entries)
        if (k == key) return &e;
    return nullptr;
}

// The returned pointer holds only until the next Put, Forget or end of the last scope, since each
// may remove entries.
const PrintPictureEntry* CPrintPictureCache::Put(const PrintPictureKey& key, PrintPictureEntry entry)
{
    Cache& c = TheCache();
    if (c.depth <= 0) return nullptr;
    const int64 size = BytesOf(entry);
    // Checked before the eviction loop, which would otherwise empty the cache for a picture that
    // can never fit.
    if (size > kPrintPictureCacheBytes) return nullptr;
    for (auto it = c.entries.begin(); it != c.entries.end(); ++it) {
        if (it->first == key) {
            c.bytes -= BytesOf(it->second);
            c.entries.erase(it);
            break;
        }
    }
    while (!c.entries.empty() && c.bytes + size > kPrintPictureCacheBytes) {
        c.bytes -= BytesOf(c.entries.front().second);
        c.entries.pop_front();
    }
    c.entries.emplace_back(key, std::move(entry));
    c.bytes += size;
    ++c.puts;
    return &c.entries.back().second;
}

void CPrintPictureCache::Forget(const void* swap, int32 offset, int32 size)
{
    Cache& c = TheCache();
    if (c.entries.empty() || size < 1) return;
    // The range is half open: offset 100 with size 50 covers 100 to 149.
    const int64 end = int64(offset) + size;
    const auto inside = [&](int32 at) { return at >= offset && at < end; };
    for (auto it = c.entries.begin(); it != c.entries.end();) {
        const PrintPictureKey& k = it->first;
        if (k.swap == swap && (inside(k.screenOffset) || inside(k.rotatedOffset) || inside(k.fullOffset))) {
            c.bytes -= BytesOf(it->second);
            it = c.entries.erase(it);
        } else {
            ++it;
        }
    }
}

int32 CPrintPictureCache::Count() { return int32(TheCache().entries.size()); }

int32 CPrintPictureCache::PutCount() { return TheCache().puts; }
