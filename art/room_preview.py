#!/usr/bin/env python3
"""Composes a room the way the menu shows it, from its template and the rendered PNGs, as one picture.

  python3 art/room_preview.py --assets build/dev/assets -o /tmp/room0.png --room 0 [--owned 3,4,5]
         [--camera X] [--scale 0.5] [--sheet]

The template "RoomManager/RoomPrefab <room + 1>" is read from the repository's assets/ folder; every
SpriteRenderer under its Background and Items is drawn at its position, in sorting order and then
hierarchy order, like the game. --owned picks the items shown (all by default), --effect adds the
inactive celebration. --camera X crops the 10.8-unit-wide view of a 9:16 screen centred on world x.
--sheet puts every item's icon and the room list's icon in a strip under the room.
"""
import argparse
import base64
import json
import os
import struct
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
W, H = 2160, 1920


def png_size(path):
    with open(path, "rb") as fh:
        head = fh.read(24)
    return struct.unpack(">II", head[16:24])


def image(assets, sprite, x, y, sx=1.0, sy=1.0, opacity=1.0):
    """A rendered sprite centred on canvas pixel (x, y)."""
    png = os.path.join(assets, sprite + ".png")
    w, h = png_size(png)
    with open(png, "rb") as fh:
        href = "data:image/png;base64," + base64.b64encode(fh.read()).decode()
    return '<image x="%.2f" y="%.2f" width="%d" height="%d" opacity="%.2f" transform="translate(%.2f %.2f) ' \
           'scale(%.3f %.3f) translate(%.2f %.2f)" href="%s"/>' % (
               -w / 2, -h / 2, w, h, opacity, x, y, sx, sy, 0, 0, href)


def renderers(node, parent=(0.0, 0.0), scale=(1.0, 1.0), path="", include_inactive=False):
    """(sorting order, hierarchy index, sprite, world x, world y, scale) of every sprite under node."""
    out = []
    if node.get("active", True) is False and not include_inactive:
        return out
    t = node.get("transform", {})
    px, py = t.get("position", [0, 0, 0])[:2]
    s = t.get("scale", [1, 1, 1])
    wx, wy = parent[0] + px * scale[0], parent[1] + py * scale[1]
    sc = (scale[0] * s[0], scale[1] * s[1])
    for c in node.get("components", []):
        if c.get("type") == "SpriteRenderer":
            out.append((c.get("sortingOrder", 0), path, c["sprite"], wx, wy, sc))
    for child in node.get("children", []):
        out += renderers(child, (wx, wy), sc, path + "/" + child["name"], include_inactive)
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--assets", required=True, help="the rendered asset folder (a build's assets/)")
    ap.add_argument("-o", "--out", required=True)
    ap.add_argument("--room", type=int, default=0)
    ap.add_argument("--owned", default="", help="comma-separated item indices shown (default: all)")
    ap.add_argument("--effect", action="store_true")
    ap.add_argument("--camera", type=float, default=None)
    ap.add_argument("--scale", type=float, default=0.5)
    ap.add_argument("--sheet", action="store_true")
    args = ap.parse_args()
    with open(os.path.join(REPO, "assets/RoomManager/RoomPrefab %d.json" % (args.room + 1))) as fh:
        tree = json.load(fh)
    owned = None if not args.owned else {int(v) for v in args.owned.split(",")}
    parts = []
    items = {c["name"]: c for c in next(ch for ch in tree["children"] if ch["name"] == "Items")["children"]}
    for child in tree["children"]:
        if child["name"] == "Items":
            for name, node in items.items():
                k = int(name.split()[-1])
                if owned is None or k in owned:
                    parts += renderers(node, path="Items/" + name)
        elif child["name"] == "EffectAll":
            if args.effect:
                parts += renderers(child, path="EffectAll", include_inactive=True)
        else:
            parts += renderers(child, path=child["name"])
    # stable sort: equal sorting orders keep hierarchy order
    parts = sorted(enumerate(parts), key=lambda e: (e[1][0], e[0]))
    body = ['<rect width="%d" height="%d" fill="#ffffff"/>' % (W, H)]
    for _, (_, _, sprite, wx, wy, sc) in parts:
        body.append(image(args.assets, sprite, wx * 100 + W / 2, H / 2 - wy * 100, sc[0], sc[1]))
    vx, vw = 0, W
    if args.camera is not None:
        vw = 1080
        vx = args.camera * 100 + W / 2 - vw / 2
    total_h = H
    if args.sheet:
        n = len(items)
        y0 = H + 20
        body.append('<rect x="%d" y="%d" width="%d" height="%d" fill="#f4eef6"/>' % (vx, H, vw, 480))
        for k in range(n):
            body.append(image(args.assets, "Sprites/Rooms/Room %d/Item %d" % (args.room, k),
                              vx + 120 + k * (vw - 240) / max(1, n - 1), y0 + 110))
        body.append(image(args.assets, "Sprites/Rooms/Room %d" % args.room, vx + vw / 2 - 200, y0 + 330))
        body.append(image(args.assets, "Sprites/Rooms/Room %d" % args.room, vx + vw / 2 + 200, y0 + 330))
        body.append(image(args.assets, "Sprites/Rooms/lock", vx + vw / 2 + 200, y0 + 330))
        body.append(image(args.assets, "Sprites/Rooms/sparkle", vx + vw / 2 + 480, y0 + 330))
        total_h = H + 480
    svg = '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="%s 0 %d %d">%s</svg>' % (
        vw * args.scale, total_h * args.scale, vx, vw, total_h, "\n".join(body))
    tmp = args.out + ".svg"
    with open(tmp, "w") as fh:
        fh.write(svg)
    subprocess.run(["rsvg-convert", "-o", args.out, tmp], check=True)
    os.remove(tmp)


if __name__ == "__main__":
    main()
