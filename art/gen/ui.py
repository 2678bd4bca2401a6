"""Flat, cheerful HUD and option-panel sprites. Sizes are pixels at the 1080 x 1920 reference."""
from .common import OUT, WHITE, path, circle, ellipse, radial, linear, star_points, lighter, darker, f, svg_doc
from . import tools

GREEN, ORANGE, PINK, PURPLE, GOLD = "#5fd68a", "#ffa25f", "#ff8fb8", "#b79af0", "#ffcf4a"


def button(w, h, color, p):
    """A rounded pill with a darker lip underneath and a soft top shine."""
    r = h / 2
    g = ['<rect x="4" y="10" width="%s" height="%s" rx="%s" fill="%s"/>' % (f(w - 8), f(h - 14), f(r - 4), darker(color, 0.3))]
    g.append('<rect x="4" y="4" width="%s" height="%s" rx="%s" fill="%s" stroke="%s" stroke-width="3"/>' % (
        f(w - 8), f(h - 16), f(r - 6), color, darker(color, 0.45)))
    g.append('<rect x="%s" y="12" width="%s" height="%s" rx="%s" fill="%s" opacity="0.6"/>' % (
        f(r * 0.6), f(w - r * 1.2), f((h - 16) * 0.28), f((h - 16) * 0.14), lighter(color, 0.6)))
    return "\n".join(g)


def arrow(cx, cy, s, color=WHITE):
    d = "M %s %s L %s %s L %s %s L %s %s L %s %s L %s %s L %s %s Z" % (
        f(cx - s), f(cy - s * 0.32), f(cx + s * 0.1), f(cy - s * 0.32), f(cx + s * 0.1), f(cy - s * 0.8),
        f(cx + s), f(cy), f(cx + s * 0.1), f(cy + s * 0.8), f(cx + s * 0.1), f(cy + s * 0.32), f(cx - s), f(cy + s * 0.32))
    return path(d, color, width=4, color=darker(GREEN, 0.5))


def video_icon(cx, cy, s, color=WHITE, line=None):
    """A little film camera: a body and a lens cone."""
    lc = line or darker(ORANGE, 0.5)
    g = ['<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s" stroke="%s" stroke-width="3"/>' % (
        f(cx - s), f(cy - s * 0.6), f(s * 1.3), f(s * 1.2), f(s * 0.25), color, lc)]
    g.append(path("M %s %s L %s %s L %s %s L %s %s Z" % (f(cx + s * 0.35), f(cy - s * 0.15), f(cx + s), f(cy - s * 0.55),
                                                       f(cx + s), f(cy + s * 0.55), f(cx + s * 0.35), f(cy + s * 0.15)),
                  color, width=3, color=lc))
    g.append(path("M %s %s L %s %s L %s %s Z" % (f(cx - s * 0.55), f(cy - s * 0.3), f(cx - s * 0.05), f(cy),
                                               f(cx - s * 0.55), f(cy + s * 0.3)), lc, line=False))
    return "\n".join(g)


def coin(cx, cy, r, p):
    g = ['<defs>%s</defs>' % radial(p + "co", [("0", "#fff0a0", 1), ("0.7", GOLD, 1), ("1", "#f0a820", 1)],
                                    cx="40%", cy="35%")]
    g.append(circle(cx, cy + r * 0.08, r, "#d48a10", line=False))
    g.append(circle(cx, cy, r, "url(#%sco)" % p, width=3, color="#b0700c"))
    g.append(circle(cx, cy, r * 0.72, "none", width=max(2, r * 0.06), color="#e09a18"))
    g.append('<polygon points="%s" fill="#fff6c8" stroke="#d08a10" stroke-width="%s" stroke-linejoin="round"/>' % (
        star_points(cx, cy + r * 0.02, r * 0.48, r * 0.2), f(max(1.5, r * 0.04))))
    return "\n".join(g)


def padlock(cx, cy, s):
    g = [path("M %s %s L %s %s A %s %s 0 0 1 %s %s L %s %s" % (
        f(cx - s * 0.5), f(cy), f(cx - s * 0.5), f(cy - s * 0.45), f(s * 0.5), f(s * 0.5), f(cx + s * 0.5),
        f(cy - s * 0.45), f(cx + s * 0.5), f(cy)), width=s * 0.22, color="#6d5a8a")]
    g.append('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="#b7a4d6" stroke="#5a4878" stroke-width="3"/>' % (
        f(cx - s * 0.8), f(cy - s * 0.1), f(s * 1.6), f(s * 1.2), f(s * 0.22)))
    g.append(circle(cx, cy + s * 0.38, s * 0.17, "#5a4878", line=False))
    g.append('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="#5a4878"/>' % (
        f(cx - s * 0.07), f(cy + s * 0.4), f(s * 0.14), f(s * 0.34), f(s * 0.07)))
    return "\n".join(g)


def sprites():
    """name -> (svg body, width, height)."""
    s = {}
    s["btn_next"] = (button(300, 140, GREEN, "n") + arrow(150, 62, 46), 300, 140)
    s["btn_skip"] = (button(300, 140, ORANGE, "s") + video_icon(112, 62, 36) +
                     path("M 186 40 L 214 62 L 186 84 Z M 216 40 L 244 62 L 216 84 Z", WHITE, width=3,
                          color=darker(ORANGE, 0.5)), 300, 140)
    cam = ['<circle cx="110" cy="116" r="100" fill="%s"/>' % darker(PINK, 0.3),
           '<circle cx="110" cy="108" r="100" fill="%s" stroke="%s" stroke-width="3"/>' % (PINK, darker(PINK, 0.45)),
           '<rect x="46" y="70" width="128" height="88" rx="18" fill="#ffffff" stroke="%s" stroke-width="4"/>' % darker(PINK, 0.5),
           '<rect x="80" y="56" width="44" height="20" rx="6" fill="#ffffff" stroke="%s" stroke-width="4"/>' % darker(PINK, 0.5),
           circle(110, 114, 30, "#9fd3f5", width=4, color=darker(PINK, 0.5)), circle(100, 104, 8, WHITE, line=False),
           circle(154, 88, 7, "#ffcf4a", line=False)]
    s["btn_camera"] = ("\n".join(cam), 220, 224)
    s["btn_close"] = ('<circle cx="50" cy="54" r="46" fill="%s"/>' % darker("#ff7b8a", 0.3) +
                      circle(50, 50, 46, "#ff7b8a", width=3, color=darker("#ff7b8a", 0.45)) +
                      path("M 32 32 L 68 68 M 68 32 L 32 68", width=12, color=WHITE), 100, 104)
    s["icon_cash"] = (coin(48, 46, 42, "c"), 96, 96)
    s["icon_video"] = ('<rect x="4" y="4" width="56" height="56" rx="14" fill="%s" stroke="%s" stroke-width="3"/>' % (
        ORANGE, darker(ORANGE, 0.45)) + video_icon(30, 32, 17), 64, 64)
    s["icon_star"] = ('<polygon points="%s" fill="#ffd84a" stroke="#d09a10" stroke-width="3" stroke-linejoin="round"/>'
                      % star_points(32, 34, 28, 13), 64, 64)
    s["stage_dot_on"] = (circle(24, 24, 19, PINK, width=3, color=darker(PINK, 0.45)) +
                         circle(18, 18, 6, WHITE, line=False, extra='opacity="0.8"'), 48, 48)
    s["stage_dot_off"] = (circle(24, 24, 19, "#ffffff", width=3, color="#c9bdd6"), 48, 48)
    # 9-slice friendly: straight edges between 56 px corners
    s["panel_bg"] = ('<rect x="4" y="10" width="152" height="146" rx="44" fill="#e9d8f0"/>'
                     '<rect x="4" y="4" width="152" height="146" rx="44" fill="#ffffff" stroke="%s" stroke-width="6"/>'
                     % "#ffb8d2", 160, 160)
    s["slot_frame"] = ('<rect x="6" y="10" width="188" height="184" rx="32" fill="#eadcf2"/>'
                       '<rect x="6" y="6" width="188" height="184" rx="32" fill="#ffffff" stroke="#e2d2ee" stroke-width="5"/>',
                       200, 200)
    s["slot_frame_selected"] = ('<rect x="2" y="2" width="196" height="196" rx="36" fill="none" stroke="#fff1a8" stroke-width="6"/>'
                                '<rect x="8" y="8" width="184" height="184" rx="30" fill="#fff7fb" stroke="%s" stroke-width="8"/>'
                                % GREEN + circle(168, 32, 22, GREEN, width=3, color=darker(GREEN, 0.45)) +
                                path("M 157 32 l 8 8 l 14 -16", width=6, color=WHITE), 200, 200)
    s["slot_lock"] = ('<rect x="0" y="0" width="200" height="200" rx="32" fill="#4a2f3f" opacity="0.35"/>' +
                      padlock(100, 96, 50), 200, 200)
    s["badge_video"] = ('<rect x="3" y="3" width="94" height="58" rx="29" fill="%s" stroke="%s" stroke-width="3"/>' % (
        ORANGE, darker(ORANGE, 0.45)) + video_icon(50, 32, 20), 100, 64)
    s["badge_cash"] = ('<rect x="3" y="3" width="134" height="58" rx="29" fill="#fff7d6" stroke="#e0b040" stroke-width="3"/>' +
                       coin(32, 32, 24, "b"), 140, 64)
    s["badge_star"] = ('<rect x="3" y="3" width="134" height="58" rx="29" fill="#fff7d6" stroke="#e0b040" stroke-width="3"/>'
                       '<polygon points="%s" fill="#ffd84a" stroke="#d09a10" stroke-width="2.5" stroke-linejoin="round"/>'
                       % star_points(32, 33, 24, 11), 140, 64)
    s["badge_iap"] = ('<rect x="3" y="3" width="134" height="58" rx="29" fill="#e8f7ff" stroke="#6fb6e8" stroke-width="3"/>'
                      '<path d="M 16 24 L 48 24 L 44 52 L 20 52 Z" fill="#8fd3ff" stroke="#3d7fb0" stroke-width="3" '
                      'stroke-linejoin="round"/>' + path("M 24 26 Q 24 12 32 12 Q 40 12 40 26", width=3, color="#3d7fb0"),
                      140, 64)
    s["circle"] = ('<circle cx="32" cy="32" r="30" fill="#ffffff"/>', 64, 64)
    s["sparkle"] = ('<defs>%s</defs>' % radial("sg", [("0", "#fff6b0", 0.9), ("1", "#fff6b0", 0)]) +
                    '<circle cx="48" cy="48" r="40" fill="url(#sg)"/>'
                    '<polygon points="%s" fill="#ffffff"/>' % star_points(48, 48, 44, 9, 4, rot=0) +
                    '<polygon points="%s" fill="#ffffff" opacity="0.8"/>' % star_points(48, 48, 22, 6, 4, rot=45), 96, 96)
    # a dashed outline texture: two dashes per tile, each a white core in a solid dark rim, so it reads on
    # fair and dark skin alike (the rim on the light, the core on the dark)
    s["outline_dash"] = ('<rect x="1" y="1" width="28" height="14" rx="7" fill="#3a2233" opacity="0.95"/>'
                         '<rect x="33" y="1" width="28" height="14" rx="7" fill="#3a2233" opacity="0.95"/>'
                         '<rect x="5" y="5" width="20" height="6" rx="3" fill="#ffffff"/>'
                         '<rect x="37" y="5" width="20" height="6" rx="3" fill="#ffffff"/>', 64, 16)
    # the tutorial hand: fingertip at the picture's centre, so the default pivot points with it
    s["hand_pointer"] = (tools.hand("u", tip=(300, 300)), 600, 600)
    return s


NINE_SLICE = {"panel_bg": 56, "slot_frame": 40, "slot_frame_selected": 40}


def make(write, place):
    for name, (body, w, h) in sprites().items():
        write("art/Sprites/UI/%s.svg" % name, svg_doc(body, 0, 0, w, h))
