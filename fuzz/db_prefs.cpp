// The database preferences file on arbitrary bytes: whatever the file holds, loading ends with a
// usable preference image and, when the file was refused, a file of the defaults in its place
// that the next load accepts; a save leaves no copy behind.
#include "FuzzScratch.h"

#include "database/DbHeaderFile.h"
#include "dbui/DatabasePreferences.h"

#include <cstring>
#include <string>
#include <sys/stat.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    plat::RecordingAlertService& alerts = pmlfuzz::QuietAlerts();
    plat::RecordingBeepService& beeps = pmlfuzz::QuietBeeps();
    const std::string path = pmlfuzz::ScratchProgramFolder() + "PMLDBPref";
    pmlfuzz::WriteScratch(path, data, size);

    ForgetDatabasePreferences();
    const int32 rc = LoadDatabasePreferences();
    pmlfuzz::Check(DatabasePreferencesLoaded() == (rc == 0));
    if (rc == 0) {
        pmlfuzz::Check(CheckHeader(DatabasePreferences(), false) == kHeaderValid);
    } else {
        // Replaced by the defaults, which load.
        struct stat st {};
        pmlfuzz::Check(stat(path.c_str(), &st) == 0 && st.st_size == 8000);
        pmlfuzz::Check(LoadDatabasePreferences() == 0);
    }
    DbFileHeader image{};
    InitHeader(image, true);
    ApplyPreferences(image);
    pmlfuzz::Check(CheckHeader(image, false) == kHeaderValid);
    pmlfuzz::Check(SaveDatabasePreferences() == 0);
    struct stat st {};
    pmlfuzz::Check(stat((path + ".new").c_str(), &st) != 0);
    unlink(path.c_str());
    alerts.Clear();
    beeps.beeps.clear();
    return 0;
}
