#pragma once
// Recovery of a damaged record file: the file is rebuilt from the record images that can still
// be found in it, before the database is opened.
#include "platform/Types.h"
#include "support/FileLayer.h"

// Rebuilds the record file from the first record offset on: every record start found is taken
// with the bytes up to the next start, trimmed to what those bytes can hold, and written to a new
// file that replaces the old one only when complete. A start is a byte 0xFC followed by a flags
// byte without unknown bits and the field count 28 (big-endian). Shows a progress window and
// then the numbers of damaged (trimmed) and lost records. 0 done, 1 when a read or write failed
// (reported; the old file is left as it was), or the error of opening the file.
int32 RecoverDatabase(const PathSpec* spec, int32 firstRecordOffset, int32 recordCount);
