#pragma once
// Helpers shared by the fuzz targets that hand their input to a reader as a file.
#include "fuzz/FuzzMemoryFile.h"
#include "platform/Alerts.h"
#include "support/TFileMng.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace pmlfuzz {

// The one scratch file of a fuzz run, named `name` in a folder of its own that is removed at
// exit. Every input is written to it afresh.
inline const std::string& ScratchFile(const char* name)
{
    static std::string folder;
    static std::string file;
    if (file.empty()) {
        const char* base = getenv("TMPDIR");
        folder = std::string(base && *base ? base : "/tmp") + "/pml-fuzz-XXXXXX";
        if (!mkdtemp(folder.data())) abort();
        file = folder + "/" + name;
        atexit([] {
            unlink(file.c_str());
            rmdir(folder.c_str());
        });
    }
    return file;
}

// The scratch file's folder (with its trailing '/'), made the program folder, so preference
// files are read and written there.
inline const std::string& ScratchProgramFolder()
{
    static const std::string folder = [] {
        const std::string& file = ScratchFile("scratch");
        std::string f = file.substr(0, file.rfind('/') + 1);
        setenv("PML_PROGRAM_FOLDER", f.c_str(), 1);
        return f;
    }();
    return folder;
}

inline void WriteScratch(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) abort();
    if (size && fwrite(data, 1, size, file) != size) abort();
    fclose(file);
}

// Sounds are recorded instead of played (the targets run without an application object); the
// record is emptied after every input.
inline plat::RecordingBeepService& QuietBeeps()
{
    static plat::RecordingBeepService beeps;
    static bool installed = (plat::SetBeepService(&beeps), true);
    (void)installed;
    return beeps;
}

// Boxes are recorded instead of shown, and sounds too; the record is emptied after every input.
inline plat::RecordingAlertService& QuietAlerts()
{
    static plat::RecordingAlertService alerts;
    static bool installed = (plat::SetAlertService(&alerts), true);
    (void)installed;
    // A target quiet enough for recorded boxes has no application to sound a beep either.
    QuietBeeps();
    return alerts;
}

// The one swap file of a fuzz run, in /tmp (boxes recorded, not shown).
inline CTFileMng& ScratchSwap()
{
    static CTFileMng* swap = [] {
        QuietAlerts();
        auto* s = new CTFileMng;
        PathSpec folder;
        Check(MakePathSpec("/tmp/", &folder) == 0);
        Check(s->CreateSwapFile(&folder) == 0);
        return s;
    }();
    return *swap;
}

} // namespace pmlfuzz
