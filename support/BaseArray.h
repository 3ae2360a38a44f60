#pragma once
// CBaseArray: fixed-size elements packed in one MemoryHandle, element i at byte
// (i - index base) x element size. Every insertion and removal resizes the block by exactly
// what it adds or removes; there is no spare capacity. GetElement and SetElement are the inner
// loops' accessors and test nothing.
//
// LDynamicArray: the same with index base 1 and bounds-tested whole-element access.
#include "platform/Types.h"
#include "support/MemoryHandle.h"

class CBaseArray {
public:
    // No element size and no block; a subclass attaches one later with InitArray.
    CBaseArray();
    // A new empty block.
    explicit CBaseArray(int32 elementSize);
    // Disposes the block.
    virtual ~CBaseArray();
    CBaseArray(const CBaseArray&) = delete;
    CBaseArray& operator=(const CBaseArray&) = delete;

    // Recomputes the count from the block's size and returns it.
    int32 CountElements();
    // Adopts the handle as the block (the array owns it from now on). A null handle leaves the
    // array empty and shows the information alert "InitArray".
    void InitArray(MemoryHandle block, int32 elementSize);
    // Forgets the block (disposing it when asked): a block handed to a new owner is released
    // without disposing it.
    void ReleaseArray(bool dispose);

    // Stores a copy of the element at the index (past the end appends, below the base inserts
    // at the front); 0, or 1 when the block cannot grow (nothing changes).
    virtual int16 InsertElement(int32 index, const void* element);
    // Removes up to n elements from the index on; 0 or the memory error of the resize.
    virtual int16 RemoveElements(int32 index, int32 n);
    virtual int16 RemoveElement(int32 index);
    virtual void GetElement(int32 index, void* buffer, int32 byteCount) const;
    virtual void SetElement(int32 index, const void* buffer, int32 byteCount);

    MemoryHandle Block() const { return mBlock; }
    int32 ElementSize() const { return mElementSize; }
    int32 Count() const { return mCount; }
    int32 IndexBase() const { return mIndexBase; }
    uint8 Flag() const { return mFlag; }
    void SetFlag(uint8 flag) { mFlag = flag; }

protected:
    // The address of element i; no test.
    uint8* ElementAt(int32 index) const
    {
        return HandleBytes(mBlock) + size_t(index - mIndexBase) * size_t(mElementSize);
    }

    MemoryHandle mBlock = nullptr;
    int32 mElementSize = 0;
    int32 mCount = 0;
    uint8 mFlag = 0; // cleared by the constructors, InitArray and ReleaseArray; not read here
    int32 mIndexBase = 0;
};

class LDynamicArray : public CBaseArray {
public:
    explicit LDynamicArray(int32 elementSize);

    // InsertElement of the same element count times at the same index; 1 at the first failure
    // (the copies made before it stay), else 0.
    virtual int16 InsertItems(int32 count, int32 index, const void* element);
    // Note the order: count first, index second.
    virtual int16 RemoveItems(int32 count, int32 index);
    // False when the index is outside 1 .. count; else copies one whole element.
    virtual bool GetItem(int32 index, void* buffer) const;
    // Does nothing outside 1 .. count.
    virtual void SetItem(int32 index, const void* buffer);
    // One whole element without a bounds test.
    void GetItemUnchecked(int32 index, void* buffer) const;

protected:
    bool InRange(int32 index) const { return index >= mIndexBase && index < mIndexBase + mCount; }
};
