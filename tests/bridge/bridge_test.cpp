// The host bridge: outgoing calls with their names and signatures, the mailbox
// settings the entry points write, banner scaling, and the popup answer's routes.

#include <gtest/gtest.h>

#include "app_fixture.hpp"
#include "bridge/bridge_class.hpp"
#include "bridge/entry_points.hpp"
#include "engine/files.hpp"
#include "engine/settings.hpp"
#include "file_size_limit.hpp"

#include <filesystem>
#include <limits>

namespace pp {
namespace {

using testing::AppFixture;

// Tests boot the stub scene themselves instead of in a SetUp, so a test can also run with no scene
// at all.
class Bridge : public AppFixture {
 protected:
  void bootStub(const std::string& name = "Current") { headless.boot(testing::stubScene(name)); }
};

// The plain function pointer takes no arguments, which is why saveToGallary, with its string
// parameter, is checked outside the table.
struct OutgoingCase {
  void (*call)();
  const char* method;
  const char* signature;
};

TEST_F(Bridge, EachOutgoingCallLooksUpItsMethodAndSignature) {
  bootStub();
  const OutgoingCase cases[] = {
      {BridgeClass::requestBannerAd, "requestBannerAd", "()V"},
      {BridgeClass::requestFullScreenAd, "requestNewInterstitial", "()V"},
      {BridgeClass::showFullScreenAd, "ShowFullScreenAd", "()V"},
      {BridgeClass::moreApps, "moreApps", "()V"},
      {BridgeClass::rateUs, "RateUs", "()V"},
      {BridgeClass::exitGameAdPopup, "exitGameAdPopup", "()V"},
      {BridgeClass::shareImage, "openShare", "()V"},
  };
  // Both records are emptied before each call, so index 0 belongs to this row. The ASSERT compares
  // the whole list: no call, or a second one, ends the test before the signature is read.
  for (const OutgoingCase& c : cases) {
    host.calls.clear();
    host.signatures.clear();
    c.call();
    ASSERT_EQ(host.calls, std::vector<std::string>{c.method});
    EXPECT_EQ(host.signatures[0], c.signature);
  }
  host.calls.clear();
  host.signatures.clear();
  // The host records a call with an argument as the name, a space and the argument.
  BridgeClass::saveToGallary("saveImage.png");
  EXPECT_EQ(host.calls, std::vector<std::string>{"saveToGallary saveImage.png"});
  EXPECT_EQ(host.signatures[0], "(Ljava/lang/String;)V");
}

TEST_F(Bridge, MissingHostMethodsAndNoHostAreSilentNoOps) {
  bootStub();
  host.missing = {"requestNewInterstitial", "exitGameAdPopup"};
  BridgeClass::requestFullScreenAd();
  BridgeClass::exitGameAdPopup();
  EXPECT_TRUE(host.calls.empty());
  EXPECT_FALSE(BridgeClass::checkFullScreenAdStatus());
  setHost(nullptr);
  BridgeClass::moreApps();  // nothing to call, nothing breaks
  // The test's own host is put back, since setHost replaced it beyond this one call.
  setHost(&host);
}

TEST_F(Bridge, AFullScreenRequestClearsAStaleReadyStatusFirst) {
  bootStub();
  // Despite its name this entry point writes: it sets the ready status that
  // BridgeClass::checkFullScreenAdStatus reads. The ASSERT proves the status was true, so the
  // later false must come from the request.
  callCheckFullScreenAdStatus();
  ASSERT_TRUE(BridgeClass::checkFullScreenAdStatus());
  BridgeClass::requestFullScreenAd();
  EXPECT_FALSE(BridgeClass::checkFullScreenAdStatus());
  EXPECT_EQ(host.count("requestNewInterstitial"), 1);
}

TEST_F(Bridge, EntryPointsWriteTheirSettingsAndFlushThem) {
  bootStub();
  callCheckFullScreenAdStatus();
  callCheckRewardedVideoAdStatus();
  callSetRewardedVideoClosed(true);
  callSetRewardedVideoCompleted(true);
  // A second store reading the same file sees every value: each write was flushed.
  eng::Settings reread;
  // A separate Settings object on the same file sees only what reached the disk, not values still
  // held in memory by the shared store.
  reread.setFile(eng::settings().file());
  for (const char* key :
       {"FullScreenAdStatus", "RewardedVideoAdStatus", "isVideoClosed", "isVideoCompleted"})
    EXPECT_TRUE(reread.getBool(key)) << key;
}

TEST_F(Bridge, FalseRewardedVideoAnswersWriteNothing) {
  bootStub();
  callSetRewardedVideoClosed(false);
  callSetRewardedVideoCompleted(false);
  // has() tells an absent key from a stored false, which getBool could not.
  EXPECT_FALSE(eng::settings().has("isVideoClosed"));
  EXPECT_FALSE(eng::settings().has("isVideoCompleted"));
}

TEST_F(Bridge, AppTypeOneMarksTheAmazonStoreForGood) {
  // The rows run in order on one global flag: type 1 sets it, and the later 0 and 2 must leave it
  // set.
  const std::pair<int, bool> steps[] = {{0, false}, {2, false}, {1, true}, {0, true}, {2, true}};
  for (auto [type, after] : steps) {
    callSetAppType(type);
    EXPECT_EQ(isAmazonApp, after) << "after type " << type;
  }
}

TEST_F(Bridge, ScaleMyViewSqueezesTheRunningSceneOverHalfASecond) {
  bootStub();
  eng::Scene* scene = eng::director().runningScene();
  callScaleMyView(0.8f);
  EXPECT_TRUE(eng::settings().getBool("isAdLoaded"));
  EXPECT_FLOAT_EQ(eng::settings().getFloat("AdScaleRatio"), 0.8f);
  headless.advance(0.25);
  // Halfway through the half second, the height is halfway from 1.0 to 0.8, which is 0.9.
  EXPECT_NEAR(scene->scaleY(), 0.9f, 1e-4);
  headless.advance(0.25);
  EXPECT_FLOAT_EQ(scene->scaleY(), 0.8f);
  EXPECT_FLOAT_EQ(scene->scaleX(), 1.0f);

  // Back to full height, and a second call cutting a first one short.
  callScaleMyView(1.0f);
  headless.advance(0.1);
  // The first action still has 0.4 seconds to run here. Left alive, it would go on pulling the
  // height towards 1.0; the final 0.5 and the zero action count show that it was replaced.
  callScaleMyView(0.5f);
  headless.advance(0.5);
  EXPECT_FLOAT_EQ(scene->scaleY(), 0.5f);
  EXPECT_EQ(scene->runningActionCount(), 0);
}

// The host's ratio after a first squeeze to 0.8: what cannot be drawn is ignored,
// what lies outside the squeeze range is clamped into it.
TEST_F(Bridge, ScaleMyViewKeepsTheSceneDrawableWhateverTheHostSends) {
  // Rows that want 0.8 keep the earlier squeeze. Infinity is ignored like NaN, while the finite
  // 1e30 is clamped to 1, and 1e-30 is raised to the lower bound 0.1.
  const std::pair<float, float> cases[] = {
      {-1.f, 0.8f},
      {0.f, 0.8f},
      {-0.f, 0.8f},
      {std::numeric_limits<float>::quiet_NaN(), 0.8f},
      {std::numeric_limits<float>::infinity(), 0.8f},
      {-std::numeric_limits<float>::infinity(), 0.8f},
      {1e30f, 1.f},
      {3.f, 1.f},
      {1e-30f, 0.1f},
      {0.6f, 0.6f},
  };
  for (auto [ratio, want] : cases) {
    SCOPED_TRACE(ratio);
    // Each row gets a fresh scene and squeezes it to 0.8 again, so neither the height nor the
    // stored ratio of the row before can satisfy the checks.
    eng::director().reset();
    bootStub();
    eng::Scene* scene = eng::director().runningScene();
    callScaleMyView(0.8f);
    // 0.6 seconds outlasts the half-second squeeze, so the next call starts from a settled height.
    headless.advance(0.6);
    callScaleMyView(ratio);
    headless.advance(0.6);
    EXPECT_FLOAT_EQ(scene->scaleY(), want);
    EXPECT_FLOAT_EQ(eng::settings().getFloat("AdScaleRatio"), want);
    EXPECT_FLOAT_EQ(scene->scaleX(), 1.0f);
  }
}

TEST_F(Bridge, ScaleMyViewWithoutASceneOnlyKeepsTheValues) {
  callScaleMyView(0.7f);
  EXPECT_FLOAT_EQ(eng::settings().getFloat("AdScaleRatio"), 0.7f);
}

struct KeyBackCase {
  int action;
  bool ends;
  // Empty when no loading scene is expected; the scene checks are then skipped.
  std::string loading;  // the loading scene asked for
};

TEST_F(Bridge, ConfirmedPopupRoutesByKeyBackPopupAction) {
  // Action 0 loads code 0 without an ad, -1 ends the app, and both 10 and 7 lead to code 20 with
  // an ad.
  const KeyBackCase cases[] = {{-1, true, ""},
                               {0, false, "Loading0"},
                               {10, false, "Loading20ad"},
                               {7, false, "Loading20ad"}};
  for (const KeyBackCase& c : cases) {
    SCOPED_TRACE(c.action);
    eng::director().reset();
    // The last two rows expect the same scene name, so an event left over from action 10 would let
    // action 7 pass unearned.
    events.clear();
    // The stub's name carries both arguments: code 20 with an ad becomes "Loading20ad", so one
    // string comparison checks the pair.
    registerLoadingScreen([](SceneCode code, bool ad) {
      return testing::stubScene("Loading" + std::to_string(code) + (ad ? "ad" : ""));
    });
    bootStub();
    keyBackPopupAction = c.action;
    callBackOnKeyBack();
    headless.advance(1.5);
    EXPECT_EQ(eng::director().hasEnded(), c.ends);
    if (!c.loading.empty()) {
      EXPECT_TRUE(firstTime("scene", c.loading).has_value());
      // The name given to stubScene is found on the scene's first child.
      EXPECT_EQ(eng::director().runningScene()->children()[0]->name, c.loading);
    }
  }
}

TEST_F(Bridge, ShareImageSavesTheFullHeightPictureBeforeCallingTheHost) {
  bootStub();
  eng::Scene* scene = eng::director().runningScene();
  // Stands for a scene already squeezed by a banner; shareImage must leave this height as it found
  // it.
  scene->setScaleY(0.8f);
  BridgeClass::shareImage();
  EXPECT_FLOAT_EQ(scene->scaleY(), 0.8f);  // given back
  const std::string path = eng::files().writablePath() + "imageNameToSave.png";
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(host.calls, std::vector<std::string>{"openShare"});
}

TEST_F(Bridge, AShareSnapshotThatCannotBeWrittenWholeIsNotHandedOn) {
  bootStub();
  const std::string path = eng::files().writablePath() + "imageNameToSave.png";
  {
    // The limit lasts until the block closes. It covers the captured stderr too, as GoogleTest
    // redirects that to a file, so the limit cannot simply be zero.
    testing::FileSizeLimit full(1500);  // room for the warning, not for the picture
    ::testing::internal::CaptureStderr();
    BridgeClass::shareImage();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("nothing shared"), std::string::npos) << err;
  }
  EXPECT_TRUE(host.calls.empty());
  // The partly written picture must be gone as well, not just withheld from the host.
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace pp
