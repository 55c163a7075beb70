"""Puzzle (the three-part figure): each item stretched to a tall figure and
cut into three bands, the eyes and smile, and the circus ring."""

import math

import cairo

from art import (PAL, canvas, circle, ellipse, fill_stroke, mouth, rgb,
                 rounded_star, rrect, set_source_picture, shade, size)
from pictures import outlined_item, register
from scenery import bg_canvas


def make():
    for n in range(1, 17):
        whole = puzzle_item(n)
        register("P_Item%d.png" % n, whole,
                 "300x450 whole figure at (512, 334): the thing on each "
                 "band of one body column; model scaled to 180 on its "
                 "larger side; eyes at (150, 195), smile at (150, 95) from "
                 "the bottom-left")
        for part in (1, 2, 3):
            register("P_Item%d_Part%d.png" % (n, part),
                     band(whole, part),
                     "same 300x450 canvas as P_Item; part 1, 2, 3 is the top, "
                     "middle, bottom 150-pixel band, under the hit areas at "
                     "(504, 482), (507, 335), (519, 197)")
    make_face()
    background()


# Every figure is one body column with the thing drawn whole on each of its
# three bands, so a band reads on its own, and the column (x 90..210, a ring
# at each cut) is the same in every figure: bands of any two things meet
# cleanly. Each thing and its outline fit 210 x 124 in the middle of its
# band, clear of the cuts by 13.
BAND_H = 150
COLUMN_X, COLUMN_W, RING_H = 90, 120, 12
THING_W, THING_H = 210, 124


def puzzle_item(n):
    """A 300x450 figure: the body column with thing n on each band."""
    w, h = 300, 3 * BAND_H
    s, c = canvas(w, h)
    rrect(c, COLUMN_X, 6, COLUMN_W, h - 12, 40)
    fill_stroke(c, shade(PAL["cream"], 0.92), PAL["ink"], 4)
    for cut in (BAND_H, 2 * BAND_H):
        rrect(c, COLUMN_X - 8, cut - RING_H / 2, COLUMN_W + 16, RING_H,
              RING_H / 2)
        fill_stroke(c, PAL["orange"], PAL["ink"], 3)
    for part in range(3):
        thing = outlined_item(n, w, h, THING_W, THING_H, w / 2,
                              cy=(part + 0.5) * BAND_H)
        set_source_picture(c, thing)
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


# Picture rows (y down) where the tent's rays start to fade and where they end.
RAYS_FADE_FROM, RAYS_END = 360, 560


def background():
    # Puzzle: a circus tent.
    s, c = bg_canvas()
    rgb(c, (1.0, 0.97, 0.88))
    c.paint()
    # Stripes 0..11 fan over the design width, the others over the margins;
    # each fades out over its last 200 points instead of ending in a line.
    rays = cairo.LinearGradient(0, RAYS_FADE_FROM, 0, RAYS_END)
    rays.add_color_stop_rgba(0, 1.0, 0.55, 0.55, 1)
    rays.add_color_stop_rgba(1, 1.0, 0.55, 0.55, 0)
    for i in range(-6, 18):
        if i % 2:
            continue
        c.move_to(512, -40)
        c.line_to(i * 94 - 30, RAYS_END)
        c.line_to(i * 94 + 17, RAYS_END)
        c.close_path()
        c.set_source(rays)
        c.fill()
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
