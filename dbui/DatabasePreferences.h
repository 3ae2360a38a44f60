#pragma once
// The database preferences file PMLDBPref in the program folder: a database header (the same
// 8,000-byte head as a record file) holding the settings a new database starts with. The
// process keeps one image of it, loaded when the first database document is made.
#include "database/DbFileHeader.h"
#include "support/FileLayer.h"

// The preference image of the process.
DbFileHeader& DatabasePreferences();
// True once a load of the file succeeded in this process.
bool DatabasePreferencesLoaded();
// Forgets the loaded image, so the next load reads the file again (tests).
void ForgetDatabasePreferences();

// The path of PMLDBPref in the program folder.
void MakeDatabasePrefPath(PathSpec* spec);

// Reads and checks a preferences file opened for reading: 0 with the image filled, -1 for a
// short file or a failed read, 1 for a header that is not a usable database header.
int32 ReadDatabasePreferencesFile(FileHandle file, DbFileHeader& image);

// Loads the file once per process: 0 when it was loaded (or already was), else the error; the
// image then holds the defaults, the file is written anew with them and the preferences stay
// unloaded, so ApplyPreferences does nothing until a later load succeeds.
int32 LoadDatabasePreferences();
// Writes the image into "PMLDBPref.new" and puts it in place of PMLDBPref, so a failed write
// leaves the old file whole: 0, 1 when the header could not be written, or the error.
int32 SaveDatabasePreferences();
// A new database's image takes the preferences' verification mode, reserved option, browse
// field, entry and export orders, export delimiter, sort order settings, default data and fast
// fill option; nothing when the preferences are not loaded.
void ApplyPreferences(DbFileHeader& image);
