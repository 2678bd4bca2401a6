"""Tap-target pictures for the tap and spawn steps: 200 x 200, one object centred, a bold plum outline
and a light shine, so each reads at the size of an option icon on a phone and on any skin or hair."""
import math

from .common import OUT, WHITE, path, circle, ellipse, radial, linear, star_points, lighter, darker, f, svg_doc

SIZE = 200
LW = 6          # the outline, as bold as the UI's buttons at this size


def _shine(cx, cy, rx, ry, rot=-30, opacity=0.75):
    return ellipse(cx, cy, rx, ry, WHITE, line=False,
                   extra='opacity="%s" transform="rotate(%s %s %s)"' % (f(opacity), f(rot), f(cx), f(cy)))


def shell(p):
    # a scallop shell: a fan of ribs above a little hinge
    d = "M 100 168 C 60 168 26 140 24 96 C 22 56 58 30 100 30 C 142 30 178 56 176 96 C 174 140 140 168 100 168 Z"
    g = ['<defs>%s</defs>' % radial(p + "sh", [("0", "#fff1e6", 1), ("0.7", "#ffc1a6", 1), ("1", "#f59a7e", 1)],
                                    cy="80%", r="80%")]
    g.append(path("M 76 160 L 70 186 L 130 186 L 124 160 Z", "#f7a98e", width=LW))
    g.append(path(d, "url(#%ssh)" % p, width=LW))
    for k in range(7):
        a = math.radians(-160 + k * 23.3)
        g.append(path("M 100 164 L %s %s" % (f(100 + 70 * math.cos(a)), f(150 + 110 * math.sin(a))), width=4,
                      color="#d9765c"))
    g.append(_shine(70, 64, 18, 9))
    return "\n".join(g)


def starfish(p):
    g = ['<defs>%s</defs>' % radial(p + "sf", [("0", "#ffd27a", 1), ("1", "#ff8a4c", 1)])]
    pts = star_points(100, 106, 86, 36, 5)
    g.append('<polygon points="%s" fill="url(#%ssf)" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>' % (
        pts, p, OUT, LW))
    for k in range(5):
        a = math.radians(-90 + 72 * k)
        for t in (0.3, 0.5, 0.7):
            g.append(circle(100 + 80 * t * math.cos(a), 106 + 80 * t * math.sin(a), 5 - t * 3, "#fff0c8", line=False))
    g.append(circle(100, 106, 7, "#e0703c", line=False))
    return "\n".join(g)


def leaf(p):
    d = "M 40 168 C 30 100 70 34 168 28 C 170 120 124 172 40 168 Z"
    g = ['<defs>%s</defs>' % linear(p + "lf", [("0", "#e0a23a", 1), ("1", "#c8642a", 1)], x2="1")]
    g.append(path(d, "url(#%slf)" % p, width=LW))
    g.append(path("M 40 168 Q 100 110 150 50", width=5, color="#8a4020"))
    for t in (0.3, 0.5, 0.7):
        x, y = 40 + 110 * t, 168 - 118 * t
        g.append(path("M %s %s l %s %s M %s %s l %s %s" % (f(x), f(y), f(-22), f(-22), f(x), f(y), f(24), f(8)),
                      width=3.5, color="#8a4020"))
    g.append(path("M 40 168 L 22 186", width=LW + 2))
    g.append(_shine(108, 60, 16, 7))
    return "\n".join(g)


def twig(p):
    g = []
    d = "M 26 168 Q 90 110 176 42"
    g.append(path(d, width=22, color=OUT))
    g.append(path(d, width=12, color="#a0703f"))
    g.append(path("M 96 114 Q 92 78 62 52", width=16, color=OUT))
    g.append(path("M 96 114 Q 92 78 62 52", width=7, color="#a0703f"))
    g.append(path("M 136 80 Q 160 94 170 116", width=14, color=OUT))
    g.append(path("M 136 80 Q 160 94 170 116", width=6, color="#a0703f"))
    g.append(ellipse(64, 46, 16, 10, "#8fcf6a", width=4, extra='transform="rotate(-40 64 46)"'))
    g.append(ellipse(172, 122, 14, 9, "#8fcf6a", width=4, extra='transform="rotate(60 172 122)"'))
    g.append(path("M 40 156 Q 96 112 160 60", width=3, color="#d8b07a"))
    return "\n".join(g)


def snowflake(p):
    g = []
    d = []
    for k in range(6):
        a = math.radians(-90 + 60 * k)
        ux, uy = math.cos(a), math.sin(a)
        d.append("M 100 100 L %s %s" % (f(100 + ux * 82), f(100 + uy * 82)))
        for t, l in ((0.5, 26), (0.78, 18)):
            bx, by = 100 + ux * 82 * t, 100 + uy * 82 * t
            for s in (-1, 1):
                b = a + s * math.radians(48)
                d.append("M %s %s L %s %s" % (f(bx), f(by), f(bx + math.cos(b) * l), f(by + math.sin(b) * l)))
    dd = " ".join(d)
    g.append(path(dd, width=20, color=OUT))
    g.append(path(dd, width=10, color="#bfe6ff"))
    g.append(path(dd, width=4, color=WHITE))
    g.append(circle(100, 100, 14, "#e8f7ff", width=LW))
    return "\n".join(g)


def bat(p):
    d = ("M 100 74 C 84 74 78 86 76 96 C 60 70 36 62 10 72 C 26 86 28 104 22 120 C 40 112 54 118 60 132 "
         "C 70 118 84 122 90 136 L 100 124 L 110 136 C 116 122 130 118 140 132 C 146 118 160 112 178 120 "
         "C 172 104 174 86 190 72 C 164 62 140 70 124 96 C 122 86 116 74 100 74 Z")
    g = [path(d, "#6a52a0", width=LW)]
    g.append(path("M 86 76 L 82 56 L 96 72 Z M 114 76 L 118 56 L 104 72 Z", "#6a52a0", width=4))
    g.append(circle(90, 94, 7, "#ffe066", line=False))
    g.append(circle(110, 94, 7, "#ffe066", line=False))
    g.append(circle(91, 95, 3, OUT, line=False))
    g.append(circle(111, 95, 3, OUT, line=False))
    g.append(path("M 94 108 l 3 6 l 3 -6 M 100 108 l 3 6 l 3 -6", WHITE, width=1.5))
    g.append(path("M 40 84 Q 60 90 70 104 M 160 84 Q 140 90 130 104", width=3.5, color="#a994d6"))
    return "\n".join(g)


def gem(p):
    g = ['<defs>%s</defs>' % linear(p + "gm", [("0", "#c7f3ff", 1), ("1", "#4aa8f0", 1)], x2="1", y2="1")]
    outline = "36,74 66,36 134,36 164,74 100,170"
    g.append('<polygon points="%s" fill="url(#%sgm)" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>' % (
        outline, p, OUT, LW))
    g.append(path("M 36 74 L 164 74 M 66 36 L 82 74 L 100 36 L 118 74 L 134 36 M 82 74 L 100 170 L 118 74",
                  width=3.5, color="#2f6fa8"))
    g.append('<polygon points="66,40 80,72 44,72" fill="#ffffff" opacity="0.7"/>')
    g.append('<polygon points="%s" fill="#ffffff"/>' % star_points(156, 40, 16, 4, 4, rot=0))
    return "\n".join(g)


def heart_sticker(p):
    d = ("M 100 172 C 40 130 16 100 18 70 C 20 40 44 24 68 26 C 84 28 96 38 100 52 C 104 38 116 28 132 26 "
         "C 156 24 180 40 182 70 C 184 100 160 130 100 172 Z")
    g = [path(d, WHITE, width=LW)]
    inner = ("M 100 154 C 54 122 36 98 38 74 C 40 52 56 42 72 44 C 86 46 96 56 100 70 C 104 56 114 46 128 44 "
             "C 144 42 160 52 162 74 C 164 98 146 122 100 154 Z")
    g.append(path(inner, "#ff5f8f", width=3, color="#d83a6a"))
    g.append(_shine(70, 66, 14, 8))
    # the peeled corner of the sticker
    g.append(path("M 150 128 Q 140 146 126 150 Q 146 152 158 138 Z", "#eee2ea", width=3))
    return "\n".join(g)


def plaster(p):
    g = ['<g transform="rotate(-35 100 100)">']
    g.append('<rect x="14" y="66" width="172" height="68" rx="34" fill="#f6cf9f" stroke="%s" stroke-width="%s"/>'
             % (OUT, LW))
    g.append('<rect x="70" y="72" width="60" height="56" rx="10" fill="#fdf1e2" stroke="#c99a68" stroke-width="3"/>')
    for x in (36, 50, 150, 164):
        for y in (88, 112):
            g.append(circle(x, y, 3, "#c99a68", line=False))
    g.append(_shine(60, 78, 16, 4, rot=0, opacity=0.6))
    g.append('</g>')
    return "\n".join(g)


def flower_petal(p):
    d = "M 100 182 C 46 150 30 96 50 56 C 64 30 88 20 100 38 C 112 20 136 30 150 56 C 170 96 154 150 100 182 Z"
    g = ['<defs>%s</defs>' % radial(p + "pt", [("0", "#ffffff", 1), ("0.5", "#ffd3e2", 1), ("1", "#ff9cc0", 1)],
                                    cy="30%", r="80%")]
    g.append(path(d, "url(#%spt)" % p, width=LW))
    g.append(path("M 100 170 Q 96 110 100 52", width=3, color="#f07aa6"))
    g.append(path("M 100 130 Q 80 110 70 80 M 100 130 Q 120 110 130 80", width=2.5, color="#f7a6c4"))
    g.append(_shine(76, 76, 12, 20, rot=20))
    return "\n".join(g)


def confetti(p):
    g = []
    bits = [(46, 52, "#ff5f8f", 20), (132, 40, "#ffd23f", -30), (150, 120, "#3fc4ff", 40), (62, 140, "#7ed67a", -15),
            (104, 96, "#b58aff", 10)]
    for x, y, c, rot in bits:
        g.append('<rect x="%s" y="%s" width="44" height="24" rx="5" fill="%s" stroke="%s" stroke-width="5" '
                 'transform="rotate(%s %s %s)"/>' % (f(x - 22), f(y - 12), c, OUT, f(rot), f(x), f(y)))
    g.append(path("M 22 100 q 10 -16 20 0 t 20 0", width=5, color=OUT))
    g.append(path("M 130 166 q 10 -16 20 0 t 20 0", width=5, color=OUT))
    g.append(circle(176, 70, 9, "#ff9f3f", width=4))
    g.append(circle(100, 176, 8, "#3fc4ff", width=4))
    return "\n".join(g)


def note(p):
    g = [path("M 80 150 L 80 40 L 160 24 L 160 130", width=LW + 12, color=OUT)]
    g.append(path("M 80 150 L 80 40 L 160 24 L 160 130", width=12, color="#b58aff"))
    g.append(path("M 80 56 L 160 40", width=16, color="#b58aff"))
    for cx, cy in ((58, 152), (138, 132)):
        g.append(ellipse(cx, cy, 30, 22, "#b58aff", width=LW, extra='transform="rotate(-20 %s %s)"' % (cx, cy)))
        g.append(_shine(cx - 10, cy - 8, 9, 5))
    return "\n".join(g)


PROPS = {"shell": shell, "starfish": starfish, "leaf": leaf, "twig": twig, "snowflake": snowflake, "bat": bat,
         "gem": gem, "heart_sticker": heart_sticker, "plaster": plaster, "flower_petal": flower_petal,
         "confetti": confetti, "note": note}


def draw(name, p=""):
    return PROPS[name](p or name[:3])


def make(write):
    for name in PROPS:
        write("art/Sprites/Props/%s.svg" % name, svg_doc(draw(name, name[:3]), 0, 0, SIZE, SIZE))
