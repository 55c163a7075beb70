"""The pictures several screens and games share: the 16 items, the side
buttons and the star of the bursts; and the register every picture goes
into.

Each picture is registered with the layout facts it was sized for;
build_pictures.py writes them, and the README's size table is generated
from the same list.
Positions below are in design space (origin bottom-left, y up) unless a
comment says picture pixels (origin top-left, y down)."""

import csv
import math
import os

import cairo

from art import (PAL, canvas, circle, draw_emoji, ellipse, mask_picture,
                 picture_box, rgb, rrect, rounded_star, set_source_picture,
                 shade, size, star_path)

PICTURES = []  # (file name, surface, sized for)
PLACEMENT_CSV = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                             "..", "..", "games", "dressup", "placement.csv")


GAMES_CSV = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                         "..", "..", "games", "games.csv")


def games():
    """The games list, one dict per game in scene-code order (the picker's
    icon order): code, name and icon, the centre of its picker icon
    LevelN.png in design points (y up). The program's own list is checked
    against this file by its tests."""
    with open(GAMES_CSV) as f:
        lines = [ln for ln in f if not ln.startswith("#")]
    def number(text):
        value = float(text)
        return int(value) if value.is_integer() else value
    return [{"code": int(r["code"]), "name": r["name"],
             "icon": (number(r["icon_x"]), number(r["icon_y"]))}
            for r in csv.DictReader(lines)]


def register(name, surf, sized_for):
    PICTURES.append((name, surf, sized_for))


def dressup_placement():
    """The dress-up placement table, one dict per figure in list order:
    item, slot1, slot2, slot3 and figure (x, y), scale, rotation and
    slot2_rotation."""
    with open(PLACEMENT_CSV) as f:
        lines = [ln for ln in f if not ln.startswith("#")]
    rows = []
    for r in csv.DictReader(lines):
        row = {"item": int(r["item"])}
        for key in ("slot1", "slot2", "slot3", "figure"):
            row[key] = (float(r[key + "_x"]), float(r[key + "_y"]))
        for key in ("scale", "rotation", "slot2_rotation"):
            row[key] = float(r[key])
        rows.append(row)
    return rows


# --------------------------------------------------------------- items
# The 16 shared things. Items 4, 5, 10, 11 and 15 lie diagonally, the way
# the dress-up game turns them back upright (-30 to -45 degrees).
ITEMS = {
    1: "red-apple", 2: "strawberry", 3: "pear", 4: "carrot",
    5: "ear-of-corn", 6: "egg", 7: "cupcake", 8: "mushroom",
    9: "balloon", 10: "rocket", 11: "crayon", 12: "tangerine",
    13: "lemon", 14: "cactus", 15: "pencil", 16: "soccer-ball",
}
# Degrees that stand the diagonal ones upright (for the puzzle figures).
UPRIGHT = {4: -45, 5: -40, 10: -45, 11: -45, 15: -45}
ITEM_SIZE = 200
# Dress-up stage: for each figure the row of its placement table
# (slot 1 y, figure y, figure scale, figure rotation), read from the game's
# own data file. The hats put their
# brim HAT_BRIM above slot 1 and the legs of the feet items reach
# LEG_TOP above the fixed feet slot at y = 105.6, so each item's content is
# drawn between those two lines (in the figure's upright frame): then every
# hat, pair of glasses, mouth and pair of legs lands on every figure.
FEET_Y = 105.6
HAT_BRIM = 50
LEG_TOP = 100
STAGE_ROWS = {row["item"]: (row["slot1"][1], row["figure"][1],
                             row["scale"], row["rotation"])
              for row in dressup_placement()}


def item_fit(n):
    """(top, bottom, rotation) of item n's content in picture pixels."""
    if n not in STAGE_ROWS:
        return 15, 185, 0
    slot1, fig_y, scale, rot = STAGE_ROWS[n]
    top = ITEM_SIZE / 2 - (slot1 + HAT_BRIM - 6 - fig_y) / scale
    bottom = ITEM_SIZE / 2 + (fig_y - FEET_Y - LEG_TOP + 4) / scale
    return max(top, 3), min(bottom, 198), rot


ITEM_COLOURS = {
    1: PAL["red"], 2: PAL["pink"], 3: PAL["green"], 4: PAL["orange"],
    5: PAL["yellow"], 6: PAL["orange"], 7: PAL["pink"], 8: PAL["red"],
    9: PAL["red"], 10: PAL["blue"], 11: PAL["green"], 12: PAL["orange"],
    13: PAL["yellow"], 14: PAL["green"], 15: PAL["orange"],
    16: PAL["blue"],
}


def draw_item(c, n, cx, cy, size, upright=False, sx=1.0, sy=1.0):
    rot = UPRIGHT.get(n, 0) if upright else 0
    draw_emoji(c, ITEMS[n], cx, cy, size, rot_deg=rot, sx=sx, sy=sy)


def item_picture(n):
    """Item n drawn between its dress-up lines (see item_fit)."""
    from art import EMOJI_BASE, content_box, emoji
    top, bottom, rot = item_fit(n)
    x0, y0, x1, y1 = content_box(emoji(ITEMS[n], EMOJI_BASE))
    bw, bh = x1 - x0, y1 - y0
    a = math.radians(rot)
    # Height of the content in the figure's upright (world) frame.
    up_h = abs(bw * math.sin(a)) + abs(bh * math.cos(a))
    k = (bottom - top) / up_h
    # Keep the content inside the canvas on the picture's own axes.
    cw = abs(bw * math.cos(a)) + abs(bh * math.sin(a))
    k = min(k, 196 / max(bw, bh), 196 / cw)
    mid = (top + bottom) / 2 - ITEM_SIZE / 2
    # The centre offset is vertical in the world, so turn it back by rot.
    ox, oy = mid * math.sin(a), mid * math.cos(a)
    s, c = canvas(ITEM_SIZE, ITEM_SIZE)
    c.translate(ITEM_SIZE / 2 + ox, ITEM_SIZE / 2 + oy)
    paint_emoji(c, n, k, (x0, y0, x1, y1))
    return s


def paint_emoji(c, n, k, box):
    """Item n's emoji scaled by k, the middle of its content box (emoji
    pixels) at the current origin."""
    from art import emoji_raster
    x0, y0, x1, y1 = box
    c.scale(k, k)
    c.translate(-(x0 + (x1 - x0) / 2), -(y0 + (y1 - y0) / 2))
    set_source_picture(c, emoji_raster(ITEMS[n]))
    c.get_source().set_filter(cairo.FILTER_BEST)
    c.paint()


def outlined_item(n, w, h, box_w, box_h, cx, bottom=None, cy=None,
                  rim=4.0, colour=PAL["ink"]):
    """Item n standing upright on a w x h canvas, fitted with its outline
    into box_w x box_h, centred on x = cx and either standing on `bottom`
    or centred on `cy` (picture pixels): the outline keeps a small thing
    readable on any shelf or card."""
    from art import EMOJI_BASE, content_box, emoji
    rot = math.radians(UPRIGHT.get(n, 0))
    x0, y0, x1, y1 = content_box(emoji(ITEMS[n], EMOJI_BASE))
    bw, bh = x1 - x0, y1 - y0
    rw = abs(bw * math.cos(rot)) + abs(bh * math.sin(rot))
    rh = abs(bw * math.sin(rot)) + abs(bh * math.cos(rot))
    fit_w, fit_h = box_w - 2 * rim, box_h - 2 * rim
    k = min(fit_w / rw, fit_h / rh)

    def draw(x, y):
        thing, c = canvas(w, h)
        c.translate(x, y)
        c.rotate(rot)
        paint_emoji(c, n, k, (x0, y0, x1, y1))
        return thing
    # Drawn at the canvas centre and measured (a turned thing's box is
    # smaller than its emoji's box turned), enlarged to fill the box, then
    # drawn where its box belongs.
    bx0, by0, bx1, by1 = picture_box(draw(w / 2, h / 2))
    k *= min(fit_w / (bx1 - bx0), fit_h / (by1 - by0))
    bx0, by0, bx1, by1 = picture_box(draw(w / 2, h / 2))
    ty = (cy if cy is not None else bottom - rim - (by1 - by0) / 2)
    thing = draw(w / 2 + cx - (bx0 + bx1) / 2, h / 2 + ty - (by0 + by1) / 2)
    if rim <= 0:
        return thing
    # The outline: the thing's shape stamped around a circle of radius rim.
    s, c = canvas(w, h)
    rgb(c, colour)
    for i in range(24):
        a = 2 * math.pi * i / 24
        mask_picture(c, thing, rim * math.cos(a), rim * math.sin(a))
    set_source_picture(c, thing)
    c.paint()
    return s


def silhouette(src, colour, alpha, scale):
    """src's shape filled with one colour, scaled about the centre."""
    w, h = size(src)
    s, c = canvas(w, h)
    c.translate(w / 2, h / 2)
    c.scale(scale, scale)
    c.translate(-w / 2, -h / 2)
    rgb(c, colour, alpha)
    mask_picture(c, src)
    return s


def make_items():
    for n in range(1, 17):
        register("SZ_Items%d.png" % n, item_picture(n),
                 "content up to 196: counting, basket and pan pictures are "
                 "scaled to 100 wide, panel pictures to 111; 0.6 in hidden "
                 "shapes and on memory cards, 0.5 in the messy room, 0.65 "
                 "and 0.7 at the train, 1.0/0.85/0.7 in size match, fitted "
                 "to 140x120 in the tubes, 140 in the dress-up list and 1.2 "
                 "to 2 on its stage (see Pictures above)")


# -------------------------------------------------------------- buttons
BUTTON = 96


def button_base(colour):
    s, c = canvas(BUTTON, BUTTON)
    r = BUTTON / 2
    circle(c, r, r + 3, r - 3)
    rgb(c, PAL["ink"], 0.25)
    c.fill()
    circle(c, r, r, r - 4)
    rgb(c, PAL["white"])
    c.fill()
    circle(c, r, r, r - 10)
    rgb(c, colour)
    c.fill()
    # A soft highlight on the upper left, flat style.
    ellipse(c, r - 12, r - 18, 20, 11)
    rgb(c, PAL["white"], 0.28)
    c.fill()
    rgb(c, PAL["white"])
    c.set_line_width(7)
    return s, c


def glyph_speaker(c):
    c.move_to(28, 40)
    c.line_to(38, 40)
    c.line_to(52, 28)
    c.line_to(52, 68)
    c.line_to(38, 56)
    c.line_to(28, 56)
    c.close_path()
    c.fill()


def glyph_note(c, double=True):
    c.set_line_width(5)
    ellipse(c, 38, 64, 8, 6.5)
    c.fill()
    c.move_to(45, 64)
    c.line_to(45, 30)
    c.stroke()
    if double:
        ellipse(c, 62, 58, 8, 6.5)
        c.fill()
        c.move_to(69, 58)
        c.line_to(69, 26)
        c.stroke()
        c.set_line_width(9)
        c.move_to(45, 32)
        c.line_to(69, 27)
        c.stroke()


def make_buttons():
    faces = {}

    s, c = button_base(PAL["orange"])
    for y in (36, 48, 60):
        c.move_to(32, y)
        c.line_to(64, y)
    c.stroke()
    faces["setting_Menu.png"] = s

    s, c = button_base(PAL["purple"])
    rrect(c, 24, 32, 36, 32, 7)
    c.fill()
    c.move_to(62, 48)
    c.line_to(74, 38)
    c.line_to(74, 58)
    c.close_path()
    c.fill()
    faces["setting_Video.png"] = s

    s, c = button_base(PAL["teal"])
    rrect(c, 24, 34, 48, 34, 8)
    c.fill()
    rrect(c, 38, 28, 20, 10, 3)
    c.fill()
    circle(c, 48, 51, 10)
    rgb(c, PAL["teal"])
    c.fill()
    circle(c, 48, 51, 5)
    rgb(c, PAL["white"])
    c.fill()
    faces["setting_Camera.png"] = s

    s, c = button_base(PAL["green"])
    c.set_line_width(9)
    c.move_to(66, 48)
    c.line_to(32, 48)
    c.stroke()
    c.move_to(46, 32)
    c.line_to(30, 48)
    c.line_to(46, 64)
    c.stroke()
    faces["setting_Back.png"] = s

    s, c = button_base(PAL["red"])
    c.set_line_width(10)
    c.move_to(34, 34)
    c.line_to(62, 62)
    c.move_to(62, 34)
    c.line_to(34, 62)
    c.stroke()
    faces["setting_Close.png"] = s

    s, c = button_base(PAL["blue"])
    c.move_to(48, 24)
    c.line_to(74, 46)
    c.line_to(66, 46)
    c.line_to(66, 70)
    c.line_to(30, 70)
    c.line_to(30, 46)
    c.line_to(22, 46)
    c.close_path()
    c.fill()
    rrect(c, 43, 54, 10, 16, 3)
    rgb(c, PAL["blue"])
    c.fill()
    faces["setting_Home.png"] = s

    s, c = button_base(PAL["pink"])
    for x, y in ((28, 28), (50, 28), (28, 50), (50, 50)):
        rrect(c, x, y, 18, 18, 5)
    c.fill()
    faces["setting_MoreApp.png"] = s

    s, c = button_base(PAL["yellow"])
    rounded_star(c, 48, 50, 24, 11)
    faces["setting_Rate.png"] = s

    s, c = button_base(PAL["teal"])
    c.set_line_width(6)
    c.move_to(34, 48)
    c.line_to(62, 32)
    c.move_to(34, 48)
    c.line_to(62, 64)
    c.stroke()
    for x, y in ((34, 48), (62, 32), (62, 64)):
        circle(c, x, y, 9)
    c.fill()
    faces["setting_Share.png"] = s

    s, c = button_base(PAL["orange"])
    glyph_speaker(c)
    c.set_line_width(5)
    c.arc(52, 48, 12, -0.9, 0.9)
    c.stroke()
    c.arc(52, 48, 21, -0.9, 0.9)
    c.stroke()
    faces["setting_Sound_On.png"] = s

    s, c = button_base(shade(PAL["orange"], 0.75))
    glyph_speaker(c)
    c.set_line_width(6)
    c.move_to(60, 40)
    c.line_to(74, 56)
    c.move_to(74, 40)
    c.line_to(60, 56)
    c.stroke()
    faces["setting_Sound_Off.png"] = s

    s, c = button_base(PAL["purple"])
    glyph_note(c)
    faces["setting_Music_On.png"] = s

    s, c = button_base(shade(PAL["purple"], 0.75))
    glyph_note(c)
    c.set_line_width(7)
    rgb(c, PAL["red"])
    c.move_to(26, 26)
    c.line_to(72, 72)
    c.stroke()
    faces["setting_Music_Off.png"] = s

    for name, surf in faces.items():
        register(name, surf,
                 "96x96; side columns 105 apart at x = 55 and 969 (713 in "
                 "portrait), y = 713/608/503; dress-up camera at x = 160")


# ---------------------------------------------------------------- star
def make_star():
    s, c = canvas(64, 64)
    # A gold star with a dark brown rim and a faint glow. The bursts tint
    # every particle with a random colour, which only ever darkens the
    # picture: the dark rim keeps the star's shape against a light sky at
    # every tint, and the gold inside shows against the rim.
    g = cairo.RadialGradient(32, 32, 4, 32, 32, 32)
    g.add_color_stop_rgba(0, 1, 0.9, 0.4, 0.35)
    g.add_color_stop_rgba(1, 1, 0.85, 0.3, 0)
    c.set_source(g)
    c.paint()
    star_path(c, 32, 33, 26, 11)
    c.set_line_width(6)
    rgb(c, (0.30, 0.14, 0.02))
    c.stroke_preserve()
    rgb(c, (1, 0.78, 0.16))
    c.fill()
    star_path(c, 30, 30, 12, 5)
    rgb(c, (1, 0.95, 0.65))
    c.fill()
    register("star1.png", s,
             "64x64 particle texture; the bursts draw each particle about 30 "
             "across, the small ones added onto the picture, the big one "
             "blended normally so it reads on light skies")
