"""The themed levels' scratch surfaces: sand, soot, frost, grease, mascara runs and bug bites to erase,
sunscreen, face paint and glitter to put back. All are drawn in the character canvas (see common.py), in
the places the older surfaces use: the face ones over the face below the lowest fringe (y 360) and clear
of the eyes and mouth, the top ones over the chest like `stain_top`.

Every picture keeps soft edges (blurred shapes), so a brush's edge fades into it rather than stepping.
Each function takes the id prefix `p`, so the same drawing can be used for a look and a surface.
"""
import math
import random

from . import character as ch
from .common import WHITE, path, circle, ellipse, radial, linear, blur_filter, star_points, lighter, darker, mix, f

EYE_R = (ch.mirror_x(ch.EYE_L[0]), ch.EYE_L[1])


def _free(x, y, eye_pad=76, mouth_pad=(72, 44)):
    """A point on the face, below the fringe and clear of the eyes and the mouth."""
    if ((x - 500) / 226) ** 2 + ((y - 490) / 286) ** 2 > 1 or y < 362:
        return False
    for ex, ey in (ch.EYE_L, EYE_R):
        if ((x - ex) / eye_pad) ** 2 + ((y - ey) / (eye_pad * 1.05)) ** 2 < 1:
            return False
    mx, my = ch.MOUTH
    return ((x - mx) / mouth_pad[0]) ** 2 + ((y - my - 14) / mouth_pad[1]) ** 2 >= 1


def _scatter(rng, n, area, ok, tries=4000):
    """n points of the box (x0, y0, x1, y1) that pass ok."""
    x0, y0, x1, y1 = area
    pts = []
    for _ in range(tries):
        if len(pts) >= n:
            break
        x, y = rng.uniform(x0, x1), rng.uniform(y0, y1)
        if ok(x, y):
            pts.append((x, y))
    return pts


def _grains(rng, cx, cy, r, n, colors, size=(2.2, 4.5)):
    """Sand grains in a patch: tiny round specks, denser in the middle."""
    g = []
    for _ in range(n):
        a = rng.uniform(0, 2 * math.pi)
        d = r * math.sqrt(rng.random()) * 0.95
        s = rng.uniform(*size)
        g.append(circle(cx + d * math.cos(a), cy + d * 0.8 * math.sin(a), s, rng.choice(colors), line=False))
    return g


# ---------------------------------------------------------------------------------------------------
# Face dirt

SAND = "#e3c38c"
SAND_DARK = "#b48a52"
SAND_LIGHT = "#fbecc9"
SAND_PATCHES = [(404, 392, 36), (618, 396, 40), (330, 610, 58), (664, 606, 60), (500, 574, 26), (530, 760, 40),
                (292, 486, 28), (708, 484, 28)]


def sand_patches(patches, p, seed, blur=3.0):
    rng = random.Random(seed)
    g = ['<defs>%s</defs>' % blur_filter(p + "sdb", blur)]
    g.append('<g filter="url(#%ssdb)">' % p)
    for cx, cy, r in patches:
        g.append(path(ch._blob(cx, cy, r, cx * 0.37 + cy), SAND, line=False, extra='opacity="0.92"'))
    g.append('</g>')
    for cx, cy, r in patches:
        g += _grains(rng, cx, cy, r * 1.05, int(r * 1.1), [SAND_DARK, SAND_DARK, "#c79e62", SAND_LIGHT, WHITE])
    return "\n".join(g)


def sand_face(p=""):
    """Wet sand stuck to the face: sandy patches full of grains."""
    return sand_patches(SAND_PATCHES, p, 4)


SOOT = "#3b3538"
SOOT_PATCHES = [(396, 398, 34, 21), (624, 402, 30, 22), (334, 618, 54, 23), (676, 624, 50, 24), (520, 760, 34, 25),
                (300, 500, 26, 26), (500, 548, 20, 27)]


def soot_face(p=""):
    """Campfire soot: grey-black smudges wiped sideways by a sleeve, with a few darker specks."""
    rng = random.Random(11)
    g = ['<defs>%s%s</defs>' % (blur_filter(p + "otb", 6), blur_filter(p + "ots", 3.5))]
    g.append('<g filter="url(#%sotb)">' % p)
    for cx, cy, r, s in SOOT_PATCHES:
        g.append(path(ch._blob(cx, cy, r * 1.1, s, wobble=0.35), "#6a6266", line=False, extra='opacity="0.7"'))
    g.append('</g><g filter="url(#%sots)">' % p)
    for cx, cy, r, s in SOOT_PATCHES:
        # the smear: a darker wipe across the patch
        g.append(path("M %s %s q %s %s %s %s" % (f(cx - r * 0.8), f(cy + r * 0.1), f(r * 0.7), f(-r * 0.45),
                                                f(r * 1.5), f(-r * 0.1)), width=max(8, r * 0.42), color=SOOT,
                      extra='opacity="0.7"'))
    g.append('</g>')
    for cx, cy, r, s in SOOT_PATCHES:
        for _ in range(int(r * 0.25)):
            a, d = rng.uniform(0, 2 * math.pi), rng.uniform(0, r)
            g.append(circle(cx + d * math.cos(a), cy + d * 0.8 * math.sin(a), rng.uniform(1.8, 3.2), "#2a2427",
                            line=False, extra='opacity="0.7"'))
    return "\n".join(g)


FROST = "#dcefff"
FROST_PATCHES = [(400, 396, 36), (616, 398, 38), (332, 618, 56), (668, 618, 56), (500, 760, 36), (296, 494, 26),
                 (704, 494, 26)]


def ice_crystal(cx, cy, r, rot, color=WHITE, width=3.0):
    """A six-armed frost crystal: arms with two pairs of side twigs."""
    d = []
    for k in range(6):
        a = math.radians(rot + 60 * k)
        ux, uy = math.cos(a), math.sin(a)
        d.append("M %s %s L %s %s" % (f(cx), f(cy), f(cx + ux * r), f(cy + uy * r)))
        for t, l in ((0.45, 0.32), (0.72, 0.22)):
            bx, by = cx + ux * r * t, cy + uy * r * t
            for s in (-1, 1):
                b = a + s * math.radians(50)
                d.append("M %s %s L %s %s" % (f(bx), f(by), f(bx + math.cos(b) * r * l), f(by + math.sin(b) * r * l)))
    return path(" ".join(d), width=width, color=color)


def frost_face(p=""):
    """Frost on the face: icy blue-white patches traced with crystals."""
    rng = random.Random(7)
    g = ['<defs>%s%s</defs>' % (blur_filter(p + "frb", 4), radial(p + "frg", [("0", WHITE, 0.95), ("0.6", FROST, 0.9),
                                                                             ("1", "#a9d4f5", 0.85)]))]
    g.append('<g filter="url(#%sfrb)">' % p)
    for cx, cy, r in FROST_PATCHES:
        g.append(path(ch._blob(cx, cy, r, cy * 0.11 + cx), "url(#%sfrg)" % p, line=False))
    g.append('</g>')
    for cx, cy, r in FROST_PATCHES:
        g.append(ice_crystal(cx, cy, r * 0.62, rng.uniform(0, 60), "#ffffff", max(2.5, r * 0.07)))
        for _ in range(int(r / 14)):
            a, d = rng.uniform(0, 2 * math.pi), rng.uniform(r * 0.5, r * 0.85)
            g.append(ice_crystal(cx + d * math.cos(a), cy + d * 0.8 * math.sin(a), r * 0.2, rng.uniform(0, 60),
                                 "#f4fbff", 2.2))
        g.append(path("M %s %s q %s %s %s %s" % (f(cx - r * 0.6), f(cy - r * 0.45), f(r * 0.3), f(-r * 0.2), f(r * 0.7),
                                                f(-r * 0.15)), width=max(3, r * 0.1), color="#8cc4ee",
                      extra='opacity="0.7"'))
    return "\n".join(g)


def mascara_face(p=""):
    """Mascara run with tears: grey-black streaks falling from under both eyes, smudged at the lid."""
    g = ['<defs>%s%s%s</defs>' % (blur_filter(p + "msb", 4), blur_filter(p + "mss", 1.6),
                                  linear(p + "msg", [("0", "#2e2630", 0.95), ("0.75", "#3e3440", 0.7),
                                                     ("1", "#4a3f4c", 0.1)]))]
    for side, (ex, ey) in enumerate((ch.EYE_L, EYE_R)):
        s = -1 if side == 0 else 1
        base = ey + ch.EYE_RY + 8
        # the smudge under the lid
        g.append('<g filter="url(#%smsb)">' % p)
        g.append(ellipse(ex, base - 2, 60, 16, "#463b47", line=False, extra='opacity="0.75"'))
        g.append('</g><g filter="url(#%smss)">' % p)
        for k, (dx, length, w) in enumerate(((-30, 120, 12), (-2, 190, 15), (26, 96, 11))):
            x = ex + dx * -s
            wob = 10 * (1 if k % 2 else -1)
            d = "M %s %s C %s %s %s %s %s %s" % (f(x), f(base - 6), f(x + wob), f(base + length * 0.35), f(x - wob),
                                                f(base + length * 0.7), f(x + wob * 0.4), f(base + length))
            g.append(path(d, width=w, color="url(#%smsg)" % p))
            g.append(circle(x + wob * 0.4, base + length, w * 0.75, "#3e3440", line=False, extra='opacity="0.55"'))
        g.append('</g>')
    return "\n".join(g)


BITES = [(430, 396, 20), (598, 380, 17), (320, 560, 22), (372, 668, 16), (664, 600, 24), (700, 520, 15),
         (620, 690, 18), (540, 770, 16), (500, 560, 14)]


def bites_face(p=""):
    """Mosquito bites: puffy pink welts with a red dot, fewer and larger than spots."""
    g = ['<defs>%s%s%s</defs>' % (radial(p + "bw", [("0", "#ff8f9a", 0.95), ("0.55", "#ff9fa6", 0.75),
                                                    ("1", "#ffb3b3", 0)]),
                                  radial(p + "bh", [("0", "#ffe6e0", 0.9), ("1", "#ffd0c8", 0)], cx="40%", cy="35%"),
                                  blur_filter(p + "bbl", 1.5))]
    for x, y, r in BITES:
        if not _free(x, y, 60, (60, 36)):
            raise ValueError("bite on a feature: %s %s" % (x, y))
        g.append(ellipse(x, y, r * 2.2, r * 1.9, "url(#%sbw)" % p, line=False))
        g.append('<g filter="url(#%sbbl)">%s</g>' % (p, ellipse(x, y, r, r * 0.85, "#f5737f", line=False)))
        g.append(ellipse(x - r * 0.25, y - r * 0.3, r * 0.5, r * 0.38, "url(#%sbh)" % p, line=False))
        g.append(circle(x + r * 0.1, y + r * 0.05, max(2.5, r * 0.17), "#c8283e", line=False))
    return "\n".join(g)


# ---------------------------------------------------------------------------------------------------
# Face paint to put back

def sunscreen_face(p=""):
    """Sunscreen dabbed on: thick white cream stripes across both cheeks and down the nose."""
    g = ['<defs>%s%s</defs>' % (blur_filter(p + "ssb", 2.5), linear(p + "ssg", [("0", WHITE, 1), ("1", "#eef6ff", 1)]))]
    strokes = []
    for s in (-1, 1):
        cx = 500 + s * 166
        for k, dy in enumerate((-22, 14)):
            x0, x1 = cx - s * 58, cx + s * 52
            strokes.append(("M %s %s Q %s %s %s %s" % (f(x0), f(ch.CHEEK_L[1] + dy), f(cx), f(ch.CHEEK_L[1] + dy - 12),
                                                      f(x1), f(ch.CHEEK_L[1] + dy + 6)), 22 - k * 3))
    strokes.append(("M 500 548 L 500 606", 24))
    g.append('<g filter="url(#%sssb)">' % p)
    for d, w in strokes:
        g.append(path(d, width=w + 6, color="#d6e6f5"))
        g.append(path(d, width=w, color="url(#%sssg)" % p))
    g.append('</g>')
    for d, w in strokes:
        # a glossy line along each stripe reads as wet cream
        g.append(path(d, width=max(3, w * 0.18), color="#ffffff", extra='opacity="0.9" transform="translate(-2 -4)"'))
    return "\n".join(g)


FACEPAINT = [("#ff5fa2", "#b0286a"), ("#ffd23f", "#c08a0a"), ("#3fc4ff", "#1a78b0"), ("#8a5cff", "#5530b0")]


def facepaint_face(p=""):
    """Festival face paint: a star over the screen-right eye, three swooshes across the left cheek and
    dots along the cheekbone. Flat bright colours with a darker rim and a gloss, so it reads as paint."""
    g = ['<defs>%s</defs>' % blur_filter(p + "fpb", 1.2)]
    g.append('<g filter="url(#%sfpb)">' % p)
    # the star, framing the eye from above and outside
    ex, ey = EYE_R
    sx, sy = ex + 70, ey - 70
    pts = star_points(sx, sy, 46, 20)
    g.append('<polygon points="%s" fill="%s" stroke="%s" stroke-width="6" stroke-linejoin="round"/>' % (
        pts, FACEPAINT[1][0], FACEPAINT[1][1]))
    # swooshes below the left eye, following the cheek
    for k, (c, rim) in enumerate((FACEPAINT[0], FACEPAINT[2], FACEPAINT[3])):
        y = 608 + k * 26
        d = "M %s %s Q %s %s %s %s" % (f(282 + k * 6), f(y - 36), f(340), f(y + 4), f(420 - k * 4), f(y - 2))
        g.append(path(d, width=20, color=rim))
        g.append(path(d, width=14, color=c))
    # dots along the right cheekbone
    for k in range(4):
        x, y = 612 + k * 30, 628 - k * 10
        c, rim = FACEPAINT[(k + 2) % 4]
        g.append(circle(x, y, 9 - k * 0.8, c, width=3, color=rim))
    g.append('</g>')
    g.append(ellipse(sx - 12, sy - 14, 9, 5, WHITE, line=False, extra='opacity="0.75" transform="rotate(-30 %s %s)"' % (
        f(sx - 12), f(sy - 14))))
    for k in range(3):
        y = 608 + k * 26
        g.append(path("M %s %s q %s %s %s %s" % (f(300 + k * 6), f(y - 24), f(14), f(12), f(36), f(16)), width=3,
                      color=WHITE, extra='opacity="0.7"'))
    return "\n".join(g)


GLITTER = ["#ffd86a", "#ffffff", "#ff9fd0", "#c9a8ff", "#fff3b0"]


def glitter_face(p=""):
    """Glitter on the lids and up to the temples: a shimmering rose-gold wash full of specks and
    twinkles, in the eyeshadow's place."""
    rng = random.Random(5)
    g = ['<defs>%s%s</defs>' % (linear(p + "glg", [("0", "#f59ac4", 0.15), ("0.4", "#f08fb8", 0.8),
                                                   ("1", "#e9b04a", 1)]), blur_filter(p + "glb", 3))]
    for side in (0, 1):
        x, y = ch.EYE_L
        flip = 'transform="matrix(-1 0 0 1 1000 0)"' if side else ""
        d = "M %s %s Q %s %s %s %s Q %s %s %s %s Q %s %s %s %s Z" % (
            f(x - 84), f(y + 8), f(x - 74), f(y - 110), f(x + 4), f(y - 106), f(x + 66), f(y - 100), f(x + 70),
            f(y - 10), f(x), f(y - 42), f(x - 84), f(y + 8))
        g.append('<g %s>' % flip)
        g.append(path(d, "url(#%sglg)" % p, line=False, extra='filter="url(#%sglb)"' % p))
        # specks inside the lid band
        for _ in range(70):
            t = rng.random()
            u = rng.uniform(0.15, 0.95)
            px = x - 70 + 134 * t
            top = y - 96 + 30 * abs(t - 0.5)
            low = y - 36 + 30 * abs(t - 0.5) ** 2 * 4 - 8
            py = top + (low - top) * u
            g.append(circle(px, py, rng.uniform(2.2, 4.4), rng.choice(GLITTER), width=1.2, color="#c0608a"))
        for _ in range(5):
            px, py = x + rng.uniform(-60, 50), y + rng.uniform(-90, -50)
            r = rng.uniform(7, 11)
            g.append('<polygon points="%s" fill="#ffffff"/>' % star_points(px, py, r, r * 0.28, 4, rot=0))
        g.append('</g>')
    return "\n".join(g)


# ---------------------------------------------------------------------------------------------------
# Dirt on the top (the chest, where `stain_top` lies)

TOP_PATCHES = [(372, 1150, 62), (626, 1318, 74), (470, 1420, 40), (700, 1090, 34), (560, 1150, 30)]


def sand_top(p=""):
    return sand_patches(TOP_PATCHES, p, 9, blur=4)


def grease_top(p=""):
    """Engine grease: brown-black blotches, each wiped out into a fading smear by a hand, with an oily
    rainbow sheen along one edge."""
    g = ['<defs>%s%s%s</defs>' % (blur_filter(p + "grb", 5), blur_filter(p + "grs", 2.5),
                                  linear(p + "grh", [("0", "#ff7ad0", 0.8), ("0.35", "#7ad8ff", 0.8),
                                                     ("0.7", "#b4ff8a", 0.75), ("1", "#ffe27a", 0.7)], x2="1"))]
    g.append('<g filter="url(#%sgrb)">' % p)
    for k, (cx, cy, r) in enumerate(TOP_PATCHES):
        a = math.radians(20 + 40 * (k % 3))
        g.append(path("M %s %s L %s %s" % (f(cx), f(cy), f(cx + math.cos(a) * r * 1.3), f(cy + math.sin(a) * r * 1.3)),
                      width=r * 0.9, color="#5a4838", extra='opacity="0.6"'))
        g.append(path(ch._blob(cx, cy, r, cx * 0.7 + 3, wobble=0.4), "#352a24", line=False, extra='opacity="0.9"'))
    g.append('</g><g filter="url(#%sgrs)">' % p)
    for cx, cy, r in TOP_PATCHES:
        g.append(path("M %s %s Q %s %s %s %s" % (f(cx - r * 0.7), f(cy - r * 0.1), f(cx - r * 0.2), f(cy - r * 0.75),
                                                f(cx + r * 0.6), f(cy - r * 0.35)), width=max(4, r * 0.1),
                      color="url(#%sgrh)" % p))
    g.append('</g>')
    return "\n".join(g)


def snow_top(p=""):
    """Snow clumps stuck to the jacket: fluffy white heaps with blue shade and a few flakes."""
    rng = random.Random(3)
    g = ['<defs>%s%s</defs>' % (blur_filter(p + "snb", 2.5),
                                radial(p + "sng", [("0", WHITE, 1), ("0.7", "#f2f8ff", 1), ("1", "#c3dcf2", 1)],
                                       cx="40%", cy="35%"))]
    g.append('<g filter="url(#%ssnb)">' % p)
    for cx, cy, r in TOP_PATCHES:
        # a clump: overlapping round puffs
        for k in range(7):
            a = k * 0.9 + cx * 0.01
            d = r * 0.6
            g.append(circle(cx + d * math.cos(a), cy + d * 0.7 * math.sin(a), r * 0.62, "url(#%ssng)" % p,
                            width=4, color="#a9c8e6"))
        g.append(circle(cx, cy, r * 0.6, "url(#%ssng)" % p, line=False))
    g.append('</g>')
    for cx, cy, r in TOP_PATCHES:
        for _ in range(3):
            a, d = rng.uniform(0, 2 * math.pi), rng.uniform(0, r * 0.6)
            g.append(ice_crystal(cx + d * math.cos(a), cy + d * 0.7 * math.sin(a), rng.uniform(7, 11),
                                 rng.uniform(0, 60), "#9cc2e8", 2.2))
        g.append(ellipse(cx - r * 0.25, cy - r * 0.35, r * 0.25, r * 0.12, WHITE, line=False, extra='opacity="0.9"'))
    return "\n".join(g)


# ---------------------------------------------------------------------------------------------------
# Make-up colours of the new looks (the character's tables win when they have the look)

BLUSH_NEW = {"Rosy": "#f2577c"}
EYESHADOW_NEW = {"Green": "#6fcf7a", "Smoky": "#5b5062"}


def smoky_eyeshadow(color, p=""):
    """Smoky lids: the eyeshadow shape, deeper at the lash line and fading up to the brow."""
    x, y = ch.EYE_L
    d = "M %s %s Q %s %s %s %s Q %s %s %s %s Q %s %s %s %s Z" % (
        f(x - 78), f(y + 6), f(x - 66), f(y - 104), f(x + 4), f(y - 102), f(x + 64), f(y - 98), f(x + 68), f(y - 10),
        f(x), f(y - 40), f(x - 78), f(y + 6))
    g = ['<defs>%s%s</defs>' % (linear(p + "smg", [("0", lighter(color, 0.3), 0.0), ("0.4", color, 0.6),
                                                   ("1", darker(color, 0.35), 1)]), blur_filter(p + "smb", 4))]
    g.append(path(d, "url(#%ssmg)" % p, line=False, extra='filter="url(#%ssmb)"' % p))
    return "\n".join(g)


FACE = [("sand_face", sand_face, "erase: sand stuck to the face (the look Mud/Sand)"),
        ("soot_face", soot_face, "erase: soot on the face (the look Mud/Soot)"),
        ("frost_face", frost_face, "erase: frost on the face (the look Mud/Frost)"),
        ("mascara_face", mascara_face, "erase: mascara run down the cheeks"),
        ("bites_face", bites_face, "erase: bug bites (the look Spots/Bites)"),
        ("sunscreen_face", sunscreen_face, "restore: sunscreen stripes on cheeks and nose"),
        ("facepaint_face", facepaint_face, "restore: face paint, star and cheek swooshes (the look Mud/Paint)"),
        ("glitter_face", glitter_face, "restore: glitter on the lids"),
        ("grease_top", grease_top, "erase: grease on the top (over any top)"),
        ("sand_top", sand_top, "erase: sand on the top (over Top/Swimsuit)"),
        ("snow_top", snow_top, "erase: snow clumps on the top (over Top/Jacket)")]
