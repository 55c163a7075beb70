/*
 * Turns each host call into a trace line followed by its effect: a stored flag, a changed global,
 * a BridgeClass call or a change of screen. Results travel through the settings store, flushed
 * right after each write, as these functions return nothing. The ad flags are only set to true
 * here; nothing in this code clears them.
 */
#include "bridge/entry_points.hpp"

#include "app/globals.hpp"
#include "app/routes.hpp"
#include "app/trace.hpp"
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

void traceCall(const char* name, const std::string& arg = {}) {
  trace::emit("callback", arg.empty() ? std::string(name) : std::string(name) + " " + arg);
}
const char* text(bool b) {
  return b ? "true" : "false";
}
}  // namespace

void callSetAppType(int appType) {
  traceCall("callSetAppType", std::to_string(appType));
  // Any other type leaves the flag as it was, so a later call cannot turn it off again.
  if (appType == kAmazonAppType) isAmazonApp = true;
}

void callScaleMyView(float ratio) {
  traceCall("callScaleMyView", eng::formatFloat(ratio));
  writeBool(kIsAdLoaded, true);
  eng::settings().setFloat(kAdScaleRatio, ratio);
  eng::settings().flush();
  // Comes last so that the loaded flag and the ratio are already stored when the view is scaled.
  BridgeClass::scaleMyView();
}

void callCheckFullScreenAdStatus() {
  traceCall("callCheckFullScreenAdStatus");
  writeBool(kFullScreenAdStatus, true);
}

void callCheckRewardedVideoAdStatus() {
  traceCall("callCheckRewardedVideoAdStatus");
  writeBool(kRewardedVideoAdStatus, true);
}

void callSetRewardedVideoClosed(bool closed) {
  traceCall("callSetRewardedVideoClosed", text(closed));
  // A false is traced and otherwise ignored.
  if (closed) BridgeClass::setRewardedVideoClosed();
}

void callSetRewardedVideoCompleted(bool completed) {
  traceCall("callSetRewardedVideoCompleted", text(completed));
  if (completed) BridgeClass::setRewardedVideoCompleted();
}

void callBackOnKeyBack() {
  traceCall("callBackOnKeyBack");
  // -1 ends the director, 0 leads to the main screen, and every other value, 1 included, leads to
  // the level screen.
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
