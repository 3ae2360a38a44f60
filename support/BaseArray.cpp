/*
 * Element access and resizing over one packed handle block. Callers' indices become zero-based
 * positions by subtracting the index base, and the cached mCount bounds them; CountElements brings
 * it back in line when the block was resized from outside. The one-based subclass routes its item
 * calls through the base operations and adds the range tests of GetItem and SetItem.
 */
#include "support/BaseArray.h"

#include "support/AlertMessages.h"
#include "support/ElementBlock.h"

#include <cstring>

CBaseArray::CBaseArray() = default;

CBaseArray::CBaseArray(int32 elementSize)
    : mBlock(NewHandle(0)), mElementSize(elementSize > 0 ? elementSize : 0)
{
}

CBaseArray::~CBaseArray()
{
    DisposeHandle(&mBlock);
    mElementSize = 0;
    mCount = 0;
    mFlag = 0;
}

int32 CBaseArray::CountElements()
{
    // The division drops a partial element at the end: 10 bytes of 4-byte elements count as 2.
    // Testing the element size first keeps a zero size from dividing.
    mCount = mBlock && mElementSize > 0 ? GetHandleSize(mBlock) / mElementSize : 0;
    return mCount;
}

void CBaseArray::InitArray(MemoryHandle block, int32 elementSize)
{
    // A block attached earlier is overwritten, not disposed, so ReleaseArray comes first when
    // there is one.
    mBlock = block;
    mElementSize = elementSize > 0 ? elementSize : 0;
    mFlag = 0;
    CountElements();
    if (!block) ShowInfoAlert("InitArray", 0);
}

void CBaseArray::ReleaseArray(bool dispose)
{
    if (dispose) DisposeHandle(&mBlock);
    mBlock = nullptr;
    mElementSize = 0;
    mCount = 0;
    mFlag = 0;
}

int16 CBaseArray::InsertElement(int32 index, const void* element)
{
    // With base 1 and 3 elements, index 9 becomes position 8 and is cut to 3, an append; index 0
    // becomes -1 and is raised to 0.
    int32 p = index - mIndexBase;
    if (p < 0) p = 0;
    if (p > mCount) p = mCount;
    if (!mBlock || InsertBlockElements(mBlock, mCount, mElementSize, p, 1, element) != 0) return 1;
    ++mCount;
    return 0;
}

int16 CBaseArray::RemoveElements(int32 index, int32 n)
{
    const int32 p = index - mIndexBase;
    // An index below the base removes nothing rather than writing outside the block.
    if (p < 0 || p >= mCount || n <= 0) return 0;
    // Base 1, 5 elements, index 4, n 10: p is 3, so n becomes 2. Subtracting avoids the overflow
    // that p + n could have for a huge n.
    if (n > mCount - p) n = mCount - p;
    const int16 rc = RemoveBlockElements(mBlock, mCount, mElementSize, p, n);
    mCount -= n;
    return rc;
}

int16 CBaseArray::RemoveElement(int32 index) { return RemoveElements(index, 1); }

void CBaseArray::GetElement(int32 index, void* buffer, int32 byteCount) const
{
    // memmove, because the buffer may itself lie inside the block.
    if (byteCount > 0) std::memmove(buffer, ElementAt(index), size_t(byteCount));
}

void CBaseArray::SetElement(int32 index, const void* buffer, int32 byteCount)
{
    if (byteCount > 0) std::memmove(ElementAt(index), buffer, size_t(byteCount));
}

LDynamicArray::LDynamicArray(int32 elementSize) : CBaseArray(elementSize) { mIndexBase = 1; }

int16 LDynamicArray::InsertItems(int32 count, int32 index, const void* element)
{
    for (int32 i = 0; i < count; ++i)
        if (InsertElement(index, element) != 0) return 1;
    return 0;
}

int16 LDynamicArray::RemoveItems(int32 count, int32 index) { return RemoveElements(index, count); }

bool LDynamicArray::GetItem(int32 index, void* buffer) const
{
    if (!InRange(index)) return false;
    GetElement(index, buffer, mElementSize);
    return true;
}

void LDynamicArray::SetItem(int32 index, const void* buffer)
{
    if (InRange(index)) SetElement(index, buffer, mElementSize);
}

void LDynamicArray::GetItemUnchecked(int32 index, void* buffer) const { GetElement(index, buffer, mElementSize); }
