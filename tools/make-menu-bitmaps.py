#!/usr/bin/env python3
"""Draws the pictures of the attribute menus: resources/bitmaps/<id>.png.

- 507: the check mark drawn in front of a checked picture item (10 x 20, black on white; the
  menus copy it with an AND, so its white leaves the item as it was).
- 26020 and 179: the line-end strips of the line dialog's end menus, seven pictures of 24 x 20
  stacked from the top (179 has seven spare rows at its foot): 0 square, 1 round, 2 arrowhead,
  3 barbed arrowhead, 4 notched tail, 5 block, 6 large dot. 26020 shows the shapes at a line's
  first end (pointing left), 179 at its second end (pointing right).

Run it from the repository's root after changing a drawing; the PNGs are committed. Only the
standard library is used.
"""
import os
import struct
import zlib

OUT = os.path.join('resources', 'bitmaps')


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


def blank(width, height):
    return [[1] * width for _ in range(height)]


def check_icon():
    px = blank(10, 20)
    # A check mark two pixels thick: down-right from (1, 9) to (4, 12), then up to (8, 5).
    pts = [(1, 9), (2, 10), (3, 11), (4, 12), (5, 11), (6, 9), (7, 7), (8, 5), (6, 10), (7, 8), (8, 6)]
    for x, y in pts:
        for dy in (0, 1):
            px[y + dy][x] = 0
    return px


def cap(shape, pointing_right):
    """One 24 x 20 picture: a 2-pixel line across the middle ending in the shape."""
    w, h = 24, 20
    px = blank(w, h)
    mid = 10

    def put(x, y):
        if pointing_right:
            x = w - 1 - x
        if 0 <= x < w and 0 <= y < h:
            px[y][x] = 0

    # The shape's tip is at x = 2 (mirrored for the second end), the line runs to the far edge.
    start = {0: 2, 1: 4, 2: 9, 3: 9, 4: 6, 5: 8, 6: 8}[shape]
    for x in range(start, w):
        put(x, mid - 1)
        put(x, mid)
    if shape == 0:  # square end: the line itself, cut straight
        for y in (mid - 1, mid):
            put(2, y)
            put(3, y)
    elif shape == 1:  # round end
        for y in range(mid - 2, mid + 2):
            for x in range(2, 5):
                if (x - 4) ** 2 + (y - mid + 0.5) ** 2 <= 5:
                    put(x, y)
    elif shape in (2, 3):  # arrowheads; the barbed one is hollowed out at its back
        for i in range(8):
            for y in range(mid - 2 - i // 2, mid + 2 + i // 2):
                barb_gap = shape == 3 and i >= 5 and abs(y - mid + 0.5) < i - 4 and not mid - 1 <= y <= mid
                if not barb_gap:
                    put(2 + i, y)
    elif shape == 4:  # notched tail: two feathers
        for i in range(5):
            put(2 + i, mid - 5 + i)
            put(3 + i, mid - 5 + i)
            put(2 + i, mid + 4 - i)
            put(3 + i, mid + 4 - i)
    elif shape == 5:  # block
        for x in range(2, 9):
            for y in range(mid - 4, mid + 4):
                put(x, y)
    elif shape == 6:  # large dot
        for x in range(1, 10):
            for y in range(mid - 5, mid + 5):
                if (x - 5) ** 2 + (y - mid + 0.5) ** 2 <= 16:
                    put(x, y)
    return px


def strip(pointing_right, height):
    rows = []
    for shape in range(7):
        rows += cap(shape, pointing_right)
    rows += blank(24, height - len(rows))
    return rows


def main():
    write_png(os.path.join(OUT, '507.png'), 10, 20, check_icon())
    write_png(os.path.join(OUT, '26020.png'), 24, 140, strip(False, 140))
    write_png(os.path.join(OUT, '179.png'), 24, 147, strip(True, 147))


if __name__ == '__main__':
    main()
