#pragma once
// The fault sweep of a writer of a stored file: the writer runs once with its file operations
// counted, then once more for every n up to that count with the n-th operation failing
// (platform/FileFaults.h). After every failing run the stored file must be whole, either as it
// was or as the clean run left it, and a writer that did not leave the new file must have said
// that it failed: by its result or by an alert. A fault the writer absorbs and still leaves the
// new file whole (a swap write whose data stays in memory, a read after the file is in place)
// needs no report.
#include "platform/Alerts.h"
#include "platform/FileFaults.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace pmltest {

struct FaultSweepWriter {
    const char* name;
    // Puts the old stored file and the writer's input in place afresh (before every run).
    std::function<void()> prepare;
    // Runs the writer: true when it says it succeeded.
    std::function<bool()> write;
    // What the stored file holds now, in a form two states compare in.
    std::function<std::string()> stored;
    // A writer whose failure keeps what was written (an export): a failed run may also leave
    // the beginning of the new file.
    bool keepsWhatWasWritten = false;
};

// Sweeps the writer; the number of file operations its clean run makes (0 when it could not
// be counted).
inline int32 SweepFileFaults(const FaultSweepWriter& writer)
{
    SCOPED_TRACE(writer.name);
    writer.prepare();
    const std::string before = writer.stored();
    int32 count = 0;
    {
        plat::ScopedAlertRecorder alerts;
        plat::ScopedFileFaults counting;
        EXPECT_TRUE(writer.write()) << "the clean run fails";
        EXPECT_TRUE(alerts.recorder.shown.empty()) << alerts.recorder.Last().text;
        count = counting.Count();
    }
    const std::string after = writer.stored();
    EXPECT_NE(after, before) << "the clean run changes nothing";
    EXPECT_GT(count, 0);
    for (int32 n = 1; n <= count; ++n) {
        SCOPED_TRACE("operation " + std::to_string(n) + " of " + std::to_string(count) + " fails");
        writer.prepare();
        bool succeeded = false, fired = false, alerted = false;
        const char* kind = "";
        {
            plat::ScopedAlertRecorder alerts;
            plat::ScopedFileFaults faults(n);
            succeeded = writer.write();
            fired = faults.Fired();
            static const char* const kKinds[] = {"read", "write", "sync", "rename"};
            kind = kKinds[int(faults.FailedKind())];
            alerted = !alerts.recorder.shown.empty();
        }
        EXPECT_TRUE(fired) << "the run made fewer operations than the clean one";
        SCOPED_TRACE(std::string("the failing operation is a ") + kind);
        const std::string now = writer.stored();
        const bool written = writer.keepsWhatWasWritten && after.compare(0, now.size(), now) == 0;
        EXPECT_TRUE(now == before || now == after || written) << "the stored file is neither the old one nor the new one ("
                                                  << now.size() << " bytes, old " << before.size() << ", new "
                                                  << after.size() << ")";
        EXPECT_TRUE(!succeeded || alerted || now == after) << "the failure went unreported";
    }
    return count;
}

} // namespace pmltest
