"""Size match: the bucket (back and front) and the beach."""

import math

from art import PAL, canvas, circle, ellipse, rgb, rng, shade
from pictures import register
from scenery import (BG_W, H, W, X0, X1, bg_canvas, clouds, edge_xs, hill, sky,
                     sun)


def make():
    make_buckets()
    background()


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


def background():
    # Size match: a beach.
    s, c = bg_canvas()
    sky(c, PAL["sky"], PAL["sky_lo"], 360)
    sun(c, 140, 110, 50)
    clouds(c, "SZ_bg", 3, 60, 180)
    c.rectangle(X0, 320, BG_W, 120)
    rgb(c, (0.30, 0.70, 0.95))
    c.fill()
    for x in range(-400, X1, 80):
        c.arc(x + 40, 330, 40, math.pi, 2 * math.pi)
    rgb(c, PAL["white"], 0.7)
    c.fill()
    hill(c, 430, 12, (1.0, 0.87, 0.58), 0.2, 2.0)
    r = rng("shells")
    for _ in range(18):
        shell(c, r.uniform(0, W), r.uniform(470, 740))
    r = rng("shells-edges")
    for x in edge_xs(r, 6):
        shell(c, x, r.uniform(470, 740))
    r = rng("shells-below")
    for _ in range(10):
        shell(c, r.uniform(X0, X1), r.uniform(H + 8, H + 88))
    register("SZ_bg.png", s, "1792x960; sand under the buckets (y 10..310)")


def shell(c, x, y):
    ellipse(c, x, y, 10, 6)
    rgb(c, shade((1.0, 0.87, 0.58), 0.85))
    c.fill()
