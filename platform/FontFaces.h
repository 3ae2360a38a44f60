#pragma once
// The installed font faces, as fontconfig tells Qt's font database about them, in the form the
// program's font lists and font records use: per face its font type, the character sets it
// covers, its pitch-and-family byte and its design em size.
//
// Listing the faces (EnumerateSystemFonts) opens no font file: names, scalability, sizes and
// writing systems come from the font database. The pitch-and-family byte and the em size need
// the face's own tables; FaceDetailsOf works them out the first time a face is asked for and
// keeps them for the rest of the process. The same rule serves the font list, the font table's
// installed check and Dc::GetTextMetrics, so a record written here finds its face again.
//
// A few well-known faces are served by metric-compatible ones ("Arial" by Liberation Sans); such
// a name is listed as a face of its own when fontconfig really maps it to that face, because
// its text then keeps its widths. A name fontconfig merely falls back for is not listed.
#include "platform/Types.h"

#include <QString>

#include <functional>
#include <string>
#include <vector>

namespace plat {

// Font type bits of a report.
inline constexpr int32 RASTER_FONTTYPE = 1;
inline constexpr int32 DEVICE_FONTTYPE = 2;
inline constexpr int32 TRUETYPE_FONTTYPE = 4;

// Text metric pitch-and-family bits.
inline constexpr uint8 TMPF_FIXED_PITCH = 0x01; // set for proportional faces
inline constexpr uint8 TMPF_TRUETYPE = 0x04;
inline constexpr uint8 TMPF_DEVICE = 0x08;

// The longest face name a font record holds (its 32-byte slot less the terminator).
inline constexpr size_t kMaxFaceNameBytes = 31;

// What the face's own tables say.
struct FaceDetails {
    uint8 pitchAndFamily = 0; // FIXED_PITCH or VARIABLE_PITCH with an FF_* family
    int32 emSize = 0;         // units per em of a scalable face, else 0
};

// One report of the enumeration: a face in one character set (and, for a face that is not
// TrueType, in one of its point sizes). A face comes once per character set it covers.
struct FontReport {
    std::string face; // Windows-1252, at most 31 bytes
    int32 fontType = 0; // *_FONTTYPE bits
    uint8 charSet = 0;
    std::string script; // the character set's name ("Western", "Greek", ...)
    int32 pointSize = 0; // a size the face exists in, faces that are not TrueType; else 0
    // False when the details are to be worked out on first use (FaceDetailsOf the face).
    bool detailsKnown = false;
    FaceDetails details;
};

// Every face in every character set, or false when the font database cannot be read.
using FontEnumerator = std::function<bool(std::vector<FontReport>& out)>;
bool EnumerateSystemFonts(std::vector<FontReport>& out);

// The details of a face by its name (Windows-1252), looked up once per face and kept; a name
// fontconfig maps to another face gives that face's details.
FaceDetails FaceDetailsOf(const std::string& face);

// What a realised Qt font family is, for the text metrics: TMPF_* bits with the family nibble,
// and the character set to report for a requested one (the face's first when it lacks it).
struct RealizedFace {
    uint8 pitchAndFamily = 0;
    uint8 charSet = 0;
};
RealizedFace RealizedFaceOf(const QString& family, uint8 requestedCharSet);

// The family nibble (FF_*) from a face's OS/2 table bytes: PANOSE first, then the family class;
// fixed-pitch faces are modern, and a table too short to tell gives FF_DONTCARE.
uint8 FamilyOf(const QByteArray& os2, bool fixedPitch);

// The character sets of a face by its Qt family name, Western first (Western alone when the
// face names no writing system that maps to one).
std::vector<uint8> CharSetsOf(const QString& family);

} // namespace plat
