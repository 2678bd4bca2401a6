"""Level-list icons: a head-and-shoulders portrait of each level's finished look, on its backdrop's colours.

The portraits use the character's own parts (eyes, brows, lips, make-up, hair, tops) wherever the
generator has the look; the looks it does not have yet (the new tops, hair and accessories, and the two
other characters' faces) are drawn here in the same style, simply, so the icon reads at list size.
"""
import math

from . import character as ch
from . import clothes, hair, backgrounds
from .common import OUT, OUT_W, SKIN, SKIN_SHADE, SKIN_DEEP, WHITE, path, circle, ellipse, radial, linear, \
    star_points, lighter, darker, mix, f

SIZE = 200
MIRROR = '<g transform="matrix(-1 0 0 1 1000 0)">%s</g>'

# Skin tones: the young woman's, the older woman's (warmer and darker) and the young man's (light brown).
TONES = {"Character": SKIN, "Character2": "#e3ad8a", "Character3": "#c98c64"}


def toned(svg, tone):
    """A part drawn in the default skin, in another skin tone."""
    if tone == SKIN:
        return svg
    shade = mix(tone, "#a0604a", 0.22)
    deep = mix(tone, "#7a3a2a", 0.35)
    return svg.replace(SKIN_SHADE, shade).replace(SKIN_DEEP, deep).replace(SKIN, tone)


# ---------------------------------------------------------------------------------------------------
# Looks the generator has no drawing for (yet)

SILVER = "#d4d8e2"


def _recoloured(style, color, part, p):
    old = hair.HAIR_COLOR[style]
    hair.HAIR_COLOR[style] = color
    try:
        return (hair.back if part == "back" else hair.front)(style, p)
    finally:
        hair.HAIR_COLOR[style] = old


def crop_back(p):
    return ""


def crop_front(p, color="#3a2a26"):
    line = darker(color, 0.35)
    d = ("M 262 470 C 240 300 330 176 500 172 C 670 176 760 300 738 470 C 724 420 712 380 690 350 "
         "Q 600 330 520 300 Q 420 330 330 350 C 300 390 280 430 262 470 Z")
    g = [path(d, color, width=OUT_W * 2, color=line)]
    for x0 in (360, 440, 540, 620):
        g.append(path("M %d 220 q 20 40 10 100" % x0, width=4, color=lighter(color, 0.25)))
    g.append(path("M 380 230 Q 470 196 560 214", width=14, color=lighter(color, 0.4), extra='opacity="0.6"'))
    return "\n".join(g)


def hair_part(style, part, p):
    try:
        return (hair.back if part == "back" else hair.front)(style, p)
    except (KeyError, ValueError):
        pass
    if style == "Hair_Silver":
        return _recoloured("Hair_Bun", SILVER, part, p)
    if style == "Hair_Crop":
        return crop_back(p) if part == "back" else crop_front(p)
    raise ValueError(style)


def _v_neck(color, depth=990):
    return path("M 430 %d Q 500 %d 570 %d" % (depth - 90, depth, depth - 90), width=3)


def top_part(style, p, tone):
    try:
        return toned(clothes.top(style, p), tone)
    except (KeyError, ValueError):
        pass
    g = []
    shoulders = ("C 640 908 720 922 800 942 C 882 962 926 1014 936 1100 L 946 1700 L 54 1700 L 64 1100 "
                 "C 74 1014 118 962 200 942 C 280 922 360 908 ")
    if style == "Swimsuit":
        c = "#ff8f7a"
        g.append(path("M 300 1700 L 300 1060 Q 400 1010 500 1060 Q 600 1010 700 1060 L 700 1700 Z", c))
        g.append(path("M 340 1050 L 420 900 M 660 1050 L 580 900", width=14, color=darker(c, 0.2)))
        g.append(path("M 340 1050 L 420 900 M 660 1050 L 580 900", width=8, color=c))
        for x, y in ((380, 1120), (560, 1100), (460, 1200), (640, 1190)):
            g.append(circle(x, y, 14, "#fff3b0", width=2.5))
    elif style.startswith("Gown"):
        c = {"Gown": "#c0304a", "Gown_White": "#fbf6f4", "Gown_Blue": "#3a5ab8"}[style]
        d = "M 250 1700 L 270 1040 Q 340 990 420 1030 Q 500 1080 580 1030 Q 660 990 730 1040 L 750 1700 Z"
        g.append('<defs>%s</defs>' % linear(p + "gw", [("0", lighter(c, 0.25), 1), ("1", c, 1)]))
        g.append(path(d, "url(#%sgw)" % p, color=darker(c, 0.5)))
        g.append(path("M 270 1040 Q 340 990 420 1030 Q 500 1080 580 1030 Q 660 990 730 1040", width=8,
                      color=lighter(c, 0.5)))
        for x, y in ((340, 1120), (520, 1160), (640, 1110), (430, 1240)):
            g.append('<polygon points="%s" fill="#ffffff" opacity="0.85"/>' % star_points(x, y, 12, 3.5, 4, rot=0))
    elif style == "Suit":
        c = "#2e3448"
        g.append(path("M 420 898 " + shoulders + "420 898 Z", c))
        g.append(path("M 430 898 L 500 1060 L 570 898 Z", WHITE))
        g.append(path("M 420 898 L 470 1120 L 500 1060 Z M 580 898 L 530 1120 L 500 1060 Z", "#454c66"))
        g.append(path("M 480 940 L 520 940 L 510 960 L 530 1060 L 500 1090 L 470 1060 L 490 960 Z", "#d8344a",
                      width=2.5))
    elif style == "Jacket":
        c = "#3fa8a0"
        g.append(path("M 420 898 " + shoulders + "420 898 Z", c))
        for y in (1060, 1180, 1300):
            g.append(path("M 90 %d Q 500 %d 910 %d" % (y, y + 30, y), width=4, color=darker(c, 0.25)))
        g.append(path("M 380 860 Q 500 930 620 860 L 640 940 Q 500 1000 360 940 Z", lighter(c, 0.2)))
        g.append(path("M 500 960 L 500 1700", width=6, color=darker(c, 0.35)))
        g.append(path("M 380 870 Q 500 940 620 870", width=14, color="#fff6ea", extra='opacity="0.9"'))
    elif style == "Costume":
        c = "#4a2a6a"
        g.append(path("M 360 880 " + shoulders + "360 880 Z", c))
        g.append(path("M 330 760 L 420 900 L 500 1000 L 580 900 L 670 760 L 720 880 L 600 1020 L 400 1020 L 280 880 Z",
                      "#6a3a8a"))
        g.append(path("M 440 920 L 500 1000 L 560 920", width=6, color="#f28a2a"))
        for x, y in ((300, 1160), (700, 1200), (500, 1300)):
            g.append('<polygon points="%s" fill="#f2c14e"/>' % star_points(x, y, 18, 7))
    elif style in ("Flannel", "Flannel_Dirty"):
        c = "#c8443a"
        g.append('<defs><pattern id="%spl" width="80" height="80" patternUnits="userSpaceOnUse">'
                 '<rect width="80" height="80" fill="%s"/><rect width="80" height="22" y="29" fill="#8a2a24" '
                 'opacity="0.55"/><rect width="22" height="80" x="29" fill="#8a2a24" opacity="0.55"/>'
                 '<rect width="80" height="4" y="68" fill="#f6d8b8" opacity="0.6"/></pattern></defs>' % (p, c))
        g.append(path("M 420 898 " + shoulders + "420 898 Z", "url(#%spl)" % p))
        g.append(path("M 420 898 L 470 990 L 500 930 L 530 990 L 580 898 L 500 920 Z", "#a8342c"))
        for y in (1040, 1140, 1240):
            g.append(circle(500, y, 8, "#f6e6d0", width=2))
    else:
        raise ValueError(style)
    return "\n".join(g)


def accessory_part(style, p):
    try:
        return clothes.accessory(style, p)
    except (KeyError, ValueError):
        pass
    g = []
    ex, ey = ch.EYE_L
    if style == "Sunglasses":
        for x in (ex, ch.mirror_x(ex)):
            g.append(ellipse(x, ey + 4, 84, 66, "#3a2a4a", width=8, color="#1e1428"))
            g.append(path("M %s %s q 20 -20 46 -16" % (f(x - 52), f(ey - 20)), width=10, color=WHITE,
                          extra='opacity="0.45"'))
        g.append(path("M %s %s Q 500 %s %s %s" % (f(ex + 84), f(ey - 6), f(ey - 30), f(ch.mirror_x(ex) - 84), f(ey - 6)),
                      width=10, color="#1e1428"))
        g.append(path("M %s %s L 250 %s M %s %s L 750 %s" % (f(ex - 84), f(ey - 6), f(ey - 20), f(ch.mirror_x(ex) + 84),
                                                           f(ey - 6), f(ey - 20)), width=10, color="#1e1428"))
    elif style == "Beanie":
        c = "#e86a7a"
        d = "M 230 440 C 220 200 340 110 500 110 C 660 110 780 200 770 440 Z"
        g.append(path(d, c, width=OUT_W * 2))
        g.append(path("M 220 400 Q 500 360 780 400 L 784 470 Q 500 430 216 470 Z", "#fff3ea", width=OUT_W * 2))
        for x in range(300, 720, 60):
            g.append(path("M %d 170 Q %d 280 %d 390" % (x, x + 8, x), width=4, color=darker(c, 0.2)))
        g.append(circle(500, 100, 50, "#fff3ea", width=OUT_W * 2))
    elif style == "Crown":
        pts = "330,300 350,170 420,240 500,140 580,240 650,170 670,300"
        g.append('<polygon points="%s" fill="#f6d36a" stroke="#b7862a" stroke-width="10" stroke-linejoin="round"/>' % pts)
        g.append(path("M 326 300 Q 500 270 674 300 L 670 330 Q 500 300 330 330 Z", "#e8b84a", width=6, color="#b7862a"))
        for x, y, c in ((500, 200, "#ff6f9f"), (400, 290, "#6fc8ff"), (600, 290, "#6fc8ff"), (500, 300, "#a8e6a0")):
            g.append(circle(x, y, 14, c, width=3))
            g.append(circle(x - 4, y - 4, 4, WHITE, line=False))
    elif style == "Veil":
        pass
    else:
        raise ValueError(style)
    return "\n".join(g)


def veil_back(p):
    """The veil hangs behind the head and over the shoulders, pale and see-through."""
    d = "M 500 150 C 300 160 150 420 120 1040 L 880 1040 C 850 420 700 160 500 150 Z"
    return (path(d, "#ffffff", width=4, color="#e2d6e0", extra='opacity="0.75"') +
            path("M 300 260 C 220 500 190 800 180 1040 M 700 260 C 780 500 810 800 820 1040", width=4,
                 color="#efe4ec"))


def veil_front(p):
    drape = "M 500 120 C 330 120 230 250 210 420 C 190 620 170 860 150 1040 L 300 1040 C 300 700 330 400 500 300 " \
            "C 670 400 700 700 700 1040 L 850 1040 C 830 860 810 620 790 420 C 770 250 670 120 500 120 Z"
    g = [path(drape, "#ffffff", width=4, color="#d8c8d4", extra='opacity="0.5"')]
    g.append(path("M 330 230 Q 500 150 670 230", width=20, color="#f6e8f0"))
    for k in range(7):
        x = 350 + k * 50
        g.append(circle(x, 218 - 30 * math.sin(math.pi * k / 6), 12, "#ffffff", width=2.5, color="#d8c8d4"))
    return "\n".join(g)


def faces_lines(character, tone):
    """What makes the other two faces: smile lines for the older woman, a squarer jaw for the man."""
    line = mix(tone, "#6a3a2a", 0.45)
    if character == "Character2":
        return "\n".join([path("M 440 640 Q 420 680 438 716", width=4, color=line),
                          path("M 560 640 Q 580 680 562 716", width=4, color=line),
                          path("M 306 500 l -24 -10 M 306 520 l -26 4", width=3.5, color=line),
                          path("M 694 500 l 24 -10 M 694 520 l 26 4", width=3.5, color=line)])
    return ""


def face_part(character, tone, p):
    if character == "Character3":
        d = ("M 500 192 C 660 192 744 290 744 452 C 744 590 720 690 640 752 Q 560 796 500 796 Q 440 796 360 752 "
             "C 280 690 256 590 256 452 C 256 290 340 192 500 192 Z")
        return toned(ch.face(p).replace(ch.FACE_D, d), tone)
    return toned(ch.face(p), tone)


# (character, backdrop, hair, top, iris, lips, blush, eyeshadow, lashes, brows, earring, accessory, extra)
LEVELS = [
    ("Character", "Bathroom", "Hair_Bob", "Tee", "Brown", "Natural", "Pink", None, "Default", "Natural", None, None, None),
    ("Character", "Spa", "Hair_Bun", "Robe", "Green", "Lipstick_Nude", "Peach", None, "3", "Natural", None, None, None),
    ("Character", "Party", "Hair_Curls", "Dress", "Violet", "Lipstick_Berry", None, "Pink", "5", "Arched",
     "Earring_Hoop", None, None),
    ("Character", "Beach", "Hair_Ponytail", "Swimsuit", "Blue", "Lipstick_Coral", "Peach", None, "Default", "Natural",
     None, "Sunglasses", None),
    ("Character2", "RedCarpet", "Hair_Silver", "Gown", "Hazel", "Lipstick_Cherry", None, "glitter", "6", "Arched",
     "Earring_Diamond", None, None),
    ("Character", "Wedding", "Hair_Waves", "Gown_White", "Blue", "Lipstick_Rose", "Rosy", None, "4", "Natural",
     "Earring_Pearl", "Veil", None),
    ("Character3", "Garden", "Hair_Crop", "Flannel", "Brown", "Natural", None, None, "Default", "Bold", None, None, None),
    ("Character3", "Stage", "Hair_Rainbow", "Suit", "Grey", "Natural", None, None, "Default", "Bold", "Earring_Stud",
     None, "facepaint"),
    ("Character2", "Winter", "Hair_Silver", "Jacket", "Amber", "Lipstick_Clear", "Rosy", None, "3", "Natural", None,
     "Beanie", None),
    ("Character", "Halloween", "Hair_Waves", "Costume", "Violet", "Lipstick_Plum", None, "Smoky", "7", "Arched", None,
     None, "facepaint"),
    ("Character3", "Forest", "Hair_Pixie", "Flannel", "Green", "Natural", None, None, "2", "Natural", None, None, None),
    ("Character2", "Ballroom", "Hair_Silver", "Gown_Blue", "Green", "Lipstick_Berry", None, "Green", "6", "Arched",
     "Earring_Drop", "Crown", None),
]


NEW_LIPS = {"Lipstick_Coral": "#ff7a66", "Lipstick_Clear": "#f4b0aa"}


def lips_part(name, p):
    if name in ch.LIPS:
        return ch.mouth(name, p)
    ch.LIPS[name] = NEW_LIPS[name]
    try:
        return ch.mouth(name, p)
    finally:
        del ch.LIPS[name]


def eyeshadow_part(name, p):
    from . import level_surfaces as ls, surfaces
    if name == "glitter":
        return ls.glitter_face(p)
    if name == "Smoky" and name not in ch.EYESHADOW:
        return ls.smoky_eyeshadow(ls.EYESHADOW_NEW["Smoky"], p + "a") + MIRROR % ls.smoky_eyeshadow(
            ls.EYESHADOW_NEW["Smoky"], p + "b")
    col = ch.EYESHADOW.get(name) or ls.EYESHADOW_NEW[name]
    return surfaces.eyeshadow_pair(col, p)


def portrait(n):
    from . import level_surfaces as ls
    (who, scene, style, top, iris, lips, blush, shadow, lash, brow, earring, acc, extra) = LEVELS[n - 1]
    tone = TONES[who]
    p = "lv%d" % n
    parts = []
    if acc == "Veil":
        parts.append(veil_back(p + "v"))
    parts.append(hair_part(style, "back", p + "hb"))
    body = toned(ch.body(p + "b"), tone)
    if who == "Character3":
        body = '<g transform="translate(500 0) scale(1.08 1) translate(-500 0)">%s</g>' % body
    parts.append(body)
    topsvg = top_part(top, p + "t", tone)
    if who == "Character3":
        topsvg = '<g transform="translate(500 0) scale(1.08 1) translate(-500 0)">%s</g>' % topsvg
    parts.append(topsvg)
    parts += [toned(ch.ear(p + "e"), tone), MIRROR % toned(ch.ear(p + "e2"), tone), face_part(who, tone, p + "f"),
              faces_lines(who, tone)]
    if blush:
        parts.append(ch.blush(ch.BLUSH.get(blush) or ls.BLUSH_NEW[blush], p + "bl"))
    if shadow:
        parts.append(eyeshadow_part(shadow, p + "es"))
    if extra == "facepaint":
        parts.append(ls.facepaint_face(p + "fp"))
    parts += [ch.eye(ch.IRIS[iris], p + "i"), MIRROR % ch.eye(ch.IRIS[iris], p + "i2"), ch.lash_open(lash, p + "l"),
              MIRROR % ch.lash_open(lash, p + "l2"), ch.brow(brow, p + "w"), MIRROR % ch.brow(brow, p + "w2"),
              toned(ch.nose(p + "n"), tone), lips_part(lips, p + "m")]
    if earring:
        parts += [ch.earring(earring, p + "er"), MIRROR % ch.earring(earring, p + "er2")]
    parts.append(hair_part(style, "front", p + "hf"))
    if acc == "Veil":
        parts.append(veil_front(p + "vf"))
    elif acc:
        parts.append(accessory_part(acc, p + "a"))
    return scene, "\n".join(parts)


# The part of the canvas an icon shows: the head and the top of the shoulders.
VIEW_X, VIEW_Y, VIEW = 30, 60, 940
# Where the character's canvas sits in a backdrop (the root at the view's centre, 100 px a unit).
SCENE_DX, SCENE_DY = (backgrounds.W - 1000) / 2, backgrounds.H / 2 - 700


def level_icon(n):
    scene, body = portrait(n)
    p = "lv%d" % n
    s = SIZE - 16
    k = s / VIEW
    backdrop = '<g transform="translate(%s %s)">%s</g>' % (f(-SCENE_DX), f(-SCENE_DY), backgrounds.scene(scene))
    return ('<defs><clipPath id="%sc"><rect x="8" y="8" width="%s" height="%s" rx="36"/></clipPath></defs>'
            '<g clip-path="url(#%sc)"><g transform="translate(8 8) scale(%s) translate(%s %s)">%s%s</g></g>'
            '<rect x="8" y="8" width="%s" height="%s" rx="36" fill="none" stroke="#ffffff" stroke-width="8"/>'
            % (p, s, s, p, f(k), f(-VIEW_X), f(-VIEW_Y), backdrop, body, s, s))
