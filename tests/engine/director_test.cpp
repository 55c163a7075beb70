// Timers, scene changes, transitions and the game-thread queue on the virtual clock.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <thread>

#include "engine/actions.hpp"
#include "engine/backend/headless.hpp"
#include "engine/director.hpp"
#include "engine/layers.hpp"
#include "engine/sprite.hpp"

namespace eng {
namespace {

class Timers : public ::testing::Test {
 protected:
  void SetUp() override {
    auto scene = Scene::create();
    node = scene->addChild(std::make_unique<Node>());
    headless.boot(std::move(scene));
  }
  Headless headless;
  Node* node = nullptr;
};

TEST_F(Timers, OnceFiresAtItsDelayToTheFrame) {
  std::vector<double> at;
  const double t0 = headless.now();
  node->scheduleOnce([&] { at.push_back(headless.now() - t0); }, 2.0f, "once");
  headless.advance(5);
  ASSERT_EQ(at.size(), 1u);
  EXPECT_NEAR(at[0], 2.0, 1e-9);
  EXPECT_FALSE(node->isScheduled("once"));
}

TEST_F(Timers, RepeatingTimerHonoursItsFirstDelay) {
  std::vector<double> at;
  const double t0 = headless.now();
  node->schedule([&](float) { at.push_back(headless.now() - t0); }, 0.1f, 2.0f, "poll");
  headless.advance(2.35);
  ASSERT_EQ(at.size(), 4u);
  const double want[] = {2.0, 2.1, 2.2, 2.3};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(at[i], want[i], 1e-6) << i;
}

TEST_F(Timers, UnscheduleInsideItsOwnCallBack) {
  int runs = 0;
  node->schedule(
      [&](float) {
        if (++runs == 3) node->unschedule("self");
      },
      0.1f, 0.1f, "self");
  headless.advance(2);
  EXPECT_EQ(runs, 3);
}

TEST_F(Timers, ReschedulingAKeyRestartsTheWait) {
  std::vector<double> at;
  const double t0 = headless.now();
  auto hold = [&] {
    node->scheduleOnce([&] { at.push_back(headless.now() - t0); }, 1.0f, "enable");
  };
  hold();
  headless.advance(0.5);
  hold();  // a second hold during the first
  headless.advance(2);
  ASSERT_EQ(at.size(), 1u);
  EXPECT_NEAR(at[0], 1.5, 1e-9);
}

TEST(Director, TimersAndActionsPauseUnderAPushedSceneAndResumeAfterPop) {
  Headless headless;
  auto base = Scene::create();
  Node* n = base->addChild(std::make_unique<Node>());
  int fired = 0;
  n->scheduleOnce([&] { ++fired; }, 1.0f, "t");
  n->runAction(moveBy(1.0, {100, 0}));
  headless.boot(std::move(base));
  headless.advance(0.5);
  director().pushScene(Scene::create());
  headless.advance(3);  // nothing moves while covered
  EXPECT_EQ(fired, 0);
  EXPECT_NEAR(n->positionX(), 50, 2);
  director().popScene();
  headless.step();  // the pop takes effect at the start of this frame
  headless.advance(0.5);
  EXPECT_EQ(fired, 1);
  EXPECT_FLOAT_EQ(n->positionX(), 100);
}

// A scene with a full-screen colour so draw output tells which scene is showing.
std::unique_ptr<Scene> colouredScene(Color3 c, Node** layerOut = nullptr) {
  auto s = Scene::create();
  Node* l = s->addChild(ColorLayer::create(c));
  if (layerOut) *layerOut = l;
  return s;
}

Color3 firstQuadColour() {
  RenderQueue q;
  director().buildFrame(q, Viewport{});
  if (q.size() == 0) return {};
  const Vertex& v = q.quad(0).v[0];
  return {v.r, v.g, v.b};
}

TEST(Director, FadeTransitionSwapsAtHalfTimeAndStartsTheIncomingClockAtOnce) {
  Headless headless;
  headless.boot(colouredScene({255, 0, 0}));
  Node* incomingLayer = nullptr;
  auto incoming = colouredScene({0, 0, 255}, &incomingLayer);
  double firedAt = -1;
  incomingLayer->scheduleOnce([&] { firedAt = headless.now(); }, 0.2f, "early");
  director().replaceScene(std::move(incoming), 1.0f);
  const double requested = headless.now();
  headless.step();  // the change starts at the start of the next frame
  EXPECT_TRUE(director().inTransition());
  headless.advance(0.4);
  EXPECT_EQ(firstQuadColour(), (Color3{255, 0, 0}));
  headless.advance(0.2);
  EXPECT_EQ(firstQuadColour(), (Color3{0, 0, 255}));
  headless.advance(0.5);
  EXPECT_FALSE(director().inTransition());
  // The incoming scene's timer counted from the start of the transition.
  EXPECT_NEAR(firedAt - requested, 0.2, 1e-9);
}

TEST(Director, NoTouchesDuringATransition) {
  Headless headless;
  headless.boot(Scene::create());
  auto next = Scene::create();
  Node* target = next->addChild(std::make_unique<Node>());
  int began = 0;
  Listener l = director().events().addTouchListener(*target, {[&](const Touch&) {
    ++began;
    return true;
  }});
  director().replaceScene(std::move(next), 1.0f);
  headless.step();
  headless.tap({10, 10});
  headless.advance(0.9);
  headless.tap({10, 10});
  EXPECT_EQ(began, 0);
  headless.advance(0.2);
  headless.tap({10, 10});
  EXPECT_EQ(began, 1);
}

TEST(Director, SceneReplacedFromACallBackOfTheOutgoingSceneIsDestroyedSafely) {
  Headless headless;
  auto first = Scene::create();
  Sprite* s = first->addChild(std::make_unique<Sprite>());
  int after = 0;
  // The call-back replaces its own scene, then the sequence goes on touching the node;
  // ASan catches any early destruction.
  s->runAction(seq(callFunc([] { director().replaceScene(Scene::create(), 0.f); }),
                   callFunc([&] { ++after; })));
  Listener l = director().events().addTouchListener(*s, {[](const Touch&) {
    director().replaceScene(Scene::create(), 0.4f);
    return true;
  }});
  headless.boot(std::move(first));
  headless.advance(0.1);
  EXPECT_EQ(after, 1);  // same frame, its scene is still running
  headless.advance(1);
  EXPECT_EQ(director().sceneStackSize(), 1u);
}

// A scene being replaced keeps its time for the fade but has lost: what its timers,
// actions and ticks ask for (replace, push, pop, end) is refused.
TEST(Director, ASceneBeingReplacedCanNoLongerChangeTheScene) {
  struct Case {
    const char* what;
    std::function<void()> request;
  };
  const Case cases[] = {
      {"replace",
       [] {
         director().replaceScene(colouredScene({0, 255, 0}), 1.0f);
       }},
      {"push",
       [] {
         director().pushScene(colouredScene({0, 255, 0}));
       }},
      {"pop", [] { director().popScene(); }},
      {"end", [] { director().end(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Headless headless;
    Node* outgoingLayer = nullptr;
    headless.boot(colouredScene({255, 0, 0}, &outgoingLayer));
    bool sawLeaving = false;
    outgoingLayer->scheduleOnce(
        [&] {
          sawLeaving = director().leavingSceneActs();
          c.request();
        },
        0.3f, "late");
    director().replaceScene(colouredScene({0, 0, 255}), 1.0f);
    headless.advance(2);
    EXPECT_TRUE(sawLeaving);  // the timer still ran, during the fade
    EXPECT_FALSE(director().hasEnded());
    EXPECT_EQ(director().sceneStackSize(), 1u);
    EXPECT_FALSE(director().inTransition());
    EXPECT_EQ(firstQuadColour(), (Color3{0, 0, 255}));
  }
}

TEST(Director, TheFirstChangeToStartWinsOverALaterRequestOfTheSceneItReplaces) {
  Headless headless;
  Node* layer = nullptr;
  headless.boot(colouredScene({255, 0, 0}, &layer));
  // Both asked for in one frame: the outside one first, then the scene's own.
  director().replaceScene(colouredScene({0, 0, 255}), 1.0f);
  layer->scheduleOnce(
      [] {
        director().replaceScene(colouredScene({0, 255, 0}), 1.0f);
      },
      0.f, "same-frame");
  headless.advance(3);
  EXPECT_EQ(firstQuadColour(), (Color3{0, 0, 255}));
}

TEST(Director, TheIncomingSceneActsAndIsNotLeaving) {
  Headless headless;
  headless.boot(colouredScene({255, 0, 0}));
  Node* incomingLayer = nullptr;
  auto incoming = colouredScene({0, 0, 255}, &incomingLayer);
  std::optional<bool> leaving;
  incomingLayer->scheduleOnce([&] { leaving = director().leavingSceneActs(); }, 0.2f, "t");
  director().replaceScene(std::move(incoming), 1.0f);
  headless.advance(0.5);
  ASSERT_TRUE(leaving.has_value());
  EXPECT_FALSE(*leaving);
  EXPECT_FALSE(director().leavingSceneActs());  // outside any scene's code
}

// A replacement asked for while a fade runs starts at the next frame instead of
// waiting: the incoming scene's clock starts then, and the curtain stays as dark.
TEST(Director, AReplacementDuringAFadeStartsAtOnceWithTheCurtainAsDark) {
  Headless headless;
  headless.boot(colouredScene({255, 0, 0}));
  director().replaceScene(colouredScene({0, 0, 255}), 1.0f);
  headless.advance(0.25);  // a quarter in: the curtain is half dark
  auto curtain = [] {
    RenderQueue q;
    director().buildFrame(q, Viewport{});
    return q.size() == 0 ? 0 : int{q.quad(q.size() - 1).v[0].a};
  };
  const int before = curtain();
  Node* lastLayer = nullptr;
  auto last = colouredScene({0, 255, 0}, &lastLayer);
  double firedAt = -1;
  lastLayer->scheduleOnce([&] { firedAt = headless.now(); }, 0.5f, "t");
  const double requested = headless.now();
  director().replaceScene(std::move(last), 1.0f);
  headless.step();
  EXPECT_NEAR(curtain(), before, 10);
  EXPECT_GT(before, 100);
  headless.advance(1);
  EXPECT_NEAR(firedAt - requested, 0.5, 1e-9);
  EXPECT_FALSE(director().inTransition());
  EXPECT_EQ(director().sceneStackSize(), 1u);
  EXPECT_EQ(firstQuadColour(), (Color3{0, 255, 0}));
}

TEST(Director, FiveQueuedReplacementsDoNotAddUpTheirFades) {
  Headless headless;
  headless.boot(colouredScene({255, 0, 0}));
  for (int i = 0; i < 5; ++i) {
    director().replaceScene(colouredScene({0, 0, static_cast<std::uint8_t>(i)}), 1.0f);
    headless.advance(0.1);
  }
  headless.advance(1.0);
  EXPECT_FALSE(director().inTransition());
  EXPECT_EQ(firstQuadColour(), (Color3{0, 0, 4}));
}

TEST(Director, PushAndPopStillWaitForARunningFade) {
  Headless headless;
  headless.boot(colouredScene({255, 0, 0}));
  director().replaceScene(colouredScene({0, 0, 255}), 1.0f);
  headless.step();
  director().pushScene(colouredScene({0, 255, 0}));
  headless.advance(0.5);
  EXPECT_EQ(director().sceneStackSize(), 1u);
  headless.advance(0.6);
  EXPECT_EQ(director().sceneStackSize(), 2u);
}

TEST(Director, RunOnGameThreadDrainsOnceAFrameFromAnyThread) {
  Headless headless;
  headless.boot(Scene::create());
  std::atomic<int> ran{0};
  std::thread t([&] {
    for (int i = 0; i < 100; ++i) director().runOnGameThread([&] { ++ran; });
  });
  t.join();
  EXPECT_EQ(ran.load(), 0);
  headless.step();
  EXPECT_EQ(ran.load(), 100);
}

Headless::Options windowFit(Size frame) {
  Headless::Options o;
  o.frame = frame;
  o.fit = FrameFit::Window;
  return o;
}

TEST(Director, ViewToDesignStretchesBothAxesIndependentlyInAWindowFit) {
  Headless headless(windowFit({1280, 720}));
  director().setDesignSize({1024, 768});
  const Vec2 d = director().viewToDesign({640, 360});
  EXPECT_FLOAT_EQ(d.x, 512);
  EXPECT_FLOAT_EQ(d.y, 384);
  const Vec2 corner = director().viewToDesign({0, 720});
  EXPECT_FLOAT_EQ(corner.x, 0);
  EXPECT_FLOAT_EQ(corner.y, 0);
}

// --- letterbox ----------------------------------------------------------------

struct AreaCase {
  const char* name;
  Size design;
  Size frame;
  float aspect;  // 0: the design's own
  Rect area;     // pixels, top-left origin
};

class DesignArea : public ::testing::TestWithParam<AreaCase> {};

// In a window fit (the box on every frame is in frame_box_test.cpp).
TEST_P(DesignArea, LandscapeDesignsKeepTheirShapeInTallOrSquareFrames) {
  const AreaCase& c = GetParam();
  Headless headless(windowFit(c.frame));
  director().setDesignSize(c.design);
  director().setLetterboxAspect(c.aspect);
  const Rect a = director().designArea(c.frame);
  EXPECT_EQ(a.origin, c.area.origin);
  EXPECT_EQ(a.size, c.area.size);
  // Window points and design points map into each other through that area.
  const Vec2 corner = director().designToView({0, 0});
  EXPECT_FLOAT_EQ(corner.x, c.area.minX());
  EXPECT_FLOAT_EQ(corner.y, c.area.maxY());
  const Vec2 middle = director().viewToDesign({c.area.midX(), c.area.midY()});
  EXPECT_NEAR(middle.x, c.design.width / 2, 1e-3);
  EXPECT_NEAR(middle.y, c.design.height / 2, 1e-3);
  const Vec2 back = director().viewToDesign(director().designToView({100, 700}));
  EXPECT_NEAR(back.x, 100, 1e-3);
  EXPECT_NEAR(back.y, 700, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Director, DesignArea,
    ::testing::Values(
        AreaCase{"wide_frame_stretches", {1024, 768}, {1280, 720}, 5.f / 3, {0, 0, 1280, 720}},
        AreaCase{"tall_frame_letterboxes", {1024, 768}, {720, 1280}, 5.f / 3, {0, 424, 720, 432}},
        AreaCase{"square_frame_letterboxes", {1024, 768}, {800, 800}, 5.f / 3, {0, 160, 800, 480}},
        AreaCase{"design_aspect_by_default", {1024, 768}, {720, 1280}, 0, {0, 370, 720, 540}},
        AreaCase{"portrait_design_stretches", {768, 1024}, {720, 1280}, 5.f / 3, {0, 0, 720, 1280}},
        AreaCase{"portrait_design_in_wide_frame", {768, 1024}, {1280, 720}, 0, {0, 0, 1280, 720}}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST(Director, ATallFrameShowsTheDesignBetweenBlackBars) {
  Headless::Options o;
  o.frame = {90, 160};
  Headless headless(o);
  Node* layer = nullptr;
  headless.boot(colouredScene({255, 0, 0}, &layer));
  ASSERT_EQ(director().designSize(), (Size{1024, 768}));
  layer->setContentSize(director().designSize());  // made before the design was chosen
  const Rect area = director().designArea(o.frame);
  const Image shot = headless.capture();
  ASSERT_EQ(shot.width, 90);
  ASSERT_EQ(shot.height, 160);
  for (int y = 0; y < 160; y += 3) {
    const bool inside = y >= area.minY() && y < area.maxY();
    SCOPED_TRACE(y);
    for (int x : {0, 45, 89}) {
      const std::uint8_t* p = shot.pixel(x, y);
      EXPECT_EQ(p[0], inside ? 255 : 0);
      EXPECT_EQ(p[1], 0);
    }
  }
}

TEST(Director, PixelsPerPointFollowTheAxisThatEnlargesMostAndTheDisplayDensity) {
  struct Case {
    Size frame;
    float density;
    float expected;
  };
  const Case cases[] = {
      {{1280, 720}, 1, 1.25f},  // wider than the design's 4:3: x enlarges most
      {{2048, 1536}, 1, 2.f},   // 4:3
      {{2400, 1080}, 1, 2.34375f},
      {{720, 1280}, 1, 0.703125f},  // letterboxed: 720 pixels for 1024 points
      {{1280, 720}, 2, 2.5f},       // a high-density display
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.frame.width << "x" << c.frame.height);
    Headless headless(windowFit(c.frame));
    headless.boot(Scene::create());
    director().setPixelsPerViewPoint(c.density);
    EXPECT_FLOAT_EQ(director().pixelsPerPoint(), c.expected);
  }
}

TEST(Director, APortraitHostGetsThePortraitDesignForATallFrame) {
  Headless::Options o;
  o.frame = {720, 1280};
  o.hostAllowsPortrait = true;
  Headless headless(o);
  headless.boot(Scene::create());
  EXPECT_EQ(director().designSize(), (Size{768, 1024}));
  EXPECT_EQ(director().designArea(o.frame).size, o.frame);
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// An app that answers the window's close request as it is told.
class ClosingApp : public Application {
 public:
  explicit ClosingApp(bool agrees) : agrees_(agrees) {}
  bool onLaunch() override {
    director().runWithScene(Scene::create());
    return true;
  }
  bool onQuitRequest() override {
    ++asked;
    return agrees_;
  }
  int asked = 0;

 private:
  bool agrees_;
};

TEST(Headless, AWindowCloseAsksTheAppAndEndsOnlyWhenItAgrees) {
  for (bool agrees : {false, true}) {
    SCOPED_TRACE(agrees);
    Headless headless;
    ClosingApp app(agrees);
    ASSERT_TRUE(headless.launch(app));
    const double before = headless.now();
    headless.requestClose();
    EXPECT_EQ(app.asked, 1);
    EXPECT_EQ(director().hasEnded(), agrees);
    EXPECT_NEAR(headless.now(), before + Headless::kFrame, 1e-9);  // one frame ran
  }
  Headless bare;  // with no app, nothing asks: a close ends the program
  bare.boot(Scene::create());
  bare.requestClose();
  EXPECT_TRUE(director().hasEnded());
}

}  // namespace
}  // namespace eng
