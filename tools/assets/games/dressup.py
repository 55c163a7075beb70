"""Dress-up: the clothing (four slots, five variants each), their panel
icons, the two side panels and the stage."""

import cairo

from art import (PAL, canvas, circle, draw_emoji, ellipse, fill_stroke,
                 heart_path, picture_box, rgb, rrect, set_source_picture,
                 shade, star_path)
from pictures import FEET_Y, HAT_BRIM, LEG_TOP, register
from scenery import BG_W, W, X0, X1, Y0, Y1, bg_canvas

# Slot canvases (pixels). A hat's brim sits HAT_BRIM above the canvas
# centre, the legs of a feet item start LEG_TOP above it.
HAT_W, HAT_H = 200, 320
EYES_W, EYES_H = 220, 100
MOUTH_W, MOUTH_H = 170, 100
FEET_W, FEET_H = 230, 2 * LEG_TOP


def hat_canvas():
    s, c = canvas(HAT_W, HAT_H)
    brim = HAT_H / 2 - HAT_BRIM
    return s, c, HAT_W / 2, brim


def hat_emoji(name, size, lift=0.0):
    """An emoji hat whose lower edge sits 12 below the brim line, so it
    overlaps the top of the figure a little instead of floating."""
    from art import content_box, emoji
    s, c, cx, brim = hat_canvas()
    x0, y0, x1, y1 = content_box(emoji(name, 512))
    k = size / max(x1 - x0, y1 - y0)
    draw_emoji(c, name, cx, brim + 12 + lift - (y1 - y0) * k / 2, size)
    return s


def party_hat():
    s, c, cx, brim = hat_canvas()
    c.move_to(cx - 52, brim + 8)
    c.line_to(cx, brim - 90)
    c.line_to(cx + 52, brim + 8)
    c.close_path()
    c.save()
    c.clip_preserve()
    rgb(c, PAL["blue"])
    c.fill()
    for i in range(5):
        y = brim + 8 - i * 26
        c.move_to(cx - 80, y)
        c.line_to(cx + 80, y - 30)
        c.line_to(cx + 80, y - 18)
        c.line_to(cx - 80, y + 12)
        c.close_path()
    rgb(c, PAL["yellow"])
    c.fill()
    c.restore()
    ellipse(c, cx, brim + 6, 56, 9)
    rgb(c, PAL["pink"])
    c.fill()
    circle(c, cx, brim - 92, 12)
    rgb(c, PAL["red"])
    c.fill()
    return s


def glasses_canvas():
    s, c = canvas(EYES_W, EYES_H)
    return s, c, EYES_W / 2, EYES_H / 2


def shaped_glasses(shape, colour):
    s, c, cx, cy = glasses_canvas()
    c.set_line_width(7)
    rgb(c, shade(colour, 0.7))
    c.move_to(cx - 18, cy - 6)
    c.curve_to(cx - 8, cy - 16, cx + 8, cy - 16, cx + 18, cy - 6)
    c.stroke()
    for side in (-1, 1):
        x = cx + side * 54
        if shape == "heart":
            heart_path(c, x, cy + 4, 92)
        else:
            star_path(c, x, cy + 2, 46, 24)
        rgb(c, colour)
        c.fill_preserve()
        rgb(c, shade(colour, 0.7))
        c.set_line_width(5)
        c.stroke()
        if shape == "heart":
            heart_path(c, x, cy + 4, 64)
        else:
            star_path(c, x, cy + 2, 30, 15)
        rgb(c, (0.25, 0.22, 0.38), 0.85)
        c.fill()
        ellipse(c, x - 10, cy - 6, 7, 4)
        rgb(c, PAL["white"], 0.7)
        c.fill()
    return s


def googly_eyes():
    s, c, cx, cy = glasses_canvas()
    for side, look in ((-1, 6), (1, 10)):
        x = cx + side * 44
        circle(c, x, cy, 38)
        fill_stroke(c, PAL["white"], PAL["ink"], 5)
        circle(c, x + look, cy + 10, 17)
        rgb(c, PAL["ink"])
        c.fill()
        circle(c, x + look + 6, cy + 4, 6)
        rgb(c, PAL["white"])
        c.fill()
    return s


def mouth_canvas():
    s, c = canvas(MOUTH_W, MOUTH_H)
    return s, c, MOUTH_W / 2, MOUTH_H / 2


def big_smile():
    s, c, cx, cy = mouth_canvas()
    c.move_to(cx - 50, cy - 18)
    c.curve_to(cx - 30, cy + 50, cx + 30, cy + 50, cx + 50, cy - 18)
    c.close_path()
    fill_stroke(c, (0.72, 0.12, 0.22), PAL["ink"], 5)
    c.move_to(cx - 44, cy - 12)
    c.line_to(cx + 44, cy - 12)
    c.line_to(cx + 38, cy)
    c.line_to(cx - 38, cy)
    c.close_path()
    rgb(c, PAL["white"])
    c.fill()
    ellipse(c, cx, cy + 20, 20, 9)
    rgb(c, (1, 0.5, 0.55))
    c.fill()
    return s


def bow_tie(colour, dots):
    s, c, cx, cy = mouth_canvas()
    for side in (-1, 1):
        c.move_to(cx, cy)
        c.curve_to(cx + side * 30, cy - 40, cx + side * 70, cy - 36,
                   cx + side * 70, cy)
        c.curve_to(cx + side * 70, cy + 36, cx + side * 30, cy + 40, cx, cy)
        c.close_path()
        fill_stroke(c, colour, shade(colour, 0.65), 5)
        for dx, dy in ((40, -14), (52, 12), (28, 14)):
            circle(c, cx + side * dx, cy + dy, 6)
            rgb(c, dots)
            c.fill()
    rrect(c, cx - 15, cy - 18, 30, 36, 10)
    fill_stroke(c, shade(colour, 0.85), shade(colour, 0.6), 5)
    return s


def moustache():
    s, c, cx, cy = mouth_canvas()
    for side in (-1, 1):
        c.move_to(cx, cy - 8)
        c.curve_to(cx + side * 30, cy - 34, cx + side * 56, cy - 10,
                   cx + side * 72, cy - 26)
        c.curve_to(cx + side * 70, cy + 10, cx + side * 36, cy + 22, cx,
                   cy + 6)
        c.close_path()
        rgb(c, (0.42, 0.26, 0.16))
        c.fill()
    return s


def tongue_smile():
    s, c, cx, cy = mouth_canvas()
    c.set_line_width(8)
    rgb(c, PAL["ink"])
    c.move_to(cx - 52, cy - 16)
    c.curve_to(cx - 26, cy + 20, cx + 26, cy + 20, cx + 52, cy - 16)
    c.stroke()
    c.move_to(cx - 4, cy + 6)
    c.curve_to(cx - 6, cy + 42, cx + 32, cy + 42, cx + 28, cy + 2)
    c.close_path()
    fill_stroke(c, (1, 0.45, 0.52), PAL["ink"], 5)
    c.move_to(cx + 12, cy + 10)
    c.line_to(cx + 14, cy + 26)
    c.set_line_width(3)
    rgb(c, (0.8, 0.25, 0.32))
    c.stroke()
    return s


def ribbon():
    s, c, cx, cy = mouth_canvas()
    draw_emoji(c, "ribbon", cx, cy, 96)
    return s


def feet(shoe, leg_colour, shoe_size=92, shoe_drop=0):
    s, c = canvas(FEET_W, FEET_H)
    cx = FEET_W / 2
    shoe_y = FEET_H - 56 + shoe_drop
    c.set_line_width(12)
    rgb(c, leg_colour)
    for side in (-1, 1):
        c.move_to(cx + side * 24, 0)
        c.line_to(cx + side * 38, shoe_y - 26)
        c.stroke()
    for side in (-1, 1):
        c.save()
        c.translate(cx + side * 52, shoe_y)
        # The emoji shoes point left; mirror the right foot.
        if side > 0:
            c.scale(-1, 1)
        draw_emoji(c, shoe, 0, 0, shoe_size)
        c.restore()
    return s


SLOTS = {
    1: [lambda: hat_emoji("crown", 118), lambda: hat_emoji("top-hat", 120),
        party_hat, lambda: hat_emoji("billed-cap", 124, 4),
        lambda: hat_emoji("womans-hat", 130, 6)],
    2: [lambda: shaped_glasses("star", PAL["yellow"]),
        lambda: _emoji_glasses("glasses"),
        lambda: _emoji_glasses("sunglasses"),
        lambda: shaped_glasses("heart", PAL["pink"]),
        googly_eyes],
    3: [big_smile, lambda: bow_tie(PAL["red"], PAL["white"]), moustache,
        ribbon, tongue_smile],
    4: [lambda: feet("running-shoe", PAL["ink"]),
        lambda: feet("womans-boot", PAL["ink"], 96, -6),
        lambda: feet("roller-skate", PAL["ink"], 92, -4),
        lambda: feet("hiking-boot", PAL["ink"], 90),
        lambda: feet("flat-shoe", PAL["ink"], 96, 6)],
}


def _emoji_glasses(name):
    s, c, cx, cy = glasses_canvas()
    draw_emoji(c, name, cx, cy, 206)
    return s


SLOT_NOTES = {
    1: "hat, brim %d above the centre; slot 1 lies from 8 below to 66 "
       "above the figure's centre, and each figure's top is drawn where "
       "this brim lands" % HAT_BRIM,
    2: "eyewear, centred; slot 2 (scale 0.8) falls about a third of the "
       "way down each figure",
    3: "mouth or neckwear, centred; slot 3 falls about two thirds of the "
       "way down each figure",
    4: "legs and shoes; fixed at (518.76, %.1f), the legs start %d above "
       "it, where every figure ends" % (FEET_Y, LEG_TOP),
}
SLOT_COLOURS = {1: PAL["yellow"], 2: PAL["teal"], 3: PAL["pink"],
                4: PAL["purple"]}


def panel_icon(item, k):
    s, c = canvas(120, 96)
    rrect(c, 4, 8, 112, 84, 22)
    rgb(c, PAL["ink"], 0.2)
    c.fill()
    rrect(c, 4, 4, 112, 84, 22)
    fill_stroke(c, PAL["white"], SLOT_COLOURS[k], 5)
    # Show the item's drawn part only: the hats' and feet's canvases hold
    # empty room that places them on the figure.
    x0, y0, x1, y1 = picture_box(item)
    bw, bh = x1 - x0, y1 - y0
    f = min(92 / bw, 70 / bh)
    c.save()
    c.translate(60, 46)
    c.scale(f, f)
    c.translate(-(x0 + bw / 2), -(y0 + bh / 2))
    set_source_picture(c, item)
    c.get_source().set_filter(cairo.FILTER_BEST)
    c.paint()
    c.restore()
    return s


def dv_panel():
    w, h = 200, 660
    s, c = canvas(w, h)
    rrect(c, 4, 10, w - 8, h - 12, 36)
    rgb(c, PAL["ink"], 0.22)
    c.fill()
    rrect(c, 4, 2, w - 8, h - 10, 36)
    fill_stroke(c, PAL["wood"], PAL["wood_dark"], 6)
    # Light well behind the 155x610 list viewport at (20, 20) from the
    # bottom-left, i.e. pixels x 20..175, y 30..640.
    rrect(c, 16, 26, 163, 618, 24)
    rgb(c, PAL["cream"])
    c.fill()
    for i in range(6):
        circle(c, 22 + i * 31, 14, 4)
        rgb(c, PAL["white"], 0.6)
        c.fill()
    return s


def make():
    for k in (1, 2, 3, 4):
        for v in (1, 2, 3, 4, 5):
            item = SLOTS[k][v - 1]()
            register("DV_item_%d_%d.png" % (k, v), item, SLOT_NOTES[k])
            register("DV_panel_%d_%d.png" % (k, v), panel_icon(item, k),
                     "120x96 tile; panel buttons at (panel width / 2, "
                     "130 + 130i) or (panel width / 2, 125 + 100i)")
    register("DV_panel.png", dv_panel(),
             "200x660; holds the 155x610 list viewport at (20, 20) and the "
             "buttons up to y = 525 + 48; at (100, 334) and (924, 334)")
    background()


def background():
    # Dress-up: a stage with curtains and a spotlight on the figure.
    s, c = bg_canvas()
    rgb(c, (0.98, 0.90, 0.96))
    c.paint()
    ellipse(c, 518, 660, 300, 60)
    rgb(c, (1, 0.97, 0.8))
    c.fill()
    c.rectangle(X0, 620, BG_W, Y1 - 620)
    rgb(c, PAL["wood"])
    c.fill()
    for x in range(X0, X1, 64):
        c.rectangle(x, 620, 3, Y1 - 620)
    rgb(c, PAL["wood_dark"])
    c.fill()
    ellipse(c, 518, 672, 200, 30)
    rgb(c, PAL["white"], 0.45)
    c.fill()
    for side in (-1, 1):
        # The curtain hangs from the screen's edge over the margin.
        x0, edge = (0, X0) if side < 0 else (W, X1)
        c.move_to(edge, Y0)
        c.line_to(x0 - side * 300, Y0)
        c.curve_to(x0 - side * 220, 250, x0 - side * 260, 400,
                   x0 - side * 210, 620)
        c.line_to(edge, 620)
        c.close_path()
        rgb(c, PAL["pink"])
        c.fill()
        for k in (-1, 1, 2, 3, 4, 5, 6):
            c.move_to(x0 - side * (k * 70), Y0)
            c.curve_to(x0 - side * (k * 60), 300, x0 - side * (k * 55), 450,
                       x0 - side * (k * 50), 620)
        c.set_line_width(6)
        rgb(c, shade(PAL["pink"], 0.85))
        c.stroke()
    c.rectangle(X0, Y0, BG_W, 60 - Y0)
    rgb(c, shade(PAL["pink"], 0.8))
    c.fill()
    for x in range(-420, X1, 60):
        circle(c, x + 30, 60, 22)
    c.fill()
    register("DV_bg.png", s, "1792x960; stage under the figure at "
             "(518.76, 342), curtains behind the side panels")
