#pragma once
// Import Text (32833) and Import Graphics (32834), and the two file pickers that remember, for
// the rest of the run, the folder of the last file chosen: one for text files (Import Text) and
// one for pictures (the database's Import Graphics and its image-path control). The Import Text
// command itself is CLabelsDoc::ImportText.
#include "support/FileLayer.h"
#include "support/MemoryHandle.h"

#include <string>

// Asks for a text file and reads it whole: false when the dialog was cancelled (or the chosen
// path is too long for a PathSpec, which shows the file layer's error and remembers nothing);
// true otherwise, with the file's bytes in a new handle, or the handle null when the file could
// not be opened, sized or read.
bool ChooseAndReadTextFile(MemoryHandle* out);
// Asks for a picture file with the picture-open dialog: true with its path when one was chosen.
bool ChooseGraphicsFile(PathSpec* out);

// The remembered folders ('/'-terminated; empty while none is set), and forgetting them.
std::string LastTextFolder();
std::string LastPictureFolder();
void ForgetImportFolders();
