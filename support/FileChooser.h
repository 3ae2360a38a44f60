#pragma once
// The standard open and save file dialogs on a PathSpec, and the filter strings they take.
#include "platform/Types.h"
#include "support/FileLayer.h"

inline constexpr int kFilterTextSize = 64;

// One entry of a dialog's file-type list: a name ("Data files") and its pattern ("*.lbl").
struct FileFilterPair {
    char name[kFilterTextSize];
    char pattern[kFilterTextSize];
};

// Writes, for each pair, the name, " (", the pattern, ")", a separator, the pattern and a
// separator; then one more separator and the terminator. The separator is '|' (the framework's
// form, ending in two bars) or, with nulSeparators, NUL. Returns the number of bytes written
// before the final terminator; -1, with an empty text, when the buffer is too small.
int32 BuildFileFilter(const FileFilterPair* pairs, int16 count, char* buffer, int32 bufferSize, bool nulSeparators);

// Runs the open (open set) or save dialog: "Data files" with the PathSpec's extension and "All
// Files" (*.*), starting in the PathSpec's folder. On OK the chosen path is split into the
// PathSpec and the result is true; on Cancel, or for a path longer than 255 characters, the
// PathSpec stays as it was and the result is false.
bool ChooseFile(bool open, PathSpec* spec, const char* title);
bool ChooseFileToOpen(PathSpec* spec, const char* title);
