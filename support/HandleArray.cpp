#include "support/HandleArray.h"

#include <cstring>

H_CArray::H_CArray(int32 elementSize, bool ownsBlock)
    : mElementSize(elementSize > 0 ? elementSize : 0), mBlock(NewHandle(0)), mOwnsBlock(ownsBlock)
{
}

H_CArray::~H_CArray()
{
    mElementSize = 0;
    mCount = 0;
    if (mOwnsBlock) DisposeHandle(&mBlock);
}

void H_CArray::Detach(bool freeBlock)
{
    mElementSize = 0;
    mCount = 0;
    if (freeBlock && mOwnsBlock) DisposeHandle(&mBlock);
}

int16 H_CArray::SetAt(int32 index, const void* source)
{
    if (index < 0 || index >= mCount) return -1;
    SetAtUnchecked(index, source);
    return 0;
}

int16 H_CArray::GetAt(int32 index, void* destination) const
{
    if (index < 0 || index >= mCount) return -1;
    ReadElement(index, destination, mElementSize);
    return 0;
}

void H_CArray::SetAtUnchecked(int32 index, const void* source) { WriteElement(index, source, mElementSize); }

int16 H_CArray::Grow(int32 p, const void* source, int32 n)
{
    const int64 bytes = (int64(mCount) + n) * mElementSize;
    if (bytes > INT32_MAX) return kMemErrFull;
    const int16 rc = SetHandleSize(mBlock, int32(bytes));
    if (rc != 0) return rc;
    uint8* base = HandleBytes(mBlock);
    const size_t size = size_t(mElementSize);
    if (p < mCount)
        std::memmove(base + (size_t(p) + size_t(n)) * size, base + size_t(p) * size, size_t(mCount - p) * size);
    mCount += n;
    for (int32 i = 0; i < n; ++i) {
        uint8* slot = base + (size_t(p) + size_t(i)) * size;
        if (source) std::memcpy(slot, source, size);
        else std::memset(slot, 0, size);
    }
    return 0;
}

int16 H_CArray::InsertAt(int32 index, const void* source, int32 n)
{
    if (n <= 0) return 0;
    if (index < 0) index = 0;
    if (index > mCount) index = mCount;
    return Grow(index, source, n);
}

int16 H_CArray::RemoveAt(int32 index, int32 n)
{
    if (index < 0 || index >= mCount) return -1;
    if (n <= 0) return 0;
    if (n > mCount - index) n = mCount - index;
    uint8* base = HandleBytes(mBlock);
    const size_t size = size_t(mElementSize);
    const int32 tail = mCount - index - n;
    if (tail > 0) std::memmove(base + size_t(index) * size, base + size_t(index + n) * size, size_t(tail) * size);
    mCount -= n;
    // Shrinking cannot fail for want of memory.
    SetHandleSize(mBlock, int32(size_t(mCount) * size));
    return 0;
}

int16 H_CArray::RemoveAll()
{
    mCount = 0;
    SetHandleSize(mBlock, 0);
    return 0;
}

int16 H_CArray::Append(const void* source, int32 n)
{
    if (n <= 0) return 0;
    return Grow(mCount, source, n);
}

void H_CArray::ReadElement(int32 index, void* destination, int32 byteCount) const
{
    if (byteCount > 0) std::memcpy(destination, HandleBytes(mBlock) + size_t(index) * size_t(mElementSize), size_t(byteCount));
}

void H_CArray::WriteElement(int32 index, const void* source, int32 byteCount)
{
    if (byteCount > 0) std::memmove(HandleBytes(mBlock) + size_t(index) * size_t(mElementSize), source, size_t(byteCount));
}
