#pragma once
// EPS pictures printed by passing their PostScript straight to a PostScript printer (the
// PASSTHROUGH escape), wrapped in a fixed prologue and epilogue and placed by a clip path and
// coordinate transforms; nothing is rasterised. Here are the pieces: a growing PostScript text in
// a MemoryHandle with appenders for the operators, the chunked sender, the copy of an EPS file
// (plain, or its PostScript section behind a DOS EPS binary header) and the reading of a file's
// "%%BoundingBox:" comment, which also tells EPS files from others.
#include "platform/Rect.h"
#include "platform/Types.h"
#include "support/FileLayer.h"
#include "support/MemoryHandle.h"

namespace plat {
class Dc;
}

// The DOS EPS binary header: magic, offset and length of the PostScript section (little-endian).
inline constexpr uint32 kDosEpsMagic = 0xC6D3D0C5u;
inline constexpr int32 kDosEpsHeaderSize = 32;
// The largest piece one escape carries.
inline constexpr int32 kPassThroughPiece = 2048;

// Framing around an embedded file.
inline constexpr char kEpsBeginDocument[] = "%%BeginDocument:A\n";
inline constexpr char kEpsEndDocument[] = "%%EndDocument\n";

// Appends text to the zero-terminated text of the buffer, growing it as needed: 0, or the memory
// error of the resize (the text then stays as it was). Nothing happens for an empty text.
int16 AppendPostScript(MemoryHandle buffer, const char* text);
// " newpath x y moveto ", then "x y lineto " for every further point, then " closepath clip ".
// Nothing for no points.
int16 AppendClipPath(const plat::Point* points, int16 count, MemoryHandle buffer);
// " sx sy scale " with the given number of decimals.
int16 AppendScale(double sx, double sy, int16 decimals, MemoryHandle buffer);
// " x y translate ".
int16 AppendTranslate(int16 x, int16 y, MemoryHandle buffer);
// " angle rotate ".
int16 AppendRotate(int16 angle, MemoryHandle buffer);

// The fixed texts that save and restore the printer's state around an EPS file.
const char* GetEpsPrologue();
const char* GetEpsEpilogue();

// Sends bytes to the printer in escapes of at most 2048 bytes, each led by its 16-bit length:
// 0, or 1 when an escape is declined (the rest is then not sent). Nothing for a length of 0 or
// less.
int32 SendPostScript(plat::Dc& dc, const char* text, int32 length);
int32 SendPostScriptString(plat::Dc& dc, const char* text);
int32 SendGsave(plat::Dc& dc);
int32 SendGrestore(plat::Dc& dc);
// Copies the file's PostScript to the printer: the section a DOS EPS header names, else the
// whole file. 0, the open or read error, or 38 when the header's section does not lie inside
// the file (nothing is sent then). A declined escape does not stop the copy.
int32 SendEpsFile(plat::Dc& dc, const PathSpec* spec);

// Reads the "%%BoundingBox:" comment of the file's PostScript into a rectangle (left, top,
// right, bottom = the comment's four numbers, which are the lower-left x and y and the
// upper-right x and y): 0 when found, 1 when the file does not exist, 2 when there is no such
// comment, else the open error. The rectangle is all zero unless found.
int32 ReadEpsBoundingBox(const PathSpec* spec, plat::Rect* box);
// Reads the four numbers of one comment line; a missing number (or "(atend)") gives 0, and the
// fraction of a number is dropped.
void ParseBoundingBox(const char* text, plat::Rect* box);
