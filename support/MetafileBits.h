#pragma once
// Metafile pictures as the picture layer loads them: the enhanced-metafile bits of a .WMF or
// .EMF file.
#include "platform/Types.h"
#include "support/FileLayer.h"
#include "support/MemoryHandle.h"

// Loads the metafile file and stores its enhanced-metafile bits in the handle (resized to
// their length): 0, or nonzero when nothing could be loaded.
int32 LoadMetafileBits(const PathSpec* spec, MemoryHandle bits);
