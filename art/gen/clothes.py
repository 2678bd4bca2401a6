"""Tops and accessories."""
import math

from .common import OUT, WHITE, SKIN, path, circle, ellipse, linear, radial, star_points, lighter, darker, f
from . import character as ch
from .character import mud_layers

TEE = "#a8e6cf"
SWEATER = "#c9b6f0"
DRESS = "#9fd3f5"
ROBE = "#fff0f6"

TEE_D = ("M 420 898 Q 500 966 580 898 C 640 908 720 922 800 942 C 882 962 926 1014 936 1100 L 946 1182 "
         "Q 880 1204 812 1198 L 818 1700 L 182 1700 L 188 1198 Q 120 1204 54 1182 L 64 1100 "
         "C 74 1014 118 962 200 942 C 280 922 360 908 420 898 Z")

STAIN_BLOBS = [(372, 1150, 62, 11), (626, 1318, 74, 12), (470, 1420, 40, 13), (700, 1090, 34, 14)]


def _heart(cx, cy, s, fill, line=True):
    d = ("M %s %s C %s %s %s %s %s %s C %s %s %s %s %s %s Z" % (
        f(cx), f(cy + s * 0.9), f(cx - s * 1.4), f(cy), f(cx - s * 0.8), f(cy - s * 1.1), f(cx), f(cy - s * 0.45),
        f(cx + s * 0.8), f(cy - s * 1.1), f(cx + s * 1.4), f(cy), f(cx), f(cy + s * 0.9)))
    return path(d, fill, line=line, width=2.5)


def stain(p=""):
    """Mud on the top: the dirty patch a sponge scrubs away."""
    return mud_layers(STAIN_BLOBS, p, ("sb", "ss"), (4, 2), "0.92")


def top(style, p=""):
    """The top for the person being drawn: the young woman's cut, widened to the person's build. Dirt
    stays where it is on her, where the level's scratch area lies."""
    body = ch.widened(_top(style, p))
    if style.endswith("_Dirty"):
        body += "\n" + stain(p)
    return body


def _plaid(p, clip_d, base, dark, light):
    """A checked shirt's cloth: broad dark bands both ways and thin light lines, clipped to the shape."""
    g = ['<defs><clipPath id="%spl"><path d="%s"/></clipPath></defs>' % (p, clip_d), path(clip_d, base)]
    g.append('<g clip-path="url(#%spl)">' % p)
    for x in range(20, 1000, 120):
        g.append('<rect x="%d" y="880" width="44" height="840" fill="%s" opacity="0.55"/>' % (x, dark))
        g.append('<rect x="%d" y="880" width="5" height="840" fill="%s" opacity="0.8"/>' % (x + 78, light))
    for y in range(900, 1720, 120):
        g.append('<rect x="0" y="%d" width="1000" height="44" fill="%s" opacity="0.45"/>' % (y, dark))
        g.append('<rect x="0" y="%d" width="1000" height="5" fill="%s" opacity="0.8"/>' % (y + 78, light))
    g.append('</g>')
    g.append(path(clip_d))
    return g


def _top(style, p=""):
    g = []
    if style in ("Tee", "Tee_Dirty"):
        g.append(path(TEE_D, TEE))
        g.append(path("M 420 898 Q 500 966 580 898", width=12, color=darker(TEE, 0.15)))
        g.append(path("M 420 898 Q 500 966 580 898", width=3))
        g.append(path("M 188 1198 Q 200 1100 214 1040", width=2.5, color=darker(TEE, 0.3)))
        g.append(path("M 812 1198 Q 800 1100 786 1040", width=2.5, color=darker(TEE, 0.3)))
        g.append(_heart(500, 1190, 46, "#ff9fba"))
        g.append(ellipse(484, 1168, 10, 6, WHITE, line=False, extra='opacity="0.7"'))
    elif style == "Sweater":
        d = ("M 408 892 Q 500 980 592 892 C 650 904 726 920 802 942 C 884 964 928 1016 938 1102 L 956 1700 "
             "L 44 1700 L 62 1102 C 72 1016 116 964 198 942 C 274 920 350 904 408 892 Z")
        g.append(path(d, SWEATER))
        g.append(path("M 408 892 Q 500 980 592 892 L 600 920 Q 500 1012 400 920 Z", darker(SWEATER, 0.12)))
        for x in range(230, 790, 44):
            g.append(path("M %s 1020 Q %s 1360 %s 1700" % (x, x + 6, x), width=2.5, color=darker(SWEATER, 0.16)))
        g.append(path("M 186 1060 C 196 1260 200 1480 194 1700", width=3))
        g.append(path("M 814 1060 C 804 1260 800 1480 806 1700", width=3))
        for i, (x, y) in enumerate(((360, 1120), (640, 1180), (430, 1400), (590, 1500), (300, 1560))):
            g.append('<polygon points="%s" fill="#fff3a8" stroke="#e0b840" stroke-width="2"/>' % star_points(x, y, 16, 7))
    elif style == "Dress":
        d = ("M 300 1020 Q 360 980 420 1020 Q 500 1060 580 1020 Q 640 980 700 1020 C 760 1060 800 1120 812 1200 "
             "L 830 1700 L 170 1700 L 188 1200 C 200 1120 240 1060 300 1020 Z")
        g.append('<defs>%s</defs>' % linear(p + "dr", [("0", lighter(DRESS, 0.3), 1), ("1", DRESS, 1)]))
        g.append(path("M 312 1024 L 286 930", width=8, color=darker(DRESS, 0.2)))
        g.append(path("M 688 1024 L 714 930", width=8, color=darker(DRESS, 0.2)))
        g.append(path(d, "url(#%sdr)" % p))
        g.append(path("M 300 1020 Q 360 980 420 1020 Q 500 1060 580 1020 Q 640 980 700 1020", width=10,
                      color=darker(DRESS, 0.15)))
        g.append(path("M 300 1020 Q 360 980 420 1020 Q 500 1060 580 1020 Q 640 980 700 1020", width=3))
        for i, (x, y, r) in enumerate(((340, 1160, 8), (560, 1120, 6), (660, 1260, 9), (420, 1320, 7), (520, 1460, 9),
                                       (300, 1480, 6), (700, 1500, 7), (460, 1600, 6), (620, 1640, 8))):
            g.append('<polygon points="%s" fill="#ffffff" opacity="0.95"/>' % star_points(x, y, r * 1.8, r * 0.55, 4, rot=0))
        g.append(path("M 180 1330 Q 500 1380 820 1330", width=3, color=darker(DRESS, 0.25)))
    elif style == "Robe":
        d = ("M 400 894 L 500 1180 L 600 894 C 650 906 726 920 802 942 C 884 964 928 1016 938 1102 L 956 1700 "
             "L 44 1700 L 62 1102 C 72 1016 116 964 198 942 C 274 920 350 906 400 894 Z")
        g.append(path(d, ROBE))
        g.append(path("M 400 894 L 500 1180 L 470 1240 L 360 900 Z", "#ffc9dc"))
        g.append(path("M 600 894 L 500 1180 L 530 1240 L 640 900 Z", "#ffc9dc"))
        g.append(path("M 500 1180 L 500 1700", width=3))
        g.append(path("M 150 1360 Q 500 1400 850 1360 L 850 1420 Q 500 1460 150 1420 Z", "#ffc9dc"))
        g.append(path("M 470 1400 q -40 80 -20 150 M 530 1400 q 40 80 20 150", width=14, color="#ffc9dc"))
        g.append(path("M 470 1400 q -40 80 -20 150 M 530 1400 q 40 80 20 150", width=3))
        for x, y in ((260, 1100), (720, 1120), (300, 1560), (690, 1590), (640, 1240), (360, 1260)):
            g.append(circle(x, y, 5, "#ffd6e5", line=False))
        g.append(path("M 186 1060 C 196 1260 200 1480 194 1700", width=3))
        g.append(path("M 814 1060 C 804 1260 800 1480 806 1700", width=3))
    elif style == "Swimsuit":
        # a one-piece with halter straps: coral, a white band and a sunny stripe
        d = ("M 330 1060 Q 360 1000 420 980 L 446 900 L 472 904 L 462 1000 Q 500 1040 538 1000 L 528 904 L 554 900 "
             "L 580 980 Q 640 1000 670 1060 C 700 1140 720 1220 730 1320 L 752 1700 L 248 1700 L 270 1320 "
             "C 280 1220 300 1140 330 1060 Z")
        g.append('<defs>%s</defs>' % linear(p + "sw", [("0", "#ff8a78", 1), ("1", "#f2604f", 1)]))
        g.append(path(d, "url(#%ssw)" % p))
        g.append('<defs><clipPath id="%sswc"><path d="%s"/></clipPath></defs>' % (p, d))
        g.append('<g clip-path="url(#%sswc)">' % p)
        g.append('<rect x="200" y="1300" width="600" height="56" fill="#ffffff"/>')
        g.append('<rect x="200" y="1356" width="600" height="26" fill="#ffd35c"/>')
        for x, y in ((380, 1140), (600, 1170), (470, 1230), (330, 1480), (640, 1520), (500, 1600)):
            g.append(circle(x, y, 12, "#ffffff", line=False, extra='opacity="0.85"'))
        g.append('</g>')
        g.append(path(d))
        g.append(path("M 420 1000 Q 500 1060 580 1000", width=3, color=darker("#f2604f", 0.3)))
    elif style == "Gown":
        # an off-shoulder evening gown: pearl satin, a sweetheart line, a gold band and sparkles
        d = ("M 150 1040 Q 250 1010 330 1030 Q 400 1080 500 1050 Q 600 1080 670 1030 Q 750 1010 850 1040 "
             "L 870 1140 Q 820 1150 790 1140 L 820 1700 L 180 1700 L 210 1140 Q 180 1150 130 1140 Z")
        g.append('<defs>%s</defs>' % linear(p + "gw", [("0", "#fffaff", 1), ("0.6", "#f0e2f6", 1), ("1", "#dcc6ea", 1)]))
        g.append(path(d, "url(#%sgw)" % p))
        g.append(path("M 150 1040 Q 250 1010 330 1030 Q 400 1080 500 1050 Q 600 1080 670 1030 Q 750 1010 850 1040",
                      width=14, color="#e7d3f0"))
        g.append(path("M 150 1040 Q 250 1010 330 1030 Q 400 1080 500 1050 Q 600 1080 670 1030 Q 750 1010 850 1040",
                      width=3))
        g.append(path("M 214 1140 L 786 1140", width=3, color="#c7aedb"))
        g.append(path("M 250 1330 Q 500 1370 750 1330 L 752 1370 Q 500 1412 248 1370 Z", "#f2c14e", width=2.5,
                      color="#b7862a"))
        g.append(path("M 500 1350 l 16 22 l -16 22 l -16 -22 Z", "#bfeaff", width=2.5, color="#3d7fb0"))
        for x, y in ((300, 1460), (420, 1560), (600, 1480), (700, 1600), (360, 1200), (640, 1230), (520, 1640)):
            g.append('<polygon points="%s" fill="#ffffff" stroke="#d9c2ea" stroke-width="1.5"/>' % star_points(x, y, 13, 4, 4, 0))
        g.append(path("M 400 1420 Q 420 1560 390 1700", width=2.5, color="#c7aedb"))
        g.append(path("M 600 1420 Q 580 1560 610 1700", width=2.5, color="#c7aedb"))
    elif style == "Suit":
        # a dark jacket with wide lapels over a white shirt and a slim red tie
        d = ("M 420 894 C 360 906 280 920 200 942 C 118 962 74 1014 64 1100 L 48 1700 L 952 1700 L 936 1100 "
             "C 926 1014 882 962 800 942 C 720 920 640 906 580 894 Z")
        navy = "#35406e"
        g.append(path(d, navy))
        g.append(path("M 420 894 L 500 1040 L 580 894 Q 500 920 420 894 Z", "#ffffff"))
        g.append(path("M 486 960 L 514 960 L 522 1000 L 500 1020 L 478 1000 Z", "#d8344a", width=2.5))
        g.append(path("M 482 1016 L 518 1016 L 532 1280 L 500 1320 L 468 1280 Z", "#e0405a", width=2.5))
        for sx in (1, -1):
            def X(x):
                return x if sx == 1 else 1000 - x
            lapel = "M %s 894 L %s 1040 L %s 1320 L %s 1090 L %s 1000 L %s 920 Z" % (
                X(420), X(500), X(500), X(380), X(420), X(360))
            g.append(path(lapel, darker(navy, 0.18)))
            g.append(path("M %s 1060 L %s 1066" % (X(300), X(380)), width=4, color="#ffffff"))
        g.append(path("M 500 1320 L 500 1700", width=3))
        for y in (1400, 1520):
            g.append(circle(520, y, 9, darker(navy, 0.35), width=2.5))
        g.append(path("M 186 1060 C 196 1260 200 1480 194 1700", width=3))
        g.append(path("M 814 1060 C 804 1260 800 1480 806 1700", width=3))
        g.append('<polygon points="%s" fill="#ffe27a" stroke="#c99a20" stroke-width="2"/>' % star_points(640, 1150, 16, 7))
    elif style == "Jacket":
        # a quilted winter jacket with a fur collar and a zip
        d = ("M 396 900 C 340 910 270 922 196 944 C 114 966 70 1018 60 1104 L 42 1700 L 958 1700 L 940 1104 "
             "C 930 1018 886 966 804 944 C 730 922 660 910 604 900 Z")
        red = "#e0574f"
        g.append(path(d, red))
        g.append('<defs><clipPath id="%sjk"><path d="%s"/></clipPath></defs><g clip-path="url(#%sjk)">' % (p, d, p))
        for y in range(1040, 1700, 110):
            g.append(path("M 40 %d Q 500 %d 960 %d" % (y, y + 26, y), width=3, color=darker(red, 0.3)))
        g.append('</g>')
        g.append(path("M 500 980 L 500 1700", width=8, color="#cfcfd6"))
        g.append(path("M 500 980 L 500 1700", width=3))
        g.append(path("M 492 1080 l 16 0 l -2 40 l -12 0 Z", "#e8e8ee", width=2.5))
        g.append(path("M 186 1060 C 196 1260 200 1480 194 1700", width=3))
        g.append(path("M 814 1060 C 804 1260 800 1480 806 1700", width=3))
        fur = [(380 + 40 * i, 930 + 22 * math.sin(i * 1.3) + (40 if 2 <= i <= 4 else 0), 34) for i in range(7)]
        g.append("\n".join(circle(x, y, r, "#f6efe6", width=6) for x, y, r in fur))
        g.append("\n".join(circle(x, y, r, "#f6efe6", line=False) for x, y, r in fur))
        for x, y, r in fur:
            g.append(path("M %s %s q 8 -10 18 -4" % (f(x - 10), f(y + 4)), width=2.5, color="#d8cdbd"))
    elif style == "Costume":
        # a witch's dress: purple with a pointed cape collar, orange trim and a pumpkin brooch
        d = ("M 408 892 Q 500 980 592 892 C 650 904 726 920 802 942 C 884 964 928 1016 938 1102 L 956 1700 "
             "L 44 1700 L 62 1102 C 72 1016 116 964 198 942 C 274 920 350 904 408 892 Z")
        purple = "#5d3d8f"
        g.append(path(d, purple))
        g.append(path("M 186 1060 C 196 1260 200 1480 194 1700", width=3))
        g.append(path("M 814 1060 C 804 1260 800 1480 806 1700", width=3))
        collar = ("M 400 892 L 250 960 L 330 1010 L 300 1080 L 420 1040 L 500 1120 L 580 1040 L 700 1080 L 670 1010 "
                  "L 750 960 L 600 892 Q 500 976 400 892 Z")
        g.append(path(collar, "#2e2140"))
        g.append(path("M 260 960 L 330 1010 L 300 1080 L 420 1040 L 500 1120 L 580 1040 L 700 1080 L 670 1010 L 740 960",
                      width=6, color="#ff8a2a"))
        g.append(path("M 150 1560 Q 500 1610 850 1560", width=12, color="#ff8a2a"))
        g.append(path("M 150 1560 Q 500 1610 850 1560", width=3))
        g.append(ellipse(500, 1180, 34, 28, "#ff8a2a", width=3))
        g.append(path("M 500 1154 L 500 1206 M 482 1158 Q 474 1180 482 1202 M 518 1158 Q 526 1180 518 1202", width=2.5,
                      color="#c2601a"))
        g.append(path("M 500 1152 q 4 -14 14 -16", width=4, color="#4f8a4a"))
        for x, y in ((300, 1300), (700, 1340), (420, 1460), (610, 1480), (240, 1460)):
            g.append('<polygon points="%s" fill="#ffe27a"/>' % star_points(x, y, 12, 5))
    elif style in ("Flannel", "Flannel_Dirty"):
        # a red checked shirt with a collar, a button placket and rolled sleeves' seams
        d = ("M 404 896 C 346 908 276 922 198 944 C 116 966 72 1018 62 1104 L 46 1700 L 954 1700 L 938 1104 "
             "C 928 1018 884 966 802 944 C 724 922 654 908 596 896 Q 500 960 404 896 Z")
        g += _plaid(p, d, "#c8433b", "#6e1f22", "#f2c9a0")
        g.append(path("M 404 896 L 370 1000 L 470 980 L 500 1010 L 530 980 L 630 1000 L 596 896 Q 500 960 404 896 Z",
                      "#b53a33"))
        g.append(path("M 404 896 L 370 1000 L 470 980 L 500 1010 L 530 980 L 630 1000 L 596 896", width=3))
        g.append(path("M 500 1010 L 500 1700", width=3))
        for y in (1080, 1220, 1360, 1500, 1640):
            g.append(circle(520, y, 8, "#f6efe6", width=2.5))
        g.append(path("M 186 1060 C 196 1260 200 1480 194 1700", width=3))
        g.append(path("M 814 1060 C 804 1260 800 1480 806 1700", width=3))
        g.append(path("M 600 1150 L 720 1150 L 716 1250 L 604 1250 Z", "none", width=3))
    else:
        raise ValueError(style)
    return "\n".join(g)


TOPS = ["Tee", "Tee_Dirty", "Sweater", "Dress", "Robe", "Swimsuit", "Gown", "Suit", "Jacket", "Costume", "Flannel",
        "Flannel_Dirty"]

# ---------------------------------------------------------------------------------------------------


def accessory(style, p=""):
    g = []
    if style == "Headband":
        g.append(path("M 226 420 C 226 200 340 130 500 130 C 660 130 774 200 774 420", width=26, color=darker("#ff8fb8", 0.3)))
        g.append(path("M 226 420 C 226 200 340 130 500 130 C 660 130 774 200 774 420", width=20, color="#ff8fb8"))
        g.append(path("M 300 230 C 360 160 430 146 500 144", width=5, color="#ffd0e2"))
        # a bow on the right
        g.append(path("M 690 190 L 640 140 Q 626 200 646 236 Z", "#ff6fa3"))
        g.append(path("M 690 190 L 748 150 Q 766 210 740 240 Z", "#ff6fa3"))
        g.append(circle(692, 192, 16, "#ff8fb8"))
    elif style == "Tiara":
        pts = "300,250 340,170 390,220 440,130 500,200 560,130 610,220 660,170 700,250"
        g.append('<polyline points="%s" fill="none" stroke="#b7862a" stroke-width="14" stroke-linejoin="round"/>' % pts)
        g.append('<polyline points="%s" fill="none" stroke="#f6d36a" stroke-width="8" stroke-linejoin="round"/>' % pts)
        g.append(path("M 296 252 Q 500 196 704 252", width=12, color="#b7862a"))
        g.append(path("M 296 252 Q 500 196 704 252", width=7, color="#f6d36a"))
        for x, y, c in ((440, 130, "#ff8fc8"), (560, 130, "#8fd3ff"), (340, 170, "#c6a8ff"), (660, 170, "#c6a8ff")):
            g.append(circle(x, y, 12, c, width=2.5))
            g.append(circle(x - 3, y - 4, 3.5, WHITE, line=False))
        g.append(path("M 500 160 l 18 26 l -18 26 l -18 -26 Z", "#ff6f9f", width=2.5))
    elif style == "Necklace":
        g.append(path("M 404 904 Q 500 1050 596 904", width=3, color="#d8b45a"))
        for i in range(15):
            t = i / 14
            x = 404 + 192 * t
            y = 904 + (1 - (2 * t - 1) ** 2) * 72
            g.append(circle(x, y, 8.5, "#fff8fb", width=2))
        g.append(path("M 500 978 l 22 30 l -22 30 l -22 -30 Z", "#ff8fc0", width=2.5))
        g.append(circle(494, 1000, 4, WHITE, line=False))
    elif style == "Flower":
        cx, cy = 706, 250
        for k in range(5):
            a = math.radians(-90 + 72 * k)
            g.append(ellipse(cx + 30 * math.cos(a), cy + 30 * math.sin(a), 26, 20, "#ffb3d1",
                             extra='transform="rotate(%s %s %s)"' % (f(72 * k), f(cx + 30 * math.cos(a)), f(cy + 30 * math.sin(a)))))
        g.append(circle(cx, cy, 16, "#ffe27a", width=2.5))
        g.append(path("M 650 300 q -20 20 -50 16 q 20 -30 50 -16 Z", "#8fd18a", width=2.5))
    elif style == "Sunglasses":
        # round, dark lenses with a gold rim over both eyes, and a bridge
        ex, ey = ch.EYE_L
        g.append('<defs>%s</defs>' % linear(p + "sg", [("0", "#5b4a6e", 0.95), ("1", "#1f1a2e", 0.95)]))
        for x in (ex, ch.mirror_x(ex)):
            g.append(ellipse(x, ey + 4, 88, 74, "url(#%ssg)" % p, width=9, color="#c99a20"))
            g.append(ellipse(x, ey + 4, 88, 74, "none", width=3))
            g.append(path("M %s %s q 24 -22 54 -18" % (f(x - 56), f(ey - 20)), width=8, color="#ffffff",
                          extra='opacity="0.45"'))
        g.append(path("M %s %s Q 500 %s %s %s" % (f(ex + 86), f(ey - 20), f(ey - 46), f(ch.mirror_x(ex) - 86), f(ey - 20)),
                      width=8, color="#c99a20"))
        g.append(path("M %s %s L 256 %s" % (f(ex - 88), f(ey - 16), f(ey - 30)), width=8, color="#c99a20"))
        g.append(path("M %s %s L 744 %s" % (f(ch.mirror_x(ex) + 88), f(ey - 16), f(ey - 30)), width=8, color="#c99a20"))
    elif style == "Veil":
        # a bridal veil: a pearl comb on top and tulle falling behind the shoulders on both sides, clear of the face
        g.append('<defs>%s</defs>' % linear(p + "vl", [("0", "#ffffff", 0.85), ("1", "#ffffff", 0.35)]))
        for sx in (1, -1):
            def X(x):
                return x if sx == 1 else 1000 - x
            d = "M %s 170 C %s 260 %s 420 %s 620 C %s 820 %s 1000 %s 1180 L %s 1210 C %s 1000 %s 760 %s 560 C %s 380 %s 250 %s 170 Z" % (
                X(330), X(200), X(150), X(150), X(150), X(120), X(110), X(230), X(210), X(216), X(228), X(250), X(300),
                X(330))
            g.append(path(d, "url(#%svl)" % p, width=2.5, color="#c9bcd8"))
            for k in range(3):
                g.append(path("M %s %s C %s %s %s %s %s %s" % (X(300 - 20 * k), 240, X(190 - 10 * k), 500, X(180 - 10 * k),
                                                               800, X(150 - 10 * k), 1150), width=2, color="#e6dcf0"))
        g.append(path("M 320 190 Q 500 118 680 190", width=12, color="#e6d7c3"))
        for i in range(11):
            t = i / 10
            x = 320 + 360 * t
            y = 190 - 72 * (1 - (2 * t - 1) ** 2) * 1.0
            g.append(circle(x, y, 9, "#fff8fb", width=2))
    elif style == "Beanie":
        # a knitted hat pulled over the hair, a ribbed turn-up and a pompom
        d = "M 236 300 C 236 130 340 60 500 60 C 660 60 764 130 764 300 Z"
        mustard = "#e9a83a"
        g.append(circle(500, 44, 44, "#fff3d8", width=3))
        for k in range(8):
            a = k * math.pi / 4
            g.append(path("M %s %s l %s %s" % (f(500 + 20 * math.cos(a)), f(44 + 20 * math.sin(a)), f(14 * math.cos(a)),
                                               f(14 * math.sin(a))), width=2.5, color="#e0cfa8"))
        g.append(path(d, mustard))
        for x in range(290, 720, 46):
            g.append(path("M %s 290 Q %s 170 %s 90" % (x, x + (500 - x) * 0.3, 500 + (x - 500) * 0.4), width=2.5,
                          color=darker(mustard, 0.25)))
        g.append(path("M 222 290 Q 500 262 778 290 L 782 372 Q 500 344 218 372 Z", darker(mustard, 0.1)))
        for x in range(240, 770, 28):
            g.append(path("M %s %s L %s %s" % (x, 286 - 10 * (1 - abs(x - 500) / 280), x, 364 - 10 * (1 - abs(x - 500) / 280)),
                          width=2.5, color=darker(mustard, 0.3)))
    elif style == "Crown":
        # a gold crown with jewels, sitting on top of the head
        pts = "330,210 320,80 400,150 450,40 500,130 550,40 600,150 680,80 670,210"
        g.append('<defs>%s</defs>' % linear(p + "cr", [("0", "#fff0a8", 1), ("0.5", "#f2c14e", 1), ("1", "#c9901e", 1)]))
        g.append('<polygon points="%s" fill="url(#%scr)" stroke="%s" stroke-width="3" stroke-linejoin="round"/>' % (pts, p, OUT))
        g.append(path("M 326 200 Q 500 180 674 200 L 678 240 Q 500 220 322 240 Z", "#e2ad3a"))
        for x, y, r in ((320, 80, 11), (450, 40, 11), (550, 40, 11), (680, 80, 11)):
            g.append(circle(x, y, r, "#fff8fb", width=2.5))
        for x, c in ((400, "#ff5f8f"), (500, "#5fb8ff"), (600, "#7ee0a0")):
            g.append(path("M %s 196 l 14 14 l -14 14 l -14 -14 Z" % x, c, width=2.5))
        g.append('<polygon points="%s" fill="#ffffff"/>' % star_points(470, 150, 10, 3, 4, 0))
    else:
        raise ValueError(style)
    return "\n".join(g)


ACCESSORIES = ["Headband", "Tiara", "Necklace", "Flower", "Sunglasses", "Veil", "Beanie", "Crown"]
ACCESSORY_SLOT = {"Headband": "accessory", "Tiara": "accessory", "Flower": "accessory", "Necklace": "necklace",
                  "Sunglasses": "accessory", "Veil": "accessory", "Beanie": "accessory", "Crown": "accessory"}
