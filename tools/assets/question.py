"""Draws the pictures of the Stay / Leave question the app asks before leaving a game
or quitting: its panel, the big Stay button (a green "play on" arrow), the Leave
button (a door with an arrow out, in a ring of twelve unlit steps), the fill that grows
over Leave while a grown-up holds it, one lit step of the ring (the app lights them one
by one over the hold) and Leave's mark drawn above the fill. Writes them into the assets folder
(and twice their size into 2x/) and adds their names to the work folder's
pictures.txt, so the manifest lists them.

Usage: question.py ASSETS_DIR WORK_DIR"""

import math
import sys

import art
import patterns
from art import PAL, canvas, circle, rgb, rrect, ellipse, shade

PANEL = (760, 540)
BUTTON = 260          # Stay, Leave and Leave's mark share this canvas
FILL = 224            # the inner disc of the Leave button
STEPS = 12            # the ring of steps around Leave's mark
STEP_RADIUS = 94      # from the button's centre to each step's middle
STEP = (30, 16)       # one step, tangent to the ring
MARK_SCALE = 0.72     # Leave's mark fits inside the ring


def panel():
    w, h = PANEL
    s, c = canvas(w, h)
    rrect(c, 6, 14, w - 12, h - 20, 48)
    rgb(c, PAL["ink"], 0.3)
    c.fill()
    rrect(c, 6, 6, w - 12, h - 20, 48)
    rgb(c, PAL["white"])
    c.fill()
    rrect(c, 16, 16, w - 32, h - 40, 40)
    rgb(c, PAL["cream"])
    c.fill()
    return s


def disc(colour):
    s, c = canvas(BUTTON, BUTTON)
    r = BUTTON / 2
    circle(c, r, r + 5, r - 5)
    rgb(c, PAL["ink"], 0.28)
    c.fill()
    circle(c, r, r, r - 6)
    rgb(c, PAL["white"])
    c.fill()
    circle(c, r, r, FILL / 2)
    rgb(c, colour)
    c.fill()
    ellipse(c, r - 40, r - 58, 46, 22)
    rgb(c, PAL["white"], 0.25)
    c.fill()
    return s, c


def stay():
    """Green, with a big white arrow that says: play on."""
    s, c = disc(PAL["green"])
    r = BUTTON / 2
    c.move_to(r - 34, r - 58)
    c.line_to(r + 62, r)
    c.line_to(r - 34, r + 58)
    c.close_path()
    c.set_line_join(1)  # round
    c.set_line_width(22)
    rgb(c, PAL["white"])
    c.stroke_preserve()
    c.fill()
    return s


def step_path(c, cx, cy, angle):
    """One step of the ring at `angle` radians clockwise from the top."""
    c.save()
    c.translate(cx + STEP_RADIUS * math.sin(angle), cy - STEP_RADIUS * math.cos(angle))
    c.rotate(angle)
    w, h = STEP
    rrect(c, -w / 2, -h / 2, w, h, h / 2)
    c.restore()


def leave():
    """Grey until held: the fill (red) grows over it and the steps light up."""
    s, c = disc(shade(PAL["white"], 0.62))
    r = BUTTON / 2
    for i in range(STEPS):
        step_path(c, r, r, 2 * math.pi * (i + 0.5) / STEPS)
        rgb(c, PAL["ink"], 0.25)
        c.fill()
    return s


def hold_step():
    """A lit step, drawn level; the app turns each copy to its place on the ring."""
    w, h = STEP
    s, c = canvas(w + 8, h + 8)
    rrect(c, 2, 2, w + 4, h + 4, h / 2 + 2)
    rgb(c, PAL["white"])
    c.fill()
    rrect(c, 4, 4, w, h, h / 2)
    rgb(c, PAL["red"])
    c.fill()
    return s


def fill():
    s, c = canvas(BUTTON, BUTTON)
    r = BUTTON / 2
    circle(c, r, r, FILL / 2)
    rgb(c, PAL["red"])
    c.fill()
    return s


def leave_mark():
    """An open door with an arrow going out of it, in white with an ink rim."""
    s, c = canvas(BUTTON, BUTTON)
    r = BUTTON / 2
    c.translate(r, r)
    c.scale(MARK_SCALE, MARK_SCALE)
    c.translate(-r, -r)

    def door(c):
        rrect(c, r - 62, r - 66, 70, 132, 8)

    def arrow(c):
        c.move_to(r - 20, r - 12)
        c.line_to(r + 30, r - 12)
        c.line_to(r + 30, r - 40)
        c.line_to(r + 78, r)
        c.line_to(r + 30, r + 40)
        c.line_to(r + 30, r + 12)
        c.line_to(r - 20, r + 12)
        c.close_path()

    for draw in (door, arrow):
        draw(c)
        rgb(c, PAL["ink"], 0.55)
        c.set_line_width(10)
        c.set_line_join(1)
        c.stroke_preserve()
        rgb(c, PAL["white"])
        c.fill()
    # The door stands open: its dark inside, and the knob.
    rrect(c, r - 50, r - 54, 46, 108, 5)
    rgb(c, PAL["ink"], 0.8)
    c.fill()
    circle(c, r - 14, r + 4, 5)
    rgb(c, PAL["yellow"])
    c.fill()
    arrow(c)
    rgb(c, PAL["white"])
    c.fill()
    return s


def all_pictures():
    return [("Question_Panel.png", panel()), ("Question_Stay.png", stay()),
            ("Question_Leave.png", leave()), ("Question_Fill.png", fill()),
            ("Question_LeaveMark.png", leave_mark()),
            ("Question_HoldStep.png", hold_step())]


def main():
    assets, work = sys.argv[1:3]
    patterns.write_pictures(assets, work, all_pictures)

if __name__ == "__main__":
    main()
