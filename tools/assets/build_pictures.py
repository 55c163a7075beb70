"""Draws every picture, writes it as an optimised PNG into the assets
folder, writes the contact sheet and the README's size table.

Usage: build_pictures.py ASSETS_DIR WORK_DIR README [--only NAME...]

With --only, every picture is still drawn (the contact sheet and the size
table stay whole) but only the named pictures are written, in both sets."""

import importlib
import os
import pkgutil
import re
import shutil
import subprocess
import sys

import cairo

import art
import pictures
import screens

HERE = os.path.dirname(os.path.abspath(__file__))
# One script per game, each with a make() that registers its pictures.
GAMES = [importlib.import_module("games." + m.name) for m in
         sorted(pkgutil.iter_modules([os.path.join(HERE, "games")]),
                key=lambda m: m.name)]

# Pictures that keep full colour depth: the soft gradients band in 8 bits.
FULL_COLOUR = {"star1.png", "MS_rays.png"}


def save_png(surf, path, work):
    raw = os.path.join(work, "raw_" + os.path.basename(path))
    surf.write_to_png(raw)
    if os.path.basename(path) in FULL_COLOUR:
        shutil.copyfile(raw, path)
    else:
        # pngquant's output depends only on its input and options.
        subprocess.run(["pngquant", "--force", "--speed", "1", "--strip",
                        "--quality", "70-100", "--output", path, "256",
                        "--", raw], check=True)
    subprocess.run(["optipng", "-quiet", "-o2", "-strip", "all", path],
                   check=True)


def contact_sheet(entries, path):
    cell_w, cell_h, thumb = 170, 170, 140
    cols = 12
    extra = dressup_previews()
    items = [(n, s) for n, s, _ in entries] + extra
    rows = (len(items) + cols - 1) // cols
    sheet = cairo.ImageSurface(cairo.FORMAT_RGB24, cols * cell_w,
                               rows * cell_h)
    c = cairo.Context(sheet)
    c.set_source_rgb(0.93, 0.93, 0.93)
    c.paint()
    for i, (name, surf) in enumerate(items):
        x, y = (i % cols) * cell_w, (i // cols) * cell_h
        # A checker shows transparency.
        for cx in range(0, thumb, 10):
            for cy in range(0, thumb, 10):
                shade = 0.85 if (cx + cy) // 10 % 2 else 1.0
                c.set_source_rgb(shade, shade, shade)
                c.rectangle(x + 15 + cx, y + 5 + cy, 10, 10)
                c.fill()
        w, h = surf.get_width(), surf.get_height()
        k = min(thumb / w, thumb / h, 1.0)
        c.save()
        c.translate(x + 15 + (thumb - w * k) / 2, y + 5 + (thumb - h * k) / 2)
        c.scale(k, k)
        c.set_source_surface(surf, 0, 0)
        c.paint()
        c.restore()
        c.set_source_rgb(0.1, 0.1, 0.1)
        c.select_font_face("DejaVu Sans")
        c.set_font_size(10)
        label = "%s %dx%d" % (name, w, h)
        c.move_to(x + 4, y + cell_h - 10)
        c.show_text(label[:30])
    sheet.write_to_png(path)


def dressup_previews():
    """The dress-up stage for a few figures with all four slots worn, laid
    out by the placement table, to check that the clothes land."""
    table = {row["item"]: row for row in pictures.dressup_placement()}
    rows = {fig: (table[fig]["slot1"], table[fig]["slot2"],
                  table[fig]["slot3"], table[fig]["figure"],
                  table[fig]["scale"], table[fig]["rotation"],
                  table[fig]["slot2_rotation"])
            for fig in (3, 14, 13, 4, 15)}
    surfaces = {n: s for n, s, _ in pictures.PICTURES}
    out = []
    for fig, (s1, s2, s3, fp, sc, rot, rot2) in rows.items():
        for v in (1, 3):
            img = cairo.ImageSurface(cairo.FORMAT_ARGB32, 400, 560)
            c = cairo.Context(img)
            c.set_source_rgb(1, 0.95, 0.97)
            c.paint()

            def put(name, pos, scale=1.0, r=0.0):
                s = surfaces[name]
                c.save()
                c.translate(pos[0] - 318, 560 - pos[1])
                c.rotate(r * 3.14159265 / 180)
                c.scale(scale, scale)
                c.translate(-s.get_width() / 2, -s.get_height() / 2)
                c.set_source_surface(s, 0, 0)
                c.paint()
                c.restore()
            put("SZ_Items%d.png" % fig, fp, sc, rot)
            put("DV_item_3_%d.png" % v, s3)
            put("DV_item_2_%d.png" % v, s2, 0.8, rot2)
            put("DV_item_4_%d.png" % v, (518.76, 105.6))
            put("DV_item_1_%d.png" % v, s1)
            out.append(("stage: SZ_Items%d v%d" % (fig, v), img))
    return out


def size_table(entries):
    lines = ["| Picture | Size | Sized for |", "|---|---|---|"]
    families = {}
    order = []
    for name, surf, note in entries:
        key = family(name)
        if key not in families:
            families[key] = (surf.get_width(), surf.get_height(), note, [])
            order.append(key)
        families[key][3].append(name)
    for key in order:
        w, h, note, names = families[key]
        shown = key if len(names) > 1 else names[0]
        # The size has its own column.
        note = re.sub(r"^\d+x\d+[;:,]? *", "", note)
        note = note[0].upper() + note[1:]
        lines.append("| %s | %dx%d | %s |" % (shown, w, h, note))
    return "\n".join(lines) + "\n"


def family(name):
    fam = re.sub(r"\d+", "N", name)
    if fam in ("SZ_ItemsN.png", "S_ShadowN.png", "S_PanelToolN.png",
               "Sort_StickerN.png", "P_ItemN.png", "P_ItemN_PartN.png",
               "LevelN.png", "Count_N.png", "DV_panel_N_N.png",
               "Count_ItemN.png", "Memory_ItemN.png"):
        return fam.replace("N", "%d")
    m = re.match(r"DV_item_(\d)_\d\.png", name)
    if m:
        return "DV_item_%s_%%d.png" % m.group(1)
    if name.startswith("setting_"):
        return "setting_*.png"
    return name


def draw_all():
    """Draws every picture at art.SCALE; returns the register's entries."""
    del pictures.PICTURES[:]
    pictures.make_items()
    pictures.make_buttons()
    pictures.make_star()
    screens.make()
    for game in GAMES:
        game.make()
    entries = list(pictures.PICTURES)
    names = [n for n, _, _ in entries]
    assert len(names) == len(set(names)), "a picture is drawn twice"
    return entries


def main():
    assets, work, readme = sys.argv[1:4]
    only = set(sys.argv[5:]) if sys.argv[4:5] == ["--only"] else None
    art.set_render_dir(os.path.join(work, "emoji"))
    # The 2x set: every picture drawn again at twice its size, from the same
    # vector sources, under the same name in assets/2x/.
    for scale, folder in ((2, "2x"), (1, "")):
        art.set_scale(scale)
        entries = draw_all()
        out, raw = os.path.join(assets, folder), os.path.join(work, folder)
        os.makedirs(out, exist_ok=True)
        os.makedirs(raw, exist_ok=True)
        if only is not None:
            unknown = only - {n for n, _, _ in entries}
            assert not unknown, "no such picture: %s" % sorted(unknown)
        for name, surf, _ in entries:
            if only is None or name in only:
                save_png(surf, os.path.join(out, name), raw)
    contact_sheet(entries, os.path.join(work, "contact_sheet.png"))
    with open(readme) as f:
        text = f.read()
    begin, end = "<!-- size table -->\n", "<!-- end size table -->\n"
    head, rest = text.split(begin)
    _, tail = rest.split(end)
    with open(readme, "w") as f:
        f.write(head + begin + size_table(entries) + end + tail)
    with open(os.path.join(work, "pictures.txt"), "w") as f:
        f.write("\n".join(sorted(n for n, _, _ in entries)) + "\n")


if __name__ == "__main__":
    main()
