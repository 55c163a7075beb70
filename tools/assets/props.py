"""Game props drawn with cairo: title art, game badges, cups, jellies,
shelves, baskets, the balance, the train, buckets, cards and tubes."""

import math

import cairo

from art import (PAL, canvas, circle, draw_emoji, ellipse, fill_stroke,
                 outlined_text, rgb, rrect, rounded_star, shade)
from pictures import draw_item, register


def drop_shadow(c, draw, dy=6, alpha=0.2):
    c.save()
    c.translate(0, dy)
    draw()
    rgb(c, PAL["ink"], alpha)
    c.fill()
    c.restore()


# ------------------------------------------------------------ title
def make_title():
    s, c = canvas(200, 200)
    drop_shadow(c, lambda: circle(c, 100, 100, 92), 7, 0.25)
    circle(c, 100, 100, 94)
    rgb(c, PAL["white"])
    c.fill()
    circle(c, 100, 100, 82)
    rgb(c, PAL["green"])
    c.fill()
    ellipse(c, 80, 66, 40, 22)
    rgb(c, PAL["white"], 0.25)
    c.fill()
    c.move_to(78, 56)
    c.line_to(146, 100)
    c.line_to(78, 144)
    c.close_path()
    c.set_line_width(14)
    rgb(c, PAL["white"])
    c.stroke_preserve()
    c.fill()
    register("MS_Play.png", s,
             "200x200; anchor (0.5, 0) at (917, 50), so it stays inside "
             "x <= 1017 and clear of the title")

    s, c = canvas(420, 420)
    for i in range(16):
        a0 = i * math.pi / 8
        c.move_to(210, 210)
        c.arc(210, 210, 210, a0, a0 + math.pi / 16)
        c.close_path()
    g = cairo.RadialGradient(210, 210, 60, 210, 210, 210)
    g.add_color_stop_rgba(0, 1, 0.95, 0.5, 0.85)
    g.add_color_stop_rgba(1, 1, 0.85, 0.3, 0)
    c.set_source(g)
    c.fill()
    register("MS_rays.png", s, "420x420 rays turning behind the Play "
             "button, centred on it")

    s, c = canvas(620, 200)
    colours = [PAL["red"], PAL["orange"], PAL["yellow"], PAL["green"],
               PAL["teal"], PAL["blue"], PAL["purple"], PAL["pink"]]
    line1, line2 = "Pebble Park", "Playtime"
    x = 70
    for i, ch in enumerate(line1):
        if ch == " ":
            x += 28
            continue
        outlined_text(c, ch, 78, x, 58 + (6 if i % 2 else -4),
                      colours[i % len(colours)], PAL["white"], 12)
        c.select_font_face("Leckerli One")
        c.set_font_size(78)
        x += c.text_extents(ch)[4]
    outlined_text(c, line2, 92, 310, 146, PAL["purple"], PAL["white"], 14)
    register("Ms_title.png", s,
             "620x200 centred at (482, 120): spans x 172..792, left of the "
             "Play button and right of the side buttons")


# ------------------------------------------------------------ level badges
LEVEL_ICONS = {
    1: ("top-hat", PAL["pink"]), 2: (None, PAL["purple"]),
    3: (None, PAL["teal"]), 4: ("input-numbers", PAL["orange"]),
    5: ("balance-scale", PAL["blue"]), 6: ("locomotive", PAL["green"]),
    7: (None, PAL["yellow"]), 8: (None, PAL["red"]),
    9: (None, PAL["teal"]), 10: ("basket", PAL["pink"]),
    11: ("test-tube", PAL["purple"]),
}


def make_levels():
    for k in range(1, 12):
        name, col = LEVEL_ICONS[k]
        s, c = canvas(130, 130)
        drop_shadow(c, lambda: circle(c, 65, 65, 60), 5, 0.25)
        circle(c, 65, 65, 62)
        rgb(c, PAL["white"])
        c.fill()
        circle(c, 65, 65, 54)
        rgb(c, col)
        c.fill()
        circle(c, 65, 65, 46)
        rgb(c, shade(col, 1.6))
        c.fill()
        if name:
            draw_emoji(c, name, 65, 65, 70)
        elif k == 2:  # hidden shapes: a thing beside its shadow
            from pictures import item_picture, silhouette
            apple = item_picture(1)
            shadow = silhouette(apple, (0.24, 0.20, 0.42), 0.85, 1.0)
            for surf, dx, size in ((shadow, -12, 62), (apple, 14, 50)):
                c.save()
                c.translate(65 + dx - size / 2, 68 - size / 2 + (6 if
                                                                 dx > 0
                                                                 else -4))
                c.scale(size / 200, size / 200)
                c.set_source_surface(surf, 0, 0)
                c.paint()
                c.restore()
        elif k == 3:  # colour matching: three jellies of three colours
            for dx, cc in ((-22, PAL["red"]), (0, PAL["yellow"]),
                           (22, PAL["blue"])):
                jelly_shape(c, 65 + dx, 72, 34, 30)
                fill_stroke(c, cc, shade(cc, 0.7), 2.5)
        elif k == 7:  # three sizes of one thing
            for dx, sz in ((-24, 26), (-2, 36), (26, 48)):
                draw_item(c, 2, 65 + dx, 88 - sz / 2, sz)
        elif k == 8:  # memory: two cards, one turned
            for dx, rot, up in ((-14, -0.2, False), (16, 0.2, True)):
                c.save()
                c.translate(65 + dx, 66)
                c.rotate(rot)
                rrect(c, -18, -26, 36, 52, 8)
                fill_stroke(c, PAL["white"] if up else PAL["red"],
                            shade(PAL["red"], 0.7), 3)
                if up:
                    draw_item(c, 1, 0, 0, 28)
                else:
                    rounded_star(c, 0, 0, 10, 5)
                c.restore()
        elif k == 9:  # puzzle: one figure in three bands
            for i, n in enumerate((13, 2, 12)):
                c.save()
                c.rectangle(40, 32 + i * 22, 50, 22)
                c.clip()
                draw_item(c, n, 65, 65, 66)
                c.restore()
            for i in (1, 2):
                c.move_to(40, 32 + i * 22)
                c.line_to(90, 32 + i * 22)
            c.set_line_width(2)
            rgb(c, PAL["white"])
            c.stroke()
        register("Level%d.png" % k, s,
                 "130x130 badge; the icons stand at least 130 apart and icon"
                 " 8 at x = 67 from the edge")


def jelly_shape(c, cx, bottom, w, h):
    c.new_path()
    c.move_to(cx - w / 2, bottom)
    c.curve_to(cx - w / 2, bottom - h * 0.7, cx - w * 0.35, bottom - h,
               cx, bottom - h)
    c.curve_to(cx + w * 0.35, bottom - h, cx + w / 2, bottom - h * 0.7,
               cx + w / 2, bottom)
    c.curve_to(cx + w * 0.25, bottom + h * 0.08, cx - w * 0.25,
               bottom + h * 0.08, cx - w / 2, bottom)
    c.close_path()


# ------------------------------------------------------------ panels
def make_panels():
    s, c = canvas(560, 130)
    drop_shadow(c, lambda: rrect(c, 6, 6, 548, 116, 40), 6, 0.22)
    rrect(c, 6, 4, 548, 116, 40)
    fill_stroke(c, PAL["cream"], PAL["orange"], 7)
    for i in range(14):
        circle(c, 40 + i * 37, 112, 4)
        rgb(c, PAL["orange"], 0.5)
        c.fill()
    register("S_panel.png", s,
             "560x130 at (512, 668); carries four 120-wide tools at "
             "x = 320..710, y = 657")


# ------------------------------------------------------------ colour match
def make_colour_match():
    # White and light greys only: the game tints cups and jellies.
    w, h = 260, 200
    s, c = canvas(w, h)
    ellipse(c, 130, 60, 118, 36)
    rgb(c, (0.62, 0.62, 0.62))
    c.fill()
    ellipse(c, 130, 62, 104, 28)
    rgb(c, (0.45, 0.45, 0.45))
    c.fill()
    c.move_to(12, 60)
    c.curve_to(20, 150, 60, 190, 130, 192)
    c.curve_to(200, 190, 240, 150, 248, 60)
    c.close_path()
    rgb(c, (0.8, 0.8, 0.8))
    c.fill()
    register("CM_LowerCup.png", s,
             "260x200 cup (back half), tinted; cups at (359, 298), (704, 298)"
             ", (156, 157), (505, 157), (857, 157)")

    s, c = canvas(w, h)
    c.move_to(12, 60)
    c.curve_to(20, 150, 60, 190, 130, 192)
    c.curve_to(200, 190, 240, 150, 248, 60)
    c.curve_to(200, 100, 60, 100, 12, 60)
    c.close_path()
    rgb(c, PAL["white"])
    c.fill()
    ellipse(c, 130, 60, 118, 36)
    c.set_line_width(8)
    c.stroke()
    c.move_to(42, 118)
    c.curve_to(60, 150, 90, 166, 120, 170)
    c.set_line_width(10)
    rgb(c, (0.92, 0.92, 0.92))
    c.stroke()
    for x in (80, 130, 180):
        circle(c, x, 140, 8)
        rgb(c, (0.88, 0.88, 0.88))
        c.fill()
    register("CM_Lowercup_up.png", s,
             "same 260x200 canvas as CM_LowerCup: the front rim and wall, "
             "tinted")

    s, c = canvas(180, 150)
    jelly_shape(c, 90, 140, 170, 126)
    rgb(c, (0.93, 0.93, 0.93))
    c.fill()
    for x in (40, 90, 140):
        c.move_to(x, 50)
        c.curve_to(x - 4, 90, x - 4, 110, x, 136)
        c.set_line_width(12)
        rgb(c, (0.80, 0.80, 0.80))
        c.stroke()
    register("CM_Upperjelly.png", s,
             "180x150 jelly, tinted; homes 130 or more apart, hops to 50 "
             "above its cup's centre, between cup and front")

    s, c = canvas(180, 150)
    ellipse(c, 56, 46, 18, 12)
    rgb(c, PAL["white"], 0.9)
    c.fill()
    circle(c, 82, 36, 6)
    c.fill()
    c.move_to(30, 100)
    c.curve_to(28, 80, 32, 70, 40, 62)
    c.set_line_width(8)
    rgb(c, PAL["white"], 0.7)
    c.stroke()
    register("CM_shine_jelly.png", s,
             "same 180x150 canvas as the jelly, at its centre; untinted "
             "highlights")


# ------------------------------------------------------------ counting
def make_counting():
    w, h = 840, 103
    s, c = canvas(w, h)
    # Top face (where the groups stand, rows of items at 42..82 from the
    # bottom) and a front face.
    c.move_to(22, 2)
    c.line_to(w - 22, 2)
    c.line_to(w - 2, 68)
    c.line_to(2, 68)
    c.close_path()
    rgb(c, shade(PAL["wood"], 1.2))
    c.fill()
    rrect(c, 2, 64, w - 4, 30, 10)
    rgb(c, PAL["wood"])
    c.fill()
    rrect(c, 2, 86, w - 4, 14, 7)
    rgb(c, PAL["wood_dark"])
    c.fill()
    for x in range(40, w, 90):
        circle(c, x, 79, 4)
        rgb(c, PAL["wood_dark"], 0.5)
        c.fill()
    register("Count_base.png", s,
             "840x103 shelf at (512, 311 + 165i); groups are its region "
             "(100, 0, 390, 103) at x = 314 and 710, 49 above it; item "
             "rows stand 42..82 from its bottom")

    w, h = 330, 300
    back, c = canvas(w, h)
    # Handle arch with room for the number badge at (190.7, 234).
    c.set_line_width(18)
    rgb(c, PAL["wood_dark"])
    c.arc(165, 160, 130, math.pi * 1.05, math.pi * 1.95)
    c.stroke()
    ellipse(c, 165, 160, 150, 26)
    rgb(c, shade(PAL["wood_dark"], 0.8))
    c.fill()
    register("Count_basket_0.png", back,
             "330x300 basket back, anchor (0.5, 0) at x = 162, 512, 862 on "
             "y = 0; item slots at x 79..255, y 31..87; badge at (190.7, "
             "234)")
    front, c = canvas(w, h)
    basket_front(c, 15, 160, 300, 140, PAL["wood"])
    register("Count_basket_1.png", front,
             "same 330x300 canvas; front wall up to 140 from the bottom so "
             "the items' tops show")


def basket_front(c, x, y, w, hgt, col):
    """A woven basket front from (x, y) (top edge) down hgt pixels."""
    c.move_to(x, y)
    c.line_to(x + w, y)
    c.line_to(x + w - 22, y + hgt - 6)
    c.curve_to(x + w - 26, y + hgt, x + 26, y + hgt, x + 22, y + hgt - 6)
    c.close_path()
    c.save()
    c.clip_preserve()
    rgb(c, col)
    c.fill()
    for i in range(0, int(hgt), 22):
        rrect(c, x - 10, y + i + 8, w + 20, 9, 4)
    rgb(c, shade(col, 0.82))
    c.fill()
    c.restore()
    rrect(c, x - 6, y - 8, w + 12, 20, 10)
    rgb(c, shade(col, 0.7))
    c.fill()


# ------------------------------------------------------------ balance
def make_balance():
    w, h = 128, 585
    s, c = canvas(w, h)
    pivot = (64, h - 544.6)  # picture pixels
    # Dial behind the pointer's swing.
    c.move_to(*pivot)
    c.arc(pivot[0], pivot[1], 62, math.radians(35), math.radians(145))
    c.close_path()
    rgb(c, PAL["cream"])
    c.fill()
    for d in range(40, 145, 15):
        a = math.radians(d)
        c.move_to(pivot[0] + 50 * math.cos(a), pivot[1] + 50 * math.sin(a))
        c.line_to(pivot[0] + 58 * math.cos(a), pivot[1] + 58 * math.sin(a))
    c.set_line_width(3)
    rgb(c, PAL["ink"], 0.6)
    c.stroke()
    c.move_to(pivot[0], pivot[1] + 48)
    c.line_to(pivot[0], pivot[1] + 60)
    rgb(c, PAL["red"])
    c.set_line_width(5)
    c.stroke()
    rrect(c, 52, pivot[1] + 60, 24, h - pivot[1] - 90, 10)
    rgb(c, PAL["blue"])
    c.fill()
    rrect(c, 4, h - 44, 120, 40, 18)
    rgb(c, shade(PAL["blue"], 0.8))
    c.fill()
    rrect(c, 20, h - 60, 88, 24, 12)
    rgb(c, PAL["blue"])
    c.fill()
    circle(c, 64, 16, 14)
    rgb(c, PAL["yellow"])
    c.fill()
    register("Comp_Weight_1.png", s,
             "128x585 stand at (758.99, 392.4): foot on y = 100, beam pivot "
             "at (63.99, 544.6) of the stand")

    w, h = 390, 50
    s, c = canvas(w, h)
    piv = (0.49 * w, h - 0.41 * h)
    rrect(c, 2, piv[1] - 9, w - 4, 18, 9)
    rgb(c, PAL["orange"])
    c.fill()
    for x in (12, 370):
        circle(c, x, h - 19, 7)
        rgb(c, shade(PAL["orange"], 0.7))
        c.fill()
    circle(c, piv[0], piv[1], 16)
    rgb(c, PAL["yellow"])
    c.fill()
    circle(c, piv[0], piv[1], 6)
    rgb(c, shade(PAL["orange"], 0.7))
    c.fill()
    register("Comp_Weight_2.png", s,
             "390x50 beam, anchor (0.49, 0.41) = the pivot; pans hang at "
             "x = 12 and 370, y = 19; pointer at (191.5, 10.38)")

    w, h = 24, 130
    s, c = canvas(w, h)
    py = h / 2 - (0.41 * 50 - 10.38)
    c.move_to(12, py)
    c.line_to(12, h - 6)
    c.set_line_width(6)
    rgb(c, PAL["red"])
    c.stroke()
    c.move_to(5, h - 16)
    c.line_to(12, h - 2)
    c.line_to(19, h - 16)
    c.close_path()
    c.fill()
    register("Comp_Weight_3.png", s,
             "24x130 needle hanging from the pivot (its centre 10 below the"
             " pivot); turns 6x the beam over the stand's dial")

    # The pieces stand on the holder's bottom edge less 15 (the piece
    # table less 55.5); the holder is the front picture centred on the pan,
    # so a front 30 shorter than the pan puts that edge on the bowl floor.
    w, h = 232, 250
    rim = h - 50
    pan, c = canvas(w, h)
    c.set_line_width(4)
    rgb(c, PAL["ink"], 0.7)
    for x in (40, 116, 192):
        c.move_to(116, 6)
        c.line_to(x, rim)
    c.stroke()
    circle(c, 116, 6, 6)
    rgb(c, PAL["orange"])
    c.fill()
    ellipse(c, 116, rim, 80, 13)
    rgb(c, shade(PAL["yellow"], 0.75))
    c.fill()
    c.move_to(36, rim)
    c.curve_to(40, h + 17, 192, h + 17, 196, rim)
    c.close_path()
    rgb(c, shade(PAL["yellow"], 0.85))
    c.fill()
    register("Comp_Weight_4.png", pan,
             "232x250 pan, anchor (0.497, 0.98) under the beam ends; the "
             "bowl (160 wide, rim 50 above its floor) keeps the right pan "
             "inside x <= 1024")
    fh = h - 30
    front, c = canvas(w, fh)
    frim = rim - 15
    c.move_to(36, frim)
    c.curve_to(40, fh + 18, 192, fh + 18, 196, frim)
    c.curve_to(150, frim + 12, 82, frim + 12, 36, frim)
    c.close_path()
    rgb(c, PAL["yellow"])
    c.fill()
    ellipse(c, 116, frim + 2, 78, 4)
    rgb(c, shade(PAL["yellow"], 1.4))
    c.fill()
    register("Comp_Weight_5.png", front,
             "232x220, centred on the pan: the bowl's front wall; as the "
             "holder its bottom edge less 15 is the bowl floor, where the "
             "pieces (x 52..180) stand")

    s, c = canvas(48, 48)
    c.move_to(8, 46)
    c.line_to(14, 14)
    c.line_to(34, 14)
    c.line_to(40, 46)
    c.close_path()
    rgb(c, shade(PAL["purple"], 0.9))
    c.fill()
    rrect(c, 17, 2, 14, 14, 5)
    c.set_line_width(5)
    c.stroke()
    outlined_text(c, "1", 22, 24, 31, PAL["white"], PAL["white"], 0.1,
                  shadow=False)
    register("Comp_baat.png", s,
             "48x48 unit weight; ten fit the bowl at x 52..180")

    w, h = 530, 170
    s, c = canvas(w, h)
    rrect(c, -30, 100, w + 10, 40, 16)
    rgb(c, PAL["wood"])
    c.fill()
    rrect(c, -30, 130, w + 10, 16, 8)
    rgb(c, PAL["wood_dark"])
    c.fill()
    c.move_to(-30, 100)
    c.line_to(w - 30, 100)
    c.line_to(w - 20, 80)
    c.line_to(-30, 80)
    c.close_path()
    rgb(c, shade(PAL["wood"], 1.25))
    c.fill()
    register("Comp_panel.png", s,
             "530x170 shelf, anchor (0, 0.5) at x = 0, y = 240/420/600; "
             "pictures stand 38..86 from its bottom at x 126..455")

    w, h = 320, 180
    back, c = canvas(w, h)
    ellipse(c, 160, 70, 150, 22)
    rgb(c, shade(PAL["red"], 0.6))
    c.fill()
    register("Comp_basket_0.png", back,
             "320x180 basket resting at (762.14, 97.2); pictures at x "
             "91..226, y 27..63")
    front, c = canvas(w, h)
    basket_front(c, 10, 70, 300, 106, PAL["red"])
    register("Comp_basket_1.png", front, "same 320x180 canvas: basket "
             "front")


# ------------------------------------------------------------ train
def make_train():
    s, c = canvas(64, 64)
    circle(c, 32, 32, 30)
    rgb(c, PAL["ink"])
    c.fill()
    circle(c, 32, 32, 21)
    rgb(c, PAL["yellow"])
    c.fill()
    for i in range(6):
        a = i * math.pi / 3
        c.move_to(32, 32)
        c.line_to(32 + 20 * math.cos(a), 32 + 20 * math.sin(a))
    c.set_line_width(4)
    rgb(c, shade(PAL["orange"], 0.8))
    c.stroke()
    circle(c, 32, 32, 7)
    rgb(c, PAL["red"])
    c.fill()
    register("Skip_wheel.png", s,
             "64x64 wheel; engine wheels at x = 47 and 112 (scale 0.9, 65 "
             "apart), y about 73")

    w, h = 260, 250
    s, c = canvas(w, h)
    # Engine facing left: cow-catcher left, cab right; centre (134, 134).
    base = h - 56  # pixels: the frame's lower edge, behind the wheels
    rrect(c, 24, base - 96, 150, 96, 40)
    rgb(c, PAL["red"])
    c.fill()
    rrect(c, 160, base - 170, 92, 170, 16)
    rgb(c, PAL["blue"])
    c.fill()
    rrect(c, 150, base - 186, 106, 24, 10)
    rgb(c, PAL["orange"])
    c.fill()
    rrect(c, 176, base - 150, 60, 54, 12)
    rgb(c, PAL["sky_lo"])
    c.fill()
    rrect(c, 52, base - 150, 38, 60, 8)
    rgb(c, PAL["ink"])
    c.fill()
    rrect(c, 44, base - 162, 54, 18, 8)
    c.fill()
    for x, y, r in ((96, 22, 12), (116, 14, 9), (132, 10, 6)):
        circle(c, x, y, r)
        rgb(c, PAL["white"], 0.9)
        c.fill()
    c.move_to(26, base - 30)
    c.line_to(4, base + 8)
    c.line_to(40, base + 8)
    c.close_path()
    rgb(c, PAL["yellow"])
    c.fill()
    rrect(c, 20, base - 10, 236, 24, 10)
    rgb(c, shade(PAL["red"], 0.75))
    c.fill()
    circle(c, 30, base - 60, 12)
    rgb(c, PAL["yellow"])
    c.fill()
    register("Skip_engine.png", s,
             "260x250 engine at (134, 134), facing left; wheels at x = 47, "
             "112, 186 on y = 73")

    w, h = 230, 170
    s, c = canvas(w, h)
    rrect(c, 6, 6, 218, 142, 24)
    rgb(c, PAL["green"])
    c.fill()
    rrect(c, 6, 6, 218, 20, 10)
    rgb(c, shade(PAL["green"], 0.8))
    c.fill()
    rrect(c, 22, 34, 186, 102, 20)
    rgb(c, shade(PAL["green"], 1.35))
    c.fill()
    rrect(c, 0, 138, 230, 22, 10)
    rgb(c, shade(PAL["green"], 0.7))
    c.fill()
    for x in (-2, 222):
        rrect(c, x, 142, 10, 12, 4)
        rgb(c, PAL["ink"])
        c.fill()
    register("Skip_train.png", s,
             "230x170 wagon at (390/646/901, 130): top at y = 215, where the"
             " picture stands (En.y + 50); eyes 37 above the centre")


# ------------------------------------------------------------ size match
def make_buckets():
    w, h = 280, 300
    back, c = canvas(w, h)
    ellipse(c, 140, 42, 128, 28)
    rgb(c, shade(PAL["teal"], 0.6))
    c.fill()
    c.set_line_width(10)
    rgb(c, PAL["ink"], 0.7)
    c.arc(140, 128, 122, math.pi * 1.12, math.pi * 1.88)
    c.stroke()
    register("SZ_back_bucket.png", back,
             "280x300 bucket back, anchor (0.5, 0) on y = 10 at x = 200, "
             "552, 874 (scales 1, 0.85, 0.7); a placed picture stands at "
             "y = 210")
    front, c = canvas(w, h)
    c.move_to(12, 42)
    c.line_to(268, 42)
    c.line_to(238, 290)
    c.curve_to(236, 298, 44, 298, 42, 290)
    c.close_path()
    rgb(c, PAL["teal"])
    c.fill()
    c.move_to(12, 42)
    c.curve_to(50, 72, 230, 72, 268, 42)
    c.curve_to(230, 12, 50, 12, 12, 42)
    c.set_line_width(10)
    rgb(c, shade(PAL["teal"], 1.3))
    c.stroke()
    for i, col in enumerate((PAL["yellow"], PAL["pink"], PAL["orange"])):
        circle(c, 90 + i * 50, 180, 16)
        rgb(c, col)
        c.fill()
    register("SZ_front_bucket.png", front,
             "same 280x300 canvas: bucket front, rim 258 above its bottom")


# ------------------------------------------------------------ memory
CARD_W, CARD_H = 150, 240


def make_memory():
    s, c = canvas(CARD_W, CARD_H)
    rrect(c, 3, 3, CARD_W - 6, CARD_H - 6, 22)
    fill_stroke(c, PAL["red"], PAL["white"], 6)
    rrect(c, 16, 16, CARD_W - 32, CARD_H - 32, 14)
    rgb(c, shade(PAL["red"], 1.25))
    c.fill()
    for i in range(9):
        x, y = 30 + (i % 3) * 45, 40 + (i // 3) * 80
        rgb(c, PAL["white"], 0.35)
        rounded_star(c, x, y, 10, 5)
    rgb(c, PAL["yellow"])
    rounded_star(c, CARD_W / 2, CARD_H / 2, 34, 16)
    register("CardBG_1.png", s,
             "150x240 card: three across take 450 < 974 so the card scale "
             "stays 1; places 362 apart, rows 150 and 130 apart with the "
             "middle row between the columns")

    # As wide as the card: the middle row touches the columns beside it.
    w, h = CARD_W, 2 * (100 + CARD_H // 2)
    s, c = canvas(w, h)
    rrect(c, 3, 3, w - 6, CARD_H - 6, 22)
    fill_stroke(c, PAL["cream"], PAL["orange"], 6)
    rrect(c, 14, 14, w - 28, CARD_H - 28, 16)
    rgb(c, PAL["white"])
    c.fill()
    register("Memory_frame.png", s,
             "%dx%d; drawn at (x, y - 100) of its card, so its visible "
             "frame (the top %d pixels) lies exactly under the card" % (
                 w, h, CARD_H))


# ------------------------------------------------------------ sorting
def make_sorting():
    w, h = 280, 200
    back, c = canvas(w, h)
    ellipse(c, 140, 56, 128, 26)
    rgb(c, shade(PAL["orange"], 0.6))
    c.fill()
    register("Sort_basket.png", back,
             "280x200 basket at (148, 131), (459, 152), (887, 460), (898, "
             "260), (771, 109); its items at x 80..209, y 142..199")
    front, c = canvas(w, h)
    basket_front(c, 12, 56, 256, 140, PAL["orange"])
    register("Sort_basket_up.png", front,
             "same 280x200 canvas: front, rim 144 above the bottom so the "
             "sorted items peek out")

    w, h = 160, 480
    s, c = canvas(w, h)
    # Glass: drawn over the items, so mostly clear.
    rrect(c, 14, 10, w - 28, h - 16, 56)
    rgb(c, (0.75, 0.92, 1.0), 0.22)
    c.fill_preserve()
    rgb(c, PAL["white"], 0.9)
    c.set_line_width(7)
    c.stroke()
    rrect(c, 30, 40, 12, h - 120, 6)
    rgb(c, PAL["white"], 0.5)
    c.fill()
    ellipse(c, w / 2, 18, w / 2 - 8, 12)
    rgb(c, PAL["white"], 0.9)
    c.set_line_width(7)
    c.stroke()
    rrect(c, 8, h - 24, w - 16, 22, 10)
    rgb(c, PAL["purple"])
    c.fill()
    register("Sort_tube.png", s,
             "160x480 glass tube at (152 + 240t, 304): spans y 64..544, "
             "holds three 140-tall items at 170, 320, 470")
