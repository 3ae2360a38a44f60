// Compiled into every program that links pml_framework (an INTERFACE source), so that the
// windows' services are in place before main runs (platform/framework/FwPlatformServices.h).
#include "platform/framework/FwPlatformServices.h"

namespace {

const bool kInstalled = (FwInstallPlatformServices(), true);

} // namespace
