"""Every picture of the app: the shared item set and its derived sets, the
buttons, the props of each game and the backgrounds.

Each picture is registered with the layout facts it was sized for; build.py
writes them, and the README's size table is generated from the same list.
Positions below are in design space (origin bottom-left, y up) unless a
comment says picture pixels (origin top-left, y down)."""

import math

import cairo

from art import (PAL, canvas, circle, draw_emoji, ellipse, fill_stroke,
                 outlined_text, rgb, rrect, rounded_star, shade)

PICTURES = []  # (file name, surface, sized for)


def register(name, surf, sized_for):
    PICTURES.append((name, surf, sized_for))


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
# (slot 1 y, figure y, figure scale, figure rotation). The hats put their
# brim HAT_BRIM above slot 1 and the legs of the feet items reach
# LEG_TOP above the fixed feet slot at y = 105.6, so each item's content is
# drawn between those two lines (in the figure's upright frame): then every
# hat, pair of glasses, mouth and pair of legs lands on every figure.
FEET_Y = 105.6
HAT_BRIM = 50
LEG_TOP = 100
STAGE_ROWS = {
    3: (394.8, 342, 1.5, 0), 6: (399.6, 342, 1.5, 0),
    14: (408, 342, 2, 0), 16: (400.8, 342, 1.5, 0),
    2: (357.6, 366, 1.5, 0), 7: (373.2, 366, 1.5, 0),
    8: (421.2, 420, 1.5, 0), 9: (418.8, 385.2, 1.5, 0),
    12: (368.4, 366, 1.5, 0), 13: (333.6, 366, 1.5, 0),
    4: (382.8, 388.8, 1.2, -30), 5: (433.2, 403.2, 1.5, -30),
    10: (451.2, 403.2, 1.5, -35), 11: (438, 403.2, 1.5, -35),
    15: (372, 324, 1.5, -45),
}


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
    from art import content_box, emoji
    top, bottom, rot = item_fit(n)
    src = emoji(ITEMS[n], 512)
    x0, y0, x1, y1 = content_box(src)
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
    c.scale(k, k)
    c.translate(-(x0 + bw / 2), -(y0 + bh / 2))
    c.set_source_surface(src, 0, 0)
    c.get_source().set_filter(cairo.FILTER_BEST)
    c.paint()
    return s


def silhouette(src, colour, alpha, scale):
    """src's shape filled with one colour, scaled about the centre."""
    w, h = src.get_width(), src.get_height()
    s, c = canvas(w, h)
    c.translate(w / 2, h / 2)
    c.scale(scale, scale)
    c.translate(-w / 2, -h / 2)
    rgb(c, colour, alpha)
    c.mask_surface(src, 0, 0)
    return s


def make_items():
    for n in range(1, 17):
        item = item_picture(n)
        register("SZ_Items%d.png" % n, item,
                 "content up to 196: counting, basket and pan pictures are "
                 "scaled to 100 wide, panel pictures to 111; 0.6 in hidden "
                 "shapes and on memory cards, 0.5 in the messy room, 0.65 "
                 "and 0.7 at the train, 1.0/0.85/0.7 in size match, fitted "
                 "to 140x120 in the tubes, 140 in the dress-up list and 1.2 "
                 "to 2 on its stage (see Pictures above)")
        # The placed object is shown at scale 0.6 on its shadow (drawn at
        # scale 1), so the silhouette is drawn at 0.6 on the same canvas.
        register("S_Shadow%d.png" % n,
                 silhouette(item, (0.24, 0.20, 0.42), 0.82, 0.6),
                 "same 200x200 canvas as SZ_Items; the silhouette is 0.6 of "
                 "the item, which is the scale of the object dropped on it")
        register("S_PanelTool%d.png" % n, panel_tool(n),
                 "120x120 tile; panel places 130 apart at y = 657")
        register("Sort_Sticker%d.png" % n, sticker(n),
                 "84x84 sticker at (basket width / 2 + 70, basket height / 2"
                 " - 30) on the 280x200 basket")
        whole = puzzle_item(n)
        register("P_Item%d.png" % n, whole,
                 "300x450 whole figure at (512, 334); model scaled to 180 "
                 "on its larger side; eyes at (150, 195), smile at (150, 95)"
                 " from the bottom-left")
        for part in (1, 2, 3):
            register("P_Item%d_Part%d.png" % (n, part),
                     band(whole, part),
                     "same 300x450 canvas as P_Item; part 1, 2, 3 is the top, "
                     "middle, bottom 150-pixel band, under the hit areas at "
                     "(504, 482), (507, 335), (519, 197)")


def panel_tool(n):
    s, c = canvas(120, 120)
    rrect(c, 6, 10, 108, 104, 26)
    rgb(c, PAL["ink"], 0.18)
    c.fill()
    rrect(c, 5, 5, 110, 106, 26)
    fill_stroke(c, PAL["white"], shade(ITEM_COLOURS[n], 1.0), 6)
    rrect(c, 12, 10, 96, 94, 20)
    rgb(c, shade(ITEM_COLOURS[n], 1.75))
    c.fill()
    draw_item(c, n, 60, 57, 84)
    return s


def sticker(n):
    s, c = canvas(84, 84)
    circle(c, 42, 44, 36)
    rgb(c, PAL["ink"], 0.2)
    c.fill()
    circle(c, 42, 41, 36)
    fill_stroke(c, PAL["white"], ITEM_COLOURS[n], 5)
    draw_item(c, n, 42, 41, 54)
    return s


def puzzle_item(n):
    """The item stretched to a tall 300x450 figure (diagonal ones stood
    upright) so three bands of different items still meet."""
    w, h = 300, 450
    s, c = canvas(w, h)
    # Upright content fits a square; stretch it into 270 x 420.
    tmp, tc = canvas(512, 512)
    draw_item(tc, n, 256, 256, 480, upright=True)
    from art import content_box
    x0, y0, x1, y1 = content_box(tmp)
    bw, bh = x1 - x0, y1 - y0
    kx, ky = 270 / bw, 420 / bh
    # Keep the stretch within 1.7 : 1 either way so shapes stay friendly.
    if ky / kx > 1.7:
        ky = kx * 1.7
    if kx / ky > 1.7:
        kx = ky * 1.7
    c.translate(w / 2, h / 2)
    c.scale(kx, ky)
    c.translate(-(x0 + bw / 2), -(y0 + bh / 2))
    c.set_source_surface(tmp, 0, 0)
    c.get_source().set_filter(cairo.FILTER_BEST)
    c.paint()
    return s


def band(whole, part):
    w, h = whole.get_width(), whole.get_height()
    s, c = canvas(w, h)
    y0 = (part - 1) * h / 3
    c.rectangle(0, y0, w, h / 3)
    c.clip()
    c.set_source_surface(whole, 0, 0)
    c.paint()
    return s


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


# --------------------------------------------------------- star, dots
def make_small_things():
    s, c = canvas(64, 64)
    # Additive particles: a white-gold star with a soft glow.
    g = cairo.RadialGradient(32, 32, 4, 32, 32, 32)
    g.add_color_stop_rgba(0, 1, 1, 0.85, 0.9)
    g.add_color_stop_rgba(1, 1, 0.9, 0.4, 0)
    c.set_source(g)
    c.paint()
    rgb(c, (1, 0.95, 0.6))
    rounded_star(c, 32, 33, 26, 11)
    register("star1.png", s,
             "64x64 particle texture; the burst draws each particle about 30 "
             "across with additive blending")

    s, c = canvas(14, 14)
    circle(c, 7, 7, 6.3)
    rgb(c, PAL["yellow"])
    c.fill()
    circle(c, 5.5, 5.2, 2)
    rgb(c, PAL["white"], 0.6)
    c.fill()
    register("LoadingTextDot.png", s,
             "14x14; loading dots 15 apart at (597/612/627, 247); scaled to "
             "100 and 180 across behind the parents' digits and words")

    s, c = canvas(200, 80)
    outlined_text(c, "Loading", 50, 100, 38, PAL["purple"])
    register("LoadingText.png", s,
             "200x80 centred at (487, 256) so it ends left of the first dot "
             "at x = 597")

    s, c = canvas(120, 100)
    for x in (32, 88):
        ellipse(c, x, 50, 25, 32)
        fill_stroke(c, PAL["white"], PAL["ink"], 4)
        circle(c, x + 4, 56, 14)
        rgb(c, PAL["ink"])
        c.fill()
        circle(c, x + 9, 50, 5)
        rgb(c, PAL["white"])
        c.fill()
    register("P_eyes.png", s,
             "120x100; eyes at (width / 2, height / 2 - 30) of the figure; "
             "scaled (2.5, 1.5) it makes the 300x150 hit area of one band")

    s, c = canvas(120, 64)
    mouth(c, 60, 18, 92, 40)
    register("P_smile.png", s,
             "120x64; at (width / 2, height / 2 - 130) of the 300x450 figure")

    s, c = canvas(92, 48)
    for x in (24, 68):
        ellipse(c, x, 24, 17, 20)
        fill_stroke(c, PAL["white"], PAL["ink"], 3)
        circle(c, x + 3, 27, 9)
        rgb(c, PAL["ink"])
        c.fill()
        circle(c, x + 6, 23, 3)
        rgb(c, PAL["white"])
        c.fill()
    register("Skip_Eyes.png", s, "92x48; eyes at (388/639/896, 167) on the "
             "wagons")

    s, c = canvas(70, 36)
    mouth(c, 35, 6, 54, 24)
    register("Skip_Smile.png", s, "70x36; 50 below the eyes; flipped "
             "vertically it frowns")

    for n in range(1, 11):
        s, c = canvas(90, 90)
        circle(c, 45, 47, 38)
        rgb(c, PAL["ink"], 0.25)
        c.fill()
        circle(c, 45, 44, 38)
        fill_stroke(c, PAL["white"], PAL["yellow"], 7)
        outlined_text(c, str(n), 56 if n < 10 else 46, 45, 46,
                      ITEM_COLOURS[(n * 5) % 16 + 1] if n != 5 else PAL[
                          "blue"], PAL["white"], 6, shadow=False)
        register("Count_%d.png" % n, s,
                 "90x90 number badge at (190.7, 234) on the basket")


def mouth(c, cx, top, w, h):
    """An open smiling mouth whose top edge is at y = top."""
    c.new_path()
    c.move_to(cx - w / 2, top)
    c.curve_to(cx - w / 4, top + h * 1.35, cx + w / 4, top + h * 1.35,
               cx + w / 2, top)
    c.close_path()
    fill_stroke(c, (0.75, 0.15, 0.25), PAL["ink"], 4)
    ellipse(c, cx, top + h * 0.72, w * 0.18, h * 0.2)
    rgb(c, (1, 0.5, 0.55))
    c.fill()
