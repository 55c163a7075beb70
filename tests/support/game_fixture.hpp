#pragma once
// What game tests share on top of the app fixture: counting the effects a view
// played, and following a game's hint the way a finger does.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app_fixture.hpp"
#include "engine/sprite.hpp"
#include "toolkit/feedback.hpp"
#include "toolkit/mini_game.hpp"
#include "toolkit/random.hpp"

namespace pp::testing {

class GameFixture : public AppFixture {
 public:
  using AppFixture::AppFixture;

  // A fresh first view of the game with repeatable content: the director, the shuffle
  // generator, the platform source, recorded audio and events all start over.
  template <class Game>
  void bootGame(std::uint32_t seed) {
    bootGame([] { return Game::scene(); }, seed);
  }
  // The same for a game known only by its scene factory (a row of the games list).
  void bootGame(const std::function<std::unique_ptr<eng::Scene>()>& scene, std::uint32_t seed) {
    eng::director().reset();
    resetShuffleGenerator();
    seedPlatformRandom(seed);
    headless.audio().clear();
    events.clear();
    headless.boot(scene());
  }

  int played(const std::string& effect) {
    const auto all = headless.audio().effectsPlayed();
    return static_cast<int>(std::count(all.begin(), all.end(), effect));
  }
  int praiseVoices() {
    int n = 0;
    for (const char* v : kPraiseVoices) n += played(v);
    return n;
  }
  int sparkles() { return played("Sparkle_1.mp3") + played("Sparkle_2.mp3"); }

  // A tap, or a drag: down, `moves` moves spread over `seconds`, up at the end point.
  void perform(const Gesture& g, int moves = 10, double seconds = 0.5) {
    if (g.kind == Gesture::Kind::Tap) {
      headless.tap(g.from);
      return;
    }
    headless.down(g.from);
    const double start = headless.now();
    for (int s = 1; s <= moves; ++s) {
      headless.advanceTo(start + seconds * s / moves - eng::Headless::kFrame);
      headless.move(g.from + (g.to - g.from) * (static_cast<float>(s) / moves));
    }
    headless.up(g.to);
  }

  // Waits up to `patience` seconds for the running game's hint, then performs it.
  bool followHint(double patience = 10) { return followHintOfKind(std::nullopt, patience); }
  // The same for a game whose moves are all of one kind, which is checked.
  bool followHint(Gesture::Kind expected) { return followHintOfKind(expected, 10); }

  // The completion step due at `at`: nothing a frame before, then a fresh view of the
  // same game, closed to input until it goes; after the fade the new view's Menu button
  // is the mirrored, pulsing Back picture. Returns the new view.
  template <class Game>
  Game* expectNextViewAt(double at) {
    const MiniGame* previous = runningGame();
    const std::size_t before = ofKind("scene").size();
    headless.advanceTo(at - eng::Headless::kFrame);
    EXPECT_EQ(ofKind("scene").size(), before);
    EXPECT_FALSE(isDoneOnce);
    headless.advanceTo(at);
    const auto scenes = ofKind("scene");
    EXPECT_EQ(scenes.size(), before + 1);
    if (!scenes.empty()) {
      EXPECT_EQ(scenes.back().details, previous->name);
    }
    EXPECT_TRUE(isDoneOnce);
    EXPECT_EQ(previous->menuButton->opacity(), 254);
    headless.advance(1.1);  // through the fade
    auto* next = dynamic_cast<Game*>(runningGame());
    EXPECT_NE(next, nullptr);
    EXPECT_NE(next, previous);
    if (!next || next == previous) return nullptr;
    EXPECT_EQ(next->menuButton->pictureName(), "setting_Back.png");
    EXPECT_TRUE(next->menuButton->flippedX());
    EXPECT_EQ(next->menuButton->runningActionCount(), 1);
    return next;
  }

  // Follows the running game's hint move by move until `views` views have been shown
  // (the first included) or the clock reaches `until`. Every move must raise the game's
  // `progress` by exactly one. Returns the number of moves made.
  template <class Game>
  int followHintsUntilViews(std::size_t views, double until,
                            const std::function<int(const Game&)>& progress) {
    int moves = 0;
    while (ofKind("scene").size() < views && headless.now() < until) {
      auto* g = dynamic_cast<Game*>(runningGame());
      const std::optional<Gesture> h = g ? g->hint() : std::nullopt;
      if (!h) {
        headless.step();
        continue;
      }
      const int before = progress(*g);
      perform(*h);
      ++moves;
      EXPECT_EQ(progress(*g), before + 1) << "move " << moves;
    }
    return moves;
  }

  std::optional<Gesture> hintNow() {
    MiniGame* g = runningGame();
    return g ? g->hint() : std::nullopt;
  }

 private:
  bool followHintOfKind(std::optional<Gesture::Kind> expected, double patience) {
    const double until = headless.now() + patience;
    std::optional<Gesture> h;
    while (!(h = hintNow()) && headless.now() < until) headless.step();
    if (!h) return false;
    if (expected) {
      EXPECT_EQ(h->kind, *expected);
    }
    perform(*h, 30, 0.5);
    return true;
  }
};

}  // namespace pp::testing
