"""The levels' backdrops: twelve portrait scenes of 1080 x 1920 px, the whole view at 100 px a unit
(the camera at the origin, orthographic size 9.6), drawn behind the character.

Where things go, in picture pixels: the character's head fills x 250..830, y 410..1060 and its body
x 90..990 from y 1060 down, so the scene shows mostly at the sides and above the head. Detail with
strong contrast stays at the sides and corners; behind the face (around (540, 740)) each scene is
plain and a soft haze lowers what contrast is left. The top 192 px sit under the HUD and the lowest
480 px under the option panel, so nothing there needs to be read.

Drawn like the rooms of the menu: flat shapes with soft shading, outlines a shade darker than their
fill (not the characters' plum line), so the scene stays behind the character.
"""
import math
import random

from .common import WHITE, path, radial, linear, blur_filter, star_points, lighter, darker, mix, f

W, H = 1080, 1920
FACE = (540, 740)


def _stroke(line, lw):
    return ' stroke="%s" stroke-width="%s"' % (line, f(lw)) if isinstance(line, str) else ' stroke="none"'


def circle(cx, cy, r, fill, line=None, lw=4, extra=""):
    return '<circle cx="%s" cy="%s" r="%s" fill="%s"%s%s/>' % (f(cx), f(cy), f(r), fill, _stroke(line, lw),
                                                               (" " + extra) if extra else "")


def ellipse(cx, cy, rx, ry, fill, line=None, width=4, extra=""):
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"%s%s/>' % (f(cx), f(cy), f(rx), f(ry), fill,
                                                                         _stroke(line, width),
                                                                         (" " + extra) if extra else "")


def rect(x, y, w, h, fill, rx=0, line=None, lw=4, extra=""):
    s = ' stroke="%s" stroke-width="%s"' % (line, f(lw)) if line else ""
    return '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"%s%s/>' % (
        f(x), f(y), f(w), f(h), f(rx), fill, s, (" " + extra) if extra else "")


def poly(points, fill, line=None, lw=4, extra=""):
    pts = " ".join("%s,%s" % (f(x), f(y)) for x, y in points)
    s = ' stroke="%s" stroke-width="%s" stroke-linejoin="round"' % (line, f(lw)) if line else ""
    return '<polygon points="%s" fill="%s"%s%s/>' % (pts, fill, s, (" " + extra) if extra else "")


def shape(d, fill, line=None, lw=4, extra=""):
    if line:
        return path(d, fill, width=lw, color=line, extra=extra)
    return path(d, fill, line=False, extra=extra)


def vgrad(id_, top, low, x2="0", y2="1"):
    return linear(id_, [("0", top, 1), ("1", low, 1)], x2=x2, y2=y2)


def haze(color, p, r=470, a=0.32):
    """A soft glow of the scene's own light colour behind the head, to calm whatever lies there."""
    return ('<defs>%s</defs>' % radial(p + "hz", [("0", color, a), ("0.6", color, a * 0.6), ("1", color, 0)]) +
            ellipse(FACE[0], FACE[1] + 40, r, r * 1.15, "url(#%shz)" % p, line=False))


def vignette(color, p, a=0.28):
    return ('<defs>%s</defs>' % radial(p + "vg", [("0.55", color, 0), ("1", color, a)], r="75%") +
            rect(0, 0, W, H, "url(#%svg)" % p))


def sheen(x, y, w, h, a=0.35):
    return rect(x, y, w, h, WHITE, rx=min(w, h) / 2, extra='opacity="%s"' % f(a))


def tiles(x0, y0, x1, y1, size, fill, grout, p="", alt=None):
    g = [rect(x0, y0, x1 - x0, y1 - y0, fill)]
    if alt:
        for i, x in enumerate(range(int(x0), int(x1), size)):
            for j, y in enumerate(range(int(y0), int(y1), size)):
                if (i + j) % 2:
                    g.append(rect(x, y, size, size, alt))
    d = []
    x = x0
    while x <= x1:
        d.append("M %s %s L %s %s" % (f(x), f(y0), f(x), f(y1)))
        x += size
    y = y0
    while y <= y1:
        d.append("M %s %s L %s %s" % (f(x0), f(y), f(x1), f(y)))
        y += size
    g.append(path(" ".join(d), width=4, color=grout))
    return "\n".join(g)


def cloud(cx, cy, s, fill=WHITE, a=0.95):
    g = []
    for dx, dy, r in ((-0.9, 0.15, 0.55), (-0.3, -0.2, 0.75), (0.45, -0.05, 0.65), (1.0, 0.2, 0.45)):
        g.append(circle(cx + dx * s, cy + dy * s, r * s, fill, line=False))
    g.append(rect(cx - 1.35 * s, cy + 0.1 * s, 2.8 * s, 0.55 * s, fill, rx=0.27 * s))
    return '<g opacity="%s">%s</g>' % (f(a), "".join(g))


def pine(cx, base, h, fill, line, snow=False, trunk="#8a6a4a"):
    w = h * 0.42
    g = [rect(cx - w * 0.08, base - h * 0.12, w * 0.16, h * 0.14, trunk)]
    for k in range(3):
        top = base - h + k * h * 0.22
        bot = base - h * 0.1 - (2 - k) * h * 0.2
        ww = w * (0.55 + 0.22 * k)
        g.append(poly([(cx, top), (cx + ww, bot), (cx - ww, bot)], fill, line, 4))
        if snow:
            g.append(shape("M %s %s L %s %s Q %s %s %s %s Z" % (
                f(cx), f(top), f(cx + ww * 0.35), f(top + (bot - top) * 0.35), f(cx), f(top + (bot - top) * 0.28),
                f(cx - ww * 0.35), f(top + (bot - top) * 0.35)), WHITE))
    return "\n".join(g)


def string_lights(x0, y0, x1, y1, sag, n, colors, wire="#5a4a5a", r=11, glow=True):
    g = [path("M %s %s Q %s %s %s %s" % (f(x0), f(y0), f((x0 + x1) / 2), f((y0 + y1) / 2 + sag * 2), f(x1), f(y1)),
              width=3, color=wire)]
    for i in range(n):
        t = (i + 0.5) / n
        x = (1 - t) ** 2 * x0 + 2 * t * (1 - t) * (x0 + x1) / 2 + t * t * x1
        y = (1 - t) ** 2 * y0 + 2 * t * (1 - t) * ((y0 + y1) / 2 + sag * 2) + t * t * y1
        c = colors[i % len(colors)]
        if glow:
            g.append(circle(x, y + r, r * 2.4, c, line=False, extra='opacity="0.22"'))
        g.append(ellipse(x, y + r, r * 0.8, r, c, line=False))
        g.append(rect(x - 4, y - 2, 8, 8, wire, rx=2))
    return "\n".join(g)


def bunting(x0, y0, x1, y1, sag, n, colors, line="#7a5a7a"):
    g = [path("M %s %s Q %s %s %s %s" % (f(x0), f(y0), f((x0 + x1) / 2), f((y0 + y1) / 2 + sag * 2), f(x1), f(y1)),
              width=4, color=line)]
    for i in range(n):
        t = (i + 0.5) / n
        x = (1 - t) ** 2 * x0 + 2 * t * (1 - t) * (x0 + x1) / 2 + t * t * x1
        y = (1 - t) ** 2 * y0 + 2 * t * (1 - t) * ((y0 + y1) / 2 + sag * 2) + t * t * y1
        c = colors[i % len(colors)]
        g.append(poly([(x - 26, y), (x + 26, y), (x, y + 58)], c, darker(c, 0.25), 3))
    return "\n".join(g)


def curtain(x0, x1, y0, y1, fill, p, side, folds=4, tie=None):
    """A drape from y0 to y1 between x0 and x1, gathered towards `side` ("l" or "r") at `tie` height."""
    line = darker(fill, 0.25)
    g = ['<defs>%s</defs>' % linear(p + "cu", [("0", lighter(fill, 0.1), 1), ("0.5", fill, 1),
                                              ("1", darker(fill, 0.12), 1)], x2="1", y2="0")]
    inner = x1 if side == "l" else x0
    outer = x0 if side == "l" else x1
    if tie:
        tx = outer + (inner - outer) * 0.35
        d = "M %s %s L %s %s Q %s %s %s %s Q %s %s %s %s L %s %s Z" % (
            f(outer), f(y0), f(inner), f(y0), f(inner - (inner - outer) * 0.1), f(tie - 200), f(tx), f(tie),
            f(tx + (inner - outer) * 0.15), f(tie + 200), f(inner - (inner - outer) * 0.05), f(y1), f(outer), f(y1))
    else:
        d = "M %s %s L %s %s L %s %s L %s %s Z" % (f(outer), f(y0), f(inner), f(y0), f(inner), f(y1), f(outer), f(y1))
    g.append(shape(d, "url(#%scu)" % p, line, 4))
    for k in range(1, folds):
        x = outer + (inner - outer) * k / folds * (0.6 if tie else 1)
        g.append(path("M %s %s Q %s %s %s %s" % (f(x), f(y0 + 10), f(x + (inner - outer) * 0.04), f((y0 + y1) / 2),
                                                f(x), f(y1 - 10)), width=6, color=darker(fill, 0.15),
                      extra='opacity="0.7"'))
    if tie:
        g.append(ellipse(tx + (inner - outer) * 0.02, tie, 26, 14, "#f2c14e", line="#b7862a", width=3))
    return "\n".join(g)


def plant_pot(cx, base, s, pot="#e8a27a", leaves="#7cc48a"):
    line = darker(leaves, 0.3)
    g = []
    for k in range(7):
        a = math.radians(-150 + k * 20)
        lx, ly = cx + math.cos(a) * 120 * s, base - 110 * s + math.sin(a) * 150 * s
        g.append(shape("M %s %s Q %s %s %s %s Q %s %s %s %s Z" % (
            f(cx), f(base - 100 * s), f((cx + lx) / 2 - 30 * s), f((base - 100 * s + ly) / 2 - 10 * s), f(lx), f(ly),
            f((cx + lx) / 2 + 30 * s), f((base - 100 * s + ly) / 2 + 10 * s), f(cx), f(base - 100 * s)), leaves, line, 3))
    g.append(poly([(cx - 60 * s, base - 110 * s), (cx + 60 * s, base - 110 * s), (cx + 46 * s, base),
                   (cx - 46 * s, base)], pot, darker(pot, 0.3), 4))
    g.append(rect(cx - 66 * s, base - 124 * s, 132 * s, 22 * s, lighter(pot, 0.15), rx=6, line=darker(pot, 0.3), lw=4))
    return "\n".join(g)


def sparkles(rng, n, box, color=WHITE, r=(6, 14), a=0.8):
    x0, y0, x1, y1 = box
    g = []
    for _ in range(n):
        x, y = rng.uniform(x0, x1), rng.uniform(y0, y1)
        if abs(x - FACE[0]) < 320 and 380 < y < 1120:
            continue
        rr = rng.uniform(*r)
        g.append('<polygon points="%s" fill="%s" opacity="%s"/>' % (star_points(x, y, rr, rr * 0.28, 4, rot=0), color,
                                                                    f(a)))
    return "\n".join(g)


# ---------------------------------------------------------------------------------------------------
# The scenes

def bathroom(p="ba"):
    g = ['<defs>%s%s</defs>' % (vgrad(p + "w", "#e6f6f6", "#cdeaea"), vgrad(p + "m", "#f4fbff", "#cfe4f0", x2="1"))]
    g.append(tiles(0, 0, W, 1380, 120, "url(#%sw)" % p, "#b8dcdc"))
    g.append(rect(0, 1380, W, 40, "#9fcfd0"))
    g.append(tiles(0, 1420, W, H, 160, "#f2f2ee", "#d6d6cc", p, alt="#e6e8e2"))
    # the mirror, behind and above the head, with a pale frame
    g.append(rect(200, 230, 680, 760, "#f7f1e6", rx=340, line="#d9c7a8", lw=6))
    g.append(rect(236, 266, 608, 688, "url(#%sm)" % p, rx=304, line="#c2d6e2", lw=4))
    g.append(path("M 330 420 L 420 330 M 330 500 L 500 330", width=16, color=WHITE, extra='opacity="0.55"'))
    # lights over the mirror
    for x in (300, 540, 780):
        g.append(circle(x, 210, 34, "#fff6d6", line="#e2cf9c", lw=4))
        g.append(circle(x, 210, 70, "#fff6d6", line=None, extra='opacity="0.3"'))
    # the shelf with bottles on the left
    g.append(rect(20, 980, 200, 22, "#f7f1e6", rx=6, line="#c9b48e", lw=4))
    for x, h, c in ((46, 90, "#ffb3c7"), (92, 130, "#a8d8f0"), (140, 70, "#c8e6a0"), (182, 104, "#f8d48a")):
        g.append(rect(x - 18, 980 - h, 36, h, c, rx=10, line=darker(c, 0.3), lw=4))
        g.append(rect(x - 8, 980 - h - 18, 16, 20, darker(c, 0.2), rx=4))
        g.append(sheen(x - 10, 980 - h + 12, 6, h * 0.5, 0.5))
    # the towel rail and towels on the right
    g.append(rect(870, 860, 200, 14, "#c9c9d6", rx=7, line="#9a9aae", lw=3))
    for x, c, w in ((884, "#ffc2d4", 86), (968, "#bfe3d0", 90)):
        g.append(rect(x, 866, w, 340, c, rx=14, line=darker(c, 0.25), lw=4))
        for y in (1120, 1150):
            g.append(path("M %s %s L %s %s" % (f(x + 6), f(y), f(x + w - 6), f(y)), width=6, color=WHITE,
                          extra='opacity="0.7"'))
    g.append(plant_pot(110, 1380, 1.0, "#f0f0f0", "#8ccf9a"))
    # bubbles drifting at the sides
    rng = random.Random(1)
    for _ in range(14):
        x = rng.choice([rng.uniform(20, 220), rng.uniform(860, 1060)])
        y = rng.uniform(260, 1300)
        r = rng.uniform(8, 22)
        g.append(circle(x, y, r, WHITE, line="#a9d8e8", lw=3, extra='opacity="0.75" fill-opacity="0.35"'))
    g.append(haze("#ffffff", p, a=0.3))
    return "\n".join(g)


def spa(p="sp"):
    g = ['<defs>%s%s</defs>' % (vgrad(p + "w", "#f6efe4", "#e8dccb"), vgrad(p + "fl", "#c8a67e", "#a8845c"))]
    g.append(rect(0, 0, W, H, "url(#%sw)" % p))
    # wooden slats behind
    for x in range(0, W, 90):
        g.append(rect(x + 4, 0, 82, 1380, "#efe3d0", line="#e0cfb4", lw=3))
    g.append(rect(0, 1380, W, H - 1380, "url(#%sfl)" % p))
    for y in range(1420, H, 70):
        g.append(path("M 0 %d L %d %d" % (y, W, y), width=3, color="#9a7652", extra='opacity="0.5"'))
    # bamboo at both sides
    for x0, lean in ((40, 1), (120, -1), (960, -1), (1040, 1)):
        for k in range(7):
            y = 1380 - k * 190
            x = x0 + lean * k * 4
            g.append(rect(x - 16, y - 186, 32, 186, "#a9cf7a", rx=10, line="#6f9a48", lw=4))
            g.append(rect(x - 20, y - 10, 40, 14, "#8ab85c", rx=6, line="#6f9a48", lw=3))
        for k in range(3):
            y = 1100 - k * 320
            g.append(ellipse(x0 + lean * 70, y, 60, 16, "#8cc46a", line="#5f8a40", width=3,
                             extra='transform="rotate(%d %s %s)"' % (lean * -25, f(x0 + lean * 70), f(y))))
    # stones, towels and candles on a low bench to the left, an orchid to the right
    g.append(rect(0, 1250, 300, 40, "#b48a60", rx=10, line="#8a6440", lw=4))
    for cx, cy, rx, ry in ((130, 1226, 90, 28), (130, 1176, 70, 24), (130, 1134, 50, 20)):
        g.append(ellipse(cx, cy, rx, ry, "#9a9490", line="#6f6a66", width=4))
        g.append(ellipse(cx - rx * 0.3, cy - ry * 0.35, rx * 0.3, ry * 0.2, WHITE, line=False, extra='opacity="0.4"'))
    for x in (236, 272):
        g.append(rect(x - 16, 1180, 32, 70, "#fff6e6", rx=6, line="#d8c4a0", lw=3))
        g.append(ellipse(x, 1166, 8, 14, "#ffcf5a", line=False))
        g.append(circle(x, 1166, 30, "#ffe9a8", line=False, extra='opacity="0.35"'))
    g.append(rect(800, 1250, 280, 40, "#b48a60", rx=10, line="#8a6440", lw=4))
    for y, c in ((1204, "#ffffff"), (1158, "#cfe6d6"), (1112, "#ffffff")):
        g.append(rect(830, y, 200, 46, c, rx=18, line="#bcc8c0", lw=4))
    g.append(path("M 940 1112 Q 930 960 980 860", width=6, color="#6f9a48"))
    for x, y in ((980, 860), (1010, 920), (950, 960)):
        for k in range(5):
            a = math.radians(k * 72)
            g.append(ellipse(x + 18 * math.cos(a), y + 18 * math.sin(a), 18, 12, "#f6d3ec", line="#c98ab4", width=3,
                             extra='transform="rotate(%d %s %s)"' % (k * 72, f(x + 18 * math.cos(a)),
                                                                    f(y + 18 * math.sin(a)))))
        g.append(circle(x, y, 7, "#f7c64a", line=False))
    # steam curls
    for x in (210, 870):
        g.append(path("M %d 1100 q -30 -60 0 -120 q 30 -60 0 -120" % x, width=8, color=WHITE, extra='opacity="0.5"'))
    g.append(haze("#fffaf0", p, a=0.35))
    return "\n".join(g)


def party(p="pa"):
    g = ['<defs>%s%s</defs>' % (vgrad(p + "w", "#3a2a5e", "#5a3a78"), vgrad(p + "fl", "#4a2f5e", "#2e1e40"))]
    g.append(rect(0, 0, W, H, "url(#%sw)" % p))
    # soft round lights (bokeh) on the wall
    rng = random.Random(3)
    for _ in range(26):
        x, y = rng.uniform(0, W), rng.uniform(200, 1350)
        if abs(x - FACE[0]) < 300 and 400 < y < 1100:
            continue
        c = rng.choice(["#ff8fc8", "#8fd3ff", "#ffd36a", "#b79af0"])
        g.append(circle(x, y, rng.uniform(24, 60), c, line=False, extra='opacity="0.28"'))
    g.append(rect(0, 1380, W, H - 1380, "url(#%sfl)" % p))
    g.append(tiles(0, 1420, W, H, 135, "#3d2752", "#5a3a78", p, alt="#4a3062"))
    # the disco ball above, off to the right
    g.append(path("M 820 0 L 820 150", width=4, color="#c9c0d8"))
    g.append('<defs>%s</defs>' % radial(p + "db", [("0", "#ffffff", 1), ("0.6", "#c9c9de", 1), ("1", "#7a7a9a", 1)],
                                        cx="35%", cy="35%"))
    g.append(circle(820, 230, 80, "url(#%sdb)" % p, line="#6a6a88", lw=4))
    for k in range(-3, 4):
        g.append(path("M %s 152 Q %s 230 %s 308" % (f(820 + k * 22), f(820 + k * 30), f(820 + k * 22)), width=2,
                      color="#8a8aa8"))
        g.append(path("M 742 %s L 898 %s" % (f(230 + k * 22), f(230 + k * 22)), width=2, color="#8a8aa8"))
    g.append(bunting(-20, 190, 1100, 190, 60, 14, ["#ff8fc8", "#ffd36a", "#8fd3ff", "#a8e6a0", "#b79af0"]))
    g.append(string_lights(-20, 330, 1100, 330, 50, 16, ["#ffe27a", "#ff9fd0", "#8fe0ff"]))
    # balloons at both sides
    for x, y, c in ((90, 760, "#ff7fb4"), (190, 860, "#ffd36a"), (70, 960, "#8fd3ff"), (970, 780, "#b79af0"),
                    (880, 900, "#ff8f8f"), (1000, 1000, "#8fe0b0")):
        g.append(path("M %s %s q 20 120 -10 300" % (f(x), f(y + 80)), width=3, color="#d8cce8"))
        g.append(ellipse(x, y, 62, 78, c, line=darker(c, 0.3), width=4))
        g.append(poly([(x - 10, y + 84), (x + 10, y + 84), (x, y + 74)], darker(c, 0.2)))
        g.append(ellipse(x - 22, y - 30, 12, 20, WHITE, line=False, extra='opacity="0.5"'))
    g.append(sparkles(rng, 20, (0, 200, W, 1400), "#fff3c0", a=0.6))
    g.append(haze("#b79af0", p, a=0.25))
    return "\n".join(g)


def beach(p="be"):
    g = ['<defs>%s%s%s</defs>' % (vgrad(p + "s", "#8fd4f5", "#dff3fb"), vgrad(p + "sea", "#4fb8d8", "#8fdce8"),
                                  vgrad(p + "sa", "#f8e2b0", "#edc98a"))]
    g.append(rect(0, 0, W, 1000, "url(#%ss)" % p))
    g.append(circle(900, 300, 80, "#fff3b0", line=None))
    g.append(circle(900, 300, 140, "#fff3b0", line=None, extra='opacity="0.35"'))
    g.append(cloud(170, 300, 70))
    g.append(cloud(820, 520, 50, a=0.8))
    g.append(rect(0, 1000, W, 300, "url(#%ssea)" % p))
    for y in (1050, 1120, 1200):
        for x in range(-40, W, 160):
            g.append(path("M %d %d q 40 -14 80 0" % (x + (y % 80), y), width=5, color=WHITE, extra='opacity="0.6"'))
    g.append(shape("M 0 1290 Q 270 1260 540 1290 T 1080 1290 L 1080 1920 L 0 1920 Z", "url(#%ssa)" % p))
    g.append(path("M 0 1290 Q 270 1260 540 1290 T 1080 1290", width=10, color=WHITE, extra='opacity="0.8"'))
    # a palm on the left
    g.append(shape("M 60 1420 Q 120 1100 70 760 L 100 756 Q 160 1100 104 1420 Z", "#c69a64", "#8e6a40", 4))
    for k in range(6):
        y = 1380 - k * 110
        g.append(path("M %s %s q 24 -6 40 4" % (f(66 + k * 2), f(y)), width=4, color="#8e6a40"))
    for a in (-160, -120, -70, -30, 10):
        r = math.radians(a)
        ex, ey = 86 + math.cos(r) * 240, 760 + math.sin(r) * 150 + 90
        g.append(shape("M 86 760 Q %s %s %s %s Q %s %s 86 760 Z" % (
            f(86 + math.cos(r) * 140), f(760 + math.sin(r) * 150 - 40), f(ex), f(ey), f(86 + math.cos(r) * 110),
            f(760 + math.sin(r) * 90 + 30)), "#5cbf6a", "#3a8a48", 4))
    g.append(circle(96, 784, 18, "#8a5a32", line="#5a3a20", lw=3))
    g.append(circle(70, 790, 16, "#8a5a32", line="#5a3a20", lw=3))
    # the umbrella on the right
    g.append(path("M 960 1500 L 900 900", width=10, color="#8e6a40"))
    g.append(shape("M 720 930 Q 900 760 1080 880 Q 1040 900 1000 896 Q 960 930 900 906 Q 840 940 790 914 Q 750 940 720 930 Z",
                   "#ff8f8f", "#c85a5a", 4))
    g.append(shape("M 860 830 Q 900 860 900 906 Q 840 940 790 914 Q 820 860 860 830 Z", WHITE, "#c85a5a", 3))
    g.append(shape("M 960 820 Q 990 870 1000 896 Q 960 930 900 906 Q 930 850 960 820 Z", WHITE, "#c85a5a", 3))
    # shells and a starfish in the sand (under the panel, so small)
    g.append('<polygon points="%s" fill="#ff9f6a" stroke="#c8643a" stroke-width="3"/>' % star_points(180, 1500, 34, 14))
    g.append(ellipse(880, 1560, 26, 20, "#ffd6c4", line="#d8967a", width=3))
    g.append(haze("#ffffff", p, a=0.25))
    return "\n".join(g)


def red_carpet(p="rc"):
    g = ['<defs>%s%s</defs>' % (vgrad(p + "w", "#5a1e32", "#7a2a40"), vgrad(p + "c", "#d8344a", "#a01e34"))]
    g.append(rect(0, 0, W, H, "url(#%sw)" % p))
    # the step-and-repeat wall: soft stars in a lattice
    for j, y in enumerate(range(150, 1400, 170)):
        for i, x in enumerate(range(-40 + (j % 2) * 100, W + 100, 200)):
            g.append('<polygon points="%s" fill="#f2c14e" opacity="0.22"/>' % star_points(x, y, 34, 14))
            g.append(circle(x + 100, y + 85, 6, "#f2c14e", line=False, extra='opacity="0.18"'))
    # spotlight beams from the top corners
    for x0, x1 in ((0, 380), (1080, 700)):
        g.append(poly([(x0, 0), (x0 + (60 if x0 == 0 else -60), 0), (x1 + 140, 1500), (x1 - 140, 1500)], "#fff3d0",
                      extra='opacity="0.12"'))
    # the carpet running away and the velvet ropes
    g.append(poly([(380, 1300), (700, 1300), (1080, H), (0, H)], "url(#%sc)" % p))
    g.append(rect(0, 1300, W, 14, "#3a1020", extra='opacity="0.4"'))
    for side in (-1, 1):
        xs = [540 + side * 420, 540 + side * 500]
        for x, y, h in ((xs[0], 1120, 300), (xs[1], 1230, 330)):
            g.append(rect(x - 12, y, 24, h, "#f2c14e", rx=8, line="#a57a20", lw=4))
            g.append(circle(x, y - 6, 22, "#f6d36a", line="#a57a20", lw=4))
            g.append(ellipse(x, y + h, 44, 12, "#c89a30", line="#a57a20", width=3))
        g.append(path("M %s 1150 Q %s 1240 %s 1260" % (f(xs[0]), f((xs[0] + xs[1]) / 2), f(xs[1])), width=18,
                      color="#7a1428"))
        g.append(path("M %s 1150 Q %s 1240 %s 1260" % (f(xs[0]), f((xs[0] + xs[1]) / 2), f(xs[1])), width=8,
                      color="#b8243c"))
    # camera flashes at the sides: a soft burst with a bright core and thin rays
    for x, y, r in ((80, 560, 1.0), (1000, 420, 0.8), (150, 980, 0.7), (950, 900, 1.0), (60, 300, 0.6)):
        g.append(circle(x, y, 90 * r, "#fff6e0", extra='opacity="0.16"'))
        g.append(circle(x, y, 40 * r, "#fffaf0", extra='opacity="0.35"'))
        g.append('<polygon points="%s" fill="#ffffff" opacity="0.85"/>' % star_points(x, y, 70 * r, 6 * r, 4, rot=0))
        g.append(circle(x, y, 14 * r, WHITE))
    g.append(haze("#ff9fb0", p, a=0.18))
    return "\n".join(g)


def wedding(p="we"):
    g = ['<defs>%s</defs>' % vgrad(p + "w", "#fff6f4", "#f6e2e6")]
    g.append(rect(0, 0, W, H, "url(#%sw)" % p))
    # soft draped fabric at the top
    for k in range(4):
        x0 = k * 270
        g.append(path("M %d 0 Q %d 140 %d 0" % (x0, x0 + 135, x0 + 270), "#ffffff", width=4, color="#ecd2d8"))
    g.append(rect(0, 1380, W, H - 1380, "#efe2da"))
    g.append(rect(460, 1380, 160, H - 1380, "#ffffff", extra='opacity="0.7"'))
    # the flower arch: two posts and an arc of roses and leaves around the head
    arch = "M 130 1400 L 130 620 A 410 410 0 0 1 950 620 L 950 1400"
    g.append(path(arch, width=46, color="#d8c6b4"))
    g.append(path(arch, width=38, color="#f0e6dc"))
    rng = random.Random(8)
    for k in range(44):
        t = k / 43
        if t < 0.3:
            x, y = 130, 1400 - (1400 - 620) * t / 0.3
        elif t > 0.7:
            x, y = 950, 620 + (1400 - 620) * (t - 0.7) / 0.3
        else:
            a = math.pi * (1 - (t - 0.3) / 0.4)
            x, y = 540 + 410 * math.cos(a), 620 - 410 * math.sin(a)
        x += rng.uniform(-16, 16)
        y += rng.uniform(-16, 16)
        if k % 3 == 0:
            g.append(ellipse(x + 22, y, 22, 11, "#9cc88a", line="#6a9a5a", width=3,
                             extra='transform="rotate(%d %s %s)"' % (rng.randint(0, 180), f(x + 22), f(y))))
        c = rng.choice(["#ffc2d0", "#ffffff", "#ffd9c2", "#f7a8bc"])
        g.append(circle(x, y, 24, c, line=darker(c, 0.25), lw=3))
        g.append(path("M %s %s a 10 10 0 1 1 8 8" % (f(x - 6), f(y - 2)), width=3, color=darker(c, 0.25)))
    # garland bows at the arch's feet
    for x in (130, 950):
        g.append(poly([(x, 1200), (x - 50, 1170), (x - 50, 1230)], "#ffd0dc", "#d89aaa", 3))
        g.append(poly([(x, 1200), (x + 50, 1170), (x + 50, 1230)], "#ffd0dc", "#d89aaa", 3))
        g.append(circle(x, 1200, 14, "#ffb8c8", line="#d89aaa", lw=3))
    # falling petals at the sides
    for _ in range(24):
        x = rng.choice([rng.uniform(0, 200), rng.uniform(880, W)])
        y = rng.uniform(200, 1400)
        g.append(ellipse(x, y, 12, 7, "#ffb8c8", line=False,
                         extra='opacity="0.8" transform="rotate(%d %s %s)"' % (rng.randint(0, 180), f(x), f(y))))
    g.append(sparkles(rng, 16, (0, 200, W, 1400), "#f2c14e", a=0.5))
    g.append(haze("#ffffff", p, a=0.35))
    return "\n".join(g)


def garden(p="ga"):
    g = ['<defs>%s%s</defs>' % (vgrad(p + "s", "#a8dcf5", "#e8f6fb"), vgrad(p + "gr", "#9ad07a", "#6fb05a"))]
    g.append(rect(0, 0, W, 1100, "url(#%ss)" % p))
    g.append(cloud(200, 290, 60))
    g.append(cloud(900, 420, 46, a=0.85))
    # far hills, the hedge and the fence
    g.append(shape("M 0 900 Q 270 780 560 880 T 1080 840 L 1080 1100 L 0 1100 Z", "#b8e0a0"))
    g.append(shape("M 0 1000 Q 120 930 240 990 Q 360 930 480 990 Q 600 930 720 990 Q 840 930 960 990 Q 1020 950 "
                   "1080 980 L 1080 1200 L 0 1200 Z", "#6fb05a", "#4f8a40", 4))
    for x in range(-20, W + 40, 96):
        g.append(shape("M %d 1300 L %d 1030 L %d 1000 L %d 1030 L %d 1300 Z" % (x, x, x + 30, x + 60, x + 60),
                       "#fff6ea", "#cdb8a0", 4))
    g.append(rect(0, 1090, W, 24, "#fff6ea", line="#cdb8a0", lw=4))
    g.append(rect(0, 1220, W, 24, "#fff6ea", line="#cdb8a0", lw=4))
    g.append(rect(0, 1300, W, H - 1300, "url(#%sgr)" % p))
    # a path of stepping stones and a mud puddle under the panel
    for x, y, r in ((540, 1500, 70), (460, 1640, 80), (600, 1790, 90)):
        g.append(ellipse(x, y, r, r * 0.4, "#d8cfc4", line="#a89a8a", width=4))
    g.append(ellipse(220, 1560, 150, 50, "#8d6a4b", line="#6e4f36", width=4))
    g.append(ellipse(190, 1550, 60, 14, "#b49272", line=False))
    # the tree on the right and flowers on the left
    g.append(shape("M 930 1320 Q 950 1000 920 760 L 990 760 Q 980 1000 1010 1320 Z", "#a87a50", "#7a5434", 4))
    for cx, cy, r in ((900, 640, 130), (1030, 600, 140), (960, 480, 130), (1060, 760, 100), (860, 780, 90)):
        g.append(circle(cx, cy, r, "#7cc46a", line="#4f8a40", lw=4))
    for cx, cy in ((900, 600), (1000, 520), (1030, 700)):
        g.append(circle(cx, cy, 12, "#ff8f8f", line="#c85a5a", lw=3))
    rng = random.Random(4)
    for _ in range(12):
        x, y = rng.uniform(10, 240), rng.uniform(1150, 1330)
        c = rng.choice(["#ff9fc0", "#ffd36a", "#b79af0", "#ffffff"])
        g.append(path("M %s %s L %s %s" % (f(x), f(y), f(x), f(y + 80)), width=5, color="#4f8a40"))
        for k in range(5):
            a = math.radians(k * 72)
            g.append(circle(x + 12 * math.cos(a), y + 12 * math.sin(a), 10, c, line=darker(c, 0.3), lw=2))
        g.append(circle(x, y, 7, "#ffb84a", line=False))
    # a watering can by the fence
    g.append(rect(90, 1240, 110, 90, "#8fc8e8", rx=16, line="#4f88aa", lw=4))
    g.append(path("M 200 1270 L 260 1220", width=14, color="#4f88aa"))
    g.append(path("M 110 1240 Q 145 1190 180 1240", width=8, color="#4f88aa"))
    g.append(haze("#ffffff", p, a=0.25))
    return "\n".join(g)


def stage(p="st"):
    g = ['<defs>%s%s</defs>' % (vgrad(p + "w", "#1e1a30", "#2e2446"), vgrad(p + "fl", "#5a3a2a", "#3a2418"))]
    g.append(rect(0, 0, W, H, "url(#%sw)" % p))
    # beams of coloured light from the rig
    for x0, x1, c in ((200, 60, "#ff6fb0"), (420, 560, "#6fd8ff"), (660, 520, "#ffe27a"), (880, 1040, "#b58aff")):
        g.append(poly([(x0 - 20, 150), (x0 + 20, 150), (x1 + 200, 1400), (x1 - 200, 1400)], c, extra='opacity="0.14"'))
    # the truss and its lamps
    g.append(rect(0, 120, W, 40, "#5a5a6a", line="#3a3a48", lw=4))
    for x in range(0, W, 40):
        g.append(path("M %d 120 L %d 160" % (x, x + 40), width=3, color="#3a3a48"))
    for x, c in ((200, "#ff6fb0"), (420, "#6fd8ff"), (660, "#ffe27a"), (880, "#b58aff")):
        g.append(rect(x - 30, 156, 60, 50, "#2a2a36", rx=8, line="#15151e", lw=4))
        g.append(ellipse(x, 206, 26, 10, c, line=False))
    # curtains at both sides and the valance
    g.append(curtain(-10, 200, 140, 1400, "#c0283c", p + "l", "l", folds=4, tie=1000))
    g.append(curtain(880, 1090, 140, 1400, "#c0283c", p + "r", "r", folds=4, tie=1000))
    for k in range(6):
        x0 = k * 180
        g.append(path("M %d 150 Q %d 280 %d 150" % (x0, x0 + 90, x0 + 180), "#a81f32", width=4, color="#70101e"))
    g.append(path("M 0 150 L 1080 150", width=8, color="#f2c14e"))
    # the stage floor, speakers and a mic stand
    g.append(rect(0, 1380, W, H - 1380, "url(#%sfl)" % p))
    for x in range(0, W, 120):
        g.append(path("M %d 1380 L %d 1920" % (x, x - (x - 540) * 0.4), width=3, color="#2a1a10", extra='opacity="0.6"'))
    g.append(rect(0, 1372, W, 16, "#f2c14e", extra='opacity="0.6"'))
    for x in (40, 890):
        g.append(rect(x, 1060, 150, 320, "#2a2a34", rx=10, line="#101018", lw=5))
        for cy, r in ((1150, 46), (1290, 60)):
            g.append(circle(x + 75, cy, r, "#3a3a46", line="#101018", lw=4))
            g.append(circle(x + 75, cy, r * 0.35, "#1a1a22", line=False))
    rng = random.Random(6)
    g.append(sparkles(rng, 18, (0, 200, W, 1300), "#fff3c0", a=0.45))
    g.append(haze("#6a5a9a", p, a=0.25))
    return "\n".join(g)


def winter(p="wi"):
    g = ['<defs>%s%s</defs>' % (vgrad(p + "s", "#b8d8f0", "#eef6fc"), vgrad(p + "sn", "#ffffff", "#e2eef8"))]
    g.append(rect(0, 0, W, H, "url(#%ss)" % p))
    # far snowy mountains
    g.append(poly([(0, 980), (200, 720), (380, 900), (600, 680), (820, 900), (1080, 760), (1080, 1100), (0, 1100)],
                  "#d6e6f4", "#b6cce0", 4))
    for x, y in ((200, 720), (600, 680), (1080, 760)):
        g.append(poly([(x, y), (x + 60, y + 70), (x - 60, y + 70)], WHITE))
    g.append(shape("M 0 1100 Q 300 1020 560 1090 T 1080 1060 L 1080 1920 L 0 1920 Z", "url(#%ssn)" % p, "#c6d8ea", 4))
    # the cabin on the left with a warm window and smoke
    g.append(rect(20, 1000, 230, 170, "#a0704a", line="#6e4a2e", lw=4))
    for y in range(1020, 1170, 30):
        g.append(path("M 20 %d L 250 %d" % (y, y), width=3, color="#6e4a2e"))
    g.append(poly([(0, 1010), (135, 890), (270, 1010)], "#7a5036", "#5a3a24", 4))
    g.append(shape("M -6 1012 L 135 886 L 276 1012 L 250 1020 L 135 918 L 20 1020 Z", WHITE, "#c6d8ea", 3))
    g.append(rect(170, 840, 36, 80, "#8a6a5a", line="#5a3a24", lw=4))
    g.append(rect(90, 1050, 70, 60, "#ffd36a", line="#6e4a2e", lw=4))
    g.append(path("M 125 1050 L 125 1110 M 90 1080 L 160 1080", width=4, color="#6e4a2e"))
    for k in range(3):
        g.append(circle(190 + k * 18, 800 - k * 60, 22 + k * 8, WHITE, line=False, extra='opacity="%s"' % f(0.7 - k * 0.15)))
    # pines at the right and one on the left
    g.append(pine(960, 1200, 560, "#4f8a6a", "#2f5a44", snow=True))
    g.append(pine(1060, 1260, 420, "#5a9a78", "#2f5a44", snow=True))
    g.append(pine(300, 1140, 280, "#5a9a78", "#2f5a44", snow=True))
    # falling snow
    rng = random.Random(9)
    for _ in range(70):
        x, y = rng.uniform(0, W), rng.uniform(180, 1500)
        if abs(x - FACE[0]) < 300 and 380 < y < 1120:
            continue
        g.append(circle(x, y, rng.uniform(4, 10), WHITE, line=False, extra='opacity="0.9"'))
    g.append(haze("#ffffff", p, a=0.3))
    return "\n".join(g)


def halloween(p="ha"):
    g = ['<defs>%s%s</defs>' % (vgrad(p + "s", "#2a1e4a", "#5a3a6e"), vgrad(p + "gr", "#3a2a44", "#221828"))]
    g.append(rect(0, 0, W, H, "url(#%ss)" % p))
    rng = random.Random(10)
    for _ in range(40):
        x, y = rng.uniform(0, W), rng.uniform(150, 900)
        if abs(x - FACE[0]) < 300 and y > 380:
            continue
        g.append(circle(x, y, rng.uniform(2, 4), "#fff6d0", line=False, extra='opacity="0.8"'))
    # the moon, top left, with a soft glow
    g.append(circle(190, 330, 190, "#fff3c0", line=None, extra='opacity="0.18"'))
    g.append(circle(190, 330, 110, "#fff0b8", line="#e8d088", lw=4))
    g.append(circle(150, 300, 20, "#f0dc98", line=False))
    g.append(circle(220, 370, 14, "#f0dc98", line=False))
    # the haunted house on the right, far away
    g.append(poly([(760, 1100), (760, 820), (840, 740), (920, 820), (920, 760), (960, 700), (1000, 760), (1000, 1100)],
                  "#2a1e3a", "#1a1226", 4))
    for x, y in ((800, 860), (860, 860), (940, 800), (830, 960)):
        g.append(rect(x, y, 30, 40, "#ffcf5a", rx=4, extra='opacity="0.85"'))
    # hills, a bare tree on the left, a crooked fence
    g.append(shape("M 0 1120 Q 300 1040 600 1110 T 1080 1080 L 1080 1920 L 0 1920 Z", "url(#%sgr)" % p, "#15101a", 4))
    tree = ("M 60 1200 Q 90 1000 70 860 Q 40 780 0 760 L 10 740 Q 60 760 90 820 Q 110 700 180 640 L 196 656 "
            "Q 140 720 128 830 Q 170 780 240 770 L 242 792 Q 170 810 132 880 Q 120 1040 140 1200 Z")
    g.append(shape(tree, "#1a1226", "#0e0a14", 4))
    for x in range(720, W, 60):
        g.append(poly([(x, 1260), (x, 1150), (x + 14, 1130), (x + 28, 1150), (x + 28, 1260)], "#2a1e3a", "#15101a", 3))
    g.append(rect(700, 1180, 380, 16, "#2a1e3a", line="#15101a", lw=3))
    # pumpkins under the character's sides
    for x, y, s in ((120, 1150, 0.9), (1000, 1170, 0.8), (60, 1230, 0.6)):
        for dx in (-34, 0, 34):
            g.append(ellipse(x + dx * s, y, 44 * s, 52 * s, "#f28a2a", line="#a8501a", width=4))
        g.append(rect(x - 8 * s, y - 70 * s, 16 * s, 24 * s, "#5a8a3a", rx=4))
        g.append(poly([(x - 26 * s, y - 14 * s), (x - 10 * s, y - 14 * s), (x - 18 * s, y - 30 * s)], "#ffd86a"))
        g.append(poly([(x + 26 * s, y - 14 * s), (x + 10 * s, y - 14 * s), (x + 18 * s, y - 30 * s)], "#ffd86a"))
        g.append(shape("M %s %s Q %s %s %s %s Z" % (f(x - 26 * s), f(y + 10 * s), f(x), f(y + 34 * s), f(x + 26 * s),
                                                     f(y + 10 * s)), "#ffd86a"))
    # bats flying past the moon and the house
    for x, y, s in ((300, 250, 0.7), (880, 560, 0.55), (120, 560, 0.5), (980, 330, 0.6)):
        g.append(shape("M %s %s q %s %s %s %s q %s %s %s %s q %s %s %s %s q %s %s %s %s Z" % (
            f(x), f(y), f(-30 * s), f(-30 * s), f(-80 * s), f(-10 * s), f(30 * s), f(0), f(40 * s), f(30 * s),
            f(10 * s), f(-30 * s), f(40 * s), f(-30 * s), f(30 * s), f(-20 * s), f(0), f(0)), "#1a1226"))
    # low mist
    g.append(ellipse(540, 1260, 700, 80, "#b8a8d8", line=False, extra='opacity="0.18"'))
    g.append(haze("#8a6aaa", p, a=0.25))
    return "\n".join(g)


def forest(p="fo"):
    g = ['<defs>%s%s</defs>' % (vgrad(p + "s", "#f7c89a", "#fbe6c8"), vgrad(p + "gr", "#7a9a5a", "#54703e"))]
    g.append(rect(0, 0, W, H, "url(#%ss)" % p))
    g.append(circle(540, 900, 150, "#ffe8a8", line=None, extra='opacity="0.6"'))
    # mountains, then rows of pines
    g.append(poly([(0, 960), (240, 700), (460, 920), (700, 660), (1080, 940), (1080, 1100), (0, 1100)], "#b8a0a8",
                  "#9a8090", 4))
    for k, x in enumerate(range(-40, W + 80, 90)):
        if 300 < x < 780:
            continue
        g.append(pine(x, 1200, 300 + (k % 3) * 50, "#7a9a7a", "#5a7a5a"))
    g.append(rect(0, 1180, W, H - 1180, "url(#%sgr)" % p))
    g.append(pine(60, 1400, 760, "#3f6a4a", "#2a4a34"))
    g.append(pine(1010, 1420, 820, "#3f6a4a", "#2a4a34"))
    g.append(pine(190, 1360, 460, "#4f7a5a", "#2a4a34"))
    # the tent on the right and a campfire on the left, beside the head and above the shoulders
    g.append(poly([(850, 1170), (960, 940), (1070, 1170)], "#f2a64a", "#b06a20", 5))
    g.append(poly([(960, 940), (930, 1170), (990, 1170)], "#6a3a1a", "#b06a20", 3))
    g.append(path("M 960 940 L 960 900", width=6, color="#6a4a2a"))
    g.append(poly([(960, 900), (1000, 910), (960, 920)], "#ff6f6f"))
    for a in (-20, 20):
        g.append(rect(60, 1150, 160, 24, "#8a5a32", rx=12, line="#5a3a20", lw=4,
                      extra='transform="rotate(%d 140 1162)"' % a))
    g.append(shape("M 140 1150 Q 95 1085 130 1020 Q 130 1065 154 1056 Q 150 1010 176 982 Q 204 1072 170 1150 Z",
                   "#ff8a3a", "#d8501a", 4))
    g.append(shape("M 145 1150 Q 122 1105 145 1068 Q 155 1100 168 1095 Q 172 1122 160 1150 Z", "#ffd86a"))
    g.append(circle(150, 1090, 120, "#ffb86a", extra='opacity="0.2"'))
    # fireflies
    rng = random.Random(12)
    for _ in range(20):
        x = rng.choice([rng.uniform(20, 260), rng.uniform(820, 1060)])
        y = rng.uniform(500, 1300)
        g.append(circle(x, y, 14, "#fff3a0", line=False, extra='opacity="0.25"'))
        g.append(circle(x, y, 4, "#fff8c8", line=False))
    g.append(haze("#fff2d8", p, a=0.3))
    return "\n".join(g)


def ballroom(p="bl"):
    g = ['<defs>%s%s</defs>' % (vgrad(p + "w", "#f6ecf6", "#e6d4ea"), vgrad(p + "win", "#3a4a8a", "#8a7ac0"))]
    g.append(rect(0, 0, W, H, "url(#%sw)" % p))
    # tall arched windows with the night outside, at both sides
    for x in (20, 880):
        g.append(path("M %d 1300 L %d 500 A 90 90 0 0 1 %d 500 L %d 1300 Z" % (x, x, x + 180, x + 180),
                      "url(#%swin)" % p, width=8, color="#d8b45a"))
        g.append(path("M %d 420 L %d 1300 M %d 800 L %d 800 M %d 1050 L %d 1050" % (
            x + 90, x + 90, x, x + 180, x, x + 180), width=6, color="#d8b45a"))
        for k in range(5):
            g.append(circle(x + 30 + k * 30, 560 + (k * 57) % 200, 3, WHITE, line=False))
    # columns between the windows and the middle
    for x in (250, 760):
        g.append(rect(x, 300, 70, 1080, "#fbf6f0", line="#d8c8b8", lw=4))
        for k in range(1, 4):
            g.append(path("M %d 320 L %d 1360" % (x + k * 17, x + k * 17), width=3, color="#e6d8c8"))
        g.append(rect(x - 14, 270, 98, 34, "#f2e2c8", rx=6, line="#c8a870", lw=4))
        g.append(rect(x - 14, 1360, 98, 34, "#f2e2c8", rx=6, line="#c8a870", lw=4))
    # gold trim and a chandelier at the top
    g.append(rect(0, 190, W, 20, "#e8c870", line="#b8943c", lw=3))
    g.append(path("M 540 0 L 540 180", width=5, color="#b8943c"))
    g.append(ellipse(540, 230, 150, 40, "#f6d878", line="#b8943c", width=4))
    for k in range(-3, 4):
        x = 540 + k * 44
        g.append(path("M %d 250 L %d 300" % (x, x), width=3, color="#c8d8f0"))
        g.append(poly([(x, 296), (x + 10, 312), (x, 330), (x - 10, 312)], "#e8f4ff", "#8ab0d8", 2))
    for k in (-2, 0, 2):
        g.append(ellipse(540 + k * 60, 196, 8, 16, "#fff3b0", line=False))
        g.append(circle(540 + k * 60, 196, 30, "#fff3b0", line=False, extra='opacity="0.35"'))
    # the checked marble floor
    g.append(rect(0, 1380, W, H - 1380, "#f2eaf0"))
    for j, y in enumerate(range(1380, H, 90)):
        for i, x in enumerate(range(-90, W + 90, 180)):
            if (i + j) % 2 == 0:
                g.append(poly([(x, y), (x + 90, y + 45), (x, y + 90), (x - 90, y + 45)], "#d8c6dc"))
    g.append(rect(0, 1380, W, 12, "#e8c870"))
    rng = random.Random(14)
    g.append(sparkles(rng, 20, (0, 200, W, 1400), "#f2c14e", a=0.5))
    g.append(haze("#fff8ff", p, a=0.35))
    return "\n".join(g)


SCENES = {"Bathroom": bathroom, "Spa": spa, "Party": party, "Beach": beach, "RedCarpet": red_carpet,
          "Wedding": wedding, "Garden": garden, "Stage": stage, "Winter": winter, "Halloween": halloween,
          "Forest": forest, "Ballroom": ballroom}

# The colours a level icon takes from its scene: backdrop top, backdrop bottom, and an accent.
PALETTE = {"Bathroom": ("#e6f6f6", "#bfe3e4", "#ffc2d4"), "Spa": ("#f6efe4", "#dccbb2", "#a9cf7a"),
           "Party": ("#4a3470", "#6a4288", "#ff8fc8"), "Beach": ("#8fd4f5", "#f8e2b0", "#ff8f8f"),
           "RedCarpet": ("#6a2238", "#a01e34", "#f2c14e"), "Wedding": ("#fff6f4", "#f6dfe4", "#f7a8bc"),
           "Garden": ("#bfe6f7", "#8fcf7a", "#ff9fc0"), "Stage": ("#2a2244", "#c0283c", "#6fd8ff"),
           "Winter": ("#cfe4f4", "#ffffff", "#4f8a6a"), "Halloween": ("#2a1e4a", "#5a3a6e", "#f28a2a"),
           "Forest": ("#f7c89a", "#6f8f52", "#3f6a4a"), "Ballroom": ("#f6ecf6", "#dcc8e2", "#e8c870")}


def scene(name):
    return SCENES[name]()


def make(write, place=None):
    from .common import svg_doc
    for name, draw in SCENES.items():
        write("art/Sprites/Backgrounds/%s.svg" % name, svg_doc(draw(), 0, 0, W, H))
