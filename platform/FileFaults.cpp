/*
 * Publishes the live fault switch through one global pointer, set on construction and cleared on
 * destruction, and picks the error for the operation whose turn it is to fail.
 */
#include "platform/FileFaults.h"

#include "platform/WinErrors.h"

namespace plat {

namespace detail {
std::atomic<ScopedFileFaults*> g_fileFaults{nullptr};
}

ScopedFileFaults::ScopedFileFaults(int32 failAt) : failAt_(failAt) { detail::g_fileFaults.store(this); }

ScopedFileFaults::~ScopedFileFaults() { detail::g_fileFaults.store(nullptr); }

int32 ScopedFileFaults::Take(FileOperation operation)
{
    ++counts_[int(operation)];
    // Raised before comparing, so a failAt_ of 3 fails the third operation and the fourth goes on
    // again.
    if (++count_ != failAt_) return kErrNone;
    fired_ = true;
    failedKind_ = operation;
    switch (operation) {
    case FileOperation::Read: return kErrReadFault;
    case FileOperation::Write:
    case FileOperation::Sync: return kErrWriteFault;
    case FileOperation::Rename: return kErrAccessDenied;
    }
    return kErrGeneralFailure;
}

} // namespace plat
