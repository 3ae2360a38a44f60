#pragma once
// The routines that give a database header image its defaults, check it, and read and write it
// at the start of a record file or of the preferences file.
#include "database/DbFileHeader.h"

// The defaults of a new database; with clear also the damaged flag, the counters, the default
// values and the category names. Returns 8000, the offset of the first record.
int32 InitHeader(DbFileHeader& image, bool clear);
// 8000 (the offset of the first record) when area is true, else 6232 (the header's size).
int32 HeaderAreaSize(bool area);
