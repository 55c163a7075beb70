// Touch and key delivery: scene-graph priority, claims, two fingers, enable/disable,
// and listeners going away with their nodes or owners.

#include <gtest/gtest.h>

#include "engine/backend/headless.hpp"
#include "engine/director.hpp"
#include "engine/layers.hpp"

namespace eng {
namespace {

class Events : public ::testing::Test {
 protected:
  void SetUp() override {
    auto scene = Scene::create();
    bottom = scene->addChild(std::make_unique<Node>(), 0);
    top = scene->addChild(std::make_unique<Node>(), 5);
    sceneNode = scene.get();
    headless.boot(std::move(scene));
  }
  TouchCallbacks recorder(const std::string& who, bool claim, bool swallow = false) {
    TouchCallbacks cb;
    cb.began = [this, who, claim](const Touch& t) {
      log.push_back(who + " began " + std::to_string(t.id));
      return claim;
    };
    cb.moved = [this, who](const Touch& t) {
      log.push_back(who + " moved " + std::to_string(t.id));
    };
    cb.ended = [this, who](const Touch& t) {
      log.push_back(who + " ended " + std::to_string(t.id));
    };
    cb.swallows = swallow;
    return cb;
  }
  Headless headless;
  Node* bottom = nullptr;
  Node* top = nullptr;
  Node* sceneNode = nullptr;
  std::vector<std::string> log;
};

TEST_F(Events, TopNodeHearsFirstAndOnlyClaimantsGetTheRest) {
  Listener a = director().events().addTouchListener(*bottom, recorder("bottom", true));
  Listener b = director().events().addTouchListener(*top, recorder("top", false));
  headless.down({1, 1});
  headless.move({2, 2});
  headless.up({2, 2});
  const std::vector<std::string> want = {"top began 0", "bottom began 0", "bottom moved 0",
                                         "bottom ended 0"};
  EXPECT_EQ(log, want);
}

TEST_F(Events, SwallowingHidesTheTouchFromListenersBelow) {
  Listener a = director().events().addTouchListener(*bottom, recorder("bottom", true));
  Listener b = director().events().addTouchListener(*top, recorder("top", true, true));
  headless.tap({1, 1});
  const std::vector<std::string> want = {"top began 0", "top ended 0"};
  EXPECT_EQ(log, want);
}

TEST_F(Events, ClaimingWithoutSwallowLetsBothFollowOneFinger) {
  Listener a = director().events().addTouchListener(*bottom, recorder("bottom", true));
  Listener b = director().events().addTouchListener(*top, recorder("top", true));
  headless.down({1, 1});
  headless.move({5, 5});
  const std::vector<std::string> want = {"top began 0", "bottom began 0", "top moved 0",
                                         "bottom moved 0"};
  EXPECT_EQ(log, want);
}

TEST_F(Events, TwoFingersAreTwoTouches) {
  Listener a = director().events().addTouchListener(*bottom, recorder("n", true));
  headless.post({1, 1}, 0, 0);
  headless.post({9, 9}, 1, 0);
  headless.step();
  headless.up({9, 9}, 1);
  headless.move({2, 2}, 0);
  headless.up({2, 2}, 0);
  const std::vector<std::string> want = {"n began 0", "n began 1", "n ended 1", "n moved 0",
                                         "n ended 0"};
  EXPECT_EQ(log, want);
}

TEST_F(Events, GlobalZRaisesPriority) {
  bottom->setGlobalZOrder(100);
  Listener a = director().events().addTouchListener(*bottom, recorder("bottom", false));
  Listener b = director().events().addTouchListener(*top, recorder("top", false));
  headless.tap({1, 1});
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0], "bottom began 0");
}

TEST_F(Events, DisabledListenersAndDestroyedOwnersHearNothing) {
  Listener a = director().events().addTouchListener(*bottom, recorder("bottom", true));
  { Listener gone = director().events().addTouchListener(*top, recorder("top", true)); }
  a.setEnabled(false);
  headless.tap({1, 1});
  EXPECT_TRUE(log.empty());
  a.setEnabled(true);
  headless.tap({1, 1});
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(Events, ListenersOfARemovedNodeGoQuietAndOutliveItSafely) {
  Listener a = director().events().addTouchListener(*top, recorder("top", true));
  top->removeFromParent();
  headless.tap({1, 1});  // the node is destroyed at the end of this frame
  headless.tap({1, 1});
  EXPECT_TRUE(log.empty());
  a.reset();  // the owner outlived its node
}

TEST_F(Events, ListenerUnderAPushedSceneIsPaused) {
  Listener a = director().events().addKeyListener(
      *bottom,
      {nullptr, [this](KeyCode k) { log.push_back(k == KeyCode::Back ? "back" : "other"); }});
  headless.back();
  director().pushScene(Scene::create());
  headless.step();
  headless.back();
  director().popScene();
  headless.step();
  headless.back();
  EXPECT_EQ(log, (std::vector<std::string>{"back", "back"}));
}

TEST_F(Events, UnregisteringFromInsideItsOwnCallBackIsSafe) {
  Listener a;
  TouchCallbacks cb;
  cb.began = [&](const Touch&) {
    a.reset();
    log.push_back("began");
    return true;
  };
  a = director().events().addTouchListener(*top, cb);
  headless.tap({1, 1});
  headless.tap({1, 1});
  EXPECT_EQ(log, (std::vector<std::string>{"began"}));
}

}  // namespace
}  // namespace eng
