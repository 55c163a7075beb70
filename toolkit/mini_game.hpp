#pragma once
// The frame every mini-game shares: creation skeleton, top bar, the Menu button's
// opacity as the touch gate, registration 2 s after creation, the back key, the camera
// snapshot, holding touches off, and the completion step. A game derives from
// MiniGame, describes its differences as FrameTraits, and adds only its own content
// and rules.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/scene_helpers.hpp"
#include "engine/layers.hpp"
#include "engine/math.hpp"
#include "toolkit/screen_input.hpp"

namespace eng {
class Sprite;
}

namespace pp {

class HintHand;
class TapToMove;

// One correct next move, in design coordinates of the screen: a tap at `from`, or a
// drag from `from` to `to`.
struct Gesture {
  enum class Kind { Tap, Drag };
  Kind kind = Kind::Tap;
  eng::Vec2 from;
  eng::Vec2 to;
};

// Where a game keeps its Camera button in the top bar (before the edge offset), and at
// what scale it starts.
struct CameraPlace {
  Placed at;
  float scale;
};

// Written with designated initialisers: {.className = "...", .registration = ...}.
struct FrameTraits {
  const char* className;
  // The name the game's registration step goes by; nullptr: it registers at creation.
  const char* registration;
  bool blackBand;
  bool holdTouch;
  // Nothing: the Camera button stands where the frame keeps it, out of sight.
  std::optional<CameraPlace> camera = std::nullopt;
  // True: the frame turns the Menu button into the Back picture on every view after a
  // completed one; false: the game decides when (showBackPictureOnMenu).
  bool frameShowsBackPicture = true;
};

class MiniGame : public eng::Layer {
 public:
  ~MiniGame() override;

  // One correct next move now, or none while no move is possible (gate closed,
  // touches off, an animation running, the view complete). Changes nothing.
  std::optional<Gesture> hint() const;
  // Menu at 255, listeners registered and touches on.
  bool acceptsTouches() const;
  const FrameTraits& traits() const { return traits_; }
  // The piece a drag (or a tap, with tap to move) holds now, if any.
  const eng::Node* pieceInHand() const { return heldPiece(); }

  void EnableTouch();
  void DisableTouch();
  void HoldTouchOFF(float seconds);

  // Frame members.
  eng::Vec2 touchPoint;  // latest touch, in the layer's own coordinates
  float edgeOffset = 0;
  eng::Sprite* background = nullptr;
  eng::Sprite* menuButton = nullptr;
  eng::Sprite* videoButton = nullptr;
  eng::Sprite* backButton = nullptr;
  eng::Sprite* cameraButton = nullptr;

 protected:
  explicit MiniGame(FrameTraits traits);

  // Creation steps after the layer's own initialisation; calls createContent() where
  // the background and the game's content belong.
  void createFrame();
  virtual void createContent() = 0;
  // A fresh view of the same game, for the completion step.
  virtual std::unique_ptr<eng::Scene> nextView() const = 0;
  // The game's own answer for hint(); only asked while touches are accepted.
  virtual std::optional<Gesture> nextMove() const = 0;

  // The game's handling after the frame's: began only when the gate is open and no
  // top-bar button was hit; moved and ended always (touchPoint is already updated).
  virtual void touchBegan() {}
  virtual void touchMoved() {}
  virtual void touchEnded() {}
  // Every touch as it begins, before the gate and the top bar (touchPoint is set), for
  // a game that measures a gesture from where it started whatever the gate says.
  virtual void touchStarted() {}
  // The piece a drag holds now, for tap to move; null when nothing is held (the default:
  // a game without drags).
  virtual eng::Node* heldPiece() const { return nullptr; }
  // The Camera was pressed and its tap sound played; the snapshot follows.
  virtual void cameraPressed() {}
  // What the snapshot leaves out besides the top bar.
  virtual std::vector<eng::Node*> keptOutOfSnapshot() const { return {}; }

  // Sets isDoneOnce, closes the gate and replaces the view with a fresh one.
  void completeView();
  // Menu opacity 254, then back to 255 over 1 s.
  void closeGateForASecond();
  // Menu opacity 254 for the rest of the view, whatever press came just before; the
  // Back picture's pulse goes on.
  void closeGateForGood();
  // The Menu button becomes the mirrored, pulsing Back picture.
  void showBackPictureOnMenu();
  // A point of this layer in design coordinates of the screen (for hints).
  eng::Vec2 toScreen(eng::Vec2 layerPoint) const;
  eng::Vec2 toScreen(const eng::Node& node) const;

 private:
  void createTopBar();
  // The play-time limit: counts this view's time and, once time is up, pushes the break.
  void watchPlayTime();
  void registerInput();
  void onBegan(eng::Vec2 local);
  void onBack();
  bool pressTopBarButton();
  void takeSnapshot();

  FrameTraits traits_;
  ScreenInput input_;
  HintHand* hintHand_ = nullptr;          // only while the parents turned the hint hand on
  std::unique_ptr<TapToMove> tapToMove_;  // likewise
};

// The scene factory every game shares: a new scene holding a new view of the game.
template <class Game>
std::unique_ptr<eng::Scene> makeGameScene() {
  return makeScene<Game>();
}

// The factories every game has, and its next view as a fresh one of the same game:
// `class Tiles : public GameView<Tiles>`.
template <class Game>
class GameView : public MiniGame {
 public:
  static std::unique_ptr<eng::Scene> scene() { return makeGameScene<Game>(); }
  // The game's view after its creation steps.
  static std::unique_ptr<Game> create() {
    auto game = std::make_unique<Game>();
    GameView& frame = *game;
    frame.createFrame();
    return game;
  }

 protected:
  using MiniGame::MiniGame;
  std::unique_ptr<eng::Scene> nextView() const override { return scene(); }
};

// The running game view, if a game is showing.
MiniGame* runningGame();

}  // namespace pp
