/*
 * Opens and closes gaps in a packed array by resizing its handle and sliding the elements behind
 * the gap with memmove. Insertion resizes before it moves and removal moves before it shrinks, so
 * the moved bytes stay inside the block.
 */
#include "support/ElementBlock.h"

#include <cstring>

int16 InsertBlockElements(MemoryHandle block, int32 count, int32 elementSize, int32 p, int32 n,
                          const void* element)
{
    const int64 bytes = (int64(count) + n) * elementSize;
    if (bytes > INT32_MAX) return kMemErrFull;
    if (const int16 rc = SetHandleSize(block, int32(bytes))) return rc;
    // Fetched after the resize, since growing may put the bytes elsewhere.
    uint8* base = HandleBytes(block);
    const size_t size = size_t(elementSize);
    if (p < count)
        std::memmove(base + (size_t(p) + size_t(n)) * size, base + size_t(p) * size, size_t(count - p) * size);
    for (int32 i = 0; i < n; ++i) {
        uint8* slot = base + (size_t(p) + size_t(i)) * size;
        if (element) std::memmove(slot, element, size);
        else std::memset(slot, 0, size);
    }
    return 0;
}

int16 RemoveBlockElements(MemoryHandle block, int32 count, int32 elementSize, int32 p, int32 n)
{
    uint8* base = HandleBytes(block);
    const size_t size = size_t(elementSize);
    // Removing 2 of 5 elements at position 1 leaves a tail of 2.
    const int32 tail = count - p - n;
    if (tail > 0) std::memmove(base + size_t(p) * size, base + (size_t(p) + size_t(n)) * size, size_t(tail) * size);
    return SetHandleSize(block, int32(size_t(count - n) * size));
}
