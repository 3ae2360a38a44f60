// The tab-separated label-type import on arbitrary text. Every label type it takes must be sound.
#include "FuzzScratch.h"

#include "document/LabelCatalogue.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    plat::RecordingAlertService& alerts = pmlfuzz::QuietAlerts();
    const std::string path = pmlfuzz::ScratchFile("labels.txt");
    pmlfuzz::WriteScratch(path, data, size);
    PathSpec spec;
    if (MakePathSpec(path.c_str(), &spec) != 0) abort();

    CDBLabel2 store;
    // Arbitrary text must still return 0; when no label type is taken from it, the store is empty
    // and the loop checks nothing.
    if (store.ImportText(&spec) != 0) abort();
    for (int32 i = 0; i < store.Count(); ++i) {
        const TLabel_2& label = *store.At(i);
        const double lengths[] = {label.width,     label.height,        label.cornerRadius,
                                  label.topMargin, label.leftMargin,    label.verticalPitch,
                                  label.horizontalPitch};
        for (double length : lengths) {
            // NaN compares false with 0 and positive infinity lies above it, so the sign test
            // alone would pass both. Zero is accepted.
            if (!std::isfinite(length) || length < 0) abort();
        }
        if (label.across < 1 || label.across > 100 || label.down < 1 || label.down > 100) abort();
        if (label.unit != kUnitInches || label.recent != 0) abort();
        // A zero first byte means an empty string, so a label type must carry an item number, a
        // category and a type.
        if (label.itemNumber[0] == 0 || label.category[0] == 0 || label.type[0] == 0) abort();
    }
    alerts.Clear();
    return 0;
}
