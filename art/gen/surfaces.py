"""Scratch surfaces: the dirt a tool erases and the paint it puts back, drawn in the character's frame
so each lies exactly where the character's matching look would be. Their alpha is the scratch area's
shape (pixels above one half count), with soft edges below that.

Also the hand prop of the nail steps and its nail paints, in a frame of their own.
"""
import math

from . import character as ch
from . import hair
from .common import OUT, WHITE, SKIN, SKIN_SHADE, SKIN_DEEP, path, circle, ellipse, radial, linear, blur_filter, \
    star_points, lighter, darker, f

# Placement notes are collected here and written into the skeleton README.
PLACED = []


def foam(p=""):
    g = ['<defs>%s%s</defs>' % (radial(p + "fb", [("0", "#ffffff", 1), ("0.75", "#f4f8ff", 1), ("1", "#cfe0f5", 1)],
                                       cx="40%", cy="35%"), blur_filter(p + "fs", 2.5))]
    spots = [(420, 384, 34), (590, 384, 34), (350, 620, 62), (650, 620, 62), (500, 745, 44), (296, 480, 34),
             (704, 480, 34), (500, 560, 26)]
    g.append('<g filter="url(#%sfs)">' % p)
    for cx, cy, r in spots:
        g.append(ellipse(cx, cy, r, r * 0.8, "#ffffff", line=False, extra='opacity="0.95"'))
    g.append('</g>')
    for cx, cy, r in spots:
        for k in range(7):
            a = k * 2.4 + cx * 0.01
            d = r * (0.2 + 0.55 * ((k * 37) % 10) / 10)
            br = r * (0.16 + 0.1 * ((k * 13) % 5) / 5)
            g.append(circle(cx + d * math.cos(a), cy + d * 0.75 * math.sin(a), br, "url(#%sfb)" % p, width=2,
                            color="#b9cde6"))
            g.append(circle(cx + d * math.cos(a) - br * 0.35, cy + d * 0.75 * math.sin(a) - br * 0.35, br * 0.22, WHITE,
                            line=False))
    return "\n".join(g)


def _face_holes(p):
    """A mask that keeps the face but leaves out the eyes, brows and mouth."""
    ex, ey = ch.EYE_L
    holes = "".join(ellipse(x, ey - 10, 78, 86, "black", line=False) for x in (ex, ch.mirror_x(ex)))
    holes += ellipse(500, 696, 68, 40, "black", line=False)
    return ('<mask id="%sfm" maskUnits="userSpaceOnUse" x="0" y="0" width="1000" height="1700">'
            '<rect width="1000" height="1700" fill="white"/>%s</mask>' % (p, holes))


def face_mask(p=""):
    """A green clay mask over the face, leaving the eyes and mouth free."""
    g = ['<defs>%s%s%s</defs>' % (_face_holes(p), blur_filter(p + "cb", 3),
                                  radial(p + "cg", [("0", "#d4f0b8", 1), ("1", "#9fd485", 1)], cy="45%", r="60%"))]
    inner = ("M 300 372 Q 500 340 700 372 C 722 404 726 430 724 454 C 724 596 646 706 560 748 Q 500 772 440 748 "
             "C 354 706 276 596 276 454 C 274 430 278 404 300 372 Z")
    g.append('<g mask="url(#%sfm)"><g filter="url(#%scb)">%s</g>' % (p, p, path(inner, "url(#%scg)" % p, line=False)))
    for x, y in ((430, 380), (590, 386), (330, 560), (680, 600), (520, 620), (450, 740), (310, 440), (690, 440)):
        g.append(circle(x, y, 5, "#e8fad8", line=False, extra='opacity="0.9"'))
        g.append(path("M %s %s q 12 -6 24 0" % (f(x + 8), f(y + 10)), width=3, color="#86c06a", extra='opacity="0.7"'))
    g.append('</g>')
    return "\n".join(g)


def messy_hair(p=""):
    """The messy look's hair as it shows over a neat bob: brushing it away leaves the bob."""
    face_hole = ('<mask id="%shm" maskUnits="userSpaceOnUse" x="0" y="0" width="1000" height="1700">'
                 '<rect width="1000" height="1700" fill="white"/>%s%s%s</mask>' % (
                     p, path(ch.FACE_D, "black", line=False),
                     ellipse(ch.EAR_L[0], ch.EAR_L[1], 40, 64, "black", line=False),
                     ellipse(ch.mirror_x(ch.EAR_L[0]), ch.EAR_L[1], 40, 64, "black", line=False)))
    g = ['<defs>%s</defs>' % face_hole]
    g.append('<g mask="url(#%shm)">%s</g>' % (p, hair.back("Messy", p + "b")))
    g.append(hair.front("Messy", p + "f"))
    return "\n".join(g)


def eyeshadow_pair(color, p=""):
    left = ch.eyeshadow(color, p + "l")
    return "%s\n<g transform=\"matrix(-1 0 0 1 1000 0)\">%s</g>" % (left, ch.eyeshadow(color, p + "r"))


# ---------------------------------------------------------------------------------------------------
# The hand of the nail steps: drawn in a 600 x 700 frame, centre (300, 350), then shrunk.

HAND_SCALE = 0.55          # drawn at 600 x 700, shown at 330 x 385 px (3.3 x 3.85 units)
HAND_W, HAND_H = round(600 * HAND_SCALE), round(700 * HAND_SCALE)


def _shrunk(body):
    return '<g transform="scale(%s)">%s</g>' % (f(HAND_SCALE), body)
FINGERS = [  # base x, base y, tip x, tip y, half width
    (196, 420, 150, 180, 34), (262, 380, 240, 110, 36), (330, 376, 334, 96, 36), (396, 392, 420, 140, 34),
    (430, 470, 520, 330, 32),
]


def _finger_nail(bx, by, tx, ty, hw):
    ang = math.atan2(ty - by, tx - bx)
    nx, ny = math.cos(ang), math.sin(ang)
    # the nail sits just below the fingertip
    cx, cy = tx - nx * (hw * 0.95), ty - ny * (hw * 0.95)
    return cx, cy, hw * 0.62, hw * 0.8, math.degrees(ang) + 90


def hand_prop(p="", skin=SKIN, deep=SKIN_DEEP):
    """An open hand, back towards us; one outline round the whole so fingers and palm read as one.
    `skin` and `deep` are the skin and crease colours (each character's hand is theirs)."""
    palm = ("M 180 430 C 170 520 196 610 262 650 L 262 690 L 420 690 L 420 640 C 470 600 476 520 470 440 "
            "L 452 364 C 380 330 260 326 196 352 Z")
    shapes = [path(palm, skin, width=11)]
    fills = [path(palm, skin, line=False)]
    for bx, by, tx, ty, hw in FINGERS:
        ang = math.atan2(ty - by, tx - bx)
        length = math.hypot(tx - bx, ty - by)
        cx, cy = (bx + tx) / 2, (by + ty) / 2
        rect = '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s" %%s transform="rotate(%s %s %s)"/>' % (
            f(cx - length / 2 - hw * 0.2), f(cy - hw), f(length + hw * 1.2), f(2 * hw), f(hw), skin,
            f(math.degrees(ang)), f(cx), f(cy))
        shapes.append(rect % ('stroke="%s" stroke-width="11"' % OUT))
        fills.append(rect % 'stroke="none"')
    g = shapes + fills
    # the gaps between the fingers, knuckle creases and the sleeve
    g.append(path("M 420 470 Q 440 520 470 500", width=5))
    for bx, by, tx, ty, hw in FINGERS[:4]:
        kx, ky = bx + (tx - bx) * 0.45, by + (ty - by) * 0.45
        g.append(path("M %s %s q %s %s %s %s" % (f(kx - 14), f(ky), f(14), f(6), f(28), f(0)), width=4, color=deep))
    g.append(path("M 220 560 Q 280 600 360 590", width=4, color=deep))
    g.append('<rect x="236" y="640" width="212" height="58" rx="14" fill="#ff9ec4" stroke="%s" stroke-width="5.5"/>' % OUT)
    for bx, by, tx, ty, hw in FINGERS:
        cx, cy, rx, ry, rot = _finger_nail(bx, by, tx, ty, hw)
        g.append(ellipse(cx, cy, rx, ry, "#f7d4cc", width=4.5, color=deep,
                         extra='transform="rotate(%s %s %s)"' % (f(rot), f(cx), f(cy))))
    return _shrunk("\n".join(g))


NAIL = {
    "Nail_Nude": ("#e7b9a4", None), "Nail_Coral": ("#ff7f6e", None), "Nail_Glitter": ("#d9a7ff", "glitter"),
    "Nail_French": ("#fff3f2", "french"), "Nail_Ombre": ("#ff8fc8", "ombre"), "Nail_Pearl": ("#fbeef3", "pearl"),
    "Nail_Galaxy": ("#3b2f7a", "galaxy"), "Nail_Sunset": ("#ff8a4c", "sunset"), "Nail_Ice": ("#cfeeff", "ice"),
}


def nail_fill(name, p):
    color, kind = NAIL[name]
    defs = ""
    fill = color
    if kind == "ombre":
        defs = linear(p + "om", [("0", "#ffd3a8", 1), ("1", "#ff6fb0", 1)])
        fill = "url(#%som)" % p
    elif kind == "pearl":
        defs = radial(p + "pe", [("0", "#ffffff", 1), ("0.7", "#fbe6ef", 1), ("1", "#dcc6e8", 1)], cx="35%", cy="30%")
        fill = "url(#%spe)" % p
    elif kind == "galaxy":
        defs = radial(p + "ga", [("0", "#7b5cd6", 1), ("1", "#241a52", 1)], cx="40%", cy="40%")
        fill = "url(#%sga)" % p
    elif kind == "french":
        fill = "#f9d8d2"
    elif kind == "sunset":
        defs = linear(p + "su", [("0", "#ffd45c", 1), ("0.5", "#ff8a4c", 1), ("1", "#e8447a", 1)])
        fill = "url(#%ssu)" % p
    elif kind == "ice":
        defs = radial(p + "ic", [("0", "#ffffff", 1), ("0.6", "#cfeeff", 1), ("1", "#8cc8ee", 1)], cx="35%", cy="30%")
        fill = "url(#%sic)" % p
    return defs, fill, color, kind


def nail_shape(name, cx, cy, rx, ry, rot, p, line=True, lw=2.5):
    defs, fill, color, kind = nail_fill(name, p)
    tr = 'transform="rotate(%s %s %s)"' % (f(rot), f(cx), f(cy))
    g = [ellipse(cx, cy, rx, ry, fill, line=line, width=lw, color=darker(color, 0.4), extra=tr)]
    if kind == "french":
        cid = "%sfr%d%d" % (p, int(cx), int(cy))
        g.append('<clipPath id="%s"><ellipse cx="%s" cy="%s" rx="%s" ry="%s" %s/></clipPath>' % (
            cid, f(cx), f(cy), f(rx), f(ry), tr))
        g.append('<path d="M %s %s L %s %s L %s %s L %s %s Q %s %s %s %s Z" fill="#ffffff" clip-path="url(#%s)" %s/>' % (
            f(cx - rx), f(cy - ry * 0.3), f(cx - rx), f(cy - ry - 4), f(cx + rx), f(cy - ry - 4), f(cx + rx),
            f(cy - ry * 0.3), f(cx), f(cy - ry * 0.6), f(cx - rx), f(cy - ry * 0.3), cid, tr))
    if kind == "ice":
        for k in range(3):
            a = k * 2.1 + 0.5
            g.append('<polygon points="%s" fill="#ffffff"/>' % star_points(cx + rx * 0.4 * math.cos(a),
                                                                         cy + ry * 0.45 * math.sin(a), rx * 0.22, rx * 0.07, 4, 0))
    if kind == "glitter":
        for k in range(5):
            a = k * 1.9
            g.append(circle(cx + rx * 0.5 * math.cos(a), cy + ry * 0.5 * math.sin(a), rx * 0.12, WHITE, line=False))
    if kind == "ice":
        from .level_surfaces import ice_crystal
        g.append(ice_crystal(cx + rx * 0.1, cy + ry * 0.15, min(rx, ry) * 0.5, rot, "#ffffff", max(1.2, rx * 0.07)))
    if kind == "galaxy":
        for k in range(4):
            a = k * 2.3
            g.append('<polygon points="%s" fill="#ffffff"/>' % star_points(cx + rx * 0.45 * math.cos(a),
                                                                         cy + ry * 0.45 * math.sin(a), 4, 1.4, 4, 0))
    g.append(ellipse(cx - rx * 0.3, cy - ry * 0.35, rx * 0.2, ry * 0.28, WHITE, line=False,
                     extra='opacity="0.7" ' + tr))
    return defs, "\n".join(g)


def nails(name, p=""):
    out, defs = [], ""
    for i, (bx, by, tx, ty, hw) in enumerate(FINGERS):
        cx, cy, rx, ry, rot = _finger_nail(bx, by, tx, ty, hw)
        d, g = nail_shape(name, cx, cy, rx + 1, ry + 1, rot, p, lw=4.5)
        defs = d or defs
        out.append(g)
    return ("<defs>%s</defs>\n" % defs if defs else "") + _shrunk("\n".join(out))


def make(write, place):
    from .common import CANVAS_W, CANVAS_TOP
    PLACED.clear()

    def put(name, body, note):
        part = place("Surfaces", name, body)
        PLACED.append((part, note, "character root"))
        return part

    put("mud_face", ch.mud_face("s"), "erase: mud on the face (the look Mud/Face)")
    put("acne_face", ch.acne_face("s"), "erase: spots on the face (the look Spots/Acne)")
    from .clothes import stain
    put("stain_top", stain("s"), "erase: mud on the tee (the look Top/Tee_Dirty over Top/Tee)")
    put("foam_face", foam("s"), "restore, then erase: soap foam on the face")
    put("mask_face", face_mask("s"), "restore, then erase: a clay face mask")
    put("hair_messy", messy_hair("s"), "erase with the brush: messy hair over Hair/Hair_Bob")
    for c, col in ch.BLUSH.items():
        put("Blush/Blush_%s" % c, ch.blush(col, "s"), "restore: blush (the look Blush/%s)" % c)
    for c, col in ch.EYESHADOW.items():
        put("Eyeshadow/Eyeshadow_%s" % c, eyeshadow_pair(col, "s"), "restore: eyeshadow (the look Eyeshadow/%s)" % c)
    from . import level_surfaces as ls
    for name, draw, note in ls.FACE:
        put(name, draw("s"), note)
    for c, col in ls.BLUSH_NEW.items():
        if c not in ch.BLUSH:
            put("Blush/Blush_%s" % c, ch.blush(col, "s"), "restore: blush (the look Blush/%s)" % c)
    for c, col in ls.EYESHADOW_NEW.items():
        if c not in ch.EYESHADOW:
            draw = ls.smoky_eyeshadow if c == "Smoky" else ch.eyeshadow
            left = draw(col, "sl")
            put("Eyeshadow/Eyeshadow_%s" % c, "%s\n<g transform=\"matrix(-1 0 0 1 1000 0)\">%s</g>" % (
                left, draw(col, "sr")), "restore: eyeshadow (the look Eyeshadow/%s)" % c)
    for name in ch.LIPS:
        if name == "Natural":
            continue
        put("Lipstick/%s" % name, ch.mouth(name, "s"), "restore: lips (the look Lipstick/%s)" % name)
    from .people import PEOPLE
    for person in PEOPLE[1:]:
        # the clear balm is the wearer's own lip colour: one for each of the others
        with ch.dressed_as(person):
            put("Lipstick/Lipstick_Clear_%s" % person.name, ch.mouth("Lipstick_Clear", "s"),
                "restore: lips (the look Lipstick/Lipstick_Clear on `Skeletons/%s`)" % person.name)

    from . import props
    props.make(write)

    hand = place("Props", "hand", hand_prop("h"), HAND_W, HAND_H, HAND_H / 200)
    PLACED.append((hand, "the hand of the nail steps (a prop; place it anywhere)", "hand"))
    from .people import PEOPLE
    for person in PEOPLE[1:]:
        other = place("Props", "hand_" + person.name, hand_prop("h", person.skin, person.skin_deep), HAND_W, HAND_H,
                      HAND_H / 200)
        PLACED.append((other, "the same hand in the skin of `Skeletons/%s`, for its nail steps" % person.name, "hand"))
    for name in NAIL:
        part = place("Surfaces", "Nail/%s" % name, nails(name, "n"), HAND_W, HAND_H, HAND_H / 200)
        PLACED.append((part, "restore: painted nails (%s) over the hand prop" % name, "hand"))
