#!/usr/bin/env python3
"""Draws the print preview's bitmaps: resources/bitmaps/<id>.png.

520 the next button (an arrow to the right), 521 the previous button (an arrow to the left),
522 the view-mode button while one label is shown (a sheet of labels: back to all of them) and
523 while all labels are shown (one label). Each is 24 x 24 pixels on the button face. Run it
from the repository's root after changing a drawing; the PNGs are committed. Only the standard
library is used; the PNG writer is the label bar's.
"""
import importlib.util
import os

_here = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location('labelbar', os.path.join(_here, 'make-labelbar-bitmaps.py'))
labelbar = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(labelbar)

FACE = labelbar.FACE
DARK = labelbar.DARK
WHITE = (255, 255, 255)
GREEN = (0, 160, 0)
SIZE = 24


def blank():
    return [[FACE] * SIZE for _ in range(SIZE)]


def arrow(right):
    px = blank()
    cy = SIZE // 2
    # The shaft, then the head: a filled triangle seven pixels deep.
    for x in range(5, 13):
        for y in range(cy - 2, cy + 2):
            px[y][x if right else SIZE - 1 - x] = DARK
    for i in range(8):
        x = 12 + i
        for y in range(cy - 7 + i, cy + 7 - i):
            px[y][x if right else SIZE - 1 - x] = DARK
    return px


def sheet(cells_across, cells_down):
    """A white sheet with a black outline and green label cells."""
    px = blank()
    left, top, right, bottom = 4, 2, 20, 22
    for y in range(top, bottom):
        for x in range(left, right):
            edge = x in (left, right - 1) or y in (top, bottom - 1)
            px[y][x] = DARK if edge else WHITE
    inner_w = (right - left - 2) // cells_across
    inner_h = (bottom - top - 2) // cells_down
    for r in range(cells_down):
        for c in range(cells_across):
            x0, y0 = left + 1 + c * inner_w, top + 1 + r * inner_h
            for x in range(x0 + 1, x0 + inner_w - 1):
                px[y0 + 1][x] = GREEN
                px[y0 + inner_h - 2][x] = GREEN
            for y in range(y0 + 1, y0 + inner_h - 1):
                px[y][x0 + 1] = GREEN
                px[y][x0 + inner_w - 2] = GREEN
    return px


def main():
    out = os.path.join('resources', 'bitmaps')
    images = {
        520: arrow(True),
        521: arrow(False),
        522: sheet(2, 4),
        523: sheet(1, 1),
    }
    for number, pixels in images.items():
        labelbar.write_png(os.path.join(out, '%d.png' % number), pixels)


if __name__ == '__main__':
    main()
