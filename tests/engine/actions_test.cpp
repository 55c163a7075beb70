// Actions on the virtual clock: exact frame timing, truncated fades, composites,
// eases and the running-action count.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/actions.hpp"
#include "engine/backend/headless.hpp"
#include "engine/director.hpp"
#include "engine/layers.hpp"
#include "engine/sprite.hpp"

namespace eng {
namespace {

class Actions : public ::testing::Test {
 protected:
  void SetUp() override {
    auto scene = Scene::create();
    node = scene->addChild(std::make_unique<Sprite>());
    headless.boot(std::move(scene));
  }
  // Frames until `done` turns true, at most `limit`.
  int framesUntil(const std::function<bool()>& done, int limit = 10000) {
    for (int f = 1; f <= limit; ++f) {
      headless.step();
      if (done()) return f;
    }
    return -1;
  }

  Headless headless;
  Sprite* node = nullptr;
};

TEST_F(Actions, FadeFrom254To255ReachesItOnlyOnTheLastFrame) {
  node->setOpacity(254);
  node->runAction(fadeIn(1.0));
  for (int f = 1; f < 60; ++f) {
    headless.step();
    ASSERT_EQ(node->opacity(), 254) << "frame " << f;
  }
  headless.step();
  EXPECT_EQ(node->opacity(), 255);
}

TEST_F(Actions, FadeOutTruncatesTowardsTheStart) {
  node->runAction(fadeOut(1.0));
  headless.advance(0.5);
  // 255 - 127.5 = 127.5 truncates to 127
  EXPECT_EQ(node->opacity(), 127);
}

TEST_F(Actions, RunningActionCountDropsWhenAnActionCompletes) {
  EXPECT_EQ(node->runningActionCount(), 0);
  node->runAction(moveBy(0.5, {10, 0}));
  node->runAction(seq(delay(1.0), callFunc([] {})));
  EXPECT_EQ(node->runningActionCount(), 2);
  headless.advance(0.5);
  EXPECT_EQ(node->runningActionCount(), 1);
  headless.advance(0.5);
  EXPECT_EQ(node->runningActionCount(), 0);
  node->runAction(repeatForever(rotateBy(1.0, 90)));
  headless.advance(10);
  EXPECT_EQ(node->runningActionCount(), 1);
  node->stopAllActions();
  EXPECT_EQ(node->runningActionCount(), 0);
}

TEST_F(Actions, SequenceCallBacksFireInTheFrameTheirTimeIsReached) {
  std::vector<std::pair<std::string, double>> log;
  auto mark = [&](std::string what) {
    return callFunc([&log, what, this] { log.emplace_back(what, headless.now()); });
  };
  const double start = headless.now();
  node->runAction(seq(mark("begin"), delay(0.5), mark("half"), moveBy(0.25, {1, 0}), mark("end")));
  headless.advance(1.0);
  ASSERT_EQ(log.size(), 3u);
  // The first frame after running the action is the earliest any step can fire.
  EXPECT_NEAR(log[0].second - start, 1.0 / 60, 1e-9);
  EXPECT_NEAR(log[1].second - start, 0.5, 1e-9);
  EXPECT_NEAR(log[2].second - start, 0.75, 1e-9);
}

TEST_F(Actions, InstantStepsAfterAStopDoNotRun) {
  bool late = false;
  node->runAction(
      seq(callFunc([this] { node->stopAllActions(); }), callFunc([&] { late = true; })));
  headless.advance(0.1);
  EXPECT_FALSE(late);
}

TEST_F(Actions, JumpPeaksHalfwayAndLandsExactly) {
  node->setPosition(100, 50);
  node->runAction(jumpTo(0.8, {300, 50}, 50, 1));
  headless.advance(0.4);
  EXPECT_NEAR(node->positionY(), 100, 1e-3);  // apex: start + height
  EXPECT_NEAR(node->positionX(), 200, 1e-3);
  headless.advance(0.4);
  EXPECT_EQ(node->position(), Vec2(300, 50));
}

TEST_F(Actions, SeveralJumpsTouchDownBetweenThem) {
  node->setPosition(0, 0);
  node->runAction(jumpBy(1.0, {0, 0}, 20, 2));
  headless.advance(0.25);
  EXPECT_NEAR(node->positionY(), 20, 1e-3);
  headless.advance(0.25);
  EXPECT_NEAR(node->positionY(), 0, 1e-3);
}

TEST(Eases, ElasticEndsExactAndOvershoots) {
  for (float period : {0.3f, 0.5f, 0.8f}) {
    SCOPED_TRACE(period);
    EXPECT_EQ(ease::elasticOut(0, period), 0);
    EXPECT_EQ(ease::elasticOut(1, period), 1);
    EXPECT_EQ(ease::elasticIn(0, period), 0);
    EXPECT_EQ(ease::elasticIn(1, period), 1);
    float maxOut = 0, minIn = 0;
    for (int i = 1; i < 100; ++i) {
      maxOut = std::max(maxOut, ease::elasticOut(i / 100.f, period));
      minIn = std::min(minIn, ease::elasticIn(i / 100.f, period));
    }
    EXPECT_GT(maxOut, 1.0f);  // springs past the target
    EXPECT_LT(minIn, 0.0f);   // winds up behind the start
  }
}

TEST_F(Actions, ElasticMoveLandsOnItsTarget) {
  node->setPosition(-900, 0);
  node->runAction(seq(delay(1), elasticOut(moveBy(1, {1000, 0}), 0.3f)));
  headless.advance(1.5);
  EXPECT_NE(node->positionX(), 100);
  headless.advance(0.5);
  EXPECT_EQ(node->positionX(), 100);
}

TEST_F(Actions, RepeatRunsItsBodyExactlyNTimes) {
  int runs = 0;
  node->runAction(repeat(seq(delay(0.1), callFunc([&] { ++runs; })), 3));
  headless.advance(1.0);
  EXPECT_EQ(runs, 3);
  EXPECT_EQ(node->runningActionCount(), 0);
}

TEST_F(Actions, RepeatForeverKeepsFrameExactPeriods) {
  std::vector<double> at;
  node->runAction(repeatForever(seq(delay(0.2), callFunc([&] { at.push_back(headless.now()); }))));
  headless.advance(100.0);
  ASSERT_EQ(at.size(), 500u);
  EXPECT_NEAR(at.back() - at.front(), 99.8, 1e-6);
}

TEST_F(Actions, HugeRepeatCountStaysFrameExact) {
  node->setPosition(0, 0);
  node->runAction(repeat(jumpBy(1.0, {0, 0}, 20, 1), 4294967295u));
  headless.advance(100.0);
  EXPECT_NEAR(node->positionY(), 0, 1e-3);
  headless.advance(0.5);
  EXPECT_NEAR(node->positionY(), 20, 1e-3);
}

TEST_F(Actions, SpawnRunsPartsTogetherAndEndsWithTheLongest) {
  node->runAction(together(scaleTo(0.2, 0.5f), rotateTo(0.4, 30)));
  headless.advance(0.2);
  EXPECT_FLOAT_EQ(node->scale(), 0.5f);
  EXPECT_EQ(node->runningActionCount(), 1);
  headless.advance(0.2);
  EXPECT_FLOAT_EQ(node->rotation(), 30);
  EXPECT_EQ(node->runningActionCount(), 0);
}

TEST_F(Actions, ScaleOfAFlippedSpriteKeepsItFlipped) {
  node->runAction(seq(flipX(true), scaleTo(0.3, 0.9f), scaleTo(0.3, 1.0f)));
  headless.advance(1);
  EXPECT_TRUE(node->flippedX());
  EXPECT_FLOAT_EQ(node->scaleX(), 1.0f);
}

TEST_F(Actions, TintAndShowHideAndPlace) {
  node->setVisible(false);
  node->runAction(seq(show(), tintTo(0.1, {100, 100, 100}), place({7, 8}), hide()));
  headless.advance(0.2);
  EXPECT_EQ(node->color(), (Color3{100, 100, 100}));
  EXPECT_EQ(node->position(), Vec2(7, 8));
  EXPECT_FALSE(node->isVisible());
}

TEST_F(Actions, ActionsOfADetachedNodeStop) {
  int calls = 0;
  node->runAction(
      seq(delay(0.1), callFunc([&] { ++calls; }), delay(0.1), callFunc([&] { ++calls; })));
  headless.advance(0.15);
  node->removeFromParent();  // destroyed at the end of the next frame
  headless.advance(0.2);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

TEST_F(Actions, FadesLateInALongSequenceStillBeginAtTheirStartValue) {
  // Step boundaries that are sums of inexact durations used to hand the next step a
  // rounding sliver, which a truncated fade turns into one step down.
  for (int frames : {3, 6, 7, 9, 10, 12, 20, 21}) {
    SCOPED_TRACE(frames);
    const double d = frames / 60.0;
    node->stopAllActions();
    node->setOpacity(255);
    node->runAction(seq(delay(d), delay(d), delay(d), fadeTo(d, 0), delay(1)));
    for (int f = 0; f < 3 * frames; ++f) {
      headless.step();
      ASSERT_EQ(node->opacity(), 255) << "frame " << f;
    }
  }
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

TEST_F(Actions, MovesStackWithAnEndlessBounceInPlace) {
  node->setPosition(1000, 100);
  node->runAction(repeatForever(jumpBy(1.0, {0, 0}, 20, 1)));
  headless.advance(0.25);
  node->runAction(moveTo(1.0, {500, 300}));
  headless.advance(1.0);
  // The move aimed from where the bounce had lifted the node (15 up, a quarter into a
  // jump) and arrives at the same phase, so it stands exactly on its target; then it
  // goes on bouncing about the new place, 15 lower than the target at rest.
  EXPECT_NEAR(node->positionX(), 500, 1e-3);
  EXPECT_NEAR(node->positionY(), 300, 1e-3);
  headless.advance(0.75);  // the jump in progress lands
  EXPECT_NEAR(node->positionY(), 285, 1e-3);
  headless.advance(0.5);  // the next apex
  EXPECT_NEAR(node->positionY(), 305, 1e-3);
  EXPECT_NEAR(node->positionX(), 500, 1e-3);
}

TEST_F(Actions, AMoveFollowsADragThatShiftsTheNodeMidWay) {
  node->setPosition(0, 0);
  node->runAction(moveBy(1.0, {100, 0}));
  headless.advance(0.5);
  node->setPosition(node->positionX(), 40);  // something else moves it
  headless.advance(0.5);
  EXPECT_EQ(node->position(), Vec2(100, 40));
}

// An action started during a frame (from a timer, or from a call-back of another
// action, on its own node or on one updated later) waits for the next frame: it first
// moves by exactly one frame's time then, however late in the frame it began.
struct StartedMidFrame {
  const char* name;
  bool fromAction;  // false: from a timer
  bool onLaterNode;
};
class ActionStartedMidFrame : public Actions,
                              public ::testing::WithParamInterface<StartedMidFrame> {};

TEST_P(ActionStartedMidFrame, FirstAdvancesInTheNextFrame) {
  Sprite* later = node->parent()->addChild(std::make_unique<Sprite>());
  Sprite* target = GetParam().onLaterNode ? later : node;
  bool started = false;
  auto start = [&] {
    started = true;
    target->runAction(moveBy(1.0, {60, 0}));
  };
  if (GetParam().fromAction)
    node->runAction(seq(delay(0.5), callFunc(start)));
  else
    node->scheduleOnce(start, 0.5f, "start");
  ASSERT_GT(framesUntil([&] { return started; }), 0);
  EXPECT_EQ(target->position().x, 0.f) << "not in the frame it started";
  headless.step();
  EXPECT_NEAR(target->position().x, 60 * Headless::kFrame, 1e-4);
  headless.advance(1.0);
  EXPECT_NEAR(target->position().x, 60, 1e-4);
}

constexpr StartedMidFrame kStartedMidFrame[] = {
    {"TimerOnItsOwnNode", false, false},
    {"TimerOnAnEarlierNode", false, true},
    {"CallBackOnItsOwnNode", true, false},
    {"CallBackOnAnEarlierNode", true, true},
};
INSTANTIATE_TEST_SUITE_P(Actions, ActionStartedMidFrame, ::testing::ValuesIn(kStartedMidFrame),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace eng
