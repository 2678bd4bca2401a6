#!/usr/bin/env python3
"""Composes the character (or any skeleton) in its setup pose from the rendered PNGs, as one picture.

  python3 art/preview.py --assets build-art/assets -o preview.png [--look Hair=Hair_Curls ...]
         [--skeleton Skeletons/Character] [--skin NAME ...] [--closed] [--scale 0.5] [--columns N]

Several --look groups can be given separated by "--next"; they are laid out side by side. The slot
composition follows the level's rule: one skin per skin slot, "<slot>/<look>", added in slot order.
"""
import argparse
import base64
import json
import math
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from gen.character_skeleton import SKIN_SLOTS, DEFAULT_LOOK  # noqa: E402


def mul(a, b):
    """Affine (a, b, c, d, tx, ty) product a * b, with x' = a x + c y + tx."""
    return (a[0] * b[0] + a[2] * b[1], a[1] * b[0] + a[3] * b[1], a[0] * b[2] + a[2] * b[3],
            a[1] * b[2] + a[3] * b[3], a[0] * b[4] + a[2] * b[5] + a[4], a[1] * b[4] + a[3] * b[5] + a[5])


def local(x, y, rot, sx, sy):
    r = math.radians(rot)
    c, s = math.cos(r), math.sin(r)
    return (c * sx, s * sx, -s * sy, c * sy, x, y)


def compose(data, skins):
    out = {}
    for name in skins:
        if name not in data["skins"]:
            raise SystemExit("no skin %r" % name)
        for slot, atts in data["skins"][name].items():
            out.setdefault(slot, {}).update(atts)
    return out


def draw_items(data, skin, closed=False):
    world = {}
    for b in data["bones"]:
        m = local(b.get("x", 0), b.get("y", 0), b.get("rotation", 0), b.get("scaleX", 1), b.get("scaleY", 1))
        world[b["name"]] = mul(world[b["parent"]], m) if "parent" in b else m
    items = []
    for s in data["slots"]:
        name = s.get("attachment")
        if closed and s["name"].startswith("lash_"):
            name = "lash_closed"
        if closed and s["name"].startswith("eye_"):
            name = None
        att = skin.get(s["name"], {}).get(name) if name else None
        if not att:
            continue
        m = mul(world[s["bone"]], local(att.get("x", 0), att.get("y", 0), att.get("rotation", 0),
                                        att.get("scaleX", 1), att.get("scaleY", 1)))
        items.append((att, m))
    return items


def overlay(image):
    """A surface drawn in the character's frame, placed where its SVG's viewBox says."""
    import re
    from gen.common import CANVAS_W, CANVAS_TOP
    with open(os.path.join(HERE, image + ".svg")) as fh:
        x, y, w, h = (float(v) for v in re.search(r'viewBox="([^"]+)"', fh.read()).group(1).split())
    cx, cy = (x + w / 2 - CANVAS_W / 2) / 100, CANVAS_TOP - (y + h / 2) / 100
    return ({"image": image, "width": w / 100, "height": h / 100}, (1, 0, 0, 1, cx, cy))


def svg_for(items, assets, ox, left, top, ppu):
    parts = []
    for att, m in items:
        png = os.path.join(assets, att["image"] + ".png")
        with open(png, "rb") as fh:
            href = "data:image/png;base64," + base64.b64encode(fh.read()).decode()
        w, h = att["width"], att["height"]
        # image pixel (u, v) -> attachment space -> world -> picture
        img = (w / (w * 100), 0, 0, -h / (h * 100), -w / 2, h / 2)
        m2 = mul(m, img)
        screen = (ppu, 0, 0, -ppu, (ox - left) * ppu, top * ppu)
        a = mul(screen, m2)
        parts.append('<image width="%d" height="%d" transform="matrix(%s)" href="%s"/>' % (
            round(w * 100), round(h * 100), " ".join("%.5f" % v for v in a), href))
    return "\n".join(parts)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--assets", required=True)
    ap.add_argument("-o", "--out", required=True)
    ap.add_argument("--skeleton", default="Skeletons/Character")
    ap.add_argument("--scale", type=float, default=0.5)
    ap.add_argument("--bounds", default="-5.4,-10,5.4,7", help="world left,bottom,right,top of each panel")
    ap.add_argument("rest", nargs="*", help="looks Origin=Look, skins +name, 'closed', groups split by 'next'")
    args = ap.parse_args()
    with open(os.path.join(args.assets, args.skeleton + ".json")) as fh:
        data = json.load(fh)
    groups, cur = [], []
    for tok in args.rest:
        if tok == "next":
            groups.append(cur)
            cur = []
        else:
            cur.append(tok)
    groups.append(cur)
    l, b, r, t = (float(v) for v in args.bounds.split(","))
    ppu = 100 * args.scale
    pw, ph = (r - l) * ppu, (t - b) * ppu
    body = ['<rect width="%d" height="%d" fill="#fdf3f7"/>' % (pw * len(groups), ph)]
    for i, g in enumerate(groups):
        closed = "closed" in g
        skins = [tok[1:] for tok in g if tok.startswith("+")]
        looks = dict(tok.split("=", 1) for tok in g if "=" in tok)
        if not skins:
            look = dict(DEFAULT_LOOK, **looks) if "Character" in args.skeleton else looks
            skins = ["%s/%s" % (o, look[o]) for o, _ in SKIN_SLOTS] if "Character" in args.skeleton else ["default"]
        items = draw_items(data, compose(data, skins), closed)
        for tok in g:
            if tok.startswith("@"):
                items.append(overlay(tok[1:]))
        body.append('<g transform="translate(%s 0)">%s</g>' % (i * pw, svg_for(items, args.assets, 0, l, t, ppu)))
        body.append('<rect x="%s" y="0" width="%s" height="%s" fill="none" stroke="#ccc"/>' % (i * pw, pw, ph))
    svg = '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">%s</svg>' % (pw * len(groups), ph, "\n".join(body))
    tmp = args.out + ".svg"
    with open(tmp, "w") as fh:
        fh.write(svg)
    subprocess.run(["rsvg-convert", "-o", args.out, tmp], check=True)
    os.remove(tmp)


if __name__ == "__main__":
    main()
