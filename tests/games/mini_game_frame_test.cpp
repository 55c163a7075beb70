// The frame every game shares, driven through a minimal game: the gate, registration
// time, the Back picture on later views, holds, the snapshot and the completion step.

#include <gtest/gtest.h>

#include <filesystem>

#include "app_fixture.hpp"
#include "engine/backend/software_canvas.hpp"
#include "engine/files.hpp"
#include "engine/sprite.hpp"
#include "engine/texture.hpp"
#include "toolkit/mini_game.hpp"

#include <SDL_image.h>

namespace pp {
namespace {

constexpr FrameTraits kFrameTraits{.className = "FrameGame",
                                   .registration = "setTouchRegister",
                                   .blackBand = false,
                                   .holdTouch = true};
constexpr FrameTraits kOwnBarTraits{.className = "OwnBarGame",
                                    .registration = "setTouchRegister",
                                    .blackBand = false,
                                    .holdTouch = true,
                                    .camera = CameraPlace{{{160, 713}, {160, 969}}, 0},
                                    .frameShowsBackPicture = false};

// A plain green background; every tap outside the top bar counts.
class FrameGame : public MiniGame {
 public:
  explicit FrameGame(const FrameTraits& traits = kFrameTraits) : MiniGame(traits) {}
  static std::unique_ptr<FrameGame> create() {
    auto g = std::make_unique<FrameGame>();
    g->createFrame();
    return g;
  }
  static std::unique_ptr<eng::Scene> scene() { return makeGameScene<FrameGame>(); }
  static const eng::Texture* green() {
    static std::unique_ptr<eng::Texture> t = eng::Texture::solid(1024, 1024, 0x20a040ff);
    return t.get();
  }
  int taps = 0;
  using MiniGame::completeView;

 protected:
  void createContent() override {
    auto bg = std::make_unique<eng::Sprite>();
    bg->setPicture(green());
    bg->setPosition(512, 384);
    background = addChild(std::move(bg));
  }
  void touchBegan() override { ++taps; }
  std::unique_ptr<eng::Scene> nextView() const override { return scene(); }
  std::optional<Gesture> nextMove() const override {
    return Gesture{Gesture::Kind::Tap, {512, 384}, {}};
  }
};

// The same with its Camera in the bar and the Back picture left to the game.
class OwnBarGame : public FrameGame {
 public:
  OwnBarGame() : FrameGame(kOwnBarTraits) {}
  static std::unique_ptr<OwnBarGame> create() {
    auto g = std::make_unique<OwnBarGame>();
    g->createFrame();
    return g;
  }
  static std::unique_ptr<eng::Scene> scene() { return makeGameScene<OwnBarGame>(); }
  std::unique_ptr<eng::Scene> nextView() const override { return scene(); }
};

class Frame : public testing::AppFixture {
 public:
  Frame() { isIphone5 = true; }
  FrameGame* game() { return dynamic_cast<FrameGame*>(runningGame()); }
  eng::Vec2 screenPoint(const eng::Node& n) {
    return n.parent()->convertToWorldSpace(n.position());
  }
  void bootAndRegister() {
    headless.boot(FrameGame::scene());
    headless.advance(2.0);
  }
};

TEST_F(Frame, TouchesInTheFirstTwoSecondsDoNothing) {
  headless.boot(FrameGame::scene());
  headless.advance(1.9);
  headless.tap({512, 384});
  EXPECT_EQ(game()->taps, 0);
  EXPECT_FALSE(game()->hint().has_value());
  headless.advance(0.1);
  headless.tap({512, 384});
  EXPECT_EQ(game()->taps, 1);
}

TEST_F(Frame, TopBarSitsAtItsPositionsWithTheEdgeOffset) {
  headless.boot(FrameGame::scene());
  FrameGame* g = game();
  EXPECT_EQ(g->edgeOffset, 130);
  EXPECT_FLOAT_EQ(g->scaleX(), 0.8f);
  EXPECT_EQ(g->menuButton->position(), eng::Vec2(55 - 130, 713));
  EXPECT_EQ(g->videoButton->position(), eng::Vec2(16000 - 130, 713));
  EXPECT_EQ(g->cameraButton->position(), eng::Vec2(55000 - 130, 613));
  EXPECT_EQ(g->backButton->position(), eng::Vec2(969 + 130, 713));
  EXPECT_EQ(g->backButton->scale(), 0);
  EXPECT_EQ(g->menuButton->localZOrder(), 100);
  // Squeezed about the centre, the Menu button is still on screen.
  EXPECT_GT(screenPoint(*g->menuButton).x, 0);
}

TEST_F(Frame, AGameMayPlaceItsCameraInTheBarAndDecideTheBackPictureItself) {
  isDoneOnce = true;  // a later view: the frame alone would show the Back picture
  headless.boot(OwnBarGame::scene());
  auto* g = dynamic_cast<OwnBarGame*>(runningGame());
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->cameraButton->position(), eng::Vec2(160 - 130, 713));
  EXPECT_EQ(g->cameraButton->scale(), 0);
  EXPECT_EQ(g->menuButton->pictureName(), "setting_Menu.png");
  EXPECT_FALSE(g->menuButton->flippedX());
  EXPECT_EQ(g->menuButton->runningActionCount(), 0);
}

TEST_F(Frame, MenuAsksForThePopupAndASecondPressWithinASecondIsIgnored) {
  bootAndRegister();
  const eng::Vec2 menu = screenPoint(*game()->menuButton);
  headless.tap(menu);
  EXPECT_EQ(host.count("exitGameAdPopup"), 1);
  EXPECT_EQ(headless.audio().effectsPlayed(), std::vector<std::string>{"TapButton.mp3"});
  headless.advance(0.5);
  headless.tap(menu);
  headless.back();
  headless.tap({512, 384});
  EXPECT_EQ(host.count("exitGameAdPopup"), 1);
  EXPECT_EQ(game()->taps, 0);
  headless.advance(0.5);  // the gate is open again 1 s after the press
  headless.back();
  EXPECT_EQ(host.count("exitGameAdPopup"), 2);
  EXPECT_EQ(headless.audio().effectsPlayed().size(), 1u);  // the back key is silent
}

TEST_F(Frame, BackButtonClosesTheGateForGood) {
  bootAndRegister();
  FrameGame* g = game();
  g->backButton->setScale(1);  // a game shows it when it wants to offer it
  headless.tap(screenPoint(*g->backButton));
  headless.advance(3);
  headless.back();
  headless.tap({512, 384});
  EXPECT_EQ(host.count("exitGameAdPopup"), 0);
  EXPECT_EQ(g->menuButton->opacity(), 254);
}

TEST_F(Frame, LaterViewsShowThePulsingMirroredBackPicture) {
  headless.boot(FrameGame::scene());
  EXPECT_EQ(game()->menuButton->pictureName(), "setting_Menu.png");
  EXPECT_EQ(game()->menuButton->runningActionCount(), 0);
  headless.advance(2);
  game()->completeView();
  EXPECT_TRUE(isDoneOnce);
  EXPECT_EQ(game()->menuButton->opacity(), 254);
  headless.advance(1.2);
  ASSERT_EQ(ofKind("scene").size(), 2u);
  FrameGame* next = game();
  EXPECT_EQ(next->menuButton->pictureName(), "setting_Back.png");
  EXPECT_TRUE(next->menuButton->flippedX());
  EXPECT_EQ(next->menuButton->runningActionCount(), 1);
  headless.advance(0.3);
  EXPECT_NEAR(next->menuButton->scale(), 0.9f, 1e-4);
}

TEST_F(Frame, ASecondHoldRestartsTheWait) {
  bootAndRegister();
  FrameGame* g = game();
  const double t0 = headless.now();
  g->HoldTouchOFF(1);
  headless.advanceTo(t0 + 0.5);
  g->HoldTouchOFF(1);
  headless.advanceTo(t0 + 1.0);
  headless.tap({512, 384});
  EXPECT_EQ(g->taps, 0);
  EXPECT_FALSE(g->hint().has_value());
  headless.advanceTo(t0 + 1.5);
  headless.tap({512, 384});
  EXPECT_EQ(g->taps, 1);
}

struct SnapshotCase {
  const char* name;
  float sceneScaleY;  // a banner squeeze
};

TEST_F(Frame, SnapshotIsTheDesignAreaWithoutTheTopBar) {
  const SnapshotCase cases[] = {{"no banner", 1.0f}, {"banner squeeze", 0.88f}};
  for (const SnapshotCase& c : cases) {
    SCOPED_TRACE(c.name);
    eng::director().reset();
    host.calls.clear();
    bootAndRegister();
    FrameGame* g = game();
    eng::director().runningScene()->setScaleY(c.sceneScaleY);
    g->cameraButton->setPosition(900, 100);  // bring it on screen to press it
    const std::string path = eng::files().writablePath() + "saveImage.png";
    std::filesystem::remove(path);
    headless.tap(screenPoint(*g->cameraButton));
    ASSERT_EQ(host.calls, std::vector<std::string>{"saveToGallary saveImage.png"});
    SDL_Surface* raw = IMG_Load(path.c_str());
    ASSERT_NE(raw, nullptr);
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    EXPECT_EQ(s->w, 1024);
    EXPECT_EQ(s->h, 768);
    auto px = [s](int x, int y) {
      const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
      return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    const std::array<int, 4> green{0x20, 0xa0, 0x40, 0xff};
    // Unsqueezed: the background reaches every corner; where the Menu button (and the
    // camera, now on screen) stood there is only background.
    for (auto [x, y] : {std::pair{2, 2}, {1021, 765}, {55, 768 - 713}, {900, 768 - 100}})
      EXPECT_EQ(px(x, y), green) << x << "," << y;
    SDL_FreeSurface(s);
    // Scales and buttons are given back.
    EXPECT_FLOAT_EQ(g->scaleX(), 0.8f);
    EXPECT_FLOAT_EQ(eng::director().runningScene()->scaleY(), c.sceneScaleY);
    EXPECT_TRUE(g->menuButton->isVisible());
  }
}

TEST_F(Frame, HintIsOnlyOfferedWhileTheGateIsOpen) {
  bootAndRegister();
  FrameGame* g = game();
  EXPECT_TRUE(g->hint().has_value());
  g->menuButton->setOpacity(254);
  EXPECT_FALSE(g->hint().has_value());
}

}  // namespace
}  // namespace pp
