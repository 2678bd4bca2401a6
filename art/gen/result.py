"""The end of a level, the gallery and sharing: the result panel's burst, card and reward plate, the big
reward star and coin, the share, video and gallery glyphs, the gallery's frame, heart and lock, the
comet that flies over the finished character and the menu's gallery button.

Sizes are pixels at the 1080 x 1920 reference. Nine-slice pictures keep their middles plain and their
edges unchanged along the edge, so only the corners carry ornaments.
"""
import math

from .common import OUT, WHITE, path, circle, radial, linear, blur_filter, star_points, lighter, darker, f, svg_doc
from .panels import glyph, rect, sparkle4, circle_d

PINK, ROSE, LILAC, GOLD, CREAM = "#ff8fb8", "#ff5f8f", "#b79af0", "#ffcf4a", "#fff8ec"
CONFETTI = [PINK, LILAC, GOLD, "#9fe3c0", "#9fd3f5"]

# name -> (left, top, right, bottom) nine-slice borders, for reference
NINE_SLICE = {"result_card": (80, 80, 80, 80), "reward_plate": (60, 60, 60, 60), "gallery_frame": (40, 40, 40, 40)}


# ---------------------------------------------------------------------------------------------------
# The result panel

def result_burst():
    """Alternating pale gold and cream rays from the middle, fading out well inside the picture's edge."""
    c, R, n = 450, 450, 18
    g = ['<defs>%s%s%s</defs>' % (
        radial("rg", [("0", "#ffe27a", 1), ("0.25", "#ffdf78", 0.85), ("0.55", "#ffe592", 0.45), ("0.8", "#ffeaa6", 0.14),
                      ("0.98", "#ffeaa6", 0)],
               cx=f(c), cy=f(c), r=f(R), extra='gradientUnits="userSpaceOnUse"'),
        radial("rc", [("0", "#fffbea", 0.9), ("0.3", "#fff6d6", 0.55), ("0.65", "#fff6d6", 0.18), ("0.9", "#fff6d6", 0)],
               cx=f(c), cy=f(c), r=f(R), extra='gradientUnits="userSpaceOnUse"'),
        radial("rw", [("0", "#ffffff", 0.95), ("0.4", "#fffbe6", 0.6), ("1", "#fffbe6", 0)]))]
    step = 360 / (2 * n)
    for i in range(2 * n):
        a0, a1 = math.radians(-90 + i * step - step / 2), math.radians(-90 + i * step + step / 2)
        d = "M %s %s L %s %s L %s %s Z" % (f(c), f(c), f(c + R * math.cos(a0)), f(c + R * math.sin(a0)),
                                          f(c + R * math.cos(a1)), f(c + R * math.sin(a1)))
        g.append('<path d="%s" fill="url(#%s)"/>' % (d, "rg" if i % 2 == 0 else "rc"))
    # a soft light where the reward sits
    g.append(circle(c, c, 230, "url(#rw)", line=False))
    return "\n".join(g)


def corner_confetti():
    """A few confetti bits on the top-left corner's cream. They keep inside x 40..79 and y 40..67, so mirrored into the
    other corners (the bottom one is shallower, over the lip) they stay inside the 80 px corner boxes."""
    def bit(x, y, w, h, a, c):
        return ('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s" stroke="%s" stroke-width="2" '
                'transform="translate(%s %s) rotate(%s)"/>' % (f(-w / 2), f(-h / 2), f(w), f(h), f(min(w, h) / 2.5),
                                                             c, darker(c, 0.45), f(x), f(y), f(a)))
    bits = [circle(52, 54, 5.5, GOLD, width=2, color=darker(GOLD, 0.45)),
            circle(68, 47, 4, CONFETTI[3], width=2, color=darker(CONFETTI[3], 0.45)),
            bit(71, 58, 12, 6, -35, LILAC),
            bit(47, 59, 10, 5, 60, PINK),
            circle(61, 63, 2.5, ROSE, line=False),
            circle(76, 50, 2.2, CONFETTI[4], line=False)]
    return "\n".join(bits)


def result_card():
    w, h = 860, 1000
    rim_line = darker(PINK, 0.45)
    g = ['<defs>%s</defs>' % linear("rm", [("0", "#ffb3d1", 1), ("0.5", PINK, 1), ("1", "#f77aa8", 1)])]
    # the lip, then the pink rim
    g.append(rect(4, 16, w - 8, h - 20, 64, darker(PINK, 0.3), darker(PINK, 0.5), 4))
    g.append(rect(4, 4, w - 8, h - 20, 64, PINK, darker(PINK, 0.5), 4))
    # a shine along the rim's top, its ends turning down into the top corners
    g.append(path("M 14 74 Q 14 14 74 14 L %s 14 Q %s 14 %s 74" % (f(w - 74), f(w - 14), f(w - 14)), width=6,
                  color=lighter(PINK, 0.6), extra='opacity="0.8"'))
    # the gold inner line and the cream body
    x0, y0, x1, y1 = 32, 32, w - 32, h - 44
    # (its corners end above the bottom border's 80 px, which the lip makes shallower)
    g.append(rect(x0, y0, x1 - x0, y1 - y0, 32, "none", "#c98a14", 12))
    g.append(rect(x0, y0, x1 - x0, y1 - y0, 32, "none", GOLD, 7))
    g.append(rect(x0 + 5, y0 + 5, x1 - x0 - 10, y1 - y0 - 10, 27, CREAM, darker(GOLD, 0.3), 2))
    g.append(path("M %s %s Q %s %s %s %s" % (f(x0 - 1), f(y0 + 30), f(x0 - 1), f(y0 - 1), f(x0 + 30), f(y0 - 1)),
                  width=2.5, color="#fff4c0", extra='opacity="0.9"'))
    # confetti in the four corners, each a turned copy of the first
    conf = corner_confetti()
    g.append(conf)
    g.append('<g transform="matrix(-1 0 0 1 %s 0)">%s</g>' % (f(w), conf))
    bottom = h - 12  # the lip makes the body's bottom sit higher: mirror about the body's middle
    g.append('<g transform="matrix(1 0 0 -1 0 %s)">%s</g>' % (f(bottom), conf))
    g.append('<g transform="matrix(-1 0 0 -1 %s %s)">%s</g>' % (f(w), f(bottom), conf))
    # a twinkle on each top corner of the rim
    g.append(sparkle4(30, 30, 13, WHITE, 0.95))
    g.append(sparkle4(w - 30, 30, 10, WHITE, 0.9))
    return "\n".join(g)


def reward_plate():
    """Corners of 40 px on a 128 px plate, so both rows of corners stay inside the 60 px borders."""
    w, h = 520, 150
    g = ['<defs>%s</defs>' % linear("ps", [("0", "#2a1420", 0.55), ("1", "#2a1420", 0)])]
    g.append(rect(4, 16, w - 8, h - 22, 40, "#2e1a27", OUT, 3))
    g.append(rect(4, 4, w - 8, h - 22, 40, "#5b3b52", OUT, 3))
    # an inner shade along the top, fading out inside the top border
    g.append(path("M 8 52 L 8 44 A 36 36 0 0 1 44 8 L %s 8 A 36 36 0 0 1 %s 44 L %s 52 Z" % (
        f(w - 44), f(w - 8), f(w - 8)), "url(#ps)", line=False))
    g.append(rect(8, 8, w - 16, h - 30, 36, "none", "#ffe0ee", 4, 'stroke-opacity="0.9"'))
    # a soft gloss along the bottom of the groove, also in the border
    g.append(path("M 48 %s L %s %s" % (f(h - 31), f(w - 48), f(h - 31)), width=3, color="#ffb8d2",
                  extra='opacity="0.45"'))
    return "\n".join(g)


def stage_card_star():
    cx, cy, ro, ri = 55, 56, 37, 18.5
    pts = star_points(cx, cy, ro, ri)
    lip = star_points(cx, cy + 6, ro, ri)
    line, grow = "#b8780c", 13
    g = ['<defs>%s<clipPath id="sc"><polygon points="%s" stroke="#000" stroke-width="%s" stroke-linejoin="round"/>'
         '</clipPath></defs>' % (radial("sg", [("0", "#fff6b8", 1), ("0.5", "#ffd84a", 1), ("1", "#f5b02a", 1)],
                                        cx="42%", cy="38%"), pts, f(grow))]
    for pp, fill, wdt in ((lip, line, grow + 7), (pts, line, grow + 7), (lip, "#e0921a", grow), (pts, "url(#sg)", grow)):
        g.append('<polygon points="%s" fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>' % (
            pp, fill, fill, f(wdt)))
    # facets: the clockwise half of every arm a shade darker, so the star reads as cut
    fac = []
    for i in range(5):
        a_tip = math.radians(-90 + i * 72)
        a_in = math.radians(-90 + i * 72 + 36)
        tip = (cx + (ro + 8) * math.cos(a_tip), cy + (ro + 8) * math.sin(a_tip))
        inn = (cx + (ri + 6) * math.cos(a_in), cy + (ri + 6) * math.sin(a_in))
        fac.append("M %s %s L %s %s L %s %s Z" % (f(cx), f(cy), f(tip[0]), f(tip[1]), f(inn[0]), f(inn[1])))
    g.append('<path d="%s" fill="#e8961c" opacity="0.28" clip-path="url(#sc)"/>' % " ".join(fac))
    # shine on the upper left arm and a twinkle
    g.append(path("M 33 42 Q 38 32 47 24", width=6, color="#fffbe0", extra='opacity="0.9"'))
    g.append(circle(30, 50, 3.5, "#fffbe0", line=False, extra='opacity="0.9"'))
    g.append(sparkle4(88, 22, 11, WHITE, 0.95))
    return "\n".join(g)


def stage_card_coin():
    cx, cy, r = 55, 52, 46
    g = ['<defs>%s%s</defs>' % (
        radial("cf", [("0", "#fff3b0", 1), ("0.6", GOLD, 1), ("1", "#f2ad26", 1)], cx="38%", cy="34%"),
        radial("cr", [("0", "#fff0a0", 1), ("0.75", GOLD, 1), ("1", "#eda21f", 1)], cx="40%", cy="35%"))]
    # the coin's edge seen below it
    g.append(circle(cx, cy + 5, r, "#c47e0e", width=3, color="#9a5f0a"))
    g.append(circle(cx, cy, r, "url(#cr)", width=3, color="#9a5f0a"))
    # milled rim
    g.append('<circle cx="%s" cy="%s" r="%s" fill="none" stroke="#f5c24a" stroke-width="5" '
             'stroke-dasharray="2.2 3.2" opacity="0.9"/>' % (f(cx), f(cy), f(r - 6)))
    g.append(circle(cx, cy, r * 0.74, "url(#cf)", width=3, color="#d08a10"))
    g.append(circle(cx, cy, r * 0.74 - 4, "none", width=2, color="#fff3b8", extra='opacity="0.7"'))
    g.append('<polygon points="%s" fill="#e29c18" stroke="#e29c18" stroke-width="4" stroke-linejoin="round"/>' % (
        star_points(cx, cy + 3, r * 0.44, r * 0.19)))
    g.append('<polygon points="%s" fill="#fff6c8" stroke="#c07c0c" stroke-width="2.5" stroke-linejoin="round"/>' % (
        star_points(cx, cy + 1, r * 0.44, r * 0.19)))
    # shine on the upper left of the rim and a twinkle
    g.append(path("M %s %s A %s %s 0 0 1 %s %s" % (f(cx - r * 0.84), f(cy - r * 0.22), f(r * 0.87), f(r * 0.87),
                                                  f(cx - r * 0.3), f(cy - r * 0.82)),
                  width=5, color="#fffbe0", extra='opacity="0.9"'))
    g.append(sparkle4(90, 20, 11, WHITE, 0.95))
    return "\n".join(g)


# ---------------------------------------------------------------------------------------------------
# White glyphs, in the outline of the settings glyphs

def icon_share():
    dots = [(70, 22), (26, 48), (70, 74)]
    lines = [("line", "M 70 22 L 26 48 L 70 74", 8)]
    return glyph(lines + [("fill", circle_d(x, y, 14), 0) for x, y in dots])


def icon_video_big():
    body = "M 18 26 L 52 26 Q 62 26 62 36 L 62 62 Q 62 72 52 72 L 18 72 Q 8 72 8 62 L 8 36 Q 8 26 18 26 Z"
    lens = "M 62 43 L 86 28 L 86 68 L 62 53 Z"
    play = path("M 26 37 L 45 49 L 26 61 Z", OUT, width=3, color=OUT)
    return glyph([("fill", body, 0), ("fill", lens, 5)], "\n" + play)


def icon_gallery():
    frame = ("M 18 14 L 78 14 Q 88 14 88 24 L 88 72 Q 88 82 78 82 L 18 82 Q 8 82 8 72 L 8 24 Q 8 14 18 14 Z "
             "M 22 26 L 22 70 L 74 70 L 74 26 Z")
    hills = "M 22 70 L 39 46 L 50 58 L 59 50 L 74 66 L 74 70 Z"
    return glyph([("fill", frame, 0), ("fill", hills, 5), ("fill", circle_d(57, 38, 6), 0)])


def icon_heart():
    d = "M 32 56 C 14 44 5 34 5 23 C 5 13 13 7 21 7 C 26 7 30 10 32 14 C 34 10 38 7 43 7 C 51 7 59 13 59 23 C 59 34 50 44 32 56 Z"
    lip = "M 32 59 C 14 47 5 37 5 26 L 59 26 C 59 37 50 47 32 59 Z"
    g = ['<defs>%s</defs>' % radial("hg", [("0", "#ff9fb8", 1), ("0.55", "#ff5f84", 1), ("1", "#e8436a", 1)],
                                    cx="38%", cy="32%")]
    g.append(path(lip, "#b8284c", width=3, color="#8a1e3c"))
    g.append(path(d, "url(#hg)", width=3, color="#8a1e3c"))
    g.append(path("M 13 22 Q 14 14 22 13", width=5, color=WHITE, extra='opacity="0.9"'))
    g.append(circle(13, 28, 2.6, WHITE, line=False, extra='opacity="0.85"'))
    return "\n".join(g)


# ---------------------------------------------------------------------------------------------------
# The gallery

def gallery_frame():
    w, h = 300, 400
    g = ['<defs>%s%s</defs>' % (blur_filter("gs", 2), linear("gt", [("0", "#b9b0c6", 0.45), ("1", "#b9b0c6", 0)]))]
    # the soft shadow to the lower right, then the white card
    g.append(rect(8, 8, w - 14, h - 14, 12, "#9686ad", extra='opacity="0.6" filter="url(#gs)"'))
    g.append(rect(2, 2, w - 14, h - 14, 10, WHITE, "#ddd3e6", 2))
    # the empty photo: a light grey placeholder with a faint inner shade along its top
    px0, py0, px1, py1 = 18, 18, w - 28, h - 38
    g.append(rect(px0, py0, px1 - px0, py1 - py0, 2, "#e8e5ec"))
    g.append(rect(px0, py0, px1 - px0, 12, 2, "url(#gt)"))
    g.append(rect(px0, py0, px1 - px0, py1 - py0, 2, "none", "#cfc8d8", 1.5))
    return "\n".join(g)


def gallery_empty():
    """A faint camera to lay over an empty gallery frame's middle (the frame's middle itself stays plain)."""
    c = "#c9c2d3"
    g = [rect(14, 34, 92, 64, 14, "none", c, 6),
         path("M 40 34 L 46 22 L 74 22 L 80 34", width=6, color=c),
         circle(60, 66, 19, "none", width=6, color=c),
         circle(91, 47, 3.5, c, line=False)]
    return "\n".join(g)


def lock_tag():
    cx, cy, R = 80, 76, 68
    ring = "#ffffff"
    g = ['<defs>%s%s</defs>' % (
        radial("tg", [("0", "#d9c9fb", 1), ("0.6", "#b79af0", 1), ("1", "#9a7be0", 1)], cx="42%", cy="36%"),
        linear("lb", [("0", "#fffaff", 1), ("1", "#e6dcf5", 1)]))]
    g.append(circle(cx, cy + 8, R, "#5a4390", width=3, color=OUT))
    g.append(circle(cx, cy, R, "url(#tg)", width=3, color=OUT))
    g.append(circle(cx, cy, R - 7, "none", width=5, color=ring, extra='opacity="0.9"'))
    g.append(path("M 36 52 A 52 52 0 0 1 62 30", width=6, color=WHITE, extra='opacity="0.55"'))
    # the padlock: shackle, body, keyhole
    s = 40
    ly = cy - 2
    shackle = "M %s %s L %s %s A %s %s 0 0 1 %s %s L %s %s" % (
        f(cx - s * 0.5), f(ly), f(cx - s * 0.5), f(ly - s * 0.42), f(s * 0.5), f(s * 0.5), f(cx + s * 0.5),
        f(ly - s * 0.42), f(cx + s * 0.5), f(ly))
    g.append(path(shackle, width=s * 0.24 + 6, color=OUT))
    g.append(path(shackle, width=s * 0.24, color="#8d78b0"))
    bx, by, bw, bh = cx - s * 0.82, ly - s * 0.12, s * 1.64, s * 1.18
    g.append(rect(bx, by + 5, bw, bh, s * 0.24, "#b3a1d3", OUT, 3))
    g.append(rect(bx, by, bw, bh, s * 0.24, "url(#lb)", OUT, 3))
    g.append(rect(bx + 7, by + 6, bw - 14, 6, 3, WHITE, extra='opacity="0.9"'))
    kx, ky = cx, by + bh * 0.46
    g.append(circle(kx, ky, s * 0.15, "#5a4878", line=False))
    g.append(rect(kx - s * 0.06, ky, s * 0.12, s * 0.3, s * 0.06, "#5a4878"))
    return "\n".join(g)


# ---------------------------------------------------------------------------------------------------
# The picture effect

def comet():
    hx, hy = 164, 76
    tx, ty = 26, 214
    ang = math.atan2(ty - hy, tx - hx)
    nx, ny = -math.sin(ang), math.cos(ang)  # across the trail
    g = ['<defs>%s%s%s%s%s</defs>' % (
        blur_filter("cb", 4), blur_filter("cc", 1.5),
        radial("cg", [("0", "#ffffff", 1), ("0.25", "#fff6c0", 0.85), ("0.6", "#ffe27a", 0.3), ("1", "#ffe27a", 0)]),
        linear("ct", [("0", "#fff3b0", 0.7), ("0.5", "#ffe9a0", 0.32), ("1", "#ffe9a0", 0)],
               x1=f(hx), y1=f(hy), x2=f(tx), y2=f(ty), extra='gradientUnits="userSpaceOnUse"'),
        linear("cw", [("0", "#ffffff", 0.95), ("0.6", "#ffffff", 0.2), ("1", "#ffffff", 0)],
               x1=f(hx), y1=f(hy), x2=f(tx), y2=f(ty), extra='gradientUnits="userSpaceOnUse"'))]

    def taper(width, end):
        """The trail from a round cap around the head down to a point on the tail."""
        ex, ey = hx + (tx - hx) * end, hy + (ty - hy) * end
        return "M %s %s A %s %s 0 0 0 %s %s Q %s %s %s %s Q %s %s %s %s Z" % (
            f(hx - nx * width), f(hy - ny * width), f(width), f(width), f(hx + nx * width), f(hy + ny * width),
            f(hx + (ex - hx) * 0.4 + nx * width * 0.6), f(hy + (ey - hy) * 0.4 + ny * width * 0.6), f(ex), f(ey),
            f(hx + (ex - hx) * 0.4 - nx * width * 0.6), f(hy + (ey - hy) * 0.4 - ny * width * 0.6),
            f(hx - nx * width), f(hy - ny * width))
    g.append('<path d="%s" fill="url(#ct)" filter="url(#cb)"/>' % taper(28, 1.0))
    g.append('<path d="%s" fill="url(#cw)" filter="url(#cc)"/>' % taper(11, 0.85))
    g.append(circle(hx, hy, 62, "url(#cg)", line=False))
    # sparkles trailing behind, smaller and fainter down the tail
    trail = [(0.3, 12, 16, 0.95), (0.42, -14, 10, 0.9), (0.55, 16, 8, 0.8), (0.66, -8, 11, 0.75),
             (0.78, 14, 6, 0.65), (0.88, -6, 7, 0.55)]
    for t, off, r, a in trail:
        x, y = hx + (tx - hx) * t + nx * off, hy + (ty - hy) * t + ny * off
        g.append(sparkle4(x, y, r, "#fffbe0", a))
    for t, off, r, a in ((0.36, -4, 3, 0.9), (0.5, -18, 2.5, 0.8), (0.6, 4, 3, 0.8), (0.73, 22, 2.5, 0.7),
                         (0.84, 4, 2.5, 0.6), (0.95, -2, 2, 0.45)):
        x, y = hx + (tx - hx) * t + nx * off, hy + (ty - hy) * t + ny * off
        g.append(circle(x, y, r, WHITE, line=False, extra='opacity="%s"' % f(a)))
    # the head: a gold star under a white one, and a slimmer cross between their points
    g.append('<polygon points="%s" fill="#ffd84a"/>' % star_points(hx, hy, 50, 10, 4, rot=0))
    g.append('<polygon points="%s" fill="#ffffff"/>' % star_points(hx, hy, 42, 7, 4, rot=0))
    g.append('<polygon points="%s" fill="#ffffff" opacity="0.85"/>' % star_points(hx, hy, 22, 5, 4, rot=45))
    g.append(circle(hx, hy, 9, WHITE, line=False))
    return "\n".join(g)


# ---------------------------------------------------------------------------------------------------
# The menu's gallery button, in the manner of the camera button

def btn_gallery():
    line = darker(LILAC, 0.5)
    g = ['<circle cx="110" cy="116" r="100" fill="%s"/>' % darker(LILAC, 0.3),
         '<circle cx="110" cy="108" r="100" fill="%s" stroke="%s" stroke-width="3"/>' % (LILAC, darker(LILAC, 0.45))]
    # a second picture peeking out behind, tilted
    g.append('<g transform="rotate(-12 110 110)">%s%s</g>' % (
        rect(56, 58, 112, 92, 14, "#ffd3e3", line, 4), rect(68, 70, 88, 64, 6, "#ffb3d1", line, 3)))
    # the framed picture: sky, sun, hills
    fx, fy, fw, fh = 48, 68, 128, 100
    px, py, pw, ph = fx + 14, fy + 14, fw - 28, fh - 28
    g.append(rect(fx, fy, fw, fh, 16, WHITE, line, 4))
    g.append('<clipPath id="bp">%s</clipPath>' % rect(px, py, pw, ph, 6, "#000"))
    g.append('<g clip-path="url(#bp)">')
    g.append(rect(px, py, pw, ph, 0, "#9fd3f5"))
    g.append(circle(px + pw - 24, py + 20, 10, GOLD, width=3, color=line))
    g.append(path("M %s %s L %s %s L %s %s L %s %s L %s %s L %s %s Z" % (
        f(px - 4), f(py + ph + 4), f(px + 28), f(py + 26), f(px + 50), f(py + 48), f(px + 64), f(py + 36),
        f(px + pw + 4), f(py + ph - 6), f(px + pw + 4), f(py + ph + 4)), "#7fd68f", width=3, color=line))
    g.append(path("M %s %s L %s %s L %s %s" % (f(px + 20), f(py + 38), f(px + 28), f(py + 26), f(px + 36),
                                              f(py + 38)), width=3, color=WHITE, extra='opacity="0.9"'))
    g.append('</g>')
    g.append(rect(px, py, pw, ph, 6, "none", line, 4))
    return "\n".join(g)


# ---------------------------------------------------------------------------------------------------

def sprites():
    """name under Sprites/UI -> (svg body, width, height)."""
    return {
        "result_burst": (result_burst(), 900, 900),
        "result_card": (result_card(), 860, 1000),
        "reward_plate": (reward_plate(), 520, 150),
        "icon_share": (icon_share(), 96, 96),
        "icon_video_big": (icon_video_big(), 96, 96),
        "icon_gallery": (icon_gallery(), 96, 96),
        "icon_heart": (icon_heart(), 64, 64),
        "gallery_frame": (gallery_frame(), 300, 400),
        "gallery_empty": (gallery_empty(), 120, 120),
        "lock_tag": (lock_tag(), 160, 160),
        "comet": (comet(), 240, 240),
        "stage_card_star": (stage_card_star(), 110, 110),
        "stage_card_coin": (stage_card_coin(), 110, 110),
        "btn_gallery": (btn_gallery(), 220, 220),
    }


def make(write, place):
    for name, (body, w, h) in sprites().items():
        write("art/Sprites/UI/%s.svg" % name, svg_doc(body, 0, 0, w, h))
