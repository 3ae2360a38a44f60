#!/usr/bin/env python3
"""Draws the label bar's bitmaps: resources/bitmaps/<id>.png.

208/209 the zoom button (up, down), 210/213/26050 the previous-page button (up, down,
disabled), 212/211/26051 the next-page button (up, down, disabled), and 214 the size grip in the
bar's bottom-right corner. Buttons are 24 x 12 pixels: a raised (or, pressed, sunken) face with
a glyph; a disabled glyph is drawn grey with a white shadow. Run it from the repository's root
after changing a drawing; the PNGs are committed. Only the standard library is used.
"""
import os
import struct
import zlib

FACE = (192, 192, 192)
LIGHT = (255, 255, 255)
SHADOW = (128, 128, 128)
DARK = (0, 0, 0)


def write_png(path, pixels):
    height, width = len(pixels), len(pixels[0])
    raw = b''.join(b'\x00' + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xFFFFFFFF)

    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n')
        f.write(chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b'IDAT', zlib.compress(raw, 9)))
        f.write(chunk(b'IEND', b''))


def button(glyph, pressed=False, disabled=False, width=24, height=12):
    px = [[FACE] * width for _ in range(height)]
    top, bottom = (SHADOW, LIGHT) if pressed else (LIGHT, DARK)
    for x in range(width):
        px[0][x] = top
        px[height - 1][x] = bottom
    for y in range(height):
        px[y][0] = top
        px[y][width - 1] = bottom
    if not pressed:
        for x in range(1, width - 1):
            px[height - 2][x] = SHADOW
        for y in range(1, height - 1):
            px[y][width - 2] = SHADOW
    shift = 1 if pressed else 0
    points = glyph(width, height)
    if disabled:
        for x, y in points:
            if 0 <= y + 1 < height and 0 <= x + 1 < width:
                px[y + 1][x + 1] = LIGHT
    for x, y in points:
        px[y + shift][x + shift] = SHADOW if disabled else DARK
    return px


def triangle_left(w, h):
    cx, cy = w // 2 - 2, h // 2
    return [(cx + i, cy + j) for i in range(4) for j in range(-i, i + 1)]


def triangle_right(w, h):
    cx, cy = w // 2 + 1, h // 2
    return [(cx - i, cy + j) for i in range(4) for j in range(-i, i + 1)]


def zoom_glyph(w, h):
    # A small magnifying glass: a ring with a handle.
    cx, cy = w // 2 - 2, h // 2 - 1
    ring = [(cx + dx, cy + dy) for dx in range(-3, 4) for dy in range(-3, 4)
            if 5 <= dx * dx + dy * dy <= 10]
    handle = [(cx + 2 + i, cy + 2 + i) for i in range(1, 4)]
    return ring + handle


def grip():
    size = 12
    px = [[FACE] * size for _ in range(size)]
    for d in (3, 7, 11):
        for i in range(d + 1):
            x, y = size - 1 - d + i, size - 1 - i
            if 0 <= x < size and 0 <= y < size:
                px[y][x] = SHADOW if (d - i) % 4 else LIGHT
    return px


def main():
    out = os.path.join('resources', 'bitmaps')
    images = {
        208: button(zoom_glyph),
        209: button(zoom_glyph, pressed=True),
        210: button(triangle_left),
        213: button(triangle_left, pressed=True),
        26050: button(triangle_left, disabled=True),
        212: button(triangle_right),
        211: button(triangle_right, pressed=True),
        26051: button(triangle_right, disabled=True),
        214: grip(),
    }
    for number, pixels in images.items():
        write_png(os.path.join(out, '%d.png' % number), pixels)


if __name__ == '__main__':
    main()
