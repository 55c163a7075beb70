"""The screens' pictures: the title screen (Play button, rays, title and
park), the game picker (badges and path) and the loading screen (text, dot
and sky); the parents' gate draws its bubbles with the loading dot."""

import math

import cairo

from art import (PAL, canvas, circle, cloud, draw_emoji, drop_shadow,
                 ellipse, fill_stroke, jelly_shape, outlined_text, rgb, rng,
                 rrect, rounded_star, set_source_picture, shade)
from pictures import draw_item, games, register
from scenery import (X0, X1, W, H, bg_canvas, clouds, edge_xs, hill, meadow,
                     pebble_path, sky)


def make():
    make_title()
    make_levels()
    make_loading()
    backgrounds()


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


LEVEL_ICONS = {
    1: ("top-hat", PAL["pink"]), 2: (None, PAL["purple"]),
    3: (None, PAL["teal"]), 4: ("input-numbers", PAL["orange"]),
    5: ("balance-scale", PAL["blue"]), 6: ("locomotive", PAL["green"]),
    7: (None, PAL["yellow"]), 8: (None, PAL["red"]),
    9: (None, PAL["teal"]), 10: ("basket", PAL["pink"]),
    11: (None, PAL["purple"]),
}


def make_levels():
    for k in (g["code"] for g in games()):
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
                set_source_picture(c, surf)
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
        elif k == 11:  # sorting tubes: three outlined tubes of colours
            tubes = ((PAL["red"], PAL["yellow"], PAL["blue"]),
                     (PAL["blue"], PAL["red"], PAL["yellow"]),
                     (PAL["yellow"], PAL["blue"], PAL["red"]))
            for i, layers in enumerate(tubes):
                x = 65 + (i - 1) * 24
                rrect(c, x - 10, 36, 20, 60, 10)
                rgb(c, PAL["white"])
                c.fill()
                for j, col in enumerate(layers):
                    circle(c, x, 84 - j * 17, 7.5)
                    rgb(c, col)
                    c.fill()
                rrect(c, x - 10, 36, 20, 60, 10)
                c.set_line_width(3.5)
                rgb(c, PAL["ink"])
                c.stroke()
        register("Level%d.png" % k, s,
                 "130x130 badge; the icons stand at least 130 apart and icon"
                 " 8 at x = 67 from the edge")


def make_loading():
    s, c = canvas(14, 14)
    circle(c, 7, 7, 6.3)
    rgb(c, PAL["yellow"])
    c.fill()
    circle(c, 5.5, 5.2, 2)
    rgb(c, PAL["white"], 0.6)
    c.fill()
    register("LoadingTextDot.png", s,
             "14x14; loading dots 15 apart at (597/612/627, 247)")

    # The parents' gate shows its bubbles 100 and 180 across: drawn at 200
    # they stay sharp there.
    s, c = canvas(200, 200)
    circle(c, 100, 100, 96)
    rgb(c, shade(PAL["yellow"], 0.93))
    c.fill()
    circle(c, 100, 96, 88)
    rgb(c, PAL["yellow"])
    c.fill()
    circle(c, 72, 68, 26)
    rgb(c, PAL["white"], 0.6)
    c.fill()
    register("Parent_Dot.png", s,
             "200x200 bubble; scaled to 100 and 180 across behind the "
             "parents' digits and words")

    s, c = canvas(200, 80)
    outlined_text(c, "Loading", 50, 100, 38, PAL["purple"])
    register("LoadingText.png", s,
             "200x80 centred at (487, 256) so it ends left of the first dot "
             "at x = 597")


def backgrounds():
    # Title screen: a park with a pebble path.
    s, c = meadow("MS_background")
    pebble_path(c, [(X0 - 30, 690), (-20, 700), (300, 640), (560, 700),
                    (820, 620), (1050, 660), (X1 + 30, 630)], 70)
    r = rng("pebbles")
    for _ in range(40):
        pebble(c, r, r.uniform(0, W))
    r = rng("pebbles-edges")
    for x in edge_xs(r, 15):
        pebble(c, r, x)
    draw_emoji(c, "deciduous-tree", 120, 400, 200)
    draw_emoji(c, "evergreen-tree", 920, 420, 180)
    register("MS_background.png", s, "1792x960 at the design centre")

    # Loading: sky with a rainbow.
    s, c = bg_canvas()
    sky(c)
    for i, col in enumerate((PAL["red"], PAL["orange"], PAL["yellow"],
                             PAL["green"], PAL["blue"], PAL["purple"])):
        c.arc(512, RAINBOW_Y, 400 - i * 26, math.pi, 2 * math.pi)
        c.set_line_width(26)
        rgb(c, col)
        c.stroke()
    # Each end of the rainbow (x 99..255 and 769..925) sinks into a bank of
    # clouds that hides it whole.
    for mid, inward in ((512 - 335, 1), (512 + 335, -1)):
        cloud_bank(c, mid, RAINBOW_Y, inward)
    clouds(c, "LoadingScreen", 3, 90, 200)
    hill(c, 700, 20, PAL["grass"], 0.3, 1.2)
    register("LoadingScreen.png", s, "1792x960 at the design centre; the "
             "loading text at (487, 256) sits on the open sky")

    # Level picker: a winding path linking the games' icons in order
    # (y up -> pixels).
    s, c = meadow("Level_bg", horizon=260, sun_at=None)
    icons = [g["icon"] for g in games()]
    pebble_path(c, [(x, H - y) for x, y in icons], 56)
    register("Level_bg.png", s, "1792x960; its path runs through every "
             "game's icon position")


# Where the loading screen's rainbow meets its clouds.
RAINBOW_Y = 620


def cloud_bank(c, mid, y, inward):
    """Clouds across a rainbow's end (its bands 156 wide about mid), covering
    it from 40 above its end down; the inner band curves up highest, so a
    puff sits higher on the side towards the rainbow's middle (inward)."""
    cloud(c, mid - 95, y + 14, 92)
    cloud(c, mid + 40, y + 18, 100)
    cloud(c, mid - 20, y - 12, 110)
    circle(c, mid + inward * 82, y - 26, 42)
    circle(c, mid - inward * 82, y - 26, 42)
    rgb(c, PAL["white"])
    c.fill()


def pebble(c, r, x):
    ellipse(c, x, r.uniform(600, 720), r.uniform(8, 14), r.uniform(5, 9))
    rgb(c, shade(PAL["cream"], r.uniform(0.8, 0.95)))
    c.fill()
