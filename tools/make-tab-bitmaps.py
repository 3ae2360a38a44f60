#!/usr/bin/env python3
"""Draws the Tabs dialog's bitmaps: resources/bitmaps/<id>.pbm, monochrome, black on white.

The ruler blits its markers with exclusive-or, so only their black pixels show:
26043 the right margin (a bar on the right column with a triangle pointing left; its right
column stands on the position), 26044 the first-line indent (above the marker line) and 26045
the left indent (below it), both with their vertical edge in column 1, which stands on the
position; 26046, 26047 and 26048 the left, centre and right tab (a stem in the middle column on
a foot to the right, both ways or to the left). 513 and 26049 are the arrows of the left and
right scroll buttons. Run it from the repository's root after changing a drawing; the files are
committed. Only the standard library is used.
"""
import os


def blank(width, height):
    return [[0] * width for _ in range(height)]


def right_margin():
    px = blank(7, 11)
    for y in range(11):
        px[y][6] = 1
    for dy in range(-3, 4):
        for x in range(2 + abs(dy), 6):
            px[5 + dy][x] = 1
    return px


def first_line():
    px = blank(9, 7)
    for y in range(7):
        for x in range(1, 1 + (7 - y)):
            px[y][x] = 1
    return px


def left_margin():
    px = blank(9, 7)
    for y in range(7):
        for x in range(1, 2 + y):
            px[y][x] = 1
    return px


def tab(left, right):
    px = blank(9, 9)
    for y in range(9):
        px[y][4] = 1
    for y in (7, 8):
        for x in range(left, right + 1):
            px[y][x] = 1
    return px


def arrow(pointing_left):
    # A filled triangle, its point in column 1 (left) or 5 (right) of the middle row.
    px = blank(7, 9)
    for dy in range(-4, 5):
        for i in range(5 - abs(dy)):
            x = 1 + abs(dy) + i if pointing_left else 5 - abs(dy) - i
            px[4 + dy][x] = 1
    return px


def write_pbm(path, comment, px):
    with open(path, 'w') as f:
        f.write('P1\n# %s\n%d %d\n' % (comment, len(px[0]), len(px)))
        for row in px:
            f.write(' '.join(str(v) for v in row) + '\n')


def main():
    out = os.path.join('resources', 'bitmaps')
    drawings = {
        26043: ('right margin marker', right_margin()),
        26044: ('first-line indent marker', first_line()),
        26045: ('left indent marker', left_margin()),
        26046: ('left tab marker', tab(4, 8)),
        26047: ('centre tab marker', tab(0, 8)),
        26048: ('right tab marker', tab(0, 4)),
        513: ('tab ruler scroll left', arrow(True)),
        26049: ('tab ruler scroll right', arrow(False)),
    }
    for number, (comment, px) in drawings.items():
        write_pbm(os.path.join(out, '%d.pbm' % number), comment, px)


if __name__ == '__main__':
    main()
