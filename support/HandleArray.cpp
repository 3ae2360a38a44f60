/*
 * Keeps a packed array of equal-sized elements in a resizable memory block. Checked access tests
 * the index and then goes through the virtual element copies, whereas insertion and removal work
 * on the block directly, so an overridden WriteElement sees SetAt but not Append. The count
 * changes only after an insertion has succeeded.
 */
#include "support/HandleArray.h"

#include "support/ElementBlock.h"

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

// Without freeBlock the handle and the ownership flag stay, so the destructor still disposes an
// owned block.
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

// Callers must pass a position within 0 to count and a positive n.
int16 H_CArray::Grow(int32 p, const void* source, int32 n)
{
    const int16 rc = InsertBlockElements(mBlock, mCount, mElementSize, p, n, source);
    if (rc == 0) mCount += n;
    return rc;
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
    // Comparing with the remainder avoids overflow in index + n: with 5 elements, index 3 and n
    // 10, n becomes 2.
    if (n > mCount - index) n = mCount - index;
    // Shrinking cannot fail for want of memory.
    RemoveBlockElements(mBlock, mCount, mElementSize, index, n);
    mCount -= n;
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
    // memmove allows the source to lie inside this same block.
    if (byteCount > 0) std::memmove(HandleBytes(mBlock) + size_t(index) * size_t(mElementSize), source, size_t(byteCount));
}
