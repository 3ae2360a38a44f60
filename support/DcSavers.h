#pragma once
// Scoped savers through which drawing code changes a context's brush, pen, font and mix mode.
// Each remembers the state on construction and puts it back on destruction, so a drawing
// routine may change what it likes and leaves the context as it found it. Every change creates
// a new object from the current one, selects it and deletes the object it replaces; the object
// that was selected at construction is never deleted.
#include "platform/Dc.h"
#include "support/FontRecord.h"

class CBrushSaver {
public:
    // Selects a copy of the current brush (solid black when there is none).
    explicit CBrushSaver(plat::Dc& dc);
    ~CBrushSaver();
    CBrushSaver(const CBrushSaver&) = delete;
    CBrushSaver& operator=(const CBrushSaver&) = delete;

    // Mask 1 sets the text colour, 2 the background colour; then the brush: 4 solid in the text
    // colour, 8 hollow, 0x10 a 50 % checker, 0x20 rows of 0x77 and 0xCC, otherwise fill pattern
    // `pattern`. False (and the brush unchanged) when no brush could be made.
    bool SetFill(plat::ColorRef text, plat::ColorRef background, int16 pattern, uint16 mask);
    // A new brush of the fill pattern for the saver's context; null when none can be made.
    plat::HBrush MakePatternBrush(int16 pattern);

private:
    void Replace(plat::HBrush brush);
    plat::HBrush MakeRowsBrush(uint8 even, uint8 odd);
    plat::Dc& dc_;
    plat::HBrush previous_;
    plat::HBrush made_;
    plat::ColorRef text_;
    plat::ColorRef background_;
    bool active_ = false;
};

class CPenSaver {
public:
    // Selects a one-unit-wide copy of the current pen.
    explicit CPenSaver(plat::Dc& dc);
    ~CPenSaver();
    CPenSaver(const CPenSaver&) = delete;
    CPenSaver& operator=(const CPenSaver&) = delete;

    // A copy of the pen with the style; mask 1 also sets the colour, 2 the width, 4 makes it the
    // null pen. Nothing changes when no pen can be made.
    bool SetPen(plat::ColorRef color, int32 width, uint16 mask, uint32 style);
    bool SetWidth(int32 widthX, int32 widthY);
    // Puts back what the saver remembers, then remembers the context's pen afresh and selects a
    // one-unit copy of it.
    bool SelectThinCopy();

private:
    void Restore();
    void Replace(plat::HPen pen);
    plat::Dc& dc_;
    plat::HPen previous_;
    plat::HPen made_;
    bool active_ = false;
};

class CFontSaver {
public:
    // Selects a copy of the current font; the text colour is remembered too.
    explicit CFontSaver(plat::Dc& dc);
    ~CFontSaver();
    CFontSaver(const CFontSaver&) = delete;
    CFontSaver& operator=(const CFontSaver&) = delete;

    // Starting from the current font: mask 1 the face of the record, 2 the size (as an em
    // height), 4 the style bits (1 bold, 2 italic, 4 underline), 0x20 the angle in degrees; the
    // new font replaces the current one; mask 8 then sets the text colour.
    bool SetFont(const FontRecord& record, int32 size, uint16 style, plat::ColorRef color,
                 int32 angle, uint16 mask);
    bool SetFace(const FontRecord& record, int32 size, uint16 style);
    bool SetSize(int32 height);
    bool SetSizeAndAngle(int32 height, double angle);
    // Puts back what the saver remembers, then remembers the context's font afresh and selects
    // a copy of it.
    bool SelectCopy();

private:
    void Restore();
    bool Change(const plat::LogFont& font);
    plat::Dc& dc_;
    plat::HFont previous_;
    plat::ColorRef text_;
    bool active_ = false;
};

class CRop2Saver {
public:
    explicit CRop2Saver(plat::Dc& dc) : dc_(dc), rop2_(dc.GetROP2()) {}
    ~CRop2Saver() { dc_.SetROP2(rop2_); }
    CRop2Saver(const CRop2Saver&) = delete;
    CRop2Saver& operator=(const CRop2Saver&) = delete;
    int32 SetRop2(int32 mode) { return dc_.SetROP2(mode); }

private:
    plat::Dc& dc_;
    int32 rop2_;
};

// Replaces the context's font by a copy with the changes (the text engine's helpers use it
// after constructing a CFontSaver): selects the new font and deletes the one it replaces.
bool ReplaceFont(plat::Dc& dc, const plat::LogFont& font);
