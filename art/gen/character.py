"""The character's parts, drawn in the shared character canvas (see common.py).

Screen-left features (eye_L, brow_L, ear_L, ...) are drawn here; the right ones are the same sprites
mirrored by the skeleton (scaleX -1), so the two sides always match.
"""
import contextlib
import math

from . import people
from .common import (OUT, OUT_W, SKIN, SKIN_SHADE, SKIN_DEEP, WHITE, path, ellipse, circle, radial, linear,
                     blur_filter, star_points, lighter, darker, mix, f)

# Feature anchors in canvas px (screen-left side).
FACE_CX = 500
EYE_L = (393, 522)
EYE_RX, EYE_RY = 56, 64
BROW_L = (390, 424)
EAR_L = (252, 530)
LOBE_L = (243, 574)
NOSE = (500, 612)
MOUTH = (500, 688)
CHEEK_L = (338, 628)
HAIR_TOP = (500, 150)
CHEST = (500, 980)

# The person being drawn (see people.py); the drawing functions read these at call time.
PERSON = people.CHARACTER
FACE_D = PERSON.face_d
BROW_COLOR = PERSON.brow_color


@contextlib.contextmanager
def dressed_as(person):
    """Draws the character parts for `person` inside the block; the young woman again after it."""
    global PERSON, SKIN, SKIN_SHADE, SKIN_DEEP, FACE_D, BROW_COLOR
    old = PERSON, SKIN, SKIN_SHADE, SKIN_DEEP, FACE_D, BROW_COLOR
    PERSON, SKIN, SKIN_SHADE, SKIN_DEEP = person, person.skin, person.skin_shade, person.skin_deep
    FACE_D, BROW_COLOR = person.face_d, person.brow_color
    try:
        yield person
    finally:
        PERSON, SKIN, SKIN_SHADE, SKIN_DEEP, FACE_D, BROW_COLOR = old


def mirror_x(x):
    return 2 * FACE_CX - x


def widened(body):
    """A body or top drawn for the young woman, widened about the middle to the person's build."""
    k = PERSON.body_width
    if k == 1:
        return body
    return '<g transform="matrix(%s 0 0 1 %s 0)">%s</g>' % (f(k), f(500 * (1 - k)), body)


# ---------------------------------------------------------------------------------------------------
# Body, face, ears, nose

def body(p=""):
    n = PERSON.neck_half
    d = ("M 446 690 L 554 690 L 557 876 C 610 902 700 914 800 938 C 884 958 928 1010 938 1100 "
         "L 952 1700 L 48 1700 L 62 1100 C 72 1010 116 958 200 938 C 300 914 390 902 443 876 Z")
    g = [path(d, SKIN)]
    # the chin's shadow on the neck, and the arms' edges
    g.append(path("M 446 740 Q 500 820 554 740 L 554 700 L 446 700 Z", SKIN_SHADE, line=False))
    g.append(path("M 182 1040 C 192 1250 196 1480 190 1700", width=OUT_W))
    g.append(path("M 818 1040 C 808 1250 804 1480 810 1700", width=OUT_W))
    g.append(path("M 440 905 Q 470 920 478 940", width=2.5, color=SKIN_DEEP))
    g.append(path("M 560 905 Q 530 920 522 940", width=2.5, color=SKIN_DEEP))
    if n == 54:
        return "\n".join(g)
    # a thicker neck over the widened shoulders
    body_w = widened("\n".join(g[:1] + g[2:]))
    neck = ("M %s 690 L %s 690 L %s 884 Q 500 900 %s 884 Z" % (f(500 - n), f(500 + n), f(500 + n + 4), f(500 - n - 4)))
    out = [body_w, path(neck, SKIN, line=False),
           path("M %s 690 L %s 884" % (f(500 - n), f(500 - n - 4))), path("M %s 690 L %s 884" % (f(500 + n), f(500 + n + 4))),
           path("M %s 740 Q 500 830 %s 740 L %s 700 L %s 700 Z" % (f(500 - n), f(500 + n), f(500 + n), f(500 - n)),
                SKIN_SHADE, line=False)]
    if PERSON.marks == "jaw":
        out.append(path("M 492 846 Q 500 856 508 846", width=2.5, color=SKIN_DEEP))
    return "\n".join(out)


def face(p=""):
    g = ['<defs>%s</defs>' % radial(p + "fshade", [("0.6", SKIN, 0), ("1", SKIN_SHADE, 0.9)], cy="40%", r="60%")]
    g.append(path(FACE_D, SKIN))
    g.append(path(FACE_D, "url(#%sfshade)" % p, line=False))
    if PERSON.marks == "lines":
        # laughter lines: crow's feet by the eyes, the smile's folds, a soft line under each eye
        for side in (1, -1):
            def mx(x):
                return x if side == 1 else mirror_x(x)
            for d in ("M %s 506 L %s 494", "M %s 524 L %s 526", "M %s 540 L %s 554"):
                g.append(path(d % (f(mx(326)), f(mx(302))), width=2.5, color=SKIN_DEEP))
            g.append(path("M %s 630 Q %s 662 %s 706" % (f(mx(458)), f(mx(426)), f(mx(440))), width=3, color=SKIN_DEEP))
            g.append(path("M %s 604 Q %s 616 %s 604" % (f(mx(356)), f(mx(393)), f(mx(430))), width=2.5, color=SKIN_DEEP,
                          extra='opacity="0.7"'))
    elif PERSON.marks == "jaw":
        # a firm jaw: shade under the cheekbones and along the jaw, a cleft in the chin
        g.append('<defs>%s</defs>' % linear(p + "jaw", [("0", SKIN_SHADE, 0), ("0.62", SKIN_SHADE, 0),
                                                          ("1", SKIN_DEEP, 0.55)]))
        g.append(path(FACE_D, "url(#%sjaw)" % p, line=False))
        g.append(path("M 492 792 Q 500 800 508 792", width=2.5, color=SKIN_DEEP))
    g.append(path(FACE_D))
    return "\n".join(g)


def ear(p=""):
    x, y = EAR_L
    d = ("M %s %s C %s %s %s %s %s %s C %s %s %s %s %s %s Z" % (
        f(x + 22), f(y - 50), f(x - 26), f(y - 62), f(x - 44), f(y + 6), f(x - 8), f(y + 52),
        f(x + 12), f(y + 66), f(x + 34), f(y + 30), f(x + 22), f(y - 50)))
    g = [path(d, SKIN)]
    g.append(path("M %s %s C %s %s %s %s %s %s" % (f(x + 6), f(y - 30), f(x - 20), f(y - 28), f(x - 22), f(y + 8),
                                                  f(x - 2), f(y + 28)), width=2.5, color=SKIN_DEEP))
    return "\n".join(g)


def nose(p=""):
    x, y = NOSE
    g = [path("M %s %s Q %s %s %s %s Q %s %s %s %s" % (f(x - 6), f(y - 26), f(x - 20), f(y + 6), f(x - 2), f(y + 10),
                                                      f(x + 10), f(y + 12), f(x + 16), f(y + 2)), width=3)]
    g.append(ellipse(x - 8, y - 8, 5, 7, WHITE, line=False, extra='opacity="0.6"'))
    return "\n".join(g)


# ---------------------------------------------------------------------------------------------------
# Eyes, lashes, brows, make-up

IRIS = {
    "Brown": "#8b5a3c", "Blue": "#4f9fe0", "Green": "#4dbb78", "Hazel": "#b3883a",
    "Violet": "#9b6fe0", "Grey": "#8c9bab", "Amber": "#e39a2a",
}


def eye(color, p=""):
    x, y = EYE_L
    rx, ry = EYE_RX, EYE_RY
    iris_r = 44
    g = ['<defs><clipPath id="%seclip"><ellipse cx="%s" cy="%s" rx="%s" ry="%s"/></clipPath>%s</defs>' % (
        p, f(x), f(y), f(rx), f(ry),
        radial(p + "iris", [("0", lighter(color, 0.55), 1), ("0.55", color, 1), ("1", darker(color, 0.35), 1)],
               cx="50%", cy="62%", r="55%"))]
    g.append(ellipse(x, y, rx, ry, WHITE, line=False))
    g.append('<g clip-path="url(#%seclip)">' % p)
    g.append(ellipse(x, y - ry * 0.55, rx, ry * 0.5, "#e8e4f4", line=False, extra='opacity="0.8"'))
    g.append(circle(x + 2, y + 8, iris_r, "url(#%siris)" % p, width=2.5, color=darker(color, 0.5)))
    g.append(circle(x + 2, y + 10, 20, "#2b1a2c", line=False))
    g.append(circle(x - 14, y - 8, 13, WHITE, line=False))
    g.append(circle(x + 18, y + 26, 6, WHITE, line=False, extra='opacity="0.9"'))
    g.append('</g>')
    g.append(ellipse(x, y, rx, ry, "none", width=3))
    return "\n".join(g)


def _lid_point(t):
    """Point and outward normal on the upper lid; t 0 at the outer (left) corner, 1 at the inner."""
    x, y = EYE_L
    a = math.pi * (1 - t)           # angle from the +x axis, pi at the left corner
    rx, ry = EYE_RX + 2, EYE_RY + 2
    px, py = x + rx * math.cos(a), y - ry * math.sin(a)
    nx, ny = math.cos(a) / rx, -math.sin(a) / ry
    n = math.hypot(nx, ny)
    return px, py, nx / n, ny / n


def _lid_arc(t0, t1):
    pts = [_lid_point(t0 + (t1 - t0) * i / 16) for i in range(17)]
    return "M " + " L ".join("%s %s" % (f(px), f(py)) for px, py, _, _ in pts)


def _lash(t, length, curl, width, color=OUT):
    """One lash from the lid at t: up and out, its tip curling towards the outer corner."""
    px, py, nx, ny = _lid_point(t)
    dx, dy = nx - 0.3, ny - 0.9
    n = math.hypot(dx, dy)
    dx, dy = dx / n, dy / n
    cx, cy = px + dx * length * 0.55, py + dy * length * 0.55
    ex, ey = px + dx * length - curl * length * 0.3, py + dy * length + length * 0.12
    return path("M %s %s Q %s %s %s %s" % (f(px), f(py), f(cx), f(cy), f(ex), f(ey)), width=width, color=color)


def _wing(size, width=8, color=OUT):
    px, py, _, _ = _lid_point(0.0)
    return path("M %s %s Q %s %s %s %s" % (f(px + 14), f(py - 10), f(px - size * 0.4), f(py - size * 0.1),
                                          f(px - size), f(py - size * 0.55)), width=width, color=color)


# Eyelash looks by the number their option data ends with; "Default" is the plain lid line.
def lash_open(style, p=""):
    g = []
    if style == "Default":
        g.append(path(_lid_arc(0.0, 1.0), width=5))
        g.append(_lash(0.08, 12, 1.0, 4))
        return "\n".join(g)
    n = int(style)
    liner = {2: 7, 3: 7, 4: 8, 5: 9, 6: 9, 7: 9}[n]
    color = "#6a3a9a" if n == 7 else OUT
    g.append(path(_lid_arc(0.0, 1.0), width=liner, color=color))
    if n == 2:
        for t in (0.07, 0.17):
            g.append(_lash(t, 20, 1.2, 5))
    elif n == 3:
        for t in (0.07, 0.18, 0.3, 0.43):
            g.append(_lash(t, 24, 1.1, 5))
    elif n == 4:
        for t in (0.06, 0.15, 0.25, 0.36, 0.48, 0.6):
            g.append(_lash(t, 30 - 8 * t, 1.3, 5))
    elif n == 5:
        for t in (0.05, 0.13, 0.22, 0.32, 0.43, 0.55, 0.67, 0.79):
            g.append(_lash(t, 40 - 18 * t, 1.5, 5.5))
        x, y = EYE_L
        for i, t in enumerate((0.15, 0.3, 0.45)):
            a = math.pi * (1 + t)
            px, py = x + (EYE_RX + 2) * math.cos(a), y - (EYE_RY + 2) * math.sin(a)
            g.append(path("M %s %s l %s %s" % (f(px), f(py), f(-6 + 2 * i), f(12)), width=3.5))
    elif n == 6:
        g.append(_wing(44, 10))
        for t in (0.14, 0.26, 0.39, 0.53):
            g.append(_lash(t, 26, 1.2, 5))
    elif n == 7:
        g.append(_wing(36, 9, color))
        for t in (0.06, 0.14, 0.23, 0.33, 0.44, 0.56, 0.68):
            g.append(_lash(t, 36 - 12 * t, 1.5, 5.5))
        px, py, _, _ = _lid_point(0.3)
        g.append('<polygon points="%s" fill="#ffe27a" %s/>' % (
            star_points(px - 40, py - 46, 11, 4.5, 4, rot=0), 'stroke="#d9a300" stroke-width="1.5"'))
        g.append(circle(px + 44, py - 40, 4, "#ffe27a", line=False))
    return "\n".join(g)


def lash_closed(style, p=""):
    """A shut eye: a lid in skin over the eye's place and a lash line curving down."""
    x, y = EYE_L
    g = [ellipse(x, y, EYE_RX + 3, EYE_RY + 3, SKIN, line=False)]
    g.append(path("M %s %s Q %s %s %s %s" % (f(x - EYE_RX), f(y + 6), f(x), f(y + 40), f(x + EYE_RX), f(y + 6)),
                  width=4, color=SKIN_DEEP))
    lid = "M %s %s Q %s %s %s %s" % (f(x - EYE_RX - 2), f(y + 8), f(x), f(y + 46), f(x + EYE_RX + 2), f(y + 8))
    if style == "Default":
        g.append(path(lid, width=5))
        return "\n".join(g)
    g.append(path(lid, width=7))
    for i, t in enumerate((0.12, 0.28, 0.44, 0.6)):
        # a point on the quadratic lid curve, lashes hanging down and outwards
        bx = (1 - t) ** 2 * (x - EYE_RX - 2) + 2 * (1 - t) * t * x + t * t * (x + EYE_RX + 2)
        by = (1 - t) ** 2 * (y + 8) + 2 * (1 - t) * t * (y + 46) + t * t * (y + 8)
        g.append(path("M %s %s q %s %s %s %s" % (f(bx), f(by), f(-4), f(10), f(-12), f(16)), width=4.5))
    g.append(path("M %s %s q %s %s %s %s" % (f(x - EYE_RX - 2), f(y + 8), f(-8), f(-2), f(-16), f(-10)), width=5))
    return "\n".join(g)


BROW_COLOR = "#5c3a2e"


def brow(style, p=""):
    """Both brows' screen-left picture, in the person's brow colour and weight."""
    body = _brow(style, p)
    k = PERSON.brow_weight
    if k == 1:
        return body
    x, y = BROW_L
    return '<g transform="translate(%s %s) scale(%s %s) translate(%s %s)">%s</g>' % (
        f(x), f(y), f(1 + (k - 1) * 0.3), f(k), f(-x), f(-y), body)


def _brow(style, p=""):
    x, y = BROW_L
    c = BROW_COLOR
    if style == "Natural":
        d = "M %s %s Q %s %s %s %s Q %s %s %s %s Q %s %s %s %s Z" % (
            f(x - 66), f(y + 10), f(x - 20), f(y - 26), f(x + 60), f(y - 4), f(x + 64), f(y + 10), f(x + 54), f(y + 12),
            f(x - 18), f(y - 10), f(x - 66), f(y + 10))
        return path(d, c, width=2, color=darker(c, 0.3))
    if style == "Arched":
        d = "M %s %s Q %s %s %s %s Q %s %s %s %s Q %s %s %s %s Z" % (
            f(x - 68), f(y + 18), f(x - 30), f(y - 44), f(x + 58), f(y - 6), f(x + 62), f(y + 8), f(x + 50), f(y + 8),
            f(x - 26), f(y - 26), f(x - 68), f(y + 18))
        return path(d, c, width=2, color=darker(c, 0.3))
    if style == "Bold":
        d = "M %s %s Q %s %s %s %s Q %s %s %s %s Q %s %s %s %s Z" % (
            f(x - 68), f(y + 8), f(x - 20), f(y - 34), f(x + 62), f(y - 10), f(x + 70), f(y + 16), f(x + 54), f(y + 20),
            f(x - 14), f(y - 4), f(x - 68), f(y + 8))
        return path(d, darker(c, 0.25), width=2, color=darker(c, 0.45))
    if style == "Thin":
        return path("M %s %s Q %s %s %s %s" % (f(x - 62), f(y + 12), f(x - 10), f(y - 26), f(x + 58), f(y + 4)),
                    width=6, color=c)
    if style == "Feather":
        g = [path("M %s %s Q %s %s %s %s" % (f(x - 62), f(y + 10), f(x - 12), f(y - 22), f(x + 56), f(y + 2)),
                  width=12, color=lighter(c, 0.35))]
        for i in range(12):
            t = i / 11
            bx = x + 56 - t * 116
            by = y + 10 - math.sin(t * math.pi * 0.9 + 0.2) * 22 + t * 4
            g.append(path("M %s %s l %s %s" % (f(bx), f(by + 8), f(-8 - 4 * t), f(-16)), width=3.5, color=c))
        return "\n".join(g)
    if style == "Straight":
        d = "M %s %s L %s %s Q %s %s %s %s L %s %s Q %s %s %s %s Z" % (
            f(x - 64), f(y + 2), f(x + 56), f(y - 6), f(x + 66), f(y - 4), f(x + 64), f(y + 8), f(x - 60), f(y + 14),
            f(x - 70), f(y + 12), f(x - 64), f(y + 2))
        return path(d, c, width=2, color=darker(c, 0.3))
    if style == "Messy":
        g = [_brow("Bold", p)]
        for i in range(16):
            t = i / 15
            bx = x + 62 - t * 128
            by = y + 4 - math.sin(t * math.pi * 0.9 + 0.15) * 22
            ang = math.radians(-100 - 40 * t + 25 * math.sin(i * 2.3))
            ln = 12 + 6 * math.sin(i * 1.7)
            g.append(path("M %s %s l %s %s" % (f(bx), f(by), f(ln * math.cos(ang)), f(ln * math.sin(ang))), width=4,
                          color=darker(c, 0.2)))
        for bx, by, dx, dy in ((x + 30, y - 20, 6, -16), (x - 40, y - 18, -14, -10), (x + 64, y + 8, 14, 4)):
            g.append(path("M %s %s q %s %s %s %s" % (f(bx), f(by), f(dx), f(dy * 0.4), f(dx * 0.6), f(dy)), width=2.5,
                          color=darker(c, 0.2)))
        return "\n".join(g)
    raise ValueError(style)


EYESHADOW = {"Pink": "#ff8fc0", "Blue": "#7cc4f5", "Purple": "#b78af0", "Gold": "#f2c250", "Green": "#6fcf86",
             "Smoky": "#4b3f57"}


def eyeshadow(color, p=""):
    x, y = EYE_L
    d = "M %s %s Q %s %s %s %s Q %s %s %s %s Q %s %s %s %s Z" % (
        f(x - 74), f(y + 2), f(x - 64), f(y - 104), f(x + 4), f(y - 102), f(x + 64), f(y - 98), f(x + 68), f(y - 10),
        f(x), f(y - 40), f(x - 74), f(y + 2))
    g = ['<defs>%s%s</defs>' % (linear(p + "esg", [("0", color, 0.0), ("0.45", color, 0.6), ("1", color, 0.95)]),
                                blur_filter(p + "esb", 3))]
    g.append(path(d, "url(#%sesg)" % p, line=False, extra='filter="url(#%sesb)"' % p))
    if color == EYESHADOW["Smoky"]:
        # deepest along the lash line and out at the corner
        d2 = "M %s %s Q %s %s %s %s Q %s %s %s %s Q %s %s %s %s Z" % (
            f(x - 80), f(y - 14), f(x - 60), f(y - 78), f(x + 4), f(y - 76), f(x + 50), f(y - 70), f(x + 58), f(y - 24),
            f(x), f(y - 56), f(x - 80), f(y - 14))
        g.append(path(d2, darker(color, 0.45), line=False, extra='opacity="0.75" filter="url(#%sesb)"' % p))
    if color == EYESHADOW["Gold"]:
        for dx, dy in ((-30, -50), (10, -66), (38, -44), (-6, -40)):
            g.append(circle(x + dx, y + dy, 3, WHITE, line=False, extra='opacity="0.9"'))
    return "\n".join(g)


BLUSH = {"Pink": "#ff8fa8", "Peach": "#ffa97e", "Coral": "#ff6f66", "Rosy": "#ec5a7e"}


def blush(color, p=""):
    x, y = CHEEK_L
    g = ['<defs>%s</defs>' % radial(p + "bl", [("0", color, 0.85), ("0.6", color, 0.45), ("1", color, 0)])]
    for cx in (x, 2 * FACE_CX - x):
        g.append(ellipse(cx, y, 56, 30, "url(#%sbl)" % p, line=False))
        for i in range(3):
            g.append(path("M %s %s l %s %s" % (f(cx - 16 + 14 * i), f(y - 8), f(-6), f(14)), width=2.5, color=darker(color, 0.1),
                          extra='opacity="0.55"'))
    return "\n".join(g)


# ---------------------------------------------------------------------------------------------------
# Mouth

LIPS = {
    "Natural": "#e99b98", "Lipstick_Nude": "#d69a85", "Lipstick_Rose": "#f07a9c", "Lipstick_Cherry": "#e02f4b",
    "Lipstick_Berry": "#a83060", "Lipstick_Gloss": "#ff9dc2", "Lipstick_Plum": "#7d3a70", "Lipstick_Gold": "#e1ad3b",
    "Lipstick_Coral": "#ff6f5e", "Lipstick_Clear": "#e99b98",
}
# Looks in the person's own lip colour: the bare mouth, and a clear balm that only adds shine.
OWN_LIPS = ("Natural", "Lipstick_Clear")

UPPER_LIP = ("M 446 682 Q 468 664 488 671 Q 500 677 512 671 Q 532 664 554 682 Q 500 696 446 682 Z")
LOWER_LIP = ("M 446 682 Q 500 696 554 682 Q 540 724 500 727 Q 460 724 446 682 Z")


def mouth(name, p=""):
    c = PERSON.lips if name in OWN_LIPS else LIPS[name]
    g = []
    if name == "Lipstick_Gold":
        g.append('<defs>%s</defs>' % linear(p + "gold", [("0", "#fff0a8", 1), ("0.5", c, 1), ("1", "#b07a1c", 1)],
                                              x2="1", y2="1"))
        fill = "url(#%sgold)" % p
    else:
        fill = c
    line_c = darker(c, 0.45)
    g.append(path(LOWER_LIP, fill, width=2.5, color=line_c))
    g.append(path(UPPER_LIP, darker(c, 0.08) if name != "Lipstick_Gold" else fill, width=2.5, color=line_c))
    g.append(path("M 444 681 Q 500 700 556 681", width=3, color=darker(c, 0.6)))
    shine = 0.9 if name in ("Lipstick_Gloss", "Lipstick_Gold", "Lipstick_Clear") else 0.55
    g.append(ellipse(486, 708, 16 if shine > 0.6 else 11, 5, WHITE, line=False, extra='opacity="%s"' % f(shine)))
    if name in ("Lipstick_Gloss", "Lipstick_Clear"):
        g.append(ellipse(520, 704, 6, 3, WHITE, line=False, extra='opacity="0.9"'))
        g.append(ellipse(478, 676, 7, 2.5, WHITE, line=False, extra='opacity="0.8"'))
    if name == "Natural":
        g.append(path("M 440 676 q -6 4 -4 10", width=2.5))
        g.append(path("M 560 676 q 6 4 4 10", width=2.5))
    k = PERSON.lip_height
    if name in OWN_LIPS and k != 1:
        # thinner lips about the line where they meet
        return '<g transform="translate(0 %s) scale(1 %s)">%s</g>' % (f(686 * (1 - k)), f(k), "\n".join(g))
    return "\n".join(g)


# ---------------------------------------------------------------------------------------------------
# Earrings (screen-left, hanging from the lobe)

GOLD, GOLD_DARK = "#f2c14e", "#b7862a"


def earring(style, p=""):
    x, y = LOBE_L
    g = []
    if style == "Earring_Stud":
        g.append('<defs>%s</defs>' % radial(p + "gem", [("0", "#ffd6ea", 1), ("1", "#ff6fae", 1)], cx="35%", cy="35%"))
        g.append(circle(x, y, 10, "url(#%sgem)" % p, width=2.5))
        g.append(circle(x - 3, y - 3, 3, WHITE, line=False))
    elif style == "Earring_Hoop":
        g.append(circle(x, y + 24, 24, "none", width=11, color=GOLD_DARK))
        g.append(circle(x, y + 24, 24, "none", width=6, color=GOLD))
        g.append(path("M %s %s a 24 24 0 0 1 %s %s" % (f(x - 20), f(y + 12), f(14), f(-11)), width=2.5,
                      color="#fff3c4"))
    elif style == "Earring_Drop":
        g.append(circle(x, y, 6, GOLD, width=2))
        d = "M %s %s C %s %s %s %s %s %s C %s %s %s %s %s %s Z" % (
            f(x), f(y + 10), f(x + 18), f(y + 30), f(x + 16), f(y + 52), f(x), f(y + 52),
            f(x - 16), f(y + 52), f(x - 18), f(y + 30), f(x), f(y + 10))
        g.append('<defs>%s</defs>' % radial(p + "drop", [("0", "#d8f3ff", 1), ("1", "#49a8e8", 1)], cx="40%", cy="60%"))
        g.append(path(d, "url(#%sdrop)" % p, width=2.5))
        g.append(ellipse(x - 5, y + 36, 3, 6, WHITE, line=False, extra='opacity="0.9"'))
    elif style == "Earring_Pearl":
        g.append('<defs>%s</defs>' % radial(p + "pearl", [("0", "#ffffff", 1), ("0.7", "#fbeef3", 1), ("1", "#e0c6d4", 1)],
                                              cx="35%", cy="35%"))
        g.append(circle(x, y + 6, 14, "url(#%spearl)" % p, width=2.5))
        g.append(circle(x - 4, y + 1, 3.5, WHITE, line=False))
    elif style == "Earring_Star":
        g.append(path("M %s %s l 0 16" % (f(x), f(y)), width=3, color=GOLD_DARK))
        g.append('<polygon points="%s" fill="%s" %s/>' % (star_points(x, y + 34, 22, 9), GOLD,
                                                            'stroke="%s" stroke-width="2.5" stroke-linejoin="round"' % GOLD_DARK))
        g.append(circle(x - 5, y + 30, 3, "#fff7d0", line=False))
    elif style == "Earring_Diamond":
        g.append(circle(x, y, 5, "#e8f6ff", width=2))
        pts = "%s,%s %s,%s %s,%s %s,%s" % (f(x), f(y + 10), f(x + 15), f(y + 28), f(x), f(y + 54), f(x - 15), f(y + 28))
        g.append('<polygon points="%s" fill="#bfeaff" %s/>' % (pts, 'stroke="%s" stroke-width="2.5" stroke-linejoin="round"' % "#3d7fb0"))
        g.append('<polygon points="%s,%s %s,%s %s,%s" fill="#ffffff" opacity="0.8"/>' % (
            f(x), f(y + 12), f(x - 12), f(y + 28), f(x), f(y + 30)))
        g.append('<polygon points="%s" fill="#ffffff"/>' % star_points(x + 16, y + 14, 8, 2.5, 4, rot=0))
    elif style == "Earring_Feather":
        # a small gold ring, then a feather hanging from it, teal shading to peach
        g.append(circle(x, y + 4, 6, "none", width=3.5, color=GOLD_DARK))
        g.append('<defs>%s</defs>' % linear(p + "fth", [("0", "#5cc9c0", 1), ("1", "#ffb38a", 1)]))
        d = "M %s %s C %s %s %s %s %s %s C %s %s %s %s %s %s Z" % (
            f(x), f(y + 10), f(x + 20), f(y + 30), f(x + 16), f(y + 68), f(x + 2), f(y + 86),
            f(x - 14), f(y + 66), f(x - 18), f(y + 30), f(x), f(y + 10))
        g.append(path(d, "url(#%sfth)" % p, width=2.5))
        g.append(path("M %s %s Q %s %s %s %s" % (f(x), f(y + 12), f(x + 3), f(y + 50), f(x + 2), f(y + 96)), width=2.5,
                      color="#2f6f6a"))
        for k in range(4):
            yy = y + 30 + 12 * k
            g.append(path("M %s %s l %s %s" % (f(x + 2), f(yy), f(10 - k), f(-6)), width=1.8, color="#2f6f6a"))
            g.append(path("M %s %s l %s %s" % (f(x + 1), f(yy + 4), f(-10 + k), f(-6)), width=1.8, color="#2f6f6a"))
    else:
        raise ValueError(style)
    return "\n".join(g)


# ---------------------------------------------------------------------------------------------------
# Dirt: mud smudges and spots (the same pictures the scratch surfaces use)

MUD = "#74502f"
MUD_DARK = "#523520"


def _blob(cx, cy, r, seed, n=9, wobble=0.28):
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n
        k = 1 + wobble * math.sin(seed * 12.9898 + i * 78.233) * math.cos(seed * 3.1 + i * 1.7)
        pts.append((cx + r * k * math.cos(a), cy + r * k * 0.8 * math.sin(a)))
    d = "M %s %s" % (f((pts[0][0] + pts[-1][0]) / 2), f((pts[0][1] + pts[-1][1]) / 2))
    for i in range(n):
        p0, p1 = pts[i], pts[(i + 1) % n]
        d += " Q %s %s %s %s" % (f(p0[0]), f(p0[1]), f((p0[0] + p1[0]) / 2), f((p0[1] + p1[1]) / 2))
    return d + " Z"


# Everything stays below the lowest fringe (y 360), where no hairstyle can hide it.
MUD_BLOBS = [(420, 384, 30, 1), (616, 388, 34, 2), (650, 598, 52, 3), (352, 660, 44, 4), (528, 752, 34, 5),
             (500, 560, 22, 6), (288, 494, 26, 7)]


def mud_layers(blobs, p, ids, blur, opacity, colors=(MUD, MUD_DARK, "#c29a6c")):
    """Blobs of mud (cx, cy, r, seed) in two blurred layers: the soft mud, then darker drips and a wet
    highlight. `ids` names the two filters (prefixed by `p`), `blur` their strengths; `colors` the mud,
    its darker drips and its highlight (sand, soot and frost are the same layers in their colours)."""
    mud, mud_dark, shine = colors
    g = ['<defs>%s%s</defs>' % (blur_filter(p + ids[0], blur[0]), blur_filter(p + ids[1], blur[1]))]
    g.append('<g filter="url(#%s%s)">' % (p, ids[0]))
    for cx, cy, r, s in blobs:
        g.append(path(_blob(cx, cy, r, s), mud, line=False, extra='opacity="%s"' % opacity))
    g.append('</g>')
    g.append('<g filter="url(#%s%s)">' % (p, ids[1]))
    for cx, cy, r, s in blobs:
        g.append(path(_blob(cx + r * 0.15, cy + r * 0.2, r * 0.55, s + 7), mud_dark, line=False, extra='opacity="0.7"'))
        g.append(path("M %s %s q %s %s %s %s" % (f(cx - r * 0.55), f(cy - r * 0.2), f(r * 0.3), f(-r * 0.35), f(r * 0.7),
                                                f(-r * 0.25)), width=max(3, r * 0.12), color=shine,
                      extra='opacity="0.85"'))
    g.append('</g>')
    return "\n".join(g)


def mud_face(p=""):
    return mud_layers(MUD_BLOBS, p, ("mb", "ms"), (3.5, 2), "0.95")


ACNE_SPOTS = [(440, 380, 9), (566, 372, 8), (604, 392, 10), (338, 596, 11), (370, 640, 8), (318, 650, 7),
              (650, 600, 10), (690, 640, 8), (626, 654, 9), (520, 748, 9), (470, 760, 7), (560, 560, 6)]


def acne_face(p=""):
    g = ['<defs>%s%s</defs>' % (radial(p + "ac", [("0", "#ff9a8a", 1), ("0.6", "#ef6a62", 1), ("1", "#ef6a62", 0)]),
                                radial(p + "ah", [("0", "#fff0d8", 1), ("1", "#ffd0b0", 0)]))]
    for x, y, r in ACNE_SPOTS:
        g.append(circle(x, y, r * 1.9, "url(#%sac)" % p, line=False))
        g.append(circle(x, y, r * 0.8, "#e2554f", line=False))
        g.append(circle(x - r * 0.2, y - r * 0.25, r * 0.42, "url(#%sah)" % p, line=False))
    return "\n".join(g)


# The other dirt of the Mud slot, on the same places as the mud so one face area fits them all.
SAND = ("#e2c184", "#c59a5a", "#fff3cf")
SOOT = ("#4d4549", "#2b2528", "#8d8489")
FROST = ("#e6f5ff", "#a9d4f2", "#ffffff")


def _grains(blobs, color, seed, per=9, r=2.6):
    g = []
    for cx, cy, rr, s in blobs:
        for k in range(per):
            a = (k * 2.39996 + s * 1.3 + seed) % (2 * math.pi)
            d = rr * (0.15 + 0.8 * ((k * 37 + s * 11) % 10) / 10)
            g.append(circle(cx + d * math.cos(a), cy + d * 0.8 * math.sin(a), r * (0.7 + 0.6 * ((k * 7) % 3) / 2), color,
                            line=False))
    return g


def sand_face(p=""):
    g = [mud_layers(MUD_BLOBS, p, ("db", "ds"), (3, 1.5), "0.92", SAND)]
    g += _grains(MUD_BLOBS, "#a57a3e", 1)
    g += _grains(MUD_BLOBS, "#fff6dc", 4, per=5, r=2.2)
    return "\n".join(g)


def soot_face(p=""):
    # smudges wiped sideways by a sooty hand, over the same patches
    g = [mud_layers(MUD_BLOBS, p, ("tb", "ts"), (5, 3), "0.9", SOOT)]
    g.append('<defs>%s</defs>' % blur_filter(p + "tw", 4))
    for cx, cy, r, s in MUD_BLOBS[:5]:
        g.append(path("M %s %s q %s %s %s %s" % (f(cx - r * 0.9), f(cy + r * 0.1), f(r * 0.8), f(-r * 0.4), f(r * 1.7),
                                                f(-r * 0.1)), width=max(6, r * 0.3), color="#3a3336",
                      extra='opacity="0.7" filter="url(#%stw)"' % p))
    return "\n".join(g)


def frost_face(p=""):
    g = [mud_layers(MUD_BLOBS, p, ("ob", "os"), (4, 2), "0.88", FROST)]
    for i, (cx, cy, r, s) in enumerate(MUD_BLOBS):
        # a little ice crystal on each patch
        k = r * 0.42
        for a in (0, 60, 120):
            ra = math.radians(a + 15 * i)
            g.append(path("M %s %s L %s %s" % (f(cx - k * math.cos(ra)), f(cy - k * math.sin(ra)), f(cx + k * math.cos(ra)),
                                               f(cy + k * math.sin(ra))), width=2.5, color="#6fb2e0"))
        g.append(circle(cx, cy, 2.5, WHITE, line=False))
    return "\n".join(g)


def _bolt(x, y, s):
    pts = [(0, 0), (0.55, 0), (0.25, 0.55), (0.62, 0.55), (-0.05, 1.5), (0.12, 0.78), (-0.25, 0.78)]
    return " ".join("%s,%s" % (f(x + px * s), f(y + py * s)) for px, py in pts)


def paint_face(p=""):
    """Face paint: a star on one cheek, a lightning bolt on the other, dots over the brows' ends."""
    cx, cy = CHEEK_L
    g = ['<polygon points="%s" fill="#b06ae8" %s/>' % (star_points(cx - 6, cy + 6, 44, 19),
                                                         'stroke="#5a2f8a" stroke-width="3" stroke-linejoin="round"')]
    g.append('<polygon points="%s" fill="#ffe27a"/>' % star_points(cx - 10, cy + 2, 15, 6))
    rx = mirror_x(cx)
    g.append('<polygon points="%s" fill="#ffb23e" %s/>' % (_bolt(rx - 26, cy - 52, 76),
                                                          'stroke="#c2601a" stroke-width="3" stroke-linejoin="round"'))
    for x, y, r, c in ((300, 470, 8, "#3fc7e0"), (286, 500, 6, "#ff7ab6"), (700, 470, 8, "#ff7ab6"),
                       (714, 500, 6, "#3fc7e0"), (500, 560, 6, "#ffe27a")):
        g.append(circle(x, y, r, c, width=2, color=darker(c, 0.4)))
    return "\n".join(g)


BITE_SPOTS = [(432, 392, 13), (598, 386, 11), (330, 600, 14), (372, 656, 10), (664, 598, 13), (640, 660, 10),
              (700, 540, 9), (300, 520, 9), (532, 760, 11)]


def bites_face(p=""):
    """Bug bites: raised pink welts with a darker centre, a few scratched."""
    g = ['<defs>%s</defs>' % radial(p + "bt", [("0", "#ff8c8c", 0.95), ("0.55", "#f26f7a", 0.7), ("1", "#f26f7a", 0)])]
    for i, (x, y, r) in enumerate(BITE_SPOTS):
        g.append(circle(x, y, r * 2.2, "url(#%sbt)" % p, line=False))
        g.append(circle(x, y, r * 0.9, "#ff9a96", width=2, color="#d9485a"))
        g.append(circle(x, y, r * 0.3, "#c8323f", line=False))
        if i % 3 == 0:
            g.append(path("M %s %s l %s %s" % (f(x - r * 1.6), f(y - r * 0.6), f(r * 1.2), f(r * 1.4)), width=2.5,
                          color="#d9485a", extra='opacity="0.7"'))
    return "\n".join(g)


DIRT = {"Face": mud_face, "Sand": sand_face, "Soot": soot_face, "Frost": frost_face, "Paint": paint_face}
SPOTS = {"Acne": acne_face, "Bites": bites_face}
