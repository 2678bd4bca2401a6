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
    placed = {name: place("Character", name, body) for name, body in character_skeleton.parts().items()}
    sb = SkeletonBuilder()
    character_skeleton.build(sb, placed, template_numbers())
    write("assets/Skeletons/Character.json", sb.to_json())


def main():
    what = sys.argv[1:] or ["character", "tools", "surfaces", "ui", "icons"]
    if "character" in what:
        character()
    for name in ("tools", "surfaces", "ui", "icons"):
        if name in what:
            try:
                mod = __import__("gen." + name, fromlist=["make"])
            except ImportError:
                continue
            mod.make(write, place)
    common.save_cache()


if __name__ == "__main__":
    main()
