// The director's overlay: a tree above every scene that alone hears input and runs its
// time while the scenes beneath hold still, on the virtual clock.

#include <gtest/gtest.h>

#include <memory>

#include "engine/actions.hpp"
#include "engine/backend/headless.hpp"
#include "engine/director.hpp"
#include "engine/layers.hpp"

namespace eng {
namespace {

// A scene with a moving, timed node and a touch and key listener on it.
class OverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto scene = Scene::create();
    sceneNode = scene->addChild(std::make_unique<Node>());
    sceneNode->runAction(moveBy(2.0, {200, 0}));
    sceneNode->scheduleOnce([this] { ++sceneTimer; }, 1.0f, "t");
    sceneTouch = director().events().addTouchListener(*sceneNode, counting(sceneInput));
    sceneKeys = director().events().addKeyListener(*sceneNode, keyCounting(sceneInput));
    headless.boot(std::move(scene));
  }

  struct Heard {
    int began = 0, ended = 0, cancelled = 0, keys = 0;
  };
  static TouchCallbacks counting(Heard& h) {
    TouchCallbacks t;
    t.began = [&h](const Touch&) {
      ++h.began;
      return true;
    };
    t.ended = [&h](const Touch&) { ++h.ended; };
    t.cancelled = [&h](const Touch&) { ++h.cancelled; };
    return t;
  }
  static KeyCallbacks keyCounting(Heard& h) {
    KeyCallbacks k;
    k.released = [&h](KeyCode) { ++h.keys; };
    return k;
  }

  // An overlay whose one node moves and listens.
  Node* showOverlay() {
    auto root = std::make_unique<Node>();
    overlayNode = root->addChild(std::make_unique<Node>());
    overlayNode->runAction(moveBy(1.0, {0, 100}));
    overlayTouch = director().events().addTouchListener(*overlayNode, counting(overlayInput));
    overlayKeys = director().events().addKeyListener(*overlayNode, keyCounting(overlayInput));
    Node* raw = root.get();
    director().showOverlay(std::move(root));
    return raw;
  }

  Headless headless;
  Node* sceneNode = nullptr;
  Node* overlayNode = nullptr;
  int sceneTimer = 0;
  Heard sceneInput, overlayInput;
  Listener sceneTouch, sceneKeys, overlayTouch, overlayKeys;
};

TEST_F(OverlayTest, TheScenesHoldStillWhileTheOverlayRunsAndGoOnWhereTheyWere) {
  headless.advance(0.5);
  const float before = sceneNode->positionX();
  showOverlay();
  EXPECT_FALSE(director().overlayUp());  // it comes up with the next frame
  headless.advance(3);
  EXPECT_TRUE(director().overlayUp());
  EXPECT_FLOAT_EQ(sceneNode->positionX(), before);
  EXPECT_EQ(sceneTimer, 0);
  EXPECT_FLOAT_EQ(overlayNode->positionY(), 100);  // its own action ran to the end
  director().removeOverlay();
  EXPECT_FALSE(director().overlayUp());
  headless.advance(0.5);
  EXPECT_EQ(sceneTimer, 1);  // 0.5 + 0.5 s of the scene's own time
  headless.advance(1.5);
  EXPECT_FLOAT_EQ(sceneNode->positionX(), 200);
}

TEST_F(OverlayTest, OnlyTheOverlayHearsInputAndTouchesBegunBeforeItAreCancelled) {
  headless.down({10, 10});
  ASSERT_EQ(sceneInput.began, 1);
  showOverlay();
  headless.step();
  EXPECT_EQ(sceneInput.cancelled, 1);  // the scene hears the end of its touch now
  headless.up({10, 10});
  headless.tap({20, 20});
  headless.back();
  EXPECT_EQ(sceneInput.began, 1);
  EXPECT_EQ(sceneInput.ended, 0);
  EXPECT_EQ(sceneInput.keys, 0);
  EXPECT_EQ(overlayInput.began, 1);
  EXPECT_EQ(overlayInput.ended, 1);
  EXPECT_EQ(overlayInput.keys, 1);

  director().removeOverlay();
  headless.tap({20, 20});
  EXPECT_EQ(sceneInput.began, 2);
  EXPECT_EQ(overlayInput.began, 1);
}

TEST_F(OverlayTest, AFadeHoldsStillBeneathItAndItsNodesDrawAboveTheCurtain) {
  director().replaceScene(Scene::create(), 1.0f);
  headless.advance(0.25);
  ASSERT_TRUE(director().inTransition());
  Node* root = showOverlay();
  auto panel = std::make_unique<ColorLayer>(Color3{0, 200, 0}, 255, Size{100, 100});
  panel->setGlobalZOrder(kCurtainZ * 2);
  root->addChild(std::move(panel));
  headless.advance(3);
  EXPECT_TRUE(director().inTransition());  // the fade waits
  headless.tap({20, 20});
  EXPECT_EQ(overlayInput.began, 1);  // the overlay takes input over a fade

  RenderQueue queue;
  director().buildFrame(queue, Viewport{});
  struct LastColour : DrawSink {
    Color3 last{};
    void drawQuads(const Texture*, BlendMode, const Quad* quads, int count) override {
      const Vertex& v = quads[count - 1].v[0];
      last = {v.r, v.g, v.b};
    }
    void setClip(const std::optional<Rect>&) override {}
  } sink;
  queue.submit(sink);
  EXPECT_EQ(sink.last, (Color3{0, 200, 0}));  // drawn after the curtain

  director().removeOverlay();
  headless.advance(1);
  EXPECT_FALSE(director().inTransition());
}

TEST_F(OverlayTest, RemovedFromItsOwnHandlerItGoesSafelyAndANewerOneTakesItsPlace) {
  auto root = std::make_unique<Node>();
  Node* n = root->addChild(std::make_unique<Node>());
  int answers = 0;
  TouchCallbacks t;
  t.began = [](const Touch&) { return true; };
  t.ended = [&answers](const Touch&) {
    ++answers;
    director().removeOverlay();
  };
  Listener l = director().events().addTouchListener(*n, std::move(t));
  director().showOverlay(std::move(root));
  headless.step();
  headless.tap({5, 5});
  EXPECT_EQ(answers, 1);
  EXPECT_FALSE(director().overlayUp());

  showOverlay();
  Node* newer = showOverlay();  // before the first came up
  headless.step();
  EXPECT_EQ(director().overlay(), newer);
  showOverlay();  // over one that is up
  headless.step();
  EXPECT_NE(director().overlay(), newer);
  headless.tap({5, 5});
  EXPECT_EQ(overlayInput.began, 1);  // only the one up hears it
}

}  // namespace
}  // namespace eng
