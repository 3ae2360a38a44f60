#pragma once
// 32-bit references to objects in memory. Stored records keep a 4-byte field where the data of
// an entry is referenced (a list entry's memory handle, a frame object); pointers do not fit
// there, so the field holds a reference number from this table instead, or 0 for none.
//
// An object has one reference number while it is registered: registering it again gives the same
// number, so two records refer to the same object exactly when their fields are equal. Whoever
// frees a registered object drops its reference first. Numbers read back from a file mean
// nothing and are never looked up.
#include "platform/Types.h"
#include "support/MemoryHandle.h"

// The object's reference number, registering it when needed; 0 for null.
uint32 DataRefOf(const void* object);
// The object's reference number when it is registered, else 0.
uint32 FindDataRef(const void* object);
// The object a reference number stands for; null for 0 or an unknown number.
void* DataRefTarget(uint32 ref);
// Forgets a reference number (0 and unknown numbers are ignored).
void DropDataRef(uint32 ref);
// How many objects are registered (for tests and leak checks).
size_t CountDataRefs();

inline MemoryHandle DataRefHandle(uint32 ref) { return static_cast<MemoryHandle>(DataRefTarget(ref)); }
