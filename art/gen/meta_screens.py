"""The daily-reward boxes and the level list's lock: their sprites and the lock's skeleton.

  python3 art/generate.py meta_screens

Sprites (UI pictures at their pixel size on the 1080 x 1920 reference):
  UI/daily_frame        200 x 240  a day's box; nine-slice 48 px
  UI/daily_frame_today  200 x 240  today's box, warm gold rim with a glow; nine-slice 48 px
  UI/daily_frame_big    200 x 200  the seventh day's box, pink to gold; nine-slice 56 px
  UI/daily_done         160 x 160  the claimed stamp: a green disc with a white tick
  UI/lock_body          120 x 104  the padlock's body
  UI/lock_shackle        84 x  80  the padlock's shackle
  UI/level_plain        200 x 200  the icon of a level whose own picture is missing
Skeleton Skeletons/LockLevel: bones root, body, shackle; "idle" (0.6 s) a small settle, "impact"
(1 s) the lock shakes, the shackle springs open and the lock swells and fades out.
"""
from .common import OUT, WHITE, f, linear, radial, circle, path, blur_filter, svg_doc
from .skeleton import SkeletonBuilder


def rect(x, y, w, h, rx, fill, stroke=None, sw=3, extra=""):
    s = ' stroke="%s" stroke-width="%s" stroke-linejoin="round"' % (stroke, f(sw)) if stroke else ""
    return '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"%s%s/>' % (
        f(x), f(y), f(w), f(h), f(rx), fill, s, (" " + extra) if extra else "")


def box_frame(id_, top, bottom, rim, inner_line, w=200, h=240, r=44, glow=None):
    """A rounded box: a soft shadow, a coloured rim and a lighter inside with a gloss line."""
    g = ['<defs>%s%s%s</defs>' % (
        linear(id_ + "f", [("0", top, 1), ("1", bottom, 1)]),
        linear(id_ + "r", [("0", rim[0], 1), ("1", rim[1], 1)]),
        blur_filter(id_ + "b", 4))]
    if glow:
        g.append(rect(4, 4, w - 8, h - 8, r, glow, extra='opacity="0.65" filter="url(#%sb)"' % id_))
    g.append(rect(8, 12, w - 16, h - 18, r - 4, "#6b4a7a", extra='opacity="0.28" filter="url(#%sb)"' % id_))
    g.append(rect(8, 6, w - 16, h - 16, r - 4, "url(#%sr)" % id_, OUT, 3))
    g.append(rect(17, 15, w - 34, h - 34, r - 12, "url(#%sf)" % id_))
    g.append(rect(17, 15, w - 34, h - 34, r - 12, "none", inner_line, 2.5, 'opacity="0.8"'))
    g.append(path("M %s 24 L %s 24" % (f(r), f(w - r)), width=5, color=WHITE, extra='opacity="0.7"'))
    return "\n".join(g)


def daily_frame():
    return box_frame("df", "#fffaf6", "#f6ecf7", ("#d9c9f5", "#b9a2e6"), "#ffffff")


def daily_frame_today():
    return box_frame("dt", "#fff9e8", "#ffe9c4", ("#ffd76a", "#f6a93b"), "#fff4cf", glow="#ffe27a")


def daily_frame_big():
    return box_frame("db", "#ffeef6", "#ffe3c2", ("#ff9cc4", "#f7b84e"), "#ffffff", w=200, h=200, r=52)


def daily_done():
    g = ['<defs>%s</defs>' % radial("dd", [("0", "#8ee6a6", 1), ("0.7", "#52c474", 1), ("1", "#3ba85e", 1)],
                                   cx="40%", cy="35%")]
    g.append(circle(80, 86, 66, "#2f8a4c", width=3))
    g.append(circle(80, 80, 66, "url(#dd)", width=3))
    g.append(circle(80, 80, 58, "none", width=5, color=WHITE, extra='opacity="0.85"'))
    tick = "M 48 82 L 70 104 L 114 58"
    g.append(path(tick, width=24, color=OUT))
    g.append(path(tick, width=16, color=WHITE))
    return "\n".join(g)


def lock_body():
    g = ['<defs>%s</defs>' % linear("lkb", [("0", "#ffe79a", 1), ("0.55", "#f8c24a", 1), ("1", "#e29a2c", 1)])]
    g.append(rect(6, 12, 108, 88, 24, "#b8741c", OUT, 3))
    g.append(rect(6, 6, 108, 88, 24, "url(#lkb)", OUT, 3))
    g.append(rect(16, 14, 88, 8, 4, WHITE, extra='opacity="0.75"'))
    g.append(circle(60, 46, 13, "#6a4320", line=False))
    g.append(rect(54, 48, 12, 26, 6, "#6a4320"))
    return "\n".join(g)


def lock_shackle():
    d = "M 14 78 L 14 42 A 28 28 0 0 1 70 42 L 70 78"
    g = [path(d, width=22, color=OUT), path(d, width=15, color="#c9c2d8"),
         path("M 20 40 A 22 22 0 0 1 40 20", width=4, color=WHITE, extra='opacity="0.8"')]
    return "\n".join(g)


def level_plain():
    """The icon of a level whose picture is missing: a pale card with a soft silhouette."""
    g = ['<defs>%s</defs>' % linear("lp", [("0", "#f3ecff", 1), ("1", "#e4d8f6", 1)])]
    g.append(rect(8, 8, 184, 184, 36, "url(#lp)"))
    g.append(circle(100, 86, 34, "#cbbbe6", line=False))
    g.append(path("M 46 192 C 50 140 72 126 100 126 C 128 126 150 140 154 192 Z", fill="#cbbbe6", line=False))
    g.append(rect(8, 8, 184, 184, 36, "none", WHITE, 8))
    return "\n".join(g)


SPRITES = {
    "UI/daily_frame": (daily_frame, 200, 240),
    "UI/daily_frame_today": (daily_frame_today, 200, 240),
    "UI/daily_frame_big": (daily_frame_big, 200, 200),
    "UI/daily_done": (daily_done, 160, 160),
    "UI/lock_body": (lock_body, 120, 104),
    "UI/lock_shackle": (lock_shackle, 84, 80),
    "UI/level_plain": (level_plain, 200, 200),
}


def lock_skeleton():
    """The level list's padlock, 1.2 units wide at scale 1, its body's middle at the origin."""
    sb = SkeletonBuilder()
    sb.bone("root", None, 0, 0)
    sb.bone("body", "root", 0, -0.12)
    sb.bone("shackle", "body", 0, 0.44)
    sb.slot("shackle", "shackle", "lock_shackle")
    sb.slot("body", "body", "lock_body")
    sb.skins["default"] = {
        "shackle": {"lock_shackle": {"image": "Sprites/UI/lock_shackle", "width": 0.84, "height": 0.8, "y": 0.1}},
        "body": {"lock_body": {"image": "Sprites/UI/lock_body", "width": 1.2, "height": 1.04}},
    }
    sb.animations["idle"] = {
        "duration": 0.6,
        "bones": {"root": {"scale": [{"time": 0, "x": 0.9, "y": 0.9}, {"time": 0.3, "x": 1.05, "y": 1.05},
                                     {"time": 0.6, "x": 1, "y": 1}]}},
    }
    shake = [{"time": t, "value": v} for t, v in
             ((0, 0), (0.06, 12), (0.12, -12), (0.18, 10), (0.24, -8), (0.3, 5), (0.36, 0))]
    sb.animations["impact"] = {
        "duration": 1.0,
        "bones": {
            "body": {"rotate": shake},
            "shackle": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.4, "x": 0, "y": 0},
                                      {"time": 0.55, "x": 0.06, "y": 0.28}, {"time": 1.0, "x": 0.06, "y": 0.28}],
                        "rotate": [{"time": 0, "value": 0}, {"time": 0.4, "value": 0}, {"time": 0.55, "value": -28},
                                   {"time": 1.0, "value": -28}]},
            "root": {"scale": [{"time": 0, "x": 1, "y": 1}, {"time": 0.6, "x": 1, "y": 1},
                               {"time": 1.0, "x": 1.35, "y": 1.35}]},
        },
        "slots": {name: {"color": [{"time": 0, "color": [1, 1, 1, 1]}, {"time": 0.6, "color": [1, 1, 1, 1]},
                                   {"time": 1.0, "color": [1, 1, 1, 0]}]} for name in ("shackle", "body")},
    }
    return sb


def make(write, place):
    for name, (draw, w, h) in SPRITES.items():
        write("art/Sprites/%s.svg" % name, svg_doc(draw(), 0, 0, w, h))
    write("assets/Skeletons/LockLevel.json", lock_skeleton().to_json())
