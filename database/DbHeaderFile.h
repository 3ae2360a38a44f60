#pragma once
// The routines that give a database header image its defaults, check it, and read and write it
// at the start of a record file or of the preferences file (always at offset 0; the head is
// 8,000 bytes: the header, then 0x40 filler).
#include "database/DbFileHeader.h"
#include "support/FileLayer.h"

// The defaults of a new database; with clear also the damaged flag, the counters and the current
// record number, the default values and the category names. Returns 8000, the offset of the first record.
int32 InitHeader(DbFileHeader& image, bool clear);

// Results of CheckHeader.
inline constexpr int32 kHeaderValid = 0;
inline constexpr int32 kHeaderRefused = 1;
inline constexpr int32 kHeaderRecover = 2;     // damaged, and the user chose to recover it
inline constexpr int32 kHeaderVersion17 = 3;   // to be initialised again with clearing
inline constexpr int32 kHeaderBadMarker = 4;   // to be initialised again keeping counters
// Signatures, version, damaged flag and marker. Interactive: wrong signatures, an old or a too
// new version are reported (after `prefix`, when one is given: the name of a file other than the
// open database's), and a damaged database asks whether to recover it. Without interaction every
// refusal is silent.
inline constexpr int32 kMsgNotDatabase = 2; // "This File is not DataBase file."
int32 CheckHeader(const DbFileHeader& image, bool interactive, const char* prefix = nullptr);

// A file shorter than 8,000 bytes has no header: with create a new one is made (InitHeader with
// clearing, then WriteHeader restoring the position) and that result returned; otherwise -1,
// with report after the message "Database is damaged. Please reopen the Database.". A longer
// file's header is read into the image; 8000, or -1 (image unchanged) when the read failed. The
// file position is restored.
int32 ReadHeader(FileHandle file, DbFileHeader& image, bool create, bool report);
// Writes the header at offset 0 and the filler up to offset 8,000; the position reached (8000),
// or -1 when any write failed, whose error goes into `error` when one is given. With
// restorePosition the position is put back.
int32 WriteHeader(FileHandle file, const DbFileHeader& image, bool restorePosition, int32* error = nullptr);

// 8000 (the offset of the first record) when area is true, else 6232 (the header's size).
int32 HeaderAreaSize(bool area);
