"""Hidden shapes: each item's shadow and panel tile, the panel and the
meadow."""

from art import (PAL, canvas, circle, drop_shadow, fill_stroke, rgb, rrect,
                 shade)
from pictures import (ITEM_COLOURS, draw_item, item_picture, register,
                      silhouette)
from scenery import meadow


def make():
    for n in range(1, 17):
        # The placed object is shown at scale 0.6 on its shadow (drawn at
        # scale 1), so the silhouette is drawn at 0.6 on the same canvas.
        register("S_Shadow%d.png" % n,
                 silhouette(item_picture(n), (0.24, 0.20, 0.42), 0.82, 0.6),
                 "same 200x200 canvas as SZ_Items; the silhouette is 0.6 of "
                 "the item, which is the scale of the object dropped on it")
        register("S_PanelTool%d.png" % n, panel_tool(n),
                 "120x120 tile; panel places 130 apart at y = 657")
    make_panel()
    background()


def panel_tool(n):
    s, c = canvas(120, 120)
    rrect(c, 6, 10, 108, 104, 26)
    rgb(c, PAL["ink"], 0.18)
    c.fill()
    rrect(c, 5, 5, 110, 106, 26)
    fill_stroke(c, PAL["white"], shade(ITEM_COLOURS[n], 1.0), 6)
    rrect(c, 12, 10, 96, 94, 20)
    rgb(c, shade(ITEM_COLOURS[n], 1.75))
    c.fill()
    draw_item(c, n, 60, 57, 84)
    return s


def make_panel():
    s, c = canvas(560, 130)
    drop_shadow(c, lambda: rrect(c, 6, 6, 548, 116, 40), 6, 0.22)
    rrect(c, 6, 4, 548, 116, 40)
    fill_stroke(c, PAL["cream"], PAL["orange"], 7)
    for i in range(14):
        circle(c, 40 + i * 37, 112, 4)
        rgb(c, PAL["orange"], 0.5)
        c.fill()
    register("S_panel.png", s,
             "560x130 at (512, 668); carries four 120-wide tools at "
             "x = 320..710, y = 657")


def background():
    # Hidden shapes: a meadow with room for the panel at the top.
    s, c = meadow("S_bg", horizon=360)
    register("S_bg.png", s, "1792x960; shadows stand on the grass at y "
             "223..400")
