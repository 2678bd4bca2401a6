"""Shared helpers of the art generator: palette, SVG snippets, and cropping a part to its pixels.

Every character part is drawn in one shared frame (the character canvas, 100 px per world unit) so the
parts line up by construction; each part is then cropped to the pixels it covers and written as its own
SVG whose viewBox is that crop. The crop's place in the canvas gives the attachment's offset.
"""
import hashlib
import json
import os
import subprocess
import tempfile

PX_PER_UNIT = 100

# The character canvas: 1000 x 1700 px, x centred on the character, y down from world y = +7.
CANVAS_W, CANVAS_H = 1000, 1700
CANVAS_TOP = 7.0

OUT = "#4a2f3f"       # outline: a dark plum reads softer than black on pastels
OUT_W = 3
SKIN = "#ffdcc8"
SKIN_SHADE = "#f5c3aa"
SKIN_DEEP = "#e7a48b"
WHITE = "#ffffff"


def world_x(x):
    return (x - CANVAS_W / 2) / PX_PER_UNIT


def world_y(y):
    return CANVAS_TOP - y / PX_PER_UNIT


def canvas_x(wx):
    return wx * PX_PER_UNIT + CANVAS_W / 2


def canvas_y(wy):
    return (CANVAS_TOP - wy) * PX_PER_UNIT


def hex_rgb(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def rgb_hex(r, g, b):
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(v)))) for v in (r, g, b))


def mix(a, b, t):
    """Colour a blended towards b by t (0..1)."""
    ra, rb = hex_rgb(a), hex_rgb(b)
    return rgb_hex(*[x + (y - x) * t for x, y in zip(ra, rb)])


def lighter(c, t):
    return mix(c, "#ffffff", t)


def darker(c, t):
    return mix(c, "#2a1420", t)


def f(v):
    """Compact number text."""
    if abs(v - round(v)) < 1e-6:
        return str(int(round(v)))
    return ("%.2f" % v).rstrip("0").rstrip(".")


def stroke(color=OUT, width=OUT_W, extra=""):
    return 'stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"%s' % (
        color, f(width), (" " + extra) if extra else "")


def path(d, fill="none", line=True, width=OUT_W, color=OUT, extra=""):
    s = stroke(color, width) if line else 'stroke="none"'
    return '<path d="%s" fill="%s" %s%s/>' % (d, fill, s, (" " + extra) if extra else "")


def ellipse(cx, cy, rx, ry, fill, line=True, width=OUT_W, color=OUT, extra=""):
    s = stroke(color, width) if line else 'stroke="none"'
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s" %s%s/>' % (
        f(cx), f(cy), f(rx), f(ry), fill, s, (" " + extra) if extra else "")


def circle(cx, cy, r, fill, line=True, width=OUT_W, color=OUT, extra=""):
    s = stroke(color, width) if line else 'stroke="none"'
    return '<circle cx="%s" cy="%s" r="%s" fill="%s" %s%s/>' % (
        f(cx), f(cy), f(r), fill, s, (" " + extra) if extra else "")


def radial(id_, stops, cx="50%", cy="50%", r="50%", extra=""):
    s = "".join('<stop offset="%s" stop-color="%s" stop-opacity="%s"/>' % (o, c, f(a)) for o, c, a in stops)
    return '<radialGradient id="%s" cx="%s" cy="%s" r="%s"%s>%s</radialGradient>' % (
        id_, cx, cy, r, (" " + extra) if extra else "", s)


def linear(id_, stops, x1="0", y1="0", x2="0", y2="1", extra=""):
    s = "".join('<stop offset="%s" stop-color="%s" stop-opacity="%s"/>' % (o, c, f(a)) for o, c, a in stops)
    return '<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s"%s>%s</linearGradient>' % (
        id_, x1, y1, x2, y2, (" " + extra) if extra else "", s)


def blur_filter(id_, sd):
    return ('<filter id="%s" x="-30%%" y="-30%%" width="160%%" height="160%%">'
            '<feGaussianBlur stdDeviation="%s"/></filter>' % (id_, f(sd)))


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    import math
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / n)
        pts.append("%s,%s" % (f(cx + r * math.cos(a)), f(cy + r * math.sin(a))))
    return " ".join(pts)


def svg_doc(body, x, y, w, h, out_w=None, out_h=None):
    out_w = w if out_w is None else out_w
    out_h = h if out_h is None else out_h
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="%s %s %s %s">\n%s\n</svg>\n'
            % (f(out_w), f(out_h), f(x), f(y), f(w), f(h), body))


# ---------------------------------------------------------------------------------------------------
# Cropping: render the part on the whole canvas once and take the box of its visible pixels.

_CACHE_PATH = os.path.join(tempfile.gettempdir(), "makeover_art_crop_cache.json")
_cache = None


def _load_cache():
    global _cache
    if _cache is None:
        try:
            with open(_CACHE_PATH) as fh:
                _cache = json.load(fh)
        except (OSError, ValueError):
            _cache = {}
    return _cache


def save_cache():
    if _cache is not None:
        with open(_CACHE_PATH, "w") as fh:
            json.dump(_cache, fh)


def _png_alpha_box(png_path):
    """Box (x0, y0, x1, y1), inclusive, of the pixels with any alpha in an 8-bit RGBA PNG; None if none."""
    import struct
    import zlib
    with open(png_path, "rb") as fh:
        data = fh.read()
    pos, idat, w, h = 8, [], 0, 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
            if depth != 8 or ctype != 6:
                raise RuntimeError("expected 8-bit RGBA from rsvg-convert")
        elif kind == b"IDAT":
            idat.append(body)
        pos += 12 + n
    raw = zlib.decompress(b"".join(idat))
    stride = w * 4
    prev = bytearray(stride)
    box = None
    for y in range(h):
        ft = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if ft == 1:
            for i in range(4, stride):
                row[i] = (row[i] + row[i - 4]) & 255
        elif ft == 2:
            for i in range(stride):
                row[i] = (row[i] + prev[i]) & 255
        elif ft == 3:
            for i in range(stride):
                left = row[i - 4] if i >= 4 else 0
                row[i] = (row[i] + ((left + prev[i]) >> 1)) & 255
        elif ft == 4:
            for i in range(stride):
                a = row[i - 4] if i >= 4 else 0
                b = prev[i]
                c = prev[i - 4] if i >= 4 else 0
                pp = a + b - c
                pa, pb, pc = abs(pp - a), abs(pp - b), abs(pp - c)
                pr = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                row[i] = (row[i] + pr) & 255
        alpha = row[3::4]
        if any(alpha):
            xs = [i for i, v in enumerate(alpha) if v]
            x0, x1 = xs[0], xs[-1]
            box = (x0, y, x1, y) if box is None else (min(box[0], x0), box[1], max(box[2], x1), y)
        prev = row
    return box


def crop_box(body, canvas_w=CANVAS_W, canvas_h=CANVAS_H, pad=4):
    """(x, y, w, h) in whole canvas pixels around everything the body draws, padded.

    The box is found on a quarter-size rendering (fast enough in plain Python), then widened by one
    quarter-size pixel, so it may be a few pixels looser than it could be, never tighter.
    """
    key = hashlib.sha1(("%d %d %d\n" % (canvas_w, canvas_h, pad) + body).encode()).hexdigest()
    cache = _load_cache()
    if key in cache:
        return tuple(cache[key])
    k = 4
    with tempfile.TemporaryDirectory() as tmp:
        svg = os.path.join(tmp, "p.svg")
        png = os.path.join(tmp, "p.png")
        with open(svg, "w") as fh:
            fh.write(svg_doc(body, 0, 0, canvas_w, canvas_h, canvas_w / k, canvas_h / k))
        subprocess.run(["rsvg-convert", "-o", png, svg], check=True)
        b = _png_alpha_box(png)
    if b is None:
        raise RuntimeError("part draws nothing")
    x0, y0 = (b[0] - 1) * k - pad, (b[1] - 1) * k - pad
    x1, y1 = (b[2] + 2) * k + pad, (b[3] + 2) * k + pad
    box = (x0, y0, x1 - x0, y1 - y0)
    cache[key] = list(box)
    return box
