#pragma once
// A test switch over the file calls: counting the reads, writes, syncs and renames the program
// makes, and failing the n-th of them, so that a test can run a writer with every one of its
// operations failing in turn.
//
// The switch is off unless a test holds a ScopedFileFaults; then every ReadFile, WriteFile,
// ReadAt, WriteAt (platform/FileIo.h), SyncFile and RenamePath (platform/FileRename.h) counts one
// operation first. When off, a file call pays one load of a pointer. The sync of a folder after a
// rename is not counted: the file is in its place by then.
#include "platform/Types.h"

#include <atomic>

namespace plat {

enum class FileOperation : uint8 { Read, Write, Sync, Rename };

class ScopedFileFaults {
public:
    // Fails operation number failAt (1 the first made while this lives); 0 fails none and only
    // counts. One at a time.
    explicit ScopedFileFaults(int32 failAt = 0);
    ~ScopedFileFaults();
    ScopedFileFaults(const ScopedFileFaults&) = delete;
    ScopedFileFaults& operator=(const ScopedFileFaults&) = delete;

    // The operations counted so far, of every kind or of one.
    int32 Count() const { return count_; }
    int32 Count(FileOperation operation) const { return counts_[int(operation)]; }
    // True once the chosen operation has been failed.
    bool Fired() const { return fired_; }
    // The kind of the operation failed (meaningful once Fired).
    FileOperation FailedKind() const { return failedKind_; }

    // Counts one operation: 0 to let it go on, else the error it answers (29 for a write or a
    // sync, 30 for a read, 5 for a rename), having moved nothing.
    int32 Take(FileOperation operation);

private:
    int32 failAt_;
    int32 count_ = 0;
    int32 counts_[4] = {};
    bool fired_ = false;
    FileOperation failedKind_ = FileOperation::Read;
};

namespace detail {
extern std::atomic<ScopedFileFaults*> g_fileFaults;
}

// What a file call asks before it acts: 0, or the injected error it answers.
inline int32 InjectedFileFault(FileOperation operation)
{
    ScopedFileFaults* faults = detail::g_fileFaults.load(std::memory_order_relaxed);
    return faults ? faults->Take(operation) : 0;
}

} // namespace plat
