/*
 * A two-way map between object addresses and nonzero numbers, kept for the whole program.
 * Registering and dropping change both maps together, so a lookup from either side agrees with the
 * other.
 */
#include "support/DataRef.h"

#include <unordered_map>

namespace {

struct RefTable {
    std::unordered_map<uint32, void*> targets;
    std::unordered_map<const void*, uint32> refs;
    uint32 last = 0;
};

RefTable& Table()
{
    // Built on first use, so it is ready even for calls made during static initialisation.
    static RefTable table;
    return table;
}

} // namespace

uint32 DataRefOf(const void* object)
{
    if (!object) return 0;
    RefTable& t = Table();
    if (auto it = t.refs.find(object); it != t.refs.end()) return it->second;
    // Numbers are handed out in turn; after a wrap the ones still in use are skipped.
    uint32 ref = t.last;
    // After 0xFFFFFFFF the increment gives 0, which means "none", so the search goes on to 1.
    do {
        ++ref;
    } while (ref == 0 || t.targets.count(ref) != 0);
    t.last = ref;
    t.targets.emplace(ref, const_cast<void*>(object));
    t.refs.emplace(object, ref);
    return ref;
}

uint32 FindDataRef(const void* object)
{
    if (!object) return 0;
    const RefTable& t = Table();
    const auto it = t.refs.find(object);
    return it == t.refs.end() ? 0 : it->second;
}

void* DataRefTarget(uint32 ref)
{
    if (ref == 0) return nullptr;
    const RefTable& t = Table();
    const auto it = t.targets.find(ref);
    return it == t.targets.end() ? nullptr : it->second;
}

void DropDataRef(uint32 ref)
{
    RefTable& t = Table();
    const auto it = t.targets.find(ref);
    if (it == t.targets.end()) return;
    // This must come first: erasing the target entry invalidates the iterator that supplies the
    // address.
    t.refs.erase(it->second);
    t.targets.erase(it);
}

size_t CountDataRefs() { return Table().targets.size(); }
