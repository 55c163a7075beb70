// The screens and games place pictures at fixed design positions (origin
// bottom-left, 1024x768); these checks hold the picture sizes to what those
// positions need. They run for both picture sets: the 1x set in assets/ and the
// 2x set in assets/2x/, whose pictures are twice as large in pixels, so sizes here
// are in design points (pixels / the set's scale).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/game_list.hpp"
#include "asset_support.hpp"

namespace pp::asset_test {
namespace {

// The set the running test checks; set by the fixture.
const PictureSet* gSet = &kPictureSets[0];

const Picture& pic(const std::string& name) {
  static std::map<std::string, Picture> cache;
  const std::string path = pictureSetPath(*gSet, name);
  auto it = cache.find(path);
  if (it == cache.end()) {
    auto loaded = loadPictureFile(path);
    if (!loaded) {
      ADD_FAILURE() << path << " does not load";
      loaded = Picture{};
    }
    it = cache.emplace(path, std::move(*loaded)).first;
  }
  return it->second;
}
double scale() {
  return gSet->scale;
}
double W(const std::string& name) {
  return pic(name).width / scale();
}
double H(const std::string& name) {
  return pic(name).height / scale();
}

// opaqueBounds in design points.
struct Bounds {
  double x, y, w, h;
};
Bounds bounds(const std::string& name) {
  const Box b = opaqueBounds(pic(name));
  return {b.x / scale(), b.y / scale(), b.w / scale(), b.h / scale()};
}

class PictureLayout : public testing::TestWithParam<PictureSet> {
 protected:
  void SetUp() override { gSet = &GetParam(); }
};

std::string numbered(const char* pattern, int a, int b = 0) {
  char buf[64];
  std::snprintf(buf, sizeof buf, pattern, a, b);
  return buf;
}

// An axis-aligned rectangle in design space.
struct Rect {
  double left, bottom, right, top;
};
Rect centred(double x, double y, double w, double h) {
  return {x - w / 2, y - h / 2, x + w / 2, y + h / 2};
}
bool overlap(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}
std::string show(const Rect& r) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.0f..%.0f, %.0f..%.0f)", r.left, r.right, r.bottom, r.top);
  return buf;
}

testing::AssertionResult noneOverlap(const std::vector<Rect>& rects) {
  for (std::size_t i = 0; i < rects.size(); ++i) {
    for (std::size_t j = i + 1; j < rects.size(); ++j) {
      if (overlap(rects[i], rects[j])) {
        return testing::AssertionFailure()
               << "#" << i << " " << show(rects[i]) << " overlaps #" << j << " " << show(rects[j]);
      }
    }
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult check(bool ok, const std::string& detail) {
  return ok ? testing::AssertionSuccess() : testing::AssertionFailure() << detail;
}
std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

const char* const kBackgrounds[] = {
    "LoadingScreen.png", "MS_background.png", "Level_bg.png", "DV_bg.png",       "S_bg.png",
    "CM_bg.png",         "Count_bg.png",      "Comp_bg.png",  "Skip_bg.png",     "SZ_bg.png",
    "Memory_bg.png",     "P_bg.png",          "Sort_bg.png",  "StackSort_bg.png"};

// A landscape screen shows 1280 x 768 design points of each layer (squeezed to 0.8
// across) in its box about the design centre, where every background stands, and the
// frame around the box shows more: 1792 points across on a 21:9 frame, 960 down on a
// 4:3 one.
constexpr int kBackgroundWidth = 1792, kBackgroundHeight = 960;

// A design point of a layer (origin bottom-left) as a pixel of a background.
struct PixelAt {
  int x, y;
};
PixelAt backgroundPixel(double layerX, double layerY) {
  return {static_cast<int>(std::floor((layerX + (kBackgroundWidth - 1024) / 2.0) * scale())),
          static_cast<int>(std::floor((768 + (kBackgroundHeight - 768) / 2.0 - layerY) * scale()))};
}

TEST_P(PictureLayout, BackgroundsFillTheVisibleLandscapeArea) {
  for (const char* name : kBackgrounds) {
    SCOPED_TRACE(name);
    const Picture& p = pic(name);
    EXPECT_EQ(p.width, kBackgroundWidth * gSet->scale);
    EXPECT_EQ(p.height, kBackgroundHeight * gSet->scale);
    bool opaque = true;
    for (int y = 0; y < p.height && opaque; ++y)
      for (int x = 0; x < p.width && opaque; ++x) opaque = p.alpha(x, y) == 255;
    EXPECT_TRUE(opaque) << "the screen behind would show through";
  }
}

// The train game's answers: no home sits on the sun, and each stands on the grass
// rather than in the sky. Homes are bottom centres (anchor (0.5, 0)) of items shown at
// 0.65 of their 200-point pictures.
TEST_P(PictureLayout, SkipNumberAnswersStandOnGrassAndClearOfTheSun) {
  const Picture& p = pic("Skip_bg.png");
  const double homes[][2] = {{131, 396}, {415, 557}, {639, 395}, {907, 560}};
  const double side = 200 * 0.65;
  const auto isSun = [](const std::uint8_t* c) {
    return c[0] > 235 && c[1] > 175 && c[1] < 230 && c[2] < 110;
  };
  const auto isSky = [](const std::uint8_t* c) { return c[2] > 200 && c[2] > c[0] + 40; };
  for (const auto& h : homes) {
    SCOPED_TRACE(std::to_string(h[0]) + "," + std::to_string(h[1]));
    // Sun pixels under the answer (a flower's yellow heart is a few dozen at most).
    const PixelAt from = backgroundPixel(h[0] - side / 2, h[1] + side);
    const PixelAt to = backgroundPixel(h[0] + side / 2, h[1]);
    int sun = 0;
    for (int y = from.y; y < to.y; ++y)
      for (int x = from.x; x < to.x; ++x) sun += isSun(p.pixel(x, y));
    EXPECT_LT(sun, 100 * gSet->scale * gSet->scale) << "the answer covers the sun";
    // Its foot and a third of its height stand on ground.
    for (double up : {0.0, side / 3}) {
      const PixelAt at = backgroundPixel(h[0], h[1] + up);
      EXPECT_FALSE(isSky(p.pixel(at.x, at.y))) << up << " above the home is sky";
    }
  }
}

// The loading screen's rainbow ends in its clouds: the arcs, 26 wide, stand on a
// centre at (512, 148) with radii 400 to 270, so the bands come down to their ends at
// x 99..255 and 769..925. In every column there the lowest band pixel has cloud white
// below it, never sky.
TEST_P(PictureLayout, TheLoadingRainbowsEndsAreHiddenByItsClouds) {
  const Picture& p = pic("LoadingScreen.png");
  const auto isCloud = [](const std::uint8_t* c) { return c[0] > 235 && c[1] > 235 && c[2] > 235; };
  const auto isSky = [](const std::uint8_t* c) { return c[2] > 245 && c[0] < 215 && c[1] > 200; };
  // Neither sky nor cloud, and coloured: a band or a band's soft edge.
  const auto isRainbow = [&](const std::uint8_t* c) {
    const int hi = std::max({c[0], c[1], c[2]}), lo = std::min({c[0], c[1], c[2]});
    return !isSky(c) && !isCloud(c) && hi - lo > 60;
  };
  // Above the hill, up to the top of the arcs.
  const PixelAt top = backgroundPixel(0, 148 + 420), bottom = backgroundPixel(0, 90);
  int columns = 0;
  for (const auto& [from, to] : {std::pair{99.0, 255.0}, std::pair{769.0, 925.0}}) {
    for (double x = from + 2; x <= to - 2; x += 1.0) {
      const int px = backgroundPixel(x, 0).x;
      int lowest = -1;
      for (int y = top.y; y < bottom.y; ++y)
        if (isRainbow(p.pixel(px, y))) lowest = y;
      if (lowest < 0) continue;  // hidden whole in this column
      ++columns;
      // Just below it, past a point of soft edge, cloud, never sky.
      int y = lowest + 1 + gSet->scale;
      while (y < lowest + 4 * gSet->scale && !isCloud(p.pixel(px, y)) && !isSky(p.pixel(px, y)))
        ++y;
      ASSERT_TRUE(isCloud(p.pixel(px, y)))
          << "x = " << x << ": the rainbow ends in the open at " << lowest / scale();
    }
  }
  EXPECT_GT(columns, 250) << "the bands rise out of the clouds at both ends";
}

// Pictures drawn at one position (or swapped on one sprite) must share a
// canvas, or their halves and parts would not line up.
TEST_P(PictureLayout, PartsShareTheirWholesCanvas) {
  std::vector<std::pair<std::string, std::string>> pairs = {
      {"CM_LowerCup.png", "CM_Lowercup_up.png"},    {"CM_Upperjelly.png", "CM_shine_jelly.png"},
      {"Count_basket_0.png", "Count_basket_1.png"}, {"Comp_basket_0.png", "Comp_basket_1.png"},
      {"Sort_basket.png", "Sort_basket_up.png"},    {"SZ_back_bucket.png", "SZ_front_bucket.png"}};
  for (int n = 1; n <= 16; ++n) {
    pairs.emplace_back(numbered("SZ_Items%d.png", n), numbered("S_Shadow%d.png", n));
    pairs.emplace_back(numbered("SZ_Items%d.png", n), "SZ_Items1.png");
    // The puzzle's whole figure is created from P_Item9 and then shows
    // any other number, with the eyes placed for P_Item9's size.
    pairs.emplace_back(numbered("P_Item%d.png", n), "P_Item9.png");
    for (int part = 1; part <= 3; ++part) {
      pairs.emplace_back(numbered("P_Item%d.png", n), numbered("P_Item%d_Part%d.png", n, part));
    }
  }
  for (int k = 1; k <= 4; ++k)
    for (int v = 2; v <= 5; ++v)
      pairs.emplace_back(numbered("DV_item_%d_%d.png", k, 1), numbered("DV_item_%d_%d.png", k, v));
  for (const auto& [a, b] : pairs) {
    EXPECT_EQ(W(a), W(b)) << a << " vs " << b;
    EXPECT_EQ(H(a), H(b)) << a << " vs " << b;
  }
}

TEST_P(PictureLayout, PuzzlePartsStackIntoTheWhole) {
  for (int n = 1; n <= 16; ++n) {
    SCOPED_TRACE(n);
    const Picture& whole = pic(numbered("P_Item%d.png", n));
    const Picture* parts[3] = {&pic(numbered("P_Item%d_Part%d.png", n, 1)),
                               &pic(numbered("P_Item%d_Part%d.png", n, 2)),
                               &pic(numbered("P_Item%d_Part%d.png", n, 3))};
    int bad = 0;
    for (int y = 0; y < whole.height; ++y) {
      for (int x = 0; x < whole.width; ++x) {
        int sum = 0;
        for (const Picture* p : parts) sum += p->alpha(x, y);
        if (std::abs(sum - whole.alpha(x, y)) > 8) ++bad;
      }
    }
    EXPECT_LT(bad, whole.width) << bad << " pixels differ from the whole";
    // Each band shows something of the figure, so every tap changes it.
    for (const Picture* p : parts) EXPECT_GT(opaqueBounds(*p).w, 0);
  }
}

TEST_P(PictureLayout, ShadowLiesUnderTheDroppedObject) {
  // The object is shown at scale 0.6 over its shadow, which is drawn at 1.
  for (int n = 1; n <= 16; ++n) {
    SCOPED_TRACE(n);
    const Picture& item = pic(numbered("SZ_Items%d.png", n));
    const Bounds s = bounds(numbered("S_Shadow%d.png", n));
    const Bounds i = bounds(numbered("SZ_Items%d.png", n));
    const double cx = item.width / 2.0 / scale(), cy = item.height / 2.0 / scale();
    const double left = cx + (i.x - cx) * 0.6, right = cx + (i.x + i.w - cx) * 0.6;
    const double top = cy + (i.y - cy) * 0.6, bottom = cy + (i.y + i.h - cy) * 0.6;
    EXPECT_GE(s.x, left - 3);
    EXPECT_LE(s.x + s.w, right + 3);
    EXPECT_GE(s.y, top - 3);
    EXPECT_LE(s.y + s.h, bottom + 3);
    EXPECT_GT(s.w, 0.9 * (right - left));
  }
}

TEST_P(PictureLayout, TintedPicturesAreGrey) {
  // The colour game tints these with its colour table; any hue of their
  // own would shift the colours the child has to match.
  for (const char* name : {"CM_LowerCup.png", "CM_Lowercup_up.png", "CM_Upperjelly.png"}) {
    SCOPED_TRACE(name);
    const Picture& p = pic(name);
    int coloured = 0;
    for (int y = 0; y < p.height; ++y) {
      for (int x = 0; x < p.width; ++x) {
        const auto* px = p.pixel(x, y);
        if (px[3] > 16 && (std::abs(px[0] - px[1]) > 3 || std::abs(px[1] - px[2]) > 3)) ++coloured;
      }
    }
    EXPECT_EQ(coloured, 0);
  }
}

// Free-standing pictures (not panels, strips or backgrounds) must not
// touch their canvas edge: art that does was cut off when it was drawn.
TEST_P(PictureLayout, CutOutPicturesAreNotClipped) {
  std::vector<std::string> names = {
      "star1.png",      "P_eyes.png",      "P_smile.png", "Skip_Eyes.png",   "Skip_Smile.png",
      "Skip_wheel.png", "Skip_engine.png", "MS_Play.png", "LoadingText.png", "Comp_Weight_3.png"};
  for (int n = 1; n <= 16; ++n) {
    for (const char* f : {"SZ_Items%d.png", "S_Shadow%d.png", "S_PanelTool%d.png",
                          "Sort_Sticker%d.png", "P_Item%d.png"})
      names.push_back(numbered(f, n));
  }
  for (int k = 1; k <= 4; ++k) {
    for (int v = 1; v <= 5; ++v) {
      names.push_back(numbered("DV_panel_%d_%d.png", k, v));
      // Legs reach the top edge of the feet pictures on purpose: they
      // join the figure there.
      if (k != 4) names.push_back(numbered("DV_item_%d_%d.png", k, v));
    }
  }
  for (const pp::GameEntry& g : pp::kGames) names.push_back(numbered("Level%d.png", g.code));
  for (int k = 1; k <= 10; ++k) names.push_back(numbered("Count_%d.png", k));
  for (const auto& name : names) {
    const Picture& p = pic(name);
    int touching = 0;
    for (int x = 0; x < p.width; ++x)
      touching += (p.alpha(x, 0) > 128) + (p.alpha(x, p.height - 1) > 128);
    for (int y = 0; y < p.height; ++y)
      touching += (p.alpha(0, y) > 128) + (p.alpha(p.width - 1, y) > 128);
    EXPECT_EQ(touching, 0) << name;
  }
}

// Counting's basket: the items stand with their bottoms on ten slots between the
// back and the front picture (anchor (0.5, 0), shown 100 wide), and a filled basket
// must show them: each of the sixteen items keeps this share of its pixels clear of
// the front, in every slot of its row (top, middle, bottom).
TEST_P(PictureLayout, CountingBasketShowsItsItemsAboveItsFront) {
  const double slots[10][2] = {{246.61, 87.6}, {183.51, 86.4}, {110.27, 86.4}, {221.82, 62.4},
                               {151.96, 58.8}, {78.73, 64.8},  {254.5, 36.0},  {189.15, 37.2},
                               {128.3, 34.8},  {80.98, 31.2}};
  const double shown[3] = {0.9, 0.5, 0.05};
  const Picture& front = pic("Count_basket_1.png");
  const double frontH = H("Count_basket_1.png");
  for (int n = 1; n <= 16; ++n) {
    const std::string name = numbered("SZ_Items%d.png", n);
    const Picture& item = pic(name);
    const double k = 100 / W(name);  // design points per item point
    for (int slot = 0; slot < 10; ++slot) {
      int drawn = 0, clear = 0;
      for (int py = 0; py < item.height; ++py) {
        for (int px = 0; px < item.width; ++px) {
          if (item.alpha(px, py) <= 128) continue;
          ++drawn;
          // The item's pixel in the basket's design space (y up from its bottom).
          const double bx = slots[slot][0] + (px / scale() - W(name) / 2) * k;
          const double by = slots[slot][1] + (H(name) - py / scale()) * k;
          if (by < 0) continue;  // below the basket: off the screen's bottom
          const int fx = static_cast<int>(bx * scale());
          const int fy = static_cast<int>((frontH - by) * scale());
          const bool inside = fx >= 0 && fx < front.width && fy >= 0 && fy < front.height;
          clear += !inside || front.alpha(fx, fy) < 128;
        }
      }
      const int row = slot < 3 ? 0 : slot < 6 ? 1 : 2;
      EXPECT_GE(clear, shown[row] * drawn) << name << " in slot " << slot << ": " << clear << " of "
                                           << drawn << " pixels clear of the front";
    }
  }
}

struct Constraint {
  const char* what;
  std::function<testing::AssertionResult()> holds;
};

std::vector<Rect> levelIcons() {
  const double pos[11][2] = {{116, 120}, {398, 110}, {711, 110}, {953, 171}, {940, 415}, {633, 438},
                             {318, 442}, {67, 554},  {252, 686}, {523, 685}, {820, 659}};
  std::vector<Rect> rects;
  for (int k = 1; k <= 11; ++k) {
    const std::string name = numbered("Level%d.png", k);
    rects.push_back(centred(pos[k - 1][0], pos[k - 1][1], W(name), H(name)));
  }
  return rects;
}

std::vector<Rect> memoryCards() {
  const double pos[8][2] = {{150, 618}, {512, 618}, {874, 618}, {300, 468},
                            {712, 468}, {150, 338}, {512, 338}, {874, 338}};
  std::vector<Rect> rects;
  for (const auto& p : pos)
    rects.push_back(centred(p[0], p[1], W("CardBG_1.png"), H("CardBG_1.png")));
  return rects;
}

// Right edge, in design x, of the right pan's visible pixels at rest.
double rightPanEdge() {
  const double pivotX = 758.99 - W("Comp_Weight_1.png") / 2 + 63.99;
  const double panAnchorX = pivotX + (370 - 0.49 * W("Comp_Weight_2.png"));
  const Bounds b = bounds("Comp_Weight_4.png");
  return panAnchorX - 0.497 * W("Comp_Weight_4.png") + b.x + b.w;
}

double maxOver(const char* pattern, int kCount, int vCount, double (*dim)(const std::string&)) {
  double m = 0;
  for (int k = 1; k <= kCount; ++k)
    for (int v = 1; v <= vCount; ++v) m = std::max(m, dim(numbered(pattern, k, v)));
  return m;
}

const std::vector<Constraint>& constraints() {
  static const std::vector<Constraint> table = {
      {"Count_base holds the group region (100, 0, 390, 103)",
       [] {
         return check(W("Count_base.png") >= 490 && H("Count_base.png") >= 103,
                      num(W("Count_base.png")));
       }},
      {"Count_base reaches under both groups of its shelf (x 119..905)",
       [] {
         return check(512 - W("Count_base.png") / 2 <= 119 && 512 + W("Count_base.png") / 2 >= 905,
                      "");
       }},
      {"Count baskets, 350 apart, hold their ten slots and the number badge at (190.7, 234)",
       [] {
         const double w = W("Count_basket_0.png"), h = H("Count_basket_0.png");
         const double lw = W("Count_10.png"), lh = H("Count_10.png");
         return check(w <= 350 && 78.73 - 50 >= 0 && 254.5 + 50 <= w && 190.7 + lw / 2 <= w &&
                          234 + lh / 2 <= h,
                      num(w) + "x" + num(h));
       }},
      {"DV_panel holds its 155x610 list viewport at (20, 20)",
       [] {
         return check(W("DV_panel.png") >= 175 && H("DV_panel.png") >= 630, num(H("DV_panel.png")));
       }},
      {"DV_panel holds its buttons up to y = 525",
       [] {
         const double bh = maxOver("DV_panel_%d_%d.png", 4, 5, H),
                      bw = maxOver("DV_panel_%d_%d.png", 4, 5, W);
         return check(H("DV_panel.png") >= 525 + bh / 2 && W("DV_panel.png") >= bw, num(bh));
       }},
      {"DV panel buttons fit rows 100 apart",
       [] { return check(maxOver("DV_panel_%d_%d.png", 4, 5, H) <= 100, ""); }},
      {"The beam hangs its pans at x = 12 and 370 around its pivot",
       [] {
         const double w = W("Comp_Weight_2.png");
         return check(w > 370 && std::abs(0.49 * w - 191) <= 3, num(w));
       }},
      {"The stand carries the beam's pivot at (63.99, 544.6)",
       [] { return check(W("Comp_Weight_1.png") >= 64 && H("Comp_Weight_1.png") >= 545, ""); }},
      {"The pointer's needle starts at the beam's pivot",
       [] {
         const Picture& p = pic("Comp_Weight_3.png");
         const int row = static_cast<int>(
             std::lround(p.height / 2.0 - (0.41 * H("Comp_Weight_2.png") - 10.38) * scale()));
         return check(row >= 0 && row < p.height && p.alpha(p.width / 2, row) > 128,
                      "row " + num(row));
       }},
      {"The right pan stays on the screen",
       [] { return check(rightPanEdge() <= 1024, num(rightPanEdge())); }},
      {"The pan's pieces stand on its bowl floor, behind its front wall",
       [] {
         // Pieces stand 15 below the holder's bottom edge (piece table less
         // 55.5); the holder is the front picture centred on the pan.
         const double panH = H("Comp_Weight_4.png"), frontH = H("Comp_Weight_5.png");
         const double base = panH / 2 - frontH / 2 - 15;  // above the pan's bottom edge
         const Bounds pan = bounds("Comp_Weight_4.png");
         const Bounds front = bounds("Comp_Weight_5.png");
         const double floor = panH - (pan.y + pan.h);
         const double frontBottom = panH / 2 - frontH / 2 + (frontH - (front.y + front.h));
         return check(std::abs(base - floor) <= 6 && frontBottom <= base + 16,
                      "pieces at " + num(base) + ", floor " + num(floor) + ", front from " +
                          num(frontBottom));
       }},
      {"Comp_panel holds its pictures (111 wide, up to x = 455.21) and panels stand 180 apart",
       [] {
         return check(455.21 + 55.5 <= W("Comp_panel.png") && H("Comp_panel.png") <= 180, "");
       }},
      {"Comp_basket holds its pictures (x 90.91..226.12, 100 wide)",
       [] { return check(90.91 - 50 >= 0 && 226.12 + 50 <= W("Comp_basket_0.png"), ""); }},
      {"Sort_tube holds three items (up to 140 tall) at 170, 320, 470",
       [] {
         const double h = H("Sort_tube.png"), w = W("Sort_tube.png");
         return check(304 - h / 2 <= 100 && 304 + h / 2 >= 540 && w >= 120 && w <= 240,
                      num(w) + "x" + num(h));
       }},
      {"Three memory cards fit across 974, so the card scale stays 1",
       [] { return check(3 * W("CardBG_1.png") <= 974, num(W("CardBG_1.png"))); }},
      {"Memory cards at the eight places do not overlap",
       [] { return noneOverlap(memoryCards()); }},
      {"The memory frame, drawn 100 lower, surrounds its card",
       [] {
         const double fw = W("Memory_frame.png"), fh = H("Memory_frame.png");
         const Bounds b = bounds("Memory_frame.png");
         const double cw = W("CardBG_1.png"), ch = H("CardBG_1.png");
         const double top = -100 + fh / 2 - b.y, bottom = top - b.h;
         const double left = -fw / 2 + b.x, right = left + b.w;
         return check(top >= ch / 2 && bottom <= -ch / 2 && left <= -cw / 2 && right >= cw / 2,
                      num(top) + " " + num(bottom));
       }},
      {"The wagons, 255 apart, do not overlap",
       [] { return check(W("Skip_train.png") <= 255, ""); }},
      {"A wagon's roof is where its picture stands (y = 217)",
       [] {
         const double roof = 130 + H("Skip_train.png") / 2 - bounds("Skip_train.png").y;
         return check(std::abs(roof - 217) <= 12, num(roof));
       }},
      {"The engine's wheels, 65 apart at scale 0.9, do not touch",
       [] { return check(0.9 * W("Skip_wheel.png") <= 65, ""); }},
      {"Level icons stay apart", [] { return noneOverlap(levelIcons()); }},
      {"Level icons stay on the screen",
       [] {
         for (const Rect& r : levelIcons())
           if (r.left < 0 || r.right > 1024 || r.bottom < 0 || r.top > 768)
             return check(false, show(r));
         return check(true, "");
       }},
      {"Side buttons fit their column (105 apart, centred 55 from the edge)",
       [] {
         for (const char* b :
              {"setting_Menu.png", "setting_Video.png", "setting_Camera.png", "setting_Back.png",
               "setting_Close.png", "setting_Home.png", "setting_MoreApp.png", "setting_Rate.png",
               "setting_Share.png", "setting_Sound_On.png", "setting_Sound_Off.png",
               "setting_Music_On.png", "setting_Music_Off.png"}) {
           if (H(b) > 105 || W(b) / 2 > 55) return check(false, b);
         }
         // Toggles swap pictures on one sprite.
         return check(W("setting_Sound_On.png") == W("setting_Sound_Off.png") &&
                          W("setting_Music_On.png") == W("setting_Music_Off.png"),
                      "toggle sizes differ");
       }},
      {"The dress-up camera button at x = 160 clears the Menu button at x = 55",
       [] { return check(W("setting_Menu.png") / 2 + W("setting_Camera.png") / 2 <= 105, ""); }},
      {"Loading dots, 15 apart, do not overlap and the text ends before them",
       [] {
         const double dw = W("LoadingTextDot.png");
         return check(dw <= 15 && 487 + W("LoadingText.png") / 2 <= 597 - dw / 2, num(dw));
       }},
      {"The Play button stays on the screen and the title clears it and the side buttons",
       [] {
         const double pw = W("MS_Play.png"), tw = W("Ms_title.png");
         return check(
             917 + pw / 2 <= 1024 && 482 + tw / 2 <= 917 - pw / 2 && 482 - tw / 2 >= 55 + 48, "");
       }},
      {"The three buckets (scales 1, 0.85, 0.7) stand apart and on the screen",
       [] {
         const double w = W("SZ_back_bucket.png"), h = H("SZ_back_bucket.png");
         return noneOverlap({{200 - w / 2, 10, 200 + w / 2, 10 + h},
                             {552 - 0.85 * w / 2, 10, 552 + 0.85 * w / 2, 10 + 0.85 * h},
                             {874 - 0.7 * w / 2, 10, 874 + 0.7 * w / 2, 10 + 0.7 * h},
                             {1024, 0, 2000, 768}});
       }},
      {"A picture placed at y = 210 sits inside the large bucket",
       [] { return check(10 + H("SZ_front_bucket.png") >= 240, num(H("SZ_front_bucket.png"))); }},
      {"S_panel holds the four tools at x = 320..710, 130 apart",
       [] {
         const double tw = W("S_PanelTool1.png");
         return check(tw <= 130 && W("S_panel.png") >= 390 + tw, num(tw));
       }},
      {"The sticker at (width / 2 + 70, height / 2 - 30) stays on its basket",
       [] {
         const double bw = W("Sort_basket.png"), sw = W("Sort_Sticker1.png");
         return check(bw / 2 + 70 + sw / 2 <= bw, num(sw));
       }},
      {"Cups of one row do not overlap (345 and 349 apart)",
       [] { return check(W("CM_LowerCup.png") <= 345, num(W("CM_LowerCup.png"))); }},
      {"Puzzle hit areas (eyes x 2.5, 1.5) cover the three bands of the figure",
       [] {
         const double h = H("P_Item9.png"), w = W("P_Item9.png");
         const double hitH = 1.5 * H("P_eyes.png"), hitW = 2.5 * W("P_eyes.png");
         const double hits[3] = {482, 335, 197};
         for (int i = 0; i < 3; ++i) {
           const double bandCentre = 334 + h / 2 - (i + 0.5) * h / 3;
           if (std::abs(bandCentre - hits[i]) > 20)
             return check(false, "band " + num(i + 1) + " " + num(bandCentre));
         }
         return check(std::abs(hitH - h / 3) <= 0.25 * h / 3 && hitW >= 0.8 * w,
                      num(hitW) + "x" + num(hitH));
       }},
  };
  return table;
}

TEST_P(PictureLayout, FixedPositionsFit) {
  for (const Constraint& c : constraints()) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(c.holds());
  }
}

INSTANTIATE_TEST_SUITE_P(Sets, PictureLayout, testing::ValuesIn(kPictureSets),
                         [](const auto& set) { return std::string(set.param.name); });

}  // namespace
}  // namespace pp::asset_test
