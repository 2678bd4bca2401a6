"""Tops and accessories."""
import math

from .common import OUT, WHITE, SKIN, path, circle, ellipse, linear, radial, star_points, lighter, darker, f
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
    g = []
    if style in ("Tee", "Tee_Dirty"):
        g.append(path(TEE_D, TEE))
        g.append(path("M 420 898 Q 500 966 580 898", width=12, color=darker(TEE, 0.15)))
        g.append(path("M 420 898 Q 500 966 580 898", width=3))
        g.append(path("M 188 1198 Q 200 1100 214 1040", width=2.5, color=darker(TEE, 0.3)))
        g.append(path("M 812 1198 Q 800 1100 786 1040", width=2.5, color=darker(TEE, 0.3)))
        g.append(_heart(500, 1190, 46, "#ff9fba"))
        g.append(ellipse(484, 1168, 10, 6, WHITE, line=False, extra='opacity="0.7"'))
        if style == "Tee_Dirty":
            g.append(stain(p))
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
    else:
        raise ValueError(style)
    return "\n".join(g)


TOPS = ["Tee", "Tee_Dirty", "Sweater", "Dress", "Robe"]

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
    else:
        raise ValueError(style)
    return "\n".join(g)


ACCESSORIES = ["Headband", "Tiara", "Necklace", "Flower"]
ACCESSORY_SLOT = {"Headband": "accessory", "Tiara": "accessory", "Flower": "accessory", "Necklace": "necklace"}
