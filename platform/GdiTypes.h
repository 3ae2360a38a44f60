#pragma once
// Constants and plain records of the drawing layer: pen, brush and font descriptions, text
// metrics, raster operations, modes. The numbers are the ones stored files and drawing code use.
#include "platform/ColorRef.h"
#include "platform/Rect.h"
#include "platform/Types.h"

namespace plat {

// Pen styles (low bits) and the geometric pen's end and join styles.
enum : uint32 {
    PS_SOLID = 0,
    PS_DASH = 1,
    PS_DOT = 2,
    PS_DASHDOT = 3,
    PS_DASHDOTDOT = 4,
    PS_NULL = 5,
    PS_INSIDEFRAME = 6,
    PS_STYLE_MASK = 0x0000000F,
    PS_ENDCAP_ROUND = 0x00000000,
    PS_ENDCAP_SQUARE = 0x00000100,
    PS_ENDCAP_FLAT = 0x00000200,
    PS_ENDCAP_MASK = 0x00000F00,
    PS_JOIN_ROUND = 0x00000000,
    PS_JOIN_BEVEL = 0x00001000,
    PS_JOIN_MITER = 0x00002000,
    PS_JOIN_MASK = 0x0000F000,
};

// Brush styles and hatch styles.
enum : uint32 { BS_SOLID = 0, BS_NULL = 1, BS_HOLLOW = 1, BS_HATCHED = 2, BS_PATTERN = 3 };
enum : int32 {
    HS_HORIZONTAL = 0,
    HS_VERTICAL = 1,
    HS_FDIAGONAL = 2,
    HS_BDIAGONAL = 3,
    HS_CROSS = 4,
    HS_DIAGCROSS = 5,
};

// Mix modes of pens and brushes (SetROP2).
enum : int32 {
    R2_BLACK = 1,
    R2_NOTMERGEPEN = 2,
    R2_MASKNOTPEN = 3,
    R2_NOTCOPYPEN = 4,
    R2_MASKPENNOT = 5,
    R2_NOT = 6,
    R2_XORPEN = 7,
    R2_NOTMASKPEN = 8,
    R2_MASKPEN = 9,
    R2_NOTXORPEN = 10,
    R2_NOP = 11,
    R2_MERGENOTPEN = 12,
    R2_COPYPEN = 13,
    R2_MERGEPENNOT = 14,
    R2_MERGEPEN = 15,
    R2_WHITE = 16,
};

// Ternary raster operations of the blits: the operation index (bits 16-23) is the truth table
// over pattern, source and destination.
enum : uint32 {
    SRCCOPY = 0x00CC0020,
    SRCPAINT = 0x00EE0086,
    SRCAND = 0x008800C6,
    SRCINVERT = 0x00660046,
    SRCERASE = 0x00440328,
    NOTSRCCOPY = 0x00330008,
    NOTSRCERASE = 0x001100A6,
    MERGECOPY = 0x00C000CA,
    MERGEPAINT = 0x00BB0226,
    PATCOPY = 0x00F00021,
    PATPAINT = 0x00FB0A09,
    PATINVERT = 0x005A0049,
    DSTINVERT = 0x00550009,
    BLACKNESS = 0x00000042,
    WHITENESS = 0x00FF0062,
    DSXN = 0x00990066, // NOT (source XOR destination)
};

// Background modes, polygon fill modes, arc directions, stretch modes.
enum : int32 { TRANSPARENT = 1, OPAQUE = 2 };
enum : int32 { ALTERNATE = 1, WINDING = 2 };
enum : int32 { AD_COUNTERCLOCKWISE = 1, AD_CLOCKWISE = 2 };
enum : int32 { BLACKONWHITE = 1, WHITEONBLACK = 2, COLORONCOLOR = 3, HALFTONE = 4 };

// Text alignment.
enum : uint32 {
    TA_NOUPDATECP = 0,
    TA_UPDATECP = 1,
    TA_LEFT = 0,
    TA_RIGHT = 2,
    TA_CENTER = 6,
    TA_TOP = 0,
    TA_BOTTOM = 8,
    TA_BASELINE = 24,
    TA_HORZ_MASK = 6,
    TA_VERT_MASK = 24,
};

// Mapping modes: MM_TEXT maps one logical unit to one device pixel; the metric and English
// modes give a logical unit a fixed physical size with y growing upwards; MM_ISOTROPIC and
// MM_ANISOTROPIC scale by the viewport extent over the window extent (isotropic keeping both
// axes' units the same size).
enum : int32 {
    MM_TEXT = 1,
    MM_LOMETRIC = 2,   // 0.1 mm
    MM_HIMETRIC = 3,   // 0.01 mm
    MM_LOENGLISH = 4,  // 0.01 inch
    MM_HIENGLISH = 5,  // 0.001 inch
    MM_TWIPS = 6,      // 1/1440 inch
    MM_ISOTROPIC = 7,
    MM_ANISOTROPIC = 8,
};

// Graphics modes: only the advanced mode takes a world transform, and in it text follows the
// transform's rotation.
enum : int32 { GM_COMPATIBLE = 1, GM_ADVANCED = 2 };
// How ModifyWorldTransform combines: reset to identity, apply the given transform before the
// current one, after it, or replace the current one.
enum : int32 { MWT_IDENTITY = 1, MWT_LEFTMULTIPLY = 2, MWT_RIGHTMULTIPLY = 3, MWT_SET = 4 };

// ExtTextOut options: fill the rectangle with the background colour, clip the text to it, the
// advances array holds x and y pairs.
enum : uint32 { ETO_OPAQUE = 0x0002, ETO_CLIPPED = 0x0004, ETO_GLYPH_INDEX = 0x0010, ETO_PDY = 0x2000 };

// Region combination modes and the kinds of region a call reports.
enum : int32 { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };
enum : int32 { RGN_ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3 };

// Path point kinds (GetPath).
enum : uint8 { PT_CLOSEFIGURE = 1, PT_LINETO = 2, PT_BEZIERTO = 4, PT_MOVETO = 6 };

// Font weights, output precisions, qualities, character sets.
enum : int32 {
    FW_DONTCARE = 0,
    FW_THIN = 100,
    FW_LIGHT = 300,
    FW_NORMAL = 400,
    FW_MEDIUM = 500,
    FW_SEMIBOLD = 600,
    FW_BOLD = 700,
    FW_HEAVY = 900,
};
enum : uint8 {
    OUT_DEFAULT_PRECIS = 0,
    OUT_DEVICE_PRECIS = 5,
    OUT_TT_ONLY_PRECIS = 7,
    CLIP_DEFAULT_PRECIS = 0,
    DEFAULT_QUALITY = 0,
    NONANTIALIASED_QUALITY = 3,
    ANTIALIASED_QUALITY = 4,
    ANSI_CHARSET = 0,
    DEFAULT_CHARSET = 1,
    SYMBOL_CHARSET = 2,
    DEFAULT_PITCH = 0,
    FIXED_PITCH = 1,
    VARIABLE_PITCH = 2,
    FF_DONTCARE = 0x00,
    FF_ROMAN = 0x10,
    FF_SWISS = 0x20,
    FF_MODERN = 0x30,
    FF_SCRIPT = 0x40,
    FF_DECORATIVE = 0x50,
};

// Stock objects.
enum StockObject : int32 {
    WHITE_BRUSH = 0,
    LTGRAY_BRUSH = 1,
    GRAY_BRUSH = 2,
    DKGRAY_BRUSH = 3,
    BLACK_BRUSH = 4,
    NULL_BRUSH = 5,
    WHITE_PEN = 6,
    BLACK_PEN = 7,
    NULL_PEN = 8,
    SYSTEM_FONT = 13,
    DEFAULT_GUI_FONT = 17,
};

// Device capabilities (GetDeviceCaps).
enum : int32 {
    TECHNOLOGY = 2,
    HORZSIZE = 4,
    VERTSIZE = 6,
    HORZRES = 8,
    VERTRES = 10,
    BITSPIXEL = 12,
    PLANES = 14,
    NUMCOLORS = 24,
    RASTERCAPS = 38,
    LOGPIXELSX = 88,
    LOGPIXELSY = 90,
    PHYSICALWIDTH = 110,
    PHYSICALHEIGHT = 111,
    PHYSICALOFFSETX = 112,
    PHYSICALOFFSETY = 113,
};
enum : int32 { DT_RASDISPLAY = 1, DT_RASPRINTER = 2 };
enum : int32 { RC_BITBLT = 1, RC_STRETCHBLT = 0x0800, RC_STRETCHDIB = 0x2000 };

constexpr ColorRef CLR_INVALID = 0xFFFFFFFFu;

// A pen's description (GetObject of a pen). The width is in logical units; 0 draws one pixel.
struct LogPen {
    uint32 style = PS_SOLID;
    int32 width = 0;
    ColorRef color = kBlack;
    bool operator==(const LogPen&) const = default;
};

// A brush's description. For BS_HATCHED `hatch` is the hatch style; for BS_PATTERN it is 0 and
// the brush keeps its own copy of the pattern bitmap.
struct LogBrush {
    uint32 style = BS_SOLID;
    ColorRef color = kBlack;
    int32 hatch = 0;
    bool operator==(const LogBrush&) const = default;
};

// A font's description. A negative height is the em size, a positive one the cell height
// (ascent + descent), 0 a default size; all in logical units. Escapement and orientation are
// in tenths of a degree, counter-clockwise. The face name is Windows-1252, zero-terminated.
struct LogFont {
    int32 height = 0;
    int32 width = 0;
    int32 escapement = 0;
    int32 orientation = 0;
    int32 weight = FW_NORMAL;
    uint8 italic = 0;
    uint8 underline = 0;
    uint8 strikeOut = 0;
    uint8 charSet = ANSI_CHARSET;
    uint8 outPrecision = OUT_DEFAULT_PRECIS;
    uint8 clipPrecision = CLIP_DEFAULT_PRECIS;
    uint8 quality = DEFAULT_QUALITY;
    uint8 pitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    char faceName[32] = {};
    bool operator==(const LogFont&) const = default;
};

// The selected font's metrics in logical units.
struct TextMetric {
    int32 height = 0; // ascent + descent
    int32 ascent = 0;
    int32 descent = 0;
    int32 internalLeading = 0;
    int32 externalLeading = 0;
    int32 aveCharWidth = 0;
    int32 maxCharWidth = 0;
    int32 weight = 0;
    uint8 italic = 0;
    uint8 underlined = 0;
    uint8 struckOut = 0;
    uint8 pitchAndFamily = 0;
    uint8 charSet = 0;
};

// A bitmap's description (GetObject of a bitmap).
struct BitmapInfo {
    int32 width = 0;
    int32 height = 0;
    int32 bitsPerPixel = 0; // 1 (monochrome) or 32
    int32 widthBytes = 0;   // bytes of one row as CreateBitmap takes them (word aligned)
};

} // namespace plat
