/*
 * Converts a tab table to and from its stored bytes one field at a time; both directions must walk
 * the fields in the same order.
 */
#include "text/TabTable.h"

#include "platform/ByteCodec.h"

#include <cstring>

TabTable TabTable::Load(const uint8* bytes)
{
    plat::ByteReader r(bytes, 130);
    TabTable t;
    t.hasStops = r.U8();
    t.reserved = r.U8();
    for (TabStop& s : t.stops) {
        s.reserved = r.I16LE();
        s.position = r.I16LE();
        s.reserved2 = r.U8();
        s.flags = r.U8();
        s.leader = r.U8();
        s.reserved3 = r.U8();
    }
    return t;
}

void TabTable::Store(uint8* bytes) const
{
    plat::ByteWriter w;
    w.U8(hasStops);
    w.U8(reserved);
    for (const TabStop& s : stops) {
        w.I16LE(s.reserved);
        w.I16LE(s.position);
        w.U8(s.reserved2);
        w.U8(s.flags);
        w.U8(s.leader);
        w.U8(s.reserved3);
    }
    // Copies 2 + 16 * 8 = 130 bytes, so the caller's buffer must hold that many.
    std::memcpy(bytes, w.Buffer().data(), w.Size());
}
