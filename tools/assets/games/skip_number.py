"""Skip number: the wheel, the engine, the wagon with its eyes and smile,
and the hills with the railway."""

import math

from art import (PAL, canvas, circle, ellipse, fill_stroke, mouth, rgb,
                 rrect, shade)
from pictures import register
from scenery import BG_W, H, X0, X1, meadow


def make():
    make_train()
    make_faces()
    background()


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


def make_faces():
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


# Picture rows (y down) of the horizon and the sun's centre: the answers'
# homes are (131, 396), (415, 557), (639, 395), (907, 560) in the game's
# design points (y up), each answer 130 across and 130 high above its home.
SKIP_HORIZON = 200
SKIP_SUN = (190, 92)


def background():
    # Skip number: hills with a railway along y = 40.
    # The sun stands in the sky above the left answers, clear of every
    # answer's home, and the hills rise high enough that the answers stand
    # over the grass.
    s, c = meadow("Skip_bg", horizon=SKIP_HORIZON, sun_at=SKIP_SUN)
    c.rectangle(X0, H - 60, BG_W, 60)
    rgb(c, shade(PAL["wood"], 1.15))
    c.fill()
    for x in range(-400, X1, 40):
        rrect(c, x, H - 50, 22, 30, 4)
    rgb(c, PAL["wood_dark"])
    c.fill()
    c.rectangle(X0, H - 44, BG_W, 8)
    rgb(c, (0.55, 0.55, 0.62))
    c.fill()
    register("Skip_bg.png", s, "1792x960; the rail at y = 40 under the "
             "wheels at y about 73 (radius 30)")
