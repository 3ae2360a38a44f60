/*
 * Gives the database commands their file handling: dialogs that end in a checked path or an open
 * handle, a buffered writer, and a walk over the index that collects record offsets. The dialog
 * functions show the alert for a path, create or open error themselves, so a caller only has to
 * stop on false. The writer gathers bytes in memory and remembers its first write or close error,
 * which makes later writes fail at once.
 */
#include "dbui/DbCommandFiles.h"

#include "platform/FileDialog.h"
#include "platform/SlotText.h"
#include "platform/WinErrors.h"
#include "support/AlertMessages.h"

#include <algorithm>

namespace dbcmd {

namespace {
// A threshold, not a maximum: with 262,000 bytes waiting, a write of 1,000 more brings 263,000,
// which passes 262,144 and goes out as one piece.
constexpr size_t kOutputPiece = 256 * 1024;
}

DatabaseNames NamesOf(const DatabaseEngine& engine)
{
    const PathSpec& spec = engine.RecordFileSpec();
    DatabaseNames names;
    names.folder = PathSpecFolder(&spec);
    names.base = std::string(plat::SlotText(spec.name));
    // No dot is added between the two, as the extension slot carries its own.
    names.fileName = names.base + std::string(plat::SlotText(spec.extension));
    return names;
}

bool ChooseSavePath(const SaveRequest& request, std::string* path, PathSpec* spec)
{
    plat::FileDialogRequest dialog;
    dialog.open = false;
    dialog.title = request.title;
    dialog.filter = request.filter;
    dialog.defaultExtension = request.extension;
    dialog.folder = request.folder;
    dialog.fileName = request.fileName;
    dialog.confirmOverwrite = true;
    if (!plat::FilePickers().Pick(dialog, *path)) return false;
    if (MakePathSpec(path->c_str(), spec) != 0) {
        ShowIoErrorAlert(plat::kErrFilenameTooLong);
        return false;
    }
    return CheckDirectoryWritable(spec, true) == 0;
}

bool CreateChosenFile(const SaveRequest& request, FileHandle* handle, std::string* pathOut)
{
    *handle = kInvalidFileHandle;
    std::string path;
    PathSpec spec;
    if (!ChooseSavePath(request, &path, &spec)) return false;
    const int32 rc = CreateFileFromSpec(&spec, 2, handle);
    if (rc != 0) {
        ShowIoErrorAlert(rc);
        *handle = kInvalidFileHandle;
        return false;
    }
    if (pathOut) *pathOut = path;
    return true;
}

bool OpenChosenFile(const std::string& title, const std::string& filter, const std::string& extension,
                    FileHandle* handle, std::string* pathOut)
{
    *handle = kInvalidFileHandle;
    plat::FileDialogRequest dialog;
    dialog.open = true;
    dialog.title = title;
    dialog.filter = filter;
    dialog.defaultExtension = extension;
    dialog.confirmOverwrite = false;
    std::string path;
    if (!plat::FilePickers().Pick(dialog, path)) return false;
    PathSpec spec;
    int32 rc = MakePathSpec(path.c_str(), &spec);
    // A path that cannot be made and a file that cannot be opened share the one alert below.
    if (rc == 0) rc = OpenFileFromSpec(&spec, 0, handle);
    if (rc != 0) {
        ShowIoErrorAlert(rc);
        *handle = kInvalidFileHandle;
        return false;
    }
    if (pathOut) *pathOut = path;
    return true;
}

bool OutputFile::Write(std::string_view bytes)
{
    if (error_ != 0) return false;
    pending_.append(bytes);
    // True may only mean that the bytes were buffered; a disk error can surface in a later call or
    // at Close.
    return pending_.size() < kOutputPiece || Flush();
}

bool OutputFile::Append(const std::function<int32(std::string&)>& format)
{
    if (error_ != 0) return false;
    const size_t before = pending_.size();
    if (const int32 rc = format(pending_); rc != 0) {
        // Drops the partial output of this format only. The error is not stored in error_, so the
        // file can still take further output.
        pending_.resize(before);
        ShowIoErrorAlert(rc);
        return false;
    }
    return pending_.size() < kOutputPiece || Flush();
}

bool OutputFile::Flush()
{
    if (error_ != 0) return false;
    if (pending_.empty() || handle_ == kInvalidFileHandle) return true;
    const int32 rc = WriteFileExact(handle_, pending_.data(), int32(pending_.size()));
    // Cleared before the result is looked at, so a failed piece is not tried again.
    pending_.clear();
    if (rc != 0) {
        error_ = rc;
        ShowIoErrorAlert(rc);
        return false;
    }
    return true;
}

bool OutputFile::Close()
{
    if (handle_ == kInvalidFileHandle) return error_ == 0;
    // The result can be ignored because a failure is kept in error_, which decides the return
    // value below.
    Flush();
    const int32 rc = CloseFileHandle(handle_);
    // Makes a second Close, such as the destructor's after an explicit one, return early.
    handle_ = kInvalidFileHandle;
    if (rc != 0 && error_ == 0) {
        error_ = rc;
        ShowIoErrorAlert(rc);
    }
    return error_ == 0;
}

bool ListOffsets(DatabaseEngine& engine, std::vector<int32>& offsets)
{
    offsets.clear();
    DbIndexFile& index = engine.Index();
    offsets.reserve(size_t(std::max(engine.GetRecordCount(), 0)));
    index.First();
    DbIndexKey key;
    int32 r = 0;
    while ((r = index.Next(&key)) == 1) offsets.push_back(key.recordOffset);
    // Offsets gathered before a failed read stay in the vector, so callers must check the result
    // before using them.
    return r == DbIndexFile::kNoMoreKeys;
}

} // namespace dbcmd
