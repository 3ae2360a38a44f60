/*
 * Holds one database header for the whole process as the model for new databases and moves it
 * between memory and disk. A load reads into a local image and replaces the shared one only after
 * the header has passed its check; otherwise the defaults take its place and are saved at once.
 * Copying settings into a new database's header depends on a load having succeeded earlier.
 */
#include "dbui/DatabasePreferences.h"

#include "database/DbHeaderFile.h"
#include "document/LabelPrefs.h"
#include "platform/FileRename.h"
#include "platform/SlotText.h"
#include "platform/WinErrors.h"

#include <cstring>

namespace {

constexpr const char* kDbPrefName = "PMLDBPref";

DbFileHeader g_preferences{};
bool g_loaded = false;

} // namespace

DbFileHeader& DatabasePreferences() { return g_preferences; }

bool DatabasePreferencesLoaded() { return g_loaded; }

void ForgetDatabasePreferences()
{
    g_loaded = false;
    g_preferences = DbFileHeader{};
}

void MakeDatabasePrefPath(PathSpec* spec)
{
    GetProgramPathSpec(spec);
    plat::SetSlotText(spec->name, sizeof spec->name, kDbPrefName);
    spec->extension[0] = 0;
}

int32 ReadDatabasePreferencesFile(FileHandle file, DbFileHeader& image)
{
    // A short file would be given a new header, which fails on a handle opened for reading.
    if (ReadHeader(file, image, true, true) < 0) return -1;
    return CheckHeader(image, false) == kHeaderValid ? 0 : 1;
}

// After a failure the flag stays false, so the next call tries the file again and can succeed on
// the defaults written here.
int32 LoadDatabasePreferences()
{
    if (g_loaded) return 0;
    PathSpec spec;
    MakeDatabasePrefPath(&spec);
    FileHandle file = kInvalidFileHandle;
    int32 rc = OpenFileFromSpec(&spec, 0, &file);
    if (rc == 0) {
        // Read into a local image, so a short or refused file never leaves the shared one half
        // filled.
        DbFileHeader image{};
        rc = ReadDatabasePreferencesFile(file, image);
        CloseFileHandle(file);
        if (rc == 0) {
            g_preferences = image;
            g_loaded = true;
            return 0;
        }
    }
    InitHeader(g_preferences, true);
    SaveDatabasePreferences();
    // The caller gets the reason the load failed, whatever became of the save.
    return rc;
}

int32 SaveDatabasePreferences()
{
    PathSpec spec;
    MakeDatabasePrefPath(&spec);
    // Only the extension differs, so both names lie in the same folder and the rename does not
    // have to move data.
    PathSpec temp = spec;
    plat::SetSlotText(temp.extension, sizeof temp.extension, ".new");
    char finalPath[kFullPathBufferSize];
    char tempPath[kFullPathBufferSize];
    if (MakeFullPath(&spec, finalPath) != 0 || MakeFullPath(&temp, tempPath) != 0) return plat::kErrFilenameTooLong;

    FileHandle file = kInvalidFileHandle;
    int32 rc = CreateFileFromSpec(&temp, 2, &file);
    if (rc != 0) return rc;
    // The bytes are synced before the rename, so the final name is not given to data that is still
    // unwritten.
    rc = WriteHeader(file, g_preferences, false) < 0 ? 1 : plat::SyncFile(file);
    // Closed even after a failed write; the first error is the one returned.
    const int32 closeRc = CloseFileHandle(file);
    if (rc == 0) rc = closeRc;
    if (rc == 0) rc = plat::RenamePath(tempPath, finalPath);
    // Whatever failed, no half-written copy stays behind.
    if (rc != 0) RemoveFile(&temp);
    return rc;
}

void ApplyPreferences(DbFileHeader& image)
{
    // Without a successful load the caller's own header settings stand.
    if (!g_loaded) return;
    const DbFileHeader& p = g_preferences;
    image.verificationMode = p.verificationMode;
    image.reservedOption = p.reservedOption;
    image.browseField = p.browseField;
    image.browseFieldIndex = p.browseFieldIndex;
    std::memcpy(image.entryOrder, p.entryOrder, sizeof image.entryOrder);
    std::memcpy(image.exportOrder, p.exportOrder, sizeof image.exportOrder);
    image.exportDelimiter = p.exportDelimiter;
    std::memcpy(image.sortSpec, p.sortSpec, sizeof image.sortSpec);
    std::memcpy(image.defaultData, p.defaultData, sizeof image.defaultData);
    image.alwaysFastFill = p.alwaysFastFill;
}
