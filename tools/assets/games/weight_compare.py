"""Weight compare: the balance (stand, beam, needle, pans and their fronts),
the unit weight, the shelves, the basket and the market garden."""

import math

from art import (PAL, basket_front, canvas, circle, draw_emoji, ellipse,
                 outlined_text, rgb, rrect, shade)
from pictures import register
from scenery import meadow


def make():
    make_balance()
    background()


def make_balance():
    w, h = 128, 585
    s, c = canvas(w, h)
    pivot = (64, h - 544.6)  # picture pixels
    # Dial behind the pointer's swing.
    c.move_to(*pivot)
    c.arc(pivot[0], pivot[1], 62, math.radians(35), math.radians(145))
    c.close_path()
    rgb(c, PAL["cream"])
    c.fill()
    for d in range(40, 145, 15):
        a = math.radians(d)
        c.move_to(pivot[0] + 50 * math.cos(a), pivot[1] + 50 * math.sin(a))
        c.line_to(pivot[0] + 58 * math.cos(a), pivot[1] + 58 * math.sin(a))
    c.set_line_width(3)
    rgb(c, PAL["ink"], 0.6)
    c.stroke()
    c.move_to(pivot[0], pivot[1] + 48)
    c.line_to(pivot[0], pivot[1] + 60)
    rgb(c, PAL["red"])
    c.set_line_width(5)
    c.stroke()
    rrect(c, 52, pivot[1] + 60, 24, h - pivot[1] - 90, 10)
    rgb(c, PAL["blue"])
    c.fill()
    rrect(c, 4, h - 44, 120, 40, 18)
    rgb(c, shade(PAL["blue"], 0.8))
    c.fill()
    rrect(c, 20, h - 60, 88, 24, 12)
    rgb(c, PAL["blue"])
    c.fill()
    circle(c, 64, 16, 14)
    rgb(c, PAL["yellow"])
    c.fill()
    register("Comp_Weight_1.png", s,
             "128x585 stand at (758.99, 392.4): foot on y = 100, beam pivot "
             "at (63.99, 544.6) of the stand")

    w, h = 390, 50
    s, c = canvas(w, h)
    piv = (0.49 * w, h - 0.41 * h)
    rrect(c, 2, piv[1] - 9, w - 4, 18, 9)
    rgb(c, PAL["orange"])
    c.fill()
    for x in (12, 370):
        circle(c, x, h - 19, 7)
        rgb(c, shade(PAL["orange"], 0.7))
        c.fill()
    circle(c, piv[0], piv[1], 16)
    rgb(c, PAL["yellow"])
    c.fill()
    circle(c, piv[0], piv[1], 6)
    rgb(c, shade(PAL["orange"], 0.7))
    c.fill()
    register("Comp_Weight_2.png", s,
             "390x50 beam, anchor (0.49, 0.41) = the pivot; pans hang at "
             "x = 12 and 370, y = 19; pointer at (191.5, 10.38)")

    w, h = 24, 130
    s, c = canvas(w, h)
    py = h / 2 - (0.41 * 50 - 10.38)
    c.move_to(12, py)
    c.line_to(12, h - 6)
    c.set_line_width(6)
    rgb(c, PAL["red"])
    c.stroke()
    c.move_to(5, h - 16)
    c.line_to(12, h - 2)
    c.line_to(19, h - 16)
    c.close_path()
    c.fill()
    register("Comp_Weight_3.png", s,
             "24x130 needle hanging from the pivot (its centre 10 below the"
             " pivot); turns 6x the beam over the stand's dial")

    # The pieces stand on the holder's bottom edge less 15 (the piece
    # table less 55.5); the holder is the front picture centred on the pan,
    # 30 shorter than the pan. Scaled with the holder (0.85 for nine or
    # ten), the pieces' bottoms lie 19 to 41 above the pan's bottom and
    # their sides at x 38..195 (pan pixels): a shallow dish whose
    # rim runs from 26 (front) to 50 (back) above the bottom, hides their
    # feet, shows their "1"s and holds them all inside; 170 wide, the right
    # pan still ends left of x = 1024.
    w, h = 232, 250
    rim_y, rim_rx, rim_ry = h - 38, 85, 12   # picture pixels, y down
    left, right = 116 - rim_rx, 116 + rim_rx

    def bowl(c, dy):
        c.move_to(right, rim_y - dy)
        c.curve_to(right - 2, h + 10 - dy, left + 2, h + 10 - dy, left,
                   rim_y - dy)
        c.save()
        c.translate(116, rim_y - dy)
        c.scale(rim_rx, rim_ry)
        c.arc_negative(0, 0, 1, math.pi, 0)
        c.restore()
        c.close_path()

    pan, c = canvas(w, h)
    c.set_line_width(4)
    rgb(c, PAL["ink"], 0.7)
    for x in (left + 8, 116, right - 8):
        c.move_to(116, 6)
        c.line_to(x, rim_y)
    c.stroke()
    circle(c, 116, 6, 6)
    rgb(c, PAL["orange"])
    c.fill()
    ellipse(c, 116, rim_y, rim_rx, rim_ry)
    rgb(c, shade(PAL["yellow"], 0.75))
    c.fill()
    bowl(c, 0)
    rgb(c, shade(PAL["yellow"], 0.85))
    c.fill()
    register("Comp_Weight_4.png", pan,
             "232x250 pan, anchor (0.497, 0.98) under the beam ends; the "
             "dish (170 wide, rim 26..50 above its bottom) keeps the right "
             "pan inside x <= 1024")
    fh = h - 30
    front, c = canvas(w, fh)
    bowl(c, 15)
    rgb(c, PAL["yellow"])
    c.fill()
    c.save()
    c.translate(116, rim_y - 15)
    c.scale(rim_rx, rim_ry)
    c.arc_negative(0, 0, 1, math.pi * 0.95, math.pi * 0.05)
    c.restore()
    c.set_line_width(3)
    rgb(c, shade(PAL["yellow"], 1.4))
    c.stroke()
    register("Comp_Weight_5.png", front,
             "232x220, centred on the pan: the dish's front wall; as the "
             "holder its bottom edge less 15 is the floor, where the pieces "
             "(x 38..195) stand")

    s, c = canvas(48, 48)
    c.move_to(10, 46)
    c.line_to(15, 14)
    c.line_to(33, 14)
    c.line_to(38, 46)
    c.close_path()
    rgb(c, shade(PAL["purple"], 0.9))
    c.fill()
    rrect(c, 17, 2, 14, 14, 5)
    c.set_line_width(5)
    c.stroke()
    # The "1" high on the weight, where the dish's front leaves it in sight.
    outlined_text(c, "1", 20, 24, 25, PAL["white"], PAL["white"], 0.1,
                  shadow=False)
    register("Comp_baat.png", s,
             "48x48 unit weight (28 wide at its foot, its \"1\" 23 above "
             "it); ten fit the dish at x 38..195")

    # The shelf's top is deep: the pictures' rows stand 38 to 86 above its
    # bottom, and each thing is drawn up to 27 above its picture's bottom,
    # so the top face runs from 30 (front edge) to 122 above the bottom.
    w, h = 530, 170
    s, c = canvas(w, h)
    top_back, top_front = h - 122, h - 30
    rrect(c, -30, top_front - 4, w + 10, 24, 10)
    rgb(c, PAL["wood"])
    c.fill()
    rrect(c, -30, top_front + 12, w + 10, 14, 7)
    rgb(c, PAL["wood_dark"])
    c.fill()
    c.move_to(-30, top_front)
    c.line_to(w - 30, top_front)
    c.line_to(w - 10, top_back)
    c.line_to(-30, top_back)
    c.close_path()
    rgb(c, shade(PAL["wood"], 1.25))
    c.fill()
    register("Comp_panel.png", s,
             "530x170 shelf, anchor (0, 0.5) at x = 0, y = 240/420/600; "
             "pictures stand 38..86 from its bottom at x 126..455, their "
             "things up to 27 higher: the top face runs 30..122")

    w, h = 320, 180
    back, c = canvas(w, h)
    ellipse(c, 160, 70, 150, 22)
    rgb(c, shade(PAL["red"], 0.6))
    c.fill()
    register("Comp_basket_0.png", back,
             "320x180 basket resting at (762.14, 97.2); pictures at x "
             "91..226, y 27..63")
    front, c = canvas(w, h)
    basket_front(c, 10, 70, 300, 106, PAL["red"])
    register("Comp_basket_1.png", front, "same 320x180 canvas: basket "
             "front")


def background():
    # Weight compare: a market garden.
    s, c = meadow("Comp_bg", horizon=420, sun_at=(520, 90))
    draw_emoji(c, "deciduous-tree", 110, 360, 170)
    register("Comp_bg.png", s, "1792x960; the balance stands at x 695..823"
             " on the grass")
