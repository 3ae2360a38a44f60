/*
 * Allocates, resizes, copies and frees memory blocks through small records that own them, and
 * offers plain blocks and byte helpers beside them. Allocations and resizes pass through Alloc and
 * Realloc, where a countdown can make them fail on purpose. Failures are reported by a null
 * pointer or a result code, and most operations also reset or set the shared gMemoryError, so
 * GetMemoryError must be asked before the next call. The state is plain globals without locking.
 */
#include "support/MemoryHandle.h"

#include "platform/Types.h"

#include <cstdlib>
#include <cstring>

namespace {

int16 gMemoryError = 0;
uint32 gSerial = 0;
int32 gFailCountdown = -1;

// With a countdown of 2, the next two allocations succeed and every later one fails, because the
// counter stays at 0 until it is set again. One NewHandle uses up two counts, for the record and
// for its block.
bool AllocationAllowed()
{
    if (gFailCountdown < 0) return true;
    if (gFailCountdown == 0) return false;
    --gFailCountdown;
    return true;
}

void* Alloc(size_t n) { return AllocationAllowed() ? std::malloc(n) : nullptr; }
void* Realloc(void* p, size_t n) { return AllocationAllowed() ? std::realloc(p, n) : nullptr; }

} // namespace

MemoryHandle NewHandle(int32 size)
{
    gMemoryError = kMemErrNone;
    if (size < 0) size = 0;
    const uint32 serial = ++gSerial;
    auto* rec = static_cast<MemoryHandleRecord*>(Alloc(sizeof(MemoryHandleRecord)));
    if (!rec) {
        gMemoryError = kMemErrFull;
        return nullptr;
    }
    // At least one byte is requested, because malloc(0) may return null, which would look like
    // full memory.
    void* block = Alloc(size_t(size > 0 ? size : 1));
    if (!block) {
        std::free(rec);
        gMemoryError = kMemErrFull;
        return nullptr;
    }
    std::memset(block, 0, size_t(size > 0 ? size : 1));
    rec->data = block;
    rec->signature = plat::FourCC("HNDL");
    rec->size = size;
    rec->serial = serial;
    return rec;
}

// NewHandle already zero-fills every block it makes.
MemoryHandle NewHandleClear(int32 size) { return NewHandle(size); }

// Clears only the pointer it is given; other copies of the same handle dangle afterwards.
void DisposeHandle(MemoryHandle* holder)
{
    gMemoryError = kMemErrNone;
    if (!holder || !*holder) return;
    std::free((*holder)->data);
    std::free(*holder);
    *holder = nullptr;
}

int32 GetHandleSize(MemoryHandle h)
{
    if (!h || !h->data) return 0;
    return h->size;
}

// Growing zero-fills only the added bytes, and the record stays at its address while the block may
// move. Handle pointers therefore remain valid, but pointers from HandleBytes must be fetched
// again.
int16 SetHandleSize(MemoryHandle h, int32 size)
{
    gMemoryError = kMemErrNone;
    if (size < 0) size = 0;
    if (!h) return kMemErrNullHandle;
    const int32 old = h->data ? h->size : 0;
    void* block = Realloc(h->data, size_t(size > 0 ? size : 1));
    if (!block) {
        // A failed realloc leaves the old block allocated, so the handle keeps its data and size.
        if (size > 0) {
            gMemoryError = kMemErrFull;
            return kMemErrFull;
        }
        // Shrinking to nothing cannot really fail: keep the old block.
        h->size = 0;
        return kMemErrNone;
    }
    h->data = block;
    h->size = size;
    if (size > old) std::memset(static_cast<uint8*>(block) + old, 0, size_t(size - old));
    return kMemErrNone;
}

// Replaces the holder's pointer by the copy without freeing the original, so the caller needs a
// second pointer to it. On failure the holder is unchanged, and a null handle is copied as an
// empty one.
int16 CloneHandle(MemoryHandle* holder)
{
    if (!holder) return kMemErrNullHandle;
    const int32 size = GetHandleSize(*holder);
    MemoryHandle copy = NewHandle(size);
    if (!copy) return kMemErrFull;
    if (size > 0) std::memcpy(copy->data, (*holder)->data, size_t(size));
    *holder = copy;
    return kMemErrNone;
}

namespace {

// Grows a handle by add bytes and copies them in at its old end. Sizes are added in 64 bits: a
// sum beyond what a handle can hold is memory full, never a wrapped size.
int16 AppendBytes(MemoryHandle h, const void* bytes, int32 add)
{
    // The bytes must not lie inside the handle itself, as the resize may move its block before
    // they are copied.
    const int32 old = GetHandleSize(h);
    if (int64(old) + add > INT32_MAX) {
        gMemoryError = kMemErrFull;
        return kMemErrFull;
    }
    const int16 rc = SetHandleSize(h, old + add);
    if (rc != 0) return rc;
    if (add > 0) std::memmove(HandleBytes(h) + old, bytes, size_t(add));
    return kMemErrNone;
}

} // namespace

int16 AppendHandle(MemoryHandle source, MemoryHandle destination)
{
    const int32 add = GetHandleSize(source);
    // Appending a handle to itself reads the source only after the resize: a block of 3 bytes
    // grows to 6, then its first 3 are copied to offset 3.
    if (destination == source && add > 0) {
        // The block moves when it grows: copy from where it is afterwards.
        if (int64(add) * 2 > INT32_MAX) {
            gMemoryError = kMemErrFull;
            return kMemErrFull;
        }
        const int16 rc = SetHandleSize(destination, add * 2);
        if (rc == 0) std::memmove(HandleBytes(destination) + add, destination->data, size_t(add));
        return rc;
    }
    return AppendBytes(destination, add > 0 ? source->data : nullptr, add);
}

int16 AppendBytesToHandle(const void* buffer, MemoryHandle h, int32 count)
{
    return AppendBytes(h, buffer, count < 0 ? 0 : count);
}

MemoryHandle NewHandleFromBytes(const void* bytes, size_t count)
{
    // Checked before the cast, since a larger count would turn into a wrong int32 size.
    if (count > size_t(INT32_MAX)) {
        gMemoryError = kMemErrFull;
        return nullptr;
    }
    MemoryHandle h = NewHandle(int32(count));
    if (h && count > 0) std::memcpy(h->data, bytes, count);
    return h;
}

// A plain block does not record its size, so the caller has to remember it.
void* NewBlock(int32 size)
{
    gMemoryError = kMemErrNone;
    void* p = Alloc(size_t(size > 0 ? size : 1));
    if (!p) gMemoryError = kMemErrFull;
    return p;
}

void* NewBlockClear(int32 size)
{
    void* p = NewBlock(size);
    if (p) std::memset(p, 0, size_t(size > 0 ? size : 1));
    return p;
}

int16 DisposeBlock(void** holder)
{
    if (holder && *holder) {
        std::free(*holder);
        *holder = nullptr;
    }
    return 0;
}

void LockHandle(MemoryHandle, bool) { gMemoryError = kMemErrNone; }

int16 PrepareHandleLock(MemoryHandle)
{
    gMemoryError = kMemErrNone;
    return 0;
}

int16 GetMemoryError() { return gMemoryError; }
void SetMemoryError(int16 error) { gMemoryError = error; }

void MoveBytes(const void* source, void* destination, int32 count)
{
    gMemoryError = kMemErrNone;
    // memmove lets the two ranges overlap.
    if (count > 0) std::memmove(destination, source, size_t(count));
}

// Bytes compare as unsigned: 0 means equal, 1 that the first differing byte is larger in first, 2
// that it is smaller. The order is not given by the sign, as it is with memcmp.
int16 CompareBytes(const void* first, const void* second, int32 count)
{
    const auto* a = static_cast<const uint8*>(first);
    const auto* b = static_cast<const uint8*>(second);
    for (int32 i = 0; i < count; ++i) {
        if (a[i] != b[i]) return a[i] > b[i] ? 1 : 2;
    }
    return 0;
}

void ZeroBytes(void* buffer, int32 count)
{
    if (count > 0) std::memset(buffer, 0, size_t(count));
}

void SetAllocationFailureCountdown(int32 allocationsBeforeFailure)
{
    gFailCountdown = allocationsBeforeFailure;
}
