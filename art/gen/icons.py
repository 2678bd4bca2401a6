"""Option icons, one per look of the option table, at the paths the table names."""
import json
import os

from . import character as ch
from . import hair
from . import surfaces
from .common import crop_box, svg_doc, f, SKIN, OUT, WHITE, circle, ellipse, path, darker

SIZE = 200
FIT = 172


def fitted(body, canvas_w=1000, canvas_h=1700):
    """The body scaled and centred into the icon square."""
    x, y, w, h = crop_box(body, canvas_w, canvas_h, pad=0)
    k = FIT / max(w, h)
    return '<g transform="translate(%s %s) scale(%s) translate(%s %s)">%s</g>' % (
        f(SIZE / 2), f(SIZE / 2), f(k), f(-(x + w / 2)), f(-(y + h / 2)), body)


def nail_icon(name):
    # a single fingertip seen from above, its nail in the look
    g = ['<rect x="52" y="40" width="96" height="190" rx="48" fill="%s" stroke="%s" stroke-width="3"/>' % (SKIN, OUT)]
    g.append(path("M 70 150 Q 100 162 130 150", width=3, color="#e7a48b"))
    defs, nail = surfaces.nail_shape(name, 100, 92, 34, 44, 0, "i")
    if defs:
        g.insert(0, "<defs>%s</defs>" % defs)
    g.append(nail)
    return "\n".join(g)


def icon_body(group, look, index):
    if group == "Nail":
        return nail_icon(look)
    if group == "Eyelash":
        n = int(look.split("_")[1])
        return fitted(ch.eye(ch.IRIS["Brown"], "i") + ch.lash_open(str(n), "i"))
    if group == "Hair":
        # cut at the shoulders, where the body would hide long hair
        head = ('<defs><clipPath id="hc"><rect x="0" y="0" width="1000" height="880"/></clipPath></defs>'
                '<g clip-path="url(#hc)">' + hair.back(look, "b") + ch.body("n") + ch.ear("e") +
                '<g transform="matrix(-1 0 0 1 1000 0)">%s</g>' % ch.ear("e2") + ch.face("f") + hair.front(look, "h") +
                '</g>')
        return fitted(head)
    if group == "Lipstick":
        return fitted(ch.mouth(look, "i"))
    if group == "Eyebrow":
        return fitted(ch.brow(look.replace("Eyebrow_", ""), "i") +
                      '<g opacity="0.35">%s</g>' % ch.eye(ch.IRIS["Brown"], "e"))
    if group == "Earring":
        return fitted(ch.earring(look, "i"))
    if group == "Eyes":
        return fitted(ch.eye(ch.IRIS[look.replace("Eyes_", "")], "i"))
    raise ValueError(group)


def make(write, place):
    here = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    with open(os.path.join(here, "assets/Data/OptionData.json")) as fh:
        data = json.load(fh)
    for grp in data["infoItemSelectOption"]:
        for i, look in enumerate(grp["infoOption"]):
            sprite = look["sprite"]
            if not sprite.startswith("Sprites/"):
                raise SystemExit("icon path outside Sprites/: " + sprite)
            body = icon_body(grp["nameItem"], look["nameItem"], i)
            write("art/%s.svg" % sprite, svg_doc(body, 0, 0, SIZE, SIZE))
    make_levels(write)


# ---------------------------------------------------------------------------------------------------
# Level icons: see level_icons.py (the portrait of level N's finished look).

def level_icon(n):
    from . import level_icons
    return level_icons.level_icon((n - 1) % len(level_icons.LEVELS) + 1)


def make_levels(write):
    here = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    with open(os.path.join(here, "assets/Data/LevelData.json")) as fh:
        data = json.load(fh)
    for n, level in enumerate(data.get("infoLevel", []), start=1):
        sprite = level.get("iconLevel", "")
        if sprite.startswith("Sprites/"):
            write("art/%s.svg" % sprite, svg_doc(level_icon(n), 0, 0, SIZE, SIZE))
