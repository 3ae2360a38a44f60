#!/usr/bin/env python3
"""Draws the program's cursors: resources/cursors/<id>.png for the ids 389 to 422.

Each cursor is a 32 x 32 RGBA picture drawn in black with a one-pixel white rim, so it shows
on light and dark backgrounds alike. Its hot spot travels in the PNG's text fields "HotSpotX"
and "HotSpotY". Run it from the repository's root after changing a drawing; the PNGs are
committed. Only the standard library is used.
"""
import os
import struct
import sys
import zlib

SIZE = 32
BLACK, WHITE, CLEAR = 'B', 'W', None


class Canvas:
    def __init__(self):
        self.px = [[CLEAR] * SIZE for _ in range(SIZE)]

    def put(self, x, y, c=BLACK):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.px[y][x] = c

    def line(self, x0, y0, x1, y1, c=BLACK, width=1):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            for ox in range(width):
                for oy in range(width):
                    self.put(x0 + ox - width // 2, y0 + oy - width // 2, c)
            if x0 == x1 and y0 == y1:
                break
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def rect(self, x0, y0, x1, y1, c=BLACK):
        self.line(x0, y0, x1, y0, c)
        self.line(x1, y0, x1, y1, c)
        self.line(x1, y1, x0, y1, c)
        self.line(x0, y1, x0, y0, c)

    def fill_rect(self, x0, y0, x1, y1, c=BLACK):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, c)

    def polygon(self, points, fill=WHITE, edge=BLACK):
        # Even-odd fill at pixel centres, then the edges.
        if fill:
            for y in range(SIZE):
                cy = y + 0.5
                xs = []
                for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
                    if (ay <= cy < by) or (by <= cy < ay):
                        xs.append(ax + (cy - ay) * (bx - ax) / (by - ay))
                xs.sort()
                for a, b in zip(xs[::2], xs[1::2]):
                    for x in range(SIZE):
                        if a <= x + 0.5 < b:
                            self.put(x, y, fill)
        if edge:
            for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
                self.line(round(ax), round(ay), round(bx), round(by), edge)

    def circle(self, cx, cy, r, c=BLACK, fill=None):
        for y in range(SIZE):
            for x in range(SIZE):
                d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
                if fill and d < r - 0.5:
                    self.put(x, y, fill)
                elif abs(d - r) < 0.6:
                    self.put(x, y, c)

    def arc(self, cx, cy, r, a0, a1, c=BLACK, width=2):
        import math
        steps = 200
        for i in range(steps + 1):
            a = math.radians(a0 + (a1 - a0) * i / steps)
            x, y = cx + r * math.cos(a), cy - r * math.sin(a)
            for ox in range(width):
                for oy in range(width):
                    self.put(round(x) + ox - width // 2, round(y) + oy - width // 2, c)

    def rim(self):
        # Every clear pixel that touches black becomes white.
        marks = []
        for y in range(SIZE):
            for x in range(SIZE):
                if self.px[y][x] is not CLEAR:
                    continue
                for oy in (-1, 0, 1):
                    for ox in (-1, 0, 1):
                        nx, ny = x + ox, y + oy
                        if 0 <= nx < SIZE and 0 <= ny < SIZE and self.px[ny][nx] == BLACK:
                            marks.append((x, y))
        for x, y in marks:
            self.px[y][x] = WHITE


def png(canvas, hot):
    rows = b''
    for row in canvas.px:
        rows += b'\0'
        for c in row:
            rows += {BLACK: b'\0\0\0\xff', WHITE: b'\xff\xff\xff\xff', CLEAR: b'\0\0\0\0'}[c]

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)

    out = b'\x89PNG\r\n\x1a\n'
    out += chunk(b'IHDR', struct.pack('>IIBBBBB', SIZE, SIZE, 8, 6, 0, 0, 0))
    out += chunk(b'tEXt', b'HotSpotX\0' + str(hot[0]).encode())
    out += chunk(b'tEXt', b'HotSpotY\0' + str(hot[1]).encode())
    out += chunk(b'IDAT', zlib.compress(rows, 9))
    out += chunk(b'IEND', b'')
    return out


# Shapes ---------------------------------------------------------------------------------------

ARROW = [(1, 1), (1, 19), (5, 15), (8, 22), (11, 21), (8, 14), (14, 14)]


def arrow(c, dx=0, dy=0):
    c.polygon([(x + dx, y + dy) for x, y in ARROW])


def crosshair(c, cx=15, cy=15, r=9):
    c.line(cx - r, cy, cx - 2, cy)
    c.line(cx + 2, cy, cx + r, cy)
    c.line(cx, cy - r, cx, cy - 2)
    c.line(cx, cy + 2, cx, cy + r)


def double_arrow(c, x0, y0, x1, y1):
    import math
    c.line(x0, y0, x1, y1, width=2)
    ang = math.atan2(y1 - y0, x1 - x0)
    for (px, py, a) in ((x0, y0, ang), (x1, y1, ang + math.pi)):
        tips = [(px, py)]
        for side in (-0.5, 0.5):
            tips.append((px + 6 * math.cos(a + side), py + 6 * math.sin(a + side)))
        c.polygon(tips, fill=BLACK, edge=BLACK)


def hand(c, pointing=False, closed=False):
    # Palm, then fingers as upright bars.
    c.polygon([(8, 16), (8, 26), (12, 30), (22, 30), (25, 24), (25, 14), (8, 14)], fill=WHITE, edge=BLACK)
    if pointing:
        c.polygon([(11, 2), (14, 2), (14, 15), (11, 15)], fill=WHITE, edge=BLACK)
        for x in (15, 19, 23):
            c.polygon([(x - 1, 11), (x + 2, 11), (x + 2, 16), (x - 1, 16)], fill=WHITE, edge=BLACK)
    elif closed:
        for x in (9, 13, 17, 21):
            c.polygon([(x, 11), (x + 3, 11), (x + 3, 16), (x, 16)], fill=WHITE, edge=BLACK)
    else:
        for x, top in ((9, 6), (13, 3), (17, 4), (21, 7)):
            c.polygon([(x, top), (x + 3, top), (x + 3, 16), (x, 16)], fill=WHITE, edge=BLACK)
        c.polygon([(4, 14), (7, 12), (10, 18), (8, 20)], fill=WHITE, edge=BLACK)


def magnifier(c, sign):
    c.circle(12, 12, 8, fill=WHITE)
    c.line(18, 18, 27, 27, width=3)
    c.line(8, 12, 16, 12, width=2)
    if sign == '+':
        c.line(12, 8, 12, 16, width=2)


def badge(c, kind):
    # A small picture at the lower right telling which object a drawing tool makes.
    c.fill_rect(17, 17, 30, 30, WHITE)
    c.rect(17, 17, 30, 30)
    if kind == 'barcode':
        for x, w in ((19, 1), (21, 2), (24, 1), (26, 2), (29, 1)):
            c.fill_rect(x, 19, x + w - 1, 28)
    elif kind == 'counter':
        c.line(20, 20, 20, 27)                          # 1
        c.line(22, 20, 24, 20); c.line(24, 20, 24, 23)  # 2
        c.line(22, 23, 24, 23); c.line(22, 23, 22, 27); c.line(22, 27, 24, 27)
        c.line(26, 20, 28, 20); c.line(28, 20, 28, 27)  # 3
        c.line(26, 23, 28, 23); c.line(26, 27, 28, 27)
    elif kind == 'picture':
        c.polygon([(19, 28), (23, 22), (26, 25), (28, 23), (29, 28)], fill=BLACK, edge=BLACK)
        c.circle(21, 21, 1.2)
    elif kind == 'address':
        for y, w in ((20, 9), (23, 7), (26, 8)):
            c.line(19, y, 19 + w, y)
    elif kind == 'field':
        c.rect(19, 20, 28, 27)
        c.line(19, 22, 28, 22)
        c.line(23, 22, 23, 27)
        c.line(19, 25, 28, 25)


def padlock(c):
    c.arc(23, 20, 3.5, 0, 180, width=1)
    c.fill_rect(18, 20, 28, 29)
    c.put(23, 23, WHITE); c.put(23, 24, WHITE); c.put(23, 25, WHITE)


def draw(index):
    c = Canvas()
    hot = (1, 1)
    if index == 0:                        # arrow
        arrow(c)
    elif index == 1:                      # open hand
        hand(c); hot = (15, 15)
    elif index == 2:                      # closed hand
        hand(c, closed=True); hot = (15, 15)
    elif index == 3:                      # move
        double_arrow(c, 15, 3, 15, 27); double_arrow(c, 3, 15, 27, 15); hot = (15, 15)
    elif index == 4:                      # locked object
        arrow(c); padlock(c)
    elif index == 5:                      # resize from a handle
        double_arrow(c, 5, 5, 25, 25); hot = (15, 15)
    elif index == 6:                      # resize sideways
        double_arrow(c, 3, 15, 27, 15); hot = (15, 15)
    elif index == 7:                      # text beam
        c.line(15, 5, 15, 25, width=2)
        c.line(11, 4, 14, 4); c.line(17, 4, 20, 4)
        c.line(11, 26, 14, 26); c.line(17, 26, 20, 26)
        c.line(12, 15, 19, 15); hot = (15, 15)
    elif index in (8, 9):                 # zoom in, zoom out
        magnifier(c, '+' if index == 8 else '-'); hot = (12, 12)
    elif index == 10:                     # drawing crosshair
        crosshair(c); hot = (15, 15)
    elif index == 11:                     # resize up and down
        double_arrow(c, 15, 3, 15, 27); hot = (15, 15)
    elif index == 12:                     # resize on the other diagonal
        double_arrow(c, 25, 5, 5, 25); hot = (15, 15)
    elif index == 13:                     # fine crosshair
        crosshair(c, r=6); hot = (15, 15)
    elif index in (14, 15, 19, 20, 22):   # object tools: crosshair and what they make
        crosshair(c, 10, 10, 8)
        badge(c, {14: 'counter', 15: 'barcode', 19: 'picture', 20: 'address', 22: 'field'}[index])
        hot = (10, 10)
    elif index == 16:                     # copy: arrow and plus
        arrow(c); c.fill_rect(18, 18, 30, 30, WHITE); c.rect(18, 18, 30, 30)
        c.line(21, 24, 27, 24, width=2); c.line(24, 21, 24, 27, width=2)
    elif index == 17:                     # help: arrow and question mark
        arrow(c)
        c.arc(24, 9, 3.5, -90, 180, width=2); c.line(24, 13, 24, 15, width=2); c.fill_rect(23, 18, 24, 19)
    elif index == 18:                     # rotate
        c.arc(15, 15, 9, 60, 360, width=2)
        c.polygon([(18, 2), (25, 7), (17, 11)], fill=BLACK, edge=BLACK); hot = (15, 15)
    elif index == 21:                     # pointing hand
        hand(c, pointing=True); hot = (12, 2)
    elif index == 23:                     # not allowed
        c.circle(15, 15, 10); c.circle(15, 15, 9); c.line(8, 8, 22, 22, width=2); hot = (15, 15)
    elif index == 24:                     # split left and right
        c.line(14, 3, 14, 27); c.line(17, 3, 17, 27)
        double_arrow(c, 3, 15, 27, 15); hot = (15, 15)
    elif index == 25:                     # split up and down
        c.line(3, 14, 27, 14); c.line(3, 17, 27, 17)
        double_arrow(c, 15, 3, 15, 27); hot = (15, 15)
    elif index == 26:                     # drag a horizontal guide
        c.line(2, 15, 28, 15); double_arrow(c, 15, 5, 15, 25); hot = (15, 15)
    elif index == 27:                     # drag a vertical guide
        c.line(15, 2, 15, 28); double_arrow(c, 5, 15, 25, 15); hot = (15, 15)
    elif index == 28:                     # pencil
        c.polygon([(2, 29), (4, 23), (22, 5), (27, 10), (9, 28)], fill=WHITE, edge=BLACK)
        c.line(4, 23, 9, 28); hot = (2, 29)
    elif index == 29:                     # marquee
        for i in range(4, 28, 3):
            c.put(i, 4); c.put(i, 27); c.put(4, i); c.put(27, i)
        crosshair(c, 4, 4, 3); hot = (4, 4)
    elif index == 30:                     # arrow dragging an object
        arrow(c); c.fill_rect(17, 19, 29, 29, WHITE); c.rect(17, 19, 29, 29)
    elif index == 31:                     # scroll in every direction
        c.circle(15, 15, 3, fill=BLACK)
        for pts in (((15, 2), (11, 7), (19, 7)), ((15, 28), (11, 23), (19, 23)),
                    ((2, 15), (7, 11), (7, 19)), ((28, 15), (23, 11), (23, 19))):
            c.polygon(list(pts), fill=BLACK, edge=BLACK)
        hot = (15, 15)
    elif index == 32:                     # up arrow
        c.polygon([(15, 2), (25, 13), (19, 13), (19, 28), (11, 28), (11, 13), (5, 13)]); hot = (15, 2)
    elif index == 33:                     # wait: an hourglass
        c.polygon([(8, 3), (22, 3), (22, 5), (16, 15), (22, 25), (22, 27), (8, 27), (8, 25), (14, 15), (8, 5)])
        c.polygon([(10, 24), (20, 24), (15, 19)], fill=BLACK, edge=BLACK); hot = (15, 15)
    c.rim()
    return c, hot


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'resources', 'cursors')
    os.makedirs(root, exist_ok=True)
    for index in range(34):
        canvas, hot = draw(index)
        with open(os.path.join(root, '%d.png' % (389 + index)), 'wb') as f:
            f.write(png(canvas, hot))
    return 0


if __name__ == '__main__':
    sys.exit(main())
