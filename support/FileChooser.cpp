/*
 * Turns a PathSpec into a file dialog request and the chosen path back into a PathSpec. ChooseFile
 * builds one or two filter pairs, joins them with BuildFileFilter and runs the dialog; only a path
 * that splits and joins again within the limits reaches the caller's PathSpec. The name field is a
 * static buffer shared by all calls, so an open dialog shows what the last successful choice or
 * the last save dialog left there.
 */
#include "support/FileChooser.h"

#include "platform/FileDialog.h"
#include "platform/SlotText.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// The name field of the dialogs: the save dialog starts with the PathSpec's name in it, the open
// dialog with the path chosen last.
char gDialogFileName[kFullPathBufferSize] = "";

std::string_view Text64(const char* field) { return plat::SlotText(field, kFilterTextSize); }

// False when a text does not fit its field.
bool SetPair(FileFilterPair& pair, std::string_view name, std::string_view pattern)
{
    // A text of exactly the field's size is refused too, which keeps room for a zero behind it.
    if (name.size() >= size_t(kFilterTextSize) || pattern.size() >= size_t(kFilterTextSize)) return false;
    std::memset(&pair, 0, sizeof pair);
    std::memcpy(pair.name, name.data(), name.size());
    std::memcpy(pair.pattern, pattern.data(), pattern.size());
    return true;
}

} // namespace

int32 BuildFileFilter(const FileFilterPair* pairs, int16 count, char* buffer, int32 bufferSize, bool nulSeparators)
{
    const char separator = nulSeparators ? '\0' : '|';
    std::string text;
    // The pair "Data files" and "*.lbl" becomes "Data files (*.lbl)|*.lbl|", and the separator
    // after the loop makes the list end in two.
    for (int16 i = 0; pairs && i < count; ++i) {
        const std::string_view pattern = Text64(pairs[i].pattern);
        text.append(Text64(pairs[i].name));
        text.append(" (");
        text.append(pattern);
        text.push_back(')');
        text.push_back(separator);
        text.append(pattern);
        text.push_back(separator);
    }
    text.push_back(separator);
    if (!buffer || bufferSize < 1) return -1;
    if (text.size() + 1 > size_t(bufferSize)) {
        buffer[0] = '\0';
        return -1;
    }
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    // With NUL separators strlen would stop after the first name, so the caller needs this length.
    return int32(text.size());
}

bool ChooseFile(bool open, PathSpec* spec, const char* title)
{
    if (!spec) return false;
    const std::string_view extension = PathSpecField(spec->extension);
    FileFilterPair pairs[2];
    int16 count = 0;
    // An extension too long for a filter pattern offers all files only.
    std::string pattern(1, '*');
    pattern += extension;
    if (!extension.empty() && SetPair(pairs[count], "Data files", pattern)) ++count;
    // If the first pair was refused, count is still 0 and this one takes its slot.
    SetPair(pairs[count++], "All Files", "*.*");
    char filter[512];
    BuildFileFilter(pairs, count, filter, sizeof filter, false);

    plat::FileDialogRequest request;
    request.open = open;
    request.title = title ? title : "";
    request.filter = filter;
    // The extension carries its dot, which the default extension leaves out: ".lbl" gives "lbl".
    if (!extension.empty()) request.defaultExtension = std::string(extension.substr(1));
    request.folder.append(PathSpecFolder(spec));
    if (!open) {
        std::memset(gDialogFileName, 0, sizeof gDialogFileName);
        std::memcpy(gDialogFileName, spec->name, strnlen(spec->name, kMaxPathLength));
    }
    request.fileName = gDialogFileName;
    request.confirmOverwrite = true;

    std::string chosen;
    if (!plat::FilePickers().Pick(request, chosen)) return false;
    // Split into a local first, so a failure on the way leaves spec untouched.
    PathSpec picked;
    char joined[kFullPathBufferSize];
    if (chosen.size() > size_t(kMaxPathLength) || MakePathSpec(chosen.c_str(), &picked) != 0 ||
        MakeFullPath(&picked, joined) != 0)
        return false;
    std::memcpy(gDialogFileName, chosen.c_str(), chosen.size() + 1);
    *spec = picked;
    return true;
}

bool ChooseFileToOpen(PathSpec* spec, const char* title) { return ChooseFile(true, spec, title); }
