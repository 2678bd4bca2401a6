#!/usr/bin/env python3
"""Contact sheets of the level art, straight from the generator (no build needed):

  python3 art/level_art_sheet.py -o /tmp/levelart [--scale 0.5]

writes surfaces.png (every themed scratch surface laid over the plain character, head and chest),
props.png (the tap-target pictures on light and dark tiles), backgrounds.png (the twelve scenes, each
with the character's outline and the HUD and option-panel bands), and icons.png (the level icons at
list size and at half of it). Needs rsvg-convert and ImageMagick's montage.
"""
import argparse
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from gen import character as ch  # noqa: E402
from gen import clothes, hair, surfaces, level_surfaces as ls  # noqa: E402
from gen.common import svg_doc  # noqa: E402

MIRROR = '<g transform="matrix(-1 0 0 1 1000 0)">%s</g>'


def plain_character(p, top="Tee", style="Hair_Bob"):
    parts = [hair.back(style, p + "hb"), ch.body(p + "b"), clothes.top(top, p + "t"), ch.ear(p + "e"),
             MIRROR % ch.ear(p + "e2"), ch.face(p + "f"), ch.eye(ch.IRIS["Brown"], p + "i"),
             MIRROR % ch.eye(ch.IRIS["Brown"], p + "i2"), ch.lash_open("Default", p + "l"),
             MIRROR % ch.lash_open("Default", p + "l2"), ch.brow("Natural", p + "w"),
             MIRROR % ch.brow("Natural", p + "w2"), ch.nose(p + "n"), ch.mouth("Natural", p + "m"),
             hair.front(style, p + "hf")]
    return "\n".join(parts)


def render(svg_text, out, tmp, name):
    src = os.path.join(tmp, name + ".svg")
    with open(src, "w") as fh:
        fh.write(svg_text)
    subprocess.run(["rsvg-convert", "-o", out, src], check=True)


def montage(files, labels, out, tile, geometry, background="#ffffff"):
    args = ["montage"]
    for fn, lab in zip(files, labels):
        args += ["-label", lab, fn]
    args += ["-tile", tile, "-geometry", geometry, "-background", background, "-pointsize", "18", out]
    subprocess.run(args, check=True)


def surface_sheet(outdir, tmp, scale):
    items = [(n, d("x")) for n, d, _ in ls.FACE]
    items += [("Blush_Rosy", ch.blush(ls.BLUSH_NEW["Rosy"], "x")),
              ("Eyeshadow_Green", surfaces.eyeshadow_pair(ls.EYESHADOW_NEW["Green"], "x")),
              ("Eyeshadow_Smoky", ls.smoky_eyeshadow(ls.EYESHADOW_NEW["Smoky"], "x") +
               MIRROR % ls.smoky_eyeshadow(ls.EYESHADOW_NEW["Smoky"], "y"))]
    files, labels = [], []
    w = int(800 * scale)
    for name, body in items:
        top = "Robe" if name.endswith("_top") else "Tee"
        doc = svg_doc(plain_character("c", top) + body, 100, 80, 800, 1400, w, int(1400 * scale))
        fn = os.path.join(tmp, "s_%s.png" % name)
        render(doc, fn, tmp, "s_" + name)
        files.append(fn)
        labels.append(name)
    # the dirt again on the two other characters' skin tones
    from gen.level_icons import TONES, toned
    for who in ("Character2", "Character3"):
        for name, draw, _ in ls.FACE[:5]:
            body = toned(plain_character("c"), TONES[who]) + draw("x")
            doc = svg_doc(body, 100, 80, 800, 1400, w, int(1400 * scale))
            fn = os.path.join(tmp, "t_%s_%s.png" % (who, name))
            render(doc, fn, tmp, "t_%s_%s" % (who, name))
            files.append(fn)
            labels.append("%s on %s" % (name, who))
    hand = surfaces.hand_prop("h")
    for name in ("Nail_Sunset", "Nail_Ice", "Nail_Coral"):
        doc = svg_doc(hand + surfaces.nails(name, "n"), 0, 0, surfaces.HAND_W, surfaces.HAND_H,
                      int(surfaces.HAND_W * scale * 1.6), int(surfaces.HAND_H * scale * 1.6))
        fn = os.path.join(tmp, "n_%s.png" % name)
        render(doc, fn, tmp, "n_" + name)
        files.append(fn)
        labels.append(name)
    montage(files, labels, os.path.join(outdir, "surfaces.png"), "7x", "+6+6")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("-o", "--out", default="/tmp/levelart")
    ap.add_argument("--scale", type=float, default=0.4)
    ap.add_argument("what", nargs="*", default=["surfaces", "props", "backgrounds", "icons"])
    a = ap.parse_args()
    os.makedirs(a.out, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        if "surfaces" in a.what:
            surface_sheet(a.out, tmp, a.scale)
        if "props" in a.what:
            props_sheet(a.out, tmp)
        if "backgrounds" in a.what:
            backgrounds_sheet(a.out, tmp, a.scale)
        if "icons" in a.what:
            icons_sheet(a.out, tmp)


def props_sheet(outdir, tmp):
    from gen import props
    files, labels = [], []
    for name in props.PROPS:
        for bg in ("#fff4f8", "#3a2a44"):
            doc = svg_doc('<rect x="-20" y="-20" width="240" height="240" fill="%s"/>' % bg + props.draw(name, "p"),
                          -20, -20, 240, 240, 120, 120)
            fn = os.path.join(tmp, "p_%s_%s.png" % (name, bg[1:]))
            render(doc, fn, tmp, "p_%s_%s" % (name, bg[1:]))
            files.append(fn)
            labels.append(name)
    montage(files, labels, os.path.join(outdir, "props.png"), "8x", "+4+4")


def backgrounds_sheet(outdir, tmp, scale):
    from gen import backgrounds
    files, labels = [], []
    guide = ('<rect x="0" y="0" width="1080" height="192" fill="#000000" opacity="0.25"/>'
             '<rect x="0" y="1440" width="1080" height="480" fill="#000000" opacity="0.25"/>'
             '<g transform="translate(40 260)">%s</g>' % plain_character("c"))
    for name in backgrounds.SCENES:
        doc = svg_doc(backgrounds.scene(name) + guide, 0, 0, 1080, 1920, int(1080 * scale), int(1920 * scale))
        fn = os.path.join(tmp, "b_%s.png" % name)
        render(doc, fn, tmp, "b_" + name)
        files.append(fn)
        labels.append(name)
    montage(files, labels, os.path.join(outdir, "backgrounds.png"), "6x", "+6+6")
    files = []
    for name in backgrounds.SCENES:
        doc = svg_doc(backgrounds.scene(name), 0, 0, 1080, 1920, int(1080 * scale), int(1920 * scale))
        fn = os.path.join(tmp, "bb_%s.png" % name)
        render(doc, fn, tmp, "bb_" + name)
        files.append(fn)
    montage(files, labels, os.path.join(outdir, "backgrounds_plain.png"), "6x", "+6+6")


def icons_sheet(outdir, tmp):
    from gen import icons
    files, labels = [], []
    for size in (200, 100):
        for n in range(1, 13):
            doc = svg_doc(icons.level_icon(n), 0, 0, 200, 200, size, size)
            fn = os.path.join(tmp, "i_%d_%d.png" % (n, size))
            render(doc, fn, tmp, "i_%d_%d" % (n, size))
            files.append(fn)
            labels.append("Level %d" % n)
    montage(files, labels, os.path.join(outdir, "icons.png"), "12x", "+4+4", "#f0e6f4")


if __name__ == "__main__":
    main()
