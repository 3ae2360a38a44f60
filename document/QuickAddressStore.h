#pragma once
// The address-block tool's defaults: one record for the whole program, read from the
// label-defaults file the first time it is asked for and written back to it whenever a label
// document is destroyed (only once it has been read, so built-in values never replace the
// user's).
#include "document/LabelPrefs.h"

QuickAddressDefaults& SharedQuickAddressDefaults();
bool SharedQuickAddressDefaultsLoaded();
// Writes the record when it was read; 0 or the error.
int32 SaveSharedQuickAddressDefaults();
