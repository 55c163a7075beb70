"""Memory: the card back, the frame under a card and the evening sky."""

from art import (PAL, canvas, circle, fill_stroke, rgb, rng, rounded_star,
                 rrect, shade)
from pictures import outlined_item, register
from scenery import BG_W, BG_H, W, H, X0, X1, Y0, Y1, bg_canvas, edge_xs, sky

CARD_W, CARD_H = 150, 240
# A card's picture is shown at 0.6 with its centre 30 below the card's
# centre; it is drawn 50 pixels above its own centre, so the thing is
# centred on the card, and fits 150x170 pixels: up to 90 of the card's 150.
ITEM_W, ITEM_H, ITEM_FIT, ITEM_RAISE = 200, 300, 150, 50
ITEM_FIT_H = 170


def make():
    make_memory()
    make_items()
    background()


def make_items():
    for n in range(1, 17):
        register("Memory_Item%d.png" % n,
                 outlined_item(n, ITEM_W, ITEM_H, ITEM_FIT, ITEM_FIT_H,
                               ITEM_W / 2, cy=ITEM_H / 2 - ITEM_RAISE,
                               rim=0),
                 "%dx%d at 0.6 on its card; the thing fits %dx%d pixels %d "
                 "above the picture's centre, so it is centred on the card "
                 "and its larger side over half the card's width" % (
                     ITEM_W, ITEM_H, ITEM_FIT, ITEM_FIT_H, ITEM_RAISE))


def make_memory():
    s, c = canvas(CARD_W, CARD_H)
    rrect(c, 3, 3, CARD_W - 6, CARD_H - 6, 22)
    fill_stroke(c, PAL["red"], PAL["white"], 6)
    rrect(c, 16, 16, CARD_W - 32, CARD_H - 32, 14)
    rgb(c, shade(PAL["red"], 1.25))
    c.fill()
    for i in range(9):
        x, y = 30 + (i % 3) * 45, 40 + (i // 3) * 80
        rgb(c, PAL["white"], 0.35)
        rounded_star(c, x, y, 10, 5)
    rgb(c, PAL["yellow"])
    rounded_star(c, CARD_W / 2, CARD_H / 2, 34, 16)
    register("CardBG_1.png", s,
             "150x240 card: three across take 450 < 974 so the card scale "
             "stays 1; places 362 apart, rows 150 and 130 apart with the "
             "middle row between the columns")

    # As wide as the card: the middle row touches the columns beside it.
    w, h = CARD_W, 2 * (100 + CARD_H // 2)
    s, c = canvas(w, h)
    rrect(c, 3, 3, w - 6, CARD_H - 6, 22)
    fill_stroke(c, PAL["cream"], PAL["orange"], 6)
    rrect(c, 14, 14, w - 28, CARD_H - 28, 16)
    rgb(c, PAL["white"])
    c.fill()
    register("Memory_frame.png", s,
             "%dx%d; drawn at (x, y - 100) of its card, so its visible "
             "frame (the top %d pixels) lies exactly under the card" % (
                 w, h, CARD_H))


def background():
    # Memory: a cosy evening sky.
    s, c = bg_canvas()
    sky(c, (0.45, 0.38, 0.78), (0.75, 0.62, 0.92))
    r = rng("Memory_bg")
    for _ in range(60):
        rgb(c, PAL["white"], r.uniform(0.4, 0.9))
        rounded_star(c, r.uniform(0, W), r.uniform(0, H), r.uniform(3, 7),
                     r.uniform(1.5, 3))
    r = rng("Memory_bg-edges")
    for x in edge_xs(r, 8):
        rgb(c, PAL["white"], r.uniform(0.4, 0.9))
        rounded_star(c, x, r.uniform(0, H), r.uniform(3, 7),
                     r.uniform(1.5, 3))
    # As densely again over what wider and taller frames show.
    r = rng("Memory_bg-beyond")
    extra = round(60 * (BG_W * BG_H - 1280 * H) / (W * H))
    for _ in range(extra):
        x, y = r.uniform(X0, X1), r.uniform(Y0, Y1)
        alpha, big, small = r.uniform(0.4, 0.9), r.uniform(3, 7), r.uniform(1.5, 3)
        if -128 <= x <= W + 128 and 0 <= y <= H:
            continue
        rgb(c, PAL["white"], alpha)
        rounded_star(c, x, y, big, small)
    circle(c, 930, 90, 46)
    rgb(c, (1, 0.96, 0.75))
    c.fill()
    circle(c, 952, 76, 40)
    rgb(c, (0.45, 0.38, 0.78))
    c.fill()
    register("Memory_bg.png", s, "1792x960 behind the eight cards")
