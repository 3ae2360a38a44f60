#pragma once
// Lines and arcs have no area of their own to fill: their fill colour, shade and pattern stay
// equal to their line's. KeepLineAndFillEqual<Base> is Base with the three setters sending a
// line or fill value (kinds 0 and 1) to both; a background or text value goes where Base sends
// it. One change, and so one undo, covers both.
#include "document/FUndef.h"

template <class Base>
class KeepLineAndFillEqual : public Base {
public:
    void SetColor(int16 index, int16 kind) override
    {
        Base::SetColor(index, kind);
        if (kind == 0 || kind == 1) this->attr_.lineColor = this->attr_.fillColor = uint8(index);
    }
    void SetShade(int16 percent, int16 kind) override
    {
        Base::SetShade(percent, kind);
        if (kind == 0 || kind == 1) this->attr_.lineShade = this->attr_.fillShade = uint8(percent);
    }
    void SetPattern(int16 pattern, int16 kind) override
    {
        Base::SetPattern(pattern, kind);
        if (kind == 0 || kind == 1)
            this->attr_.linePattern = this->attr_.fillPattern = uint8(pattern);
    }
};
