/*
 * Changes a context's brush, pen and font while keeping the original object aside for the end of
 * the scope. The savers share one pattern: make the new object, select it, and only then delete
 * the one it replaced, unless that is the remembered original. An active flag tells whether there
 * is anything to put back, so restoring is skipped when nothing was remembered. New pens and fonts
 * start from the description of the current one, so attributes that are not being changed carry
 * over from call to call.
 */
#include "support/DcSavers.h"

#include "support/FillPatterns.h"

#include <cstring>

using namespace plat;

namespace {

// A new brush like the given one (a pattern brush shares its pattern).
HBrush CopyBrush(Dc& dc, HBrush brush)
{
    LogBrush lb;
    if (!GetObject(brush, lb)) return {};
    if (lb.style != BS_PATTERN) return dc.CreateBrushIndirect(lb);
    auto* b = gdi_detail::Get(brush);
    if (!b || !b->pattern) return {};
    // A pattern is not part of what LogBrush can rebuild, so it goes through a temporary bitmap,
    // which is deleted whether or not the brush could be made.
    HBitmap bits = CreateBitmapFromImage(b->pattern->image, b->pattern->mono);
    HBrush copy = dc.CreatePatternBrush(bits);
    DeleteObject(bits);
    return copy;
}

} // namespace

// ---------------------------------------------------------------- brushes

CBrushSaver::CBrushSaver(Dc& dc) : dc_(dc), text_(dc.GetTextColor()), background_(dc.GetBkColor())
{
    HBrush current = dc.CurrentBrush();
    HBrush copy = current ? CopyBrush(dc, current) : dc.CreateSolidBrush(kBlack);
    // The saver stays inactive here, and its destructor does nothing unless a later Replace
    // activates it.
    if (!copy) return;
    previous_ = dc.SelectObject(copy);
    // The destructor will not run its clean-up for an inactive saver, so the copy has to be freed
    // here.
    if (!previous_) {
        DeleteObject(copy);
        return;
    }
    made_ = copy;
    active_ = true;
}

CBrushSaver::~CBrushSaver()
{
    if (!active_) return;
    // The original goes back first because a brush must not be deleted while it is selected.
    // Usually the brush coming out is made_ and is deleted once; if other code selected a
    // different one, both are deleted.
    HBrush selected = dc_.SelectObject(previous_);
    if (selected && selected != previous_) DeleteObject(selected);
    if (made_ && made_ != selected) DeleteObject(made_);
    dc_.SetTextColor(text_);
    dc_.SetBkColor(background_);
}

void CBrushSaver::Replace(HBrush brush)
{
    // Takes ownership of the brush: a later Replace or the destructor deletes it.
    HBrush replaced = dc_.SelectObject(brush);
    if (!active_) {
        // Nothing was selected at construction: the brush replaced now is the one to restore.
        previous_ = replaced;
        active_ = true;
    } else {
        if (replaced && replaced != previous_) DeleteObject(replaced);
        if (made_ && made_ != replaced) DeleteObject(made_);
    }
    made_ = brush;
}

HBrush CBrushSaver::MakeRowsBrush(uint8 even, uint8 odd)
{
    uint8 rows[16] = {};
    // Scan lines of a monochrome bitmap are padded to 16 bits, so an 8-pixel row takes two bytes
    // and only the first holds pixels. For 0xAA and 0x55, rows[0] is 0xAA, rows[2] is 0x55,
    // rows[4] is 0xAA again.
    for (int i = 0; i < 8; ++i) rows[i * 2] = (i % 2 == 0) ? even : odd;
    HBitmap bits = CreateBitmap(8, 8, 1, 1, rows);
    if (!bits) return {};
    HBrush brush = dc_.CreatePatternBrush(bits);
    DeleteObject(bits);
    return brush;
}

bool CBrushSaver::SetFill(ColorRef text, ColorRef background, int16 pattern, uint16 mask)
{
    // The colours are set before the brush is made because solid brushes read the text colour
    // back: mask 5 sets the given colour and then fills with it. They stay set even if no brush
    // can be made.
    if (mask & 1) dc_.SetTextColor(text);
    if (mask & 2) dc_.SetBkColor(background);
    HBrush brush;
    // The lowest brush bit wins: mask 0x0C gives a solid brush, not a hollow one.
    if (mask & 4) brush = dc_.CreateSolidBrush(dc_.GetTextColor());
    else if (mask & 8) brush = dc_.CreateBrushIndirect(LogBrush{BS_NULL, 0, 0});
    else if (mask & 0x10) brush = MakeRowsBrush(0xAA, 0x55);
    else if (mask & 0x20) brush = MakeRowsBrush(0x77, 0xCC);
    else brush = MakePatternBrush(pattern);
    if (!brush) return false;
    Replace(brush);
    return true;
}

HBrush CBrushSaver::MakePatternBrush(int16 pattern)
{
    if (pattern <= 0) return dc_.CreateSolidBrush(dc_.GetTextColor());
    if (pattern == 1) return dc_.CreateBrushIndirect(LogBrush{BS_NULL, 0, 0});
    int32 index;
    // The same number selects a different fill depending on this switch. With hatches on, patterns
    // 2 to 7 are hatch styles 0 to 5 and pattern 8 is bitmap 0; with them off, pattern 2 is
    // already bitmap 0.
    if (HatchPatternsEnabled()) {
        if (pattern <= 7) return dc_.CreateHatchBrush(pattern - 2, dc_.GetTextColor());
        index = pattern - 8;
    } else {
        index = pattern - 2;
    }
    HBitmap bits = GetPatternBitmap(index);
    return bits ? dc_.CreatePatternBrush(bits) : HBrush{};
}

// ---------------------------------------------------------------- pens

CPenSaver::CPenSaver(Dc& dc) : dc_(dc) { SelectThinCopy(); }

CPenSaver::~CPenSaver() { Restore(); }

void CPenSaver::Restore()
{
    if (!active_) return;
    HPen selected = dc_.SelectObject(previous_);
    if (selected && selected != previous_) DeleteObject(selected);
    if (made_ && made_ != selected) DeleteObject(made_);
    // Clearing both fields makes a second call harmless, as when the destructor follows a
    // SelectThinCopy that restored but made no new copy.
    made_ = {};
    active_ = false;
}

bool CPenSaver::SelectThinCopy()
{
    // Restoring first makes the original pen current again, so the copy is taken from it and not
    // from a pen of the saver's own.
    Restore();
    LogPen lp;
    if (!GetObject(dc_.CurrentPen(), lp)) return false;
    lp.width = 1;
    HPen copy = dc_.CreatePenIndirect(lp);
    if (!copy) return false;
    previous_ = dc_.SelectObject(copy);
    made_ = copy;
    active_ = true;
    return true;
}

void CPenSaver::Replace(HPen pen)
{
    HPen replaced = dc_.SelectObject(pen);
    if (active_) {
        if (replaced && replaced != previous_) DeleteObject(replaced);
        if (made_ && made_ != replaced) DeleteObject(made_);
    } else {
        previous_ = replaced;
        active_ = true;
    }
    made_ = pen;
}

bool CPenSaver::SetPen(ColorRef color, int32 width, uint16 mask, uint32 style)
{
    LogPen lp;
    if (!GetObject(dc_.CurrentPen(), lp)) return false;
    // The style is replaced on each call, whatever the mask; colour and width keep their current
    // values unless their bit is set. Mask 2 with width 3 keeps the colour, and bit 4 overrides
    // the style passed in.
    lp.style = style;
    if (mask & 1) lp.color = color;
    if (mask & 2) lp.width = width;
    if (mask & 4) lp.style = PS_NULL;
    HPen pen = dc_.CreatePenIndirect(lp);
    if (!pen) return false;
    Replace(pen);
    return true;
}

bool CPenSaver::SetWidth(int32 widthX, int32 widthY)
{
    (void)widthY; // pens have one width
    LogPen lp;
    if (!GetObject(dc_.CurrentPen(), lp)) return false;
    lp.width = widthX;
    HPen pen = dc_.CreatePenIndirect(lp);
    if (!pen) return false;
    Replace(pen);
    return true;
}

// ---------------------------------------------------------------- fonts

bool ReplaceFont(Dc& dc, const LogFont& font)
{
    HFont made = dc.CreateFontIndirect(font);
    if (!made) return false;
    // With a CFontSaver constructed first, the font coming out here is normally the saver's copy,
    // so the context's original is not the one deleted.
    HFont replaced = dc.SelectObject(made);
    if (replaced) DeleteObject(replaced); // stock and still-selected fonts stay
    return true;
}

CFontSaver::CFontSaver(Dc& dc) : dc_(dc), text_(dc.GetTextColor()) { SelectCopy(); }

CFontSaver::~CFontSaver() { Restore(); }

void CFontSaver::Restore()
{
    if (!active_) return;
    // There is no separate record of the font made: whichever font is selected now is taken as the
    // saver's, which also covers one put there by ReplaceFont.
    HFont selected = dc_.SelectObject(previous_);
    if (selected && selected != previous_) DeleteObject(selected);
    dc_.SetTextColor(text_);
    active_ = false;
}

bool CFontSaver::SelectCopy()
{
    Restore();
    text_ = dc_.GetTextColor();
    // Remembered before the copy is attempted, so that after a failure the text colour is still
    // restored and Change still knows which font it must not delete.
    previous_ = dc_.CurrentFont();
    active_ = true;
    LogFont lf;
    if (!GetObject(previous_, lf)) return false;
    HFont copy = dc_.CreateFontIndirect(lf);
    if (!copy) return false; // the current font itself stays remembered
    dc_.SelectObject(copy);
    return true;
}

bool CFontSaver::Change(const LogFont& font)
{
    // The saver's own font already describes it (text is fitted and drawn size after size):
    // it stays.
    const HFont current = dc_.CurrentFont();
    LogFont now;
    // The original font is not accepted even when it matches; a copy is made in that case, so
    // later changes work on a font the saver owns.
    if (active_ && current != previous_ && GetObject(current, now) && now == font) return true;
    HFont made = dc_.CreateFontIndirect(font);
    if (!made) return false;
    HFont replaced = dc_.SelectObject(made);
    if (replaced && replaced != previous_) DeleteObject(replaced);
    return true;
}

bool CFontSaver::SetFont(const FontRecord& record, int32 size, uint16 style, ColorRef color,
                         int32 angle, uint16 mask)
{
    LogFont lf;
    if (!GetObject(dc_.CurrentFont(), lf)) return false;
    if (mask & 1) {
        std::memcpy(lf.faceName, record.faceName, sizeof lf.faceName);
        // A name that fills the whole field loses its last character to the terminator.
        lf.faceName[sizeof lf.faceName - 1] = 0;
        lf.charSet = record.charSet;
        lf.pitchAndFamily = record.pitchAndFamily;
        lf.clipPrecision = CLIP_DEFAULT_PRECIS;
        lf.quality = DEFAULT_QUALITY;
        lf.outPrecision = (record.fontType & kFontTypeTrueType) ? OUT_TT_ONLY_PRECIS
                          : (record.fontType & kFontTypeDevice)  ? OUT_DEVICE_PRECIS
                                                                 : OUT_DEFAULT_PRECIS;
    }
    if (mask & 2) {
        // A negative height asks for the em height instead of the cell height, so size 12 becomes
        // -12. Width 0 lets the font mapper choose the matching width.
        lf.height = -size;
        lf.width = 0;
    }
    if (mask & 4) {
        // Strikeout has no style bit and is cleared here. Style 5 gives bold and underline without
        // italic.
        lf.strikeOut = 0;
        lf.weight = (style & 1) ? FW_BOLD : FW_NORMAL;
        lf.italic = (style & 2) ? 1 : 0;
        lf.underline = (style & 4) ? 1 : 0;
    }
    // Angles are in tenths of a degree, so 45 becomes 450; escapement and orientation are kept
    // equal.
    if (mask & 0x20) lf.escapement = lf.orientation = angle * 10;
    // The colour comes last, so a failed font change leaves it untouched.
    if (!Change(lf)) return false;
    if (mask & 8) dc_.SetTextColor(color);
    return true;
}

bool CFontSaver::SetFace(const FontRecord& record, int32 size, uint16 style)
{
    // Mask 7 is face, size and style together; the zero colour and angle are ignored.
    return SetFont(record, size, style, 0, 0, 7);
}

bool CFontSaver::SetSize(int32 height)
{
    LogFont lf;
    if (!GetObject(dc_.CurrentFont(), lf)) return false;
    lf.height = -height;
    lf.width = 0;
    return Change(lf);
}

bool CFontSaver::SetSizeAndAngle(int32 height, double angle)
{
    LogFont lf;
    if (!GetObject(dc_.CurrentFont(), lf)) return false;
    lf.height = -height;
    lf.width = 0;
    // Tenths of a degree; a stored angle may be anything, so the product stays in range.
    lf.escapement = lf.orientation = plat::ClampToInt32(int64(plat::TruncToInt32(angle)) * 10);
    return Change(lf);
}
