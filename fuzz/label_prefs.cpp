// The label side's preference readers and the page list reader on arbitrary bytes: the input is
// the label defaults file, then the view-state file, then a page list section. Whatever the
// bytes, the defaults file ends up usable, a stored view state is found again, and a page list
// that reads writes back to the same bytes.
#include "FuzzScratch.h"

#include "document/LabelPrefs.h"
#include "document/Pages.h"
#include "support/FileObject.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> ReadBack(const std::string& path)
{
    std::vector<uint8_t> out;
    if (FILE* f = fopen(path.c_str(), "rb")) {
        uint8_t buf[4096];
        for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) out.insert(out.end(), buf, buf + n);
        fclose(f);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    plat::RecordingAlertService& alerts = pmlfuzz::QuietAlerts();
    plat::RecordingBeepService& beeps = pmlfuzz::QuietBeeps();
    const std::string& folder = pmlfuzz::ScratchProgramFolder();

    // The label defaults file.
    const std::string labelPref = folder + "PMLLBPref";
    pmlfuzz::WriteScratch(labelPref, data, size);
    LabelDefaults d;
    pmlfuzz::Check(LoadLabelDefaults(&d) == 0);
    pmlfuzz::Check(ReadBack(labelPref).size() == size_t(kLabelPrefFileSize));
    QuickAddressDefaults q;
    pmlfuzz::Check(LoadQuickAddressDefaults(&q) == 0);
    unlink(labelPref.c_str());

    // The view-state file: a state stored after the lookup is found again.
    const std::string docPref = folder + "PMLDocPref";
    pmlfuzz::WriteScratch(docPref, data, size);
    PathSpec spec;
    pmlfuzz::Check(MakePathSpec("/labels/fuzz.lbl", &spec) == 0);
    char key[kViewStateKeySize];
    pmlfuzz::Check(MakeViewStateKey(&spec, key));
    DocViewState state;
    FindDocViewState(key, &state);
    pmlfuzz::Check(state.notFound == 1 || std::memcmp(state.key, key, sizeof key) == 0);
    state.notFound = 0;
    state.version = kPrefVersion;
    state.pageNumber = 42;
    std::memcpy(state.key, key, sizeof key);
    StoreDocViewState(state);
    DocViewState again;
    FindDocViewState(key, &again);
    pmlfuzz::Check(again.notFound == 0 && again.pageNumber == 42);
    unlink(docPref.c_str());

    // A page list section.
    pmlfuzz::MemoryFile input(data, size);
    H_CFile file;
    file.Attach(input.Handle());
    CDPages pages(nullptr);
    if (pages.Read(file, 0) == 0) {
        pmlfuzz::Check(pages.Count() <= kMaxPages);
        pmlfuzz::Check(4 + size_t(pages.Count()) * kPageRecordSize <= size);
        const std::string out = folder + "pages";
        PathSpec outSpec;
        pmlfuzz::Check(MakePathSpec(out.c_str(), &outSpec) == 0);
        {
            H_CFile written(&outSpec);
            pmlfuzz::Check(written.Create(2) == 0);
            pmlfuzz::Check(pages.Write(written, -1) == 0);
        }
        const std::vector<uint8_t> bytes = ReadBack(out);
        pmlfuzz::Check(bytes.size() == 4 + size_t(pages.Count()) * kPageRecordSize);
        pmlfuzz::Check(std::memcmp(bytes.data(), data, bytes.size()) == 0);
        unlink(out.c_str());
    }
    alerts.Clear();
    beeps.beeps.clear();
    return 0;
}
