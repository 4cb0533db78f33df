#!/usr/bin/env python3
"""Draws the window program's own artwork into ui/art/ as PNG files with alpha:
the application icon in several sizes, the main window background, the image
buttons in their four looks (normal, hover, pressed, disabled), the 16x16 state
strip of the queue, the pop-up menu icons and the About box header.

Run from anywhere:  python3 tools/make_ui_art.py
Standard library only. Shapes are described in unit coordinates (the unit is
the picture's height for the buttons and the side for square pictures) and
rendered with 4x4 supersampling, so the same drawing serves every size.
Every picture is free of text: the program's texts come from its language files.
"""
import math
import os
import struct
import zlib

# The shape primitives are the device pictures' own.
from make_pictures import circle, ellipse, hexcolor, line, polygon, ring, rrect

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ART = os.path.join(ROOT, "ui", "art")

SS = 4  # samples per pixel along each axis


# The palette of the "Normal Blue" look (data/Styles/NormalBlue.qss).
BLUE = hexcolor("2F6FB7")
BLUE_DARK = hexcolor("1F4E85")
BLUE_DEEP = hexcolor("163A66")
BLUE_LIGHT = hexcolor("9CC3EA")
BLUE_PALE = hexcolor("DCEBFA")
PANEL = hexcolor("E4EDF8")     # the labels' background colour in the lower half
PAGE = hexcolor("F4F7FB")
LINE = hexcolor("C6D4E3")
WHITE = hexcolor("FFFFFF")
INK = hexcolor("2B3A4A")
GREEN = hexcolor("2FA35F")
GREEN_LIGHT = hexcolor("5CCB87")
GREEN_DARK = hexcolor("1E7A45")
RED = hexcolor("D9433B")
RED_DARK = hexcolor("A52A24")
ORANGE = hexcolor("F39C34")
YELLOW = hexcolor("F2C14E")
GREY = hexcolor("8A97A6")
GREY_LIGHT = hexcolor("C9D2DC")


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(4))


def lighten(c, t):
    return mix(c, (255, 255, 255, c[3]), t)


def darken(c, t):
    return mix(c, (0, 0, 0, c[3]), t)


def grey(c, lift=0.35):
    """The disabled look: luminance, lifted towards white."""
    y = 0.3 * c[0] + 0.5 * c[1] + 0.2 * c[2]
    y = y + (255 - y) * lift
    return (round(y), round(y), round(y), c[3])


def alpha(c, a):
    return (c[0], c[1], c[2], a)


# --- shapes: (bounding box in units, inside(x, y)) ---------------------------
def rect(x0, y0, x1, y1):
    return (x0, y0, x1, y1), lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def polyline(pts, w):
    parts = [line(pts[i][0], pts[i][1], pts[i + 1][0], pts[i + 1][1], w) for i in range(len(pts) - 1)]
    return union(*parts)


def union(*shapes):
    bx0 = min(s[0][0] for s in shapes)
    by0 = min(s[0][1] for s in shapes)
    bx1 = max(s[0][2] for s in shapes)
    by1 = max(s[0][3] for s in shapes)
    return (bx0, by0, bx1, by1), lambda x, y: any(s[1](x, y) for s in shapes)


def minus(a, b):
    return a[0], lambda x, y: a[1](x, y) and not b[1](x, y)


def intersect(a, b):
    return a[0], lambda x, y: a[1](x, y) and b[1](x, y)


def triangle(cx, cy, s, direction):
    """An equilateral-ish arrow head of size s pointing right, left, up or down."""
    h = s * 0.5
    if direction == "right":
        pts = [(cx - h * 0.8, cy - h), (cx + h, cy), (cx - h * 0.8, cy + h)]
    elif direction == "left":
        pts = [(cx + h * 0.8, cy - h), (cx - h, cy), (cx + h * 0.8, cy + h)]
    elif direction == "up":
        pts = [(cx - h, cy + h * 0.8), (cx, cy - h), (cx + h, cy + h * 0.8)]
    else:
        pts = [(cx - h, cy - h * 0.8), (cx, cy + h), (cx + h, cy - h * 0.8)]
    return polygon(pts)


def arrow(cx, cy, length, width, direction):
    """A block arrow (shaft and head) centred at cx, cy."""
    L, W = length / 2, width / 2
    hw = width * 1.05
    hl = length * 0.45
    if direction in ("up", "down"):
        s = -1 if direction == "up" else 1
        tip = cy + s * L
        base = tip - s * hl
        pts = [(cx - W, cy - s * L), (cx + W, cy - s * L), (cx + W, base), (cx + hw, base),
               (cx, tip), (cx - hw, base), (cx - W, base)]
    else:
        s = -1 if direction == "left" else 1
        tip = cx + s * L
        base = tip - s * hl
        pts = [(cx - s * L, cy - W), (cx - s * L, cy + W), (base, cy + W), (base, cy + hw),
               (tip, cy), (base, cy - hw), (base, cy - W)]
    return polygon(pts)


# --- paints: a colour or a vertical gradient ---------------------------------
def vgrad(top, bottom, y0, y1):
    """A vertical gradient from `top` at y0 to `bottom` at y1 (units)."""
    def paint(x, y):
        t = 0.0 if y1 == y0 else max(0.0, min(1.0, (y - y0) / (y1 - y0)))
        return mix(top, bottom, t)
    return paint


class Canvas:
    def __init__(self, w, h, unit=None):
        self.w, self.h = w, h
        self.u = unit if unit else w  # pixels per unit
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]  # premultiplied, 0..1

    def fill(self, shape, paint, dx=0.0, dy=0.0):
        (bx0, by0, bx1, by1), inside = shape
        u = self.u
        x0 = max(0, int(math.floor((bx0 + dx) * u)) - 1)
        x1 = min(self.w, int(math.ceil((bx1 + dx) * u)) + 1)
        y0 = max(0, int(math.floor((by0 + dy) * u)) - 1)
        y1 = min(self.h, int(math.ceil((by1 + dy) * u)) + 1)
        n = SS * SS
        for py in range(y0, y1):
            for px in range(x0, x1):
                hits = 0
                for sy in range(SS):
                    uy = (py + (sy + 0.5) / SS) / u - dy
                    for sxs in range(SS):
                        ux = (px + (sxs + 0.5) / SS) / u - dx
                        if inside(ux, uy):
                            hits += 1
                if hits:
                    col = paint((px + 0.5) / u - dx, (py + 0.5) / u - dy) if callable(paint) else paint
                    self.blend(px, py, col, hits / n)

    def blend(self, px, py, col, coverage=1.0):
        r, g, b, a = (c / 255.0 for c in col)
        cov = a * coverage
        p = self.px[py * self.w + px]
        k = 1 - cov
        p[0] = r * cov + p[0] * k
        p[1] = g * cov + p[1] * k
        p[2] = b * cov + p[2] * k
        p[3] = cov + p[3] * k

    def paint_all(self, fn):
        """Sets every pixel from fn(x, y) in pixels (no supersampling: smooth fills)."""
        for py in range(self.h):
            for px in range(self.w):
                r, g, b, a = fn(px, py)
                self.px[py * self.w + px] = [r / 255 * a / 255, g / 255 * a / 255, b / 255 * a / 255, a / 255]

    def png(self, opaque=False):
        rows = []
        for y in range(self.h):
            row = bytearray([0])
            for x in range(self.w):
                r, g, b, a = self.px[y * self.w + x]
                if opaque:
                    row += bytes((round(min(1, r) * 255), round(min(1, g) * 255), round(min(1, b) * 255)))
                elif a > 0:
                    row += bytes((round(min(1, r / a) * 255), round(min(1, g / a) * 255),
                                  round(min(1, b / a) * 255), round(a * 255)))
                else:
                    row += b"\0\0\0\0"
            rows.append(bytes(row))

        def chunk(kind, data):
            c = struct.pack(">I", len(data)) + kind + data
            return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
        ihdr = struct.pack(">IIBBBBB", self.w, self.h, 8, 2 if opaque else 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) +
                chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))

    def save(self, rel, opaque=False):
        path = os.path.join(ART, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(self.png(opaque))
        return path


# --- image buttons -----------------------------------------------------------
# Sizes follow the main window's layout (dialog units x 1.5, y 1.625, rounded).
STATES = ("normal", "hover", "pressed", "disabled")


class Look:
    """Colours of one button look."""

    def __init__(self, state, base=BLUE, glyph=WHITE):
        self.state = state
        top, bottom = lighten(base, 0.35), darken(base, 0.18)
        rim = darken(base, 0.35)
        if state == "hover":
            top, bottom, rim = lighten(top, 0.25), lighten(bottom, 0.18), darken(base, 0.2)
        elif state == "pressed":
            top, bottom, rim = darken(base, 0.2), darken(base, 0.05), darken(base, 0.45)
        elif state == "disabled":
            top, bottom, rim, glyph = grey(top), grey(bottom), grey(rim), lighten(grey(glyph), 0.5)
        self.top, self.bottom, self.rim, self.glyph = top, bottom, rim, glyph
        self.shift = 0.03 if state == "pressed" else 0.0
        self.gloss = state != "pressed"
        self.glow = state == "hover"


def face(c, shape, y0, y1, look, gloss_shape=None):
    """The button's body: soft shadow, rim, gradient face and a glossy top."""
    if look.state != "pressed":
        c.fill(shape, alpha(BLUE_DEEP, 45), 0.0, 0.035)
    if look.glow:
        c.fill(shape, alpha(BLUE_LIGHT, 120), 0.0, 0.0)
    c.fill(shape, look.rim)
    (bx0, by0, bx1, by1), inside = shape
    inner = ((bx0, by0, bx1, by1), lambda x, y: inside(x, y) and all(
        inside(x + ox, y + oy) for ox, oy in ((0.045, 0), (-0.045, 0), (0, 0.045), (0, -0.045))))
    c.fill(inner, vgrad(look.top, look.bottom, y0, y1))
    if look.gloss and gloss_shape is not None:
        c.fill(intersect(inner, gloss_shape), vgrad(alpha(WHITE, 110), alpha(WHITE, 15), y0, (y0 + y1) / 2))


def pill_button(c, w_units, look, radius=0.28):
    s = rrect(0.04, 0.05, w_units - 0.04, 0.92, radius)
    gloss = rrect(0.04, 0.05, w_units - 0.04, 0.48, radius)
    face(c, s, 0.05, 0.92, look, gloss)


def round_button(c, w_units, look, r=0.46):
    cx = w_units / 2
    s = circle(cx, 0.48, r)
    gloss = ellipse(cx, 0.3, r * 0.78, r * 0.5)
    face(c, s, 0.48 - r, 0.48 + r, look, gloss)
    return cx


def draw_start(c, w, look):
    cx = round_button(c, w, look)
    c.fill(ring(cx, 0.48, 0.33, 0.36), alpha(look.glyph, 90), look.shift, look.shift)
    c.fill(triangle(cx + 0.03, 0.48, 0.34, "right"), look.glyph, look.shift, look.shift)


def draw_pause_all(c, w, look):
    pill_button(c, w, look)
    cx = w / 2
    for dx in (-0.1, 0.1):
        c.fill(rrect(cx + dx - 0.055, 0.27, cx + dx + 0.055, 0.7, 0.03), look.glyph, look.shift, look.shift)


def draw_stop_all(c, w, look):
    pill_button(c, w, look)
    cx = w / 2
    c.fill(rrect(cx - 0.2, 0.28, cx + 0.2, 0.69, 0.05), look.glyph, look.shift, look.shift)


def film(c, x0, y0, x1, y1, col, hole, dx, dy):
    c.fill(rrect(x0, y0, x1, y1, 0.04), col, dx, dy)
    n = 4
    step = (x1 - x0 - 0.08) / n
    for i in range(n):
        hx = x0 + 0.06 + i * step
        c.fill(rect(hx, y0 + 0.035, hx + step * 0.55, y0 + 0.085), hole, dx, dy)
        c.fill(rect(hx, y1 - 0.085, hx + step * 0.55, y1 - 0.035), hole, dx, dy)


def draw_add(c, w, look):
    pill_button(c, w, look, radius=0.22)
    d = look.shift
    # A film frame with a green plus badge, then the drop-down arrow area.
    arrow_x = w - 16 / c.u  # the rightmost 16 pixels open the menu
    film(c, 0.25, 0.24, 0.95, 0.7, look.glyph, look.bottom, d, d)
    badge = GREEN if look.state != "disabled" else grey(GREEN)
    c.fill(circle(0.95, 0.64, 0.2), look.glyph, d, d)
    c.fill(circle(0.95, 0.64, 0.165), badge, d, d)
    c.fill(rect(0.87, 0.615, 1.03, 0.665), WHITE, d, d)
    c.fill(rect(0.925, 0.56, 0.975, 0.72), WHITE, d, d)
    c.fill(rect(arrow_x, 0.2, arrow_x + 0.03, 0.76), alpha(look.rim, 160), d, d)
    c.fill(rect(arrow_x + 0.03, 0.2, arrow_x + 0.055, 0.76), alpha(WHITE, 90), d, d)
    c.fill(triangle(arrow_x + 8 / c.u, 0.5, 0.2, "down"), look.glyph, d, d)


def draw_remove(c, w, look):
    pill_button(c, w, look, radius=0.22)
    d = look.shift
    cx = w / 2
    film(c, cx - 0.36, 0.24, cx + 0.26, 0.7, look.glyph, look.bottom, d, d)
    badge = RED if look.state != "disabled" else grey(RED)
    c.fill(circle(cx + 0.26, 0.64, 0.2), look.glyph, d, d)
    c.fill(circle(cx + 0.26, 0.64, 0.165), badge, d, d)
    c.fill(rect(cx + 0.18, 0.615, cx + 0.34, 0.665), WHITE, d, d)


def draw_move(direction):
    def draw(c, w, look):
        cx = round_button(c, w, look, r=0.45)
        c.fill(arrow(cx, 0.48, 0.5, 0.16, direction), look.glyph, look.shift, look.shift)
    return draw


BUTTONS = [
    # file stem, size in pixels, drawing, base colour
    ("start", (59, 60), draw_start, GREEN),
    ("pause_all", (66, 31), draw_pause_all, BLUE),
    ("stop_all", (68, 31), draw_stop_all, BLUE),
    ("add", (65, 36), draw_add, BLUE),
    ("remove", (44, 36), draw_remove, BLUE),
    ("move_up", (44, 36), draw_move("up"), BLUE),
    ("move_down", (44, 36), draw_move("down"), BLUE),
]


def make_buttons():
    for stem, (w, h), draw, base in BUTTONS:
        for state in STATES:
            c = Canvas(w, h, unit=h)
            draw(c, w / h, Look(state, base))
            name = stem if state == "normal" else "%s_%s" % (stem, state)
            c.save(os.path.join("buttons", name + ".png"))


# --- 16x16 glyphs: state strip and menu icons ---------------------------------
def g_arrow(c, x, col):  # converting: a green arrow to the right
    c.fill(arrow(x + 0.5, 0.5, 0.82, 0.3, "right"), darken(col, 0.25), 0.0, 0.0)
    c.fill(arrow(x + 0.5, 0.5, 0.7, 0.2, "right"), col)


def g_check(c, x, col):
    c.fill(polyline([(x + 0.15, 0.52), (x + 0.4, 0.76), (x + 0.86, 0.24)], 0.2), col)


def g_no_entry(c, x, col):
    c.fill(circle(x + 0.5, 0.5, 0.44), col)
    c.fill(rrect(x + 0.2, 0.41, x + 0.8, 0.59, 0.03), WHITE)


def g_plus(c, x, col):
    c.fill(rrect(x + 0.42, 0.12, x + 0.58, 0.88, 0.04), col)
    c.fill(rrect(x + 0.12, 0.42, x + 0.88, 0.58, 0.04), col)


def g_minus(c, x, col):
    c.fill(rrect(x + 0.12, 0.42, x + 0.88, 0.58, 0.04), col)


def g_cross(c, x, col):
    c.fill(line(x + 0.2, 0.2, x + 0.8, 0.8, 0.17), col)
    c.fill(line(x + 0.8, 0.2, x + 0.2, 0.8, 0.17), col)


def g_up(c, x, col):
    c.fill(arrow(x + 0.5, 0.5, 0.8, 0.24, "up"), col)


def g_down(c, x, col):
    c.fill(arrow(x + 0.5, 0.5, 0.8, 0.24, "down"), col)


def g_bin(c, x, col):
    c.fill(rrect(x + 0.2, 0.3, x + 0.8, 0.92, 0.06), col)
    c.fill(rrect(x + 0.12, 0.16, x + 0.88, 0.27, 0.03), col)
    c.fill(rrect(x + 0.38, 0.06, x + 0.62, 0.18, 0.03), col)
    for dx in (0.36, 0.5, 0.64):
        c.fill(rect(x + dx - 0.03, 0.4, x + dx + 0.03, 0.82), WHITE)


def g_folder_find(c, x, col):
    c.fill(rrect(x + 0.04, 0.14, x + 0.45, 0.32, 0.04), darken(YELLOW, 0.15))
    c.fill(rrect(x + 0.04, 0.24, x + 0.9, 0.82, 0.05), YELLOW)
    c.fill(ring(x + 0.6, 0.58, 0.13, 0.22), col)
    c.fill(circle(x + 0.6, 0.58, 0.13), alpha(WHITE, 220))
    c.fill(line(x + 0.75, 0.73, x + 0.92, 0.9, 0.13), col)


def g_play(c, x, col):
    c.fill(triangle(x + 0.55, 0.5, 0.74, "right"), col)


def g_play_round(c, x, col):
    c.fill(circle(x + 0.5, 0.5, 0.44), col)
    c.fill(triangle(x + 0.54, 0.5, 0.42, "right"), WHITE)


def g_pause_round(c, x, col):
    c.fill(circle(x + 0.5, 0.5, 0.44), col)
    c.fill(rect(x + 0.34, 0.3, x + 0.45, 0.7), WHITE)
    c.fill(rect(x + 0.55, 0.3, x + 0.66, 0.7), WHITE)


def g_stop_round(c, x, col):
    c.fill(circle(x + 0.5, 0.5, 0.44), col)
    c.fill(rect(x + 0.32, 0.32, x + 0.68, 0.68), WHITE)


def g_paused(c, x, col):  # paused: two green bars
    c.fill(rrect(x + 0.2, 0.14, x + 0.42, 0.86, 0.05), darken(col, 0.2))
    c.fill(rrect(x + 0.58, 0.14, x + 0.8, 0.86, 0.05), darken(col, 0.2))
    c.fill(rrect(x + 0.24, 0.18, x + 0.38, 0.82, 0.03), col)
    c.fill(rrect(x + 0.62, 0.18, x + 0.76, 0.82, 0.03), col)


def g_pause(c, x, col):
    c.fill(rrect(x + 0.22, 0.14, x + 0.42, 0.86, 0.04), col)
    c.fill(rrect(x + 0.58, 0.14, x + 0.78, 0.86, 0.04), col)


def g_stop(c, x, col):
    c.fill(rrect(x + 0.18, 0.18, x + 0.82, 0.82, 0.08), col)


def g_convert(c, x, col):
    c.fill(rrect(x + 0.06, 0.22, x + 0.5, 0.78, 0.06), BLUE)
    c.fill(arrow(x + 0.62, 0.5, 0.7, 0.22, "right"), col)


def g_properties(c, x, col):
    c.fill(rrect(x + 0.16, 0.06, x + 0.84, 0.94, 0.08), col)
    c.fill(rrect(x + 0.22, 0.12, x + 0.78, 0.88, 0.05), WHITE)
    for i in range(4):
        y = 0.26 + i * 0.16
        c.fill(rect(x + 0.3, y, x + 0.7 - (0.14 if i == 3 else 0), y + 0.07), col)


def g_remove_all(c, x, col):
    c.fill(rrect(x + 0.05, 0.08, x + 0.65, 0.6, 0.06), alpha(col, 150))
    c.fill(rrect(x + 0.2, 0.2, x + 0.8, 0.72, 0.06), col)
    c.fill(circle(x + 0.7, 0.7, 0.27), RED)
    c.fill(line(x + 0.6, 0.6, x + 0.8, 0.8, 0.09), WHITE)
    c.fill(line(x + 0.8, 0.6, x + 0.6, 0.8, 0.09), WHITE)


def g_remove(c, x, col):
    c.fill(rrect(x + 0.08, 0.16, x + 0.7, 0.72, 0.06), col)
    c.fill(circle(x + 0.7, 0.7, 0.27), RED)
    c.fill(rect(x + 0.57, 0.66, x + 0.83, 0.74), WHITE)


def g_add(c, x, col):
    c.fill(rrect(x + 0.08, 0.16, x + 0.7, 0.72, 0.06), col)
    c.fill(circle(x + 0.7, 0.7, 0.27), GREEN)
    c.fill(rect(x + 0.57, 0.66, x + 0.83, 0.74), WHITE)
    c.fill(rect(x + 0.66, 0.57, x + 0.74, 0.83), WHITE)


# The queue's state strip: index = the row's status value.
STATE_STRIP = [
    None,                                   # 0 none: blank
    (g_arrow, GREEN),                       # 1 converting
    (g_check, GREEN),                       # 2 completed
    (g_no_entry, RED),                      # 3 failed
    (g_plus, GREEN),                        # 4
    (g_cross, RED),                         # 5
    (g_up, BLUE),                           # 6
    (g_down, BLUE),                         # 7
    (g_bin, GREY),                          # 8
    (g_folder_find, BLUE_DARK),             # 9
    (g_play_round, GREEN),                  # 10
    (g_pause_round, BLUE),                  # 11
    (g_stop_round, RED),                    # 12
    (g_play, BLUE),                         # 13
    (g_paused, GREEN),                      # 14 paused
]


def make_state_strip():
    c = Canvas(16 * len(STATE_STRIP), 16, unit=16)
    for i, entry in enumerate(STATE_STRIP):
        if entry:
            draw, col = entry
            draw(c, i, col)
    c.save("states.png")


# Pop-up menu icons of the queue, each with a disabled look.
MENU_ICONS = [
    ("play", g_play_round, GREEN),
    ("open_location", g_folder_find, BLUE_DARK),
    ("add", g_add, BLUE),
    ("remove", g_remove, BLUE),
    ("remove_all", g_remove_all, BLUE),
    ("convert", g_convert, GREEN),
    ("pause", g_pause, BLUE),
    ("stop", g_stop, RED),
    ("properties", g_properties, BLUE_DARK),
]


def greyed(c):
    for p in c.px:
        if p[3] > 0:
            r, g, b = p[0] / p[3], p[1] / p[3], p[2] / p[3]
            y = 0.3 * r + 0.5 * g + 0.2 * b
            y = y + (1 - y) * 0.45
            a = p[3] * 0.7
            p[0] = p[1] = p[2] = y * a
            p[3] = a


def make_menu_icons():
    for stem, draw, col in MENU_ICONS:
        c = Canvas(16, 16)
        draw(c, 0, col)
        c.save(os.path.join("menu", stem + ".png"))
        greyed(c)
        c.save(os.path.join("menu", stem + "_disabled.png"))


# --- application icon and About header ---------------------------------------
def draw_app_icon(c, x=0.0, y=0.0, s=1.0):
    def S(shape):
        (bx0, by0, bx1, by1), inside = shape
        return ((x + bx0 * s, y + by0 * s, x + bx1 * s, y + by1 * s),
                lambda px, py: inside((px - x) / s, (py - y) / s))
    body = rrect(0.06, 0.06, 0.94, 0.94, 0.2)
    c.fill(S(rrect(0.06, 0.08, 0.94, 0.97, 0.2)), alpha(BLUE_DEEP, 60))
    c.fill(S(body), vgrad(lighten(BLUE, 0.3), BLUE_DARK, y + 0.06 * s, y + 0.94 * s))
    c.fill(S(intersect(body, rrect(0.06, 0.06, 0.94, 0.46, 0.2))),
           vgrad(alpha(WHITE, 70), alpha(WHITE, 8), y + 0.06 * s, y + 0.46 * s))
    # a film strip turning into an arrow: the conversion
    c.fill(S(rrect(0.16, 0.3, 0.56, 0.7, 0.04)), WHITE)
    for i in range(3):
        hx = 0.2 + i * 0.12
        c.fill(S(rect(hx, 0.33, hx + 0.07, 0.38)), BLUE_DARK)
        c.fill(S(rect(hx, 0.62, hx + 0.07, 0.67)), BLUE_DARK)
    c.fill(S(rect(0.2, 0.41, 0.52, 0.59)), lighten(BLUE, 0.55))
    c.fill(S(arrow(0.7, 0.5, 0.36, 0.16, "right")), ORANGE)


def make_app_icon():
    for size in (16, 24, 32, 48, 64, 128, 256):
        c = Canvas(size, size)
        draw_app_icon(c)
        c.save(os.path.join("icons", "app_%d.png" % size))


def make_about_header():
    w, h = 460, 60
    c = Canvas(w, h, unit=h)
    top, bottom = lighten(BLUE, 0.15), BLUE_DARK

    def bg(px, py):
        t = py / (h - 1)
        col = mix(top, bottom, t)
        # soft light waves across the band
        wave = 0.5 + 0.5 * math.sin(px / 52.0 + py / 30.0)
        return mix(col, lighten(col, 0.2), 0.25 * wave * (1 - t))
    c.paint_all(bg)
    W = w / h
    for i, r in enumerate((1.6, 1.25, 0.9)):
        c.fill(ring(W - 0.7, 1.3, r, r + 0.05), alpha(WHITE, 30 + 10 * i))
    draw_app_icon(c, 0.18, 0.1, 0.8)
    c.fill(rect(0, 0.965, W, 1.0), alpha(ORANGE, 220))
    c.save("about_header.png")


# --- main window background -----------------------------------------------------
def make_background():
    w, h = 710, 481
    band = 70     # the top band behind the image buttons and the logo
    panel = 296   # the lower panel behind the profile, split and folder controls
    top0, top1 = hexcolor("FBFDFF"), hexcolor("DCE8F6")

    def bg(px, py):
        if py < band:
            col = mix(top0, top1, py / band)
            if py == band - 1:
                col = LINE
            return col
        if py < panel:
            return PAGE
        if py == panel:
            return LINE
        if py == panel + 1:
            return WHITE
        # the labels of the lower half are painted on PANEL: keep it flat there
        if py < 405:
            return PANEL
        t = (py - 405) / (h - 405)
        return mix(PANEL, hexcolor("CFDDF0"), t)
    c = Canvas(w, h)
    c.paint_all(bg)
    c.save("background.png", opaque=True)


# --- combo box drop-down arrow (used by the style sheet) -------------------------
def make_combo_arrows():
    for name, col in (("combo_arrow", BLUE_DARK), ("combo_arrow_disabled", GREY_LIGHT)):
        c = Canvas(10, 6, unit=6)
        c.fill(polygon([(0.05, 0.05), (10 / 6 - 0.05, 0.05), (5 / 6, 0.95)]), col)
        c.save(name + ".png")


# --- spin box up and down arrows (used by the style sheet) ----------------------
def make_spin_arrows():
    for state, col in (("", BLUE_DARK), ("_disabled", GREY_LIGHT)):
        up = Canvas(8, 5, unit=5)
        up.fill(polygon([(0.05, 0.95), (8 / 5 - 0.05, 0.95), (4 / 5, 0.05)]), col)
        up.save("spin_up" + state + ".png")
        down = Canvas(8, 5, unit=5)
        down.fill(polygon([(0.05, 0.05), (8 / 5 - 0.05, 0.05), (4 / 5, 0.95)]), col)
        down.save("spin_down" + state + ".png")


def write_qrc():
    """Lists every picture under ui/art/ in the resource file ui/quillex.qrc."""
    ui = os.path.dirname(ART)
    files = []
    for folder, _, names in os.walk(ART):
        files += [os.path.relpath(os.path.join(folder, n), ui) for n in names if n.endswith(".png")]
    with open(os.path.join(ui, "quillex.qrc"), "w") as q:
        q.write('<!DOCTYPE RCC>\n<RCC version="1.0">\n<qresource prefix="/">\n')
        for f in sorted(files):
            q.write("    <file>%s</file>\n" % f.replace(os.sep, "/"))
        q.write("</qresource>\n</RCC>\n")


def main():
    make_buttons()
    make_state_strip()
    make_menu_icons()
    make_app_icon()
    make_about_header()
    make_background()
    make_combo_arrows()
    make_spin_arrows()
    write_qrc()
    print("artwork written to", ART)


if __name__ == "__main__":
    main()
