/*
 * Holds one record in a function-local static, loaded by the first call of
 * SharedQuickAddressDefaults; until that call a save leaves the file alone and returns 0.
 */
#include "document/QuickAddressStore.h"

namespace {

struct SharedRecord {
    QuickAddressDefaults record;
    bool loaded = false;
};

SharedRecord& Shared()
{
    static SharedRecord shared;
    return shared;
}

} // namespace

QuickAddressDefaults& SharedQuickAddressDefaults()
{
    SharedRecord& s = Shared();
    if (!s.loaded) {
        LoadQuickAddressDefaults(&s.record);
        s.loaded = true;
    }
    return s.record;
}

bool SharedQuickAddressDefaultsLoaded() { return Shared().loaded; }

int32 SaveSharedQuickAddressDefaults()
{
    return Shared().loaded ? SaveQuickAddressDefaults(Shared().record) : 0;
}
