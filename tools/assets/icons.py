"""The desktop icon: the app's own train engine and a star on a rounded sky and
grass tile, written as PNG at the hicolor sizes and as one scalable SVG.

    icons.py ASSETS_DIR OUT_DIR

Reads only committed pictures from ASSETS_DIR (Skip_engine.png, star1.png), so it
runs after the pictures are made. Writes OUT_DIR/pebblepark-<N>.png for each
size below and OUT_DIR/pebblepark.svg. Cairo writes no timestamp into either, so
the files are byte-identical from run to run.
"""

import math
import os
import sys

import cairo

SIZES = (16, 24, 32, 48, 64, 128, 256)
DESIGN = 256.0  # the tile is drawn in a 256-unit square and scaled

# The app's palette (sky, grass, sun) so the icon matches the title screen.
SKY = (0.56, 0.83, 1.0)
SKY_LO = (0.80, 0.94, 1.0)
GRASS = (0.55, 0.83, 0.27)
GRASS_DARK = (0.40, 0.70, 0.20)
WHITE = (1.0, 1.0, 1.0)

MARGIN = 8.0       # freedesktop icons keep a little air around the tile
CORNER = 52.0
RIM = 6.0
HORIZON = 176.0    # y of the grass edge, from the top
ENGINE_WIDTH = 172.0
ENGINE_FOOT = 200.0  # y where the engine's wheels rest
STAR_SIZE = 56.0
STAR_CENTRE = (56.0, 58.0)


def rounded_square(c, x, y, size, radius):
    c.new_sub_path()
    c.arc(x + size - radius, y + radius, radius, -math.pi / 2, 0)
    c.arc(x + size - radius, y + size - radius, radius, 0, math.pi / 2)
    c.arc(x + radius, y + size - radius, radius, math.pi / 2, math.pi)
    c.arc(x + radius, y + radius, radius, math.pi, 3 * math.pi / 2)
    c.close_path()


def place(c, picture, centre_x, bottom_y, width):
    scale = width / picture.get_width()
    c.save()
    c.translate(centre_x - width / 2, bottom_y - picture.get_height() * scale)
    c.scale(scale, scale)
    c.set_source_surface(picture, 0, 0)
    c.get_source().set_filter(cairo.FILTER_BEST)
    c.paint()
    c.restore()


def draw_tile(c, engine, star):
    size = DESIGN - 2 * MARGIN
    rounded_square(c, MARGIN, MARGIN, size, CORNER)
    c.set_source_rgb(*WHITE)
    c.fill()
    inner = size - 2 * RIM
    rounded_square(c, MARGIN + RIM, MARGIN + RIM, inner, CORNER - RIM)
    c.save()
    c.clip()
    sky = cairo.LinearGradient(0, MARGIN, 0, HORIZON)
    sky.add_color_stop_rgb(0, *SKY)
    sky.add_color_stop_rgb(1, *SKY_LO)
    c.set_source(sky)
    c.paint()
    c.set_source_rgb(*GRASS)
    c.rectangle(0, HORIZON, DESIGN, DESIGN - HORIZON)
    c.fill()
    c.set_source_rgb(*GRASS_DARK)
    c.rectangle(0, ENGINE_FOOT - 4, DESIGN, 8)
    c.fill()
    place(c, engine, DESIGN / 2 + 8, ENGINE_FOOT + 2, ENGINE_WIDTH)
    place(c, star, STAR_CENTRE[0], STAR_CENTRE[1] + STAR_SIZE / 2, STAR_SIZE)
    c.restore()


def write_png(path, size, engine, star):
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, size, size)
    c = cairo.Context(surface)
    c.scale(size / DESIGN, size / DESIGN)
    draw_tile(c, engine, star)
    surface.write_to_png(path)


def write_svg(path, engine, star):
    surface = cairo.SVGSurface(path, DESIGN, DESIGN)
    surface.restrict_to_version(cairo.SVG_VERSION_1_1)
    surface.set_document_unit(cairo.SVG_UNIT_PX)
    draw_tile(cairo.Context(surface), engine, star)
    surface.finish()


def main(argv):
    if len(argv) != 3:
        sys.exit("usage: icons.py ASSETS_DIR OUT_DIR")
    assets, out = argv[1], argv[2]
    os.makedirs(out, exist_ok=True)
    engine = cairo.ImageSurface.create_from_png(os.path.join(assets, "Skip_engine.png"))
    star = cairo.ImageSurface.create_from_png(os.path.join(assets, "star1.png"))
    for size in SIZES:
        write_png(os.path.join(out, "pebblepark-%d.png" % size), size, engine, star)
    write_svg(os.path.join(out, "pebblepark.svg"), engine, star)
    print("icons: %d PNG sizes and an SVG in %s" % (len(SIZES), out))


if __name__ == "__main__":
    main(sys.argv)
