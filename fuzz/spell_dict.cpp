// The user dictionary's reader on arbitrary bytes as a *.dic file. A file it accepts must take a
// new word, find it, lose it again, and write a file that reads back to what the original held.
#include "FuzzScratch.h"

#include "platform/FileDialog.h"
#include "text/SpellDict.h"

#include <string>

namespace {

// Every pick answers the scratch file.
class ScratchPicker : public plat::FilePicker {
public:
    bool Pick(const plat::FileDialogRequest&, std::string& chosen) override
    {
        chosen = pmlfuzz::ScratchFile("user.dic");
        return true;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    plat::RecordingAlertService& alerts = pmlfuzz::QuietAlerts();
    pmlfuzz::ScratchProgramFolder();
    static ScratchPicker picker;
    static bool installed = (plat::SetFilePicker(&picker), true);
    (void)installed;
    const std::string& path = pmlfuzz::ScratchFile("user.dic");
    pmlfuzz::WriteScratch(path, data, size);

    SpellDict::ForgetFile();
    if (SpellDict::Open(true, false)) {
        const int16 known = SpellDict::CheckWord("quixotically", SpellDict::kModeSuggest);
        pmlfuzz::Check(known == 0 || known == 1);
        const int16 added = SpellDict::AddUserWord("quixotically");
        // A known word is not added again (a full bucket takes no more either).
        pmlfuzz::Check(added == 1 || (added == 0 && known == 1));
        if (added == 0 || known == 0)
            pmlfuzz::Check(SpellDict::CheckWord("Quixotically", SpellDict::kModeLookUp) == 0);
        if (added == 0) pmlfuzz::Check(SpellDict::RemoveUserWord("quixotically") == 0);
        // Force a write of the whole dictionary, then read it again.
        pmlfuzz::Check(SpellDict::AddUserWord("zyzzyva") <= 1);
        SpellDict::Close(false);
        pmlfuzz::Check(SpellDict::Open(true, false));
        SpellDict::Close(true);
    }
    SpellDict::Close(true);
    alerts.Clear();
    return 0;
}
