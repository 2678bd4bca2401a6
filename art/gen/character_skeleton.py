"""The character's skeleton: bones, slots, skins per look and animations."""
from . import character as ch
from . import clothes
from . import hair
from .common import world_x, world_y

# The level's skin slots: position -> (first half of the skin name, what it changes). A skin of slot i is
# named "<first half>/<look>"; the option groups write the second half (see the README of Skeletons).
SKIN_SLOTS = [
    ("Body", "shoulders, arms and neck"),
    ("Hair", "hair, back and front (option group 2)"),
    ("Eyebrow", "both eyebrows (option group 4)"),
    ("EyeL", "screen-left eye (option group 6)"),
    ("EyeR", "screen-right eye (option group 6)"),
    ("Face", "face, ears and nose"),
    ("Blush", "cheek blush"),
    ("LashCloseL", "screen-left shut eye, shown while blinking (option group 1)"),
    ("LashCloseR", "screen-right shut eye, shown while blinking (option group 1)"),
    ("LashL", "screen-left eyelashes (option group 1)"),
    ("LashR", "screen-right eyelashes (option group 1)"),
    ("Eyeshadow", "eyeshadow on both lids"),
    ("Top", "the top they wear"),
    ("Mud", "dirt on the face: mud, sand, soot, frost, or face paint"),
    ("Spots", "spots or bug bites on the face"),
    ("Lipstick", "the mouth and its lipstick (option group 3)"),
    ("Accessory", "headband, tiara, flower, necklace, sunglasses, veil, beanie or crown"),
    ("Earring", "both earrings (option group 5)"),
]

BONES = [
    # name, parent, canvas x, canvas y
    ("root", None, 500, 700),
    ("body", "root", 500, 1650),
    ("top", "body", 500, 1250),
    ("chest", "body", 500, 980),
    ("neck", "body", 500, 880),
    ("head", "neck", 500, 760),
    ("face", "head", 500, 480),
    ("hair", "head", ch.HAIR_TOP[0], ch.HAIR_TOP[1]),
    ("hat", "head", 500, 120),
    ("eye_L", "head", ch.EYE_L[0], ch.EYE_L[1]),
    ("eye_R", "head", ch.mirror_x(ch.EYE_L[0]), ch.EYE_L[1]),
    ("brow_L", "head", ch.BROW_L[0], ch.BROW_L[1]),
    ("brow_R", "head", ch.mirror_x(ch.BROW_L[0]), ch.BROW_L[1]),
    ("nose", "head", ch.NOSE[0], ch.NOSE[1]),
    ("mouth", "head", ch.MOUTH[0], ch.MOUTH[1]),
    ("cheek_L", "head", ch.CHEEK_L[0], ch.CHEEK_L[1]),
    ("cheek_R", "head", ch.mirror_x(ch.CHEEK_L[0]), ch.CHEEK_L[1]),
    ("ear_L", "head", ch.EAR_L[0], ch.EAR_L[1]),
    ("ear_R", "head", ch.mirror_x(ch.EAR_L[0]), ch.EAR_L[1]),
    ("earring_L", "head", ch.LOBE_L[0], ch.LOBE_L[1]),
    ("earring_R", "head", ch.mirror_x(ch.LOBE_L[0]), ch.LOBE_L[1]),
]

SLOTS = [
    # draw order, back to front: name, bone, setup attachment
    ("hair_back", "hair", "hair_back"),
    ("body", "body", "body"),
    ("top", "top", "top"),
    ("necklace", "chest", "necklace"),
    ("ear_L", "ear_L", "ear"),
    ("ear_R", "ear_R", "ear"),
    ("face", "head", "face"),
    ("spots", "head", "spots"),
    ("blush", "head", "blush"),
    ("mud", "head", "mud"),
    ("eyeshadow_L", "eye_L", "eyeshadow"),
    ("eyeshadow_R", "eye_R", "eyeshadow"),
    ("eye_L", "eye_L", "eye"),
    ("eye_R", "eye_R", "eye"),
    ("lash_L", "eye_L", "lash"),
    ("lash_R", "eye_R", "lash"),
    ("brow_L", "brow_L", "brow"),
    ("brow_R", "brow_R", "brow"),
    ("nose", "nose", "nose"),
    ("mouth", "mouth", "mouth"),
    ("earring_L", "earring_L", "earring"),
    ("earring_R", "earring_R", "earring"),
    ("hair_front", "hair", "hair_front"),
    ("accessory", "hat", "accessory"),
]

EYELASH_LOOKS = [2, 3, 4, 5, 6, 7]     # option looks Eyelash_2 .. Eyelash_7 (look i -> i + 2)
EYEBROWS = ["Eyebrow_Natural", "Eyebrow_Arched", "Eyebrow_Bold", "Eyebrow_Thin", "Eyebrow_Feather",
            "Eyebrow_Straight"]
EARRINGS = ["Earring_Stud", "Earring_Hoop", "Earring_Drop", "Earring_Pearl", "Earring_Star", "Earring_Diamond",
            "Earring_Feather"]

DEFAULT_LOOK = {
    "Body": "Default", "Hair": "Hair_Bob", "Eyebrow": "Eyebrow_Natural", "EyeL": "Eyes_Brown", "EyeR": "Eyes_Brown",
    "Face": "Default", "Blush": "None", "LashCloseL": "Default", "LashCloseR": "Default", "LashL": "Default",
    "LashR": "Default", "Eyeshadow": "None", "Top": "Tee", "Mud": "None", "Spots": "None", "Lipstick": "Natural",
    "Accessory": "None", "Earring": "None",
}


def default_look(person):
    """The everyday look of `person`: the young woman's, in their own hair and top."""
    return dict(DEFAULT_LOOK, Hair=person.default_hair, Top=person.default_top)


def parts():
    """Every sprite of the character: name -> SVG body in canvas coordinates."""
    p = {}
    p["body"] = ch.body()
    p["face"] = ch.face()
    p["ear"] = ch.ear()
    p["nose"] = ch.nose()
    for c, col in ch.IRIS.items():
        p["eye_%s" % c.lower()] = ch.eye(col)
    p["lash_default"] = ch.lash_open("Default")
    for n in EYELASH_LOOKS:
        p["lash_%d" % n] = ch.lash_open(str(n))
    p["lash_closed_default"] = ch.lash_closed("Default")
    p["lash_closed"] = ch.lash_closed("Made")
    for b in EYEBROWS + ["Messy"]:
        p["brow_%s" % b.replace("Eyebrow_", "").lower()] = ch.brow(b.replace("Eyebrow_", ""))
    for c, col in ch.EYESHADOW.items():
        p["eyeshadow_%s" % c.lower()] = ch.eyeshadow(col)
    for c, col in ch.BLUSH.items():
        p["blush_%s" % c.lower()] = ch.blush(col)
    for name in ch.LIPS:
        p["mouth_%s" % name.replace("Lipstick_", "").lower()] = ch.mouth(name)
    for e in EARRINGS:
        p["earring_%s" % e.replace("Earring_", "").lower()] = ch.earring(e)
    for name, draw in ch.DIRT.items():
        p["mud" if name == "Face" else "mud_" + name.lower()] = draw()
    for name, draw in ch.SPOTS.items():
        p["spots" if name == "Acne" else "spots_" + name.lower()] = draw()
    for s in hair.STYLES:
        key = s.replace("Hair_", "").lower()
        p["hair_back_%s" % key] = hair.back(s)
        p["hair_front_%s" % key] = hair.front(s)
    for t in clothes.TOPS:
        p["top_%s" % t.lower()] = clothes.top(t)
    for a in clothes.ACCESSORIES:
        p["accessory_%s" % a.lower()] = clothes.accessory(a)
    return p


def build(sb, P, lash_templates, look=None):
    """Fills the builder: P maps part names to placed Parts; `look` is the everyday look of the "default"
    skin (the young woman's if not given)."""
    look = look or DEFAULT_LOOK
    for name, parent, x, y in BONES:
        sb.bone(name, parent, world_x(x), world_y(y))
    for name, bone, att in SLOTS:
        sb.slot(name, bone, att)

    def both(skin, slot, att, part):
        sb.attach(skin, slot + "_L", att, part)
        sb.attach(skin, slot + "_R", att, part, mirror=True)

    sb.attach("Body/Default", "body", "body", P["body"])
    for s in hair.STYLES:
        key = s.replace("Hair_", "").lower()
        sb.attach("Hair/" + s, "hair_back", "hair_back", P["hair_back_" + key])
        sb.attach("Hair/" + s, "hair_front", "hair_front", P["hair_front_" + key])
    for b in EYEBROWS + ["Messy"]:
        both("Eyebrow/" + b, "brow", "brow", P["brow_" + b.replace("Eyebrow_", "").lower()])
    for c in ch.IRIS:
        # both eyes use the same picture unmirrored, so the highlights agree
        sb.attach("EyeL/Eyes_" + c, "eye_L", "eye", P["eye_" + c.lower()])
        part = P["eye_" + c.lower()]
        bx, by = sb.bone_world["eye_L"]
        rx, ry = sb.bone_world["eye_R"]
        shifted = type(part)(part.image, part.box)
        shifted.cx, shifted.cy = part.cx + (rx - bx), part.cy + (ry - by)
        sb.attach("EyeR/Eyes_" + c, "eye_R", "eye", shifted)
    sb.attach("Face/Default", "face", "face", P["face"])
    both("Face/Default", "ear", "ear", P["ear"])
    sb.attach("Face/Default", "nose", "nose", P["nose"])
    sb.empty_skin("Blush/None")
    for c in ch.BLUSH:
        sb.attach("Blush/" + c, "blush", "blush", P["blush_" + c.lower()])
    # Shut and open eyelashes share a slot under two attachment names; the idle blink keys between them.
    for side, mirror in (("L", False), ("R", True)):
        sb.attach("LashClose%s/Default" % side, "lash_" + side, "lash_closed", P["lash_closed_default"], mirror)
        sb.attach("Lash%s/Default" % side, "lash_" + side, "lash", P["lash_default"], mirror)
        for L in lash_templates:
            sb.attach("LashClose%s/Eyelash_Close_lv%d_2" % (side, L), "lash_" + side, "lash_closed", P["lash_closed"],
                      mirror)
            for n in EYELASH_LOOKS:
                sb.attach("Lash%s/Eyelash_lv%d_%d" % (side, L, n), "lash_" + side, "lash", P["lash_%d" % n], mirror)
    sb.empty_skin("Eyeshadow/None")
    for c in ch.EYESHADOW:
        both("Eyeshadow/" + c, "eyeshadow", "eyeshadow", P["eyeshadow_" + c.lower()])
    for t in clothes.TOPS:
        sb.attach("Top/" + t, "top", "top", P["top_" + t.lower()])
    sb.empty_skin("Mud/None")
    for name in ch.DIRT:
        sb.attach("Mud/" + name, "mud", "mud", P["mud" if name == "Face" else "mud_" + name.lower()])
    sb.empty_skin("Spots/None")
    for name in ch.SPOTS:
        sb.attach("Spots/" + name, "spots", "spots", P["spots" if name == "Acne" else "spots_" + name.lower()])
    for name in ch.LIPS:
        sb.attach("Lipstick/" + name, "mouth", "mouth", P["mouth_" + name.replace("Lipstick_", "").lower()])
    sb.empty_skin("Accessory/None")
    for a in clothes.ACCESSORIES:
        sb.attach("Accessory/" + a, clothes.ACCESSORY_SLOT[a], clothes.ACCESSORY_SLOT[a], P["accessory_" + a.lower()])
    sb.empty_skin("Earring/None")
    for e in EARRINGS:
        both("Earring/" + e, "earring", "earring", P["earring_" + e.replace("Earring_", "").lower()])

    # "default": the everyday look, for a character shown without a level (menus, previews).
    default = {}
    for origin, name in look.items():
        for slot, atts in sb.skins[origin + "/" + name].items():
            default.setdefault(slot, {}).update(atts)
    sb.skins = {"default": default, **sb.skins}

    sb.animations["idle"] = idle()
    sb.animations["still"] = still()
    sb.animations["happy"] = happy()


def _keys(*pairs, **kw):
    return [dict(time=t, **v) for t, v in pairs]


def idle():
    blink_at, blink_len = 2.6, 0.14
    lash = [{"time": 0, "name": "lash"}, {"time": blink_at, "name": "lash_closed"},
            {"time": blink_at + blink_len, "name": "lash"}]
    eye = [{"time": 0, "name": "eye"}, {"time": blink_at, "name": None}, {"time": blink_at + blink_len, "name": "eye"}]
    return {
        "duration": 4,
        "bones": {
            "body": {"scale": [{"time": 0, "x": 1, "y": 1}, {"time": 1, "x": 1.004, "y": 1.01},
                               {"time": 2, "x": 1, "y": 1}, {"time": 3, "x": 1.004, "y": 1.01},
                               {"time": 4, "x": 1, "y": 1}]},
            "head": {"rotate": [{"time": 0, "value": 0}, {"time": 1, "value": 2}, {"time": 2, "value": 0},
                                {"time": 3, "value": -2}, {"time": 4, "value": 0}]},
            "earring_L": {"rotate": [{"time": 0, "value": 0}, {"time": 1, "value": -5}, {"time": 2, "value": 0},
                                     {"time": 3, "value": 5}, {"time": 4, "value": 0}]},
            "earring_R": {"rotate": [{"time": 0, "value": 0}, {"time": 1, "value": -5}, {"time": 2, "value": 0},
                                     {"time": 3, "value": 5}, {"time": 4, "value": 0}]},
        },
        "slots": {
            "lash_L": {"attachment": lash}, "lash_R": {"attachment": lash},
            "eye_L": {"attachment": eye}, "eye_R": {"attachment": eye},
        },
    }


def still():
    """Only the blink: for steps whose scratch surfaces lie on the face and must stay on it."""
    a = idle()
    return {"duration": a["duration"], "slots": a["slots"]}


def happy():
    """A pleased little bounce with shut, smiling eyes; for the moment a step is done."""
    lash = [{"time": 0, "name": "lash_closed"}, {"time": 0.7, "name": "lash"}]
    eye = [{"time": 0, "name": None}, {"time": 0.7, "name": "eye"}]
    return {
        "duration": 1,
        "bones": {
            "body": {"scale": [{"time": 0, "x": 1, "y": 1}, {"time": 0.15, "x": 1.02, "y": 0.98},
                               {"time": 0.35, "x": 0.99, "y": 1.03}, {"time": 0.6, "x": 1, "y": 1}]},
            "head": {"rotate": [{"time": 0, "value": 0}, {"time": 0.3, "value": 6}, {"time": 0.6, "value": -3},
                                {"time": 1, "value": 0}]},
        },
        "slots": {
            "lash_L": {"attachment": lash}, "lash_R": {"attachment": lash},
            "eye_L": {"attachment": eye}, "eye_R": {"attachment": eye},
        },
    }
