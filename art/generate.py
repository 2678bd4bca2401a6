#!/usr/bin/env python3
"""Draws the game's sprites as SVG under art/ and writes the skeletons that use them.

Run from anywhere: python3 art/generate.py. It needs rsvg-convert and ImageMagick's convert (to find
each part's visible box); the build itself only needs rsvg-convert. Its outputs are committed.
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
REPO = os.path.dirname(HERE)

from gen import common  # noqa: E402
from gen import character_skeleton  # noqa: E402
from gen.skeleton import Part, SkeletonBuilder  # noqa: E402


def write(rel, text):
    full = os.path.join(REPO, rel)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    old = None
    if os.path.exists(full):
        with open(full) as fh:
            old = fh.read()
    if old != text:
        with open(full, "w") as fh:
            fh.write(text)


def place(folder, name, body, canvas_w=common.CANVAS_W, canvas_h=common.CANVAS_H, canvas_top=common.CANVAS_TOP):
    """Crops a part drawn in a canvas, writes its SVG and returns where it sits."""
    box = common.crop_box(body, canvas_w, canvas_h)
    write("art/Sprites/%s/%s.svg" % (folder, name), common.svg_doc(body, *box))
    return Part("Sprites/%s/%s" % (folder, name), box, canvas_w, canvas_top)


def template_numbers():
    """Level templates the eyelash looks are named for: the packaged catalogue's, and at least 1..10."""
    nums = set(range(1, 11))
    try:
        with open(os.path.join(REPO, "assets/TextAssetManager/Level.txt")) as fh:
            nums |= {int(m) for m in re.findall(r'"prefab"\s*:\s*(\d+)', fh.read())}
    except OSError:
        pass
    return sorted(nums)


def character():
    """The three people's skeletons. A part drawn the same for someone as for the young woman is her
    sprite (Sprites/Character/); the parts that differ go to Sprites/<their name>/."""
    from gen import character as ch
    from gen import people
    base_bodies, base_placed, first = {}, {}, None
    for person in people.PEOPLE:
        with ch.dressed_as(person):
            bodies = character_skeleton.parts()
        placed = {}
        for name, body in bodies.items():
            if name in base_bodies and base_bodies[name] == body:
                placed[name] = base_placed[name]
            else:
                placed[name] = place(person.name, name, body)
        if not base_bodies:
            base_bodies, base_placed = bodies, placed
        sb = SkeletonBuilder()
        character_skeleton.build(sb, placed, template_numbers(), character_skeleton.default_look(person))
        write("assets/Skeletons/%s.json" % person.name, sb.to_json())
        first = first or sb
    return first


def readme(sb, surfaces):
    """The notes a level author needs: skin slots, looks, bones, animations, surfaces and where they go."""
    from gen import clothes, hair, character as ch
    L = ["# Skeletons", "",
         "Written by `art/generate.py` together with the sprites under `art/Sprites/`; edit the generator, not",
         "these files. Coordinates are world units (100 sprite pixels a unit), y up.", "",
         "## Characters (`Skeletons/Character`, `Skeletons/Character2`, `Skeletons/Character3`)", "",
         "Three people on one skeleton layout: the same bones, slots, skin names and animations. Front view,",
         "head and shoulders to the waist, 9 units wide at scale 1 (84% of a 1080-wide portrait screen at",
         "orthographic size 9.6). The root is at the origin: the face's centre is at (0, 2.2), the chin at about",
         "(0, -1.0), the shoulders at y -2.4 and the body runs down to y -10. The face's centre, eyes, lids,",
         "cheeks, lips, ears and the top's area are at the same place on all three, so one level's target areas",
         "and scratch surfaces fit whichever character it shows; they differ in face, skin, brows, build and the",
         "hair and top they wear by default (the `default` skin).", "",
         "| Skeleton | Who | Default hair, top |", "|---|---|---|"]
    from gen import people
    for person in people.PEOPLE:
        L.append("| `Skeletons/%s` | %s | `%s`, `%s` |" % (person.name, person.what, person.default_hair, person.default_top))
    L += ["", "Their pictures are under `Sprites/Character/` (shared, and the young woman's own) and",
          "`Sprites/Character2/`, `Sprites/Character3/` (the parts drawn differently for them: face, ears, body,",
          "shut lids, brows, own-colour mouths, tops).", "",
         "### Skin slots", "",
         "A level's `nameSkinOrigin` should be these 18 names in this order; `nameSkinCustom` holds the looks.",
         "The skin of slot i is `nameSkinOrigin[i] + \"/\" + nameSkinCustom[i]`.", "",
         "| Slot | Origin | Shows | Looks |", "|---|---|---|---|"]
    looks = {}
    for name in sb.skins:
        if "/" in name:
            o, lk = name.split("/", 1)
            looks.setdefault(o, []).append(lk)
    for i, (origin, what) in enumerate(character_skeleton.SKIN_SLOTS):
        lk = looks[origin]
        if origin.startswith("Lash"):
            plain = [x for x in lk if "_lv" not in x]
            text = ", ".join("`%s`" % x for x in plain)
            if origin.startswith("LashClose"):
                text += ", `Eyelash_Close_lv<L>_2`"
            else:
                text += ", `Eyelash_lv<L>_2` … `Eyelash_lv<L>_7`"
            text += " for every template number L of " + ", ".join(str(n) for n in template_numbers())
        else:
            text = ", ".join("`%s`" % x for x in lk)
        L.append("| %d | `%s` | %s | %s |" % (i, origin, what, text))
    L += ["", "Starting look used by the young woman's `default` skin: " +
          ", ".join("%s/%s" % kv for kv in character_skeleton.DEFAULT_LOOK.items()) +
          "; the others' differ only in their default hair and top (above).", "",
          "Option groups (content tables) and the slots they write, as the select steps form them:",
          "group 1 Eyelash → slots 9, 10 (`Eyelash_lv<L>_<i+2>`) and 7, 8 (`Eyelash_Close_lv<L>_2`); 2 Hair → 1;",
          "3 Lipstick → 15; 4 Eyebrow → 2; 5 Earring → 17; 6 Eyes → 3 and 4 (the look's `nameItem`).", "",
          "Looks outside the option table, for steps: `Hair/Messy` and `Eyebrow/Messy` (before a brush),",
          "`Top/Tee_Dirty` and `Top/Flannel_Dirty` (mud at the place of `Sprites/Surfaces/stain_top`), the dirt",
          "of the Mud slot (`Face` mud, `Sand`, `Soot`, `Frost`, and `Paint` for face paint, all on the same",
          "patches of the face) and `Spots/Acne`, `Spots/Bites` (before a sponge), `Lipstick/Natural`, the",
          "`None` looks. `Lipstick/Natural` and `Lipstick/Lipstick_Clear` (a clear balm) are in each person's own lip colour.", "",
          "### Skeleton slots (draw order, back to front)", "", "| Slot | Bone | Attachment names |", "|---|---|---|"]
    names = {}
    for skin in sb.skins.values():
        for slot, atts in skin.items():
            names.setdefault(slot, set()).update(atts)
    for name, bone, _ in sb.slots:
        L.append("| `%s` | `%s` | %s |" % (name, bone, ", ".join("`%s`" % a for a in sorted(names.get(name, [])))))
    L += ["", "### Bones", "", "For choice effects (`strbone`), positions with the root at the origin. Remember the last",
          "bone a level names is never used for an effect, so name one more than the effects need.", "",
          "| Bone | Parent | World position |", "|---|---|---|"]
    for name, parent, wx, wy in sb.bones:
        L.append("| `%s` | %s | (%s, %s) |" % (name, "`%s`" % parent if parent else "—", round(wx, 2), round(wy, 2)))
    L += ["", "`_L` is the screen-left side. Right-side features are the left pictures mirrored.", "",
          "### Animations", "",
          "- `idle` (4 s loop): breathing (body scale to 1.004 × 1.01 twice), head rotating ±2°, earrings swinging,",
          "  a blink at 2.6 s (lash slots key `lash_closed`, eye slots empty, for 0.14 s).",
          "- `still` (4 s loop): only the blink. Scratch surfaces on the face are plain sprites that do not follow",
          "  the head; a step working on the face can start this (its `nameAnimForMainBeforeAction`) so they stay put.",
          "- `happy` (1 s, once): a bounce with a head tilt and shut, smiling eyes.", "",
          "## Tools", "",
          "`Skeletons/ToolSponge`, `Skeletons/ToolBrush`, `Skeletons/ToolHand`: the origin is the working point",
          "(the sponge's middle, the bristle tip, the fingertip). Bones `root` and `tool` (both at the origin).",
          "Animations: `idle` (loop: a bob or sway) and `impact` (once, on touch-down: the sponge squashes and",
          "shows bubbles, the brush presses and wiggles, the hand presses in). Skin: `default`.", "",
          "## Touch ripple (`Skeletons/EffectTouch`)", "",
          "One bone `root` and one slot `ripple` showing `Sprites/UI/ripple` (1.6 × 1.6, centred on the origin),",
          "skin `default`. Animation `tab` (0.4 s, once): the ring grows from scale 0.35 to 1.25 and fades from",
          "alpha 0.95 to 0. Put it where the finger touched.", "",
          "## Scratch surfaces", "",
          "Drawn in the character's frame: put a surface's object at the character's position plus the centre",
          "below (character at scale 1), and its picture covers exactly the place of the matching look.",
          "Each picture's alpha is its scratch shape: pixels above one half count.", "",
          "| Sprite | Size | Centre | Use |", "|---|---|---|---|"]
    hand = None
    for part, note, frame in surfaces:
        if frame == "hand" and part.image.endswith("Props/hand"):
            hand = part
    for part, note, frame in surfaces:
        cx, cy = part.cx, part.cy
        where = "(%s, %s)" % (round(cx, 2), round(cy, 2))
        if frame == "hand":
            if part.image.startswith("Sprites/Props/hand"):
                where = "—"
            else:
                where = "(%s, %s) from the hand's centre" % (round(cx - hand.cx, 2), round(cy - hand.cy, 2))
        L.append("| `%s` | %s × %s | %s | %s |" % (part.image, round(part.width, 2), round(part.height, 2), where, note))
    L.append("")
    write("assets/Skeletons/README.md", "\n".join(L))


def main():
    what = sys.argv[1:] or ["character", "tools", "surfaces", "ui", "icons", "panels", "result", "rooms", "meta_screens", "menu", "backgrounds", "consent"]
    sb = character() if "character" in what else None
    for name in ("tools", "surfaces", "ui", "icons", "panels", "result", "rooms", "meta_screens", "menu", "backgrounds", "consent"):
        if name in what:
            mod = __import__("gen." + name, fromlist=["make"])
            mod.make(write, place)
    if sb is not None and "surfaces" in what:
        from gen import surfaces
        readme(sb, surfaces.PLACED)
    common.save_cache()


if __name__ == "__main__":
    main()
