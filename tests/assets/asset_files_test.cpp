// Every asset the app names is listed, present and decodable with the same
// libraries the engine loads it with.
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>

#include "asset_support.hpp"

namespace pp::asset_test {
namespace {

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

struct MusicFree {
  void operator()(Mix_Music* m) const { Mix_FreeMusic(m); }
};
struct FontClose {
  void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

// What "loads" means for each kind of file, as the engine loads it.
testing::AssertionResult loadsAsPicture(const std::string& path) {
  auto p = loadPictureFile(path);
  if (!p) return testing::AssertionFailure() << path << " does not decode: " << SDL_GetError();
  if (p->width <= 0 || p->height <= 0) return testing::AssertionFailure() << path << " is empty";
  if (opaqueBounds(*p).w == 0)
    return testing::AssertionFailure() << path << " is fully transparent";
  return testing::AssertionSuccess();
}

testing::AssertionResult loadsAsSound(const std::string& path) {
  auto frames = decodeSoundFile(path);
  if (!frames)
    return testing::AssertionFailure()
           << path << " does not decode as an effect: " << Mix_GetError();
  std::unique_ptr<Mix_Music, MusicFree> music(Mix_LoadMUS(path.c_str()));
  if (!music)
    return testing::AssertionFailure() << path << " does not open as music: " << Mix_GetError();
  return testing::AssertionSuccess();
}

testing::AssertionResult loadsAsFont(const std::string& path) {
  ensureSdl();
  std::unique_ptr<TTF_Font, FontClose> font(TTF_OpenFont(path.c_str(), 50));
  if (!font) return testing::AssertionFailure() << path << " does not open: " << TTF_GetError();
  // The parents' gate writes these strings with it.
  for (const char* text : {"To Continue, press", "0123456789", "seven"}) {
    std::unique_ptr<SDL_Surface, SurfaceFree> glyphs(
        TTF_RenderUTF8_Blended(font.get(), text, {150, 0, 50, 255}));
    if (!glyphs || glyphs->w < 20)
      return testing::AssertionFailure() << path << " cannot render '" << text << "'";
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult loadsByKind(const std::string& path) {
  if (endsWith(path, ".png")) return loadsAsPicture(path);
  if (endsWith(path, ".mp3")) return loadsAsSound(path);
  if (endsWith(path, ".ttf")) return loadsAsFont(path);
  return testing::AssertionFailure() << path << " has no known kind";
}

TEST(AssetFiles, ManifestListsExactlyTheNamesTheAppUses) {
  const auto expected = expectedAssetNames();
  const auto listed = manifestNames();
  const std::set<std::string> want(expected.begin(), expected.end());
  const std::set<std::string> have(listed.begin(), listed.end());
  ASSERT_EQ(want.size(), expected.size()) << "a name is expected twice";
  EXPECT_EQ(have.size(), listed.size()) << "the manifest lists a name twice";
  for (const auto& name : want)
    EXPECT_TRUE(have.count(name)) << name << " is missing from MANIFEST.txt";
  for (const auto& name : have) EXPECT_TRUE(want.count(name)) << name << " is listed but not used";
}

TEST(AssetFiles, FolderHoldsNoUnlistedFile) {
  const auto listed = manifestNames();
  const std::set<std::string> have(listed.begin(), listed.end());
  for (const auto& entry : std::filesystem::directory_iterator(PP_TEST_ASSETS_DIR)) {
    const std::string name = entry.path().filename().string();
    if (name == "NOTICE" || name == "MANIFEST.txt") continue;
    if (entry.is_directory() && name == kPictureSets[1].folder) continue;  // checked below
    if (entry.is_directory() && name == "po") continue;  // the word catalogues: their own tests
    EXPECT_TRUE(have.count(name)) << name << " lies in assets/ but is not in the manifest";
  }
}

// --- the 2x set ----------------------------------------------------------------

const PictureSet& twoX() {
  return kPictureSets[1];
}

TEST(AssetFiles, TheTwoXSetListsEveryPictureAndNothingElse) {
  std::set<std::string> pictures;
  for (const auto& name : expectedAssetNames())
    if (endsWith(name, ".png")) pictures.insert(name);
  const auto listed = manifestNames(twoX());
  const std::set<std::string> have(listed.begin(), listed.end());
  EXPECT_EQ(have.size(), listed.size()) << "the 2x manifest lists a name twice";
  EXPECT_EQ(have, pictures);
  for (const auto& entry : std::filesystem::directory_iterator(pictureSetPath(twoX(), ""))) {
    const std::string name = entry.path().filename().string();
    if (name == "MANIFEST.txt") continue;
    EXPECT_TRUE(have.count(name)) << name << " lies in assets/2x/ but is not in its manifest";
  }
}

TEST(AssetFiles, EveryTwoXPictureLoadsAtTwiceItsSize) {
  const auto listed = manifestNames(twoX());
  ASSERT_FALSE(listed.empty()) << "2x/MANIFEST.txt is missing or empty";
  for (const auto& name : listed) {
    SCOPED_TRACE(name);
    const std::string path = pictureSetPath(twoX(), name);
    ASSERT_TRUE(loadsByKind(path));
    const auto one = loadPicture(name);
    const auto two = loadPictureFile(path);
    ASSERT_TRUE(one && two);
    EXPECT_EQ(two->width, 2 * one->width);
    EXPECT_EQ(two->height, 2 * one->height);
  }
}

// Drawn again at twice the resolution, not enlarged: a 2x picture halved must
// look like the 1x picture (same shapes in the same places), and where the 1x
// picture has an edge the 2x picture has detail inside the 2x2 block (an
// enlarged 1x picture has those blocks flat). Pictures of straight, pixel-aligned
// edges are flat there either way, so the rule holds for the whole set and for
// each picture with curved outlines (the items, badges, icons and buttons).
TEST(AssetFiles, TwoXPicturesAreTheSamePicturesDrawnFiner) {
  // Numbered families (the prefix then a digit) and the side buttons.
  const std::string curved[] = {"SZ_Items",  "P_Item",   "Level",        "Count_",  "DV_item_",
                                "DV_panel_", "S_Shadow", "Sort_Sticker", "setting_"};
  int compared = 0;
  long allEdges = 0, allDetailed = 0;
  for (const auto& name : manifestNames(twoX())) {
    const auto one = loadPicture(name);
    const auto two = loadPictureFile(pictureSetPath(twoX(), name));
    if (!one || !two || two->width != 2 * one->width || two->height != 2 * one->height) continue;
    // Premultiplied, so the colour of transparent pixels does not count.
    auto at = [](const Picture& p, int x, int y, int ch) {
      const std::uint8_t* px = p.pixel(x, y);
      return ch == 3 ? px[3] : px[ch] * px[3] / 255;
    };
    double diff = 0;
    int edges = 0, detailed = 0;
    for (int y = 0; y + 1 < one->height; ++y) {
      for (int x = 0; x + 1 < one->width; ++x) {
        bool edge = false, detail = false;
        for (int ch = 0; ch < 4; ++ch) {
          const int v = at(*one, x, y, ch);
          edge = edge || std::abs(v - at(*one, x + 1, y, ch)) > 48 ||
                 std::abs(v - at(*one, x, y + 1, ch)) > 48;
          int sum = 0, lo = 255, hi = 0;
          for (int d = 0; d < 4; ++d) {
            const int w = at(*two, 2 * x + d % 2, 2 * y + d / 2, ch);
            sum += w;
            lo = std::min(lo, w);
            hi = std::max(hi, w);
          }
          diff += std::abs(sum / 4.0 - v);
          detail = detail || hi - lo > 8;
        }
        edges += edge;
        detailed += edge && detail;
      }
    }
    const double channels = 4.0 * (one->width - 1) * (one->height - 1);
    EXPECT_LT(diff / channels, 12.0) << name << " halved differs from the 1x picture";
    const bool isCurved =
        std::any_of(std::begin(curved), std::end(curved), [&](const std::string& prefix) {
          return name.rfind(prefix, 0) == 0 &&
                 (prefix == "setting_" ||
                  std::isdigit(static_cast<unsigned char>(name[prefix.size()])));
        });
    if (isCurved) {
      EXPECT_GT(detailed, edges / 4) << name << ": " << detailed << " of " << edges
                                     << " edge blocks have detail; is it an enlarged picture?";
    }
    allEdges += edges;
    allDetailed += detailed;
    ++compared;
  }
  EXPECT_GT(compared, 200);
  EXPECT_GT(allDetailed, allEdges / 3);
}

TEST(AssetFiles, EveryListedFileExistsAndLoads) {
  const auto listed = manifestNames();
  ASSERT_FALSE(listed.empty()) << "MANIFEST.txt is missing or empty";
  for (const auto& name : listed) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(std::filesystem::is_regular_file(assetPath(name))) << name << " does not exist";
    EXPECT_TRUE(loadsByKind(assetPath(name)));
  }
}

// The checks above must fail on a broken file, not only pass on good ones.
TEST(AssetFiles, BrokenFilesAreRejected) {
  EXPECT_FALSE(loadsByKind(fixturePath("truncated.png")));
  EXPECT_FALSE(loadsByKind(fixturePath("not_audio.mp3")));
  EXPECT_FALSE(loadsByKind(fixturePath("truncated.ttf")));
  EXPECT_FALSE(loadsByKind(assetPath("no_such_picture.png")));
}

TEST(AssetFiles, NoticeNamesEverySource) {
  std::ifstream in(assetPath("NOTICE"));
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const char* source :
       {"@iconify-json/fluent-emoji-flat", "MIT", "fonts-leckerli-one", "Open Font License",
        "festvox-us-slt-hts", "festival", "lame", "sox", "Marker Felt.ttf", "fonts-comfortaa",
        "Comfortaa-Bold.ttf", "fonts-dejavu-core", "DejaVuSans.ttf"}) {
    EXPECT_NE(text.find(source), std::string::npos) << "NOTICE does not mention " << source;
  }
}

}  // namespace
}  // namespace pp::asset_test
