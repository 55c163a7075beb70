// The director's hooks: called in the order they were added, for exactly as long as
// their handles live, and safe to drop from inside a call.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/backend/headless.hpp"
#include "engine/director.hpp"
#include "engine/layers.hpp"

namespace eng {
namespace {

class DirectorHooks : public ::testing::Test {
 protected:
  void SetUp() override { headless.boot(Scene::create()); }
  void pushAndPop() {
    director().pushScene(Scene::create());
    headless.step();
    director().popScene();
    headless.step();
  }
  Headless headless;
  std::vector<std::string> calls;
};

TEST_F(DirectorHooks, RunInTheOrderAddedWhileTheirHandlesLive) {
  Subscription shownA = director().onSceneShown([&](Scene*) { calls.push_back("shown a"); });
  Subscription pushed = director().onScenePushed([&](Scene*) { calls.push_back("pushed"); });
  Subscription shownB = director().onSceneShown([&](Scene*) { calls.push_back("shown b"); });
  Subscription popped = director().onScenePopped([&] { calls.push_back("popped"); });
  Subscription view = director().onViewCreated([&](const std::string& n) { calls.push_back(n); });
  pushAndPop();
  director().createView("window");
  EXPECT_EQ(calls, (std::vector<std::string>{"pushed", "shown a", "shown b", "popped", "window"}));

  calls.clear();
  shownA.reset();
  EXPECT_FALSE(shownA);
  { Subscription gone = std::move(popped); }
  view = Subscription();
  pushAndPop();
  director().createView("window");
  EXPECT_EQ(calls, (std::vector<std::string>{"pushed", "shown b"}));
}

TEST_F(DirectorHooks, AMovedHandleKeepsItsHookAndTheOldOneLetsGoOfNothing) {
  std::optional<Subscription> first;
  first.emplace(director().onScenePushed([&](Scene*) { calls.push_back("pushed"); }));
  Subscription moved = std::move(*first);
  EXPECT_TRUE(moved);
  first.reset();  // the moved-from handle removes nothing
  pushAndPop();
  EXPECT_EQ(calls, std::vector<std::string>{"pushed"});
  Subscription other = director().onScenePushed([&](Scene*) { calls.push_back("other"); });
  moved = std::move(other);  // drops the first hook, takes over the second
  calls.clear();
  pushAndPop();
  EXPECT_EQ(calls, std::vector<std::string>{"other"});
}

TEST_F(DirectorHooks, AnObserverGoneBeforeTheDirectorIsNeverCalled) {
  struct Observer {
    explicit Observer(std::vector<std::string>& log)
        : calls(log), hook(director().onScenePushed([this](Scene*) { calls.push_back("seen"); })) {}
    std::vector<std::string>& calls;
    Subscription hook;
  };
  auto observer = std::make_unique<Observer>(calls);
  pushAndPop();
  observer.reset();
  pushAndPop();
  EXPECT_EQ(calls, std::vector<std::string>{"seen"});
}

TEST_F(DirectorHooks, AHookDroppedDuringACallIsNotCalledAfterwards) {
  Subscription second;
  Subscription first = director().onScenePushed([&](Scene*) {
    calls.push_back("first");
    second.reset();
    first.reset();  // its own handle too, while it runs
  });
  second = director().onScenePushed([&](Scene*) { calls.push_back("second"); });
  pushAndPop();
  pushAndPop();
  EXPECT_EQ(calls, std::vector<std::string>{"first"});
}

TEST_F(DirectorHooks, AHookAddedDuringACallWaitsForTheNextOne) {
  Subscription late;
  Subscription first = director().onScenePushed([&](Scene*) {
    calls.push_back("first");
    if (!late) late = director().onScenePushed([&](Scene*) { calls.push_back("late"); });
  });
  pushAndPop();
  pushAndPop();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "first", "late"}));
}

}  // namespace
}  // namespace eng
