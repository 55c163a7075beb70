// The window opens the audio device only after its first frame: until then the deferred
// backend remembers what was asked, and on start the real backend is brought to that
// state; afterwards every call goes straight through.

#include <gtest/gtest.h>

#include <memory>

#include "engine/backend/deferred_audio.hpp"

namespace eng {
namespace {

using K = AudioEvent::Kind;

struct Started {
  RecordingAudioBackend* recorder = nullptr;
  int opened = 0;
  DeferredAudioBackend backend{[this] {
    ++opened;
    auto r = std::make_unique<RecordingAudioBackend>();
    recorder = r.get();
    return r;
  }};
};

TEST(DeferredAudio, NothingOpensBeforeStartAndTheStateAskedForIsReplayedOnce) {
  Started s;
  s.backend.setMusicVolume(0.5f);
  s.backend.playMusic("/a/old.mp3", false);
  s.backend.playMusic("/a/music.mp3", true);
  s.backend.pauseMusic();
  EXPECT_EQ(s.backend.playEffect("/a/tap.mp3", {}), -1) << "an early effect is dropped";
  s.backend.setEffectsVolume(0.25f);
  EXPECT_EQ(s.opened, 0);

  s.backend.start();
  s.backend.start();
  ASSERT_EQ(s.opened, 1);
  EXPECT_EQ(s.recorder->kinds(),
            (std::vector<K>{K::MusicVolume, K::EffectsVolume, K::PlayMusic, K::PauseMusic}));
  EXPECT_EQ(s.recorder->events()[0].value, 0.5f);
  EXPECT_EQ(s.recorder->events()[1].value, 0.25f);
  EXPECT_EQ(s.recorder->paths(), std::vector<std::string>{"/a/music.mp3"});
  EXPECT_TRUE(s.recorder->events()[2].loop);

  s.backend.resumeMusic();
  EXPECT_GE(s.backend.playEffect("/a/tap.mp3", {}), 0);
  EXPECT_EQ(s.recorder->kinds().back(), K::PlayEffect);
}

TEST(DeferredAudio, StoppedMusicAndResumedEffectsReplayAsNothing) {
  Started s;
  s.backend.playMusic("/a/music.mp3", true);
  s.backend.stopMusic();
  s.backend.pauseAllEffects();
  s.backend.resumeAllEffects();
  s.backend.start();
  EXPECT_TRUE(s.recorder->kinds().empty());
}

TEST(DeferredAudio, EndedBeforeStartNeverOpensTheDevice) {
  Started s;
  s.backend.end();
  s.backend.start();
  EXPECT_EQ(s.opened, 0);
  EXPECT_FALSE(s.backend.started());
}

}  // namespace
}  // namespace eng
