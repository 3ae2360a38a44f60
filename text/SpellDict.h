#pragma once
// The user dictionary of the spell checker: one *.dic file the user picks once per run, read into
// memory at the start of every Spelling command and written back at its end when it changed.
// Plain functions over one process-wide dictionary (one check runs at a time).
//
// Each bucket is unpacked once per command, the first time a word needs it; look-ups and
// suggestions then walk the unpacked words. A changed dictionary is written as a new file beside
// the old one, synced and renamed over it, so that a failed write leaves the old file whole.
#include "platform/Types.h"
#include "support/FileLayer.h"
#include "text/SpellDictFormat.h"

#include <string>
#include <string_view>
#include <vector>

namespace SpellDict {

inline constexpr int32 kMaxSuggestions = 30;
// Check modes: a look-up only, a check that lists suggestions for a suspect word, and the
// word mode that lists them even for a known word.
inline constexpr int16 kModeLookUp = 0;
inline constexpr int16 kModeSuggest = 1;
inline constexpr int16 kModeWord = 2;

// Opens the dictionary. With reopen the memory image is freed first and the remembered file,
// when it still exists, is used without asking; otherwise the picker asks for one (starting in
// the program folder, where the built-in English.dic is put on first use). False when nothing
// could be opened: Cancel (the remembered file is forgotten), an open error ("Erorr open
// dictionary. " with its number) or a file that is not a dictionary (the same alert with 38,
// and the file is forgotten). With startEmpty the file's buckets are not read.
bool Open(bool reopen, bool startEmpty);
// Writes the dictionary back when it changed (unless discard), closes the file and frees the
// memory image.
void Close(bool discard);
bool IsOpen();
bool IsChanged();
// Reads every bucket of the open file (or makes them all empty with startEmpty): 0, -108 when
// memory runs out, kErrBadDictionary for bytes that are not a dictionary, or the read error.
int32 ReadAll(FileHandle file, bool startEmpty);
// Writes the dictionary in place of its file: 0 or the error (the old file then stays).
int32 WriteAll();
// Empties the suggestion list and frees every bucket.
void FreeAll();

// -1 for an empty word or one whose first character is below '0' or above 'z'; else 0 when the
// dictionary knows the word and 1 when it is suspect (a word without a bucket is suspect). With
// a mode other than kModeLookUp the suggestion list is made anew.
int16 CheckWord(std::string_view word, int16 mode);
// The look-up in one bucket (row 26 column 0 is the short-word bucket) of the stored part
// (a code string): -1 when the dictionary is not open; 0 known; 1 suspect, or known in word mode.
int16 LookUpWord(int32 row, int32 column, std::string_view codes, int16 mode);
// 0 added; -1 for an empty word or a first character outside 'A'..'z' (or no dictionary); 1
// when the word is known or cannot be stored.
int16 AddUserWord(std::string_view word);
// 0 removed; 1 not there (or without a bucket); -1 for a first character outside '0'..'z' or no
// dictionary.
int16 RemoveUserWord(std::string_view word);
// Adds a word to the suggestion list (the last is replaced when 30 are there) or removes the
// first entry equal to it.
void UpdateSuggestions(std::string_view word, bool add);
const std::vector<std::string>& Suggestions();

// The file chosen in this run; empty (all fields) when none.
const PathSpec& RememberedFile();
void SetRememberedFile(const PathSpec& spec);
void ForgetFile();

// Puts the built-in dictionary, and its notice beside it, in the folder when it has no
// English.dic yet: 0, or the error of the write.
int32 InstallStarterDictionary(const std::string& folder);

} // namespace SpellDict
