#include "bridge/bridge_class.hpp"

#include <cstdio>
#include <vector>

#include "bridge/host.hpp"
#include "engine/actions.hpp"
#include "engine/director.hpp"
#include "engine/files.hpp"
#include "engine/layers.hpp"
#include "engine/render_target.hpp"
#include "engine/settings.hpp"

namespace pp {

namespace {

struct HostMethod {
  const char* name;
  const char* signature;
};
constexpr HostMethod kRequestBannerAd{"requestBannerAd", "()V"};
constexpr HostMethod kRequestNewInterstitial{"requestNewInterstitial", "()V"};
constexpr HostMethod kShowFullScreenAd{"ShowFullScreenAd", "()V"};
constexpr HostMethod kSaveToGallary{"saveToGallary", "(Ljava/lang/String;)V"};
constexpr HostMethod kOpenShare{"openShare", "()V"};
constexpr HostMethod kMoreApps{"moreApps", "()V"};
constexpr HostMethod kRateUs{"RateUs", "()V"};
constexpr HostMethod kExitGameAdPopup{"exitGameAdPopup", "()V"};

constexpr float kBannerScaleSeconds = 0.5f;

// A scene that is being replaced has lost to its replacement: it no longer talks to
// the host (no second ad request, no ad shown over the next scene).
bool callerIsLeaving() {
  return eng::director().leavingSceneActs();
}

// Looks the method up and calls it; a failed lookup is a silent no-op.
void callHost(const HostMethod& m, std::vector<std::string> args = {}) {
  if (callerIsLeaving()) return;
  if (Host* h = host()) h->callStaticVoid(hostActivityClassPath(), m.name, m.signature, args);
}

void writeBool(const char* key, bool value) {
  eng::settings().setBool(key, value);
  eng::settings().flush();
}

void logToStderr(const char* path) {
  std::fprintf(stderr, "%s\n", path);
}
void (*shareLog)(const char*) = logToStderr;

}  // namespace

void setShareLog(void (*log)(const char* path)) {
  shareLog = log ? log : logToStderr;
}

void BridgeClass::requestBannerAd() {
  callHost(kRequestBannerAd);
}

void BridgeClass::requestFullScreenAd() {
  if (callerIsLeaving()) return;
  // A stale "ready" from an earlier visit must not count for this request.
  writeBool(kFullScreenAdStatus, false);
  callHost(kRequestNewInterstitial);
}

void BridgeClass::showFullScreenAd() {
  callHost(kShowFullScreenAd);
}

void BridgeClass::saveToGallary(const std::string& fileName) {
  callHost(kSaveToGallary, {fileName});
}

void BridgeClass::shareImage() {
  if (callerIsLeaving()) return;
  eng::Director& d = eng::director();
  const eng::Size design = d.designSize();
  auto target =
      eng::RenderTarget::create(static_cast<int>(design.width), static_cast<int>(design.height));
  if (eng::Scene* scene = d.runningScene(); scene && target) {
    // The picture shows the screen at full height even while a banner squeezes it.
    const float rememberedY = scene->scaleY();
    scene->setScaleY(1.0f);
    target->begin();
    target->visit(*scene);
    target->end();
    scene->setScaleY(rememberedY);
    const std::string path = eng::files().writablePath() + kShareImageFile;
    // A picture that could not be written whole is not handed to the host.
    if (!target->savePng(path)) {
      std::fprintf(stderr, "warning: could not write the share picture %s; nothing shared\n",
                   path.c_str());
      return;
    }
    shareLog(path.c_str());
  }
  callHost(kOpenShare);
}

void BridgeClass::moreApps() {
  callHost(kMoreApps);
}
void BridgeClass::rateUs() {
  callHost(kRateUs);
}
void BridgeClass::exitGameAdPopup() {
  callHost(kExitGameAdPopup);
}

bool BridgeClass::checkFullScreenAdStatus() {
  return eng::settings().getBool(kFullScreenAdStatus, false);
}

void BridgeClass::scaleMyView() {
  if (callerIsLeaving()) return;
  eng::Scene* scene = eng::director().runningScene();
  if (!scene) return;
  const float ratio = eng::settings().getFloat(kAdScaleRatio, 0.0f);
  scene->stopAllActions();
  scene->runAction(eng::scaleTo(kBannerScaleSeconds, 1.0f, ratio));
}

void BridgeClass::setRewardedVideoClosed() {
  writeBool(kIsVideoClosed, true);
}
void BridgeClass::setRewardedVideoCompleted() {
  writeBool(kIsVideoCompleted, true);
}

}  // namespace pp
