"""Hair styles: each a back part (behind the head and body) and a front part (over the forehead)."""
import math

from .common import OUT, OUT_W, WHITE, path, circle, ellipse, linear, lighter, darker, f

HAIR_COLOR = {
    "Hair_Bob": "#8a5a44", "Hair_Ponytail": "#f0c05e", "Hair_Curls": "#c2653f", "Hair_Bun": "#4e3548",
    "Hair_Braid": "#e9a96c", "Hair_Pixie": "#f49cbc", "Hair_Waves": "#a88ad8", "Hair_Rainbow": "#ffb3c1",
    "Hair_Crop": "#4a3328", "Hair_Silver": "#d7dbe4", "Messy": "#8a5a44",
}

RAINBOW = ["#ff9aa2", "#ffc38a", "#fff09a", "#9fe3a0", "#93c5f7", "#c6a8ff"]


def _fill(style, p, vertical=False):
    if style == "Hair_Rainbow":
        stops = [("%.3f" % (i / (len(RAINBOW) - 1)), c, 1) for i, c in enumerate(RAINBOW)]
        grad = linear(p + "rb", stops, x1="0", y1="0", x2="0" if vertical else "1", y2="1" if vertical else "0")
        return "url(#%srb)" % p, "<defs>%s</defs>" % grad
    return HAIR_COLOR[style], ""


def _strands(lines, color, width=3.5):
    return "\n".join(path(d, width=width, color=color) for d in lines)


def _shine(d, color):
    return path(d, width=16, color=lighter(color, 0.55), extra='opacity="0.55"')


def _bubbles(circles, fill, p):
    """A fluffy mass of overlapping circles with one outline around the whole."""
    g = [circle(x, y, r, fill, width=OUT_W * 2) for x, y, r in circles]
    g += [circle(x, y, r, fill, line=False) for x, y, r in circles]
    return "\n".join(g)


def mirror(d_points):
    return [(1000 - x, y) for x, y in d_points]


# ---------------------------------------------------------------------------------------------------

def back(style, p=""):
    c, defs = _fill(style, p, vertical=True)
    line = darker(HAIR_COLOR[style], 0.35)
    g = [defs] if defs else []
    if style in ("Hair_Bob", "Messy"):
        d = ("M 500 118 C 702 118 808 248 808 452 C 808 584 800 684 788 770 Q 742 804 690 778 L 310 778 "
             "Q 258 804 212 770 C 200 684 192 584 192 452 C 192 248 298 118 500 118 Z")
        if style == "Messy":
            # the same bob, puffed out into frizz
            pts = []
            for i in range(56):
                a = math.pi * 2 * i / 56
                r = 1.04 + (0.035 if i % 2 else -0.01) + 0.025 * math.sin(i * 2.7)
                pts.append((500 + 312 * r * math.cos(a), 452 + 338 * r * math.sin(a)))
            d = "M %s %s" % (f(pts[0][0]), f(pts[0][1]))
            for i in range(0, 56, 2):
                c1, e = pts[(i + 1) % 56], pts[(i + 2) % 56]
                d += " Q %s %s %s %s" % (f(c1[0]), f(c1[1]), f(e[0]), f(e[1]))
            d += " Z"
        g.append(path(d, c))
        if style == "Hair_Bob":
            g.append(_strands(["M 222 620 Q 236 700 228 760", "M 778 620 Q 764 700 772 760"], line))
    elif style == "Hair_Ponytail":
        d = ("M 500 126 C 692 126 794 250 792 450 C 790 520 772 562 752 584 L 248 584 C 228 562 210 520 208 450 "
             "C 206 250 308 126 500 126 Z")
        tail = ("M 730 226 C 866 214 912 330 890 482 C 874 600 912 724 858 866 Q 836 910 800 888 "
                "C 834 760 788 640 798 520 C 806 420 782 334 728 302 Z")
        g.append(path(tail, c))
        g.append(_strands(["M 850 330 C 870 450 846 600 862 760", "M 820 380 C 836 520 812 650 830 820"], line))
        g.append(path(d, c))
    elif style == "Hair_Curls":
        circles = []
        for i in range(22):
            a = math.pi * (0.95 + 1.1 * i / 21)  # around the top, from the left jaw to the right jaw
            a = -math.pi / 2 + (i - 10.5) / 10.5 * (math.pi * 0.88)
            x = 500 + 290 * math.sin(a)
            y = 450 - 320 * math.cos(a)
            circles.append((x, y, 62 + 8 * math.sin(i * 1.9)))
        circles += [(230, 760, 66), (770, 760, 66), (270, 840, 56), (730, 840, 56), (330, 880, 44), (670, 880, 44)]
        g.append(_bubbles(circles, c, p))
        g.append(ellipse(500, 560, 300, 330, c, line=False))
        for x, y, r in [c_ for c_ in circles[::2] if c_[1] < 740]:
            g.append(path("M %s %s a %s %s 0 0 1 %s %s" % (f(x - r * 0.4), f(y), f(r * 0.4), f(r * 0.4), f(r * 0.5), f(r * 0.2)),
                          width=3, color=line))
    elif style == "Hair_Bun":
        d = ("M 500 132 C 688 132 786 250 784 450 C 782 510 770 548 752 568 L 248 568 C 230 548 218 510 216 450 "
             "C 214 250 312 132 500 132 Z")
        g.append(path(d, c))
    elif style == "Hair_Braid":
        d = ("M 500 124 C 694 124 796 250 796 452 C 796 540 786 596 764 628 Q 710 654 660 612 L 340 612 "
             "Q 290 654 236 628 C 214 596 204 540 204 452 C 204 250 306 124 500 124 Z")
        g.append(path(d, c))
    elif style == "Hair_Pixie":
        d = ("M 500 130 C 684 130 778 246 776 430 C 776 470 770 500 760 520 L 240 520 C 230 500 224 470 224 430 "
             "C 222 246 316 130 500 130 Z")
        g.append(path(d, c))
    elif style == "Hair_Waves":
        right = [(500, 116), (722, 118), (822, 262), (818, 462), (816, 600), (866, 700), (842, 822), (820, 940),
                 (884, 1020), (852, 1130)]
        d = ("M 500 116 C 722 116 822 262 818 462 C 816 600 866 700 842 822 C 820 940 884 1020 852 1130 "
             "Q 770 1172 700 1130 C 720 1060 680 1020 690 1000 L 310 1000 C 320 1020 280 1060 300 1130 "
             "Q 230 1172 148 1130 C 116 1020 180 940 158 822 C 134 700 184 600 182 462 C 178 262 278 116 500 116 Z")
        g.append(path(d, c))
        g.append(_strands(["M 800 520 C 830 640 800 760 830 900", "M 200 520 C 170 640 200 760 170 900",
                           "M 760 900 C 740 980 790 1040 770 1110", "M 240 900 C 260 980 210 1040 230 1110"], line))
    elif style == "Hair_Rainbow":
        d = ("M 500 118 C 716 118 814 258 812 460 L 830 1120 Q 760 1150 690 1120 L 690 1000 L 310 1000 L 310 1120 "
             "Q 240 1150 170 1120 L 188 460 C 186 258 284 118 500 118 Z")
        g.append(path(d, c))
        g.append(_strands(["M 790 560 L 800 1080", "M 210 560 L 200 1080", "M 740 880 L 744 1100",
                           "M 260 880 L 256 1100"], "#ffffff", width=4))
    elif style == "Hair_Crop":
        # short all round: only a rim shows past the head, down to the ears
        d = ("M 500 132 C 680 132 770 236 770 410 C 770 446 766 470 760 488 L 240 488 C 234 470 230 446 230 410 "
             "C 230 236 320 132 500 132 Z")
        g.append(path(d, c))
    elif style == "Hair_Silver":
        # a soft, full set of waves to the jaw
        circles = [(500, 150, 96), (372, 172, 86), (628, 172, 86), (272, 248, 80), (728, 248, 80), (230, 360, 74),
                   (770, 360, 74), (222, 476, 70), (778, 476, 70), (236, 590, 62), (764, 590, 62), (268, 680, 50),
                   (732, 680, 50)]
        g.append(_bubbles(circles, c, p))
        g.append(ellipse(500, 420, 276, 300, c, line=False))
        for x, y, r in circles[3:]:
            g.append(path("M %s %s a %s %s 0 0 1 %s %s" % (f(x - r * 0.45), f(y + r * 0.1), f(r * 0.5), f(r * 0.5),
                                                          f(r * 0.7), f(r * 0.3)), width=3, color=line))
    else:
        raise ValueError(style)
    return "\n".join(g)


def front(style, p=""):
    c, defs = _fill(style, p)
    base = HAIR_COLOR[style]
    line = darker(base, 0.35)
    g = [defs] if defs else []
    if style in ("Hair_Bob", "Hair_Rainbow", "Messy"):
        d = ("M 500 122 C 698 122 792 246 788 470 L 754 470 Q 744 372 706 326 Q 664 352 626 338 Q 590 318 548 320 "
             "Q 506 344 466 336 Q 424 320 388 324 Q 344 350 300 330 Q 262 376 246 470 L 212 470 "
             "C 208 246 302 122 500 122 Z")
        g.append(path(d, c))
        g.append(_strands(["M 560 160 Q 600 240 626 332", "M 470 150 Q 480 240 466 330", "M 380 176 Q 360 250 390 320",
                           "M 680 200 Q 720 260 706 322", "M 300 220 Q 270 300 300 326"],
                          "#ffffff" if style == "Hair_Rainbow" else line, width=3 if style != "Hair_Rainbow" else 4))
        g.append(_shine("M 320 236 Q 380 170 470 158", base))
        if style == "Messy":
            for x0, y0, d2 in ((520, 126, "q 16 -46 56 -54"), (470, 128, "q -24 -40 -64 -36"), (700, 190, "q 40 -26 66 -8"),
                               (420, 330, "q 0 30 -20 52"), (600, 334, "q 10 30 32 46")):
                g.append(path("M %s %s %s" % (f(x0), f(y0), d2), width=6, color=base))
                g.append(path("M %s %s %s" % (f(x0), f(y0), d2), width=2.5, color=line))
            # a leaf caught in the hair: plainly in need of a brush
            g.append(path("M 640 176 q 40 -30 70 4 q -34 30 -70 -4 Z", "#8fd18a", width=2.5))
            g.append(path("M 640 176 q 30 2 56 0", width=2, color="#4f8a4a"))
    elif style == "Hair_Ponytail":
        d = ("M 500 130 C 690 130 782 250 780 440 L 752 446 Q 740 360 690 300 Q 600 344 480 352 "
             "Q 360 358 280 404 Q 258 424 250 470 L 216 470 C 212 250 310 130 500 130 Z")
        g.append(path(d, c))
        g.append(_strands(["M 640 170 Q 620 260 520 340", "M 540 150 Q 500 260 400 346", "M 440 160 Q 380 260 300 380"],
                          line))
        g.append(_shine("M 330 232 Q 390 172 470 162", base))
        g.append(ellipse(756, 250, 26, 36, "#ff8fb8", extra='transform="rotate(-20 756 250)"'))
        g.append(path("M 744 230 q 10 20 4 42", width=2.5, color="#d05a86"))
    elif style == "Hair_Curls":
        circles = [(500, 170, 80), (380, 196, 70), (620, 196, 70), (290, 260, 62), (710, 260, 62), (250, 350, 52),
                   (750, 350, 52), (250, 430, 40), (750, 430, 40)]
        bang = [(300 + 60 * i, 300 + (10 if i % 2 else -4), 42) for i in range(8)]
        g.append(_bubbles(circles + bang, c, p))
        g.append(ellipse(500, 240, 230, 80, c, line=False))
        for x, y, r in bang + circles[:3]:
            g.append(path("M %s %s a %s %s 0 0 1 %s %s" % (f(x - r * 0.45), f(y + r * 0.1), f(r * 0.45), f(r * 0.45),
                                                          f(r * 0.6), f(r * 0.25)), width=3, color=line))
        g.append(_shine("M 350 196 Q 400 150 470 140", base))
    elif style == "Hair_Bun":
        g.append(circle(500, 108, 80, c))
        g.append(path("M 450 80 a 50 46 0 1 1 40 84 a 30 30 0 1 1 -10 -56", width=3.5, color=line))
        g.append(path("M 430 168 Q 500 196 570 168 L 566 186 Q 500 212 434 186 Z", "#ff9ec0", width=2.5))
        d = ("M 500 136 C 690 136 782 250 778 462 L 752 464 Q 742 332 640 264 Q 560 226 500 250 Q 440 226 360 264 "
             "Q 258 332 248 464 L 222 462 C 218 250 310 136 500 136 Z")
        g.append(path(d, c))
        g.append(_strands(["M 500 250 Q 480 190 500 140", "M 600 250 Q 640 200 700 230", "M 400 250 Q 360 200 300 230"],
                          line))
        g.append(_shine("M 330 250 Q 380 190 460 180", base))
    elif style == "Hair_Braid":
        d = ("M 500 124 C 694 124 794 248 790 468 L 756 468 Q 746 380 700 330 Q 620 290 540 300 "
             "Q 420 310 330 356 Q 268 396 250 468 L 214 468 C 210 246 306 124 500 124 Z")
        g.append(path(d, c))
        g.append(_strands(["M 560 140 Q 590 230 560 300", "M 460 140 Q 420 240 360 340", "M 660 180 Q 720 260 720 340"],
                          line))
        g.append(_shine("M 320 240 Q 380 176 460 162", base))
        # the braid over the shoulder, segment by segment, each one overlapping the one above
        for i in range(9):
            t = i / 8
            x = 752 + 40 * math.sin(t * 2.2) + 10 * t
            y = 470 + t * 560
            rot = -12 + 20 * math.cos(t * 2.2)
            side = -1 if i % 2 else 1
            g.append(ellipse(x + side * 12, y, 40 - 6 * t, 46, c, extra='transform="rotate(%s %s %s)"' % (
                f(rot + side * 25), f(x + side * 12), f(y))))
            g.append(path("M %s %s q %s %s %s %s" % (f(x + side * 30), f(y - 16), f(-side * 20), f(8), f(-side * 34), f(30)),
                          width=3, color=line))
        g.append(path("M 770 1050 Q 790 1070 776 1090 Q 760 1070 770 1050 Z", "#ff8fb8", width=2.5))
        g.append(path("M 760 1086 Q 750 1140 770 1170 Q 790 1140 790 1086 Z", c))
    elif style == "Hair_Pixie":
        pts = [(212, 450)]
        for i in range(9):
            x = 252 + i * 62
            pts += [(x, 250 + (i % 3) * 10), (x + 31, 320 + (i % 2) * 26)]
        d = ("M 500 128 C 690 128 786 240 786 440 L 758 450 L 750 330 " +
             " ".join("L %s %s" % (f(x), f(y)) for x, y in reversed(pts[1:-1])) +
             " L 250 330 L 244 450 L 214 440 C 214 240 310 128 500 128 Z")
        g.append(path(d, c))
        g.append(_strands(["M 540 150 Q 580 220 560 300", "M 440 150 Q 400 230 410 300", "M 640 180 Q 700 240 690 300"],
                          line))
        g.append(_shine("M 330 228 Q 390 168 470 158", base))
    elif style == "Hair_Waves":
        d = ("M 500 124 C 700 124 794 248 790 472 L 756 472 Q 748 380 700 320 Q 620 248 506 238 "
             "Q 380 248 300 320 Q 252 380 244 472 L 210 472 C 206 248 300 124 500 124 Z")
        g.append(path(d, c))
        g.append(path("M 500 130 Q 510 190 506 238", width=3.5, color=line))
        g.append(_strands(["M 600 160 Q 700 220 720 330", "M 400 160 Q 300 220 280 330"], line))
        g.append(_shine("M 320 246 Q 380 178 460 164", base))
    elif style == "Hair_Crop":
        # a short textured crop: the hairline high over the forehead, short at the temples
        d = ("M 500 126 C 690 126 778 236 772 420 L 748 430 Q 742 348 716 300 Q 676 282 640 296 Q 600 276 556 290 "
             "Q 512 272 470 288 Q 424 274 384 294 Q 340 282 300 304 Q 262 346 254 430 L 228 420 "
             "C 222 236 310 126 500 126 Z")
        g.append(path(d, c))
        for x0, y0 in ((330, 210), (400, 180), (470, 166), (540, 170), (610, 186), (670, 214), (720, 262), (286, 262)):
            g.append(path("M %s %s q %s %s %s %s" % (f(x0), f(y0), f(14), f(36), f(6), f(80)), width=3, color=lighter(base, 0.25)))
        g.append(_shine("M 340 206 Q 400 162 480 152", base))
        # short sideburns just inside the face's edge, down to the top of the ears
        for sx in (1, -1):
            def X(x):
                return x if sx == 1 else 1000 - x
            g.append(path("M %s 404 L %s 410 L %s 486 L %s 488 Z" % (f(X(252)), f(X(276)), f(X(264)), f(X(254))), c,
                          line=False))
    elif style == "Hair_Silver":
        # a swept fringe of soft curls, lifted off the face
        circles = [(500, 156, 84), (388, 180, 76), (612, 180, 76), (300, 236, 66), (700, 236, 66), (258, 316, 54),
                   (742, 316, 54), (252, 400, 40), (748, 400, 40)]
        g.append(_bubbles(circles, c, p))
        g.append(ellipse(500, 220, 240, 84, c, line=False))
        # soft curls along the hairline, lifted off the forehead
        fringe = [(330 + 68 * i, 292 + (8 if i % 2 else -6), 40) for i in range(6)]
        g.append(_bubbles(fringe, c, p + "fr"))
        g.append(ellipse(500, 250, 200, 50, c, line=False))
        for x, y, r in fringe:
            g.append(path("M %s %s a %s %s 0 0 1 %s %s" % (f(x - r * 0.45), f(y + r * 0.1), f(r * 0.45), f(r * 0.45),
                                                          f(r * 0.6), f(r * 0.25)), width=3, color=line))
        for x, y, r in circles[:5]:
            g.append(path("M %s %s a %s %s 0 0 1 %s %s" % (f(x - r * 0.45), f(y + r * 0.1), f(r * 0.45), f(r * 0.45),
                                                          f(r * 0.6), f(r * 0.25)), width=3, color=line))
        g.append(_shine("M 360 190 Q 420 140 500 128", base))
    else:
        raise ValueError(style)
    return "\n".join(g)


STYLES = ["Hair_Bob", "Hair_Ponytail", "Hair_Curls", "Hair_Bun", "Hair_Braid", "Hair_Pixie", "Hair_Waves",
          "Hair_Rainbow", "Hair_Crop", "Hair_Silver", "Messy"]
