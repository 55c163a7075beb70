#include "engine/backend/headless.hpp"

#include <SDL.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/director.hpp"
#include "engine/files.hpp"
#include "engine/layers.hpp"
#include "engine/platform.hpp"
#include "engine/settings.hpp"
#include "engine/texture.hpp"

namespace eng {

namespace {

// A fresh folder under TMPDIR, else under /tmp (on Windows the user's temporary folder),
// with a warning naming what was wrong; empty, with `problem` set, when none can hold one.
// Never the root folder.
std::string makeTempDir(std::string& problem) {
  for (const std::string& folder : platform::temporaryFolders()) {
    std::string why;
    std::string made = platform::makeFreshFolder(folder, "pebblepark-", why);
    if (!made.empty()) {
      if (!problem.empty())
        std::fprintf(stderr, "warning: %s; working in %s instead\n", problem.c_str(), made.c_str());
      return made;
    }
    if (!problem.empty()) problem += "; ";
    problem += "cannot make a temporary folder in " + folder + " (" + why + ")";
  }
  return {};
}

}  // namespace

Size Headless::appDesignFor(Size frame) const {
  const bool landscape = !options_.hostAllowsPortrait || frame.width > frame.height;
  return landscape ? Size{1024, 768} : Size{768, 1024};
}

Headless::Headless() : Headless(Options{}) {}

Headless::Headless(Options options) : options_(std::move(options)) {
  director().reset();
  director().setFrameSize(options_.frame);
  director().setHostAllowsPortrait(options_.hostAllowsPortrait);
  director().setFrameFit(options_.fit);
  // Scenes made before boot() lay themselves out for the design boot() will choose.
  director().setDesignSize(appDesignFor(options_.frame));
  textures().choosePictureSet(1.f);  // the plain set until a launch chooses
  dataDir_ = options_.dataDir;
  if (dataDir_.empty()) {
    dataDir_ = makeTempDir(dataDirProblem_);
    ownsDataDir_ = true;
  }
  settings().setDurable(!ownsDataDir_);
  if (dataDir_.empty()) {
    settings().setFile({});  // values in memory only; nothing is written anywhere
  } else {
    files().setWritableDir(dataDir_);
    settings().setFile(files().writablePath() + Files::kSettingsFileName);
  }
  if (options_.recordAudio) {
    auto rec = std::make_unique<RecordingAudioBackend>();
    recorder_ = rec.get();
    ::eng::audio().setBackend(std::move(rec));
  } else {
    ::eng::audio().setBackend(nullptr);
  }
}

Headless::~Headless() {
  director().reset();
  ::eng::audio().setBackend(nullptr);
  ::eng::audio().setObserver(nullptr);
  settings().setObserver(nullptr);
  settings().setDurable(true);
  textures().releaseGpu();
  if (ownsDataDir_ && !dataDir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(platform::pathFromUtf8(dataDir_), ec);
  }
}

bool Headless::launch(Application& app) {
  app_ = &app;
  if (!app.onLaunch()) return false;
  director().tick(0);
  return true;
}

void Headless::boot(std::unique_ptr<Scene> scene) {
  director().setDesignSize(appDesignFor(options_.frame));
  director().runWithScene(std::move(scene));
  director().tick(0);
}

void Headless::step() {
  director().tick(kFrame);
}

void Headless::advance(double seconds) {
  const auto frames = static_cast<long>(std::llround(seconds / kFrame));
  for (long i = 0; i < frames && !director().hasEnded(); ++i) step();
}

void Headless::advanceTo(double t) {
  while (now() < t - kFrame / 2 && !director().hasEnded()) step();
}

double Headless::now() const {
  return director().time();
}

void Headless::post(Vec2 p, int id, int kind) {
  Director::InputEvent e{static_cast<Director::InputEvent::Kind>(kind), id, p, KeyCode::Unknown};
  director().postInput(e);
}

void Headless::down(Vec2 p, int id) {
  post(p, id, static_cast<int>(Director::InputEvent::Kind::TouchBegan));
  step();
}
void Headless::move(Vec2 p, int id) {
  post(p, id, static_cast<int>(Director::InputEvent::Kind::TouchMoved));
  step();
}
void Headless::up(Vec2 p, int id) {
  post(p, id, static_cast<int>(Director::InputEvent::Kind::TouchEnded));
  step();
}
void Headless::tap(Vec2 p, int id) {
  post(p, id, static_cast<int>(Director::InputEvent::Kind::TouchBegan));
  post(p, id, static_cast<int>(Director::InputEvent::Kind::TouchEnded));
  step();
}
void Headless::back() {
  using K = Director::InputEvent::Kind;
  director().postInput({K::KeyPressed, 0, {}, KeyCode::Back});
  director().postInput({K::KeyReleased, 0, {}, KeyCode::Back});
  step();
}

void Headless::requestClose() {
  if (app_ == nullptr || app_->onQuitRequest()) director().end();
  step();
}

void Headless::enterBackground() {
  if (app_) app_->onEnterBackground();
}
void Headless::enterForeground() {
  if (app_) app_->onEnterForeground();
}

RecordingAudioBackend& Headless::audio() {
  static RecordingAudioBackend none;
  return recorder_ ? *recorder_ : none;
}

Image Headless::capture() {
  return captureFrame();
}

bool Headless::screenshot(const std::string& path) {
  return savePng(capture(), path);
}

}  // namespace eng
