"""The consent dialog's shield and the force-update popup's icon, at their pixel size on the
1080 x 1920 reference canvas."""
from .common import svg_doc

PLUM = "#4a2f3f"


def shield():
    # a lilac shield with a soft highlight, a white check in its middle and a small heart above it
    body = [
        '<defs><linearGradient id="s" x1="0" y1="0" x2="0" y2="1">'
        '<stop offset="0" stop-color="#8f7ff0"/><stop offset="1" stop-color="#5c4cc4"/></linearGradient></defs>',
        '<path d="M 95 10 L 175 40 Q 178 140 95 210 Q 12 140 15 40 Z" fill="url(#s)" stroke="%s" '
        'stroke-width="5" stroke-linejoin="round"/>' % PLUM,
        '<path d="M 95 26 L 160 50 Q 160 80 150 104 Q 120 60 95 26 Z" fill="#ffffff" opacity="0.22"/>',
        '<path d="M 56 112 L 84 140 L 138 82" fill="none" stroke="#ffffff" stroke-width="17" '
        'stroke-linecap="round" stroke-linejoin="round"/>',
        '<path d="M 95 66 C 86 54 70 60 76 72 C 80 79 95 86 95 86 C 95 86 110 79 114 72 C 120 60 104 54 95 66 Z" '
        'fill="#f778a8"/>',
    ]
    return svg_doc("\n".join(body), 0, 0, 190, 220)


def update_icon():
    # two arrows chasing each other round a pink disc: a new version on its way
    body = [
        '<circle cx="130" cy="130" r="120" fill="#f578a9" stroke="%s" stroke-width="6"/>' % PLUM,
        '<circle cx="130" cy="130" r="96" fill="#ffe3ee"/>',
        '<path d="M 70 118 A 62 62 0 0 1 182 96" fill="none" stroke="#5c4cc4" stroke-width="20" stroke-linecap="round"/>',
        '<path d="M 162 62 L 200 92 L 158 114 Z" fill="#5c4cc4" stroke="#5c4cc4" stroke-width="6" stroke-linejoin="round"/>',
        '<path d="M 190 142 A 62 62 0 0 1 78 164" fill="none" stroke="#5c4cc4" stroke-width="20" stroke-linecap="round"/>',
        '<path d="M 98 198 L 60 168 L 102 146 Z" fill="#5c4cc4" stroke="#5c4cc4" stroke-width="6" stroke-linejoin="round"/>',
    ]
    return svg_doc("\n".join(body), 0, 0, 260, 260)


def make(write, place):
    write("art/Sprites/Consent/shield.svg", shield())
    write("art/Sprites/Consent/update.svg", update_icon())
