"""Counting: the shelf, the basket (back and front), the number badges on
it and the playroom wall."""

import math

from art import (PAL, basket_front, canvas, circle, ellipse, fill_stroke,
                 outlined_text, picture_box, rgb, rrect, shade)
from pictures import ITEM_COLOURS, outlined_item, register
from scenery import room

# Where a group's ten pictures stand (their bottoms, in group points): the
# things drawn on them must stay clear of each other. Places 2 and 4 stand
# 19.2 apart across and 20.4 up, places 0 and 6 39.6 up, places 3 and 9 45
# across, so a thing shown at 0.5 may be up to 45 wide and 20 high, or up
# to 19 wide and 39 high: each thing takes the box it fills more of.
ITEM_BOXES = ((86, 38), (36, 76))  # picture pixels, outline included


def make():
    make_items()
    make_badges()
    make_shelf_and_basket()
    background()


def make_items():
    for n in range(1, 17):
        fits = [outlined_item(n, 200, 200, w, h, 100, bottom=198, rim=3)
                for w, h in ITEM_BOXES]
        register("Count_Item%d.png" % n, max(fits, key=box_area),
                 "200x200 thing on a shelf, shown 100 wide like SZ_Items; "
                 "it and its outline fit %dx%d or %dx%d standing on the bottom "
                 "edge, so ten of a group on their shelf places never "
                 "overlap" % (ITEM_BOXES[0] + ITEM_BOXES[1]))


def box_area(surf):
    x0, y0, x1, y1 = picture_box(surf)
    return (x1 - x0) * (y1 - y0)


def luminance(col):
    def lin(v):
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    return 0.2126 * lin(col[0]) + 0.7152 * lin(col[1]) + 0.0722 * lin(col[2])


def deep(col, most=0.04):
    """col darkened until its luminance is at most `most`: greyed with its
    badge (both multiplied by the same grey) it still stands out 3:1."""
    f = 1.0
    while luminance(shade(col, f)) > most:
        f -= 0.02
    return shade(col, f)


def make_badges():
    for n in range(1, 11):
        s, c = canvas(90, 90)
        circle(c, 45, 47, 38)
        rgb(c, PAL["ink"], 0.25)
        c.fill()
        circle(c, 45, 44, 38)
        fill_stroke(c, PAL["white"], PAL["yellow"], 7)
        outlined_text(c, str(n), 56 if n < 10 else 46, 45, 46,
                      deep(ITEM_COLOURS[(n * 5) % 16 + 1] if n != 5 else PAL[
                          "blue"]), PAL["white"], 6, shadow=False)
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
