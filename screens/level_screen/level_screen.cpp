#include "screens/level_screen/level_screen.hpp"

#include <string>

#include "app/globals.hpp"
#include "app/routes.hpp"
#include "app/scene_helpers.hpp"
#include "app/trace.hpp"
#include "bridge/bridge_class.hpp"
#include "engine/actions.hpp"
#include "engine/sprite.hpp"
#include "toolkit/feedback.hpp"
#include "toolkit/random.hpp"

namespace pp {

namespace {

constexpr const char* kBackground = "Level_bg.png";
constexpr eng::Vec2 kBackgroundL{512, 384};
constexpr eng::Vec2 kBackgroundP{384, 512};

constexpr double kIdleStep = 0.1;
constexpr float kIdleScale = 1.1f;

constexpr const char* kHome = "setting_Home.png";
constexpr eng::Vec2 kHomeRestL{55, 713};  // before the edge offset
constexpr eng::Vec2 kHomeRestP{55, 969};
constexpr float kSlide = 1000;
constexpr double kSlideWait = 1.0;
constexpr double kSlideTime = 1.0;
constexpr float kSlidePeriod = 0.3f;

constexpr eng::Color3 kChosenTint{255, 255, 0};
constexpr double kPressHalf = 0.2;
constexpr float kPressScale = 0.9f;
constexpr double kBackDelay = 0.1;

// Each icon's pause between pulses, drawn once for that icon: 1 to 4 s.
double idleWait() {
  return 1.0 + 3.0 * randomUnit();
}

std::unique_ptr<eng::TimedAction> pressPulse() {
  return eng::seq(eng::scaleTo(kPressHalf, kPressScale), eng::scaleTo(kPressHalf, 1.0f));
}

}  // namespace

bool LevelScreen::init() {
  name = "LevelScreen";
  trace::emit("scene", name);
  BridgeClass::requestBannerAd();
  keyBackPopupAction = 0;  // a confirmed popup from here goes to the title screen
  edgeOffset = applyTallScreenAdjustment(this);
  isDoneOnce = false;  // a game entered from here starts as never completed
  background = createSprite(this, kBackground, byOrientation(kBackgroundL, kBackgroundP), 0, 1, 1);
  createIcons();
  createHomeButton();
  toggles.create(this, edgeOffset);
  tintLastChosen();
  scheduleOnce([this] { setTouchRegister(); }, kTouchRegistrationDelay, "setTouchRegister");
  return true;
}

void LevelScreen::createIcons() {
  using namespace eng;
  // Icon k starts game k, at its place in the games list; the same in both orientations.
  for (const GameEntry& game : kGames) {
    const int k = game.code;
    Sprite* icon = createSprite(this, "Level" + std::to_string(k) + ".png", game.icon, 0, 1, 1);
    icon->runAction(repeatForever(
        seq(delay(idleWait()), scaleTo(kIdleStep, kIdleScale), scaleTo(kIdleStep, 1.0f))));
    icons[static_cast<std::size_t>(k - 1)] = icon;
  }
}

void LevelScreen::createHomeButton() {
  eng::Vec2 p = byOrientation(kHomeRestL, kHomeRestP);
  p.x -= edgeOffset + kSlide;
  homeButton = createSprite(this, kHome, p, 0, 1, 1);
  homeButton->runAction(eng::seq(
      eng::delay(kSlideWait), eng::elasticOut(eng::moveBy(kSlideTime, {kSlide, 0}), kSlidePeriod)));
}

void LevelScreen::tintLastChosen() {
  const int k = whichLevel == 0 ? 1 : whichLevel;
  // Only the games have icons; any other value leaves every icon untinted.
  if (k < 1 || k > kIconCount) return;
  icons[static_cast<std::size_t>(k - 1)]->setColor(kChosenTint);
}

void LevelScreen::setTouchRegister() {
  ScreenHandlers h;
  h.began = [this](eng::Vec2 p) { onTouchBegan(p); };
  h.moved = [this](eng::Vec2 p) { touchLocation = p; };
  h.ended = [this](eng::Vec2 p) { touchLocation = p; };
  h.back = [this] { onBack(); };
  input_ = registerScreenInput(*this, std::move(h));
}

void LevelScreen::onTouchBegan(eng::Vec2 local) {
  touchLocation = local;
  if (homeButton->opacity() != 255) return;
  if (homeButton->boundingBox().contains(local)) return pressHome();
  if (toggles.press(local, homeButton)) return;
  // Icons are tested from 1 up, so where two overlap the lower number wins.
  for (int k = 1; k <= kIconCount; ++k)
    if (icons[static_cast<std::size_t>(k - 1)]->boundingBox().contains(local)) return chooseGame(k);
}

void LevelScreen::pressHome() {
  TapButton();
  homeButton->setOpacity(254);  // stays closed: the screen is on its way out
  homeButton->runAction(
      eng::seq(pressPulse(), eng::callFunc([] { goThroughLoadingScreen(kMainScreen, false); })));
}

void LevelScreen::chooseGame(int k) {
  whichLevel = k;
  for (eng::Sprite* icon : icons) icon->setColor(eng::kWhite);
  eng::Sprite* chosen = icons[static_cast<std::size_t>(k - 1)];
  setParticle(this, chosen->position(), false);
  chosen->setColor(kChosenTint);
  keyBackPopupAction = 10;  // a confirmed leave popup in the game comes back here
  homeButton->setOpacity(254);
  chosen->runAction(
      eng::seq(pressPulse(), eng::callFunc([] { goThroughLoadingScreen(whichLevel, false); })));
}

void LevelScreen::onBack() {
  if (homeButton->opacity() != 255) return;
  homeButton->setOpacity(254);
  runAction(eng::seq(eng::delay(kBackDelay),
                     eng::callFunc([] { goThroughLoadingScreen(kMainScreen, false); })));
}

}  // namespace pp
