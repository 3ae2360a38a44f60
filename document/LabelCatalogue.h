#pragma once
// CDBLabel2, the label-type catalogue store: every label type of the catalogue file
// "PMLabels.dat" (in the program folder) held in memory as a TLabel_2 that the store owns. The
// "Select a Label" chooser opens the file when it starts, changes the records in memory, saves
// them when the user confirms a choice, and closes the file when it ends.
//
// File: signature "PMdt" (the bytes "tdMP"), version 10, record count, then the records as
// TLabel_2 stores them (a 32-bit length and the data), all little-endian.
#include "document/LabelCatalogueFormat.h"
#include "document/LabelStock.h"
#include "platform/Types.h"
#include "support/FileLayer.h"
#include "support/FileObject.h"
#include "support/HandleArray.h"

// Load's answer for a file that is not a catalogue of this version.
inline constexpr int32 kCatalogueWrongVersion = 5;
// Save's, Load's and WriteBuiltIn's answer when the file is not open.
inline constexpr int32 kCatalogueNotOpen = 1;
// The built-in catalogue: custom resource "DATA" 564.
inline constexpr const char* kBuiltInCatalogueType = "DATA";
inline constexpr uint32 kBuiltInCatalogueId = 564;
inline constexpr const char* kCatalogueFileName = "PMLabels.dat";

class CDBLabel2 : public H_CArray {
public:
    // An empty store with a closed file.
    CDBLabel2();
    // Closes the file and deletes every record.
    ~CDBLabel2() override;

    // Gives the file its path and opens the existing file for reading, shared with other readers
    // (another running copy of the program); 32 while someone writes it.
    int32 OpenFile(const PathSpec* spec);
    // Gives the file its path and creates it for reading and writing, replacing any file of
    // that name (unshared until File().ShareLock()).
    int32 CreateFile(const PathSpec* spec);
    void CloseFile() { mFile.Close(); }
    bool IsFileOpen() const { return mFile.IsOpen(); }

    // Appends the file's records to those held: 0; 1 when the file is not open; 5 when the file
    // is not a catalogue of version 10; else the first read error (the records read before it
    // stay).
    int32 Load();
    // When something changed, writes every record to a new file beside the catalogue and puts it
    // in the catalogue's place, so a failure leaves the old file whole; the catalogue stays open.
    // 0 (also when nothing had changed); 1 when the file is not open; else the first error, and
    // the changed flag stays set.
    [[nodiscard]] int32 Save();
    // Replaces the file's contents with the built-in catalogue, or with an empty catalogue when
    // Shift is held down or the program has no built-in one. The records held and the changed
    // flag are not touched. 1 when the file is not open, else the write's error.
    int32 WriteBuiltIn();
    // Adds the label types of a tab-separated text file (item number, category, name, type,
    // height, width, corner radius, across, down, top margin, left margin, horizontal pitch,
    // vertical pitch; lengths in inches). Lines that are incomplete or hold impossible values
    // are skipped. 0 unless the text file cannot be opened, when its open error.
    int32 ImportText(const PathSpec* spec);

    // Appends a new copy; sets the changed flag; the array's result (0 success).
    int16 Add(const TLabel_2& label);
    // Removes the first record equal to the label in every field; 1 when none is (or no label
    // is given), else the array's result.
    int16 RemoveEqual(const TLabel_2* label);
    // Copies the label over the record at a 0-based index; -1 when out of range, else 0.
    int32 Replace(int32 index, const TLabel_2& label);
    // The first record whose item number is the text exactly (case counts), or -1.
    int32 FindByItemNumber(const char* text) const;
    // The first record whose display text (item number, two blanks, name) occurs within the
    // text, or -1.
    int32 FindByDisplayText(const char* text) const;
    // Deletes every record; the store stays usable.
    void Clear();

    // The record at a 0-based index (owned by the store), or null.
    const TLabel_2* At(int32 index) const;
    bool IsChanged() const { return mChanged != 0; }
    H_CFile& File() { return mFile; }

private:
    TLabel_2* Record(int32 index) const;
    int32 WriteTo(H_CFile& file) const;

    H_CFile mFile;
    int32 mChanged = 0;
};

// The catalogue's path: the program folder and the name "PMLabels.dat" with no extension; an
// empty PathSpec when the program folder's path is too long for the program's paths.
PathSpec CataloguePathSpec();

// Opening the catalogue as the label chooser does when it starts, with its questions: a missing
// file is created from the built-in catalogue, at the program's first start (none of the
// program's preference files in its folder) without asking, else when the user answers Yes; a
// file of another version is replaced by it on Yes. A catalogue that another copy of the program
// is writing is said to be in use (and never made anew). On a read error the store is emptied
// after "Error reading". The store then holds the file under a shared lock.
enum class CatalogueOpenResult {
    Ready,    // the store holds the catalogue
    Declined, // the user answered No: the chooser ends as if cancelled
    Failed,   // "Error reading" or "in use" was shown; the store is empty
};
CatalogueOpenResult OpenCatalogueForChooser(CDBLabel2& store, const PathSpec& path);
// Whether the program has been used in the catalogue's folder: one of its preference files is
// there.
bool ProgramUsedInFolderOf(const PathSpec& catalogue);
// Saving on OK: a failure is shown as "Error write" and returned.
int32 SaveCatalogueForChooser(CDBLabel2& store);
