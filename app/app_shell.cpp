#include "app/app_shell.hpp"

#include "app/aids.hpp"
#include "app/globals.hpp"
#include "app/language.hpp"
#include "app/play_diary.hpp"
#include "app/routes.hpp"
#include "engine/audio.hpp"
#include "engine/director.hpp"
#include "engine/layers.hpp"
#include "engine/settings.hpp"
#include "engine/texture.hpp"

namespace pp {

namespace {
constexpr const char* kViewName = "pebbleparkplaytime";
constexpr const char* kMusic = "music.mp3";
constexpr eng::Size kLandscapeDesign{1024, 768};
constexpr eng::Size kPortraitDesign{768, 1024};
// A tall or square window shows the landscape design in a box as wide as the visible
// layer area over the design height (1280 x 768 points: the screens squeeze their layers
// by 0.8 along the long axis), so nothing looks stretched in it.
constexpr float kLetterboxAspect = 1280.f / 768.f;
constexpr double kFrameInterval = 1.0 / 60.0;
}  // namespace

AppShell::~AppShell() {
  eng::audio().end();
}

eng::ContextAttributes AppShell::contextAttributes() const {
  return {
      .red = 8, .green = 8, .blue = 8, .alpha = 8, .depth = 24, .stencil = 8, .multisamples = 0};
}

bool AppShell::onLaunch() {
  eng::Director& d = eng::director();
  if (!d.hasView()) d.createView(kViewName);
  isIphone5 = true;
  d.setShowStats(false);
  d.setProjection(eng::Director::Projection::TwoD);
  d.setFrameInterval(kFrameInterval);

  // The design size is chosen once, at launch. The app is landscape, like its hosts: a
  // tall window letterboxes the landscape design. Only a host that allows portrait gets
  // the portrait design, for a frame that is not wider than tall.
  const eng::Size frame = d.frameSize();
  const bool landscape = !d.hostAllowsPortrait() || frame.width > frame.height;
  d.setDesignSize(landscape ? kLandscapeDesign : kPortraitDesign);
  d.setLetterboxAspect(kLetterboxAspect);
  eng::textures().choosePictureSet(d.pixelsPerPoint());

  eng::settings().setFloat("AdScaleRatio", 1.0f);
  eng::settings().flush();
  eng::settings().setBool("isAdLoaded", false);
  eng::settings().flush();

  applyLanguage();
  restoreRememberedSound();
  eng::audio().setMusicVolume(Music == 1 ? kMusicOnVolume : kSilentVolume);
  if (Sound != 1) eng::audio().setEffectsVolume(kSilentVolume);
  eng::audio().playMusic(kMusic, true);

  d.runWithScene(loadingScene(kMainScreen, false));
  return true;
}

void AppShell::onEnterBackground() {
  // A phone may end an app in the background without a word.
  savePlayDiary();
  eng::director().pause();
  eng::audio().pauseMusic();
  eng::audio().pauseAllEffects();
  eng::audio().setMusicVolume(kSilentVolume);
  eng::audio().setEffectsVolume(kSilentVolume);
}

void AppShell::onEnterForeground() {
  eng::director().resume();
  eng::audio().resumeMusic();
  eng::audio().resumeAllEffects();
  if (Music == 1) eng::audio().setMusicVolume(kMusicOnVolume);
  if (Sound == 1) eng::audio().setEffectsVolume(kEffectsOnVolume);
}

}  // namespace pp
