#pragma once
// The open and save file dialogs behind a picker that tests replace with a recorder. Texts and
// paths are Windows-1252; filters come in the framework's form
// ("Data files (*.lbl)|*.lbl|All Files (*.*)|*.*||") and are turned into Qt's here.
#include <QStringList>

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QFileDialog;

namespace plat {

struct FileDialogRequest {
    bool open = true;
    std::string title;
    std::string folder;           // where the dialog starts; empty: wherever Qt likes
    std::string fileName;         // the name field's text: a name, or a full path to start at
    std::string filter;           // the framework's form
    std::string defaultExtension; // without its dot; added to a typed name without one
    bool confirmOverwrite = true; // a save dialog asks before it replaces a file
};

class FilePicker {
public:
    virtual ~FilePicker() = default;
    // Runs the dialog; true and the chosen file's full path on OK, false on Cancel.
    virtual bool Pick(const FileDialogRequest& request, std::string& chosenPath) = 0;
};

// The picker in use; until one is installed the Qt picker serves. Every dialog run through
// FilePickers() counts as a modal loop (platform/ModalLoop.h) while it is up.
FilePicker& FilePickers();
// Installs a picker (not owned; null restores the Qt picker). Returns the previous one.
FilePicker* SetFilePicker(FilePicker* picker);

// A file name the user chose or handed over (by a file dialog, as an argument, through the
// running copy, by a drop) as the program's path. False, after an error box that names the file
// (each character shown as '?' that Windows-1252 cannot hold), when the program cannot use it.
bool UsableFileName(const QString& name, std::string& path);
// The text of that box.
std::string UnusableFileNameText(const QString& name);

// QFileDialog. A chosen name that Windows-1252 cannot hold is reported (UsableFileName) and
// then counts as Cancel.
class QtFilePicker : public FilePicker {
public:
    bool Pick(const FileDialogRequest& request, std::string& chosenPath) override;
};

// Records every request and answers from a script: a path is OK with that file, nullopt is
// Cancel; with an empty script every dialog is cancelled.
class RecordingFilePicker : public FilePicker {
public:
    bool Pick(const FileDialogRequest& request, std::string& chosenPath) override;
    void Answer(std::optional<std::string> path) { script.push_back(std::move(path)); }

    std::vector<FileDialogRequest> requests;
    std::deque<std::optional<std::string>> script;
};

// A file dialog's list of details (Qt's own dialog, not a system one) shows its size, type and
// date columns whole, whatever the names; the name column takes the width that is left.
void FitFileDialogColumns(QFileDialog& dialog);

// The framework's filter as Qt's name filters: "Data files (*.lbl)", "All Files (*)". A
// pattern list "*.a;*.b" becomes "*.a *.b", and "*.*" becomes "*" (names without a dot count).
QStringList QtNameFilters(std::string_view filter);

} // namespace plat
