#!/usr/bin/env python3
"""Draws the quote list's picture strip: resources/bitmaps/510.png.

Eight pictures of 34 x 19 stacked from the top, black strokes on white, one per entry of the
Preferences dialog's quote list in its order: the curly pair opening and closing, closing and
closing, low and high, "<< >>", ">> <<", parentheses, brackets, braces. The list copies them with
an AND (dark on the window colour) or, on the highlight, with NOT-source OR (light strokes).

Run it from the repository's root after changing a drawing; the PNG is committed. Only the
standard library is used; the PNG writer is tools/make-menu-bitmaps.py's.
"""
import importlib.util
import os

OUT = os.path.join('resources', 'bitmaps', '510.png')

# The PNG writer of the menu pictures' generator.
_spec = importlib.util.spec_from_file_location(
    'menu_bitmaps', os.path.join(os.path.dirname(os.path.abspath(__file__)), 'make-menu-bitmaps.py'))
_menu_bitmaps = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_menu_bitmaps)
write_png = _menu_bitmaps.write_png
W, H, COUNT = 34, 19, 8

# Glyphs as rows of '#' (black) and '.' (white), drawn from the top of their box.
GLYPHS = {
    # The opening curly quote: two commas turned over (a dot with a tail going up).
    'open': [
        '.#..#.',
        '#..#..',
        '#..#..',
        '##.##.',
        '##.##.',
    ],
    # The closing curly quote: two commas (a dot with a tail going down).
    'close': [
        '.##.##',
        '.##.##',
        '..#..#',
        '..#..#',
        '.#..#.',
    ],
    'guillemet_open': [
        '...#...#',
        '..#...#.',
        '.#...#..',
        '#...#...',
        '.#...#..',
        '..#...#.',
        '...#...#',
    ],
    'guillemet_close': [
        '#...#...',
        '.#...#..',
        '..#...#.',
        '...#...#',
        '..#...#.',
        '.#...#..',
        '#...#...',
    ],
    'paren_open': ['..#', '.#.', '#..', '#..', '#..', '#..', '#..', '#..', '#..', '.#.', '..#'],
    'paren_close': ['#..', '.#.', '..#', '..#', '..#', '..#', '..#', '..#', '..#', '.#.', '#..'],
    'bracket_open': ['###', '#..', '#..', '#..', '#..', '#..', '#..', '#..', '#..', '#..', '###'],
    'bracket_close': ['###', '..#', '..#', '..#', '..#', '..#', '..#', '..#', '..#', '..#', '###'],
    'brace_open': ['..##', '.#..', '.#..', '.#..', '.#..', '#...', '.#..', '.#..', '.#..', '.#..', '..##'],
    'brace_close': ['##..', '..#.', '..#.', '..#.', '..#.', '...#', '..#.', '..#.', '..#.', '..#.', '##..'],
}

# Each entry: (glyph, top) for its left and right mark. Quotes sit high, low quotes at the
# base line, the others span the height of the letters.
TOP, LOW, MID, TALL = 3, 12, 6, 4
ENTRIES = [
    (('open', TOP), ('close', TOP)),
    (('close', TOP), ('close', TOP)),
    (('close', LOW), ('open', TOP)),
    (('guillemet_open', MID), ('guillemet_close', MID)),
    (('guillemet_close', MID), ('guillemet_open', MID)),
    (('paren_open', TALL), ('paren_close', TALL)),
    (('bracket_open', TALL), ('bracket_close', TALL)),
    (('brace_open', TALL), ('brace_close', TALL)),
]


def main():
    px = [[1] * W for _ in range(H * COUNT)]

    def put(glyph, left, top):
        for y, row in enumerate(GLYPHS[glyph]):
            for x, c in enumerate(row):
                if c == '#':
                    px[top + y][left + x] = 0

    for i, (left, right) in enumerate(ENTRIES):
        base = i * H
        # Left mark from x 4, right mark ending at x 29: the pair reads as an opening and a
        # closing mark with room for a word between them.
        put(left[0], 4, base + left[1])
        put(right[0], W - 5 - len(GLYPHS[right[0]][0]), base + right[1])
    write_png(OUT, W, H * COUNT, px)


if __name__ == '__main__':
    main()
