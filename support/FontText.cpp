/*
 * Changes the font of a device context one property at a time, and measures and draws single-byte
 * text with it. Each setter starts from the font now selected, so successive calls add up: a
 * height followed by a style gives both. A setter returns false without touching the context when
 * that font cannot be read.
 */
#include "support/FontText.h"

#include "platform/Cp1252.h"
#include "support/DcSavers.h"

#include <algorithm>
#include <cstring>

using namespace plat;

namespace {

constexpr char kReturn = '\r';


} // namespace

bool SetFontHeight(int16 height, Dc& dc)
{
    LogFont lf;
    if (!GetObject(dc.CurrentFont(), lf)) return false;
    // A negative height asks GDI for the em height; a positive one would mean the cell height,
    // which includes internal leading.
    lf.height = -height;
    return ReplaceFont(dc, lf);
}

bool SelectLogFontFace(const LogFont& font, Dc& dc)
{
    LogFont lf;
    if (!GetObject(dc.CurrentFont(), lf)) return false;
    std::memcpy(lf.faceName, font.faceName, sizeof lf.faceName);
    lf.faceName[sizeof lf.faceName - 1] = 0;
    lf.charSet = font.charSet;
    lf.outPrecision = font.outPrecision;
    lf.clipPrecision = font.clipPrecision;
    lf.quality = font.quality;
    lf.pitchAndFamily = font.pitchAndFamily;
    // Width 0 lets the font mapper choose the new face's natural width instead of stretching it to
    // the old one.
    lf.width = 0;
    return ReplaceFont(dc, lf);
}

bool SelectFontName(const char* faceName, Dc& dc)
{
    LogFont lf;
    if (!faceName || !GetObject(dc.CurrentFont(), lf)) return false;
    std::memset(lf.faceName, 0, sizeof lf.faceName);
    // Copies one byte less than the field holds, so a long name is cut and the zero from memset
    // still ends it.
    std::strncpy(lf.faceName, faceName, sizeof lf.faceName - 1);
    lf.width = 0;
    return ReplaceFont(dc, lf);
}

bool SetFontStyle(uint16 style, Dc& dc)
{
    LogFont lf;
    if (!GetObject(dc.CurrentFont(), lf)) return false;
    // Each style replaces the last one completely: 5 gives bold and underlined, and also turns
    // italic off.
    lf.strikeOut = 0;
    lf.weight = (style & 1) ? FW_BOLD : FW_NORMAL;
    lf.italic = (style & 2) ? 1 : 0;
    lf.underline = (style & 4) ? 1 : 0;
    return ReplaceFont(dc, lf);
}

void GetFontMetrics(FontMetrics& out, Dc& dc)
{
    TextMetric tm;
    dc.GetTextMetrics(tm);
    out.ascent = plat::ClampToInt16(tm.ascent);
    out.descent = plat::ClampToInt16(tm.descent);
    out.maxCharWidth = plat::ClampToInt16(tm.maxCharWidth);
    out.externalLeading = plat::ClampToInt16(tm.externalLeading);
}

int16 MeasureChar(char c, Dc& dc)
{
    if (c == kReturn) return 0;
    Size size;
    dc.GetTextExtentPoint(&c, 1, size);
    return plat::ClampToInt16(size.cx);
}

int32 MeasureTextRun(const char* text, int32 start, int32 count, Dc& dc)
{
    if (!text || count <= 0 || start < 0) return 0;
    // The run must lie inside the text, as no terminator is looked for. "AB\r" with count 3
    // measures two characters.
    if (text[start + count - 1] == kReturn) --count;
    if (count == 0) return 0;
    Size size;
    dc.GetTextExtentPoint(text + start, count, size);
    return size.cx;
}

void DrawChar(char c, Dc& dc)
{
    if (c != kReturn) dc.TextOut(0, 0, &c, 1);
}

void DrawTextRun(const char* text, int32 start, int32 count, Dc& dc)
{
    if (!text || count <= 0 || start < 0) return;
    // Trims just as MeasureTextRun does, so the drawn text matches the measured width.
    if (text[start + count - 1] == kReturn) --count;
    if (count > 0) dc.TextOut(0, 0, text + start, count);
}

void LowerCaseBuffer(char* buffer, int32 n)
{
    // The cast keeps bytes from 0x80 up as 128 to 255, where a signed char would be negative.
    for (int32 i = 0; buffer && i < n; ++i) buffer[i] = char(ToLower1252(uint8(buffer[i])));
}
