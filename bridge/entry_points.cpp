#include "bridge/entry_points.hpp"

#include "app/globals.hpp"
#include "app/routes.hpp"
#include "bridge/bridge_class.hpp"
#include "engine/director.hpp"
#include "engine/settings.hpp"

namespace pp {

namespace {
constexpr int kAmazonAppType = 1;
constexpr int kQuitApp = -1;
constexpr int kToTitleScreen = 0;

void writeBool(const char* key, bool value) {
  eng::settings().setBool(key, value);
  eng::settings().flush();
}
}  // namespace

void callSetAppType(int appType) {
  if (appType == kAmazonAppType) isAmazonApp = true;
}

void callScaleMyView(float ratio) {
  writeBool(kIsAdLoaded, true);
  eng::settings().setFloat(kAdScaleRatio, ratio);
  eng::settings().flush();
  BridgeClass::scaleMyView();
}

void callCheckFullScreenAdStatus() {
  writeBool(kFullScreenAdStatus, true);
}
void callCheckRewardedVideoAdStatus() {
  writeBool(kRewardedVideoAdStatus, true);
}

void callSetRewardedVideoClosed(bool closed) {
  if (closed) BridgeClass::setRewardedVideoClosed();
}

void callSetRewardedVideoCompleted(bool completed) {
  if (completed) BridgeClass::setRewardedVideoCompleted();
}

void callBackOnKeyBack() {
  switch (keyBackPopupAction) {
    case kQuitApp:
      eng::director().end();
      break;
    case kToTitleScreen:
      goThroughLoadingScreen(kMainScreen, false);
      break;
    default:
      goThroughLoadingScreen(kLevelScreen, true);
      break;
  }
}

}  // namespace pp
