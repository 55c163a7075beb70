"""Review mock-ups: each screen laid out from the committed pictures at the
positions the app uses (landscape), so a reviewer sees whether everything
fits. Written next to the contact sheet, never committed.

Usage: mockups.py ASSETS_DIR OUT_DIR"""

import math
import os
import sys

import cairo

ASSETS = None
_cache = {}


def img(name):
    if name not in _cache:
        _cache[name] = cairo.ImageSurface.create_from_png(
            os.path.join(ASSETS, name))
    return _cache[name]


class Scene:
    def __init__(self):
        self.s = cairo.ImageSurface(cairo.FORMAT_RGB24, 1024, 768)
        self.c = cairo.Context(self.s)
        # Design space: origin bottom-left, y up.
        self.c.translate(0, 768)
        self.c.scale(1, -1)

    def put(self, name, x, y, anchor=(0.5, 0.5), scale=1.0, rot=0.0,
            alpha=1.0, tint=None, parent=None):
        """Draws a sprite; parent is a (x, y, w, h, anchor, scale, rot)
        tuple of the sprite it belongs to."""
        c = self.c
        im = img(name)
        w, h = im.get_width(), im.get_height()
        c.save()
        if parent:
            px, py, pw, ph, pa, ps, pr = parent
            c.translate(px, py)
            c.rotate(-math.radians(pr))
            c.scale(ps, ps)
            c.translate(-pa[0] * pw, -pa[1] * ph)
        sx, sy = (scale, scale) if not isinstance(scale, tuple) else scale
        c.translate(x, y)
        c.rotate(-math.radians(rot))
        c.scale(sx, sy)
        c.translate(-anchor[0] * w, -anchor[1] * h)
        # Pictures are stored top-down.
        c.translate(0, h)
        c.scale(1, -1)
        if tint:
            c.push_group()
            c.set_source_surface(im, 0, 0)
            c.paint()
            c.set_operator(cairo.OPERATOR_MULTIPLY)
            c.set_source_rgb(*[v / 255 for v in tint])
            c.paint()
            c.set_operator(cairo.OPERATOR_DEST_IN)
            c.set_source_surface(im, 0, 0)
            c.paint()
            c.pop_group_to_source()
        else:
            c.set_source_surface(im, 0, 0)
        c.paint_with_alpha(alpha)
        c.restore()
        return (x, y, w, h, anchor, scale if not isinstance(scale, tuple)
                else 1, rot)

    def top_bar(self):
        self.put("setting_Menu.png", 55, 713)

    def save(self, path):
        self.s.write_to_png(path)


def main_screen(sc):
    sc.put("MS_background.png", 512, 384)
    sc.put("Ms_title.png", 482, 120)
    sc.put("MS_rays.png", 917, 150)
    sc.put("MS_Play.png", 917, 50, anchor=(0.5, 0))
    for y, n in ((713, "MoreApp"), (608, "Share"), (503, "Rate")):
        sc.put("setting_%s.png" % n, 55, y)
    sc.put("setting_Sound_On.png", 969, 713)
    sc.put("setting_Music_On.png", 969, 608)


def level_screen(sc):
    sc.put("Level_bg.png", 512, 384)
    from pictures import games
    for k, (x, y) in ((g["code"], g["icon"]) for g in games()):
        sc.put("Level%d.png" % k, x, y, tint=(255, 255, 0) if k == 1 else
               None)
    sc.put("setting_Home.png", 55, 713)
    sc.put("setting_Sound_On.png", 969, 713)
    sc.put("setting_Music_Off.png", 969, 608)


def loading(sc):
    sc.put("LoadingScreen.png", 512, 384)
    sc.put("LoadingText.png", 487, 256)
    for x in (597, 612, 627):
        sc.put("LoadingTextDot.png", x, 247)


def parents(sc):
    c = sc.c
    c.set_source_rgb(1, 1, 1)
    c.paint()

    def label(text, size, x, y, rgb):
        c.save()
        c.translate(x, y)
        c.scale(1, -1)
        c.select_font_face("Leckerli One")
        c.set_font_size(size)
        xb, yb, tw, th, _, _ = c.text_extents(text)
        c.move_to(-tw / 2 - xb, -th / 2 - yb)
        c.set_source_rgb(*[v / 255 for v in rgb])
        c.show_text(text)
        c.restore()
    label("To Continue, press", 50, 512, 718, (0, 180, 0))
    dot = img("LoadingTextDot.png")
    for word, x in (("four", 212), ("one", 512), ("seven", 812)):
        sc.put("LoadingTextDot.png", x, 544 - 10,
               scale=180 / dot.get_width())
        label(word, 85, x, 544, (255, 0, 0))
    pos = {1: (242, 329), 2: (377, 329), 3: (512, 329), 4: (647, 329),
           5: (782, 329), 6: (242, 184), 7: (377, 184), 8: (512, 184),
           9: (647, 184), 0: (782, 184)}
    for d, (x, y) in pos.items():
        sc.put("LoadingTextDot.png", x, y - 5, scale=100 / dot.get_width())
        label("%d" % d, 75, x, y, (150, 0, 50))
    sc.put("setting_Close.png", 969, 713)


def dressup(sc):
    sc.put("DV_bg.png", 512, 384)
    sc.put("SZ_Items7.png", 518.76, 366, scale=1.5)
    sc.put("DV_item_3_2.png", 507.49, 266.4)
    sc.put("DV_item_2_1.png", 507.49, 345.6, scale=0.8)
    sc.put("DV_item_4_3.png", 518.76, 105.6)
    sc.put("DV_item_1_3.png", 516.51, 373.2)
    left = sc.put("DV_panel.png", 100, 334)
    figs = [3, 6, 14, 16]
    for i, n in enumerate(figs):
        p = img("SZ_Items%d.png" % n)
        sc.put("SZ_Items%d.png" % n, 20 + 77.5, 20 + 610 - 100 - 160 * i,
               scale=140 / max(p.get_width(), p.get_height()), parent=left,
               tint=(150, 150, 150) if i == 1 else None)
    right = sc.put("DV_panel.png", 924, 334)
    for i in range(5):
        sc.put("DV_panel_2_%d.png" % (i + 1), 100, 125 + 100 * i,
               parent=right, tint=(150, 150, 150) if i == 0 else None)
    sc.put("setting_Close.png", -35, 660 - 70, parent=right)
    sc.top_bar()
    sc.put("setting_Camera.png", 160, 713)


def hidden(sc):
    sc.put("S_bg.png", 512, 384)
    sc.put("S_panel.png", 512, 668)
    for k, x in enumerate((320, 450, 580, 710)):
        sc.put("S_PanelTool%d.png" % (k + 1), x, 657)
    places = [(177, 372), (449, 400), (640, 341), (824, 370), (95, 223),
              (325, 282), (510, 248), (782, 246)]
    for k, (x, y) in enumerate(places):
        sc.put("S_Shadow%d.png" % (k + 1), x, y)
    sc.put("SZ_Items2.png", 449, 400, scale=0.6)
    sc.put("SZ_Items9.png", 700, 500, scale=0.6)
    sc.top_bar()


COLOURS = {1: (255, 0, 0), 2: (255, 255, 0), 4: (0, 0, 255),
           12: (105, 252, 0), 8: (255, 0, 255)}


def colour_match(sc):
    sc.put("CM_bg.png", 512, 384)
    cups = [(359, 298), (704, 298), (156, 157), (505, 157), (857, 157)]
    homes = [(130, 525), (359, 639), (690, 639), (901, 639), (828, 466)]
    cols = list(COLOURS.values())
    for i, (x, y) in enumerate(cups):
        sc.put("CM_LowerCup.png", x, y, tint=cols[i])
        if i == 1:
            j = sc.put("CM_Upperjelly.png", x, y + 50, tint=cols[i])
            sc.put("CM_shine_jelly.png", 90, 75, parent=j)
        sc.put("CM_Lowercup_up.png", x, y, tint=cols[i])
    for i, (x, y) in enumerate(homes):
        if i == 1:
            continue
        j = sc.put("CM_Upperjelly.png", x, y, tint=cols[i])
        sc.put("CM_shine_jelly.png", 90, 75, parent=j)
    sc.top_bar()


def counting(sc):
    sc.put("Count_bg.png", 512, 384)
    for i in range(3):
        sc.put("Count_base.png", 512, 311 + 165 * i)
    slots = [(338.92, 33.5), (253.28, 32.3), (166.52, 32.3), (85.39, 13.1),
             (185.68, 11.9), (291.59, 13.1), (340.04, -6.1), (238.63, -7.3),
             (136.1, -7.3), (40.32, -10.9)]
    groups = [((314, 690), 3, 4), ((314, 525), 7, 2), ((314, 360), 10, 5),
              ((710, 690), 5, 12), ((710, 525), 1, 9), ((710, 360), 6, 16)]
    for j, ((x, y), count, item) in enumerate(groups):
        mirror = j >= 3
        g = (x, y, 390, 103, (0.5, 0.5), 1, 0)
        for k in range(count):
            sx, sy = slots[k]
            if mirror:
                sx = 390 - sx
            p = img("Count_Item%d.png" % item)
            sc.put("Count_Item%d.png" % item, sx, sy, anchor=(0.5, 0),
                   scale=100 / p.get_width(), parent=g)
    bslots = [(246.61, 87.6), (183.51, 86.4), (110.27, 86.4), (221.82, 62.4),
              (151.96, 58.8), (78.73, 64.8), (254.5, 36), (189.15, 37.2),
              (128.3, 34.8), (80.98, 31.2)]
    for i, (x, num) in enumerate(((162, 3), (512, 7), (862, 10))):
        b = sc.put("Count_basket_0.png", x, 0, anchor=(0.5, 0))
        sc.put("Count_%d.png" % num, 190.7, 234, parent=b,
               tint=(100, 100, 100) if i == 0 else None)
        if i == 0:
            for k in range(3):
                sc.put("SZ_Items4.png", bslots[k][0], bslots[k][1],
                       anchor=(0.5, 0), scale=0.5, parent=b)
        sc.put("Count_basket_1.png", 165, 150, parent=b)
    sc.top_bar()


def weight(sc):
    sc.put("Comp_bg.png", 512, 384)
    sc.put("Comp_Weight_1.png", 758.99, 392.4)
    tilt = 4
    # Compose the beam's children by hand: the tilt turns around the pivot.
    sx = 758.99 - 64 + 63.99
    sy = 392.4 - 292.5 + 544.6
    bw, bh = 390, 50
    for i, px in enumerate((12, 370)):
        a = math.radians(tilt)
        dx, dy = px - 0.49 * bw, 19 - 0.41 * bh
        wx = sx + dx * math.cos(a) + dy * math.sin(a)
        wy = sy - dx * math.sin(a) + dy * math.cos(a)
        sc.put("Comp_Weight_4.png", wx, wy, anchor=(0.497, 0.98))
        hx = wx - 0.497 * 232 + 116
        hy = wy - 0.98 * 250 + 125
        pieces = [(115.67, 81.44), (148.12, 75.44), (82.32, 74.24),
                  (113.87, 64.64), (52.57, 64.64)]
        for k, (qx, qy) in enumerate(pieces[:3 if i == 0 else 5]):
            if i == 0:
                sc.put("SZ_Items12.png", hx - 116 + qx, hy - 110 + qy - 55.5,
                       anchor=(0.5, 0), scale=0.5)
            else:
                sc.put("Comp_baat.png", hx - 116 + qx, hy - 110 + qy - 55.5,
                       anchor=(0.5, 0))
        sc.put("Comp_Weight_5.png", hx, hy)
    sc.put("Comp_Weight_2.png", sx, sy, anchor=(0.49, 0.41), rot=tilt)
    sc.put("Comp_Weight_3.png", sx + (191.5 - 191.1), sy - 10.1,
           rot=0)
    panel_pts = [(430.87, 86.3), (330.82, 86.3), (226.25, 83.9),
                 (126.2, 83.9), (381.3, 64.7), (281.24, 63.5)]
    for p, (item, n) in enumerate(((12, 3), (2, 5), (8, 6))):
        panel = sc.put("Comp_panel.png", 0, 240 + 180 * p, anchor=(0, 0.5))
        for k in range(n):
            sc.put("SZ_Items%d.png" % item, panel_pts[k][0], panel_pts[k][1],
                   anchor=(0.5, 0), scale=111 / 200, parent=panel)
    b = sc.put("Comp_basket_0.png", 762.14, 97.2)
    sc.put("Comp_basket_1.png", 160, 90, parent=b)
    sc.top_bar()


def skip(sc):
    sc.put("Skip_bg.png", 512, 384)
    sc.put("Skip_engine.png", 134, 134)
    for x in (390, 646, 901):
        sc.put("Skip_train.png", x, 130)
    wheels = [(47, 75), (112, 73), (186, 74), (341, 69), (430, 70),
              (602, 73), (685, 75), (852, 72), (944, 75)]
    for i, (x, y) in enumerate(wheels):
        sc.put("Skip_wheel.png", x, y, scale=0.9 if i < 2 else 1)
    eyes = [(388, 167), (639, 167), (896, 168)]
    for i, (x, y) in enumerate(eyes):
        sc.put("Skip_Eyes.png", x, y)
        sc.put("Skip_Smile.png", x, y - 50, scale=(1, -1) if i == 1 else 1)
        if i != 1:
            sc.put("SZ_Items8.png", x, y + 50, anchor=(0.5, 0), scale=0.7)
    for (x, y), n in zip([(131, 396), (415, 557), (639, 395), (907, 560)],
                         (8, 3, 14, 1)):
        sc.put("SZ_Items%d.png" % n, x, y, anchor=(0.5, 0), scale=0.65)
    sc.top_bar()


def size_match(sc):
    sc.put("SZ_bg.png", 512, 384)
    for (x, y), s in zip(((200, 10), (552, 10), (874, 10)), (1, 0.85, 0.7)):
        sc.put("SZ_back_bucket.png", x, y, anchor=(0.5, 0), scale=s)
        if s == 1:
            sc.put("SZ_Items10.png", x, 210, anchor=(0.5, 0), scale=s)
        sc.put("SZ_front_bucket.png", x, y, anchor=(0.5, 0), scale=s)
    for x, s in ((512, 0.85), (824, 0.7)):
        sc.put("SZ_Items10.png", x, 400, anchor=(0.5, 0), scale=s)
    sc.top_bar()


def memory(sc):
    sc.put("Memory_bg.png", 512, 384)
    places = [(150, 618), (512, 618), (874, 618), (300, 468), (712, 468),
              (150, 338), (512, 338), (874, 338)]
    for i, (x, y) in enumerate(places):
        sc.put("Memory_frame.png", x, y - 100)
        if i in (1, 4):
            face = (x, y, 150, 240, (0.5, 0.5), 1, 0)
            sc.put("Memory_Item%d.png" % (13 if i == 1 else 7), 75,
                   120 - 30, scale=0.6, parent=face)
        else:
            sc.put("CardBG_1.png", x, y)
    sc.top_bar()


def puzzle(sc):
    sc.put("P_bg.png", 512, 384)
    p = img("P_Item4.png")
    sc.put("P_Item4.png", 924, 668, scale=180 / max(p.get_width(),
                                                     p.get_height()))
    for i, n in enumerate((4, 12, 4)):
        sc.put("P_Item%d_Part%d.png" % (n, i + 1), 512, 334)
    whole = (700, 334, 300, 450, (0.5, 0.5), 0.6, 0)
    sc.put("P_Item4.png", 150, 225, parent=whole)
    sc.put("P_smile.png", 150, 225 - 130, parent=whole)
    sc.put("P_eyes.png", 150, 225 - 30, parent=whole)
    sc.top_bar()


def messy(sc):
    import random
    r = random.Random(3)
    sc.put("Sort_bg.png", 512, 384)
    kinds = [2, 6, 9, 12, 16]
    for k in kinds:
        for _ in range(8):
            sc.put("SZ_Items%d.png" % k, r.uniform(100, 600),
                   r.uniform(370, 480), anchor=(0.5, 0), scale=0.5)
    for (x, y), k in zip([(148, 131), (459, 152), (887, 460), (898, 260),
                          (771, 109)], kinds):
        b = sc.put("Sort_basket.png", x, y)
        for _ in range(3):
            sc.put("SZ_Items%d.png" % k, r.uniform(80, 209),
                   r.uniform(142, 199), scale=0.5, parent=b)
        sc.put("Sort_basket_up.png", 140, 100, parent=b)
        sc.put("Sort_Sticker%d.png" % k, 140 + 70, 100 - 30, parent=b)
    sc.top_bar()


def stack(sc):
    sc.put("StackSort_bg.png", 512, 384)
    fill = [[3, 5], [5, 3, 3], [5], [3]]
    for t, col in enumerate(fill):
        x = 152 + 240 * t
        for n, item in enumerate(col):
            p = img("SZ_Items%d.png" % item)
            k = (140 / p.get_height() if p.get_width() < p.get_height()
                 else 120 / p.get_width())
            sc.put("SZ_Items%d.png" % item, x, 170 + 150 * n, scale=k)
        sc.put("Sort_tube.png", x, 304)
    sc.top_bar()


def main():
    global ASSETS
    ASSETS, out = sys.argv[1:3]
    os.makedirs(out, exist_ok=True)
    for name, fn in (("main", main_screen), ("levels", level_screen),
                     ("loading", loading), ("parents", parents),
                     ("dressup", dressup),
                     ("hidden", hidden), ("colour", colour_match),
                     ("counting", counting), ("weight", weight),
                     ("skip", skip), ("size", size_match),
                     ("memory", memory), ("puzzle", puzzle),
                     ("messy", messy), ("stack", stack)):
        sc = Scene()
        fn(sc)
        sc.save(os.path.join(out, name + ".png"))


if __name__ == "__main__":
    main()
