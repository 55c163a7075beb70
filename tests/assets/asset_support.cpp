#include "asset_support.hpp"

#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "app/game_list.hpp"

namespace pp::asset_test {
namespace {

struct Format {
  const char* pattern;  // printf format with one or two %d
  int firstCount;
  int secondCount;  // 0 for a single number
};

// Numbered families, each numbered from 1.
constexpr Format kFormats[] = {
    {"SZ_Items%d.png", 16, 0},
    {"S_Shadow%d.png", 16, 0},
    {"S_PanelTool%d.png", 16, 0},
    {"Sort_Sticker%d.png", 16, 0},
    {"P_Item%d.png", 16, 0},
    {"P_Item%d_Part%d.png", 16, 3},
    {"DV_item_%d_%d.png", 4, 5},
    {"DV_panel_%d_%d.png", 4, 5},
    {"Level%d.png", kGameCount, 0},  // one picker icon per game
    {"Count_%d.png", 10, 0},
    {"Sparkle_%d.mp3", 2, 0},
    {"CardBG_%d.png", 1, 0},
    {"CM_pattern_%d.png", 15, 0},  // the colour patterns of the play aids
    {"Count_Item%d.png", 16, 0},
    {"Memory_Item%d.png", 16, 0},
};

constexpr const char* kFixedNames[] = {
    // The font for the letters the app's own font lacks.
    "Comfortaa-Bold.ttf",
    // The parents' play aids.
    "setting_Gear.png",
    "settings_Chip.png",
    // The parents' weekly report: its button on the settings screen, its clear button.
    "settings_Report.png",
    "report_Clear.png",
    "hint_Hand.png",
    // The parents' gate's bubbles.
    "Parent_Dot.png",
    // The Stay / Leave question.
    "Question_Panel.png",
    "Question_Stay.png",
    "Question_Leave.png",
    "Question_Fill.png",
    "Question_LeaveMark.png",
    "Question_HoldStep.png",
    // Backgrounds.
    "LoadingScreen.png",
    "MS_background.png",
    "Level_bg.png",
    "DV_bg.png",
    "S_bg.png",
    "CM_bg.png",
    "Count_bg.png",
    "Comp_bg.png",
    "Skip_bg.png",
    "SZ_bg.png",
    "Memory_bg.png",
    "P_bg.png",
    "Sort_bg.png",
    "StackSort_bg.png",
    // Buttons.
    "setting_Menu.png",
    "setting_Video.png",
    "setting_Camera.png",
    "setting_Back.png",
    "setting_Close.png",
    "setting_Home.png",
    "setting_MoreApp.png",
    "setting_Rate.png",
    "setting_Share.png",
    "setting_Sound_On.png",
    "setting_Sound_Off.png",
    "setting_Music_On.png",
    "setting_Music_Off.png",
    // Screens and feedback.
    "star1.png",
    "LoadingText.png",
    "LoadingTextDot.png",
    "MS_Play.png",
    "MS_rays.png",
    "Ms_title.png",
    // Games.
    "DV_panel.png",
    "S_panel.png",
    "CM_LowerCup.png",
    "CM_Lowercup_up.png",
    "CM_Upperjelly.png",
    "CM_shine_jelly.png",
    "Count_base.png",
    "Count_basket_0.png",
    "Count_basket_1.png",
    "Comp_Weight_1.png",
    "Comp_Weight_2.png",
    "Comp_Weight_3.png",
    "Comp_Weight_4.png",
    "Comp_Weight_5.png",
    "Comp_baat.png",
    "Comp_panel.png",
    "Comp_basket_0.png",
    "Comp_basket_1.png",
    "Skip_engine.png",
    "Skip_train.png",
    "Skip_wheel.png",
    "Skip_Eyes.png",
    "Skip_Smile.png",
    "SZ_back_bucket.png",
    "SZ_front_bucket.png",
    "Memory_frame.png",
    "P_eyes.png",
    "P_smile.png",
    "Sort_basket.png",
    "Sort_basket_up.png",
    "Sort_tube.png",
    // Sounds and font.
    "TapItem.mp3",
    "TapButton.mp3",
    "ViewDone.mp3",
    "camera.mp3",
    "music.mp3",
    "welldone.mp3",
    "verygood.mp3",
    "goodjob.mp3",
    "good.mp3",
    "fantastic.mp3",
    "excellent.mp3",
    "awesome.mp3",
    "Marker Felt.ttf",
    // The engine's stand-in for a missing or damaged font.
    "DejaVuSans.ttf",
};

std::string formatName(const char* pattern, int a, int b) {
  char buf[64];
  std::snprintf(buf, sizeof buf, pattern, a, b);
  return buf;
}

struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

struct ChunkFree {
  void operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); }
};

class SdlSession {
 public:
  SdlSession() {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_AUDIO) != 0) throw std::runtime_error(SDL_GetError());
    IMG_Init(IMG_INIT_PNG);
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(kSampleRate, AUDIO_S16SYS, 2, 1024) != 0)
      throw std::runtime_error(Mix_GetError());
    if (TTF_Init() != 0) throw std::runtime_error(TTF_GetError());
  }
  ~SdlSession() {
    TTF_Quit();
    Mix_CloseAudio();
    Mix_Quit();
    IMG_Quit();
    SDL_Quit();
  }
  SdlSession(const SdlSession&) = delete;
  SdlSession& operator=(const SdlSession&) = delete;
};

}  // namespace

std::vector<std::string> expectedAssetNames() {
  std::vector<std::string> names;
  for (const Format& f : kFormats) {
    for (int a = 1; a <= f.firstCount; ++a) {
      if (f.secondCount == 0) {
        names.push_back(formatName(f.pattern, a, 0));
        continue;
      }
      for (int b = 1; b <= f.secondCount; ++b) names.push_back(formatName(f.pattern, a, b));
    }
  }
  names.insert(names.end(), std::begin(kFixedNames), std::end(kFixedNames));
  return names;
}

std::vector<std::string> manifestNames() {
  return manifestNames(kPictureSets[0]);
}

std::vector<std::string> manifestNames(const PictureSet& set) {
  std::ifstream in(pictureSetPath(set, "MANIFEST.txt"));
  std::vector<std::string> names;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) names.push_back(line);
  }
  return names;
}

std::string assetPath(const std::string& name) {
  return std::string(PP_TEST_ASSETS_DIR) + "/" + name;
}

std::string pictureSetPath(const PictureSet& set, const std::string& name) {
  const std::string folder = set.folder;
  return folder.empty() ? assetPath(name) : assetPath(folder + "/" + name);
}
std::string fixturePath(const std::string& name) {
  return std::string(PP_TEST_FIXTURES_DIR) + "/" + name;
}

void ensureSdl() {
  static SdlSession session;
}

std::optional<Picture> loadPictureFile(const std::string& path) {
  ensureSdl();
  SurfacePtr raw(IMG_Load(path.c_str()));
  if (!raw) return std::nullopt;
  SurfacePtr rgba(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
  if (!rgba) return std::nullopt;
  Picture p;
  p.width = rgba->w;
  p.height = rgba->h;
  p.rgba.resize(static_cast<std::size_t>(p.width) * p.height * 4);
  const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
  for (int y = 0; y < p.height; ++y) {
    std::copy_n(src + static_cast<std::size_t>(y) * rgba->pitch,
                static_cast<std::size_t>(p.width) * 4,
                p.rgba.begin() + static_cast<std::ptrdiff_t>(y) * p.width * 4);
  }
  return p;
}

std::optional<Picture> loadPicture(const std::string& name) {
  return loadPictureFile(assetPath(name));
}

Box opaqueBounds(const Picture& p, std::uint8_t threshold) {
  int x0 = p.width, y0 = p.height, x1 = -1, y1 = -1;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      if (p.alpha(x, y) <= threshold) continue;
      x0 = std::min(x0, x);
      y0 = std::min(y0, y);
      x1 = std::max(x1, x);
      y1 = std::max(y1, y);
    }
  }
  if (x1 < 0) return {};
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

std::optional<std::vector<std::int16_t>> decodeSoundFile(const std::string& path) {
  ensureSdl();
  std::unique_ptr<Mix_Chunk, ChunkFree> chunk(Mix_LoadWAV(path.c_str()));
  if (!chunk || chunk->alen == 0) return std::nullopt;
  std::vector<std::int16_t> samples(chunk->alen / sizeof(std::int16_t));
  std::memcpy(samples.data(), chunk->abuf, samples.size() * sizeof(std::int16_t));
  return samples;
}

std::optional<std::vector<std::int16_t>> decodeSound(const std::string& name) {
  return decodeSoundFile(assetPath(name));
}

}  // namespace pp::asset_test
