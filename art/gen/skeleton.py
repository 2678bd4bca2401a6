"""Writes skeleton JSON in our format from parts placed in a canvas frame."""
import json

from .common import PX_PER_UNIT, CANVAS_W, CANVAS_TOP


def r4(v):
    v = round(v, 4)
    return 0 if v == 0 else (int(v) if v == int(v) else v)


class Part:
    """A cropped sprite: its resource path and its box in canvas pixels."""

    def __init__(self, image, box, canvas_w=CANVAS_W, canvas_top=CANVAS_TOP):
        self.image = image
        self.box = box
        x, y, w, h = box
        self.width = w / PX_PER_UNIT
        self.height = h / PX_PER_UNIT
        self.cx = (x + w / 2 - canvas_w / 2) / PX_PER_UNIT
        self.cy = canvas_top - (y + h / 2) / PX_PER_UNIT


class SkeletonBuilder:
    def __init__(self):
        self.bones = []          # (name, parent, world x, world y)
        self.bone_world = {}
        self.slots = []
        self.slot_bone = {}
        self.skins = {}
        self.animations = {}

    def bone(self, name, parent, wx, wy):
        self.bones.append((name, parent, wx, wy))
        self.bone_world[name] = (wx, wy)

    def slot(self, name, bone, attachment=None):
        self.slots.append((name, bone, attachment))
        self.slot_bone[name] = bone

    def attach(self, skin, slot, attachment, part, mirror=False):
        """Places `part` where it was drawn, relative to the slot's bone; mirrored about x = 0 if asked."""
        bx, by = self.bone_world[self.slot_bone[slot]]
        cx = -part.cx if mirror else part.cx
        entry = {"image": part.image, "x": r4(cx - bx), "y": r4(part.cy - by)}
        if mirror:
            entry["scaleX"] = -1
        entry["width"] = r4(part.width)
        entry["height"] = r4(part.height)
        self.skins.setdefault(skin, {}).setdefault(slot, {})[attachment] = entry

    def empty_skin(self, skin):
        self.skins.setdefault(skin, {})

    def to_json(self):
        bones = []
        for name, parent, wx, wy in self.bones:
            b = {"name": name}
            if parent:
                px, py = self.bone_world[parent]
                b["parent"] = parent
                b["x"] = r4(wx - px)
                b["y"] = r4(wy - py)
            bones.append(b)
        slots = []
        for name, bone, att in self.slots:
            s = {"name": name, "bone": bone}
            if att:
                s["attachment"] = att
            slots.append(s)
        doc = {"bones": bones, "slots": slots, "skins": self.skins, "animations": self.animations}
        return dump(doc)


def dump(doc):
    """JSON with one line per bone, slot, attachment and key: readable and diff-friendly."""
    def inline(v):
        return json.dumps(v, separators=(", ", ": "))

    out = ["{"]
    out.append('  "bones": [\n' + ",\n".join("    " + inline(b) for b in doc["bones"]) + "\n  ],")
    out.append('  "slots": [\n' + ",\n".join("    " + inline(s) for s in doc["slots"]) + "\n  ],")
    skins = []
    for sk, slots in doc["skins"].items():
        if not slots:
            skins.append("    %s: {}" % json.dumps(sk))
            continue
        lines = []
        for sl, atts in slots.items():
            a = ",\n".join("        %s: %s" % (json.dumps(an), inline(av)) for an, av in atts.items())
            lines.append("      %s: {\n%s\n      }" % (json.dumps(sl), a))
        skins.append("    %s: {\n%s\n    }" % (json.dumps(sk), ",\n".join(lines)))
    out.append('  "skins": {\n' + ",\n".join(skins) + "\n  },")
    anims = []
    for an, av in doc["animations"].items():
        parts = ['      "duration": %s' % json.dumps(av["duration"])]
        for key in ("bones", "slots"):
            if key in av:
                tl = []
                for target, lines in av[key].items():
                    inner = ",\n".join("          %s: [%s]" % (json.dumps(k), ", ".join(inline(x) for x in keys))
                                       for k, keys in lines.items())
                    tl.append("        %s: {\n%s\n        }" % (json.dumps(target), inner))
                parts.append('      "%s": {\n%s\n      }' % (key, ",\n".join(tl)))
        if "events" in av:
            parts.append('      "events": [%s]' % ", ".join(inline(e) for e in av["events"]))
        anims.append("    %s: {\n%s\n    }" % (json.dumps(an), ",\n".join(parts)))
    out.append('  "animations": {\n' + ",\n".join(anims) + "\n  }")
    out.append("}")
    text = "\n".join(out) + "\n"
    json.loads(text)  # it must stay valid JSON
    return text
