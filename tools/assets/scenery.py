"""The 1024x768 backgrounds. Important things stay in the middle 768
columns and rows so a portrait layer, which shows the centre of the
picture, still looks right."""

import math

import cairo

from art import (PAL, canvas, circle, cloud, draw_emoji, ellipse, rgb,
                 rng, rrect, rounded_star, shade)
from pictures import register

W, H = 1024, 768


def sky(c, top=PAL["sky"], bottom=PAL["sky_lo"], y1=H):
    g = cairo.LinearGradient(0, 0, 0, y1)
    g.add_color_stop_rgb(0, *top)
    g.add_color_stop_rgb(1, *bottom)
    c.set_source(g)
    c.paint()


def sun(c, x, y, r):
    for i in range(12):
        a = i * math.pi / 6
        c.move_to(x, y)
        c.arc(x, y, r * 2.0, a, a + math.pi / 12)
        c.close_path()
    rgb(c, PAL["sun"], 0.35)
    c.fill()
    circle(c, x, y, r)
    rgb(c, PAL["sun"])
    c.fill()


def hill(c, y, amp, colour, phase=0.0, waves=1.5):
    c.move_to(0, H)
    for x in range(0, W + 17, 16):
        c.line_to(x, y - amp * math.sin(phase + x / W * math.pi * waves))
    c.line_to(W, H)
    c.close_path()
    rgb(c, colour)
    c.fill()


def flowers(c, name, n, y0, y1, x0=0, x1=W):
    r = rng(name + "flowers")
    cols = [PAL["pink"], PAL["yellow"], PAL["white"], PAL["orange"],
            PAL["purple"]]
    for _ in range(n):
        x, y = r.uniform(x0, x1), r.uniform(y0, y1)
        col = r.choice(cols)
        s = r.uniform(5, 9)
        for k in range(5):
            a = k * 2 * math.pi / 5
            circle(c, x + s * math.cos(a), y + s * math.sin(a), s * 0.7)
        rgb(c, col)
        c.fill()
        circle(c, x, y, s * 0.5)
        rgb(c, PAL["yellow"] if col != PAL["yellow"] else PAL["orange"])
        c.fill()


def clouds(c, name, n, y0, y1):
    r = rng(name + "clouds")
    for i in range(n):
        cloud(c, (i + r.uniform(0.1, 0.9)) * W / n, r.uniform(y0, y1),
              r.uniform(34, 52), 0.92)


def meadow(name, horizon=470, sun_at=(880, 110), sky_top=PAL["sky"]):
    s, c = canvas(W, H)
    sky(c, sky_top, PAL["sky_lo"], horizon)
    if sun_at:
        sun(c, sun_at[0], sun_at[1], 46)
    clouds(c, name, 4, 60, 200)
    hill(c, horizon - 40, 40, shade(PAL["hill"], 1.15), 0.5, 2.2)
    hill(c, horizon, 30, PAL["hill"], 2.0, 1.4)
    hill(c, horizon + 60, 18, PAL["grass"], 1.0, 1.0)
    flowers(c, name, 40, horizon + 90, H - 10)
    return s, c


def room(name, wall, floor, floor_y=330):
    s, c = canvas(W, H)
    rgb(c, wall)
    c.paint()
    # Wallpaper dots.
    r = rng(name + "wall")
    for y in range(30, floor_y, 60):
        for x in range(30 + (y // 60 % 2) * 30, W, 60):
            circle(c, x, y, 6)
    rgb(c, shade(wall, 1.3))
    c.fill()
    c.rectangle(0, floor_y, W, H - floor_y)
    rgb(c, floor)
    c.fill()
    for x in range(-400, W + 400, 90):
        c.move_to(x, floor_y)
        c.line_to(x + (x - W / 2) * 0.9, H)
    c.set_line_width(3)
    rgb(c, shade(floor, 0.88))
    c.stroke()
    c.rectangle(0, floor_y - 14, W, 18)
    rgb(c, PAL["white"])
    c.fill()
    return s, c, r


def window(c, x, y, w, h):
    rrect(c, x - 10, y - 10, w + 20, h + 20, 18)
    rgb(c, PAL["white"])
    c.fill()
    rrect(c, x, y, w, h, 12)
    g = cairo.LinearGradient(0, y, 0, y + h)
    g.add_color_stop_rgb(0, *PAL["sky"])
    g.add_color_stop_rgb(1, *PAL["sky_lo"])
    c.set_source(g)
    c.fill()
    cloud(c, x + w * 0.35, y + h * 0.35, w * 0.12)
    c.rectangle(x + w / 2 - 5, y, 10, h)
    c.rectangle(x, y + h / 2 - 5, w, 10)
    rgb(c, PAL["white"])
    c.fill()


def bunting(c, y, sag=26):
    """A string of little flags across the top of a room."""
    cols = [PAL["red"], PAL["yellow"], PAL["teal"], PAL["pink"],
            PAL["orange"], PAL["purple"], PAL["green"], PAL["blue"]]
    c.move_to(-10, y)
    c.curve_to(300, y + sag * 2, 724, y + sag * 2, W + 10, y)
    c.set_line_width(3)
    rgb(c, PAL["ink"], 0.5)
    c.stroke()
    for i in range(17):
        t = (i + 0.5) / 17
        x = -10 + (W + 20) * t
        yy = y + sag * 2 * 3 * t * (1 - t) * 0.98
        c.move_to(x - 22, yy)
        c.line_to(x + 22, yy)
        c.line_to(x, yy + 40)
        c.close_path()
        rgb(c, cols[i % len(cols)])
        c.fill()


def rug(c, cx, cy, rx, ry, col):
    ellipse(c, cx, cy, rx, ry)
    rgb(c, col)
    c.fill()
    ellipse(c, cx, cy, rx - 22, ry - 14)
    c.set_line_width(6)
    rgb(c, PAL["white"], 0.6)
    c.set_dash([14, 12])
    c.stroke()
    c.set_dash([])


def pebble_path(c, pts, width, col=PAL["cream"]):
    """A smooth path through pts (a Catmull-Rom spline as Bezier pieces)."""
    ext = [pts[0]] + list(pts) + [pts[-1]]
    c.move_to(*pts[0])
    for i in range(1, len(ext) - 2):
        p0, p1, p2, p3 = ext[i - 1], ext[i], ext[i + 1], ext[i + 2]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        c.curve_to(c1[0], c1[1], c2[0], c2[1], p2[0], p2[1])
    c.set_line_width(width + 14)
    rgb(c, shade(PAL["wood"], 1.3))
    c.stroke_preserve()
    c.set_line_width(width)
    rgb(c, col)
    c.stroke_preserve()
    # Stepping stones along the middle.
    c.set_dash([4, 38])
    c.set_line_width(12)
    rgb(c, shade(PAL["cream"], 0.88))
    c.stroke()
    c.set_dash([])


def make_backgrounds():
    # Title screen: a park with a pebble path.
    s, c = meadow("MS_background")
    pebble_path(c, [(-20, 700), (300, 640), (560, 700), (820, 620),
                    (1050, 660)], 70)
    r = rng("pebbles")
    for _ in range(40):
        ellipse(c, r.uniform(0, W), r.uniform(600, 720), r.uniform(8, 14),
                r.uniform(5, 9))
        rgb(c, shade(PAL["cream"], r.uniform(0.8, 0.95)))
        c.fill()
    draw_emoji(c, "deciduous-tree", 120, 400, 200)
    draw_emoji(c, "evergreen-tree", 920, 420, 180)
    register("MS_background.png", s, "1024x768 at the design centre")

    # Loading: sky with a rainbow.
    s, c = canvas(W, H)
    sky(c)
    for i, col in enumerate((PAL["red"], PAL["orange"], PAL["yellow"],
                             PAL["green"], PAL["blue"], PAL["purple"])):
        c.arc(512, 620, 400 - i * 26, math.pi, 2 * math.pi)
        c.set_line_width(26)
        rgb(c, col)
        c.stroke()
    cloud(c, 150, 610, 80)
    cloud(c, 880, 610, 80)
    clouds(c, "LoadingScreen", 3, 90, 200)
    hill(c, 700, 20, PAL["grass"], 0.3, 1.2)
    register("LoadingScreen.png", s, "1024x768 at the design centre; the "
             "loading text at (487, 256) sits on the open sky")

    # Level picker: a winding path linking icons 1..11 (y up -> pixels).
    s, c = meadow("Level_bg", horizon=260, sun_at=None)
    icons = [(116, 120), (398, 110), (711, 110), (953, 171), (940, 415),
             (633, 438), (318, 442), (67, 554), (252, 686), (523, 685),
             (820, 659)]
    pebble_path(c, [(x, H - y) for x, y in icons], 56)
    register("Level_bg.png", s, "1024x768; its path runs through the "
             "eleven icon positions")

    # Dress-up: a stage with curtains and a spotlight on the figure.
    s, c = canvas(W, H)
    rgb(c, (0.98, 0.90, 0.96))
    c.paint()
    ellipse(c, 518, 660, 300, 60)
    rgb(c, (1, 0.97, 0.8))
    c.fill()
    c.rectangle(0, 620, W, 148)
    rgb(c, PAL["wood"])
    c.fill()
    for x in range(0, W, 64):
        c.rectangle(x, 620, 3, 148)
    rgb(c, PAL["wood_dark"])
    c.fill()
    ellipse(c, 518, 672, 200, 30)
    rgb(c, PAL["white"], 0.45)
    c.fill()
    for side in (-1, 1):
        x0 = 0 if side < 0 else W
        c.move_to(x0, 0)
        c.line_to(x0 - side * 300, 0)
        c.curve_to(x0 - side * 220, 250, x0 - side * 260, 400,
                   x0 - side * 210, 620)
        c.line_to(x0, 620)
        c.close_path()
        rgb(c, PAL["pink"])
        c.fill()
        for k in range(1, 4):
            c.move_to(x0 - side * (k * 70), 0)
            c.curve_to(x0 - side * (k * 60), 300, x0 - side * (k * 55), 450,
                       x0 - side * (k * 50), 620)
        c.set_line_width(6)
        rgb(c, shade(PAL["pink"], 0.85))
        c.stroke()
    c.rectangle(0, 0, W, 60)
    rgb(c, shade(PAL["pink"], 0.8))
    c.fill()
    for x in range(0, W, 60):
        circle(c, x + 30, 60, 22)
    c.fill()
    register("DV_bg.png", s, "1024x768; stage under the figure at "
             "(518.76, 342), curtains behind the side panels")

    # Hidden shapes: a meadow with room for the panel at the top.
    s, c = meadow("S_bg", horizon=360)
    register("S_bg.png", s, "1024x768; shadows stand on the grass at y "
             "223..400")

    # Colour match: a kitchen table.
    s, c, r = room("CM_bg", (1.0, 0.93, 0.75), PAL["wood"], 300)
    window(c, 390, 40, 240, 180)
    c.rectangle(0, 300, W, H - 300)
    rgb(c, (1, 0.75, 0.8))
    c.fill()
    for x in range(0, W, 64):
        for y in range(300, H, 64):
            if (x // 64 + y // 64) % 2 == 0:
                c.rectangle(x, y, 64, 64)
    rgb(c, PAL["white"], 0.6)
    c.fill()
    register("CM_bg.png", s, "1024x768; a checked table cloth under the "
             "cups (y 57..398)")

    # Counting: a playroom wall for the three shelves.
    s, c, r = room("Count_bg", (0.85, 0.93, 1.0), shade(PAL["wood"], 1.2),
                   640)
    register("Count_bg.png", s, "1024x768; shelves hang on the wall at y "
             "311..641, baskets stand on the floor")

    # Weight compare: a market garden.
    s, c = meadow("Comp_bg", horizon=420, sun_at=(520, 90))
    draw_emoji(c, "deciduous-tree", 110, 360, 170)
    register("Comp_bg.png", s, "1024x768; the balance stands at x 695..823"
             " on the grass")

    # Skip number: hills with a railway along y = 40.
    s, c = meadow("Skip_bg", horizon=420)
    c.rectangle(0, H - 60, W, 60)
    rgb(c, shade(PAL["wood"], 1.15))
    c.fill()
    for x in range(0, W, 40):
        rrect(c, x, H - 50, 22, 30, 4)
    rgb(c, PAL["wood_dark"])
    c.fill()
    c.rectangle(0, H - 44, W, 8)
    rgb(c, (0.55, 0.55, 0.62))
    c.fill()
    register("Skip_bg.png", s, "1024x768; the rail at y = 40 under the "
             "wheels at y about 73 (radius 30)")

    # Size match: a beach.
    s, c = canvas(W, H)
    sky(c, PAL["sky"], PAL["sky_lo"], 360)
    sun(c, 140, 110, 50)
    clouds(c, "SZ_bg", 3, 60, 180)
    c.rectangle(0, 320, W, 120)
    rgb(c, (0.30, 0.70, 0.95))
    c.fill()
    for x in range(0, W, 80):
        c.arc(x + 40, 330, 40, math.pi, 2 * math.pi)
    rgb(c, PAL["white"], 0.7)
    c.fill()
    hill(c, 430, 12, (1.0, 0.87, 0.58), 0.2, 2.0)
    r = rng("shells")
    for _ in range(18):
        x, y = r.uniform(0, W), r.uniform(470, 740)
        ellipse(c, x, y, 10, 6)
        rgb(c, shade((1.0, 0.87, 0.58), 0.85))
        c.fill()
    register("SZ_bg.png", s, "1024x768; sand under the buckets (y 10..310)")

    # Memory: a cosy evening sky.
    s, c = canvas(W, H)
    sky(c, (0.45, 0.38, 0.78), (0.75, 0.62, 0.92))
    r = rng("Memory_bg")
    for _ in range(60):
        rgb(c, PAL["white"], r.uniform(0.4, 0.9))
        rounded_star(c, r.uniform(0, W), r.uniform(0, H), r.uniform(3, 7),
                     r.uniform(1.5, 3))
    circle(c, 930, 90, 46)
    rgb(c, (1, 0.96, 0.75))
    c.fill()
    circle(c, 952, 76, 40)
    rgb(c, (0.45, 0.38, 0.78))
    c.fill()
    register("Memory_bg.png", s, "1024x768 behind the eight cards")

    # Puzzle: a circus tent.
    s, c = canvas(W, H)
    rgb(c, (1.0, 0.97, 0.88))
    c.paint()
    for i in range(12):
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
    register("P_bg.png", s, "1024x768; the ring under the figure at "
             "(512, 334)")

    # Messy room: floor with a rug where the things lie (y 370..480).
    s, c, r = room("Sort_bg", (0.80, 0.90, 0.78), shade(PAL["wood"], 1.15),
                   250)
    window(c, 700, 40, 200, 150)
    rug(c, 360, 340, 330, 95, PAL["purple"])
    register("Sort_bg.png", s, "1024x768; the rug lies under the item "
             "spots x 80..620, y 370..480")

    # Stack sort: a bright lab with a shelf line behind the tubes.
    s, c, r = room("StackSort_bg", (0.93, 0.90, 1.0), PAL["teal"], 620)
    bunting(c, 30)
    window(c, 420, 110, 184, 120)
    for x in (152, 392, 632, 872):
        ellipse(c, x, H - 72, 90, 16)
        rgb(c, PAL["ink"], 0.15)
        c.fill()
    register("StackSort_bg.png", s, "1024x768; floor shadows under the four"
             " tubes at x = 152 + 240t")
