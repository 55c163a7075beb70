"""Drawing helpers shared by the picture generator: canvases, shapes, emoji
rasterising and text, all in one flat, rounded, bright style."""

import json
import math
import os
import random
import subprocess

import cairo
import numpy

HERE = os.path.dirname(os.path.abspath(__file__))
ICON_SET = os.path.join(HERE, "node_modules", "@iconify-json",
                        "fluent-emoji-flat", "icons.json")
FONT_FAMILY = "Leckerli One"

# One palette for every picture.
PAL = {
    "sky": (0.56, 0.83, 1.0),
    "sky_lo": (0.80, 0.94, 1.0),
    "grass": (0.55, 0.83, 0.27),
    "grass_dark": (0.40, 0.70, 0.20),
    "hill": (0.68, 0.89, 0.42),
    "sun": (1.0, 0.82, 0.25),
    "pink": (1.0, 0.48, 0.67),
    "orange": (1.0, 0.62, 0.26),
    "red": (0.95, 0.30, 0.30),
    "yellow": (1.0, 0.86, 0.25),
    "green": (0.36, 0.78, 0.36),
    "teal": (0.18, 0.72, 0.74),
    "blue": (0.27, 0.56, 0.95),
    "purple": (0.62, 0.48, 0.95),
    "wood": (0.88, 0.62, 0.36),
    "wood_dark": (0.70, 0.45, 0.24),
    "cream": (1.0, 0.96, 0.86),
    "white": (1.0, 1.0, 1.0),
    "ink": (0.23, 0.20, 0.36),
}


def shade(c, f):
    """Darker (f < 1) or lighter (f > 1) version of a colour."""
    if f <= 1:
        return tuple(v * f for v in c)
    return tuple(v + (1 - v) * (f - 1) for v in c)


# Pixels per design point of the set being drawn: 1, or 2 for the 2x set.
# Every picture is drawn in design units on a canvas that many times its
# design size, so the 2x set is drawn from the vector sources, not scaled.
SCALE = 1


def set_scale(k):
    global SCALE
    SCALE = k


def canvas(w, h):
    """A transparent picture of w x h design points; its context draws in
    design points."""
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, int(round(w * SCALE)),
                           int(round(h * SCALE)))
    c = cairo.Context(s)
    if SCALE != 1:
        c.scale(SCALE, SCALE)
    c.set_line_join(cairo.LINE_JOIN_ROUND)
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    return s, c


def size(surf):
    """(width, height) of a picture made by canvas(), in design points."""
    return surf.get_width() / SCALE, surf.get_height() / SCALE


def picture_box(surf):
    """content_box of a picture made by canvas(), in design points."""
    return tuple(v / SCALE for v in content_box(surf))


def _pattern(surf, x, y):
    p = cairo.SurfacePattern(surf)
    p.set_matrix(cairo.Matrix(SCALE, 0, 0, SCALE, -x * SCALE, -y * SCALE))
    return p


def set_source_picture(c, surf, x=0, y=0):
    """Sets a picture made by canvas() (or an emoji raster) as the source,
    at its design size with its top-left corner at (x, y)."""
    if SCALE == 1:
        c.set_source_surface(surf, x, y)
    else:
        c.set_source(_pattern(surf, x, y))


def mask_picture(c, surf, x=0, y=0):
    """Paints the current source through a picture's alpha, at its design
    size."""
    if SCALE == 1:
        c.mask_surface(surf, x, y)
    else:
        c.mask(_pattern(surf, x, y))


def rgb(c, col, a=1.0):
    c.set_source_rgba(col[0], col[1], col[2], a)


def rrect(c, x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    c.new_sub_path()
    c.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    c.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    c.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    c.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    c.close_path()


def circle(c, x, y, r):
    c.new_sub_path()
    c.arc(x, y, r, 0, 2 * math.pi)


def ellipse(c, x, y, rx, ry):
    c.save()
    c.translate(x, y)
    c.scale(rx, ry)
    c.new_sub_path()
    c.arc(0, 0, 1, 0, 2 * math.pi)
    c.restore()


def star_path(c, x, y, r_out, r_in, points=5, rot=-math.pi / 2):
    c.new_sub_path()
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = rot + i * math.pi / points
        px, py = x + r * math.cos(a), y + r * math.sin(a)
        if i == 0:
            c.move_to(px, py)
        else:
            c.line_to(px, py)
    c.close_path()


def rounded_star(c, x, y, r_out, r_in, points=5):
    """A star with softened tips, drawn as a filled path."""
    star_path(c, x, y, r_out, r_in, points)
    c.save()
    c.set_line_width(r_out * 0.18)
    c.stroke_preserve()
    c.restore()
    c.fill()


def fill_stroke(c, fill, stroke=None, width=0.0):
    rgb(c, fill)
    if stroke is None:
        c.fill()
        return
    c.fill_preserve()
    rgb(c, stroke)
    c.set_line_width(width)
    c.stroke()


def heart_path(c, x, y, s):
    c.new_sub_path()
    c.move_to(x, y + s * 0.35)
    c.curve_to(x - s * 0.1, y + s * 0.2, x - s * 0.5, y + s * 0.05,
               x - s * 0.5, y - s * 0.2)
    c.curve_to(x - s * 0.5, y - s * 0.45, x - s * 0.15, y - s * 0.55, x,
               y - s * 0.3)
    c.curve_to(x + s * 0.15, y - s * 0.55, x + s * 0.5, y - s * 0.45,
               x + s * 0.5, y - s * 0.2)
    c.curve_to(x + s * 0.5, y + s * 0.05, x + s * 0.1, y + s * 0.2, x,
               y + s * 0.35)
    c.close_path()


def cloud(c, x, y, s, alpha=1.0):
    rgb(c, PAL["white"], alpha)
    for dx, dy, r in ((0, 0, 0.5), (0.45, -0.15, 0.4), (-0.45, 0.05, 0.35),
                      (0.85, 0.1, 0.3), (0.2, 0.2, 0.42)):
        circle(c, x + dx * s, y + dy * s, r * s)
    c.fill()


# ---------------------------------------------------------------- emoji
_ICONS = None
_RENDER_DIR = None


def set_render_dir(path):
    global _RENDER_DIR
    _RENDER_DIR = path
    os.makedirs(path, exist_ok=True)


def icon_svg(name):
    global _ICONS
    if _ICONS is None:
        with open(ICON_SET) as f:
            _ICONS = json.load(f)
    ic = _ICONS["icons"][name]
    w = ic.get("width", _ICONS.get("width", 16))
    h = ic.get("height", _ICONS.get("height", 16))
    return ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="%d %d %d %d">'
            '%s</svg>' % (ic.get("left", 0), ic.get("top", 0), w, h,
                          ic["body"]))


EMOJI_BASE = 512  # the emoji frame measured and placed in these units


def emoji(name, px):
    """The named emoji rasterised by librsvg at px x px."""
    px = int(round(px))
    svg = os.path.join(_RENDER_DIR, "%s.svg" % name)
    png = os.path.join(_RENDER_DIR, "%s_%d.png" % (name, px))
    if not os.path.exists(png):
        with open(svg, "w") as f:
            f.write(icon_svg(name))
        subprocess.run(["rsvg-convert", "-w", str(px), "-h", str(px), svg,
                        "-o", png], check=True)
    return cairo.ImageSurface.create_from_png(png)


def content_box(surf):
    """Bounding box (x0, y0, x1, y1) of the non-transparent pixels."""
    w, h, stride = surf.get_width(), surf.get_height(), surf.get_stride()
    a = numpy.frombuffer(surf.get_data(), numpy.uint8).reshape(h, stride)
    alpha = a[:, 3:w * 4:4] > 8
    ys = numpy.nonzero(alpha.any(axis=1))[0]
    xs = numpy.nonzero(alpha.any(axis=0))[0]
    return int(xs[0]), int(ys[0]), int(xs[-1]) + 1, int(ys[-1]) + 1


def draw_emoji(c, name, cx, cy, size, rot_deg=0.0, sx=1.0, sy=1.0,
               fit=True):
    """Draws an emoji centred at (cx, cy) so its visible content fits size
    (after an optional rotation and stretch)."""
    base = EMOJI_BASE
    x0, y0, x1, y1 = content_box(emoji(name, base))
    bw, bh = x1 - x0, y1 - y0
    a = math.radians(rot_deg)
    rw = abs(bw * math.cos(a)) + abs(bh * math.sin(a))
    rh = abs(bw * math.sin(a)) + abs(bh * math.cos(a))
    k = size / max(rw * sx, rh * sy) if fit else size / base
    c.save()
    c.translate(cx, cy)
    c.scale(sx * k, sy * k)
    c.rotate(a)
    c.translate(-(x0 + bw / 2), -(y0 + bh / 2))
    set_source_picture(c, emoji_raster(name))
    c.get_source().set_filter(cairo.FILTER_BEST)
    c.paint()
    c.restore()


def emoji_raster(name):
    """The emoji rasterised for painting in EMOJI_BASE units: SCALE times
    finer in the 2x set (measure with emoji(name, EMOJI_BASE))."""
    return emoji(name, EMOJI_BASE * SCALE)


# ---------------------------------------------------------------- text
def text_path(c, txt, size, cx, cy):
    c.select_font_face(FONT_FAMILY)
    c.set_font_size(size)
    xb, yb, tw, th, xa, ya = c.text_extents(txt)
    c.move_to(cx - tw / 2 - xb, cy - th / 2 - yb)
    c.text_path(txt)
    return tw, th


def outlined_text(c, txt, size, cx, cy, fill, outline=PAL["white"],
                  width=None, shadow=True):
    width = width if width is not None else size * 0.16
    if shadow:
        c.save()
        c.translate(0, size * 0.06)
        text_path(c, txt, size, cx, cy)
        c.set_line_width(width)
        rgb(c, PAL["ink"], 0.35)
        c.stroke_preserve()
        c.fill()
        c.restore()
    text_path(c, txt, size, cx, cy)
    c.set_line_width(width)
    rgb(c, outline)
    c.stroke_preserve()
    rgb(c, fill)
    c.fill()


def rng(name):
    """A random source fixed per picture so every run draws the same."""
    return random.Random("pebble-park:" + name)


# ---------------------------------------------------------------- shapes
# Shared by several games.
def drop_shadow(c, draw, dy=6, alpha=0.2):
    c.save()
    c.translate(0, dy)
    draw()
    rgb(c, PAL["ink"], alpha)
    c.fill()
    c.restore()


def jelly_shape(c, cx, bottom, w, h):
    c.new_path()
    c.move_to(cx - w / 2, bottom)
    c.curve_to(cx - w / 2, bottom - h * 0.7, cx - w * 0.35, bottom - h,
               cx, bottom - h)
    c.curve_to(cx + w * 0.35, bottom - h, cx + w / 2, bottom - h * 0.7,
               cx + w / 2, bottom)
    c.curve_to(cx + w * 0.25, bottom + h * 0.08, cx - w * 0.25,
               bottom + h * 0.08, cx - w / 2, bottom)
    c.close_path()


def basket_front(c, x, y, w, hgt, col):
    """A woven basket front from (x, y) (top edge) down hgt pixels."""
    c.move_to(x, y)
    c.line_to(x + w, y)
    c.line_to(x + w - 22, y + hgt - 6)
    c.curve_to(x + w - 26, y + hgt, x + 26, y + hgt, x + 22, y + hgt - 6)
    c.close_path()
    c.save()
    c.clip_preserve()
    rgb(c, col)
    c.fill()
    for i in range(0, int(hgt), 22):
        rrect(c, x - 10, y + i + 8, w + 20, 9, 4)
    rgb(c, shade(col, 0.82))
    c.fill()
    c.restore()
    rrect(c, x - 6, y - 8, w + 12, 20, 10)
    rgb(c, shade(col, 0.7))
    c.fill()


def mouth(c, cx, top, w, h):
    """An open smiling mouth whose top edge is at y = top."""
    c.new_path()
    c.move_to(cx - w / 2, top)
    c.curve_to(cx - w / 4, top + h * 1.35, cx + w / 4, top + h * 1.35,
               cx + w / 2, top)
    c.close_path()
    fill_stroke(c, (0.75, 0.15, 0.25), PAL["ink"], 4)
    ellipse(c, cx, top + h * 0.72, w * 0.18, h * 0.2)
    rgb(c, (1, 0.5, 0.55))
    c.fill()
