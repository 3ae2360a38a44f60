#include "support/MetafileBits.h"

// No metafile reader is built in yet, so no metafile file loads.
int32 LoadMetafileBits(const PathSpec*, MemoryHandle) { return 1; }
