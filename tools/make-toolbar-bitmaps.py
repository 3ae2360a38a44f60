#!/usr/bin/env python3
"""Draws the toolbar bitmaps and the font list's marks: resources/bitmaps/<id>.png and .pbm.

196 the database toolbar (next, previous, last, first record; add, delete record), 198 the text
toolbar (bold, italic, underlined; four alignments; two spacings; cut, copy, paste; group,
ungroup, send to back, bring to front; barcode, quick address, counter) and 200 the tool palette
(pointer, text, frame text, hand, rectangle, rounded rectangle, ellipse, line, curve, rotate,
zoom, preview): strips of 16 x 15 buttons, a black glyph on the button face. 26053 is the font
list's current-face mark (10 x 17) and 516 and 26052 its up and down arrows (15 x 8), monochrome.
Run it from the repository's root after changing a drawing; the files are committed. Only the
standard library is used.
"""
import importlib.util
import math
import os

FACE = (192, 192, 192)
DARK = (0, 0, 0)
W, H = 16, 15

# A 3 x 5 pixel font for the few letters the buttons show.
LETTERS = {
    'B': ['XX.', 'X.X', 'XX.', 'X.X', 'XX.'],
    'I': ['XXX', '.X.', '.X.', '.X.', 'XXX'],
    'U': ['X.X', 'X.X', 'X.X', 'X.X', 'XXX'],
    'A': ['.X.', 'X.X', 'XXX', 'X.X', 'X.X'],
    'T': ['XXX', '.X.', '.X.', '.X.', '.X.'],
    'Q': ['XXX', 'X.X', 'X.X', 'XXX', '..X'],
    '1': ['.X.', 'XX.', '.X.', '.X.', 'XXX'],
    '2': ['XX.', '..X', '.X.', 'X..', 'XXX'],
}


def _labelbar_module():
    """The label bar's script, whose PNG writer this one shares."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'make-labelbar-bitmaps.py')
    spec = importlib.util.spec_from_file_location('make_labelbar_bitmaps', path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


write_png = _labelbar_module().write_png


def write_pbm(path, comment, rows):
    with open(path, 'w') as f:
        f.write('P1\n# %s\n%d %d\n' % (comment, len(rows[0]), len(rows)))
        for row in rows:
            f.write(' '.join('1' if c == 'X' else '0' for c in row) + '\n')


def letter(ch, x0, y0, scale=2):
    pts = []
    for y, row in enumerate(LETTERS[ch]):
        for x, c in enumerate(row):
            if c == 'X':
                pts += [(x0 + x * scale + dx, y0 + y * scale + dy) for dx in range(scale) for dy in range(scale)]
    return pts


def hline(x0, x1, y):
    return [(x, y) for x in range(x0, x1 + 1)]


def vline(x, y0, y1):
    return [(x, y) for y in range(y0, y1 + 1)]


def rect(x0, y0, x1, y1):
    return hline(x0, x1, y0) + hline(x0, x1, y1) + vline(x0, y0, y1) + vline(x1, y0, y1)


def triangle(right, x0):
    pts = []
    for i in range(5):
        x = x0 + (i if right else 4 - i)
        pts += vline(x, 7 - (4 - i), 7 + (4 - i)) if right else vline(x, 7 - i, 7 + i)
    return pts


def text_lines(kind):
    pts = []
    for i, y in enumerate(range(3, 13, 2)):
        length = 11 if i % 2 == 0 else 7
        if kind == 'left':
            x0 = 2
        elif kind == 'right':
            x0 = 13 - length
        elif kind == 'center':
            x0 = 2 + (11 - length) // 2
        else:
            x0, length = 2, 11
        pts += hline(x0, x0 + length, y)
    return pts


def ellipse(cx, cy, rx, ry):
    pts = set()
    for a in range(0, 360, 4):
        pts.add((round(cx + rx * math.cos(math.radians(a))), round(cy + ry * math.sin(math.radians(a)))))
    return list(pts)


def strip(glyphs):
    px = [[FACE] * (W * len(glyphs)) for _ in range(H)]
    for i, pts in enumerate(glyphs):
        for x, y in pts:
            if 0 <= x < W and 0 <= y < H:
                px[y][i * W + x] = DARK
    return px


def database_bar():
    return [
        triangle(True, 6),                                   # next record
        triangle(False, 5),                                  # previous record
        triangle(True, 4) + vline(11, 3, 11),                # last record
        vline(4, 3, 11) + triangle(False, 6),                # first record
        hline(3, 12, 7) + vline(7, 2, 12) + hline(3, 12, 8),  # add
        [(3 + i, 3 + i) for i in range(10)] + [(12 - i, 3 + i) for i in range(10)],  # delete
    ]


def text_bar():
    return [
        letter('B', 5, 2), letter('I', 5, 2), letter('U', 5, 2) + hline(4, 11, 13),
        text_lines('left'), text_lines('center'), text_lines('right'), text_lines('justify'),
        letter('1', 5, 2), letter('2', 5, 2),
        [(4 + i, 2 + i) for i in range(7)] + [(11 - i, 2 + i) for i in range(7)] + rect(2, 9, 5, 12) + rect(10, 9, 13, 12),
        rect(2, 2, 9, 10) + rect(6, 5, 13, 13),
        rect(3, 3, 12, 13) + hline(6, 9, 2),
        rect(2, 2, 7, 7) + rect(8, 8, 13, 13) + rect(1, 1, 14, 14),
        rect(2, 2, 7, 7) + rect(8, 8, 13, 13),
        rect(6, 6, 13, 13) + rect(2, 2, 9, 9),
        rect(2, 2, 9, 9) + rect(6, 6, 13, 13) + hline(7, 12, 9),
        sum((vline(x, 3, 11) for x in (2, 3, 5, 7, 8, 10, 12, 13)), []),
        letter('Q', 2, 2) + letter('A', 9, 2),
        letter('1', 2, 2) + letter('2', 9, 2),
    ]


def tool_palette():
    arrow = [(4, 2 + i) for i in range(10)] + [(4 + i, 2 + i) for i in range(7)] + hline(4, 10, 9)
    return [
        arrow,
        letter('A', 5, 2),
        rect(2, 2, 13, 12) + letter('A', 5, 3, 1) + letter('T', 9, 3, 1),
        rect(5, 6, 11, 12) + sum((vline(x, 2, 6) for x in (5, 7, 9, 11)), []),
        rect(2, 3, 13, 11),
        [p for p in rect(2, 3, 13, 11) if p not in [(2, 3), (13, 3), (2, 11), (13, 11)]],
        ellipse(7, 7, 6, 4),
        [(2 + i, 12 - i) for i in range(11)],
        [(x, 7 + round(4 * math.sin(x / 2.0))) for x in range(2, 14)],
        ellipse(7, 7, 5, 5) + [(12, 4), (13, 5), (11, 5)],
        ellipse(6, 6, 4, 4) + [(9 + i, 9 + i) for i in range(5)],
        rect(3, 2, 12, 13) + hline(5, 10, 5) + hline(5, 10, 8) + hline(5, 10, 11),
    ]


def main():
    out = os.path.join('resources', 'bitmaps')
    write_png(os.path.join(out, '196.png'), strip(database_bar()))
    write_png(os.path.join(out, '198.png'), strip(text_bar()))
    write_png(os.path.join(out, '200.png'), strip(tool_palette()))
    mark = ['..........'] * 17
    mark = [list(r) for r in mark]
    for i in range(5):  # a small right-pointing triangle, vertically centred
        for y in range(8 - (4 - i), 9 + (4 - i)):
            mark[y][3 + i] = 'X'
    write_pbm(os.path.join(out, '26053.pbm'), 'font list: current-face mark', [''.join(r) for r in mark])
    up = [['.'] * 15 for _ in range(8)]
    for i in range(5):
        for x in range(7 - i, 8 + i):
            up[1 + i][x] = 'X'
    write_pbm(os.path.join(out, '516.pbm'), 'font list: up arrow', [''.join(r) for r in up])
    write_pbm(os.path.join(out, '26052.pbm'), 'font list: down arrow', [''.join(r) for r in reversed(up)])


if __name__ == '__main__':
    main()
