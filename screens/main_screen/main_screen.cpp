#include "screens/main_screen/main_screen.hpp"

#include <utility>

#include "app/globals.hpp"
#include "app/routes.hpp"
#include "app/scene_helpers.hpp"
#include "app/trace.hpp"
#include "bridge/bridge_class.hpp"
#include "engine/actions.hpp"
#include "engine/director.hpp"
#include "engine/sprite.hpp"
#include "screens/parent_screen/parent_screen.hpp"
#include "toolkit/feedback.hpp"
#include "toolkit/random.hpp"

namespace pp {

namespace {

struct Picture {
  const char* asset;
  Placed at;
  int z;
};

// clang-format off
constexpr Picture kBackground = {"MS_background.png", {{512, 384},  {384, 512}},  0};
constexpr Picture kTitle      = {"Ms_title.png",      {{60, 1866},  {60, 1866}},  4};
constexpr Picture kPlay       = {"MS_Play.png",       {{917, 1190}, {917, 1190}}, 7};
// clang-format on
constexpr const char* kRays = "MS_rays.png";
constexpr int kRaysZ = -1;  // behind the Play button, its parent

// The left column. Positions are where the buttons rest; they start 1000 further left
// (and the edge offset further out) and slide in.
struct SideButton {
  const char* asset;
  Placed at;
};
// clang-format off
constexpr SideButton kSideButtons[] = {
    // asset                   landscape    portrait
    {"setting_MoreApp.png",   {{55, 713},   {55, 969}}},  // more apps
    {"setting_Share.png",     {{55, 608},   {55, 864}}},  // share
    {"setting_Rate.png",      {{55, 503},   {55, 759}}},  // rate
    {"setting_Gear.png",      {{55, 398},   {55, 654}}},  // the parents' settings
};
// clang-format on
constexpr int kSideButtonZ = 5;
// What the parents' screen does once passed.
constexpr int kMoreAppsAction = 1;
constexpr int kRateAction = 2;
constexpr int kShareAction = 3;
constexpr int kSettingsAction = 5;

constexpr eng::Vec2 kTitleRestL{482, 120};
constexpr eng::Vec2 kTitleRestP{354, 120};
constexpr eng::Vec2 kPlayRest{917, 50};  // the same in both orientations
constexpr double kEntryTime = 0.8;
constexpr float kEntryJump = 50;
constexpr float kEntryPeriod = 0.8f;
constexpr double kPulseStep = 0.2;
constexpr float kPlayHop = 100;
constexpr float kSlide = 1000;
constexpr double kSlideWait = 1.0;
constexpr double kSlideTime = 1.0;
constexpr float kSlidePeriod = 0.3f;

constexpr double kGateFade = 1.0;
constexpr double kCelebrationFade = 3.0;
constexpr double kPressHalf = 0.2;
constexpr float kPressScale = 0.9f;

// Waits that vary from screen to screen: each is drawn once and kept for every repetition.
double randomWait(double least, double spread) {
  return least + spread * randomUnit();
}
double randomHopTime() {
  return 1.0 + 2.0 * randomUnit();
}

eng::Sprite* place(eng::Node* parent, const Picture& p) {
  return createSprite(parent, p.asset, byOrientation(p.at), static_cast<unsigned>(p.z), 1, 1);
}

}  // namespace

bool MainScreen::init() {
  name = "MainScreen";
  openParentsGate = [](int code) { return ParentScreen::scene(code); };
  trace::emit("scene", name);
  whichLevel = 1;
  keyBackPopupAction = -1;  // a confirmed exit popup leaves the app
  edgeOffset = applyTallScreenAdjustment(this);
  createLayout();
  startAnimations();
  scheduleOnce([this] { setTouchRegister(); }, kTouchRegistrationDelay, "setTouchRegister");
  return true;
}

void MainScreen::createLayout() {
  background = place(this, kBackground);
  title = place(this, kTitle);
  playButton = place(this, kPlay);
  playButton->setAnchor({0.5f, 0.0f});
  const eng::Size play = playButton->contentSize();
  rays_ = createSprite(playButton, kRays, {play.width / 2, play.height / 2}, 0, 1, 1);
  rays_->setLocalZOrder(kRaysZ);
  eng::Sprite* side[std::size(kSideButtons)] = {};
  for (std::size_t i = 0; i < std::size(kSideButtons); ++i) {
    const SideButton& b = kSideButtons[i];
    eng::Vec2 p = byOrientation(b.at);
    p.x -= edgeOffset + kSlide;
    side[i] = createSprite(this, b.asset, p, kSideButtonZ, 1, 1);
  }
  moreAppsButton = side[0];
  shareButton = side[1];
  rateButton = side[2];
  settingsButton = side[3];
  toggles.create(this, edgeOffset);
}

void MainScreen::startAnimations() {
  using namespace eng;
  const Vec2 titleRest = byOrientation(kTitleRestL, kTitleRestP);
  title->runAction(elasticOut(jumpTo(kEntryTime, titleRest, kEntryJump, 1), kEntryPeriod));
  title->runAction(repeatForever(seq(scaleTo(kPulseStep, 1.0f), scaleTo(kPulseStep, 0.7f),
                                     scaleTo(kPulseStep, 1.0f), scaleTo(kPulseStep, 0.8f),
                                     scaleTo(kPulseStep, 1.0f), delay(randomWait(5, 3)))));

  playButton->runAction(elasticOut(jumpTo(kEntryTime, kPlayRest, kEntryJump, 1), kEntryPeriod));
  const double hopTime = randomHopTime();
  const double playWait = randomWait(5, 3);
  playButton->runAction(repeatForever(
      seq(scaleTo(kPulseStep, 0.9f), scaleTo(kPulseStep, 1.1f), scaleTo(kPulseStep, 1.0f),
          rotateTo(kPulseStep, -5), rotateTo(kPulseStep, 5), rotateTo(kPulseStep, 0),
          jumpTo(hopTime, kPlayRest, kPlayHop, 1), delay(playWait))));

  rays_->runAction(repeatForever(seq(rotateBy(4, 360), rotateBy(1, -90))));

  for (Sprite* b : {moreAppsButton, shareButton, rateButton, settingsButton}) {
    b->runAction(seq(delay(kSlideWait), elasticOut(moveBy(kSlideTime, {kSlide, 0}), kSlidePeriod)));
  }
}

void MainScreen::setTouchRegister() {
  ScreenHandlers h;
  h.began = [this](eng::Vec2 p) { onTouchBegan(p); };
  h.moved = [this](eng::Vec2 p) { touchLocation = p; };
  h.ended = [this](eng::Vec2 p) { touchLocation = p; };
  h.back = [this] { onBack(); };
  input_ = registerScreenInput(*this, std::move(h));
}

void MainScreen::onTouchBegan(eng::Vec2 local) {
  touchLocation = local;
  if (playButton->opacity() != 255) return;
  if (playButton->boundingBox().contains(local)) return pressPlay();
  const std::pair<eng::Sprite*, int> parentsButtons[] = {{moreAppsButton, kMoreAppsAction},
                                                         {rateButton, kRateAction},
                                                         {shareButton, kShareAction},
                                                         {settingsButton, kSettingsAction}};
  for (auto [button, code] : parentsButtons)
    if (button->boundingBox().contains(local)) return pressParentsButton(button, code);
  if (toggles.press(local, playButton)) return;
  celebrate();
}

void MainScreen::pressPlay() {
  TapButton();
  playButton->setOpacity(254);  // stays closed: the screen is on its way out
  setParticle(this, playButton->position(), false);
  playButton->runAction(
      eng::seq(eng::scaleTo(0.1, 0.5f), eng::elasticOut(eng::scaleTo(0.4, 1.0f), 0.3f),
               eng::callFunc([] { goThroughLoadingScreen(kLevelScreen, true); })));
}

void MainScreen::pressParentsButton(eng::Sprite* button, int actionCode) {
  TapButton();
  playButton->setOpacity(254);
  playButton->runAction(eng::fadeIn(kGateFade));
  button->runAction(
      eng::seq(eng::scaleTo(kPressHalf, kPressScale), eng::scaleTo(kPressHalf, 1.0f)));
  if (auto gate = openParentsGate(actionCode)) eng::director().pushScene(std::move(gate));
}

void MainScreen::celebrate() {
  // The title's fade doubles as the celebration's 3-second cool-down.
  if (title->opacity() != 255) return;
  setParticle(this, designCentre(), true);
  title->setOpacity(254);
  title->runAction(eng::fadeIn(kCelebrationFade));
}

void MainScreen::onBack() {
  if (playButton->opacity() != 255) return;
  playButton->setOpacity(254);
  playButton->runAction(eng::fadeIn(kGateFade));
  BridgeClass::exitGameAdPopup();
}

}  // namespace pp
