#pragma once
// Font changes and single-byte text output for the text engine, the barcode library and the
// dialogs. Each font change copies the context's current font, alters it, selects the copy and
// deletes the font it replaced; callers construct a CFontSaver first, so that the font that
// was selected before them comes back at the end. A carriage return ends a paragraph and is
// never measured or drawn.
#include "platform/Dc.h"

// The selected font's metrics, in logical units.
struct FontMetrics {
    int16 ascent = 0;
    int16 descent = 0;
    int16 maxCharWidth = 0;
    int16 externalLeading = 0;
};

// Copy of the font with an em height of `height` (its width kept).
bool SetFontHeight(int16 height, plat::Dc& dc);
// Copy of the font with the face, character set, precisions, quality and pitch and family of
// the description; width 0.
bool SelectLogFontFace(const plat::LogFont& font, plat::Dc& dc);
// Copy of the font with that face name (Windows-1252); width 0.
bool SelectFontName(const char* faceName, plat::Dc& dc);
// Copy with strike-out off and the style bits: 1 bold, 2 italic, 4 underlined (0 plain).
bool SetFontStyle(uint16 style, plat::Dc& dc);
void GetFontMetrics(FontMetrics& out, plat::Dc& dc);
// The character's width in the context's font; 0 for a carriage return.
int16 MeasureChar(char c, plat::Dc& dc);
// The width of `count` characters from `start`, a final carriage return left out.
int32 MeasureTextRun(const char* text, int32 start, int32 count, plat::Dc& dc);
// Text output at (0, 0): with TA_UPDATECP the characters land at the current position and
// advance it. Nothing for a carriage return.
void DrawChar(char c, plat::Dc& dc);
void DrawTextRun(const char* text, int32 start, int32 count, plat::Dc& dc);
// Lowers n characters in place by the Windows-1252 case table.
void LowerCaseBuffer(char* buffer, int32 n);
