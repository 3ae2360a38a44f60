#pragma once
// Movable memory blocks. Every variable-sized block of the program lives in a MemoryHandle: a
// small record that owns one heap block and knows its size. Holders keep the record pointer and
// pass it around; operations that free or replace a handle take the holder's address.
// Blocks never move while in use, so locking only clears the last memory error.
#include "platform/Types.h"

struct MemoryHandleRecord {
    void* data;     // always at least 1 byte is allocated, also for size 0
    uint32 signature; // 'HNDL'
    int32 size;     // the size the caller asked for
    uint32 serial;  // from a process-wide counter, advanced at every creation attempt
};
using MemoryHandle = MemoryHandleRecord*;

inline constexpr int16 kMemErrNone = 0;
inline constexpr int16 kMemErrFull = -100;
inline constexpr int16 kMemErrNullHandle = -101;

MemoryHandle NewHandle(int32 size);
MemoryHandle NewHandleClear(int32 size);
void DisposeHandle(MemoryHandle* holder);
int32 GetHandleSize(MemoryHandle h);
int16 SetHandleSize(MemoryHandle h, int32 size);
int16 CloneHandle(MemoryHandle* holder);
int16 AppendHandle(MemoryHandle source, MemoryHandle destination);
int16 AppendBytesToHandle(const void* buffer, MemoryHandle h, int32 count);
// A new handle holding a copy of count bytes; null (memory full) when memory runs out or the
// count is more than a handle can hold.
MemoryHandle NewHandleFromBytes(const void* bytes, size_t count);

// The block of a handle (null for a null handle), typed for convenience.
inline uint8* HandleBytes(MemoryHandle h) { return h ? static_cast<uint8*>(h->data) : nullptr; }

void* NewBlock(int32 size);
void* NewBlockClear(int32 size);
int16 DisposeBlock(void** holder);
template <typename T>
int16 DisposeBlock(T** holder)
{
    void* p = *holder;
    int16 rc = DisposeBlock(&p);
    *holder = nullptr;
    return rc;
}

void LockHandle(MemoryHandle h, bool lock);
int16 PrepareHandleLock(MemoryHandle h);
int16 GetMemoryError();
void SetMemoryError(int16 error);

void MoveBytes(const void* source, void* destination, int32 count);
int16 CompareBytes(const void* first, const void* second, int32 count);
void ZeroBytes(void* buffer, int32 count);

// Test hook: while set, the next allocations fail as if memory ran out (counted down; -1 never).
void SetAllocationFailureCountdown(int32 allocationsBeforeFailure);
