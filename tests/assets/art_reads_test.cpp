// Pictures that must read for a small child wherever the games show them: measured
// on the committed pictures of both sets, at the positions, scales and tints the
// games give them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "../support/contrast.hpp"
#include "asset_support.hpp"

namespace pp::asset_test {
namespace {

using pp::testing::contrastRatio;
using pp::testing::relativeLuminance;
using pp::testing::Rgb;

class ArtReads : public ::testing::TestWithParam<PictureSet> {
 protected:
  Picture load(const std::string& name) {
    auto p = loadPictureFile(pictureSetPath(GetParam(), name));
    if (!p) {
      ADD_FAILURE() << name << " does not load";
      return {};
    }
    return *p;
  }
  double scale() const { return GetParam().scale; }
};

std::string numbered(const char* pattern, int n) {
  char buf[64];
  std::snprintf(buf, sizeof buf, pattern, n);
  return buf;
}

Rgb colourAt(const Picture& p, int x, int y) {
  const std::uint8_t* px = p.pixel(x, y);
  return {px[0] / 255.0, px[1] / 255.0, px[2] / 255.0};
}
Rgb times(Rgb c, Rgb tint) {
  return {c.r * tint.r, c.g * tint.g, c.b * tint.b};
}

// An opaque pixel with a (nearly) transparent pixel within `reach`: the picture's rim.
bool onRim(const Picture& p, int x, int y, int reach) {
  for (int dy = -reach; dy <= reach; ++dy)
    for (int dx = -reach; dx <= reach; ++dx) {
      const int nx = x + dx, ny = y + dy;
      if (nx < 0 || ny < 0 || nx >= p.width || ny >= p.height || p.alpha(nx, ny) < 128) return true;
    }
  return false;
}

Rgb meanOf(const Picture& p, bool (*keep)(const Picture&, int, int)) {
  double r = 0, g = 0, b = 0;
  int n = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (keep(p, x, y)) {
        const Rgb c = colourAt(p, x, y);
        r += c.r, g += c.g, b += c.b, ++n;
      }
  return n ? Rgb{r / n, g / n, b / n} : Rgb{0, 0, 0};
}

// The ten places of a counting group (the pictures' bottom centres, group points),
// each picture shown 100 wide.
constexpr std::array<std::array<double, 2>, 10> kGroupSlots{{{338.92, 33.5},
                                                             {253.28, 32.3},
                                                             {166.52, 32.3},
                                                             {85.39, 13.1},
                                                             {185.68, 11.9},
                                                             {291.59, 13.1},
                                                             {340.04, -6.1},
                                                             {238.63, -7.3},
                                                             {136.1, -7.3},
                                                             {40.32, -10.9}}};
constexpr double kShownWidth = 100;
constexpr const char* kShelfThing = "Count_Item%d.png";

struct Rect {
  double left, bottom, right, top;
};

// Ten of one thing on a shelf: each thing's visible box, at every place of a group,
// touches no other, so a child can point at each one and count it.
TEST_P(ArtReads, TenThingsOfACountingGroupStandApart) {
  for (int n = 1; n <= 16; ++n) {
    const std::string name = numbered(kShelfThing, n);
    SCOPED_TRACE(name);
    const Picture p = load(name);
    if (p.width == 0) continue;
    const Box b = opaqueBounds(p);
    const double k = kShownWidth / p.width;  // design points per picture pixel
    std::vector<Rect> boxes;
    for (const auto& [x, y] : kGroupSlots)
      boxes.push_back({x + (b.x - p.width / 2.0) * k, y + (p.height - b.y - b.h) * k,
                       x + (b.x + b.w - p.width / 2.0) * k, y + (p.height - b.y) * k});
    for (std::size_t i = 0; i < boxes.size(); ++i)
      for (std::size_t j = i + 1; j < boxes.size(); ++j) {
        const Rect &a = boxes[i], &c = boxes[j];
        EXPECT_FALSE(a.left < c.right && c.left < a.right && a.bottom < c.top && c.bottom < a.top)
            << "places " << i << " and " << j << " overlap: the thing is " << b.w * k << " x "
            << b.h * k << " points";
      }
  }
}

// Each shelf thing is outlined: its rim (the outer two points) is dark, so it stands
// out from the wooden shelf and from the thing beside it.
TEST_P(ArtReads, CountingShelfThingsHaveADarkOutline) {
  for (int n = 1; n <= 16; ++n) {
    const std::string name = numbered(kShelfThing, n);
    SCOPED_TRACE(name);
    const Picture p = load(name);
    if (p.width == 0) continue;
    double sum = 0;
    int count = 0;
    const int reach = static_cast<int>(2 * scale());
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        if (p.alpha(x, y) >= 200 && onRim(p, x, y, reach)) {
          sum += relativeLuminance(colourAt(p, x, y));
          ++count;
        }
    ASSERT_GT(count, 0);
    EXPECT_LT(sum / count, 0.08) << "mean luminance of the rim";
  }
}

// A filled basket's number is tinted grey (100, 100, 100) with its badge: both darken
// alike, and the number must still stand out 3:1 from the badge.
TEST_P(ArtReads, GreyedBasketNumberKeepsItsContrast) {
  const Rgb grey{100 / 255.0, 100 / 255.0, 100 / 255.0};
  for (int n = 1; n <= 10; ++n) {
    const std::string name = numbered("Count_%d.png", n);
    SCOPED_TRACE(name);
    const Picture p = load(name);
    if (p.width == 0) continue;
    // The two commonest colours inside the badge's white ring: the disc and the number.
    std::map<std::array<int, 3>, int> counts;
    const double cx = 45 * scale(), cy = 44 * scale(), r = 28 * scale();
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        if (std::hypot(x - cx, y - cy) < r && p.alpha(x, y) == 255) {
          const std::uint8_t* px = p.pixel(x, y);
          ++counts[{px[0] / 8, px[1] / 8, px[2] / 8}];
        }
    ASSERT_GE(counts.size(), 2u);
    std::vector<std::pair<int, std::array<int, 3>>> byCount;
    for (const auto& [c, k] : counts) byCount.push_back({k, c});
    std::sort(byCount.rbegin(), byCount.rend());
    const auto colour = [](const std::array<int, 3>& c) {
      return Rgb{(c[0] * 8 + 4) / 255.0, (c[1] * 8 + 4) / 255.0, (c[2] * 8 + 4) / 255.0};
    };
    const Rgb disc = colour(byCount[0].second), digit = colour(byCount[1].second);
    EXPECT_GE(contrastRatio(times(disc, grey), times(digit, grey)), 3.0);
  }
}

// The burst tints every star with a random colour, each channel anywhere from 0 to 1,
// which only ever darkens it. At every tint the star's rim must stand out 3:1 from
// the light skies and walls the big burst spreads over, and untinted its inside must
// be gold and stand out from its rim.
TEST_P(ArtReads, BurstStarKeepsItsShapeAtEveryTint) {
  const Picture star = load("star1.png");
  if (star.width == 0) return;
  // The star itself: the opaque part (its glow is faint); its rim, the outer 2 points;
  // its inside, more than 4 points in.
  const int reach = static_cast<int>(2 * scale());
  Rgb rim{0, 0, 0}, inside{0, 0, 0};
  int rims = 0, insides = 0;
  for (int y = 0; y < star.height; ++y)
    for (int x = 0; x < star.width; ++x) {
      if (star.alpha(x, y) < 230) continue;
      const Rgb c = colourAt(star, x, y);
      if (onRim(star, x, y, reach)) {
        rim = {rim.r + c.r, rim.g + c.g, rim.b + c.b};
        ++rims;
      } else if (!onRim(star, x, y, 2 * reach)) {
        inside = {inside.r + c.r, inside.g + c.g, inside.b + c.b};
        ++insides;
      }
    }
  ASSERT_GT(rims, 0);
  ASSERT_GT(insides, 0);
  rim = {rim.r / rims, rim.g / rims, rim.b / rims};
  inside = {inside.r / insides, inside.g / insides, inside.b / insides};

  // The lightest things a star flies over: white, and the skies and walls (the mean
  // colour of the top third of every light background).
  std::vector<Rgb> backdrops{{1, 1, 1}};
  for (const char* bg : {"MS_background.png", "LoadingScreen.png", "Count_bg.png", "S_bg.png",
                         "Comp_bg.png", "Skip_bg.png", "SZ_bg.png", "P_bg.png", "Sort_bg.png",
                         "StackSort_bg.png", "DV_bg.png", "CM_bg.png", "Level_bg.png"}) {
    const Picture p = load(bg);
    if (p.width == 0) continue;
    const Rgb top = meanOf(p, [](const Picture& q, int, int y) { return y < q.height / 3; });
    if (relativeLuminance(top) >= 0.4) backdrops.push_back(top);
  }
  ASSERT_GT(backdrops.size(), 3u);

  double worst = 21;
  Rgb worstTint{1, 1, 1};
  for (int r = 0; r <= 4; ++r)
    for (int g = 0; g <= 4; ++g)
      for (int b = 0; b <= 4; ++b) {
        const Rgb tint{r / 4.0, g / 4.0, b / 4.0};
        for (const Rgb& backdrop : backdrops) {
          const double c = contrastRatio(times(rim, tint), backdrop);
          if (c < worst) worst = c, worstTint = tint;
        }
      }
  EXPECT_GE(worst, 3.0) << "rim against a light backdrop at tint (" << worstTint.r << ", "
                        << worstTint.g << ", " << worstTint.b << ")";
  EXPECT_GE(contrastRatio(inside, rim), 3.0) << "gold inside against the rim";
  EXPECT_GT(inside.r, 0.9);
  EXPECT_GT(inside.g, 0.6);
  EXPECT_LT(inside.g, 0.95);
  EXPECT_LT(inside.b, 0.5) << "gold, not white";
}

// A memory card's picture is shown at 0.6 with its centre 30 below the card's centre:
// the thing on it must be centred on the card and, along its larger side, at least half
// the card's width (a pencil stands tall).
TEST_P(ArtReads, MemoryCardThingsAreCentredAndLarge) {
  const Picture card = load("CardBG_1.png");
  if (card.width == 0) return;
  const double cardWidth = card.width / scale();
  constexpr double kShown = 0.6, kBelowCentre = 30, kOffCentre = 4;
  for (int n = 1; n <= 16; ++n) {
    const std::string name = numbered("Memory_Item%d.png", n);
    SCOPED_TRACE(name);
    const Picture p = load(name);
    if (p.width == 0) continue;
    const Box b = opaqueBounds(p);
    const double k = kShown / scale();  // design points per picture pixel
    // The thing's centre from the card's centre, design points, y up.
    const double dx = (b.x + b.w / 2.0 - p.width / 2.0) * k;
    const double dy = (p.height / 2.0 - (b.y + b.h / 2.0)) * k - kBelowCentre;
    EXPECT_LE(std::abs(dx), kOffCentre);
    EXPECT_LE(std::abs(dy), kOffCentre);
    EXPECT_GE(std::max(b.w, b.h) * k, cardWidth / 2) << "its larger side";
  }
}

// The sorting tubes' picker icon stands out from its own badge: within the badge's
// inner disc a good share of the pixels keep 2:1 contrast or more against the badge's
// fill (a pale glass tube on a pale disc does not).
TEST_P(ArtReads, SortingTubesIconStandsOutFromItsBadge) {
  constexpr double kCentre = 65, kInner = 44, kFillFrom = 40, kShare = 0.05;
  for (int k : {11}) {
    const std::string name = numbered("Level%d.png", k);
    SCOPED_TRACE(name);
    const Picture p = load(name);
    if (p.width == 0) continue;
    const auto distance = [&](int x, int y) {
      return std::hypot(x / scale() - kCentre, y / scale() - kCentre);
    };
    // The badge's fill: the commonest colour just inside the inner disc's edge.
    std::map<std::array<int, 3>, int> ring;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        if (const double d = distance(x, y); d > kFillFrom && d < kInner) {
          const std::uint8_t* px = p.pixel(x, y);
          ++ring[{px[0], px[1], px[2]}];
        }
    ASSERT_FALSE(ring.empty());
    const auto commonest = std::max_element(
        ring.begin(), ring.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    const Rgb fill{commonest->first[0] / 255.0, commonest->first[1] / 255.0,
                   commonest->first[2] / 255.0};
    int standOut = 0, all = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        if (distance(x, y) < kInner) {
          ++all;
          if (contrastRatio(colourAt(p, x, y), fill) >= 2.0) ++standOut;
        }
    EXPECT_GE(static_cast<double>(standOut) / all, kShare)
        << standOut << " of " << all << " pixels stand out 2:1";
  }
}

// The balance's right pan with n unit weights: the pieces stand at the piece table
// (55.5 lower) in the holder, which is the front picture centred on the pan and is
// scaled 0.85 for nine or ten pieces and 0.9 for seven or eight. Every piece must sit
// in the dish and show most of its "1" (its white pixels) above the dish's front. A
// pixel pokes out when it is drawn over neither the pan nor its front and lies lower
// than the top of the front wall in its column (or than the back rim, 50 above the pan's
// bottom, in a column the front wall does not reach): beside or under the dish.
TEST_P(ArtReads, BalanceWeightsSitInTheDishWithTheirLabelsShowing) {
  const Picture pan = load("Comp_Weight_4.png"), front = load("Comp_Weight_5.png"),
                piece = load("Comp_baat.png");
  if (pan.width == 0 || front.width == 0 || piece.width == 0) return;
  constexpr std::array<std::array<double, 2>, 10> kPieces{{{115.67, 81.44},
                                                           {148.12, 75.44},
                                                           {82.32, 74.24},
                                                           {113.87, 64.64},
                                                           {52.57, 64.64},
                                                           {180.57, 65.84},
                                                           {76.91, 51.44},
                                                           {148.12, 53.84},
                                                           {112.97, 40.64},
                                                           {174.26, 41.84}}};
  constexpr double kDrop = 55.5, kBackRim = 50;  // the dish's back rim above the pan's bottom
  const double panW = pan.width / scale(), panH = pan.height / scale();
  const double frontW = front.width / scale(), frontH = front.height / scale();
  const double pieceW = piece.width / scale(), pieceH = piece.height / scale();
  const double holderBottom = (panH - frontH) / 2;  // the holder's bottom in the pan
  const auto opaqueAt = [&](const Picture& p, double x, double yUp, double h) {
    const int px = static_cast<int>(x * scale()), py = static_cast<int>((h - yUp) * scale());
    return px >= 0 && py >= 0 && px < p.width && py < p.height && p.alpha(px, py) >= 128;
  };
  // The top of the front wall per column of the front picture, in pan points.
  std::vector<double> frontTop(front.width, kBackRim);
  for (int x = 0; x < front.width; ++x)
    for (int y = 0; y < front.height; ++y)
      if (front.alpha(x, y) >= 128) {
        frontTop[x] = holderBottom + frontH - y / scale();
        break;
      }
  for (int n = 1; n <= 10; ++n) {
    const double s = n >= 9 ? 0.85 : n >= 7 ? 0.9 : 1.0;
    for (int k = 0; k < n; ++k) {
      SCOPED_TRACE(::testing::Message() << n << " pieces, piece " << k + 1);
      // The piece's anchor (its bottom centre) in the pan, design points, y up.
      const double ax = frontW / 2 + (kPieces[k][0] - frontW / 2) * s;
      const double ay = holderBottom + frontH / 2 + (kPieces[k][1] - kDrop - frontH / 2) * s;
      int beside = 0, label = 0, labelShown = 0;
      for (int j = 0; j < piece.height; ++j)
        for (int i = 0; i < piece.width; ++i) {
          if (piece.alpha(i, j) < 128) continue;
          const double x = ax + ((i + 0.5) / scale() - pieceW / 2) * s;
          const double y = ay + (pieceH - (j + 0.5) / scale()) * s;
          const bool inFront = opaqueAt(front, x, y - holderBottom, frontH);
          const int column = std::clamp(static_cast<int>(x * scale()), 0, front.width - 1);
          if (y < frontTop[column] && !inFront && !opaqueAt(pan, x, y, panH)) ++beside;
          const std::uint8_t* px = piece.pixel(i, j);
          if (px[0] > 220 && px[1] > 220 && px[2] > 220) {
            ++label;
            if (!inFront) ++labelShown;
          }
        }
      EXPECT_EQ(beside, 0) << "pixels of the piece poke out beside the dish";
      ASSERT_GT(label, 0);
      EXPECT_GE(labelShown, label * 0.6) << labelShown << " of " << label << " label pixels show";
    }
  }
  // The dish still ends left of the design's right edge: the pan hangs at x = 12 and
  // 370 of the beam, whose pivot is 63.99 into the 128-wide stand at x = 758.99.
  const Box b = opaqueBounds(pan);
  const double panAnchorX = 758.99 - 64 + 63.99 + (370 - 0.49 * 390);
  EXPECT_LE(panAnchorX - 0.497 * panW + (b.x + b.w) / scale(), 1024);
}

// Every thing on a balance shelf stands on the shelf's top: the middle of its lowest
// row of pixels lands on the top face's colour, not on the shelf's front or the air.
TEST_P(ArtReads, BalanceShelfThingsStandOnTheShelfTop) {
  const Picture shelf = load("Comp_panel.png");
  if (shelf.width == 0) return;
  const double shelfH = shelf.height / scale();
  // The top face: the shelf's colour at the middle of its picture's top opaque row.
  const Box sb = opaqueBounds(shelf);
  const std::uint8_t* topPx = shelf.pixel(shelf.width / 2, sb.y + static_cast<int>(2 * scale()));
  const Rgb top{topPx[0] / 255.0, topPx[1] / 255.0, topPx[2] / 255.0};
  constexpr std::array<std::array<double, 2>, 10> kSlots{{{430.87, 86.3},
                                                          {330.82, 86.3},
                                                          {226.25, 83.9},
                                                          {126.2, 83.9},
                                                          {381.3, 64.7},
                                                          {281.24, 63.5},
                                                          {175.77, 63.5},
                                                          {455.21, 38.3},
                                                          {342.54, 41.9},
                                                          {231.66, 44.3}}};
  for (int n = 1; n <= 16; ++n) {
    const std::string name = numbered("SZ_Items%d.png", n);
    SCOPED_TRACE(name);
    const Picture p = load(name);
    if (p.width == 0) continue;
    const Box b = opaqueBounds(p);
    const int row = b.y + b.h - 1;
    int sumX = 0, count = 0;
    for (int x = 0; x < p.width; ++x)
      if (p.alpha(x, row) >= 16) sumX += x, ++count;
    ASSERT_GT(count, 0);
    const double k = 111.0 / p.width;  // design points per picture pixel
    const double footX = (sumX / static_cast<double>(count) - p.width / 2.0) * k;
    const double footY = (p.height - row - 1) * k;
    for (const auto& [x, y] : kSlots) {
      const int px = static_cast<int>((x + footX) * scale());
      const int py = static_cast<int>((shelfH - (y + footY)) * scale());
      ASSERT_TRUE(px >= 0 && py >= 0 && px < shelf.width && py < shelf.height);
      const bool onTop =
          shelf.alpha(px, py) == 255 && contrastRatio(colourAt(shelf, px, py), top) < 1.05;
      EXPECT_TRUE(onTop) << "the thing at (" << x << ", " << y << ") stands " << (y + footY)
                         << " above the shelf's bottom, not on its top";
    }
  }
}

// The puzzle's figures are 300 x 450, cut into three 150-high bands that the game
// mixes freely. Each band must be drawn to be cut there: near every cut (within 12
// points) all figures look alike, so the bands of any two things meet cleanly, and the
// three bands of one figure show the same picture, the thing whole on each.
constexpr int kPuzzleFigures = 16;
constexpr double kBandHeight = 150, kNearCut = 12;

bool samePixel(const Picture& a, int ax, int ay, const Picture& b, int bx, int by) {
  const std::uint8_t *p = a.pixel(ax, ay), *q = b.pixel(bx, by);
  if (p[3] < 16 && q[3] < 16) return true;  // both clear
  for (int i = 0; i < 4; ++i)
    if (std::abs(p[i] - q[i]) > 24) return false;
  return true;
}

TEST_P(ArtReads, PuzzleBandsOfAnyTwoFiguresMeetCleanlyAtTheirCuts) {
  const Picture first = load("P_Item1.png");
  if (first.width == 0) return;
  const int band = static_cast<int>(kBandHeight * scale()),
            near = static_cast<int>(kNearCut * scale());
  // The rows about each of the two cuts.
  std::vector<int> rows;
  for (int cut : {band, 2 * band})
    for (int y = cut - near; y < cut + near; ++y) rows.push_back(y);
  int joined = 0;
  for (int x = 0; x < first.width; ++x) joined += first.alpha(x, band) >= 128;
  EXPECT_GE(joined, 100 * scale()) << "the figure runs on across the cut";
  for (int n = 2; n <= kPuzzleFigures; ++n) {
    SCOPED_TRACE(n);
    const Picture p = load(numbered("P_Item%d.png", n));
    ASSERT_EQ(p.width, first.width);
    ASSERT_EQ(p.height, first.height);
    int differ = 0;
    for (int y : rows)
      for (int x = 0; x < p.width; ++x) differ += !samePixel(p, x, y, first, x, y);
    EXPECT_EQ(differ, 0) << differ << " pixels near the cuts differ from figure 1's";
  }
}

TEST_P(ArtReads, EachPuzzleBandShowsTheWholeThingOnItsOwn) {
  const int band = static_cast<int>(kBandHeight * scale()),
            near = static_cast<int>(kNearCut * scale());
  for (int n = 1; n <= kPuzzleFigures; ++n) {
    SCOPED_TRACE(n);
    const Picture p = load(numbered("P_Item%d.png", n));
    if (p.width == 0) continue;
    // Away from the cuts the middle band is the top band again, and the bottom band;
    // only the column's rounded top and bottom ends may differ.
    for (int other : {0, 2}) {
      int differ = 0, compared = 0;
      for (int y = near; y < band - near; ++y)
        for (int x = 0; x < p.width; ++x, ++compared)
          differ += !samePixel(p, x, band + y, p, x, other * band + y);
      EXPECT_LE(differ, compared / 50) << "band " << other + 1 << ": " << differ << " of "
                                       << compared << " pixels differ from the middle band";
    }
  }
}

// The tent's rays fade out where they end instead of stopping in a hard line: along
// each ray's middle, over its last 240 points and 40 beyond, no step from one point to
// the next changes the picture by more than a few levels. The rays fan from (512, -40)
// to x = 94i - 6.5 on y = 560 (design points, y down); those that end beside the ring
// (460 either side of x = 512) are measured.
TEST_P(ArtReads, PuzzleTentRaysEndSoftly) {
  const Picture p = load("P_bg.png");
  if (p.width == 0) return;
  // The design's top-left corner in the background, design points.
  const double left = (p.width / scale() - 1024) / 2, top = (p.height / scale() - 768) / 2;
  constexpr double kApexX = 512, kApexY = -40, kEndY = 560, kMaxStep = 12;
  int rays = 0;
  for (int i = -6; i < 18; i += 2) {
    const double endX = 94 * i - 6.5;
    if (std::abs(endX - 512) < 460) continue;  // it ends behind the ring
    const double length = std::hypot(endX - kApexX, kEndY - kApexY);
    const auto sample = [&](double along) {
      const double t = along / length;
      const int x = static_cast<int>((left + kApexX + (endX - kApexX) * t) * scale());
      const int y = static_cast<int>((top + kApexY + (kEndY - kApexY) * t) * scale());
      return x >= 0 && y >= 0 && x < p.width && y < p.height ? p.pixel(x, y) : nullptr;
    };
    if (!sample(length + 40)) continue;  // it ends beyond the picture
    ++rays;
    SCOPED_TRACE(::testing::Message() << "ray " << i);
    int worst = 0;
    for (double along = length - 240; along < length + 40; along += 1) {
      const std::uint8_t *a = sample(along), *b = sample(along + 1);
      ASSERT_TRUE(a && b);
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(a[c] - b[c]));
    }
    EXPECT_LE(worst, kMaxStep) << "the ray stops in a hard line";
  }
  EXPECT_GE(rays, 4);
}

INSTANTIATE_TEST_SUITE_P(Sets, ArtReads, ::testing::ValuesIn(kPictureSets),
                         [](const auto& set) { return std::string(set.param.name); });

}  // namespace
}  // namespace pp::asset_test
