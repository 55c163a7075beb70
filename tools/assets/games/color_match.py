"""Colour match: the cups (back and front) and the jelly with its shine,
all grey for the game to tint, and the kitchen table."""

from art import PAL, canvas, circle, ellipse, jelly_shape, rgb
from pictures import register
from scenery import BG_W, X0, X1, Y1, room, window


def make():
    make_cups_and_jelly()
    background()


def make_cups_and_jelly():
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


def background():
    # Colour match: a kitchen table.
    s, c, r = room("CM_bg", (1.0, 0.93, 0.75), PAL["wood"], 300)
    window(c, 390, 40, 240, 180)
    c.rectangle(X0, 300, BG_W, Y1 - 300)
    rgb(c, (1, 0.75, 0.8))
    c.fill()
    for x in range(X0, X1, 64):
        for y in range(300, Y1, 64):
            if (x // 64 + y // 64) % 2 == 0:
                c.rectangle(x, y, 64, 64)
    rgb(c, PAL["white"], 0.6)
    c.fill()
    register("CM_bg.png", s, "1792x960; a checked table cloth under the "
             "cups (y 57..398)")
