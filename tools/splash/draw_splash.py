#!/usr/bin/env python3
"""Draws the splash picture, bitmap 548 (resources/bitmaps/548.png).

The picture is 480 x 320 pixels: the program's name in simple stroke letters over a dark
gradient, and a row of three address labels. The splash window draws its web link (white,
centred, y 220 to 246) and its version text (light grey, from 181 pixels left of the right edge
and 50 above the bottom) over the dark lower part, so that area stays plain.

Run it again after a change of the design: python3 tools/splash/draw_splash.py
It needs only the Python standard library.
"""
import math
import os
import struct
import zlib

W, H = 480, 320

# Letters as polylines on a unit cell, y downwards.
def _arc(cx, cy, rx, ry, a0, a1, n=12):
    return [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
             cy + ry * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]

_P_BOWL = [(0, 0), (0.55, 0)] + _arc(0.55, 0.25, 0.35, 0.25, -90, 90) + [(0, 0.5)]
LETTERS = {
    'P': [[(0, 1), (0, 0)], _P_BOWL],
    'E': [[(0.9, 0), (0, 0), (0, 1), (0.9, 1)], [(0, 0.5), (0.7, 0.5)]],
    'L': [[(0, 0), (0, 1), (0.85, 1)]],
    'M': [[(0, 1), (0, 0), (0.5, 0.62), (1, 0), (1, 1)]],
    'O': [_arc(0.5, 0.5, 0.5, 0.5, 0, 360, 40)],
    'R': [[(0, 1), (0, 0)], _P_BOWL, [(0.4, 0.5), (0.92, 1)]],
    'A': [[(0, 1), (0.5, 0), (1, 1)], [(0.22, 0.62), (0.78, 0.62)]],
    'B': [[(0, 0), (0, 1)],
          [(0, 0), (0.5, 0)] + _arc(0.5, 0.24, 0.32, 0.24, -90, 90) + [(0, 0.48)],
          [(0, 0.48), (0.55, 0.48)] + _arc(0.55, 0.74, 0.37, 0.26, -90, 90) + [(0, 1)]],
    'S': [_arc(0.5, 0.25, 0.42, 0.25, -20, -270, 14)[:-1] + _arc(0.5, 0.75, 0.42, 0.25, -90, 160, 14)],
}


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[(0, 0, 0)] * w for _ in range(h)]

    def blend(self, x, y, colour, alpha):
        if alpha <= 0 or not (0 <= x < self.w and 0 <= y < self.h):
            return
        alpha = min(alpha, 1.0)
        r, g, b = self.px[y][x]
        self.px[y][x] = (round(r + (colour[0] - r) * alpha), round(g + (colour[1] - g) * alpha),
                         round(b + (colour[2] - b) * alpha))

    def gradient(self, top, bottom):
        for y in range(self.h):
            t = y / (self.h - 1)
            c = tuple(round(top[i] + (bottom[i] - top[i]) * t) for i in range(3))
            self.px[y] = [c] * self.w

    def segment(self, a, b, width, colour, cover):
        """Accumulates the coverage of a thick segment into `cover` (max per pixel)."""
        (x0, y0), (x1, y1) = a, b
        half = width / 2
        for y in range(int(min(y0, y1) - half - 1), int(max(y0, y1) + half + 2)):
            for x in range(int(min(x0, x1) - half - 1), int(max(x0, x1) + half + 2)):
                px, py = x + 0.5, y + 0.5
                dx, dy = x1 - x0, y1 - y0
                ll = dx * dx + dy * dy
                t = 0 if ll == 0 else max(0, min(1, ((px - x0) * dx + (py - y0) * dy) / ll))
                d = math.hypot(px - (x0 + t * dx), py - (y0 + t * dy))
                c = max(0.0, min(1.0, half + 0.5 - d))
                if c > cover.get((x, y), 0):
                    cover[(x, y)] = c

    def strokes(self, polylines, width, colour):
        cover = {}
        for line in polylines:
            for a, b in zip(line, line[1:]):
                self.segment(a, b, width, colour, cover)
        for (x, y), c in cover.items():
            self.blend(x, y, colour, c)

    def rounded_rect(self, left, top, right, bottom, radius, colour, alpha=1.0):
        cx, cy = (left + right) / 2, (top + bottom) / 2
        hx, hy = (right - left) / 2 - radius, (bottom - top) / 2 - radius
        for y in range(int(top) - 1, int(bottom) + 2):
            for x in range(int(left) - 1, int(right) + 2):
                qx = max(abs(x + 0.5 - cx) - hx, 0)
                qy = max(abs(y + 0.5 - cy) - hy, 0)
                d = math.hypot(qx, qy) - radius
                self.blend(x, y, colour, alpha * max(0.0, min(1.0, 0.5 - d)))

    def png(self):
        raw = b''.join(b'\x00' + bytes(v for p in row for v in p) for row in self.px)
        def chunk(kind, data):
            return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
        return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', self.w, self.h, 8, 2, 0, 0, 0))
                + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def text(canvas, word, left, top, cell_w, cell_h, gap, width, colour):
    polylines = []
    x = left
    for ch in word:
        for line in LETTERS[ch]:
            polylines.append([(x + px * cell_w, top + py * cell_h) for px, py in line])
        x += cell_w + gap
    canvas.strokes(polylines, width, colour)


def text_width(word, cell_w, gap):
    return len(word) * cell_w + (len(word) - 1) * gap


def main():
    c = Canvas(W, H)
    c.gradient((18, 34, 68), (12, 58, 92))
    white, pale = (255, 255, 255), (190, 214, 232)

    name, cw, ch, gap = 'PELLMORA', 30, 44, 11
    text(c, name, (W - text_width(name, cw, gap)) / 2, 28, cw, ch, gap, 5.5, white)
    sub, sw, sh, sgap = 'LABELS', 14, 20, 12
    text(c, sub, (W - text_width(sub, sw, sgap)) / 2, 88, sw, sh, sgap, 3, pale)
    c.strokes([[(60, 124), (W - 60, 124)]], 1.5, (96, 150, 190))

    # Three address labels on a strip of backing paper.
    c.rounded_rect(46, 138, W - 46, 206, 6, (40, 84, 120))
    for i in range(3):
        left = 58 + i * 126
        c.rounded_rect(left, 146, left + 112, 198, 8, (246, 244, 236))
        c.rounded_rect(left + 10, 154, left + 22, 166, 2, (214, 96, 64))
        for j, length in enumerate((70, 84, 56)):
            y = 172 + j * 8
            c.strokes([[(left + 12, y), (left + 12 + length, y)]], 2.5, (120, 132, 150))

    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'resources', 'bitmaps', '548.png')
    with open(os.path.normpath(path), 'wb') as f:
        f.write(c.png())


if __name__ == '__main__':
    main()
