"""Shared panel pictures: the loading screen, the menu room, buttons and switches the game tints,
settings glyphs, stars, flags of the language list and the touch ripple with its little skeleton.

Sizes are pixels at the 1080 x 1920 reference. Nine-slice pictures keep their middles plain (nothing
but colour that changes across the stretched direction only), so they stretch cleanly.
"""
import math
import random

from .common import OUT, WHITE, path, circle, ellipse, radial, linear, blur_filter, star_points, lighter, darker, \
    f, svg_doc
from .skeleton import SkeletonBuilder

PINK, ROSE, CORAL, LILAC, GOLD, GREEN = "#ff8fb8", "#ff5f8f", "#ff8a6e", "#b79af0", "#ffcf4a", "#5fd68a"
ICON_LINE = 3.5  # outline of the white glyphs

# name -> (left, top, right, bottom) nine-slice borders, for reference
NINE_SLICE = {"bar_frame": (36, 36, 36, 36), "bar_fill": (36, 36, 36, 36), "btn_pill": (64, 64, 64, 64),
              "slider_track": (18, 18, 18, 18), "slider_fill": (18, 18, 18, 18)}


def rect(x, y, w, h, rx, fill, stroke=None, sw=3, extra=""):
    s = ' stroke="%s" stroke-width="%s" stroke-linejoin="round"' % (stroke, f(sw)) if stroke else ""
    return '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"%s%s/>' % (
        f(x), f(y), f(w), f(h), f(rx), fill, s, (" " + extra) if extra else "")


def sparkle4(cx, cy, r, fill=WHITE, opacity=1, rot=0):
    """A slim four-point twinkle."""
    return '<polygon points="%s" fill="%s" opacity="%s"/>' % (star_points(cx, cy, r, r * 0.22, 4, rot=rot), fill,
                                                                 f(opacity))


def arc_d(cx, cy, r, a0, a1):
    """An arc path from angle a0 to a1 (degrees, clockwise on screen, 0 = +x)."""
    x0, y0 = cx + r * math.cos(math.radians(a0)), cy + r * math.sin(math.radians(a0))
    x1, y1 = cx + r * math.cos(math.radians(a1)), cy + r * math.sin(math.radians(a1))
    large = 1 if abs(a1 - a0) > 180 else 0
    sweep = 1 if a1 > a0 else 0
    return "M %s %s A %s %s 0 %d %d %s %s" % (f(x0), f(y0), f(r), f(r), large, sweep, f(x1), f(y1))


# ---------------------------------------------------------------------------------------------------
# White glyphs. Each is a list of shapes drawn twice: in plum grown by the outline, then in white, so
# overlapping shapes share one outline around their union.

def glyph(shapes, details=""):
    """shapes: ("fill", d, round) filled paths (corners rounded by `round`) or ("line", d, width) strokes."""
    back, front = [], []
    for kind, d, w in shapes:
        rule = ' fill-rule="evenodd"' if "Z M" in d or "z m" in d else ""
        if kind == "fill":
            back.append('<path d="%s" fill="%s"%s stroke="%s" stroke-width="%s" stroke-linejoin="round"/>' % (
                d, OUT, rule, OUT, f(w + 2 * ICON_LINE)))
            front.append('<path d="%s" fill="%s"%s stroke="%s" stroke-width="%s" stroke-linejoin="round"/>' % (
                d, WHITE, rule, WHITE, f(max(w, 0.01))))
        else:
            back.append(path(d, width=w + 2 * ICON_LINE, color=OUT))
            front.append(path(d, width=w, color=WHITE))
    return "\n".join(back + front) + details


def circle_d(cx, cy, r, ccw=False):
    s = 0 if ccw else 1
    return "M %s %s A %s %s 0 1 %d %s %s A %s %s 0 1 %d %s %s Z" % (
        f(cx - r), f(cy), f(r), f(r), s, f(cx + r), f(cy), f(r), f(r), s, f(cx - r), f(cy))


def gear_d(cx, cy, r_out, r_root, teeth=8):
    pts = []
    step = 360 / teeth
    for i in range(teeth):
        a = i * step - 90
        for r, da in ((r_root, -step * 0.3), (r_out, -step * 0.17), (r_out, step * 0.17), (r_root, step * 0.3)):
            pts.append((cx + r * math.cos(math.radians(a + da)), cy + r * math.sin(math.radians(a + da))))
    d = "M %s %s" % (f(pts[0][0]), f(pts[0][1]))
    for i in range(1, len(pts)):
        x, y = pts[i]
        if i % 4 == 0:  # root arc from the previous tooth
            d += " A %s %s 0 0 1 %s %s" % (f(r_root), f(r_root), f(x), f(y))
        else:
            d += " L %s %s" % (f(x), f(y))
    d += " A %s %s 0 0 1 %s %s Z" % (f(r_root), f(r_root), f(pts[0][0]), f(pts[0][1]))
    return d


def icon_settings():
    return glyph([("fill", gear_d(48, 48, 38, 29) + " " + circle_d(48, 48, 12), 3)])


def icon_home():
    house = ("M 48 12 L 88 46 L 78 46 L 78 84 L 58 84 L 58 62 L 38 62 L 38 84 L 18 84 L 18 46 L 8 46 Z")
    return glyph([("fill", "M 63 34 L 63 18 L 74 18 L 74 34 Z", 3), ("fill", house, 4)])


def icon_sound():
    spk = "M 9 37 L 24 37 L 42 20 L 42 76 L 24 59 L 9 59 Z"
    return glyph([("fill", spk, 5), ("line", arc_d(44, 48, 18, -42, 42), 6), ("line", arc_d(44, 48, 35, -46, 46), 6)])


def icon_music():
    heads = []
    for cx, cy in ((30, 70), (70, 62)):
        heads.append(("fill", "M %s %s a 13 10 -20 1 0 26 0 a 13 10 -20 1 0 -26 0 Z" % (f(cx - 13), f(cy)), 1))
    stems = [("line", "M 41 67 L 41 26", 7), ("line", "M 81 59 L 81 18", 7)]
    beam = [("fill", "M 41 22 L 81 14 L 81 28 L 41 36 Z", 3)]
    return glyph(stems + beam + heads)


def icon_vibra():
    d_phone = "M 41 14 L 55 14 Q 62 14 62 21 L 62 75 Q 62 82 55 82 L 41 82 Q 34 82 34 75 L 34 21 Q 34 14 41 14 Z"
    buzz_l = "M 22 30 L 14 38 L 22 48 L 14 58 L 22 66"
    buzz_r = "M 74 30 L 82 38 L 74 48 L 82 58 L 74 66"
    details = (rect(39.5, 21, 17, 46, 3, "none", OUT, 2.5) + circle(48, 74.5, 2.8, OUT, line=False))
    return glyph([("fill", d_phone, 2), ("line", buzz_l, 5), ("line", buzz_r, 5)], details)


def icon_language():
    lines = [ellipse(48, 48, 16, 38, "none", width=3), path("M 48 10 L 48 86 M 10 48 L 86 48", width=3),
             path("M 16 28 Q 48 38 80 28 M 16 68 Q 48 58 80 68", width=3)]
    return glyph([("fill", circle_d(48, 48, 38), 0)], "\n" + "\n".join(lines))


def icon_check():
    return glyph([("line", "M 16 50 L 38 72 L 80 26", 14)])


def icon_play():
    return glyph([("fill", "M 32 18 L 78 48 L 32 78 Z", 12)])


def icon_back():
    return glyph([("fill", "M 12 48 L 44 18 L 44 36 L 84 36 L 84 60 L 44 60 L 44 78 Z", 6)])


# ---------------------------------------------------------------------------------------------------
# Buttons and bars

def btn_pill():
    """Neutral greys so a multiplied tint reads as a lit button with a shaded lip."""
    w, h = 320, 128
    g = ['<defs>%s</defs>' % linear("pb", [("0", "#f6f6f6", 1), ("0.5", "#e9e9e9", 1), ("1", "#d8d8d8", 1)])]
    g.append(rect(4, 14, w - 8, h - 18, 54, "#a2a2a2", "#7e7e7e", 4))
    g.append(rect(4, 4, w - 8, h - 22, 51, "url(#pb)", "#7e7e7e", 4))
    g.append(rect(38, 14, w - 76, 28, 14, WHITE, extra='opacity="0.95"'))
    return "\n".join(g)


def btn_round():
    g = ['<defs>%s</defs>' % linear("rb", [("0", "#f6f6f6", 1), ("0.5", "#e9e9e9", 1), ("1", "#d8d8d8", 1)])]
    g.append(circle(64, 68, 56, "#a2a2a2", width=4, color="#7e7e7e"))
    g.append(circle(64, 59, 55, "url(#rb)", width=4, color="#7e7e7e"))
    g.append(ellipse(64, 28, 32, 12, WHITE, line=False, extra='opacity="0.95"'))
    return "\n".join(g)


def bar_frame():
    g = ['<defs>%s<clipPath id="bt">%s</clipPath></defs>' % (
        linear("bf", [("0", "#2a1420", 0.72), ("1", "#4a2f3f", 0.55)]), rect(3, 3, 834, 66, 33, "#000"))]
    g.append(rect(3, 3, 834, 66, 33, "url(#bf)"))
    # inner shade along the top of the groove
    g.append('<g clip-path="url(#bt)">%s</g>' % rect(3, -6, 834, 24, 12, "#1c0c16", extra='opacity="0.35"'))
    g.append(rect(3, 3, 834, 66, 33, "none", "#ffe6f1", 4, 'stroke-opacity="0.9"'))
    return "\n".join(g)


def bar_fill():
    g = ['<defs>%s%s<clipPath id="fc">%s</clipPath></defs>' % (
        linear("ff", [("0", "#ff9cc8", 1), ("1", CORAL, 1)], x2="1", y2="0"),
        linear("fs", [("0", "#ffffff", 0), ("0.6", "#ffffff", 0), ("1", "#b8324f", 0.3)]),
        rect(7, 7, 826, 58, 29, "#000"))]
    g.append(rect(7, 7, 826, 58, 29, "url(#ff)"))
    g.append(rect(7, 7, 826, 58, 29, "url(#fs)"))
    g.append(rect(24, 15, 792, 11, 5.5, WHITE, extra='opacity="0.6"'))
    g.append(rect(7, 7, 826, 58, 29, "none", "#e0566e", 3))
    return "\n".join(g)


def toggle(on):
    body = GREEN if on else "#cbc0dc"
    line = darker(body, 0.4)
    g = ['<defs>%s%s</defs>' % (radial("kn", [("0", "#ffffff", 1), ("0.7", "#ffffff", 1), ("1", "#e8e2f0", 1)],
                                       cx="45%", cy="40%"), blur_filter("ks", 2))]
    g.append(rect(3, 9, 162, 72, 36, darker(body, 0.25), line, 3))
    g.append(rect(3, 3, 162, 72, 36, body, line, 3))
    g.append('<clipPath id="tc">%s</clipPath>' % rect(3, 3, 162, 72, 36, "#000"))
    g.append('<g clip-path="url(#tc)">%s</g>' % rect(3, -10, 162, 26, 13, darker(body, 0.3), extra='opacity="0.35"'))
    kx = 126 if on else 42
    g.append(circle(kx, 44, 29, "#2a1420", line=False, extra='opacity="0.3" filter="url(#ks)"'))
    g.append(circle(kx, 39, 29, "url(#kn)", width=3, color=line))
    g.append(ellipse(kx - 7, 28, 12, 6, WHITE, line=False, extra='opacity="0.9"'))
    if on:  # a little mark on the lit side
        g.append(path("M 34 40 L 44 50 L 60 30", width=6, color=WHITE))
    else:
        g.append(circle(124, 39, 11, "none", width=5, color=lighter(line, 0.35)))
    return "\n".join(g)


def slider_track():
    g = ['<defs><clipPath id="sc">%s</clipPath></defs>' % rect(3, 3, 554, 30, 15, "#000")]
    g.append(rect(3, 3, 554, 30, 15, "#c7b6e3"))
    g.append('<g clip-path="url(#sc)">%s</g>' % rect(3, 9, 554, 30, 15, "#e8def6"))
    g.append(rect(3, 3, 554, 30, 15, "none", "#a58fca", 3))
    return "\n".join(g)


def slider_fill():
    g = ['<defs>%s</defs>' % linear("sf", [("0", "#ffb3d1", 1), ("1", "#ff7fae", 1)])]
    g.append(rect(3, 3, 554, 30, 15, "url(#sf)", "#e05a8e", 3))
    g.append(rect(14, 8, 532, 7, 3.5, WHITE, extra='opacity="0.6"'))
    return "\n".join(g)


def slider_knob():
    g = ['<defs>%s%s</defs>' % (blur_filter("ds", 2.5), radial("kw", [("0", "#ffffff", 1), ("0.75", "#ffffff", 1),
                                                                       ("1", "#f1e8f4", 1)], cx="45%", cy="40%"))]
    g.append(circle(42, 46, 31, "#2a1420", line=False, extra='opacity="0.3" filter="url(#ds)"'))
    g.append(circle(42, 40, 33, PINK, width=3, color="#d9568a"))
    g.append(circle(42, 40, 23, "url(#kw)", width=2.5, color="#d9568a"))
    g.append(ellipse(35, 31, 8, 5, WHITE, line=False, extra='opacity="0.9" transform="rotate(-30 35 31)"'))
    return "\n".join(g)


# ---------------------------------------------------------------------------------------------------
# Stars, no-connection, ribbon, ring, ripple

def star(full):
    pts = star_points(70, 74, 52, 27)
    lip_pts = star_points(70, 80, 52, 27)
    if full:
        fill, lip, line, shine = "url(#sg)", "#e0921a", OUT, "#fffbe0"
        defs = radial("sg", [("0", "#fff3a6", 1), ("0.55", "#ffd84a", 1), ("1", "#f5b02a", 1)], cx="42%", cy="38%")
    else:
        fill, lip, line, shine = "url(#sg)", "#b9abcf", "#8c7aa8", "#ffffff"
        defs = radial("sg", [("0", "#f4effa", 1), ("0.6", "#e2d9ef", 1), ("1", "#d2c6e4", 1)], cx="42%", cy="38%")
    g = ['<defs>%s</defs>' % defs]
    grow = 16
    g.append('<polygon points="%s" fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>' % (
        lip_pts, line, line, f(grow + 9)))
    g.append('<polygon points="%s" fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>' % (
        pts, line, line, f(grow + 9)))
    g.append('<polygon points="%s" fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>' % (
        lip_pts, lip, lip, f(grow)))
    g.append('<polygon points="%s" fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>' % (
        pts, fill, fill, f(grow)))
    # shine on the upper left arm
    g.append(path("M 44 52 Q 50 40 62 30", width=8, color=shine, extra='opacity="0.85"'))
    g.append(circle(40, 62, 4.5, shine, line=False, extra='opacity="0.85"'))
    return "\n".join(g)


def no_wifi():
    plum = "#6a4460"
    g = []
    cx, cy = 110, 160
    for r in (38, 74, 110):
        g.append(path(arc_d(cx, cy - 8, r * 0.9, -135, -45), width=20, color=plum))
    g.append(circle(cx, cy - 4, 14, plum, line=False))
    # the slash, parted from the arcs by a white edge
    g.append(path("M 36 36 L 184 184", width=34, color=WHITE))
    g.append(path("M 36 36 L 184 184", width=22, color=ROSE))
    g.append(path("M 40 36 L 180 176", width=5, color="#ffb0c6", extra='opacity="0.8"'))
    return "\n".join(g)


def popup_ribbon():
    tail = darker(PINK, 0.12)
    fold = darker(PINK, 0.42)
    line = darker(PINK, 0.55)
    g = ['<defs>%s</defs>' % linear("rg", [("0", "#ffb3d1", 1), ("0.5", PINK, 1), ("1", "#f77aa8", 1)])]
    for mirror in (False, True):
        t = ' transform="matrix(-1 0 0 1 720 0)"' if mirror else ""
        g.append('<g%s>' % t)
        g.append(path("M 6 46 L 112 46 L 112 140 L 6 140 L 36 93 Z", tail, width=3.5, color=line))
        g.append(path("M 64 56 L 96 56 M 64 130 L 96 130", width=3, color=WHITE, extra='opacity="0.55" '
                      'stroke-dasharray="8 7"'))
        g.append(path("M 80 112 L 112 112 L 112 140 Z", fold, width=3.5, color=line))
        g.append('</g>')
    g.append(rect(80, 10, 560, 104, 14, "url(#rg)", line, 3.5))
    g.append(rect(96, 18, 528, 30, 12, WHITE, extra='opacity="0.28"'))
    g.append(path("M 98 24 L 622 24 M 98 100 L 622 100", width=3, color=WHITE,
                  extra='opacity="0.6" stroke-dasharray="10 8"'))
    return "\n".join(g)


def select_ring():
    g = ['<defs>%s</defs>' % blur_filter("rg", 4)]
    g.append(rect(8, 8, 188, 132, 22, "none", "#ffe27a", 14, 'opacity="0.7" filter="url(#rg)"'))
    g.append(rect(8, 8, 188, 132, 22, "none", "#c98a14", 11))
    g.append(rect(8, 8, 188, 132, 22, "none", GOLD, 7))
    g.append(path("M 24 9 L 120 9", width=2.5, color="#fff4c0", extra='opacity="0.9"'))
    return "\n".join(g)


def ripple():
    g = ['<defs>%s</defs>' % radial("rp", [("0", WHITE, 0), ("0.45", WHITE, 0), ("0.8", WHITE, 0.45),
                                           ("0.875", WHITE, 0.6), ("0.876", WHITE, 0)], r="50%")]
    g.append(circle(80, 80, 80, "url(#rp)", line=False))
    g.append(circle(80, 80, 70, "none", width=14, color=WHITE))
    return "\n".join(g)


# ---------------------------------------------------------------------------------------------------
# Flags: the picture inside a 4 px white border with rounded corners and a thin plum line.

FW, FH = 180, 120
IX, IY, IW, IH = 7, 7, 166, 106  # the flag's own picture, inside the border


def flag(inner, p):
    g = ['<defs><clipPath id="%sc">%s</clipPath>%s</defs>' % (
        p, rect(IX, IY, IW, IH, 9, "#000"), linear(p + "gl", [("0", WHITE, 0.3), ("0.5", WHITE, 0.06), ("1", WHITE, 0)]))]
    g.append(rect(1.5, 1.5, FW - 3, FH - 3, 14, WHITE, OUT, 3))
    g.append('<g clip-path="url(#%sc)">' % p)
    g.append('<g transform="translate(%s %s)">%s</g>' % (f(IX), f(IY), inner))
    g.append(rect(IX, IY, IW, IH * 0.5, 0, "url(#%sgl)" % p))
    g.append('</g>')
    g.append(rect(IX, IY, IW, IH, 9, "none", "#000000", 1.2, 'stroke-opacity="0.12"'))
    return "\n".join(g)


def bands(colors, vertical):
    n = len(colors)
    out = []
    for i, c in enumerate(colors):
        if vertical:
            out.append('<rect x="%s" y="0" width="%s" height="%s" fill="%s"/>' % (f(IW * i / n), f(IW / n + 0.5), IH, c))
        else:
            out.append('<rect x="0" y="%s" width="%s" height="%s" fill="%s"/>' % (f(IH * i / n), IW, f(IH / n + 0.5), c))
    return "".join(out)


def flag_uk():
    blue, red = "#2f4d9c", "#e0384a"
    w, h = IW, IH

    def bar(d, width, color):
        return '<path d="%s" fill="none" stroke="%s" stroke-width="%s"/>' % (d, color, f(width))

    diag = "M 0 0 L %s %s M %s 0 L 0 %s" % (w, h, w, h)
    cross = "M %s 0 L %s %s M 0 %s L %s %s" % (f(w / 2), f(w / 2), h, f(h / 2), w, f(h / 2))
    return ('<rect width="%s" height="%s" fill="%s"/>' % (w, h, blue) + bar(diag, 24, WHITE) + bar(diag, 8, red) +
            bar(cross, 34, WHITE) + bar(cross, 18, red))


def flag_es():
    red, yellow = "#d9283a", "#ffc530"
    body = ('<rect width="%s" height="%s" fill="%s"/>' % (IW, IH, red) +
            '<rect y="%s" width="%s" height="%s" fill="%s"/>' % (f(IH / 4), IW, f(IH / 2), yellow))
    # a tiny plain shield with a crown, off-centre towards the hoist
    sx, sy = 50, 54
    body += path("M %s %s L %s %s L %s %s Q %s %s %s %s Q %s %s %s %s Z" % (
        f(sx - 10), f(sy - 10), f(sx + 10), f(sy - 10), f(sx + 10), f(sy + 4), f(sx + 10), f(sy + 14), f(sx),
        f(sy + 16), f(sx - 10), f(sy + 14), f(sx - 10), f(sy + 4)), "#c8283a", width=2, color="#a8741a")
    body += rect(sx - 9, sy - 9, 9, 11, 1, "#f2b630")
    body += rect(sx + 0.5, sy + 2, 9, 11, 1, "#f2b630")
    body += path("M %s %s L %s %s L %s %s L %s %s L %s %s L %s %s Z" % (
        f(sx - 9), f(sy - 12), f(sx - 9), f(sy - 19), f(sx - 4), f(sy - 15), f(sx), f(sy - 20), f(sx + 4), f(sy - 15),
        f(sx + 9), f(sy - 19)) + " L %s %s Z" % (f(sx + 9), f(sy - 12)), "#f2b630", width=1.6, color="#a8741a")
    return body


def flag_fr():
    return bands(["#2f5cb8", WHITE, "#e43d49"], True)


def flag_de():
    return bands(["#33262d", "#dd3535", "#ffcb2e"], False)


def flag_it():
    return bands(["#2a9d57", WHITE, "#e23c46"], True)


def flag_pt():
    green, red = "#1f8a45", "#df2f36"
    split = IW * 0.4
    cx, cy = split, IH / 2
    g = ['<rect width="%s" height="%s" fill="%s"/>' % (IW, IH, red),
         '<rect width="%s" height="%s" fill="%s"/>' % (f(split), IH, green)]
    g.append(circle(cx, cy, 24, "#ffd23a", width=2, color="#a8741a"))
    g.append(circle(cx, cy, 17, "none", width=2.5, color="#c48a1c"))
    g.append(path("M %s %s L %s %s" % (f(cx - 24), f(cy), f(cx + 24), f(cy)), width=2.5, color="#c48a1c"))
    shield = "M %s %s L %s %s L %s %s Q %s %s %s %s Q %s %s %s %s Z" % (
        f(cx - 10), f(cy - 12), f(cx + 10), f(cy - 12), f(cx + 10), f(cy + 3), f(cx + 10), f(cy + 13), f(cx),
        f(cy + 15), f(cx - 10), f(cy + 13), f(cx - 10), f(cy + 3))
    g.append(path(shield, WHITE, width=4, color=red))
    for dx, dy in ((0, -5), (-5, 1), (5, 1), (0, 1), (0, 7)):
        g.append(rect(cx + dx - 1.8, cy + dy - 2.2, 3.6, 4.4, 1, "#2f4d9c"))
    return "\n".join(g)


FLAGS = {"English": flag_uk, "Spanish": flag_es, "French": flag_fr, "German": flag_de, "Portuguese": flag_pt,
         "Italian": flag_it}


# ---------------------------------------------------------------------------------------------------
# Beauty motifs, used faintly on the loading screen, in full on the logo and in the menu room

def comb(color=WHITE, line=OUT, lw=4):
    """A comb 220 long, its spine along y 0..34, teeth down to 90; origin at its top-left."""
    d = "M 0 12 Q 0 0 12 0 L 208 0 Q 220 0 220 12 L 220 34 L 0 34 Z"
    teeth = []
    for i in range(14):
        x = 10 + i * 14.6
        long_ = 88 if i % 2 == 0 else 76
        teeth.append(rect(x, 26, 8, long_ - 26, 4, color, line, lw))
    return "\n".join(teeth) + path(d, color, width=lw, color=line)


def lipstick(color=ROSE, case=GOLD, line=OUT, lw=4, bullet_shade=None):
    """Upright lipstick 60 wide, 190 tall, origin at the bottom middle."""
    bs = bullet_shade or darker(color, 0.2)
    g = [rect(-30, -88, 60, 88, 8, case, line, lw),
         rect(-24, -116, 48, 30, 5, lighter(case, 0.35), line, lw),
         path("M -18 -114 L -18 -158 Q -18 -172 0 -186 Q 18 -178 18 -164 L 18 -114 Z", color, width=lw, color=line),
         path("M -8 -120 L -8 -158", width=5, color=lighter(color, 0.5), extra='opacity="0.8"'),
         path("M 14 -118 L 14 -158", width=4, color=bs, extra='opacity="0.6"'),
         rect(-30, -40, 60, 10, 0, darker(case, 0.18)),
         rect(-30, -88, 60, 88, 8, "none", line, lw),
         path("M -20 -78 L -20 -10", width=6, color=WHITE, extra='opacity="0.55"')]
    return "\n".join(g)


def hand_mirror(frame=LILAC, glass_id=None, line=OUT, lw=4, glass="#d9f1ff"):
    """A hand mirror: the glass centred on the origin (rx 70, ry 84), the handle going down."""
    gfill = "url(#%s)" % glass_id if glass_id else glass
    g = [rect(-16, 80, 32, 120, 16, frame, line, lw),
         rect(-24, 76, 48, 24, 10, darker(frame, 0.1), line, lw),
         ellipse(0, 0, 88, 102, frame, width=lw, color=line),
         ellipse(0, 0, 70, 84, gfill, width=lw, color=line),
         path("M -44 -30 Q -36 -62 -8 -72", width=10, color=WHITE, extra='opacity="0.8"'),
         path("M -50 -6 L -50 -2", width=8, color=WHITE, extra='opacity="0.8"'),
         path("M 26 40 L 46 18", width=8, color=WHITE, extra='opacity="0.45"')]
    return "\n".join(g)


# ---------------------------------------------------------------------------------------------------
# Loading screen and logo

def loading_bg():
    W, H = 1080, 1920
    rnd = random.Random(11)
    # bokeh discs are soft radial gradients rather than blurs, so they stay soft where they leave the picture
    soft = {c: radial("s" + c[1:], [("0", c, 0.9), ("0.45", c, 0.75), ("1", c, 0)]) for c in
            ("#ffffff", "#ffc2dc", "#e5d2ff", "#ffe3f0", "#ffc9e1", "#ffd6ea")}
    disc = {c: radial("d" + c[1:], [("0", c, 0.55), ("0.78", c, 0.8), ("0.9", c, 1), ("1", c, 0)]) for c in
            ("#ffffff", "#ffe0ee", "#f0e4ff", "#fff4d0")}
    g = ['<defs>%s%s%s%s</defs>' % (
        linear("lg", [("0", "#ffd3e4", 1), ("0.5", "#f6d5f0", 1), ("1", "#dccfff", 1)], x1="0.2", y1="0", x2="0.8",
               y2="1"),
        radial("glow", [("0", "#ffffff", 0.55), ("0.6", "#ffffff", 0.18), ("1", "#ffffff", 0)]),
        "".join(soft.values()), "".join(disc.values()))]
    g.append('<rect width="%d" height="%d" fill="url(#lg)"/>' % (W, H))
    # big soft bokeh, mostly towards the edges
    big = [(80, 160, 260, "#ffffff", 0.6), (980, 320, 290, "#ffc2dc", 0.7), (180, 1500, 310, "#e5d2ff", 0.7),
           (1000, 1180, 250, "#ffffff", 0.45), (560, 40, 220, "#ffe3f0", 0.7), (930, 1840, 290, "#ffc9e1", 0.6),
           (60, 860, 210, "#ffd6ea", 0.6), (600, 1850, 240, "#ffffff", 0.4), (300, 420, 150, "#ffffff", 0.4)]
    for cx, cy, r, c, a in big:
        g.append(circle(cx, cy, r, "url(#s%s)" % c[1:], line=False, extra='opacity="%s"' % f(a)))
    # a soft light behind the logo
    g.append(ellipse(540, 860, 520, 560, "url(#glow)", line=False))
    # mid bokeh: discs with a brighter rim, kept out of the calm middle and the bar's band
    mid = []
    while len(mid) < 26:
        cx, cy, r = rnd.uniform(-20, W + 20), rnd.uniform(-20, H + 20), rnd.uniform(26, 70)
        calm = (150 < cx < 930 and 480 < cy < 1320) or (cy > 1360 and 80 < cx < 1000 and cy < 1780)
        if calm:
            continue
        mid.append((cx, cy, r))
    for cx, cy, r in mid:
        c = rnd.choice(sorted(disc))
        g.append(circle(cx, cy, r, "url(#d%s)" % c[1:], line=False, extra='opacity="%s"' % f(rnd.uniform(0.3, 0.6))))
    # faint motifs in the corners
    faint = 'opacity="0.22"'
    g.append('<g %s transform="translate(70 240) rotate(-24)">%s</g>' % (faint, comb(WHITE, "#8a5a7e", 5)))
    g.append('<g %s transform="translate(930 330) rotate(18)">%s</g>' % (faint, lipstick(WHITE, WHITE, "#8a5a7e", 5)))
    g.append('<g %s transform="translate(110 1790) rotate(-28) scale(0.72)">%s</g>' % (
        faint, hand_mirror(WHITE, None, "#8a5a7e", 5, WHITE)))
    g.append('<g %s transform="translate(960 1800) rotate(24) scale(0.8)">%s</g>' % (
        faint, lipstick(WHITE, WHITE, "#8a5a7e", 5)))
    # sparkles away from the calm middle
    for cx, cy, r, a in ((180, 560, 26, 0.9), (900, 620, 20, 0.85), (820, 170, 30, 0.9), (260, 120, 16, 0.8),
                         (110, 1180, 22, 0.85), (980, 1000, 28, 0.9), (420, 250, 14, 0.7), (690, 330, 18, 0.8),
                         (960, 1500, 16, 0.7), (70, 1380, 14, 0.7), (560, 1880, 16, 0.6), (330, 1870, 12, 0.6)):
        g.append(circle(cx, cy, r * 1.6, "url(#glow)", line=False))
        g.append(sparkle4(cx, cy, r, WHITE, a))
    return "\n".join(g)


def logo():
    g = ['<defs>%s%s%s%s</defs>' % (
        radial("bd", [("0", "#ffd0e2", 1), ("0.65", "#ff9cc4", 1), ("1", "#ff7fae", 1)], cx="45%", cy="38%"),
        linear("rim", [("0", "#fff1a0", 1), ("0.45", GOLD, 1), ("1", "#eda21f", 1)]),
        linear("gl", [("0", "#f2fbff", 1), ("0.55", "#bfe6ff", 1), ("1", "#9fd3f5", 1)], x1="0", y1="0", x2="1", y2="1"),
        radial("gw", [("0", "#ffffff", 0.9), ("1", "#ffffff", 0)]))]
    cx, cy, R = 260, 254, 240
    g.append(circle(cx, cy + 12, R, "#d08412", width=5, color=OUT))
    g.append(circle(cx, cy, R, "url(#rim)", width=5, color=OUT))
    g.append(circle(cx, cy, R - 26, "url(#bd)", width=4, color="#c9841a"))
    g.append(circle(cx, cy, R - 40, "none", width=4, color="#ffffff", extra='opacity="0.45" stroke-dasharray="2 14"'))
    # rim shine
    g.append(path(arc_d(cx, cy, R - 12, -160, -110), width=8, color="#fffbe0", extra='opacity="0.9"'))
    # the mirror, tilted, with the lipstick leaning beside it
    g.append('<g transform="translate(236 224) rotate(-16) scale(1.2)">%s</g>' % hand_mirror("#c9a6ff", "gl", OUT, 3.5))
    g.append('<g transform="translate(372 398) rotate(22) scale(0.78)">%s</g>' % lipstick(ROSE, GOLD, OUT, 4.5))
    # sparkles
    g.append(circle(292, 160, 46, "url(#gw)", line=False))
    g.append('<polygon points="%s" fill="#ffffff" stroke="%s" stroke-width="3" stroke-linejoin="round"/>' % (
        star_points(292, 160, 34, 8, 4, rot=0), "#8fc7ee"))
    g.append('<polygon points="%s" fill="#fff6c0" stroke="%s" stroke-width="3" stroke-linejoin="round"/>' % (
        star_points(116, 150, 20, 5, 4, rot=0), "#c9841a"))
    g.append('<polygon points="%s" fill="#fff6c0" stroke="%s" stroke-width="2.5" stroke-linejoin="round"/>' % (
        star_points(400, 250, 14, 4, 4, rot=0), "#c9841a"))
    # a small heart
    g.append(path("M 120 340 C 104 322 118 306 130 318 C 142 306 156 322 140 340 L 130 350 Z", "#ffffff", width=3,
                  color="#d9568a"))
    return "\n".join(g)


# ---------------------------------------------------------------------------------------------------
# The menu's salon room

WALL_TOP, WALL_LOW = "#ffe6ee", "#ffd9e5"
FLOOR_Y = 1128


def room_wall():
    g = ['<rect width="1080" height="%d" fill="url(#wall)"/>' % FLOOR_Y]
    # faint wallpaper stripes, below the calm top
    for i in range(0, 1080, 90):
        g.append(rect(i + 30, 0, 30, FLOOR_Y, 0, "#ffffff", extra='opacity="0.22"'))
    # a soft cornice line at the top and a wainscot rail
    g.append(rect(0, 0, 1080, 34, 0, "#fff3f7"))
    g.append(rect(0, 34, 1080, 8, 0, "#f6c6d8"))
    return "\n".join(g)


def window():
    x0, y0, x1, y1 = 110, 262, 540, 722
    g = ['<defs>%s%s</defs>' % (linear("sky", [("0", "#9ed8ff", 1), ("0.75", "#d9f1ff", 1), ("1", "#eef9ff", 1)]),
                                 radial("tr", [("0", "#8ee08a", 1), ("1", "#4fb86a", 1)], cx="40%", cy="35%"))]
    frame = "#fffaf6"
    g.append(rect(x0 - 22, y0 - 22, x1 - x0 + 44, y1 - y0 + 44, 22, frame, OUT, 4))
    g.append('<clipPath id="win">%s</clipPath>' % rect(x0, y0, x1 - x0, y1 - y0, 10, "#000"))
    g.append('<g clip-path="url(#win)">')
    g.append(rect(x0, y0, x1 - x0, y1 - y0, 0, "url(#sky)"))
    g.append('<g transform="translate(0 -78)">')
    # clouds
    for cx, cy, s in ((200, 360, 1.0), (440, 330, 0.8), (330, 470, 0.6)):
        g.append('<g transform="translate(%s %s) scale(%s)" opacity="0.95">' % (f(cx), f(cy), f(s)) +
                 ellipse(0, 0, 60, 22, WHITE, line=False) + circle(-22, -12, 24, WHITE, line=False) +
                 circle(16, -18, 30, WHITE, line=False) + '</g>')
    # hills and the tree
    g.append(path("M 100 720 Q 240 610 380 680 Q 470 640 560 690 L 560 820 L 100 820 Z", "#a8e29b", line=False))
    g.append(path("M 100 760 Q 300 690 560 750 L 560 820 L 100 820 Z", "#8fd486", line=False))
    g.append(rect(404, 600, 26, 160, 10, "#b07a58", OUT, 3))
    for cx, cy, r in ((386, 560, 62), (452, 548, 66), (420, 500, 70), (470, 610, 50), (372, 620, 46)):
        g.append(circle(cx, cy, r, "url(#tr)", width=3, color="#3f8f55"))
    for cx, cy, r in ((400, 480, 14), (446, 520, 10), (370, 560, 9)):
        g.append(circle(cx, cy, r, "#b7f0a4", line=False, extra='opacity="0.8"'))
    g.append('</g>')
    g.append(rect(x0, y0, x1 - x0, y1 - y0, 0, "#ffffff", extra='opacity="0.08"'))
    # light streaks on the glass
    g.append(path("M 150 420 L 250 320 M 170 460 L 290 340", width=14, color=WHITE, extra='opacity="0.35"'))
    g.append('</g>')
    # muntins
    mx, my = (x0 + x1) / 2, y0 + (y1 - y0) * 0.42
    g.append(rect(mx - 9, y0, 18, y1 - y0, 4, frame, OUT, 3))
    g.append(rect(x0, my - 9, x1 - x0, 18, 4, frame, OUT, 3))
    g.append(rect(x0, y0, x1 - x0, y1 - y0, 10, "none", OUT, 3))
    # sill
    g.append(rect(x0 - 44, y1 + 14, x1 - x0 + 88, 30, 10, "#fff3ea", OUT, 4))
    g.append(rect(x0 - 30, y1 + 42, x1 - x0 + 60, 12, 6, "#efc9d6", OUT, 3))
    # a small pot on the sill
    px, py = 268, y1 + 14
    for a in (-50, -18, 14, 46):
        g.append('<g transform="translate(%s %s) rotate(%d)">%s</g>' % (
            f(px), f(py - 30), a, ellipse(0, -18, 8, 19, "#6cc97a", width=2.5, color="#3f8f55")))
    g.append(path("M %s %s L %s %s L %s %s L %s %s Z" % (f(px - 26), f(py - 34), f(px + 26), f(py - 34), f(px + 19),
                                                       f(py), f(px - 19), f(py)), "#ffb08a", width=3, color=OUT))
    g.append(rect(px - 29, py - 40, 58, 12, 5, "#ff9a78", OUT, 3))
    return "\n".join(g)


def curtains():
    g = ['<defs>%s</defs>' % linear("cu", [("0", "#ffb6cf", 1), ("0.5", "#ffc9dc", 1), ("1", "#ff9fc1", 1)],
                                      x2="1", y2="0")]
    # the rod
    g.append(rect(44, 224, 562, 14, 7, "#f0b93a", OUT, 3))
    g.append(circle(44, 231, 15, GOLD, width=3, color=OUT))
    g.append(circle(606, 231, 15, GOLD, width=3, color=OUT))
    for mirror in (False, True):
        t = ' transform="matrix(-1 0 0 1 650 0)"' if mirror else ""
        g.append('<g%s>' % t)
        d = ("M 60 232 L 190 232 Q 176 380 150 462 Q 138 492 160 524 Q 184 630 196 776 L 70 776 "
             "Q 84 630 96 524 Q 104 492 96 462 Q 70 380 60 232 Z")
        g.append(path(d, "url(#cu)", width=4, color=OUT))
        g.append(path("M 100 300 Q 114 400 122 462 M 150 300 Q 150 400 138 462 M 124 540 Q 128 660 118 768 "
                      "M 160 544 Q 172 660 170 768", width=3, color="#e88aac", extra='opacity="0.8"'))
        g.append(rect(80, 480, 104, 26, 13, GOLD, OUT, 3))
        g.append(circle(130, 493, 10, "#fff1a0", width=2.5, color=OUT))
        g.append('</g>')
    # the valance
    d = "M 40 228 L 610 228 L 610 276"
    for i in range(6):
        xa = 610 - i * 95
        d += " Q %s %s %s 276" % (f(xa - 47.5), 312, f(xa - 95))
    d += " Z"
    g.append(path(d, "#ff9fc1", width=4, color=OUT))
    g.append(path("M 40 248 L 610 248", width=3, color="#ffd3e2", extra='opacity="0.9"'))
    return "\n".join(g)


def bottle(x, y, kind, color, cap):
    """A small bottle standing at (x, y) on a shelf."""
    if kind == "tall":
        return (rect(x - 18, y - 96, 36, 96, 12, color, OUT, 3) + rect(x - 8, y - 118, 16, 24, 4, cap, OUT, 3) +
                rect(x - 10, y - 70, 20, 34, 4, "#ffffff", extra='opacity="0.7"') +
                path("M %s %s L %s %s" % (f(x - 10), f(y - 86), f(x - 10), f(y - 76)), width=4, color=WHITE))
    if kind == "pump":
        return (rect(x - 22, y - 84, 44, 84, 14, color, OUT, 3) + rect(x - 6, y - 104, 12, 22, 3, cap, OUT, 3) +
                path("M %s %s L %s %s L %s %s" % (f(x - 10), f(y - 108), f(x + 16), f(y - 108), f(x + 16), f(y - 100)),
                     width=6, color=OUT) +
                path("M %s %s L %s %s L %s %s" % (f(x - 10), f(y - 108), f(x + 16), f(y - 108), f(x + 16), f(y - 100)),
                     width=2.5, color=cap) +
                rect(x - 12, y - 60, 24, 28, 5, "#ffffff", extra='opacity="0.7"'))
    if kind == "jar":
        return (rect(x - 30, y - 46, 60, 46, 12, color, OUT, 3) + rect(x - 33, y - 62, 66, 20, 8, cap, OUT, 3) +
                path("M %s %s L %s %s" % (f(x - 18), f(y - 34), f(x - 18), f(y - 14)), width=5, color=WHITE,
                     extra='opacity="0.7"'))
    if kind == "round":
        return (circle(x, y - 34, 34, color, width=3, color=OUT) + rect(x - 10, y - 84, 20, 22, 5, cap, OUT, 3) +
                ellipse(x - 14, y - 46, 6, 10, WHITE, line=False, extra='opacity="0.75"'))
    if kind == "tube":
        return (path("M %s %s L %s %s L %s %s L %s %s Z" % (f(x - 20), f(y - 100), f(x + 20), f(y - 100), f(x + 12),
                                                          f(y - 16), f(x - 12), f(y - 16)), color, width=3) +
                rect(x - 14, y - 18, 28, 18, 5, cap, OUT, 3) +
                rect(x - 20, y - 104, 40, 8, 3, darker(color, 0.15), OUT, 3))
    raise ValueError(kind)


def shelves():
    g = []
    for y, items in ((902, [("tall", "#c7b2ff", "#ffcf4a"), ("jar", "#ffd6e6", "#ff8fb8"), ("pump", "#a8e6cf", WHITE),
                            ("round", "#ffb8d2", "#b79af0")]),
                     (1040, [("jar", "#fff1b8", "#ffa25f"), ("tube", "#ffc2dc", "#b79af0"), ("tall", "#bfe6ff", "#ff8fb8"),
                             ("pump", "#e6d6ff", "#ffcf4a")])):
        xs = [300, 362, 430, 506]
        for (kind, c, cap), x in zip(items, xs):
            g.append(bottle(x, y, kind, c, cap))
        g.append(rect(264, y, 292, 18, 6, "#fff4ec", OUT, 3.5))
        g.append(rect(274, y + 16, 272, 8, 4, "#e8c0cf", OUT, 2.5))
        for bx in (290, 530):
            g.append(path("M %s %s L %s %s L %s %s Z" % (f(bx - 8), f(y + 18), f(bx + 8), f(y + 18), f(bx), f(y + 38)),
                          "#f2d0dc", width=3))
    return "\n".join(g)


def plant():
    g = []
    leaves = [(-60, 210, "#5fc777"), (-30, 250, "#4fb86a"), (-5, 270, "#6cd184"), (25, 240, "#4fb86a"),
              (55, 200, "#5fc777"), (-85, 160, "#6cd184"), (85, 150, "#6cd184")]
    g.append('<g transform="translate(130 952)">')
    for a, L, c in leaves:
        g.append('<g transform="rotate(%s)">' % f(a) +
                 path("M 0 0 Q -46 %s 0 %s Q 46 %s 0 0 Z" % (f(-L * 0.5), f(-L), f(-L * 0.5)), c, width=3.5,
                      color="#2f7a45") +
                 path("M 0 -8 L 0 %s" % f(-L * 0.88), width=3, color="#2f7a45", extra='opacity="0.7"') + '</g>')
    g.append('</g>')
    g.append(path("M 62 944 L 198 944 L 184 1146 Q 182 1158 170 1158 L 90 1158 Q 78 1158 76 1146 Z", "#ffb08a",
                  width=4, color=OUT))
    g.append(rect(52, 930, 156, 34, 12, "#ff9a78", OUT, 4))
    g.append(path("M 94 984 L 102 1130", width=8, color=WHITE, extra='opacity="0.35"'))
    return "\n".join(g)


def bunting(x0, x1, y, sag, n):
    """A string of little pennants across the wall."""
    g = [path("M %s %s Q %s %s %s %s" % (f(x0), f(y), f((x0 + x1) / 2), f(y + 2 * sag), f(x1), f(y)), width=3,
              color=OUT)]
    colors = [PINK, "#c9b2ff", GOLD, "#9fe3c0", "#ffffff"]
    for i in range(n):
        t = (i + 0.5) / n
        x = x0 + (x1 - x0) * t
        yy = y + 4 * sag * t * (1 - t)
        slope = math.degrees(math.atan2(4 * sag * (1 - 2 * t), x1 - x0))
        g.append('<g transform="translate(%s %s) rotate(%s)">%s</g>' % (
            f(x), f(yy), f(slope), path("M -22 0 L 22 0 L 0 44 Z", colors[i % len(colors)], width=3)))
    return "\n".join(g)


def vanity():
    g = ['<defs>%s%s%s</defs>' % (
        linear("mg", [("0", "#e9f7ff", 1), ("0.5", "#c6e8fb", 1), ("1", "#b3dcf4", 1)], x1="0", y1="0", x2="1", y2="1"),
        radial("bulb", [("0", "#ffffff", 1), ("0.5", "#fff6c8", 1), ("1", "#ffe07a", 1)], cx="40%", cy="38%"),
        radial("bglow", [("0", "#fff4b8", 0.75), ("1", "#fff4b8", 0)]))]
    cx = 820
    # the mirror: an arched frame ringed by bulbs
    mx0, mx1, my0, my1 = 650, 990, 400, 930
    arch = "M %s %s L %s %s A %s %s 0 0 1 %s %s L %s %s Z" % (
        f(mx0), f(my1), f(mx0), f(my0 + 170), f((mx1 - mx0) / 2), f(170), f(mx1), f(my0 + 170), f(mx1), f(my1))
    g.append(path(arch, "#fff1d8", width=5, color=OUT))
    inner = "M %s %s L %s %s A %s %s 0 0 1 %s %s L %s %s Z" % (
        f(mx0 + 30), f(my1 - 10), f(mx0 + 30), f(my0 + 180), f((mx1 - mx0) / 2 - 30), f(144), f(mx1 - 30),
        f(my0 + 180), f(mx1 - 30), f(my1 - 10))
    g.append(path(inner, "url(#mg)", width=4, color=OUT))
    g.append('<clipPath id="mc"><path d="%s"/></clipPath>' % inner)
    g.append('<g clip-path="url(#mc)">' +
             path("M 700 640 L 860 480 M 730 700 L 900 530 M 800 880 L 960 720", width=22, color=WHITE,
                  extra='opacity="0.45"') +
             ellipse(cx, 960, 170, 90, "#ffd6e6", line=False, extra='opacity="0.6"') + '</g>')
    bulbs = []
    for i in range(9):
        a = math.radians(180 + i * 180 / 8)
        bulbs.append((cx + 155 * math.cos(a), my0 + 170 + 155 * math.sin(a) * 0.98))
    for y in (640, 740, 840):
        bulbs += [(mx0 + 15, y), (mx1 - 15, y)]
    for x, y in bulbs:
        g.append(circle(x, y, 30, "url(#bglow)", line=False))
    for x, y in bulbs:
        g.append(circle(x, y, 13, "url(#bulb)", width=3, color=OUT))
        g.append(circle(x - 4, y - 4, 3.5, WHITE, line=False))
    # the table
    g.append(rect(612, 930, 420, 34, 12, "#fff6f0", OUT, 4))
    g.append(rect(628, 962, 388, 110, 10, "#ffc2d8", OUT, 4))
    g.append(rect(636, 970, 180, 94, 8, "#ffd3e3", OUT, 3))
    g.append(rect(828, 970, 180, 94, 8, "#ffd3e3", OUT, 3))
    for kx in (726, 918):
        g.append(circle(kx, 1016, 9, GOLD, width=3, color=OUT))
    for lx in (644, 982):
        g.append(path("M %s 1072 L %s 1072 L %s 1146 Q %s 1152 %s 1152 L %s 1152 Q %s 1152 %s 1146 Z" % (
            f(lx), f(lx + 34), f(lx + 28), f(lx + 28), f(lx + 22), f(lx + 12), f(lx + 6), f(lx + 6)), "#ffc2d8", width=4))
    # things on the table top
    g.append(path("M 676 930 L 680 880 L 716 880 L 720 930 Z", "#b79af0", width=3))       # brush cup
    for bx, tip, c in ((688, 820, "#ff8fb8"), (700, 806, "#ffcf4a"), (712, 828, "#5fd68a")):
        g.append(path("M %s 884 L %s %s" % (f(bx), f(bx + (bx - 700) * 0.3), f(tip + 20)), width=7, color=OUT))
        g.append(path("M %s 884 L %s %s" % (f(bx), f(bx + (bx - 700) * 0.3), f(tip + 20)), width=3.5, color="#fff6f0"))
        g.append(ellipse(bx + (bx - 700) * 0.3, tip + 10, 7, 14, c, width=2.5))
    g.append(rect(744, 872, 48, 58, 14, "#ffd6e6", OUT, 3))                                   # perfume
    g.append(rect(760, 852, 16, 22, 4, GOLD, OUT, 3))
    g.append(circle(768, 846, 9, "#ff8fb8", width=3))
    g.append(ellipse(756, 892, 5, 10, WHITE, line=False, extra='opacity="0.8"'))
    g.append('<g transform="translate(900 930) scale(0.32)">%s</g>' % lipstick(ROSE, GOLD, OUT, 9))
    g.append(ellipse(958, 922, 34, 10, "#b79af0", width=3))                                   # compact
    g.append(ellipse(958, 914, 34, 10, "#d6c6ff", width=3))
    g.append(circle(958, 914, 5, GOLD, line=False))
    return "\n".join(g)


def stool():
    g = [ellipse(820, 1150, 112, 22, "#2a1420", line=False, extra='opacity="0.12"'),
         path("M 744 1060 L 760 1146 M 896 1060 L 880 1146", width=10, color=OUT),
         path("M 744 1060 L 760 1146 M 896 1060 L 880 1146", width=4, color="#f6d99a"),
         ellipse(820, 1058, 96, 24, "#ffc2d8", width=4),
         path("M 724 1048 Q 724 1014 820 1014 Q 916 1014 916 1048 Q 916 1074 820 1074 Q 724 1074 724 1048 Z",
              "#ff9fc1", width=4),
         ellipse(800, 1030, 44, 9, WHITE, line=False, extra='opacity="0.45"')]
    return "\n".join(g)


def floor():
    g = ['<rect y="%d" width="1080" height="%d" fill="#f0cfa8"/>' % (FLOOR_Y, 1920 - FLOOR_Y)]
    y, h, row = FLOOR_Y, 38, 0
    while y < 1920:
        g.append(rect(0, y, 1080, h, 0, "#f4d6b2" if row % 2 == 0 else "#edc79d"))
        g.append(path("M 0 %s L 1080 %s" % (f(y), f(y)), width=2.5, color="#d9ab80"))
        off = (row * 173) % 260
        for x in range(int(off) - 260, 1100, 260):
            if x > 0:
                g.append(path("M %s %s L %s %s" % (f(x), f(y + 4), f(x), f(y + h - 4)), width=2.5, color="#d9ab80"))
        y += h
        h = min(h * 1.12, 120)
        row += 1
    # a soft shade where the floor meets the wall
    g.append('<defs>%s</defs>' % linear("fsh", [("0", "#8a5a46", 0.22), ("1", "#8a5a46", 0)]))
    g.append('<rect y="%d" width="1080" height="60" fill="url(#fsh)"/>' % (FLOOR_Y + 4))
    # skirting board
    g.append(rect(0, FLOOR_Y - 26, 1080, 30, 0, "#fff6f2"))
    g.append(path("M 0 %s L 1080 %s M 0 %s L 1080 %s" % (FLOOR_Y - 26, FLOOR_Y - 26, FLOOR_Y + 4, FLOOR_Y + 4),
                  width=3.5, color=OUT))
    return "\n".join(g)


def rug():
    g = [ellipse(540, 1440, 452, 196, "#2a1420", line=False, extra='opacity="0.08"'),
         ellipse(540, 1430, 450, 190, "#d9c6ff", width=4),
         ellipse(540, 1430, 404, 160, "none", width=10, color="#ffffff", extra='opacity="0.7"'),
         ellipse(540, 1430, 380, 146, "#e9ddff", line=False),
         ellipse(540, 1430, 300, 108, "none", width=4, color="#cdb8fb", extra='stroke-dasharray="14 14"')]
    # tassels at the ends
    for side in (-1, 1):
        for k in range(-4, 5):
            yy = 1430 + k * 24
            dx = 450 * math.sqrt(max(0.0, 1 - (k * 24 / 190) ** 2))
            x = 540 + side * dx
            g.append(path("M %s %s L %s %s" % (f(x), f(yy), f(x + side * 18), f(yy)), width=4, color="#b79af0"))
    return "\n".join(g)


def menu_bg():
    g = ['<defs>%s%s</defs>' % (linear("wall", [("0", WALL_TOP, 1), ("1", WALL_LOW, 1)]), blur_filter("sb", 18))]
    g.append(room_wall())
    g.append(window())
    g.append(curtains())
    g.append(bunting(628, 1080, 236, 46, 8))
    g.append(shelves())
    g.append(vanity())
    g.append(floor())
    # sunlight from the window on the floor
    g.append('<path d="M 120 %d L 560 %d L 720 1700 L 40 1700 Z" fill="#ffffff" opacity="0.16" filter="url(#sb)"/>'
             % (FLOOR_Y, FLOOR_Y))
    g.append(stool())
    g.append(plant())
    g.append(rug())
    # a soft warm vignette at the bottom
    g.append('<defs>%s</defs>' % linear("vg", [("0", "#a0607a", 0), ("1", "#a0607a", 0.22)]))
    g.append('<rect y="1660" width="1080" height="260" fill="url(#vg)"/>')
    return "\n".join(g)


# ---------------------------------------------------------------------------------------------------

def sprites():
    """path under art/Sprites -> (svg body, width, height)."""
    s = {
        "UI/loading_bg": (loading_bg(), 1080, 1920),
        "UI/logo": (logo(), 520, 520),
        "UI/bar_frame": (bar_frame(), 840, 72),
        "UI/bar_fill": (bar_fill(), 840, 72),
        "UI/btn_pill": (btn_pill(), 320, 128),
        "UI/btn_round": (btn_round(), 128, 128),
        "UI/icon_settings": (icon_settings(), 96, 96),
        "UI/icon_home": (icon_home(), 96, 96),
        "UI/icon_sound": (icon_sound(), 96, 96),
        "UI/icon_music": (icon_music(), 96, 96),
        "UI/icon_vibra": (icon_vibra(), 96, 96),
        "UI/icon_language": (icon_language(), 96, 96),
        "UI/icon_check": (icon_check(), 96, 96),
        "UI/icon_play": (icon_play(), 96, 96),
        "UI/icon_back": (icon_back(), 96, 96),
        "UI/toggle_on": (toggle(True), 168, 84),
        "UI/toggle_off": (toggle(False), 168, 84),
        "UI/slider_track": (slider_track(), 560, 36),
        "UI/slider_fill": (slider_fill(), 560, 36),
        "UI/slider_knob": (slider_knob(), 84, 84),
        "UI/star_big": (star(True), 140, 140),
        "UI/star_empty": (star(False), 140, 140),
        "UI/icon_no_wifi": (no_wifi(), 220, 220),
        "UI/popup_ribbon": (popup_ribbon(), 720, 150),
        "UI/select_ring": (select_ring(), 204, 148),
        "UI/ripple": (ripple(), 160, 160),
        "Menu/menu_bg": (menu_bg(), 1080, 1920),
    }
    for lang, draw in FLAGS.items():
        s["Flags/" + lang] = (flag(draw(), "f"), FW, FH)
    return s


def effect_touch():
    """The touch ripple: a ring that grows and fades once."""
    sb = SkeletonBuilder()
    sb.bone("root", None, 0, 0)
    sb.slot("ripple", "root", "ripple")
    sb.skins["default"] = {"ripple": {"ripple": {"image": "Sprites/UI/ripple", "width": 1.6, "height": 1.6}}}
    sb.animations["tab"] = {
        "duration": 0.4,
        "bones": {"root": {"scale": [{"time": 0, "x": 0.35, "y": 0.35}, {"time": 0.4, "x": 1.25, "y": 1.25}]}},
        "slots": {"ripple": {"color": [{"time": 0, "color": [1, 1, 1, 0.95]}, {"time": 0.4, "color": [1, 1, 1, 0]}]}},
    }
    return sb


def make(write, place):
    for name, (body, w, h) in sprites().items():
        write("art/Sprites/%s.svg" % name, svg_doc(body, 0, 0, w, h))
    write("assets/Skeletons/EffectTouch.json", effect_touch().to_json())
