"""The desktop icon: the app's own train engine and a star on a rounded sky and
grass tile, written as PNG at the hicolor sizes and as one scalable SVG.

    icons.py ASSETS_DIR OUT_DIR

Reads only committed pictures from ASSETS_DIR (Skip_engine.png, star1.png), so it
runs after the pictures are made. Writes OUT_DIR/pebblepark-<N>.png for each
size below and OUT_DIR/pebblepark.svg. Cairo writes no timestamp into either, so
the files are byte-identical from run to run.

    icons.py ASSETS_DIR OUT_DIR WEB_DIR

also writes the web app's icons into WEB_DIR: the tile at 192 and 512 pixels, and a
maskable 512-pixel one (the launcher crops it to its own shape, so the sky and
grass fill the whole square and the engine and star keep inside the central safe
circle).
"""

import os
import sys

import cairo

from art import PAL, rrect

SIZES = (16, 24, 32, 48, 64, 128, 256)
WEB_SIZES = (192, 512)
MASKABLE_SIZE = 512
# A maskable icon's content must stay within the central circle of 80% of its width.
MASKABLE_SAFE = 0.8
DESIGN = 256.0  # the tile is drawn in a 256-unit square and scaled

MARGIN = 8.0       # freedesktop icons keep a little air around the tile
CORNER = 52.0
RIM = 6.0
HORIZON = 176.0    # y of the grass edge, from the top
ENGINE_WIDTH = 172.0
ENGINE_FOOT = 200.0  # y where the engine's wheels rest
STAR_SIZE = 56.0
STAR_CENTRE = (56.0, 58.0)


def place(c, picture, centre_x, bottom_y, width):
    scale = width / picture.get_width()
    c.save()
    c.translate(centre_x - width / 2, bottom_y - picture.get_height() * scale)
    c.scale(scale, scale)
    c.set_source_surface(picture, 0, 0)
    c.get_source().set_filter(cairo.FILTER_BEST)
    c.paint()
    c.restore()


def paint_scene(c, engine, star, left=0.0, width=DESIGN, depth=DESIGN):
    """The sky, the grass, the engine and the star over the 256-unit square; the
    ground spans `left` to `left + width` and reaches down to `depth` (past the square
    for the maskable icon's shrunk scene)."""
    sky = cairo.LinearGradient(0, MARGIN, 0, HORIZON)
    sky.add_color_stop_rgb(0, *PAL["sky"])
    sky.add_color_stop_rgb(1, *PAL["sky_lo"])
    c.set_source(sky)
    c.paint()
    c.set_source_rgb(*PAL["grass"])
    c.rectangle(left, HORIZON, width, depth - HORIZON)
    c.fill()
    c.set_source_rgb(*PAL["grass_dark"])
    c.rectangle(left, ENGINE_FOOT - 4, width, 8)
    c.fill()
    place(c, engine, DESIGN / 2 + 8, ENGINE_FOOT + 2, ENGINE_WIDTH)
    place(c, star, STAR_CENTRE[0], STAR_CENTRE[1] + STAR_SIZE / 2, STAR_SIZE)


def draw_tile(c, engine, star):
    size = DESIGN - 2 * MARGIN
    rrect(c, MARGIN, MARGIN, size, size, CORNER)
    c.set_source_rgb(*PAL["white"])
    c.fill()
    inner = size - 2 * RIM
    rrect(c, MARGIN + RIM, MARGIN + RIM, inner, inner, CORNER - RIM)
    c.save()
    c.clip()
    paint_scene(c, engine, star)
    c.restore()


def write_png(path, size, engine, star):
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, size, size)
    c = cairo.Context(surface)
    c.scale(size / DESIGN, size / DESIGN)
    draw_tile(c, engine, star)
    surface.write_to_png(path)


def write_maskable_png(path, size, engine, star):
    """The scene without the tile's rim, bleeding to the edges, shrunk about the centre
    so that the part the tile shows fits the safe circle."""
    surface = cairo.ImageSurface(cairo.FORMAT_RGB24, size, size)
    c = cairo.Context(surface)
    c.scale(size / DESIGN, size / DESIGN)
    shown = DESIGN - 2 * (MARGIN + RIM)
    shrink = MASKABLE_SAFE * DESIGN / (shown * 2 ** 0.5)
    c.translate(DESIGN / 2, DESIGN / 2)
    c.scale(shrink, shrink)
    c.translate(-DESIGN / 2, -DESIGN / 2)
    paint_scene(c, engine, star, -DESIGN, 3 * DESIGN, 2 * DESIGN)
    surface.write_to_png(path)


def write_svg(path, engine, star):
    surface = cairo.SVGSurface(path, DESIGN, DESIGN)
    surface.restrict_to_version(cairo.SVG_VERSION_1_1)
    surface.set_document_unit(cairo.SVG_UNIT_PX)
    draw_tile(cairo.Context(surface), engine, star)
    surface.finish()


def main(argv):
    if len(argv) not in (3, 4):
        sys.exit("usage: icons.py ASSETS_DIR OUT_DIR [WEB_DIR]")
    assets, out = argv[1], argv[2]
    os.makedirs(out, exist_ok=True)
    engine = cairo.ImageSurface.create_from_png(os.path.join(assets, "Skip_engine.png"))
    star = cairo.ImageSurface.create_from_png(os.path.join(assets, "star1.png"))
    for size in SIZES:
        write_png(os.path.join(out, "pebblepark-%d.png" % size), size, engine, star)
    write_svg(os.path.join(out, "pebblepark.svg"), engine, star)
    print("icons: %d PNG sizes and an SVG in %s" % (len(SIZES), out))
    if len(argv) == 4:
        web = argv[3]
        os.makedirs(web, exist_ok=True)
        for size in WEB_SIZES:
            write_png(os.path.join(web, "icon-%d.png" % size), size, engine, star)
        write_maskable_png(os.path.join(web, "icon-maskable-%d.png" % MASKABLE_SIZE),
                           MASKABLE_SIZE, engine, star)
        print("icons: the web app's icons in %s" % web)


if __name__ == "__main__":
    main(sys.argv)
