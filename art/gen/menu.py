"""The menu's bottom-bar icons, in the same white-on-plum glyph style as the settings icons: 96 x 96."""
from .common import svg_doc
from .panels import glyph


def icon_levels():
    """A two-by-two grid of rounded tiles: the list of levels."""
    tiles = []
    for x in (16, 52):
        for y in (16, 52):
            tiles.append(("fill", "M %d %d L %d %d L %d %d L %d %d Z" % (x, y, x + 28, y, x + 28, y + 28, x, y + 28), 8))
    return glyph(tiles)


def icon_daily():
    """A gift box with its ribbon and bow."""
    lid = "M 12 34 L 84 34 L 84 50 L 12 50 Z"
    box = "M 18 50 L 78 50 L 78 84 L 18 84 Z"
    ribbon = "M 48 34 L 48 84"
    bow = "M 48 34 C 30 12 16 26 30 34 M 48 34 C 66 12 80 26 66 34"
    return glyph([("fill", box, 4), ("fill", lid, 4), ("line", ribbon, 6), ("line", bow, 6)])


def icon_rooms():
    """A little sofa: back, two arms and the seat."""
    back = "M 22 26 L 74 26 L 74 54 L 22 54 Z"
    seat = "M 10 50 L 86 50 L 86 72 L 10 72 Z"
    arms = "M 8 44 L 22 44 L 22 72 L 8 72 Z M 74 44 L 88 44 L 88 72 L 74 72 Z"
    legs = "M 16 72 L 16 82 M 80 72 L 80 82"
    return glyph([("fill", back, 8), ("fill", seat, 6), ("fill", arms, 6), ("line", legs, 6)])


def sprites():
    return {
        "UI/icon_levels": (icon_levels(), 96, 96),
        "UI/icon_daily": (icon_daily(), 96, 96),
        "UI/icon_rooms": (icon_rooms(), 96, 96),
    }


def make(write, place):
    for name, (body, w, h) in sprites().items():
        write("art/Sprites/%s.svg" % name, svg_doc(body, 0, 0, w, h))
