"""Draws the pictures of the parents' play aids: the title screen's gear button,
the settings screen's choice chip, the weekly report's button and its clear
button, the hint hand, and the fifteen ColorMatch
patterns (one simple symbol per colour number, drawn in ink with a white rim so
it reads on every jelly and cup colour). Writes them into the assets folder and
adds their names to the work folder's pictures.txt, so the manifest lists them.

Usage: patterns.py ASSETS_DIR WORK_DIR"""

import math
import os
import sys

import art
from art import PAL, canvas, circle, rgb, rrect, star_path, heart_path, ellipse
import pictures

PATTERN = 64          # each pattern picture is PATTERN x PATTERN
CHIP = (124, 84)
HAND = (96, 120)


def gear():
    s, c = pictures.button_base(PAL["teal"])
    cx, cy, teeth = 48, 48, 8
    c.new_sub_path()
    for i in range(teeth * 2):
        a = math.pi * i / teeth
        r = 27 if i % 2 == 0 else 20
        for da in (-0.17, 0.17):
            c.line_to(cx + r * math.cos(a + da), cy + r * math.sin(a + da))
    c.close_path()
    rgb(c, PAL["white"])
    c.fill()
    circle(c, cx, cy, 9)
    rgb(c, PAL["teal"])
    c.fill()
    return s


def chip():
    w, h = CHIP
    s, c = canvas(w, h)
    rrect(c, 3, 7, w - 6, h - 9, 22)
    rgb(c, PAL["ink"], 0.25)
    c.fill()
    rrect(c, 3, 3, w - 6, h - 9, 22)
    rgb(c, PAL["white"])
    c.fill()
    return s


def report_button():
    """Three bars of a chart rising to the right, on a round button."""
    s, c = pictures.button_base(PAL["blue"])
    for x, h in ((29, 14), (43, 24), (57, 34)):
        rrect(c, x, 64 - h, 11, h, 2)
        rgb(c, PAL["white"])
        c.fill()
    rrect(c, 25, 65, 47, 4, 2)
    rgb(c, PAL["white"])
    c.fill()
    return s


def clear_button():
    """A bin with its lid, on a round button."""
    s, c = pictures.button_base(PAL["red"])
    rrect(c, 32, 38, 32, 32, 4)             # the body
    rgb(c, PAL["white"])
    c.fill()
    rrect(c, 27, 30, 42, 6, 3)              # the lid
    c.fill()
    rrect(c, 42, 25, 12, 6, 2)              # its handle
    c.fill()
    for x in (39, 47, 55):                  # the body's grooves
        rrect(c, x - 1.5, 43, 3, 22, 1.5)
        rgb(c, PAL["red"])
        c.fill()
    return s


def hand():
    """A pointing hand whose fingertip is at (30, 6) of the picture."""
    w, h = HAND
    s, c = canvas(w, h)
    skin, rim = (1.0, 0.86, 0.72), PAL["ink"]

    def outline():
        rrect(c, 20, 4, 22, 62, 11)             # the pointing finger
        rrect(c, 20, 48, 64, 62, 22)            # the palm and folded fingers
        rrect(c, 4, 60, 30, 20, 10)             # the thumb
    outline()
    rgb(c, rim)
    c.set_line_width(8)
    c.stroke()
    outline()
    rgb(c, skin)
    c.fill()
    for x in (44, 58, 72):                      # knuckle creases
        c.move_to(x, 56)
        c.line_to(x, 68)
    rgb(c, rim, 0.6)
    c.set_line_width(3)
    c.stroke()
    return s


def pattern_paths():
    """Fifteen symbols, by colour number: each adds its path(s) to the context."""
    m = PATTERN / 2

    def dot(c):
        circle(c, m, m, 13)

    def star(c):
        star_path(c, m, m + 2, 24, 10)

    def heart(c):
        heart_path(c, m, m - 2, 46)

    def triangle(c):
        c.move_to(m, 8)
        c.line_to(m + 24, 54)
        c.line_to(m - 24, 54)
        c.close_path()

    def square(c):
        c.rectangle(14, 14, 36, 36)

    def diamond(c):
        c.move_to(m, 6)
        c.line_to(m + 20, m)
        c.line_to(m, 58)
        c.line_to(m - 20, m)
        c.close_path()

    def plus(c):
        c.rectangle(m - 7, 8, 14, 48)
        c.rectangle(8, m - 7, 48, 14)

    def moon(c):
        c.new_sub_path()
        c.arc(m, m, 24, math.radians(60), math.radians(300))
        c.arc_negative(m + 12, m, 20, math.radians(250), math.radians(110))
        c.close_path()

    def stripes(c):
        for y in (12, 27, 42):
            c.rectangle(8, y, 48, 9)

    def zigzag(c):
        pts = [(6, 40), (18, 20), (30, 40), (42, 20), (58, 40)]
        c.move_to(*pts[0])
        for p in pts[1:]:
            c.line_to(*p)
        c.line_to(58, 52)
        for p in reversed(pts[:-1]):
            c.line_to(p[0], p[1] + 12)
        c.close_path()

    def ring(c):
        circle(c, m, m, 24)
        c.new_sub_path()
        c.arc_negative(m, m, 13, 2 * math.pi, 0)

    def three_dots(c):
        for x, y in ((m, 14), (14, 48), (50, 48)):
            circle(c, x, y, 10)

    def flower(c):
        for k in range(5):
            a = 2 * math.pi * k / 5 - math.pi / 2
            circle(c, m + 15 * math.cos(a), m + 15 * math.sin(a), 10)
        circle(c, m, m, 9)

    def cross(c):
        c.save()
        c.translate(m, m)
        c.rotate(math.pi / 4)
        c.rectangle(-7, -26, 14, 52)
        c.rectangle(-26, -7, 52, 14)
        c.restore()

    def drop(c):
        c.move_to(m, 4)
        c.curve_to(m + 8, 20, m + 20, 28, m + 20, 38)
        c.arc(m, 38, 20, 0, math.pi)
        c.curve_to(m - 20, 28, m - 8, 20, m, 4)
        c.close_path()

    return [dot, star, heart, triangle, square, diamond, plus, moon, stripes,
            zigzag, ring, three_dots, flower, cross, drop]


def pattern(draw):
    s, c = canvas(PATTERN, PATTERN)
    draw(c)
    rgb(c, PAL["white"])
    c.set_line_width(8)
    c.stroke_preserve()
    rgb(c, PAL["ink"])
    c.fill()
    return s


def all_pictures():
    out = [("setting_Gear.png", gear()), ("settings_Chip.png", chip()),
           ("settings_Report.png", report_button()),
           ("report_Clear.png", clear_button()), ("hint_Hand.png", hand())]
    for n, draw in enumerate(pattern_paths(), start=1):
        out.append(("CM_pattern_%d.png" % n, pattern(draw)))
    return out


def write_pictures(assets, work, all_pictures):
    """Writes the pictures all_pictures() draws into the assets folder and, drawn at twice
    their size, into its 2x/ folder, and adds their names to the work folder's
    pictures.txt (which the manifest is made from). The scripts that draw pictures of
    their own, apart from build_pictures.py, share this."""
    names = []
    # Like every picture, each is drawn at twice its size too, for the 2x set.
    for scale, folder in ((2, "2x"), (1, "")):
        art.set_scale(scale)
        for name, surf in all_pictures():
            surf.write_to_png(os.path.join(assets, folder, name))
            if scale == 1:
                names.append(name)
    listing = os.path.join(work, "pictures.txt")
    have = []
    if os.path.exists(listing):
        with open(listing) as f:
            have = [n for n in f.read().split("\n") if n]
    with open(listing, "w") as f:
        f.write("\n".join(sorted(set(have + names))) + "\n")


def main():
    assets, work = sys.argv[1:3]
    write_pictures(assets, work, all_pictures)

if __name__ == "__main__":
    main()
