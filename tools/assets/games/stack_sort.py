"""Stack sort (sorting tubes): the glass tube and the bright lab."""

from art import PAL, canvas, ellipse, rgb, rrect
from pictures import register
from scenery import H, bunting, room, window


def make():
    make_tube()
    background()


def make_tube():
    w, h = 160, 480
    s, c = canvas(w, h)
    # Glass: drawn over the items, so mostly clear.
    rrect(c, 14, 10, w - 28, h - 16, 56)
    rgb(c, (0.75, 0.92, 1.0), 0.22)
    c.fill_preserve()
    rgb(c, PAL["white"], 0.9)
    c.set_line_width(7)
    c.stroke()
    rrect(c, 30, 40, 12, h - 120, 6)
    rgb(c, PAL["white"], 0.5)
    c.fill()
    ellipse(c, w / 2, 18, w / 2 - 8, 12)
    rgb(c, PAL["white"], 0.9)
    c.set_line_width(7)
    c.stroke()
    rrect(c, 8, h - 24, w - 16, 22, 10)
    rgb(c, PAL["purple"])
    c.fill()
    register("Sort_tube.png", s,
             "160x480 glass tube at (152 + 240t, 304): spans y 64..544, "
             "holds three 140-tall items at 170, 320, 470")


def background():
    # Stack sort: a bright lab with a shelf line behind the tubes.
    s, c, r = room("StackSort_bg", (0.93, 0.90, 1.0), PAL["teal"], 620)
    bunting(c, 30)
    window(c, 420, 110, 184, 120)
    for x in (152, 392, 632, 872):
        ellipse(c, x, H - 72, 90, 16)
        rgb(c, PAL["ink"], 0.15)
        c.fill()
    register("StackSort_bg.png", s, "1792x960; floor shadows under the four"
             " tubes at x = 152 + 240t")
