#!/usr/bin/env python3
"""Draws the shipped pictures: device pictures, their 16x16 icons, the logo
and the getting-started banner, as PNG files with alpha.

Run from anywhere:  python3 tools/make_pictures.py
Standard library only. Shapes are described in a unit square and rendered
with 4x4 supersampling, so the same drawing serves every size.
"""
import math
import os
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEVICES = os.path.join(ROOT, "data", "Profiles", "Devices")
ICONS = os.path.join(DEVICES, "Icons")

SS = 4  # samples per pixel along each axis


def hexcolor(h, a=255):
    h = h.lstrip("#")
    return (int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16), a)


BLUE = hexcolor("2F6FB7")
BLUE_DARK = hexcolor("1F4E85")
BLUE_LIGHT = hexcolor("9CC3EA")
INK = hexcolor("2B3A4A")
SCREEN = hexcolor("DCEAF7")
WHITE = hexcolor("FFFFFF")
ORANGE = hexcolor("F39C34")
GREEN = hexcolor("3BAF6A")
GREY = hexcolor("8A97A6")
SHADOW = hexcolor("000000", 40)


# --- shapes: each is (bounding box in unit coordinates, inside(x, y)) -------
def rrect(x0, y0, x1, y1, r):
    def inside(x, y):
        if x < x0 or x > x1 or y < y0 or y > y1:
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return (x0, y0, x1, y1), inside


def ellipse(cx, cy, rx, ry):
    return (cx - rx, cy - ry, cx + rx, cy + ry), lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def circle(cx, cy, r):
    return ellipse(cx, cy, r, r)


def ring(cx, cy, r0, r1):
    return (cx - r1, cy - r1, cx + r1, cy + r1), lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1


def polygon(pts):
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]

    def inside(x, y):
        c = False
        j = len(pts) - 1
        for i in range(len(pts)):
            xi, yi = pts[i]
            xj, yj = pts[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                c = not c
            j = i
        return c
    return (min(xs), min(ys), max(xs), max(ys)), inside


def line(x0, y0, x1, y1, w):
    """A segment with round ends and width w."""
    dx, dy = x1 - x0, y1 - y0
    ll = dx * dx + dy * dy or 1e-9
    h = w / 2

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / ll))
        px, py = x0 + t * dx, y0 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= h * h
    return (min(x0, x1) - h, min(y0, y1) - h, max(x0, x1) + h, max(y0, y1) + h), inside


def arc(cx, cy, r, w, a0, a1):
    """A ring sector of radius r and width w between angles a0..a1 (degrees, 0 = right, clockwise)."""
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if abs(d - r) > w / 2:
            return False
        a = math.degrees(math.atan2(y - cy, x - cx)) % 360
        return (a0 <= a <= a1) if a0 <= a1 else (a >= a0 or a <= a1)
    return (cx - r - w, cy - r - w, cx + r + w, cy + r + w), inside


def play(cx, cy, s):
    return polygon([(cx - s * 0.45, cy - s * 0.55), (cx + s * 0.6, cy), (cx - s * 0.45, cy + s * 0.55)])


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]  # premultiplied, 0..1

    def fill(self, shape, color, dx=0.0, dy=0.0):
        (bx0, by0, bx1, by1), inside = shape
        sx = self.w  # unit square maps to the canvas width; height keeps the aspect
        x0 = max(0, int(math.floor((bx0 + dx) * sx)) - 1)
        x1 = min(self.w, int(math.ceil((bx1 + dx) * sx)) + 1)
        y0 = max(0, int(math.floor((by0 + dy) * sx)) - 1)
        y1 = min(self.h, int(math.ceil((by1 + dy) * sx)) + 1)
        r, g, b, a = (c / 255.0 for c in color)
        n = SS * SS
        for py in range(y0, y1):
            for px in range(x0, x1):
                hits = 0
                for sy in range(SS):
                    uy = (py + (sy + 0.5) / SS) / sx - dy
                    for sxs in range(SS):
                        ux = (px + (sxs + 0.5) / SS) / sx - dx
                        if inside(ux, uy):
                            hits += 1
                if hits:
                    cov = a * hits / n
                    p = self.px[py * self.w + px]
                    k = 1 - cov
                    p[0] = r * cov + p[0] * k
                    p[1] = g * cov + p[1] * k
                    p[2] = b * cov + p[2] * k
                    p[3] = cov + p[3] * k

    def png(self):
        rows = []
        for y in range(self.h):
            row = bytearray([0])
            for x in range(self.w):
                r, g, b, a = self.px[y * self.w + x]
                if a > 0:
                    row += bytes((round(min(1, r / a) * 255), round(min(1, g / a) * 255),
                                  round(min(1, b / a) * 255), round(a * 255)))
                else:
                    row += b"\0\0\0\0"
            rows.append(bytes(row))

        def chunk(kind, data):
            c = struct.pack(">I", len(data)) + kind + data
            return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
        ihdr = struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) +
                chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


# --- drawings in the unit square ------------------------------------------
def with_shadow(c, shape):
    c.fill(shape, SHADOW, 0.015, 0.02)


def draw_default(c):
    s = rrect(0.14, 0.14, 0.86, 0.86, 0.12)
    with_shadow(c, s)
    c.fill(s, BLUE)
    c.fill(ring(0.5, 0.5, 0.2, 0.26), WHITE)
    c.fill(play(0.52, 0.5, 0.22), WHITE)


def draw_video(c):
    s = rrect(0.08, 0.2, 0.92, 0.8, 0.06)
    with_shadow(c, s)
    c.fill(s, INK)
    for i in range(7):
        x = 0.13 + i * 0.11
        c.fill(rrect(x, 0.24, x + 0.06, 0.3, 0.01), WHITE)
        c.fill(rrect(x, 0.7, x + 0.06, 0.76, 0.01), WHITE)
    c.fill(rrect(0.12, 0.34, 0.88, 0.66, 0.02), BLUE)
    c.fill(play(0.52, 0.5, 0.2), WHITE)


def draw_hd(c):
    s = rrect(0.06, 0.16, 0.94, 0.72, 0.05)
    with_shadow(c, s)
    c.fill(s, INK)
    c.fill(rrect(0.1, 0.2, 0.9, 0.68, 0.02), BLUE)
    c.fill(rrect(0.4, 0.72, 0.6, 0.8, 0.0), GREY)
    c.fill(rrect(0.28, 0.8, 0.72, 0.85, 0.02), GREY)
    # the letters H and D
    w = 0.045
    c.fill(rrect(0.25, 0.3, 0.25 + w, 0.58, 0.0), WHITE)
    c.fill(rrect(0.42, 0.3, 0.42 + w, 0.58, 0.0), WHITE)
    c.fill(rrect(0.25, 0.42, 0.465, 0.42 + w, 0.0), WHITE)
    c.fill(rrect(0.54, 0.3, 0.54 + w, 0.58, 0.0), WHITE)
    c.fill(arc(0.6, 0.44, 0.115, w, 270, 90), WHITE)
    c.fill(rrect(0.54, 0.3, 0.6, 0.3 + w, 0.0), WHITE)
    c.fill(rrect(0.54, 0.58 - w, 0.6, 0.58, 0.0), WHITE)


def draw_audio(c):
    s = circle(0.5, 0.5, 0.4)
    with_shadow(c, s)
    c.fill(s, BLUE)
    c.fill(ellipse(0.38, 0.66, 0.1, 0.075), WHITE)
    c.fill(ellipse(0.64, 0.6, 0.1, 0.075), WHITE)
    c.fill(rrect(0.455, 0.26, 0.49, 0.66, 0.0), WHITE)
    c.fill(rrect(0.715, 0.2, 0.75, 0.6, 0.0), WHITE)
    c.fill(polygon([(0.455, 0.26), (0.75, 0.2), (0.75, 0.29), (0.455, 0.35)]), WHITE)


def draw_phone(c):
    s = rrect(0.3, 0.06, 0.7, 0.94, 0.07)
    with_shadow(c, s)
    c.fill(s, INK)
    c.fill(rrect(0.33, 0.14, 0.67, 0.82, 0.015), SCREEN)
    c.fill(rrect(0.44, 0.095, 0.56, 0.11, 0.007), GREY)
    c.fill(circle(0.5, 0.88, 0.03), GREY)
    c.fill(play(0.51, 0.48, 0.14), BLUE)


def draw_basicphone(c):
    s = rrect(0.32, 0.08, 0.68, 0.92, 0.08)
    with_shadow(c, s)
    c.fill(s, GREY)
    c.fill(rrect(0.37, 0.15, 0.63, 0.4, 0.02), SCREEN)
    c.fill(play(0.51, 0.275, 0.1), BLUE)
    for row in range(4):
        for col in range(3):
            x = 0.385 + col * 0.09
            y = 0.5 + row * 0.095
            c.fill(rrect(x, y, x + 0.06, y + 0.06, 0.015), INK)


def draw_tablet(c):
    s = rrect(0.1, 0.16, 0.9, 0.84, 0.06)
    with_shadow(c, s)
    c.fill(s, INK)
    c.fill(rrect(0.16, 0.21, 0.84, 0.79, 0.015), SCREEN)
    c.fill(circle(0.87, 0.5, 0.015), GREY)
    c.fill(play(0.51, 0.5, 0.18), BLUE)


def draw_player(c):
    s = rrect(0.28, 0.08, 0.72, 0.92, 0.08)
    with_shadow(c, s)
    c.fill(s, BLUE)
    c.fill(rrect(0.33, 0.14, 0.67, 0.46, 0.02), SCREEN)
    c.fill(play(0.51, 0.3, 0.1), BLUE)
    c.fill(ring(0.5, 0.69, 0.06, 0.16), WHITE)
    c.fill(circle(0.5, 0.69, 0.045), BLUE_LIGHT)


def draw_dvdplayer(c):
    c.fill(circle(0.5, 0.36, 0.26), BLUE_LIGHT)
    c.fill(ring(0.5, 0.36, 0.05, 0.26), BLUE)
    c.fill(ring(0.5, 0.36, 0.12, 0.14), BLUE_LIGHT)
    s = rrect(0.06, 0.6, 0.94, 0.84, 0.04)
    with_shadow(c, s)
    c.fill(s, INK)
    c.fill(rrect(0.12, 0.68, 0.5, 0.71, 0.01), GREY)
    c.fill(circle(0.78, 0.72, 0.03), GREEN)
    c.fill(circle(0.86, 0.72, 0.03), GREY)


def draw_console(c):
    body = polygon([(0.1, 0.4), (0.22, 0.3), (0.78, 0.3), (0.9, 0.4), (0.94, 0.7), (0.84, 0.78),
                    (0.7, 0.68), (0.3, 0.68), (0.16, 0.78), (0.06, 0.7)])
    with_shadow(c, body)
    c.fill(body, INK)
    c.fill(rrect(0.2, 0.47, 0.36, 0.52, 0.01), WHITE)
    c.fill(rrect(0.255, 0.415, 0.305, 0.575, 0.01), WHITE)
    c.fill(circle(0.72, 0.44, 0.035), ORANGE)
    c.fill(circle(0.79, 0.51, 0.035), GREEN)
    c.fill(circle(0.65, 0.51, 0.035), BLUE_LIGHT)
    c.fill(circle(0.72, 0.58, 0.035), hexcolor("E05A5A"))


def draw_handheld(c):
    s = rrect(0.05, 0.28, 0.95, 0.72, 0.14)
    with_shadow(c, s)
    c.fill(s, BLUE)
    c.fill(rrect(0.3, 0.33, 0.7, 0.67, 0.02), SCREEN)
    c.fill(play(0.51, 0.5, 0.12), BLUE)
    c.fill(rrect(0.1, 0.475, 0.22, 0.525, 0.01), WHITE)
    c.fill(rrect(0.135, 0.44, 0.185, 0.56, 0.01), WHITE)
    c.fill(circle(0.8, 0.45, 0.035), WHITE)
    c.fill(circle(0.86, 0.55, 0.035), WHITE)


def draw_web(c):
    s = circle(0.5, 0.5, 0.4)
    with_shadow(c, s)
    c.fill(s, BLUE)
    w = 0.03
    c.fill(ring(0.5, 0.5, 0.37 - w, 0.37), BLUE_LIGHT)
    c.fill(rrect(0.13, 0.5 - w / 2, 0.87, 0.5 + w / 2, 0), BLUE_LIGHT)
    c.fill(rrect(0.5 - w / 2, 0.13, 0.5 + w / 2, 0.87, 0), BLUE_LIGHT)
    c.fill(arc(0.5, 0.5 + 0.55, 0.62, w, 235, 305), BLUE_LIGHT)
    c.fill(arc(0.5, 0.5 - 0.55, 0.62, w, 55, 125), BLUE_LIGHT)
    c.fill(circle(0.5, 0.5, 0.17), ORANGE)
    c.fill(play(0.515, 0.5, 0.14), WHITE)


def draw_camcorder(c):
    s = rrect(0.1, 0.32, 0.66, 0.74, 0.06)
    with_shadow(c, s)
    c.fill(s, INK)
    c.fill(polygon([(0.66, 0.45), (0.9, 0.33), (0.9, 0.73), (0.66, 0.61)]), INK)
    c.fill(circle(0.3, 0.53, 0.13), GREY)
    c.fill(circle(0.3, 0.53, 0.085), BLUE)
    c.fill(circle(0.27, 0.5, 0.025), WHITE)
    c.fill(rrect(0.42, 0.22, 0.62, 0.32, 0.02), INK)
    c.fill(circle(0.56, 0.42, 0.025), hexcolor("E05A5A"))


def draw_userdefined(c):
    s = rrect(0.12, 0.12, 0.88, 0.88, 0.12)
    with_shadow(c, s)
    c.fill(s, BLUE)
    for i, k in enumerate((0.62, 0.35, 0.52)):
        y = 0.3 + i * 0.2
        c.fill(line(0.24, y, 0.76, y, 0.035), BLUE_LIGHT)
        c.fill(circle(0.24 + k * 0.52, y, 0.055), WHITE)


def draw_logo(c):
    s = rrect(0.06, 0.06, 0.94, 0.94, 0.2)
    with_shadow(c, s)
    c.fill(s, BLUE)
    c.fill(arc(0.5, 0.5, 0.28, 0.07, 200, 340), WHITE)
    c.fill(polygon([(0.7, 0.26), (0.84, 0.4), (0.66, 0.44)]), WHITE)
    c.fill(arc(0.5, 0.5, 0.28, 0.07, 20, 160), BLUE_LIGHT)
    c.fill(polygon([(0.3, 0.74), (0.16, 0.6), (0.34, 0.56)]), BLUE_LIGHT)
    c.fill(play(0.52, 0.5, 0.2), ORANGE)


def draw_guide(c):
    """Banner of the getting-started guide: add, choose, start, joined by arrows.
    The canvas is wider than high; unit coordinates run over its width."""
    hgt = c.h / c.w
    cy = hgt / 2
    r = hgt * 0.42
    xs = (0.1, 0.5, 0.9)
    for x0, x1 in ((xs[0], xs[1]), (xs[1], xs[2])):
        a, b = x0 + r * 1.5, x1 - r * 1.5
        c.fill(line(a, cy, b - r * 0.3, cy, r * 0.18), BLUE_LIGHT)
        c.fill(polygon([(b - r * 0.5, cy - r * 0.35), (b, cy), (b - r * 0.5, cy + r * 0.35)]), BLUE_LIGHT)
    # 1: add
    c.fill(circle(xs[0], cy, r), BLUE)
    c.fill(rrect(xs[0] - r * 0.5, cy - r * 0.1, xs[0] + r * 0.5, cy + r * 0.1, 0), WHITE)
    c.fill(rrect(xs[0] - r * 0.1, cy - r * 0.5, xs[0] + r * 0.1, cy + r * 0.5, 0), WHITE)
    # 2: choose a profile (a device)
    c.fill(circle(xs[1], cy, r), BLUE)
    c.fill(rrect(xs[1] - r * 0.32, cy - r * 0.6, xs[1] + r * 0.32, cy + r * 0.6, r * 0.1), WHITE)
    c.fill(rrect(xs[1] - r * 0.22, cy - r * 0.45, xs[1] + r * 0.22, cy + r * 0.35, r * 0.03), BLUE)
    # 3: start
    c.fill(circle(xs[2], cy, r), ORANGE)
    c.fill(play(xs[2] + r * 0.06, cy, r * 0.9), WHITE)


DEVICE_PICTURES = {
    "default": draw_default, "video": draw_video, "hd": draw_hd, "audio": draw_audio,
    "phone": draw_phone, "basicphone": draw_basicphone, "tablet": draw_tablet, "player": draw_player,
    "dvdplayer": draw_dvdplayer, "console": draw_console, "handheld": draw_handheld, "web": draw_web,
    "camcorder": draw_camcorder, "userdefined": draw_userdefined,
}


def render(draw, w, h, path):
    c = Canvas(w, h)
    draw(c)
    with open(path + ".tmp", "wb") as f:
        f.write(c.png())
    os.replace(path + ".tmp", path)


def main():
    os.makedirs(ICONS, exist_ok=True)
    for name, draw in DEVICE_PICTURES.items():
        render(draw, 128, 128, os.path.join(DEVICES, name + ".png"))
        render(draw, 16, 16, os.path.join(ICONS, name + ".png"))
    render(draw_logo, 96, 96, os.path.join(DEVICES, "Logo.png"))
    render(draw_guide, 432, 52, os.path.join(DEVICES, "StartedGuide1.png"))


if __name__ == "__main__":
    main()
