// Every asset the app names is listed, present and decodable with the same
// libraries the engine loads it with.
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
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
    EXPECT_TRUE(have.count(name)) << name << " lies in assets/ but is not in the manifest";
  }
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
        "festvox-us-slt-hts", "festival", "lame", "sox", "Marker Felt.ttf"}) {
    EXPECT_NE(text.find(source), std::string::npos) << "NOTICE does not mention " << source;
  }
}

}  // namespace
}  // namespace pp::asset_test
