"""What the backgrounds are made of: sky, sun, hills, flowers, clouds, a
meadow, a room, a window, bunting, a rug and a pebble path. Each screen's
and game's background is drawn in its own script with these.

A landscape screen shows the 1024 x 768 design in the largest centred box
of 1280:768 shape (1280 x 768 points of every layer, which the screens
squeeze to 0.8 across), and the frame around the box shows more of each
layer: up to 1792 x 768 of it on a 21:9 frame, 1280 x 960 on a 4:3 one. So
every background is 1792 x 960: the scene is drawn in design coordinates
(x 0..1024, y 0..768 with y down, is the design area) and continues over
the margins X0..0 and W..X1 and the bands Y0..0 above and H..Y1 below.
Important things stay in the middle 768 columns and rows so a portrait
layer, which shows the centre of the picture, still looks right."""

import math

import cairo

from art import PAL, canvas, circle, cloud, ellipse, rgb, rng, rrect, shade

W, H = 1024, 768
# The extent any frame from 4:3 to 21:9 shows: 384 design points beyond
# each side (21:9) and 96 above and below (4:3).
X0, X1 = -384, W + 384
Y0, Y1 = -96, H + 96
BG_W, BG_H = X1 - X0, Y1 - Y0


def bg_canvas():
    """A 1792 x 960 background canvas whose coordinates are design
    coordinates: (0, 0) is the design area's top-left corner."""
    s, c = canvas(BG_W, BG_H)
    c.translate(-X0, -Y0)
    return s, c


def edge_xs(r, n, inset=0):
    """n random x positions in each margin (left, then right)."""
    left = [r.uniform(X0 + inset, -inset) for _ in range(n)]
    right = [r.uniform(W + inset, X1 - inset) for _ in range(n)]
    return left + right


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
    c.move_to(X0, Y1)
    for x in range(X0, X1 + 17, 16):
        c.line_to(x, y - amp * math.sin(phase + x / W * math.pi * waves))
    c.line_to(X1, Y1)
    c.close_path()
    rgb(c, colour)
    c.fill()


def flowers(c, name, n, y0, y1):
    """n flowers over the design width, and as densely over the margins
    and the band below the design (from y1 to the canvas's bottom)."""
    r = rng(name + "flowers")
    for _ in range(n):
        flower(c, r, r.uniform(0, W), r.uniform(y0, y1))
    r = rng(name + "flowers-edges")
    for x in edge_xs(r, round(n * (X1 - W) / W)):
        flower(c, r, x, r.uniform(y0, y1))
    r = rng(name + "flowers-below")
    for _ in range(round(n * BG_W * (Y1 - y1) / (W * (y1 - y0)))):
        flower(c, r, r.uniform(X0, X1), r.uniform(y1, Y1 - 8))


def flower(c, r, x, y):
    cols = [PAL["pink"], PAL["yellow"], PAL["white"], PAL["orange"],
        PAL["purple"]]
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
    r = rng(name + "clouds-edges")
    for x in edge_xs(r, 2, 40):
        cloud(c, x, r.uniform(y0, y1), r.uniform(34, 52), 0.92)


def meadow(name, horizon=470, sun_at=(880, 110), sky_top=PAL["sky"]):
    s, c = bg_canvas()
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
    s, c = bg_canvas()
    rgb(c, wall)
    c.paint()
    # Wallpaper dots.
    r = rng(name + "wall")
    for y in range(30 - 120, floor_y, 60):
        for x in range(30 + (y // 60 % 2) * 30 - 420, X1, 60):
            circle(c, x, y, 6)
    rgb(c, shade(wall, 1.3))
    c.fill()
    c.rectangle(X0, floor_y, BG_W, Y1 - floor_y)
    rgb(c, floor)
    c.fill()
    # Floor boards fan out from the middle, on to the canvas's bottom.
    for x in range(-400 - 450, W + 400 + 450, 90):
        spread = (x - W / 2) * 0.9 / (H - floor_y)
        c.move_to(x, floor_y)
        c.line_to(x + spread * (Y1 - floor_y), Y1)
    c.set_line_width(3)
    rgb(c, shade(floor, 0.88))
    c.stroke()
    c.rectangle(X0, floor_y - 14, BG_W, 18)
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
    """A string of little flags across the top of a room, edge to edge."""
    cols = [PAL["red"], PAL["yellow"], PAL["teal"], PAL["pink"],
            PAL["orange"], PAL["purple"], PAL["green"], PAL["blue"]]
    x0, span, flags = X0 - 10, BG_W + 20, 29
    c.move_to(x0, y)
    c.curve_to(x0 + 0.297 * span, y + sag * 2, x0 + 0.703 * span,
               y + sag * 2, x0 + span, y)
    c.set_line_width(3)
    rgb(c, PAL["ink"], 0.5)
    c.stroke()
    for i in range(flags):
        t = (i + 0.5) / flags
        x = x0 + span * t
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
