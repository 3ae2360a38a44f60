// The label-type catalogue reader on arbitrary bytes. Whatever loads must save and load again
// to the same records.
#include "FuzzScratch.h"

#include "document/LabelCatalogue.h"
#include "platform/ByteCodec.h"

#include <vector>

namespace {

// Joins the records' encoded fields in index order, so one vector comparison covers both contents
// and order without relying on struct layout.
std::vector<uint8> Encoded(const CDBLabel2& store)
{
    plat::ByteWriter out;
    for (int32 i = 0; i < store.Count(); ++i) EncodeLabelStockFields(*store.At(i), out);
    return out.Take();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    plat::RecordingAlertService& alerts = pmlfuzz::QuietAlerts();
    const std::string path = pmlfuzz::ScratchFile("PMLabels.dat");
    pmlfuzz::WriteScratch(path, data, size);
    PathSpec spec;
    if (MakePathSpec(path.c_str(), &spec) != 0) abort();

    // Stays empty when Load refuses the bytes or gives no records; the reload below is then
    // skipped.
    std::vector<uint8> loaded;
    {
        // Destroyed at the end of this block, before the second store opens the same path.
        CDBLabel2 store;
        if (store.OpenFile(&spec) != 0) abort();
        if (store.Load() == 0) {
            char display[256];
            for (int32 i = 0; i < store.Count(); ++i) store.At(i)->GetDisplayName(display, 255);
            store.FindByDisplayText("21000  Address Labels");
            // Taken before Save, so a record that Save alters shows up as a mismatch after the
            // reload.
            loaded = Encoded(store);
            if (store.Count() > 0 && store.Save() != 0) abort();
        }
    }
    if (!loaded.empty()) {
        CDBLabel2 again;
        if (again.OpenFile(&spec) != 0 || again.Load() != 0) abort();
        if (Encoded(again) != loaded) abort();
    }
    alerts.Clear();
    return 0;
}
