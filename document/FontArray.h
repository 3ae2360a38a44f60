#pragma once
// CFontArray, the list of installed font faces the font boxes, the font menu, the Font
// Replacment dialog and the documents' font tables read. The program has one process-wide list
// (InstalledFonts()), built at start-up and rebuilt when the system's fonts change; a rebuild
// invalidates every face index held elsewhere.
//
// Faces are sorted by name (byte order, case-sensitive); one name reported as two font types
// gives two faces, next to each other. The list is built from the reports of an enumerator
// (plat::EnumerateSystemFonts unless a test installs another): one face per name and type, with
// every character set it was reported in and, for faces that are not TrueType, their sizes.
//
// The pitch-and-family byte and the em size of a system face are read from its font file the
// first time they are asked for (plat::FaceDetailsOf), so building the list opens no file.
// Every index-taking call answers false or -1 for an index outside the list (a stale selection).
#include "platform/FontFaces.h"
#include "platform/GdiTypes.h"
#include "platform/Types.h"
#include "support/FontRecord.h"

#include <string>
#include <string_view>
#include <vector>

struct ScriptInfo {
    uint8 charSet = 0;
    std::string name; // as the enumeration names it ("Western")
};

struct FontFaceInfo {
    int32 fontType = 0; // kFontTypeTrueType, kFontTypeDevice or kFontTypeRaster
    int32 pitchAndFamily = 0; // low byte used; see detailsKnown
    int32 emSize = 0;
    char faceName[32] = {};
    std::vector<ScriptInfo> scripts;
    bool hasSizes = false; // faces that are not TrueType
    std::vector<int32> pointSizes;
    // False until pitch and family and em size were read from the face (system faces).
    bool detailsKnown = true;
};

class CFontArray {
public:
    // The 16 sizes offered for every TrueType face.
    static constexpr int32 kStandardSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

    CFontArray() = default;

    // Rebuilds the list from the enumerator; the filter is kept (an empty face name and
    // DEFAULT_CHARSET take every face). False, with an empty list, when the enumeration failed.
    bool Enumerate(const plat::LogFont& filter);
    // The enumerator of later rebuilds; an empty one puts back the system's.
    void SetEnumerator(plat::FontEnumerator enumerator) { enumerator_ = std::move(enumerator); }

    // The first face of the type whose name equals `name` byte for byte (any name when empty).
    int32 FindFace(std::string_view name, int32 fontType) const;
    bool GetFaceName(int32 index, std::string& out) const;
    // Type, name, pitch and family, em size; the character set asked for when the face has it,
    // else the face's first.
    bool GetFontRecord(int32 index, uint8 charSet, FontRecord& out);
    // Sets only the character set, precisions, quality and pitch and family.
    bool GetLogFont(int32 index, uint8 charSet, plat::LogFont& lf);
    // TrueType: appends the standard sizes; others: the face's own sizes, ascending.
    bool GetFaceSizes(int32 index, std::vector<int32>& sizes) const;
    // Appends a face (no sorting): type 4 when the bits hold 4, else 2 when they hold 2, else 1.
    int32 AddFace(std::string_view name, int32 pitchAndFamily, int32 emSize, int32 fontTypeBits, bool withLists);
    void RemoveAll() { faces_.clear(); }

    int32 GetSize() const { return int32(faces_.size()); }
    bool IsValidIndex(int32 index) const { return index >= 0 && index < GetSize(); }
    // The face with its details read; index must be valid.
    const FontFaceInfo& Face(int32 index);
    // Whether a printer answers. Fontconfig gives every device the same faces, so the list is
    // built without a printer context; the printer is asked the first time the flag is read
    // after a rebuild (opening it at start-up would cost more than the whole list).
    bool PrinterFlag() const;
    const plat::LogFont& Filter() const { return filter_; }

private:
    uint8 CharSetFor(const FontFaceInfo& face, uint8 charSet) const;

    std::vector<FontFaceInfo> faces_;
    plat::LogFont filter_{};
    mutable bool printer_ = true;
    mutable bool printerKnown_ = true;
    plat::FontEnumerator enumerator_;
};

// The program's one list of installed faces.
CFontArray& InstalledFonts();
// Rebuilds it for every face (start-up and font changes).
void EnumerateInstalledFonts();
