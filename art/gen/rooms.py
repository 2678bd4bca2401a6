"""The three rooms the player decorates on the menu, their items, icons and room templates.

Each room is one wide scene of 2160 x 1920 px (21.6 x 19.2 world units, two portrait screens side by side),
drawn in one shared frame: the empty room is `Sprites/Rooms/Room N/bg`, and every item is drawn where it
stands in that frame, then cropped to its own pixels (`Placed k`), so the template only has to put each
crop's centre back where it was. The room's centre, pixel (1080, 960), is world (0, 0).

The item names must match the room table (`assets/Data/RoomData.json`), which keeps the prices.
"""
import json
import math
import os
import re

from .common import OUT, WHITE, path, circle, ellipse, radial, linear, blur_filter, star_points, f, svg_doc, \
    crop_box, lighter, darker
from . import panels
from .panels import rect, sparkle4, GOLD

W, H = 2160, 1920
PX = 100
ITEMS_BOTTOM = 1510     # no item reaches lower: the floor below stays clear for the menu bar and the item list
FLOOR_Y = 1128          # where the back wall meets the floor (the same line as the menu's salon)
LW = 4                  # furniture outline
ICON = 200              # item icon size
ICON_FIT = 176
ROOM_ICON_W, ROOM_ICON_H = 360, 240
SHADE = "#2a1420"


def world(cx, cy):
    """Canvas pixel -> world units (y up), the room's centre at the origin."""
    return (cx - W / 2) / PX, (H / 2 - cy) / PX


def g_(body, transform=None, extra=""):
    t = ' transform="%s"' % transform if transform else ""
    return '<g%s%s>%s</g>' % (t, (" " + extra) if extra else "", body)


def poly(points, fill, width=LW, color=OUT, extra=""):
    d = "M " + " L ".join("%s %s" % (f(x), f(y)) for x, y in points) + " Z"
    return path(d, fill, width=width, color=color, extra=extra)


def shadow(cx, cy, rx, ry, a=0.13):
    return ellipse(cx, cy, rx, ry, SHADE, line=False, extra='opacity="%s"' % f(a))


def shine(x0, y0, x1, y1, w=8, a=0.45):
    return path("M %s %s L %s %s" % (f(x0), f(y0), f(x1), f(y1)), width=w, color=WHITE, extra='opacity="%s"' % f(a))


def moved(body, dx, dy, s=1.0):
    return g_(body, "translate(%s %s) scale(%s)" % (f(dx), f(dy), f(s)))


# ---------------------------------------------------------------------------------------------------
# Shared pieces of the empty rooms

def wall(top, low, stripe, dado, rail, p):
    """The back wall: a soft gradient, wallpaper stripes or dots, a cornice and a dado panel with a rail."""
    g = ['<defs>%s</defs>' % linear(p + "wall", [("0", top, 1), ("1", low, 1)])]
    g.append('<rect width="%d" height="%d" fill="url(#%swall)"/>' % (W, FLOOR_Y, p))
    if stripe:
        for i in range(0, W, 90):
            g.append(rect(i + 30, 0, 30, 830, 0, WHITE, extra='opacity="0.2"'))
    else:
        for row, y in enumerate(range(90, 800, 80)):
            for x in range(40 + (row % 2) * 45, W, 90):
                g.append(circle(x, y, 7, WHITE, line=False, extra='opacity="0.45"'))
    g.append(rect(0, 0, W, 34, 0, lighter(top, 0.5)))
    g.append(rect(0, 34, W, 8, 0, rail))
    # the dado: a plainer lower wall with moulded panels
    g.append(rect(0, 830, W, FLOOR_Y - 830, 0, dado))
    for x in range(30, W - 100, 240):
        g.append(rect(x, 872, 200, 200, 14, "none", lighter(rail, 0.25), 4))
    g.append(rect(0, 818, W, 20, 6, lighter(dado, 0.5), OUT, 3.5))
    return "\n".join(g)


def wood_floor(p, light="#f4d6b2", dark="#edc79d", seam="#d9ab80"):
    g = ['<rect y="%d" width="%d" height="%d" fill="%s"/>' % (FLOOR_Y, W, H - FLOOR_Y, dark)]
    y, h, row = FLOOR_Y, 38, 0
    while y < H:
        g.append(rect(0, y, W, h, 0, light if row % 2 == 0 else dark))
        g.append(path("M 0 %s L %d %s" % (f(y), W, f(y)), width=2.5, color=seam))
        off = (row * 173) % 260
        for x in range(int(off) - 260, W + 20, 260):
            if x > 0:
                g.append(path("M %s %s L %s %s" % (f(x), f(y + 4), f(x), f(y + h - 4)), width=2.5, color=seam))
        y += h
        h = min(h * 1.12, 120)
        row += 1
    g.append('<defs>%s</defs>' % linear(p + "fsh", [("0", "#8a5a46", 0.22), ("1", "#8a5a46", 0)]))
    g.append('<rect y="%d" width="%d" height="60" fill="url(#%sfsh)"/>' % (FLOOR_Y + 4, W, p))
    g.append(rect(0, FLOOR_Y - 26, W, 30, 0, "#fff6f2"))
    g.append(path("M 0 %d L %d %d M 0 %d L %d %d" % (FLOOR_Y - 26, W, FLOOR_Y - 26, FLOOR_Y + 4, W, FLOOR_Y + 4),
                  width=3.5, color=OUT))
    return "\n".join(g)


def vignette(p):
    return ('<defs>%s</defs>' % linear(p + "vg", [("0", "#a0607a", 0), ("1", "#a0607a", 0.2)]) +
            '<rect y="1660" width="%d" height="260" fill="url(#%svg)"/>' % (W, p))


def sunlight(x0, x1, p):
    return ('<defs>%s</defs>' % blur_filter(p + "sb", 18) +
            '<path d="M %s %d L %s %d L %s 1700 L %s 1700 Z" fill="#ffffff" opacity="0.16" filter="url(#%ssb)"/>' % (
                f(x0), FLOOR_Y, f(x1), FLOOR_Y, f(x1 + 160), f(x0 - 80), p))


def window_at(x, y):
    """The menu's garden window (frame and sill), its glass's top left at (x, y); 430 x 460 glass."""
    return moved(panels.window(), x - 110, y - 262)


# ---------------------------------------------------------------------------------------------------
# Room 0: the bedroom

def bedroom_bg():
    p = "b0"
    g = [wall("#f1e6ff", "#e9dcfb", False, "#e2d2f8", "#cdb6f0", p)]
    g.append(window_at(1250, 300))
    g.append(wood_floor(p))
    g.append(sunlight(1260, 1680, p))
    g.append(vignette(p))
    return "\n".join(g)


def b_curtains():
    return moved(panels.curtains(), 1250 - 110, 300 - 262)


def b_plant():
    # a potted palm under the window, smaller than the salon's
    return g_(panels.plant(), "translate(1465 1168) scale(0.82) translate(-130 -1158)") + shadow(1465, 1170, 80, 12)


def frame_pic(x, y, w, h, mat, inner, p):
    g = [rect(x, y, w, h, 10, "#f6c37a", OUT, LW), rect(x + 12, y + 12, w - 24, h - 24, 6, mat, OUT, 3)]
    g.append(rect(x + 26, y + 26, w - 52, h - 52, 4, inner, OUT, 3))
    g.append(shine(x + 8, y + h - 14, x + 8, y + 20, 4, 0.5))
    return "\n".join(g)


def b_wall_art():
    p = "b0a"
    g = []
    # hanging cords
    g.append(path("M 890 360 L 810 420 M 890 360 L 970 420", width=3, color=OUT))
    g.append(circle(890, 356, 7, GOLD, width=3))
    g.append(frame_pic(790, 410, 200, 240, "#fff8f2", "#ffd6e6", p))
    # a heart in the middle picture
    g.append(path("M 890 560 C 850 520 855 480 880 480 C 885 480 890 488 890 492 C 890 488 895 480 900 480 "
                  "C 925 480 930 520 890 560 Z", "#ff8fb8", width=3))
    g.append(sparkle4(936, 470, 14, WHITE, 0.9))
    # two small pictures either side: a flower and a moon
    g.append(frame_pic(660, 470, 110, 130, "#fff8f2", "#d9f1ff", p))
    g.append(path("M 715 580 L 715 540", width=3, color="#3f8f55"))
    for a in range(0, 360, 72):
        g.append(ellipse(715 + 9 * math.cos(math.radians(a)), 530 + 9 * math.sin(math.radians(a)), 8, 8, "#ffb8d2",
                         width=2))
    g.append(circle(715, 530, 6, GOLD, width=2))
    g.append(frame_pic(1010, 470, 110, 130, "#fff8f2", "#e9ddff", p))
    g.append(path("M 1080 510 A 26 26 0 1 0 1080 560 A 20 20 0 1 1 1080 510 Z", "#fff1a0", width=3))
    return "\n".join(g)


def b_bed():
    p = "b0b"
    g = ['<defs>%s%s</defs>' % (linear(p + "hb", [("0", "#ffc9dc", 1), ("1", "#ffb1cb", 1)]),
                                 linear(p + "dv", [("0", "#e6dcff", 1), ("1", "#d2c2fb", 1)]))]
    g.append(shadow(890, 1336, 350, 26, 0.15))
    # headboard: a rounded, buttoned panel against the wall
    hb = "M 620 1110 L 620 860 Q 620 740 760 740 L 1020 740 Q 1160 740 1160 860 L 1160 1110 Z"
    g.append(path(hb, "url(#%shb)" % p, width=LW))
    g.append(path("M 650 1100 L 650 870 Q 650 772 764 772 L 1016 772 Q 1130 772 1130 870 L 1130 1100", "none",
                  width=3, color="#e88aac"))
    for row, y in enumerate((820, 880, 940)):
        for i in range(5 if row % 2 == 0 else 4):
            x = 730 + i * 80 + (0 if row % 2 == 0 else 40)
            g.append(circle(x, y, 6, "#e88aac", line=False))
    # the mattress's top, seen a little from above
    g.append(poly([(650, 980), (1130, 980), (1190, 1140), (590, 1140)], "#fff4f8"))
    # pillows resting on it
    for cx, c in ((780, WHITE), (1000, WHITE)):
        g.append(path("M %s 1010 Q %s 950 %s 952 L %s 952 Q %s 950 %s 1010 Q %s 1044 %s 1040 L %s 1040 "
                      "Q %s 1044 %s 1010 Z" % (f(cx - 104), f(cx - 106), f(cx - 84), f(cx + 84), f(cx + 106),
                                               f(cx + 104), f(cx + 106), f(cx + 84), f(cx - 84), f(cx - 106),
                                               f(cx - 104)), c, width=LW))
        g.append(path("M %s 972 Q %s 990 %s 972" % (f(cx - 56), f(cx), f(cx + 56)), width=3, color="#e6d8f4"))
    g.append(rect(850, 990, 80, 54, 18, "#ffb8d2", OUT, 3.5))      # a little heart cushion
    g.append(path("M 890 1032 C 872 1016 874 1002 884 1002 C 888 1002 890 1006 890 1008 C 890 1006 892 1002 896 1002 "
                  "C 906 1002 908 1016 890 1032 Z", WHITE, width=2.5))
    # the duvet: folded back in a white band, falling over the front in a soft curve
    g.append(path("M 626 1060 L 1154 1060 L 1204 1160 L 1212 1282 Q 1212 1304 1190 1302 Q 890 1318 590 1302 "
                  "Q 568 1304 568 1282 L 576 1160 Z", "url(#%sdv)" % p, width=LW))
    g.append(path("M 622 1052 L 1158 1052 L 1166 1084 L 614 1084 Z", WHITE, width=LW))
    g.append(path("M 578 1162 Q 890 1150 1202 1162", width=3.5, color="#b79af0"))
    for row, y in enumerate((1200, 1250)):
        for x in range(640 + row * 32, 1160, 64):
            g.append(circle(x, y + (x % 3) * 4, 7, WHITE, line=False, extra='opacity="0.8"'))
    g.append(path("M 600 1190 Q 596 1240 604 1284", width=8, color=WHITE, extra='opacity="0.45"'))
    # feet
    for x in (600, 1180):
        g.append(rect(x - 14, 1300, 28, 34, 8, "#f0b07e", OUT, 3.5))
    return "\n".join(g)


def b_rug():
    g = [ellipse(890, 1440, 440, 116, SHADE, line=False, extra='opacity="0.07"'),
         ellipse(890, 1432, 436, 112, "#ffd0e2", width=LW),
         ellipse(890, 1432, 392, 92, "none", width=10, color=WHITE, extra='opacity="0.7"'),
         ellipse(890, 1432, 370, 82, "#ffe2ec", line=False),
         ellipse(890, 1432, 290, 58, "none", width=4, color="#ffb1cb", extra='stroke-dasharray="14 14"')]
    for side in (-1, 1):
        for k in range(-3, 4):
            yy = 1432 + k * 26
            dx = 436 * math.sqrt(max(0.0, 1 - (k * 26 / 112) ** 2))
            x = 890 + side * dx
            g.append(path("M %s %s L %s %s" % (f(x), f(yy), f(x + side * 18), f(yy)), width=4, color="#ff8fb8"))
    return g_("\n".join(g), "translate(0 -60)")


def b_lamp():
    p = "b0l"
    g = ['<defs>%s</defs>' % radial(p + "gl", [("0", "#fff4b8", 0.7), ("1", "#fff4b8", 0)])]
    g.append(circle(520, 660, 150, "url(#%sgl)" % p, line=False))
    g.append(shadow(520, 1172, 70, 11))
    g.append(path("M 520 690 L 520 1150", width=12, color=OUT))
    g.append(path("M 520 690 L 520 1150", width=5, color="#f6d99a"))
    g.append(ellipse(520, 1160, 58, 14, "#f0b93a", width=3.5))
    g.append(ellipse(520, 1152, 58, 14, GOLD, width=3.5))
    g.append(poly([(470, 580), (570, 580), (604, 700), (436, 700)], "#ffe7a8", width=LW))
    g.append(path("M 440 690 L 600 690", width=3, color="#f0b93a"))
    g.append(path("M 486 596 L 462 684", width=8, color=WHITE, extra='opacity="0.55"'))
    g.append(ellipse(520, 700, 84, 10, "#fff6c8", width=3))
    return "\n".join(g)


def b_wardrobe():
    p = "b0w"
    g = ['<defs>%s</defs>' % linear(p + "wd", [("0", "#fff8fb", 1), ("1", "#fbe6f0", 1)], x2="1", y2="0")]
    g.append(shadow(240, 1166, 215, 16))
    # crown
    g.append(path("M 48 390 L 432 390 L 432 350 Q 240 300 48 350 Z", "#ffc2d8", width=LW))
    g.append(circle(240, 322, 16, GOLD, width=3.5))
    g.append(rect(40, 380, 400, 26, 8, "#fff6f0", OUT, LW))
    # body and two doors
    g.append(rect(56, 404, 368, 730, 10, "url(#%swd)" % p, OUT, LW))
    for x in (72, 246):
        g.append(rect(x, 424, 162, 560, 10, "#fff2f7", OUT, 3.5))
        g.append(rect(x + 20, 446, 122, 220, 50, "#e9ddff", OUT, 3))
        g.append(rect(x + 20, 690, 122, 270, 10, "#ffe0ec", OUT, 3))
        g.append(shine(x + 36, 470, x + 36, 620, 7, 0.6))
    for x in (222, 258):
        g.append(rect(x - 6, 660, 12, 60, 6, GOLD, OUT, 3))
    # a drawer at the bottom
    g.append(rect(72, 1000, 336, 112, 10, "#ffd6e6", OUT, 3.5))
    g.append(rect(200, 1046, 80, 18, 9, GOLD, OUT, 3))
    for x in (70, 410):
        g.append(rect(x - 12, 1130, 24, 34, 6, "#f0b07e", OUT, 3.5))
    return "\n".join(g)


def b_dressing_table():
    # the salon's lit vanity with its stool, a size smaller, in the corner right of the window
    s = 0.86
    return g_(panels.vanity() + panels.stool(), "translate(%s %s) scale(%s)" % (f(1748 - 612 * s), f(1164 - 1152 * s),
                                                                            f(s)))


def b_chandelier():
    p = "b0c"
    cx = 890
    g = ['<defs>%s%s</defs>' % (radial(p + "cg", [("0", "#fff4b8", 0.6), ("1", "#fff4b8", 0)]),
                                 radial(p + "cb", [("0", "#ffffff", 1), ("0.5", "#fff6c8", 1), ("1", "#ffe07a", 1)],
                                        cx="40%", cy="38%"))]
    g.append(ellipse(cx, 280, 230, 120, "url(#%scg)" % p, line=False))
    g.append(rect(cx - 40, 36, 80, 18, 8, GOLD, OUT, 3.5))
    g.append(path("M %d 52 L %d 180" % (cx, cx), width=9, color=OUT))
    g.append(path("M %d 52 L %d 180" % (cx, cx), width=4, color="#f6d99a"))
    # arms
    for side in (-1, 1):
        for r in (80, 150):
            g.append(path("M %d 250 Q %d 300 %d 250" % (cx, cx + side * r * 0.6, cx + side * r), width=10, color=OUT))
            g.append(path("M %d 250 Q %d 300 %d 250" % (cx, cx + side * r * 0.6, cx + side * r), width=4,
                          color=GOLD))
    g.append(ellipse(cx, 200, 34, 26, GOLD, width=3.5))
    g.append(path("M %d 222 L %d 290" % (cx, cx), width=10, color=OUT))
    g.append(path("M %d 222 L %d 290" % (cx, cx), width=5, color=GOLD))
    g.append(circle(cx, 300, 16, "#ffd6e6", width=3.5))
    # candles with bulbs, crystals hanging below
    for dx in (-150, -80, 0, 80, 150):
        x = cx + dx
        y = 250 if dx else 232
        g.append(rect(x - 16, y - 10, 32, 12, 5, GOLD, OUT, 3))
        g.append(rect(x - 8, y - 46, 16, 38, 4, WHITE, OUT, 3))
        g.append(ellipse(x, y - 62, 11, 16, "url(#%scb)" % p, width=3))
        if dx:
            for k, dy in enumerate((20, 44)):
                g.append(path("M %s %s L %s %s L %s %s L %s %s Z" % (
                    f(x), f(y + dy - 8), f(x + 7), f(y + dy + 2), f(x), f(y + dy + 14), f(x - 7), f(y + dy + 2)),
                    "#d9f1ff", width=2.5))
    return "\n".join(g)


# ---------------------------------------------------------------------------------------------------
# Room 1: the living room

def living_bg():
    p = "b1"
    g = [wall("#e6f7ee", "#d9f0e4", True, "#cfeadc", "#9fd8bf", p)]
    g.append(window_at(690, 300))
    g.append(wood_floor(p, "#f1dcc4", "#e9ccb0", "#d3a988"))
    g.append(sunlight(700, 1120, p))
    g.append(vignette(p))
    return "\n".join(g)


def l_plant():
    # a snake plant in a woven basket, between the bookshelf and the sofa
    cx, base = 520, 1170
    g = [shadow(cx, base + 2, 74, 11)]
    blades = [(-46, 300, -18), (-22, 380, -8), (0, 420, 2), (24, 360, 10), (46, 290, 20), (-60, 220, -28),
              (62, 230, 30)]
    for dx, L, lean in blades:
        x0 = cx + dx * 0.6
        tip_x, tip_y = x0 + lean * 3, base - 110 - L
        d = "M %s %s Q %s %s %s %s Q %s %s %s %s Z" % (
            f(x0 - 16), f(base - 100), f(x0 - 22 + lean), f((base - 100 + tip_y) / 2), f(tip_x), f(tip_y),
            f(x0 + 22 + lean), f((base - 100 + tip_y) / 2), f(x0 + 16), f(base - 100))
        g.append(path(d, "#5fc777", width=3.5, color="#2f7a45"))
        g.append(path("M %s %s Q %s %s %s %s" % (f(x0 - 6), f(base - 110), f(x0 + lean * 0.8), f((base + tip_y) / 2),
                                                 f(tip_x - 2), f(tip_y + 30)), width=5, color="#c9f0a8",
                      extra='opacity="0.7"'))
    g.append(path("M %s %s L %s %s L %s %s Q %s %s %s %s L %s %s Q %s %s %s %s Z" % (
        f(cx - 64), f(base - 120), f(cx + 64), f(base - 120), f(cx + 54), f(base - 8), f(cx + 52), f(base),
        f(cx + 44), f(base), f(cx - 44), f(base), f(cx - 52), f(base), f(cx - 54), f(base - 8)), "#f2cf98", width=LW))
    for y in range(int(base - 100), int(base), 22):
        g.append(path("M %s %s L %s %s" % (f(cx - 60), f(y), f(cx + 60), f(y)), width=3, color="#d9a768"))
    g.append(rect(cx - 70, base - 132, 140, 22, 10, "#e8b979", OUT, 3.5))
    return "\n".join(g)


def l_clock():
    cx, cy, r = 1420, 520, 78
    g = [circle(cx, cy + 6, r + 14, SHADE, line=False, extra='opacity="0.1"'),
         circle(cx, cy, r + 14, "#ffcf4a", width=LW), circle(cx, cy, r, WHITE, width=3.5)]
    for i in range(12):
        a = math.radians(i * 30)
        r0 = r - (16 if i % 3 == 0 else 10)
        g.append(path("M %s %s L %s %s" % (f(cx + r0 * math.sin(a)), f(cy - r0 * math.cos(a)),
                                           f(cx + (r - 5) * math.sin(a)), f(cy - (r - 5) * math.cos(a))),
                      width=5 if i % 3 == 0 else 3, color=OUT))
    g.append(path("M %d %d L %d %d" % (cx, cy, cx - 26, cy - 30), width=7, color=OUT))
    g.append(path("M %d %d L %d %d" % (cx, cy, cx + 44, cy + 12), width=5, color=OUT))
    g.append(circle(cx, cy, 8, "#ff8fb8", width=3))
    g.append(path("M %d %d A %d %d 0 0 1 %d %d" % (cx - 50, cy - 40, r - 12, r - 12, cx + 10, cy - r + 14), width=7,
                  color="#e6f2ff", extra='opacity="0.9"'))
    return "\n".join(g)


def l_coffee_table():
    cx = 900
    g = [shadow(cx, 1446, 220, 18)]
    for x in (cx - 170, cx + 170):
        g.append(path("M %s 1320 L %s 1440" % (f(x), f(x + (8 if x > cx else -8))), width=14, color=OUT))
        g.append(path("M %s 1320 L %s 1440" % (f(x), f(x + (8 if x > cx else -8))), width=6, color="#f0b07e"))
    g.append(ellipse(cx, 1326, 214, 22, "#e9a36f", width=LW))
    g.append(ellipse(cx, 1312, 214, 40, "#f6c89a", width=LW))
    g.append(ellipse(cx - 40, 1304, 120, 16, WHITE, line=False, extra='opacity="0.35"'))
    # a teapot and two cups, a stack of books
    g.append(path("M 830 1300 Q 800 1300 800 1266 Q 800 1230 840 1230 Q 880 1230 880 1266 Q 880 1300 850 1300 Z",
                  "#b79af0", width=3.5))
    g.append(path("M 878 1256 Q 904 1248 906 1228", width=5, color=OUT))
    g.append(path("M 802 1256 Q 780 1256 782 1276 Q 786 1294 806 1284", width=5, color=OUT))
    g.append(ellipse(840, 1230, 22, 6, "#d6c6ff", width=3))
    g.append(circle(840, 1220, 7, GOLD, width=2.5))
    for x in (930, 990):
        g.append(path("M %s 1276 L %s 1276 L %s 1300 L %s 1300 Z" % (f(x - 18), f(x + 18), f(x + 13), f(x - 13)),
                      WHITE, width=3))
        g.append(ellipse(x, 1276, 18, 5, "#ffd6e6", width=2.5))
    g.append(rect(1010, 1286, 80, 16, 4, "#9fd8bf", OUT, 3))
    g.append(rect(1016, 1272, 70, 15, 4, "#ffb8d2", OUT, 3))
    return "\n".join(g)


def l_armchair():
    p = "b1a"
    cx = 1420
    g = ['<defs>%s</defs>' % linear(p + "ac", [("0", "#c8b4ff", 1), ("1", "#b39af4", 1)])]
    g.append(shadow(cx, 1262, 170, 16))
    g.append(path("M %s 1120 L %s 940 Q %s 880 %s 880 L %s 880 Q %s 880 %s 940 L %s 1120 Z" % (
        f(cx - 120), f(cx - 120), f(cx - 120), f(cx - 60), f(cx + 60), f(cx + 120), f(cx + 120), f(cx + 120)),
        "url(#%sac)" % p, width=LW))
    g.append(path("M %s 920 L %s 1060" % (f(cx), f(cx)), width=3, color="#9b82e0"))
    g.append(rect(cx - 120, 1080, 240, 90, 26, "#d6c6ff", OUT, LW))
    for side in (-1, 1):
        x = cx + side * 132
        g.append(rect(x - 40, 1030, 80, 170, 36, "#c1aafb", OUT, LW))
        g.append(path("M %s 1060 Q %s 1042 %s 1044" % (f(x - 22), f(x - 20), f(x + 4)), width=6, color=WHITE,
                      extra='opacity="0.5"'))
    g.append(rect(cx - 170, 1190, 340, 30, 12, "#b39af4", OUT, LW))
    for x in (cx - 150, cx + 150):
        g.append(rect(x - 10, 1218, 20, 38, 6, "#f0b07e", OUT, 3.5))
    g.append(ellipse(cx + 40, 1060, 50, 40, "#ffd6e6", width=3.5))
    g.append(path("M %s 1044 L %s 1076" % (f(cx + 40), f(cx + 40)), width=3, color="#f2a3c2"))
    g.append(shine(cx - 90, 960, cx - 90, 1050, 8, 0.5))
    return "\n".join(g)


def l_sofa():
    p = "b1s"
    cx = 900
    g = ['<defs>%s</defs>' % linear(p + "sf", [("0", "#ffb8d2", 1), ("1", "#ff9fc1", 1)])]
    g.append(shadow(cx, 1236, 330, 20))
    # back with two cushions
    g.append(path("M %s 1130 L %s 930 Q %s 870 %s 870 L %s 870 Q %s 870 %s 930 L %s 1130 Z" % (
        f(cx - 270), f(cx - 270), f(cx - 270), f(cx - 210), f(cx + 210), f(cx + 270), f(cx + 270), f(cx + 270)),
        "url(#%ssf)" % p, width=LW))
    for x in (cx - 130, cx + 130):
        g.append(rect(x - 122, 900, 244, 190, 40, "#ffc9dc", OUT, 3.5))
        g.append(shine(x - 90, 930, x - 90, 1040, 8, 0.45))
    # seat
    g.append(rect(cx - 260, 1080, 520, 90, 28, "#ffd6e6", OUT, LW))
    g.append(path("M %s 1086 L %s 1164" % (f(cx), f(cx)), width=3, color="#f2a3c2"))
    # arms
    for side in (-1, 1):
        x = cx + side * 290
        g.append(rect(x - 50, 1010, 100, 190, 46, "#ffb1cb", OUT, LW))
        g.append(path("M %s 1044 Q %s 1022 %s 1024" % (f(x - 28), f(x - 26), f(x + 6)), width=7, color=WHITE,
                      extra='opacity="0.5"'))
    g.append(rect(cx - 320, 1180, 640, 30, 12, "#ff9fc1", OUT, LW))
    for x in (cx - 296, cx + 296):
        g.append(rect(x - 10, 1208, 20, 32, 6, "#f0b07e", OUT, 3.5))
    # throw pillows
    g.append(path("M %s 1010 L %s 1000 L %s 1086 L %s 1092 Z" % (f(cx - 230), f(cx - 130), f(cx - 120), f(cx - 226)),
                  "#fff1a0", width=3.5))
    g.append(path("M %s 1000 L %s 1010 L %s 1092 L %s 1086 Z" % (f(cx + 130), f(cx + 230), f(cx + 226), f(cx + 120)),
                  "#9fe3c0", width=3.5))
    g.append(circle(cx - 178, 1046, 10, "#ffcf4a", width=2.5))
    g.append(circle(cx + 178, 1046, 10, "#6cd184", width=2.5))
    return "\n".join(g)


def book_row(x0, x1, y, rnd_colors, heights):
    g, x, i = [], x0, 0
    while x < x1 - 14:
        w = 22 + (i * 7) % 14
        h = heights[i % len(heights)]
        c = rnd_colors[i % len(rnd_colors)]
        if i % 7 == 5:  # a leaning book
            g.append(g_(rect(0, -h, w, h, 3, c, OUT, 3), "translate(%s %s) rotate(14)" % (f(x + 4), f(y))))
            x += w + 24
        else:
            g.append(rect(x, y - h, w, h, 3, c, OUT, 3))
            g.append(path("M %s %s L %s %s" % (f(x + 4), f(y - h + 14), f(x + w - 4), f(y - h + 14)), width=2.5,
                          color=WHITE, extra='opacity="0.7"'))
            x += w + 2
        i += 1
    return "\n".join(g)


def l_bookshelf():
    x0, x1, top, base = 40, 420, 330, 1160
    g = [shadow((x0 + x1) / 2, base + 4, 200, 14)]
    g.append(rect(x0, top, x1 - x0, base - top, 12, "#f6d8b8", OUT, LW))
    g.append(rect(x0 - 10, top - 14, x1 - x0 + 20, 30, 10, "#f0c59a", OUT, LW))
    g.append(rect(x0 + 18, top + 20, x1 - x0 - 36, base - top - 60, 6, "#e8c19c", OUT, 3.5))
    colors = ["#ff8fb8", "#b79af0", "#9fe3c0", "#ffcf4a", "#8fc7ee", "#ffb08a", "#d6c6ff", "#ffd6e6"]
    shelves = [520, 700, 880, 1060]
    for k, y in enumerate(shelves):
        if k == 1:
            # a vase and a globe instead of books
            g.append(path("M 110 %s Q 84 %s 100 %s L 130 %s Q 146 %s 120 %s Z" % (
                f(y), f(y - 40), f(y - 80), f(y - 80), f(y - 40), f(y)), "#8fc7ee", width=3))
            for a in (-20, 0, 24):
                g.append(g_(ellipse(0, -20, 9, 20, "#ff8fb8", width=2.5), "translate(115 %s) rotate(%d)" % (
                    f(y - 84), a)))
            g.append(circle(300, y - 62, 44, "#9fe3c0", width=3))
            g.append(path("M 270 %s Q 300 %s 330 %s M 282 %s Q 300 %s 318 %s" % (
                f(y - 80), f(y - 60), f(y - 86), f(y - 40), f(y - 52), f(y - 36)), width=3, color="#5fc777"))
            g.append(rect(270, y - 18, 60, 18, 6, GOLD, OUT, 3))
            g.append(book_row(170, 250, y, colors[3:], [120, 110, 126]))
        else:
            g.append(book_row(x0 + 26 + (k * 13) % 30, x1 - 26, y, colors[k:] + colors[:k], [130, 112, 146, 120, 100]))
        g.append(rect(x0 + 10, y, x1 - x0 - 20, 20, 4, "#f6d8b8", OUT, 3.5))
    for x in (x0 + 20, x1 - 20):
        g.append(rect(x - 12, base - 6, 24, 20, 5, "#e0a877", OUT, 3))
    return "\n".join(g)


def l_fireplace():
    p = "b1f"
    cx = 1870
    g = ['<defs>%s%s</defs>' % (radial(p + "fg", [("0", "#ffe07a", 0.85), ("1", "#ff8a6e", 0)]),
                                 linear(p + "fb", [("0", "#7a4a5c", 1), ("1", "#5a3344", 1)]))]
    g.append(shadow(cx, 1170, 250, 16))
    g.append(rect(cx - 230, 700, 460, 36, 10, "#fff6f0", OUT, LW))
    g.append(rect(cx - 200, 734, 400, 430, 6, "#ffe3d6", OUT, LW))
    # bricks round the opening, kept inside the chimney breast
    g.append('<clipPath id="%sbc">%s</clipPath>' % (p, rect(cx - 196, 738, 392, 422, 4, "#000")))
    bricks = []
    for row, y in enumerate(range(750, 1150, 44)):
        for x in range(int(cx - 232) + (row % 2) * 36, int(cx + 200), 72):
            bricks.append(rect(x, y, 64, 36, 4, "#ffd0c0", extra='opacity="0.8"'))
    g.append(g_("".join(bricks), extra='clip-path="url(#%sbc)"' % p))
    g.append(path("M %s 1164 L %s 900 Q %s 800 %s 800 Q %s 800 %s 900 L %s 1164 Z" % (
        f(cx - 130), f(cx - 130), f(cx - 130), f(cx), f(cx + 130), f(cx + 130), f(cx + 130)), "url(#%sfb)" % p,
        width=LW))
    g.append(ellipse(cx, 1090, 150, 90, "url(#%sfg)" % p, line=False))
    # logs and flames
    g.append(g_(rect(-70, -14, 140, 28, 14, "#c98a5c", OUT, 3.5), "translate(%s 1126) rotate(-8)" % f(cx - 20)))
    g.append(g_(rect(-70, -14, 140, 28, 14, "#b0774e", OUT, 3.5), "translate(%s 1132) rotate(10)" % f(cx + 24)))
    for dx, h, c in ((-40, 120, "#ff8a6e"), (30, 150, "#ff8a6e"), (-4, 190, "#ffa25f"), (-20, 120, "#ffcf4a"),
                     (20, 110, "#ffcf4a"), (0, 80, "#fff1a0")):
        x, y = cx + dx, 1118
        g.append(path("M %s %s Q %s %s %s %s Q %s %s %s %s Q %s %s %s %s Z" % (
            f(x - 34), f(y), f(x - 40), f(y - h * 0.5), f(x), f(y - h), f(x + 40), f(y - h * 0.5), f(x + 34), f(y),
            f(x), f(y + 10), f(x - 34), f(y)), c, width=3, color="#c95a3a"))
    # mantel decorations
    g.append(rect(cx - 200, 640, 50, 60, 10, "#b79af0", OUT, 3))
    g.append(rect(cx - 186, 616, 22, 26, 4, GOLD, OUT, 3))
    g.append(circle(cx + 170, 664, 34, "#9fe3c0", width=3))
    g.append(path("M %s 700 L %s 684 L %s 684 L %s 700 Z" % (f(cx + 146), f(cx + 150), f(cx + 190), f(cx + 194)),
                  "#ffb08a", width=3))
    return "\n".join(g)


def l_television():
    p = "b1t"
    x0, y0, x1, y1 = 1710, 380, 2030, 590
    g = ['<defs>%s</defs>' % linear(p + "sc", [("0", "#9ed8ff", 1), ("1", "#ffd6e6", 1)])]
    g.append(rect(x0 + 6, y0 + 10, x1 - x0, y1 - y0, 18, SHADE, extra='opacity="0.12"'))
    g.append(rect(x0, y0, x1 - x0, y1 - y0, 18, "#5a4656", OUT, LW))
    g.append(rect(x0 + 16, y0 + 16, x1 - x0 - 32, y1 - y0 - 40, 8, "url(#%ssc)" % p, OUT, 3))
    # on the screen: a pink heart over hills, like a cartoon playing
    g.append(path("M %s %s Q %s %s %s %s Q %s %s %s %s L %s %s L %s %s Z" % (
        f(x0 + 16), f(y1 - 80), f(x0 + 110), f(y1 - 130), f(x0 + 180), f(y1 - 90), f(x0 + 250), f(y1 - 130),
        f(x1 - 16), f(y1 - 96), f(x1 - 16), f(y1 - 24), f(x0 + 16), f(y1 - 24)), "#a8e29b", line=False))
    hx, hy = (x0 + x1) / 2, y0 + 84
    g.append(path("M %s %s C %s %s %s %s %s %s C %s %s %s %s %s %s Z" % (
        f(hx), f(hy + 40), f(hx - 56), f(hy), f(hx - 26), f(hy - 40), f(hx), f(hy - 16), f(hx + 26), f(hy - 40),
        f(hx + 56), f(hy), f(hx), f(hy + 40)), "#ff8fb8", width=3))
    g.append(shine(x0 + 40, y0 + 110, x0 + 90, y0 + 40, 10, 0.35))
    g.append(circle(x1 - 30, y1 - 12, 5, "#9fe3c0", line=False))
    return "\n".join(g)


# ---------------------------------------------------------------------------------------------------
# Room 2: the garden behind the house

GRASS = "#a8e29b"


def garden_bg():
    p = "b2"
    g = ['<defs>%s%s%s</defs>' % (linear(p + "sky", [("0", "#8fd0ff", 1), ("0.7", "#d3efff", 1), ("1", "#eefaff", 1)]),
                                   linear(p + "ln", [("0", "#9edb8f", 1), ("1", "#86cd7a", 1)]),
                                   radial(p + "sun", [("0", "#fff8c0", 1), ("0.5", "#ffe58a", 0.6),
                                                      ("1", "#ffe58a", 0)]))]
    g.append('<rect width="%d" height="%d" fill="url(#%ssky)"/>' % (W, FLOOR_Y + 20, p))
    g.append(circle(1640, 240, 170, "url(#%ssun)" % p, line=False))
    g.append(circle(1640, 240, 62, "#fff2a0", width=3, color="#f0b93a"))
    for cx, cy, s in ((1080, 220, 1.3), (1960, 420, 1.0), (1380, 470, 0.8), (860, 560, 0.7)):
        g.append(g_(ellipse(0, 0, 90, 30, WHITE, line=False) + circle(-36, -18, 36, WHITE, line=False) +
                    circle(24, -28, 46, WHITE, line=False) + circle(64, -6, 26, WHITE, line=False),
                    "translate(%s %s) scale(%s)" % (f(cx), f(cy), f(s)), 'opacity="0.95"'))
    # far hills and a row of round trees
    g.append(path("M 600 900 Q 900 720 1200 860 Q 1500 700 1800 840 Q 2000 760 2160 820 L 2160 1140 L 600 1140 Z",
                  "#c6ebb4", line=False))
    g.append(path("M 600 980 Q 1000 860 1400 960 Q 1800 880 2160 950 L 2160 1140 L 600 1140 Z", "#b1e2a0",
                  line=False))
    for x, r in ((760, 70), (880, 56), (1250, 80), (1370, 60), (1960, 74), (2080, 58), (1560, 52)):
        g.append(rect(x - 8, 980 - r * 0.2, 16, r * 0.9, 6, "#b07a58", OUT, 3))
        g.append(circle(x, 960 - r * 0.6, r, "#8fd486", width=3, color="#3f8f55"))
        g.append(circle(x - r * 0.3, 960 - r * 0.9, r * 0.25, "#b7f0a4", line=False, extra='opacity="0.7"'))
    # the lawn, in mown stripes
    g.append('<rect y="%d" width="%d" height="%d" fill="url(#%sln)"/>' % (FLOOR_Y, W, H - FLOOR_Y, p))
    y, h, k = FLOOR_Y, 44, 0
    while y < H:
        if k % 2:
            g.append(rect(0, y, W, h, 0, WHITE, extra='opacity="0.12"'))
        y += h
        h = min(h * 1.14, 140)
        k += 1
    g.append(path("M 0 %d L %d %d" % (FLOOR_Y, W, FLOOR_Y), width=3.5, color="#5fa865"))
    # tufts of grass
    for i in range(40):
        x = (i * 257) % W + 20
        yy = FLOOR_Y + 60 + ((i * 131) % 700)
        g.append(path("M %s %s L %s %s M %s %s L %s %s M %s %s L %s %s" % (
            f(x - 10), f(yy), f(x - 16), f(yy - 20), f(x), f(yy), f(x), f(yy - 26), f(x + 10), f(yy),
            f(x + 16), f(yy - 20)), width=4, color="#6fbf6a"))
    # the back of the house: wall, eave, a window and the door, a stone patio
    g.append(rect(-10, 150, 740, FLOOR_Y - 150 + 10, 0, "#fff1e4", OUT, LW))
    for y in range(190, FLOOR_Y, 46):
        g.append(path("M 0 %d L 726 %d" % (y, y), width=2.5, color="#f3d9c4"))
    g.append(poly([(-20, 150), (760, 150), (720, 90), (-20, 90)], "#e98f8f", width=LW))
    g.append(path("M -20 120 L 740 120", width=3, color="#d26f75"))
    g.append(window_at(90, 330))
    dx0, dx1, dy0 = 600, 720, 560
    g.append(rect(dx0 - 18, dy0 - 18, dx1 - dx0 + 40, FLOOR_Y - dy0 + 18, 12, "#fffaf6", OUT, LW))
    g.append(rect(dx0, dy0, dx1 - dx0, FLOOR_Y - dy0, 8, "#9fd8bf", OUT, LW))
    g.append(rect(dx0 + 16, dy0 + 20, dx1 - dx0 - 32, 200, 6, "#d9f1ff", OUT, 3))
    g.append(circle(dx0 + 20, 860, 9, GOLD, width=3))
    g.append(poly([(0, FLOOR_Y), (760, FLOOR_Y), (820, 1250), (0, 1250)], "#eadbd0", width=3.5))
    for x in range(0, 800, 110):
        g.append(path("M %s %d L %s 1250" % (f(x), FLOOR_Y, f(x + 40)), width=3, color="#cdb8ac"))
    g.append(path("M 0 1190 L 790 1190", width=3, color="#cdb8ac"))
    g.append(vignette(p))
    return "\n".join(g)


def g_fence():
    g = []
    x0, x1, base, top = 760, 2160, 1150, 990
    g.append(rect(x0, 1030, x1 - x0, 22, 6, WHITE, OUT, 3.5))
    g.append(rect(x0, 1100, x1 - x0, 22, 6, WHITE, OUT, 3.5))
    for x in range(x0 + 10, x1, 64):
        g.append(path("M %s %s L %s %s L %s %s L %s %s L %s %s Z" % (
            f(x), f(base), f(x), f(top + 18), f(x + 20), f(top), f(x + 40), f(top + 18), f(x + 40), f(base)), WHITE,
            width=3.5))
        g.append(path("M %s %s L %s %s" % (f(x + 8), f(top + 30), f(x + 8), f(base - 10)), width=3, color="#e6e0ee"))
    return "\n".join(g)


def g_flower_bed():
    g = [shadow(360, 1566, 290, 12)]
    colors = ["#ff8fb8", "#ffcf4a", "#b79af0", "#ff8a6e", WHITE, "#ffb8d2"]
    for i, x in enumerate(range(110, 620, 46)):
        h = 70 + (i * 37) % 50
        g.append(path("M %s 1480 Q %s %s %s %s" % (f(x), f(x - 6), f(1480 - h / 2), f(x), f(1480 - h)), width=5,
                      color="#3f8f55"))
        g.append(g_(ellipse(0, 0, 12, 26, "#6cc97a", width=2.5, color="#3f8f55"), "translate(%s %s) rotate(%d)" % (
            f(x + 12), f(1470 - h / 3), 40)))
        c = colors[i % len(colors)]
        if i % 2:
            g.append(path("M %s %s L %s %s L %s %s L %s %s L %s %s Q %s %s %s %s Z" % (
                f(x - 18), f(1480 - h - 30), f(x - 9), f(1480 - h - 14), f(x), f(1480 - h - 34), f(x + 9),
                f(1480 - h - 14), f(x + 18), f(1480 - h - 30), f(x + 18), f(1480 - h + 6), f(x - 18),
                f(1480 - h - 30)), c, width=3))
        else:
            for a in range(0, 360, 60):
                g.append(circle(x + 14 * math.cos(math.radians(a)), 1480 - h - 14 + 14 * math.sin(math.radians(a)),
                                11, c, width=2.5))
            g.append(circle(x, 1480 - h - 14, 8, GOLD if c != GOLD else WHITE, width=2.5))
    g.append(rect(70, 1470, 580, 96, 14, "#d9a27a", OUT, LW))
    g.append(rect(70, 1470, 580, 28, 10, "#e8b98f", OUT, LW))
    for x in range(140, 650, 130):
        g.append(path("M %s 1500 L %s 1560" % (f(x), f(x)), width=3, color="#b88458"))
    return g_("\n".join(g), "translate(0 -80)")


def g_lanterns():
    g = []
    x0, x1, y = 726, 2110, 380
    # a pole at the far end holds the string
    g.append(rect(2098, 360, 24, 800, 8, "#c98a5c", OUT, 3.5))
    g.append(circle(2110, 356, 14, GOLD, width=3))
    sag = 120
    g.append(path("M %d %d Q %s %s %d %d" % (x0, y, f((x0 + x1) / 2), f(y + 2 * sag), x1, y), width=3.5, color=OUT))
    colors = ["#ff8fb8", "#ffcf4a", "#b79af0", "#9fe3c0", "#ffb08a"]
    n = 9
    for i in range(n):
        t = (i + 0.7) / (n + 0.4)
        x = x0 + (x1 - x0) * t
        yy = y + 4 * sag * t * (1 - t)
        c = colors[i % len(colors)]
        g.append(path("M %s %s L %s %s" % (f(x), f(yy), f(x), f(yy + 20)), width=3, color=OUT))
        g.append(circle(x, yy + 56, 58, "#fff4b8", line=False, extra='opacity="0.35"'))
        g.append(ellipse(x, yy + 56, 32, 38, c, width=3.5))
        for k in (-16, 0, 16):
            g.append(path("M %s %s Q %s %s %s %s" % (f(x + k * 0.5), f(yy + 20), f(x + k * 1.6), f(yy + 56),
                                                    f(x + k * 0.5), f(yy + 92)), width=2.5, color=darker(c, 0.2)))
        g.append(rect(x - 14, yy + 14, 28, 10, 4, "#5a4656", OUT, 2.5))
        g.append(rect(x - 12, yy + 90, 24, 9, 4, "#5a4656", OUT, 2.5))
        g.append(ellipse(x - 12, yy + 44, 6, 10, WHITE, line=False, extra='opacity="0.6"'))
    return "\n".join(g)


def g_bench():
    cx = 1020
    g = [shadow(cx, 1250, 230, 16)]
    # back slats and arm rests, painted white-blue
    for k, y in enumerate((1030, 1072, 1114)):
        g.append(rect(cx - 200, y, 400, 30, 10, "#bfe6ff", OUT, 3.5))
    g.append(rect(cx - 212, 1150, 424, 34, 10, "#a9dcfb", OUT, LW))
    g.append(rect(cx - 212, 1180, 424, 14, 6, "#8fc7ee", OUT, 3))
    for side in (-1, 1):
        x = cx + side * 200
        g.append(path("M %s 1010 L %s 1244" % (f(x), f(x)), width=14, color=OUT))
        g.append(path("M %s 1010 L %s 1244" % (f(x), f(x)), width=6, color="#7a6a80"))
        g.append(path("M %s 1116 Q %s 1100 %s 1140" % (f(x), f(x + side * 40), f(x + side * 30)), width=12, color=OUT))
        g.append(path("M %s 1116 Q %s 1100 %s 1140" % (f(x), f(x + side * 40), f(x + side * 30)), width=5,
                      color="#7a6a80"))
    for x in (cx - 150, cx + 150):
        g.append(path("M %s 1192 L %s 1244" % (f(x), f(x)), width=12, color=OUT))
        g.append(path("M %s 1192 L %s 1244" % (f(x), f(x)), width=5, color="#7a6a80"))
    g.append(ellipse(cx - 90, 1138, 48, 22, "#ffd6e6", width=3))
    g.append(shine(cx - 180, 1044, cx + 120, 1044, 5, 0.6))
    return "\n".join(g)


def g_swing():
    cx, top, base = 1520, 660, 1290
    g = [shadow(cx, base + 4, 230, 16)]
    for side in (-1, 1):
        for lean in (70, 150):
            x_top = cx + side * 170
            g.append(path("M %s %s L %s %s" % (f(x_top), f(top), f(x_top + side * (lean - 70) * 0.9 + side * 40),
                                               f(base)), width=18, color=OUT))
            g.append(path("M %s %s L %s %s" % (f(x_top), f(top), f(x_top + side * (lean - 70) * 0.9 + side * 40),
                                               f(base)), width=10, color="#e8b98f"))
    g.append(rect(cx - 220, top - 20, 440, 34, 12, "#d9a27a", OUT, LW))
    for x in (cx - 70, cx + 70):
        g.append(path("M %s %s L %s 1130" % (f(x), f(top + 14), f(x)), width=4, color="#a07050"))
        # flower garland round the ropes
        for y in range(int(top + 60), 1110, 90):
            g.append(circle(x, y, 9, "#ffb8d2", width=2))
    g.append(rect(cx - 96, 1126, 192, 24, 10, "#ff8fb8", OUT, LW))
    g.append(rect(cx - 90, 1146, 180, 10, 5, "#e86f9b", OUT, 2.5))
    return "\n".join(g)


def g_pond():
    cx, cy = 1180, 1480
    g = [ellipse(cx, cy + 6, 300, 96, SHADE, line=False, extra='opacity="0.08"')]
    g.append(ellipse(cx, cy, 296, 92, "#cfc6c0", width=LW))
    g.append(ellipse(cx, cy + 4, 262, 72, "#7ec8ee", width=3.5))
    g.append(ellipse(cx - 40, cy - 8, 200, 44, "#a6dcf8", line=False))
    for k in range(22):
        a = math.radians(k * 360 / 22)
        x, y = cx + 282 * math.cos(a), cy + 84 * math.sin(a)
        g.append(ellipse(x, y, 24, 13, "#e6ddd6" if k % 2 else "#d6ccc4", width=3))
    # lily pads, a flower and a little duck
    for x, y, r in ((cx - 140, cy + 10, 30), (cx + 90, cy + 24, 26), (cx + 160, cy - 16, 20)):
        g.append(path("M %s %s A %s %s 0 1 1 %s %s L %s %s Z" % (
            f(x + r), f(y), f(r), f(r * 0.45), f(x + r * 0.7), f(y - r * 0.32), f(x), f(y)), "#6cc97a", width=3))
    g.append(circle(cx + 90, cy + 16, 10, "#ffb8d2", width=2.5))
    dx, dy = cx - 20, cy - 10
    g.append(ellipse(dx, dy, 40, 22, "#fff1a0", width=3.5))
    g.append(circle(dx + 26, dy - 26, 17, "#fff1a0", width=3.5))
    g.append(path("M %s %s L %s %s L %s %s Z" % (f(dx + 40), f(dy - 30), f(dx + 58), f(dy - 24), f(dx + 40),
                                                 f(dy - 18)), "#ffa25f", width=2.5))
    g.append(circle(dx + 30, dy - 30, 3.5, OUT, line=False))
    g.append(path("M %s %s Q %s %s %s %s" % (f(dx - 20), f(dy - 6), f(dx), f(dy + 6), f(dx + 10), f(dy - 8)), width=3,
                  color="#f0b93a"))
    return g_("\n".join(g), "translate(-210 -90)")


def g_fountain():
    p = "b2f"
    cx, base = 1950, 1330
    g = ['<defs>%s</defs>' % linear(p + "wt", [("0", "#d9f1ff", 1), ("1", "#8fd0f4", 1)])]
    g.append(shadow(cx, base + 4, 180, 18))
    # basin
    g.append(path("M %s %s L %s %s Q %s %s %s %s Q %s %s %s %s Z" % (
        f(cx - 170), f(base - 110), f(cx + 170), f(base - 110), f(cx + 160), f(base), f(cx), f(base), f(cx - 160),
        f(base), f(cx - 170), f(base - 110)), "#e6ddd6", width=LW))
    g.append(ellipse(cx, base - 110, 172, 30, "#d6ccc4", width=LW))
    g.append(ellipse(cx, base - 108, 150, 20, "url(#%swt)" % p, width=3))
    # column and upper bowl
    g.append(rect(cx - 22, 1010, 44, 214, 10, "#e6ddd6", OUT, LW))
    g.append(path("M %s 1000 Q %s 1060 %s 1060 Q %s 1060 %s 1000 Z" % (f(cx - 100), f(cx - 80), f(cx), f(cx + 80),
                                                                   f(cx + 100)), "#e6ddd6", width=LW))
    g.append(ellipse(cx, 1000, 100, 18, "url(#%swt)" % p, width=3.5))
    g.append(rect(cx - 10, 920, 20, 80, 6, "#e6ddd6", OUT, 3.5))
    # water: a jet and falling arcs
    for side in (-1, 1):
        g.append(path("M %s 930 Q %s 880 %s 1000" % (f(cx), f(cx + side * 70), f(cx + side * 90)), width=7,
                      color="#8fd0f4"))
        g.append(path("M %s 1004 Q %s 1000 %s 1200" % (f(cx + side * 100), f(cx + side * 150), f(cx + side * 150)),
                      width=6, color="#8fd0f4", extra='opacity="0.85"'))
    g.append(path("M %d 930 L %d 880" % (cx, cx), width=8, color="#bfe6ff"))
    for x, y in ((cx - 60, 900), (cx + 64, 910), (cx + 150, 1160), (cx - 148, 1150)):
        g.append(circle(x, y, 6, "#d9f1ff", width=2))
    g.append(shine(cx - 130, base - 70, cx - 110, base - 20, 7, 0.6))
    return "\n".join(g)


def g_parasol_table():
    cx = 360
    g = [shadow(cx, 1322, 200, 18)]
    # pole, table and two chairs
    g.append(path("M %d 760 L %d 1310" % (cx, cx), width=12, color=OUT))
    g.append(path("M %d 760 L %d 1310" % (cx, cx), width=5, color="#f6d99a"))
    for side in (-1, 1):
        x = cx + side * 170
        g.append(rect(x - 40, 1080, 80, 110, 16, "#9fe3c0", OUT, LW))
        g.append(rect(x - 52, 1180, 104, 24, 10, "#86d6ae", OUT, LW))
        for lx in (x - 40, x + 40):
            g.append(path("M %s 1204 L %s 1300" % (f(lx), f(lx)), width=10, color=OUT))
            g.append(path("M %s 1204 L %s 1300" % (f(lx), f(lx)), width=4, color=WHITE))
    g.append(ellipse(cx, 1170, 130, 22, WHITE, width=LW))
    for lx in (cx - 90, cx + 90):
        g.append(path("M %s 1190 L %s 1310" % (f(lx), f(lx + (lx - cx) * 0.2)), width=10, color=OUT))
        g.append(path("M %s 1190 L %s 1310" % (f(lx), f(lx + (lx - cx) * 0.2)), width=4, color=WHITE))
    # a glass of lemonade on the table
    g.append(path("M %s 1120 L %s 1120 L %s 1164 L %s 1164 Z" % (f(cx + 30), f(cx + 62), f(cx + 58), f(cx + 34)),
                  "#fff1a0", width=3))
    g.append(circle(cx + 60, 1118, 9, "#ffcf4a", width=2.5))
    # the parasol, striped
    d = "M %s 860 Q %s 720 %s 700 Q %s 720 %s 860 Z" % (f(cx - 250), f(cx - 200), f(cx), f(cx + 200), f(cx + 250))
    g.append(path(d, "#ff8fb8", width=LW))
    g.append('<clipPath id="b2pc"><path d="%s"/></clipPath>' % d)
    stripes = "".join(poly([(cx + k * 100 - 12, 860), (cx + k * 100 + 40, 860), (cx + k * 12 + 4, 700),
                            (cx + k * 12 - 4, 700)], WHITE, width=0, color="none") for k in (-2, 0, 2))
    g.append(g_(stripes, extra='clip-path="url(#b2pc)" opacity="0.9"'))
    g.append(path(d, "none", width=LW))
    scallop = "M %s 860" % f(cx - 250)
    for k in range(5):
        xa = cx - 250 + k * 100
        scallop += " Q %s 890 %s 860" % (f(xa + 50), f(xa + 100))
    g.append(path(scallop, "#ffb8d2", width=LW))
    g.append(circle(cx, 694, 12, GOLD, width=3))
    return "\n".join(g)


# ---------------------------------------------------------------------------------------------------
# The room list: each room with its items in table order. (name, drawing, sorting order) per item; the
# sorting order puts the wall pieces behind, then what stands against the wall, then what stands in front.

ROOMS = [
    ("Bedroom", bedroom_bg, [
        ("Curtains", b_curtains, 12),
        ("Plant", b_plant, 22),
        ("Wall Art", b_wall_art, 12),
        ("Bed", b_bed, 30),
        ("Rug", b_rug, 5),
        ("Lamp", b_lamp, 20),
        ("Wardrobe", b_wardrobe, 20),
        ("Dressing Table", b_dressing_table, 20),
        ("Chandelier", b_chandelier, 40),
    ]),
    ("Living Room", living_bg, [
        ("Plant", l_plant, 22),
        ("Wall Clock", l_clock, 12),
        ("Coffee Table", l_coffee_table, 34),
        ("Armchair", l_armchair, 30),
        ("Sofa", l_sofa, 24),
        ("Bookshelf", l_bookshelf, 20),
        ("Fireplace", l_fireplace, 20),
        ("Television", l_television, 12),
    ]),
    ("Garden", garden_bg, [
        ("Flower Bed", g_flower_bed, 40),
        ("Lanterns", g_lanterns, 14),
        ("Fence", g_fence, 4),
        ("Bench", g_bench, 24),
        ("Swing", g_swing, 26),
        ("Pond", g_pond, 8),
        ("Fountain", g_fountain, 28),
        ("Parasol Table", g_parasol_table, 30),
    ]),
]

BG_ORDER = -100       # the empty room, behind everything
EFFECT_ORDER = 42     # the celebration sparkles: over every item, under the pooled effects (45)


# ---------------------------------------------------------------------------------------------------
# Small pictures of the room list and the celebration

def sparkle():
    """A gold-white four-point star with a soft glow, 128 x 128."""
    c = 64
    return ('<defs>%s</defs>' % radial("rsg", [("0", "#fff6b0", 0.95), ("0.45", "#ffe37a", 0.45), ("1", "#ffe37a", 0)]) +
            circle(c, c, 62, "url(#rsg)", line=False) +
            '<polygon points="%s" fill="#fffbe6" stroke="#f0b93a" stroke-width="3" stroke-linejoin="round"/>' % (
                star_points(c, c, 56, 11, 4, rot=-90)) +
            '<polygon points="%s" fill="#ffffff" opacity="0.9"/>' % star_points(c, c, 26, 6, 4, rot=-45) +
            circle(c, c, 7, WHITE, line=False))


def padlock(cx, cy, s, body="#ffcf4a", line=OUT):
    """A padlock centred at (cx, cy), about 100 * s tall."""
    g = [path("M %s %s L %s %s A %s %s 0 0 1 %s %s L %s %s" % (
        f(cx - 26 * s), f(cy), f(cx - 26 * s), f(cy - 22 * s), f(26 * s), f(26 * s), f(cx + 26 * s), f(cy - 22 * s),
        f(cx + 26 * s), f(cy)), width=15 * s, color=line),
         path("M %s %s L %s %s A %s %s 0 0 1 %s %s L %s %s" % (
             f(cx - 26 * s), f(cy), f(cx - 26 * s), f(cy - 22 * s), f(26 * s), f(26 * s), f(cx + 26 * s),
             f(cy - 22 * s), f(cx + 26 * s), f(cy)), width=8 * s, color="#e6e0ee"),
         rect(cx - 44 * s, cy - 6 * s, 88 * s, 66 * s, 14 * s, body, line, 4),
         rect(cx - 34 * s, cy + 2 * s, 20 * s, 50 * s, 8 * s, WHITE, extra='opacity="0.35"'),
         circle(cx, cy + 20 * s, 9 * s, line, line=False),
         rect(cx - 4 * s, cy + 22 * s, 8 * s, 20 * s, 3 * s, line)]
    return "\n".join(g)


def lock_plate():
    """Laid over a locked room's 360 x 240 icon: a dim plum plate with a padlock on a round tag."""
    g = [rect(0, 0, 360, 240, 25, "#4a2f3f", extra='opacity="0.55"')]
    g.append(circle(180, 124, 70, "#b79af0", width=4, color=WHITE))
    g.append(circle(180, 124, 60, "none", width=3, color=OUT, extra='opacity="0.35"'))
    g.append(padlock(180, 116, 0.9))
    return "\n".join(g)


def room_icon(bg, items, p):
    """The furnished room, shrunk to 360 x 240 (the band y 180..1620 of the scene), with rounded corners."""
    vy, vh = 180, 1440
    clip = '<clipPath id="%sri">%s</clipPath>' % (p, rect(0, vy, W, vh, 150, "#000"))
    body = clip + '<g clip-path="url(#%sri)">%s%s</g>' % (p, bg, "".join(b for b, _ in items))
    body += rect(6, vy + 6, W - 12, vh - 12, 146, "none", WHITE, 12)
    body += rect(1, vy + 1, W - 2, vh - 2, 150, "none", OUT, 6)
    return body, (0, vy, W, vh)


# Items too long to read when shrunk whole show a part of themselves in their icon: (x, y, w, h) of the scene.
ICON_VIEW = {
    ("Garden", "Fence"): (756, 980, 316, 178),
    ("Garden", "Lanterns"): (1222, 455, 392, 170),
}
# Flat things lying on the floor are seen more from above in their icon: their height is stretched by this.
ICON_STRETCH = {
    ("Bedroom", "Rug"): 2.2,
    ("Garden", "Pond"): 1.5,
}


def fitted_icon(body, view=None, stretch=1.0):
    if view is not None:
        x, y, w, h = view
        clip = '<clipPath id="iv">%s</clipPath>' % rect(x, y, w, h, 0, "#000")
        body = clip + g_(body, extra='clip-path="url(#iv)"')
    else:
        x, y, w, h = crop_box(body, W, H, pad=0)
    if stretch != 1.0:
        cy = y + h / 2
        body = g_(body, "translate(0 %s) scale(1 %s) translate(0 %s)" % (f(cy), f(stretch), f(-cy)))
        y, h = cy - h * stretch / 2, h * stretch
    k = ICON_FIT / max(w, h)
    return '<g transform="translate(%s %s) scale(%s) translate(%s %s)">%s</g>' % (
        f(ICON / 2), f(ICON / 2), f(k), f(-(x + w / 2)), f(-(y + h / 2)), body)


def effect_sparkles(index):
    """Where the celebration's sparkles sit, world units, with their scale: spread over both screens."""
    spots = [(-8.6, 4.4, 1.0), (-5.8, 1.2, 0.7), (-3.4, 5.6, 0.8), (-1.2, 2.0, 1.2), (1.4, 5.0, 0.75),
             (3.6, 1.6, 1.0), (5.8, 4.8, 0.9), (8.4, 2.2, 0.7), (-7.0, -3.0, 0.8), (-2.4, -4.2, 0.9),
             (2.6, -3.4, 0.7), (7.2, -4.0, 1.0)]
    # a little different in each room, so two rooms never celebrate identically
    return [(x + 0.3 * ((i + index) % 3 - 1), y - 0.2 * ((i * 2 + index) % 3 - 1), s) for i, (x, y, s) in
            enumerate(spots)]


# Each sparkle also throws out a few small ones once, whenever the celebration is shown.
BURST = {"type": "ParticleSystem", "sprite": "Sprites/Rooms/sparkle", "startColor": [1, 0.98, 0.85, 1],
         "startColorMax": [1, 0.78, 0.9, 1], "startSize": [0.18, 0.42], "startLifetime": [0.7, 1.3],
         "startSpeed": [0.8, 2.2], "startRotation": [0, 45], "emissionRate": 30, "maxParticles": 16, "duration": 0.4,
         "looping": False, "playOnAwake": True, "gravity": 0.8, "shapeRadius": 0.2, "spreadAngle": 360,
         "endSizeScale": 0.2, "fadeOut": True, "worldSpace": True, "sortingOrder": EFFECT_ORDER + 1}


def template(index, placed):
    """The room template "RoomManager/RoomPrefab <index + 1>" as a JSON tree."""
    items = []
    for k, (sprite, (wx, wy), order) in enumerate(placed):
        items.append({"name": "Item %d" % k, "transform": {"position": [round(wx, 3), round(wy, 3), 0]},
                      "components": [{"type": "SpriteRenderer", "sprite": sprite, "sortingOrder": order}]})
    sparkles = []
    for i, (x, y, s) in enumerate(effect_sparkles(index)):
        sparkles.append({"name": "Sparkle %d" % i,
                         "transform": {"position": [round(x, 2), round(y, 2), 0], "scale": [s, s, 1]},
                         "components": [{"type": "SpriteRenderer", "sprite": "Sprites/Rooms/sparkle",
                                         "sortingOrder": EFFECT_ORDER}],
                         "children": [{"name": "Burst", "components": [BURST]}]})
    return {
        "name": "RoomPrefab %d" % (index + 1),
        "components": [{"type": "RoomController", "index": index,
                        "items": ["Items/Item %d" % k for k in range(len(placed))], "effectAll": "EffectAll"}],
        "children": [
            {"name": "Background", "transform": {"position": [0, 0, 0]},
             "components": [{"type": "SpriteRenderer", "sprite": "Sprites/Rooms/Room %d/bg" % index,
                             "sortingOrder": BG_ORDER}]},
            {"name": "Items", "children": items},
            {"name": "EffectAll", "active": False, "children": sparkles},
        ],
    }


def dump_json(tree):
    """Indented JSON with arrays of plain numbers kept on one line ([x, y, z], colours, ranges)."""
    text = json.dumps(tree, indent=2)
    number = r"-?\d+(?:\.\d+)?(?:e-?\d+)?"
    flat = re.compile(r"\[\s*(%s(?:,\s*%s)*)\s*\]" % (number, number))
    return flat.sub(lambda m: "[" + ", ".join(v.strip() for v in m.group(1).split(",")) + "]", text) + "\n"


def check_table(repo):
    """The room table must name the items drawn here, in the same order, with the icon paths used here."""
    with open(os.path.join(repo, "assets/Data/RoomData.json")) as fh:
        table = json.load(fh)["lstRoomData"]
    if len(table) != len(ROOMS):
        raise SystemExit("RoomData.json has %d rooms, the art draws %d" % (len(table), len(ROOMS)))
    for r, (entry, (name, _, items)) in enumerate(zip(table, ROOMS)):
        if entry["nameRoom"] != name or entry["iconRoom"] != "Sprites/Rooms/Room %d" % r:
            raise SystemExit("RoomData.json room %d: expected %r with icon Sprites/Rooms/Room %d" % (r, name, r))
        names = [i["nameItem"] for i in entry["info"]]
        if names != [n for n, _, _ in items]:
            raise SystemExit("RoomData.json room %d items %r; the art draws %r" % (r, names, [n for n, _, _ in items]))
        for k, info in enumerate(entry["info"]):
            if info["iconItem"] != "Sprites/Rooms/Room %d/Item %d" % (r, k):
                raise SystemExit("RoomData.json room %d item %d: icon should be Sprites/Rooms/Room %d/Item %d" % (
                    r, k, r, k))


def make(write, place):
    repo = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    check_table(repo)
    write("art/Sprites/Rooms/sparkle.svg", svg_doc(sparkle(), 0, 0, 128, 128))
    write("art/Sprites/Rooms/lock.svg", svg_doc(lock_plate(), 0, 0, ROOM_ICON_W, ROOM_ICON_H))
    for r, (name, draw_bg, items) in enumerate(ROOMS):
        folder = "Sprites/Rooms/Room %d" % r
        bg = draw_bg()
        write("art/%s/bg.svg" % folder, svg_doc(bg, 0, 0, W, H))
        placed, bodies = [], []
        for k, (item_name, draw, order) in enumerate(items):
            body = draw()
            # the crop's padding never reaches past the room's edges
            x, y, w, h = crop_box(body, W, H)
            x0, y0, x1, y1 = max(0, x), max(0, y), min(W, x + w), min(H, y + h)
            box = x, y, w, h = x0, y0, x1 - x0, y1 - y0
            if y + h > ITEMS_BOTTOM:
                raise SystemExit("%s / %s reaches y %d, below %d" % (name, item_name, y + h, ITEMS_BOTTOM))
            write("art/%s/Placed %d.svg" % (folder, k), svg_doc(body, *box))
            icon = fitted_icon(body, ICON_VIEW.get((name, item_name)), ICON_STRETCH.get((name, item_name), 1.0))
            write("art/%s/Item %d.svg" % (folder, k), svg_doc(icon, 0, 0, ICON, ICON))
            placed.append(("%s/Placed %d" % (folder, k), world(x + w / 2, y + h / 2), order))
            bodies.append((body, order))
        # the room list's icon draws the items in their sorting order, as the room does
        ordered = sorted(bodies, key=lambda b: b[1])
        icon, (vx, vy, vw, vh) = room_icon(bg, ordered, "r%d" % r)
        write("art/%s.svg" % folder, svg_doc(icon, vx, vy, vw, vh, ROOM_ICON_W, ROOM_ICON_H))
        write("assets/RoomManager/RoomPrefab %d.json" % (r + 1), dump_json(template(r, placed)))
