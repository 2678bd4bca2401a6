"""The tools the player drags: sponge, brush and pointing hand, each a small skeleton whose origin is
the tool's working point (where it scrubs, paints or taps)."""
import math

from .common import OUT, WHITE, SKIN, SKIN_DEEP, path, circle, ellipse, radial, linear, lighter, darker, f, \
    star_points
from .skeleton import SkeletonBuilder

# Each tool is drawn in a 600 x 600 frame whose centre (300, 300) is the working point.
FRAME = 600
TOP = FRAME / 200  # world y of the frame's top edge, so the centre is at 0


def sponge(p=""):
    g = ['<defs>%s</defs>' % linear(p + "sp", [("0", "#ffe699", 1), ("1", "#ffc94d", 1)])]
    tr = 'transform="rotate(-12 300 300)"'
    g.append('<g %s>' % tr)
    g.append('<rect x="196" y="236" width="208" height="124" rx="34" fill="url(#%ssp)" stroke="%s" stroke-width="3"/>'
             % (p, OUT))
    g.append('<rect x="196" y="200" width="208" height="62" rx="28" fill="#ff9ec4" stroke="%s" stroke-width="3"/>' % OUT)
    g.append('<rect x="210" y="210" width="150" height="14" rx="7" fill="#ffc6dc"/>')
    for x, y, rx, ry in ((236, 290, 12, 9), (286, 318, 9, 7), (338, 286, 13, 10), (370, 330, 8, 6), (250, 336, 8, 6),
                         (318, 346, 10, 6), (362, 270, 7, 5)):
        g.append(ellipse(x, y, rx, ry, "#e8a93a", line=False))
    g.append('</g>')
    return "\n".join(g)


def bubbles(p=""):
    g = ['<defs>%s</defs>' % radial(p + "bb", [("0", "#ffffff", 0.2), ("0.8", "#dff1ff", 0.6), ("1", "#9fcdf0", 0.9)],
                                    cx="40%", cy="40%")]
    for x, y, r in ((196, 356, 22), (232, 380, 14), (400, 360, 18), (380, 394, 11), (300, 392, 16), (168, 320, 10),
                    (430, 318, 12)):
        g.append(circle(x, y, r, "url(#%sbb)" % p, width=2, color="#8ab8de"))
        g.append(circle(x - r * 0.35, y - r * 0.35, r * 0.25, WHITE, line=False))
    return "\n".join(g)


def brush(p=""):
    """A soft make-up brush: bristle tip at the working point, handle up and to the right."""
    ang = -45
    g = ['<defs>%s%s</defs>' % (linear(p + "br", [("0", "#ff8fbf", 1), ("0.45", "#ffc2dc", 1), ("1", "#fff4f8", 1)],
                                       x1="0", y1="0", x2="1", y2="0"),
                                linear(p + "fe", [("0", "#f4f4fb", 1), ("0.5", "#c9c9d9", 1), ("1", "#9a9ab4", 1)],
                                       x1="0", y1="0", x2="0", y2="1"))]
    g.append('<g transform="translate(300 300) rotate(%s)">' % f(ang))
    # along +x from the tip: bristles 0..120, ferrule 110..190, handle 186..390
    g.append('<rect x="186" y="-16" width="210" height="32" rx="16" fill="#b79af0" stroke="%s" stroke-width="3"/>' % OUT)
    g.append('<rect x="196" y="-10" width="180" height="7" rx="3.5" fill="#d8c8ff"/>')
    g.append('<path d="M 112 -24 L 190 -19 L 190 19 L 112 24 Z" fill="url(#%sfe)" stroke="%s" stroke-width="3" '
             'stroke-linejoin="round"/>' % (p, OUT))
    g.append(path("M 128 -22 L 128 22 M 174 -20 L 174 20", width=2.5, color="#8a8aa6"))
    g.append('<path d="M 116 -26 C 70 -38 10 -30 0 0 C 10 30 70 38 116 26 Z" fill="url(#%sbr)" stroke="%s" '
             'stroke-width="3" stroke-linejoin="round"/>' % (p, OUT))
    g.append(path("M 30 -8 Q 70 -16 106 -14 M 24 6 Q 70 12 106 12", width=2.5, color="#ff7fb0", extra='opacity="0.7"'))
    g.append('</g>')
    return "\n".join(g)


def hand(p="", tip=(300, 300)):
    """A pointing hand: the index fingertip at `tip`, the fist below and to the right."""
    tx, ty = tip
    g = ['<g transform="translate(%s %s) rotate(-24)">' % (f(tx), f(ty))]
    # drawn pointing straight up from the tip at (0, 0)
    g.append('<rect x="-40" y="246" width="150" height="46" rx="12" fill="#ff9ec4" stroke="%s" stroke-width="3"/>' % OUT)
    g.append('<rect x="-46" y="112" width="150" height="150" rx="48" fill="%s" stroke="%s" stroke-width="3"/>'
             % (SKIN, OUT))
    g.append('<rect x="-24" y="0" width="48" height="170" rx="24" fill="%s" stroke="%s" stroke-width="3"/>'
             % (SKIN, OUT))
    for i in range(3):
        y = 122 + 40 * i
        g.append('<rect x="18" y="%s" width="92" height="42" rx="21" fill="%s" stroke="%s" stroke-width="3"/>'
                 % (f(y), SKIN, OUT))
    g.append('<rect x="-58" y="196" width="120" height="42" rx="21" fill="%s" stroke="%s" stroke-width="3" '
             'transform="rotate(-22 2 217)"/>' % (SKIN, OUT))
    g.append(path("M -14 12 Q 0 4 14 12 L 13 34 Q 0 40 -13 34 Z", "#ffeef2", width=2.5, color=SKIN_DEEP))
    g.append(path("M -18 96 Q 0 104 18 96", width=2.5, color=SKIN_DEEP))
    g.append('</g>')
    return "\n".join(g)


def _anim(duration, bones):
    return {"duration": duration, "bones": bones}


def skeletons(place):
    out = {}
    # sponge
    sb = SkeletonBuilder()
    sb.bone("root", None, 0, 0)
    sb.bone("tool", "root", 0, 0)
    sb.slot("sponge", "tool", "sponge")
    sb.slot("bubbles", "tool", None)
    sb.attach("default", "sponge", "sponge", place("Tools", "sponge", sponge("t"), FRAME, FRAME, TOP))
    sb.attach("default", "bubbles", "bubbles", place("Tools", "bubbles", bubbles("t"), FRAME, FRAME, TOP))
    sb.animations["idle"] = {
        "duration": 1.6,
        "bones": {"tool": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.8, "x": 0, "y": 0.06},
                                         {"time": 1.6, "x": 0, "y": 0}],
                           "rotate": [{"time": 0, "value": 0}, {"time": 0.4, "value": 3}, {"time": 1.2, "value": -3},
                                      {"time": 1.6, "value": 0}]}},
        "slots": {"bubbles": {"attachment": [{"time": 0, "name": None}]}},
    }
    sb.animations["impact"] = {
        "duration": 0.45,
        "bones": {"tool": {"scale": [{"time": 0, "x": 1, "y": 1}, {"time": 0.1, "x": 1.12, "y": 0.86},
                                     {"time": 0.25, "x": 0.95, "y": 1.05}, {"time": 0.45, "x": 1, "y": 1}],
                           "rotate": [{"time": 0, "value": 0}, {"time": 0.12, "value": -8}, {"time": 0.28, "value": 8},
                                      {"time": 0.45, "value": 0}]}},
        "slots": {"bubbles": {"attachment": [{"time": 0, "name": "bubbles"}]}},
    }
    out["ToolSponge"] = sb
    # brush
    sb = SkeletonBuilder()
    sb.bone("root", None, 0, 0)
    sb.bone("tool", "root", 0, 0)
    sb.slot("brush", "tool", "brush")
    sb.attach("default", "brush", "brush", place("Tools", "brush", brush("t"), FRAME, FRAME, TOP))
    sb.animations["idle"] = _anim(2, {"tool": {"rotate": [{"time": 0, "value": 0}, {"time": 0.5, "value": 4},
                                                          {"time": 1.5, "value": -4}, {"time": 2, "value": 0}]}})
    sb.animations["impact"] = _anim(0.4, {"tool": {
        "rotate": [{"time": 0, "value": 0}, {"time": 0.1, "value": 10}, {"time": 0.25, "value": -6},
                   {"time": 0.4, "value": 0}],
        "scale": [{"time": 0, "x": 1, "y": 1}, {"time": 0.1, "x": 0.94, "y": 1.04}, {"time": 0.4, "x": 1, "y": 1}]}})
    out["ToolBrush"] = sb
    # hand
    sb = SkeletonBuilder()
    sb.bone("root", None, 0, 0)
    sb.bone("tool", "root", 0, 0)
    sb.slot("hand", "tool", "hand")
    sb.attach("default", "hand", "hand", place("Tools", "hand", hand("t"), FRAME, FRAME, TOP))
    sb.animations["idle"] = _anim(1.2, {"tool": {"translate": [{"time": 0, "x": 0, "y": 0},
                                                               {"time": 0.6, "x": 0.06, "y": -0.1},
                                                               {"time": 1.2, "x": 0, "y": 0}]}})
    sb.animations["impact"] = _anim(0.3, {"tool": {"scale": [{"time": 0, "x": 1, "y": 1}, {"time": 0.1, "x": 0.86, "y": 0.86},
                                                             {"time": 0.3, "x": 1, "y": 1}]}})
    out["ToolHand"] = sb
    return out


def make(write, place):
    for name, sb in skeletons(place).items():
        write("assets/Skeletons/%s.json" % name, sb.to_json())
