// The host activity's native methods: each resolves to an exported entry point, carries
// its argument across, and only queues its work, which runs in the game thread's next
// frame, whichever Java thread the host called from.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "jni_fixture.hpp"

namespace jnitest {
namespace {

// What the entry points can change: stored settings written (key=value, in order), the
// store variant, and whether the director was ended.
struct GameState {
  std::vector<std::string> writes;
  bool amazonApp = false;
  bool ended = false;
  bool operator==(const GameState&) const = default;

  friend void PrintTo(const GameState& s, std::ostream* os) {
    *os << "{writes:";
    for (const std::string& w : s.writes) *os << ' ' << w;
    *os << ", amazonApp: " << s.amazonApp << ", ended: " << s.ended << '}';
  }
};

class JniEntryPointsTest : public JniTest {
 protected:
  void SetUp() override {
    JniTest::SetUp();
    watchSettings();
  }

  void startFresh() {
    resetGameState();
    watchSettings();
  }

  void watchSettings() {
    writes_.clear();
    eng::settings().setObserver([this](const std::string& key, const std::string& value) {
      writes_.push_back(key + "=" + value);
    });
  }

  GameState state() const { return {writes_, pp::isAmazonApp, eng::director().hasEnded()}; }

  void runFrame() { eng::director().tick(1.0 / 60.0); }

 private:
  std::vector<std::string> writes_;
};

struct EntryCase {
  const char* nativeMethod;
  const char* arg;
  GameState after;
};

TEST_F(JniEntryPointsTest, EachNativeMethodTakesEffectInTheNextFrameOnly) {
  const EntryCase cases[] = {
      {"callCheckFullScreenAdStatus", "", {{"FullScreenAdStatus=true"}}},
      {"callCheckRewardedVideoAdStatus", "", {{"RewardedVideoAdStatus=true"}}},
      {"callScaleMyView", "0.85", {{"isAdLoaded=true", "AdScaleRatio=0.85"}}},
      {"callSetRewardedVideoClosed", "true", {{"isVideoClosed=true"}}},
      {"callSetRewardedVideoClosed", "false", {}},
      {"callSetRewardedVideoCompleted", "true", {{"isVideoCompleted=true"}}},
      {"callSetRewardedVideoCompleted", "false", {}},
      {"callSetAppType", "1", {{}, true}},
      {"callSetAppType", "2", {}},
      {"callBackOnKeyBack", "", {{}, false, true}},  // on the title screen: the app ends
  };
  using Deliver = std::string (*)(std::string_view, std::string_view);
  const std::pair<const char*, Deliver> callers[] = {{"the calling thread", deliver},
                                                     {"a host thread", deliverFromHostThread}};
  for (const auto& [from, deliverCall] : callers) {
    for (const EntryCase& c : cases) {
      SCOPED_TRACE(std::string(c.nativeMethod) + "(" + c.arg + ") from " + from);
      startFresh();

      ASSERT_EQ(deliverCall(c.nativeMethod, c.arg), "");
      EXPECT_EQ(state(), GameState{}) << "took effect before the frame";
      runFrame();
      EXPECT_EQ(state(), c.after);
    }
  }
}

TEST_F(JniEntryPointsTest, CallsQueuedBeforeAFrameRunInTheOrderTheHostMadeThem) {
  ASSERT_EQ(deliverFromHostThread("callScaleMyView", "0.9"), "");
  ASSERT_EQ(deliver("callCheckFullScreenAdStatus"), "");
  ASSERT_EQ(deliverFromHostThread("callScaleMyView", "1"), "");
  runFrame();
  EXPECT_EQ(state().writes, (std::vector<std::string>{"isAdLoaded=true", "AdScaleRatio=0.9",
                                                      "FullScreenAdStatus=true", "isAdLoaded=true",
                                                      "AdScaleRatio=1"}));
  EXPECT_FLOAT_EQ(eng::settings().getFloat("AdScaleRatio"), 1.f);
}

}  // namespace
}  // namespace jnitest
