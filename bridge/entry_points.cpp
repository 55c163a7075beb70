/*
 * Turns reports from the host into stored settings, a flag or a change of screen. Each entry point
 * traces its name, and its argument if it has one, before acting, so the trace also shows calls
 * that change nothing. Ad results travel through the settings: a handler writes a key and flushes
 * it, and it is read back later, as BridgeClass::checkFullScreenAdStatus does. The view scale goes
 * the same way before the running scene is rescaled.
 */
#include "bridge/entry_points.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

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
// A banner squeezes the scene a little; the host's ratio is kept within these.
constexpr float kMinViewScale = 0.1f;
constexpr float kMaxViewScale = 1.0f;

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

// The host's view scale made drawable: a non-finite, zero or negative ratio is ignored
// (the scene keeps its scale), one outside the squeeze range is clamped into it. The
// first such ratio of the process is reported once.
std::optional<float> drawableViewScale(float ratio) {
  // std::clamp must not be given NaN, so that is sorted out first. A ratio of 0.05 becomes 0.1 and
  // 1.4 becomes 1, while 0 and -2 are ignored.
  const bool ignored = !std::isfinite(ratio) || ratio <= 0.f;
  const float kept = ignored ? ratio : std::clamp(ratio, kMinViewScale, kMaxViewScale);
  static bool warned = false;
  if ((ignored || kept != ratio) && !warned) {
    warned = true;
    const std::string what = ignored ? "ignored" : "taken as " + eng::formatFloat(kept);
    std::fprintf(stderr, "warning: the host's view scale %s is not drawable; %s\n",
                 eng::formatFloat(ratio).c_str(), what.c_str());
  }
  if (ignored) return std::nullopt;
  return kept;
}
}  // namespace

void callSetAppType(int appType) {
  traceCall("callSetAppType", std::to_string(appType));
  // Other types leave the flag as it is; they do not clear it.
  if (appType == kAmazonAppType) isAmazonApp = true;
}

void callScaleMyView(float ratio) {
  traceCall("callScaleMyView", eng::formatFloat(ratio));
  // Written before the ratio is checked, so an ad counts as loaded even when its ratio is ignored.
  writeBool(kIsAdLoaded, true);
  const std::optional<float> scale = drawableViewScale(ratio);
  if (!scale) return;
  // Has to be stored before the call below, which takes no argument and reads the ratio from the
  // settings.
  eng::settings().setFloat(kAdScaleRatio, *scale);
  eng::settings().flush();
  BridgeClass::scaleMyView();
}

void callCheckFullScreenAdStatus() {
  traceCall("callCheckFullScreenAdStatus");
  // Stays true until BridgeClass::requestFullScreenAd sets it back to false for a new request.
  writeBool(kFullScreenAdStatus, true);
}

void callCheckRewardedVideoAdStatus() {
  traceCall("callCheckRewardedVideoAdStatus");
  writeBool(kRewardedVideoAdStatus, true);
}

void callSetRewardedVideoClosed(bool closed) {
  traceCall("callSetRewardedVideoClosed", text(closed));
  // A false report writes nothing, so a true stored earlier stays.
  if (closed) BridgeClass::setRewardedVideoClosed();
}

void callSetRewardedVideoCompleted(bool completed) {
  traceCall("callSetRewardedVideoCompleted", text(completed));
  if (completed) BridgeClass::setRewardedVideoCompleted();
}

void callBackOnKeyBack() {
  traceCall("callBackOnKeyBack");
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
