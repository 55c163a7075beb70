#include "main/autoplay.hpp"

#include <algorithm>

#include "app/aids.hpp"
#include "app/globals.hpp"
#include "engine/label.hpp"
#include "engine/sprite.hpp"
#include "games/games.hpp"
#include "screens/break_screen/break_screen.hpp"
#include "screens/level_screen/level_screen.hpp"
#include "screens/main_screen/main_screen.hpp"
#include "screens/parent_screen/parent_screen.hpp"
#include "toolkit/mini_game.hpp"

namespace pp {

namespace {

using Kind = eng::Director::InputEvent::Kind;

eng::Vec2 onScreen(const eng::Node& n) {
  const eng::Node* p = n.parent();
  return p ? p->convertToWorldSpace(n.position()) : n.position();
}

template <class Screen>
Screen* runningScreen() {
  eng::Scene* s = eng::director().runningScene();
  if (!s || s->children().empty()) return nullptr;
  return dynamic_cast<Screen*>(s->children().front().get());
}

// The next built game after the one chosen last, in icon order, wrapping round.
std::optional<int> nextGame(int last) {
  std::vector<int> built = builtGames();
  if (built.empty()) return std::nullopt;
  std::sort(built.begin(), built.end());
  for (int code : built)
    if (code > last) return code;
  return built.front();
}

}  // namespace

Autoplay::Autoplay(Options options, std::function<bool(bool)> answerPopup)
    : options_(options), answerPopup_(std::move(answerPopup)) {}

void Autoplay::onSceneCreated(const std::string& name) {
  if (name == currentGame_) {
    ++completedThisVisit_;  // a fresh view of the same game: the last one was completed
  } else if (name != "LoadingScreen") {
    currentGame_.clear();
    completedThisVisit_ = 0;
    leaving_ = false;
  }
}

void Autoplay::tap(double now, eng::Vec2 p) {
  steps_.push_back({now, {Kind::TouchBegan, 0, p, eng::KeyCode::Unknown}});
  steps_.push_back({now + 0.1, {Kind::TouchEnded, 0, p, eng::KeyCode::Unknown}});
}

void Autoplay::drag(double now, eng::Vec2 from, eng::Vec2 to) {
  steps_.push_back({now, {Kind::TouchBegan, 0, from, eng::KeyCode::Unknown}});
  constexpr int kMoves = 20;
  for (int i = 1; i <= kMoves; ++i) {
    const float f = static_cast<float>(i) / kMoves;
    const eng::Vec2 p = from + (to - from) * f;
    steps_.push_back(
        {now + options_.dragSeconds * f, {Kind::TouchMoved, 0, p, eng::KeyCode::Unknown}});
  }
  steps_.push_back(
      {now + options_.dragSeconds + 0.05, {Kind::TouchEnded, 0, to, eng::KeyCode::Unknown}});
}

void Autoplay::beforeFrame(double now) {
  // A popup the leave press asked for is answered by us, as a parent would.
  if (leaving_ && answerPopup_ && answerPopup_(true)) leaving_ = false;
  while (!steps_.empty() && steps_.front().at <= now + 1e-9) {
    eng::director().postInput(steps_.front().event);
    steps_.erase(steps_.begin());
    if (steps_.empty()) nextDecision_ = now + options_.pauseSeconds;
  }
  if (!busy(now) && !eng::director().inTransition()) decide(now);
}

void Autoplay::decide(double now) {
  if (runningGame())
    playGame(now);
  else if (runningScreen<LevelScreen>())
    pickGame(now);
  else if (runningScreen<MainScreen>())
    pressPlay(now);
  else if (runningScreen<BreakScreen>())
    endBreak(now);
  else if (runningScreen<ParentScreen>())
    answerBreakGate(now);
}

void Autoplay::endBreak(double now) {
  BreakScreen* screen = runningScreen<BreakScreen>();
  if (screen->parentsButton->opacity() != 255) return;
  tap(now, onScreen(*screen->parentsButton));
  nextDecision_ = now + options_.retrySeconds;
}

void Autoplay::answerBreakGate(double now) {
  ParentScreen* gate = runningScreen<ParentScreen>();
  // Only the break's gate: the self-player never opens the others.
  if (gate->actionCode != ParentScreen::kEndBreak || gate->found >= 3) return;
  const int digit = gate->promptWords[static_cast<std::size_t>(gate->found)]->tag();
  tap(now, onScreen(*gate->digitDots[static_cast<std::size_t>(digit)]));
}

void Autoplay::playGame(double now) {
  MiniGame* game = runningGame();
  if (currentGame_ != game->name) {
    currentGame_ = game->name;
    completedThisVisit_ = 0;
    stuckSince_ = now;
  }
  const std::optional<Gesture> g = game->hint();
  // A game with no move left while it takes touches (a single-view game that is done)
  // is left like one whose views are played.
  if (g || !game->acceptsTouches()) stuckSince_ = now;
  const bool stuck = now - stuckSince_ > options_.stuckSeconds;
  if (completedThisVisit_ >= options_.viewsPerVisit || stuck) {
    // Pressed only while the game takes touches; a press that brought no popup is
    // tried again once the gate has reopened.
    if (!game->acceptsTouches()) return;
    tap(now, onScreen(*game->menuButton));
    leaving_ = true;
    nextDecision_ = now + options_.retrySeconds + 0.5;
    return;
  }
  if (!g) return;
  if (g->kind == Gesture::Kind::Tap) {
    tap(now, g->from);
  } else if (aidOn(Aid::TapToMove)) {
    // As a child who taps: the piece, then its place.
    tap(now, g->from);
    tap(now + options_.dragSeconds, g->to);
  } else {
    drag(now, g->from, g->to);
  }
}

void Autoplay::pickGame(double now) {
  LevelScreen* picker = runningScreen<LevelScreen>();
  const std::optional<int> code = nextGame(whichLevel);
  if (!code || *code < 1 || *code > LevelScreen::kIconCount) return;
  eng::Sprite* icon = picker->icons[static_cast<std::size_t>(*code - 1)];
  if (!icon || picker->homeButton->opacity() != 255) return;
  tap(now, onScreen(*icon));
  nextDecision_ = now + options_.retrySeconds;
}

void Autoplay::pressPlay(double now) {
  MainScreen* title = runningScreen<MainScreen>();
  if (!title->playButton || title->playButton->opacity() != 255) return;
  // The Play button's anchor is its bottom middle; press its middle.
  eng::Vec2 p = onScreen(*title->playButton);
  p.y += title->playButton->contentSize().height / 2 * title->playButton->scaleY();
  tap(now, p);
  nextDecision_ = now + options_.retrySeconds;
}

}  // namespace pp
