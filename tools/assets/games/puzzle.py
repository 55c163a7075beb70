"""Puzzle (the three-part figure): each item stretched to a tall figure and
cut into three bands, the eyes and smile, and the circus ring."""

import math

import cairo

from art import (PAL, canvas, circle, ellipse, fill_stroke, mouth,
                 picture_box, rgb, rounded_star, set_source_picture, size)
from pictures import draw_item, register
from scenery import bg_canvas


def make():
    for n in range(1, 17):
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
    make_face()
    background()


def puzzle_item(n):
    """The item stretched to a tall 300x450 figure (diagonal ones stood
    upright) so three bands of different items still meet."""
    w, h = 300, 450
    s, c = canvas(w, h)
    # Upright content fits a square; stretch it into 270 x 420.
    tmp, tc = canvas(512, 512)
    draw_item(tc, n, 256, 256, 480, upright=True)
    x0, y0, x1, y1 = picture_box(tmp)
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
    set_source_picture(c, tmp)
    c.get_source().set_filter(cairo.FILTER_BEST)
    c.paint()
    return s


def band(whole, part):
    w, h = size(whole)
    s, c = canvas(w, h)
    y0 = (part - 1) * h / 3
    c.rectangle(0, y0, w, h / 3)
    c.clip()
    set_source_picture(c, whole)
    c.paint()
    return s


def make_face():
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


def background():
    # Puzzle: a circus tent.
    s, c = bg_canvas()
    rgb(c, (1.0, 0.97, 0.88))
    c.paint()
    # Stripes 0..11 fan over the design width, the others over the margins.
    for i in range(-6, 18):
        c.move_to(512, -40)
        c.line_to(i * 94 - 30, 560)
        c.line_to(i * 94 + 17, 560)
        c.close_path()
        if i % 2 == 0:
            rgb(c, (1.0, 0.55, 0.55))
            c.fill()
        else:
            c.new_path()
    ellipse(c, 512, 640, 460, 110)
    rgb(c, PAL["yellow"])
    c.fill()
    ellipse(c, 512, 640, 420, 90)
    rgb(c, (1, 0.75, 0.35))
    c.fill()
    for i in range(16):
        a = i * math.pi / 8
        rgb(c, PAL["white"])
        rounded_star(c, 512 + 440 * math.cos(a), 640 + 100 * math.sin(a),
                     10, 5)
    register("P_bg.png", s, "1792x960; the ring under the figure at "
             "(512, 334)")
