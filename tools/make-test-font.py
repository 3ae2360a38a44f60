#!/usr/bin/env python3
"""Writes a small TrueType font with a family of its own, for the font list's tests.

Usage: make-test-font.py OUTPUT.ttf [FAMILY]

The face holds .notdef, space and a square "A"; its OS/2 table says sans serif (PANOSE Latin
text, normal sans), so the program reads it as VARIABLE_PITCH | FF_SWISS with an em of 1000.
"""
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables.O_S_2f_2 import Panose


def square(size):
    pen = TTGlyphPen(None)
    pen.moveTo((100, 0))
    pen.lineTo((100, size))
    pen.lineTo((500, size))
    pen.lineTo((500, 0))
    pen.closePath()
    return pen.glyph()


def panose():
    p = Panose()
    for field in ("bFamilyType", "bSerifStyle", "bWeight", "bProportion", "bContrast",
                  "bStrokeVariation", "bArmStyle", "bLetterForm", "bMidline", "bXHeight"):
        setattr(p, field, 0)
    p.bFamilyType, p.bSerifStyle, p.bWeight, p.bProportion = 2, 11, 5, 3
    return p


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    family = sys.argv[2] if len(sys.argv) > 2 else "Pml Test Face"
    fb = FontBuilder(1000, isTTF=True)
    order = [".notdef", "space", "A"]
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({0x20: "space", 0x41: "A"})
    empty = TTGlyphPen(None).glyph()
    fb.setupGlyf({".notdef": square(700), "space": empty, "A": square(700)})
    fb.setupHorizontalMetrics({".notdef": (600, 100), "space": (300, 0), "A": (600, 100)})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": family, "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200,
                sFamilyClass=8 << 8,
                panose=panose(),
                ulCodePageRange1=1)
    fb.setupPost()
    fb.save(out)


if __name__ == "__main__":
    main()
