#pragma once
// H_CArray: fixed-size elements packed in one MemoryHandle, indexed from 0, element i at byte
// i x element size. Record files derive it and use the virtual element copies. Out-of-range
// indices give -1 and a shortage of memory the memory error; either leaves the array unchanged.
#include "platform/Types.h"
#include "support/MemoryHandle.h"

class H_CArray {
public:
    // An empty array in a new empty block; with ownsBlock the destructor disposes the block.
    H_CArray(int32 elementSize, bool ownsBlock);
    virtual ~H_CArray();
    H_CArray(const H_CArray&) = delete;
    H_CArray& operator=(const H_CArray&) = delete;

    // Element size and count become 0; with freeBlock an owned block is disposed and forgotten.
    void Detach(bool freeBlock);
    int16 SetAt(int32 index, const void* source);
    int16 GetAt(int32 index, void* destination) const;
    void SetAtUnchecked(int32 index, const void* source);
    // Inserts n copies of the element at the index (at or past the end appends, below 0 inserts
    // at the front); n below 1 does nothing.
    int16 InsertAt(int32 index, const void* source, int32 n);
    // Removes up to n elements from the index on; -1 when the index is outside 0 .. count - 1.
    int16 RemoveAt(int32 index, int32 n);
    int16 RemoveAll();
    int16 Append(const void* source, int32 n);

    // Copies byteCount bytes out of or into the start of an element; no range test.
    virtual void ReadElement(int32 index, void* destination, int32 byteCount) const;
    virtual void WriteElement(int32 index, const void* source, int32 byteCount);

    int32 ElementSize() const { return mElementSize; }
    int32 Count() const { return mCount; }
    MemoryHandle Block() const { return mBlock; }
    bool OwnsBlock() const { return mOwnsBlock; }

protected:
    int32 mElementSize;
    int32 mCount = 0;
    MemoryHandle mBlock = nullptr;
    bool mOwnsBlock;

private:
    // Makes room for n elements at position p (0 .. count) and fills them with the element.
    int16 Grow(int32 p, const void* source, int32 n);
};
