#include "screens/loading_screen/loading_screen.hpp"

#include "app/routes.hpp"
#include "app/scene_helpers.hpp"
#include "app/trace.hpp"
#include "bridge/bridge_class.hpp"
#include "engine/actions.hpp"
#include "engine/director.hpp"
#include "engine/sprite.hpp"

namespace pp {

namespace {

struct Picture {
  const char* asset;
  Placed at;
};

// clang-format off
constexpr Picture kLayout[] = {
    // asset                 landscape     portrait
    {"LoadingScreen.png",   {{512, 384},   {384, 512}}},  // background
    {"LoadingText.png",     {{487, 256},   {359, 341}}},  // loading text
    {"LoadingTextDot.png",  {{597, 247},   {469, 332}}},  // dot 1
    {"LoadingTextDot.png",  {{612, 247},   {484, 332}}},  // dot 2
    {"LoadingTextDot.png",  {{627, 247},   {499, 332}}},  // dot 3
};
// clang-format on
constexpr int kFirstDot = 2;

// Each dot, repeated forever: fade out at once, wait a, fade in at once, wait b.
struct DotTiming {
  double a, b;
};
// clang-format off
constexpr DotTiming kDotTimings[] = {
    // a  b
    {1, 3},  // dot 1
    {2, 2},  // dot 2
    {3, 1},  // dot 3
};
// clang-format on

constexpr float kPollInterval = 0.1f;
constexpr float kFirstPoll = 2.0f;
constexpr double kGiveUpAfter = 10.0;
constexpr double kRouteDelay = 1.0;
constexpr const char* kPollKey = "removeLoadingScreen";

}  // namespace

std::unique_ptr<eng::Scene> LoadingScreen::scene(SceneCode code, bool wantAd) {
  auto s = eng::Scene::create();
  auto layer = create();
  if (!layer) return s;
  LoadingScreen* raw = s->addChild(std::move(layer));
  raw->targetScene = code;
  raw->showAd = wantAd;
  return s;
}

bool LoadingScreen::init() {
  name = "LoadingScreen";
  trace::emit("scene", name);
  applyTallScreenAdjustment(this);
  AddBlackPartAtBottom(this);
  for (const Picture& p : kLayout) createSprite(this, p.asset, byOrientation(p.at), 0, 1, 1);
  startDotAnimations();
  adRequested = false;
  targetScene = kSceneNotSet;
  showAd = false;
  schedule([this](float) { removeLoadingScreen(); }, kPollInterval, kFirstPoll, kPollKey);
  runAction(eng::seq(eng::delay(kGiveUpAfter), eng::callFunc([this] {
                       showAd = false;
                       adRequested = false;
                     })));
  return true;
}

void LoadingScreen::startDotAnimations() {
  // The dots are the last three children, in layout order, after the black band,
  // the background and the text.
  const auto& kids = children();
  const std::size_t firstDot = kids.size() - std::size(kDotTimings);
  static_assert(std::size(kLayout) - kFirstDot == std::size(kDotTimings));
  for (std::size_t i = 0; i < std::size(kDotTimings); ++i) {
    const DotTiming t = kDotTimings[i];
    kids[firstDot + i]->runAction(eng::repeatForever(
        eng::seq(eng::fadeOut(0), eng::delay(t.a), eng::fadeIn(0), eng::delay(t.b))));
  }
}

void LoadingScreen::removeLoadingScreen() {
  if (targetScene == kSceneNotSet) return;
  if (!adRequested && showAd) {
    adRequested = true;
    BridgeClass::requestFullScreenAd();
  }
  if (BridgeClass::checkFullScreenAdStatus() || !adRequested) {
    unschedule(kPollKey);
    if (showAd) BridgeClass::showFullScreenAd();
    runAction(eng::seq(eng::delay(kRouteDelay), eng::callFunc([this] { route(); })));
  }
}

void LoadingScreen::route() {
  // A code with no scene behind it (not built, or not a route) goes to the title screen.
  const SceneFactory* factory = sceneFactory(targetScene);
  if (!factory) factory = sceneFactory(kMainScreen);
  if (!factory || eng::director().leavingSceneActs()) return;
  if (auto next = (*factory)()) eng::director().replaceScene(std::move(next), kRouteFade);
}

}  // namespace pp
