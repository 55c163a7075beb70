"""Counting: the shelf, the basket (back and front), the number badges on
it and the playroom wall."""

import math

from art import (PAL, basket_front, canvas, circle, ellipse, fill_stroke,
                 outlined_text, rgb, rrect, shade)
from pictures import ITEM_COLOURS, register
from scenery import room


def make():
    make_badges()
    make_shelf_and_basket()
    background()


def make_badges():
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


def make_shelf_and_basket():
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
    # The item slots put the items' bottoms at y 31..87 (design, from the
    # basket's bottom) and the items are drawn low in their canvases (they
    # are fitted for the dress-up stage), so the front stops RIM above the
    # bottom: the top row shows whole, the middle row mostly and the bottom
    # row peeks out.
    rim = 70
    top = h - rim  # picture pixels
    back, c = canvas(w, h)
    # Handle arch from the rim up behind the number badge at (190.7, 234).
    c.save()
    c.translate(165, top)
    c.scale(130, top - 30)
    c.arc(0, 0, 1, math.pi * 1.04, math.pi * 1.96)
    c.restore()
    c.set_line_width(18)
    rgb(c, PAL["wood_dark"])
    c.stroke()
    ellipse(c, 165, top, 150, 26)
    rgb(c, shade(PAL["wood_dark"], 0.8))
    c.fill()
    register("Count_basket_0.png", back,
             "330x300 basket back, anchor (0.5, 0) at x = 162, 512, 862 on "
             "y = 0; item slots (the items' bottoms) at x 79..255, y 31..87; "
             "badge at (190.7, 234)")
    front, c = canvas(w, h)
    basket_front(c, 15, top, 300, rim - 2, PAL["wood"])
    register("Count_basket_1.png", front,
             "same 330x300 canvas; front wall up to %d from the bottom, so "
             "the items of the top row show whole, the middle row mostly "
             "and the bottom row peeks out" % rim)


def background():
    # Counting: a playroom wall for the three shelves.
    s, c, r = room("Count_bg", (0.85, 0.93, 1.0), shade(PAL["wood"], 1.2),
                   640)
    register("Count_bg.png", s, "1792x960; shelves hang on the wall at y "
             "311..641, baskets stand on the floor")
