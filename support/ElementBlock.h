#pragma once
// Fixed-size elements packed in one MemoryHandle, element i at byte i x element size: the
// insertion and removal that the handle-backed arrays share. The caller keeps the count.
#include "platform/Types.h"
#include "support/MemoryHandle.h"

// Grows the block of count elements by n elements at position p (0 .. count), moving the
// elements from p on behind them, and fills each new one with the element (zeros for null).
// 0, or the memory error with the block unchanged (kMemErrFull when the size exceeds 32 bits).
int16 InsertBlockElements(MemoryHandle block, int32 count, int32 elementSize, int32 p, int32 n,
                          const void* element);
// Removes the n elements from position p on (p + n at most count), moving the rest down, and
// shrinks the block to count - n elements: the resize's result.
int16 RemoveBlockElements(MemoryHandle block, int32 count, int32 elementSize, int32 p, int32 n);
