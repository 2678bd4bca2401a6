"""The three people the game dresses up, each described by what sets them apart.

Every person shares the same canvas and the same feature anchors (character.py): the face's centre,
eyes, lids, cheeks, lips, ears and the top's area sit at the same place on all of them, so a level's
target areas fit whoever it shows. What changes is the face's outline and marks, the skin tone, the
brows' colour and weight, the body's width, the natural lips and the hair worn by default.
"""


class Person:
    def __init__(self, name, skin, skin_shade, skin_deep, face_d, lips, brow_color, brow_weight=1.0,
                 body_width=1.0, neck_half=54, default_hair="Hair_Bob", default_top="Tee", marks="", lip_height=1.0,
                 what=""):
        self.name = name                  # skeleton name: Skeletons/<name>, sprites under Sprites/<name>/
        self.skin = skin
        self.skin_shade = skin_shade      # the face's rim shading and the neck's shadow
        self.skin_deep = skin_deep        # creases: ear, knuckles, lid line
        self.face_d = face_d              # the face's outline in canvas pixels
        self.lips = lips                  # the natural mouth's colour
        self.brow_color = brow_color
        self.brow_weight = brow_weight    # brows drawn this many times as thick
        self.body_width = body_width      # shoulders, arms and tops widened about the middle by this
        self.neck_half = neck_half        # half the neck's width in pixels
        self.default_hair = default_hair
        self.default_top = default_top
        self.marks = marks                # "lines" (crow's feet, smile lines) or "jaw" (jaw and chin shading)
        self.lip_height = lip_height      # the own-colour mouths drawn this many times as full
        self.what = what                  # one line for the README


# The young woman: a soft oval face, pale skin, a brown bob.
CHARACTER = Person(
    "Character", "#ffdcc8", "#f5c3aa", "#e7a48b",
    "M 500 188 C 652 188 748 290 748 452 C 748 604 662 726 566 772 Q 500 800 434 772 "
    "C 338 726 252 604 252 452 C 252 290 348 188 500 188 Z",
    "#e99b98", "#5c3a2e",
    what="the young woman: a soft oval face, fair skin, a brown bob and a mint tee")

# The older woman: a rounder, fuller face with laughter lines, warm brown skin, silver hair, fuller figure.
CHARACTER2 = Person(
    "Character2", "#c98d66", "#b67a55", "#93593c",
    "M 500 190 C 656 190 750 292 750 456 C 750 610 676 722 580 770 Q 500 806 420 770 "
    "C 324 722 250 610 250 456 C 250 292 344 190 500 190 Z",
    "#b56a62", "#7d6a66", brow_weight=0.9, body_width=1.05, neck_half=58, default_hair="Hair_Silver",
    default_top="Sweater", marks="lines",
    what="the older woman: a rounder face with laughter lines, warm brown skin, silver hair, a fuller figure")

# The young man: a squarer face with a strong jaw, light-brown skin, a short crop, broad shoulders.
CHARACTER3 = Person(
    "Character3", "#e6b48e", "#d69f78", "#b97c58",
    "M 500 186 C 656 186 750 288 750 452 C 750 560 742 640 714 702 Q 672 770 584 800 Q 500 822 416 800 "
    "Q 328 770 286 702 C 258 640 250 560 250 452 C 250 288 344 186 500 186 Z",
    "#c98a7e", "#3b2620", brow_weight=1.35, body_width=1.08, neck_half=66, default_hair="Hair_Crop",
    default_top="Flannel", marks="jaw", lip_height=0.7,
    what="the young man: a squarer face with a strong jaw, light-brown skin, a short crop, broad shoulders")

PEOPLE = [CHARACTER, CHARACTER2, CHARACTER3]
