#!/usr/bin/env python3
"""Draws the pictures of the Text Runaround buttons: resources/bitmaps/<id>.png, 48 x 40 each.

- 159 "None": lines of text run straight across a grey object.
- 160 "Rectangular Boundary of Object": the lines stop short of the object's rectangle.
- 161 "Actual Shape of Object": the lines follow the outline of a grey disc.

Run it from the repository's root after changing a drawing; the PNGs are committed. Only the
standard library is used.
"""
import os
import struct
import zlib

OUT = os.path.join('resources', 'bitmaps')
W, H = 48, 40
WHITE, BLACK, GREY = (255, 255, 255), (0, 0, 0), (160, 160, 160)


def write_png(path, pixels):
    raw = b''.join(b'\0' + b''.join(bytes(p) for p in row) for row in pixels)

    def chunk(kind, data):
        c = struct.pack('>I', len(data)) + kind + data
        return c + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b'\x89PNG\r\n\x1a\n'
    png += chunk(b'IHDR', struct.pack('>IIBBBBB', W, H, 8, 2, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(raw, 9))
    png += chunk(b'IEND', b'')
    with open(path, 'wb') as f:
        f.write(png)


def picture(in_object, keep_text):
    """in_object(x, y): the grey object; keep_text(x, y): whether a text line may pass there."""
    px = [[WHITE] * W for _ in range(H)]
    for y in range(H):
        for x in range(W):
            if in_object(x, y):
                px[y][x] = GREY
    # Lines of "text": two pixels high every five rows, broken into words.
    for top in range(3, H - 3, 5):
        for y in (top, top + 1):
            for x in range(3, W - 3):
                if (x // 7) % 2 == 0 or x % 7 < 5:
                    if keep_text(x, y):
                        px[y][x] = BLACK
    return px


def in_rect(x, y):
    return 16 <= x < 32 and 11 <= y < 29


def in_disc(x, y):
    return (x - 24) ** 2 + (y - 20) ** 2 < 10 ** 2


def main():
    os.makedirs(OUT, exist_ok=True)
    write_png(os.path.join(OUT, '159.png'), picture(in_rect, lambda x, y: True))
    write_png(os.path.join(OUT, '160.png'),
              picture(in_rect, lambda x, y: not (13 <= x < 35 and 8 <= y < 32)))
    write_png(os.path.join(OUT, '161.png'),
              picture(in_disc, lambda x, y: (x - 24) ** 2 + (y - 20) ** 2 >= 13 ** 2))


if __name__ == '__main__':
    main()
