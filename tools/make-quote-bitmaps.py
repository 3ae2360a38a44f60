#!/usr/bin/env python3
"""Draws the quote list's picture strip: resources/bitmaps/510.png.

Eight pictures of 34 x 19 stacked from the top, black strokes on white, one per entry of the
Preferences dialog's quote list in its order: the curly pair opening and closing, closing and
closing, low and high, "<< >>", ">> <<", parentheses, brackets, braces. The list copies them with
an AND (dark on the window colour) or, on the highlight, with NOT-source OR (light strokes).

Run it from the repository's root after changing a drawing; the PNG is committed. Only the
standard library is used.
"""
import os
import struct
import zlib

OUT = os.path.join('resources', 'bitmaps', '510.png')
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


def write_png(path, width, height, pixels):
    """pixels: rows of 0 (black) / 1 (white), written as 8-bit grey."""
    raw = b''.join(b'\0' + bytes(255 if v else 0 for v in row) for row in pixels)

    def chunk(kind, data):
        c = struct.pack('>I', len(data)) + kind + data
        return c + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b'\x89PNG\r\n\x1a\n'
    png += chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 0, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(raw, 9))
    png += chunk(b'IEND', b'')
    with open(path, 'wb') as f:
        f.write(png)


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
