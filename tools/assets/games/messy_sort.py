"""Messy sort (tidying the room): the stickers, the basket (back and front)
and the room with its rug."""

from art import (PAL, basket_front, canvas, circle, ellipse, fill_stroke, rgb,
                 shade)
from pictures import ITEM_COLOURS, draw_item, register
from scenery import room, rug, window


def make():
    for n in range(1, 17):
        register("Sort_Sticker%d.png" % n, sticker(n),
                 "84x84 sticker at (basket width / 2 + 70, basket height / 2"
                 " - 30) on the 280x200 basket")
    make_baskets()
    background()


def sticker(n):
    s, c = canvas(84, 84)
    circle(c, 42, 44, 36)
    rgb(c, PAL["ink"], 0.2)
    c.fill()
    circle(c, 42, 41, 36)
    fill_stroke(c, PAL["white"], ITEM_COLOURS[n], 5)
    draw_item(c, n, 42, 41, 54)
    return s


def make_baskets():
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


def background():
    # Messy room: floor with a rug where the things lie (y 370..480).
    s, c, r = room("Sort_bg", (0.80, 0.90, 0.78), shade(PAL["wood"], 1.15),
                   250)
    window(c, 700, 40, 200, 150)
    rug(c, 360, 340, 330, 95, PAL["purple"])
    register("Sort_bg.png", s, "1792x960; the rug lies under the item "
             "spots x 80..620, y 370..480")
