#pragma once
// What the database's import, export, report, merge and split commands share: the file dialogs
// with their checks, a buffered output file that reports its first failed write, and the record
// offsets of the list.
#include "database/DatabaseEngine.h"
#include "support/FileLayer.h"

#include <functional>
#include <string>
#include <vector>

namespace dbcmd {

// The database's folder and its file name without and with the extension.
struct DatabaseNames {
    std::string folder;
    std::string base;
    std::string fileName;
};
DatabaseNames NamesOf(const DatabaseEngine& engine);

struct SaveRequest {
    std::string title;
    std::string filter;
    std::string extension;
    std::string fileName; // the suggested name, in the database's folder
    std::string folder;
};
// The save dialog, the folder check (its alert) and the file created read/write, replacing (the
// I/O alert on failure). False when cancelled or refused; the chosen path in pathOut.
bool CreateChosenFile(const SaveRequest& request, FileHandle* handle, std::string* pathOut = nullptr);
// The save dialog and the folder check only: the chosen path, false when cancelled or refused.
bool ChooseSavePath(const SaveRequest& request, std::string* path, PathSpec* spec);
// The open dialog and the file opened for reading (the I/O alert on failure).
bool OpenChosenFile(const std::string& title, const std::string& filter, const std::string& extension,
                    FileHandle* handle, std::string* pathOut = nullptr);

// An output file written in large pieces. The first failed write is shown with the I/O alert and
// every later write is refused, so a run stops at the first failure and the file keeps what was
// written before it.
class OutputFile {
public:
    explicit OutputFile(FileHandle handle) : handle_(handle) {}
    ~OutputFile() { Close(); }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // False once a write failed.
    bool Write(std::string_view bytes);
    // Formats at the end of the bytes still to write, which are written once they make a piece.
    // A format answering an error takes back what it put there and shows the I/O alert; the
    // bytes before stay to be written. False then, or once a write failed.
    bool Append(const std::function<int32(std::string&)>& format);
    bool Flush();
    // Flushes and closes; false when anything failed.
    bool Close();
    bool Failed() const { return error_ != 0; }

private:
    FileHandle handle_;
    std::string pending_;
    int32 error_ = 0;
};

// The record offsets of the list in list order; false when an index page could not be read.
bool ListOffsets(DatabaseEngine& engine, std::vector<int32>& offsets);

} // namespace dbcmd
