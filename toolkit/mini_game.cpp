#include "toolkit/mini_game.hpp"

#include "app/aids.hpp"
#include "app/globals.hpp"
#include "app/play_diary.hpp"
#include "app/routes.hpp"
#include "app/scene_helpers.hpp"
#include "app/trace.hpp"
#include "bridge/bridge_class.hpp"
#include "engine/actions.hpp"
#include "engine/director.hpp"
#include "engine/files.hpp"
#include "engine/render_target.hpp"
#include "engine/sprite.hpp"
#include "toolkit/feedback.hpp"
#include "toolkit/hint_hand.hpp"
#include "toolkit/tap_to_move.hpp"

namespace pp {

namespace {

struct BarButton {
  const char* asset;
  Placed at;       // before the edge offset is applied
  float edgeSign;  // -1: pushed left by the edge offset, +1: right
  float scale;
};

// clang-format off
constexpr BarButton kMenu   = {"setting_Menu.png",   {{55, 713},    {55, 969}},    -1, 1};
constexpr BarButton kVideo  = {"setting_Video.png",  {{16000, 713}, {16000, 969}}, -1, 1};
constexpr BarButton kCamera = {"setting_Camera.png", {{55000, 613}, {55000, 869}}, -1, 1};
constexpr BarButton kBack   = {"setting_Back.png",   {{969, 713},   {713, 969}},   +1, 0};
// clang-format on

constexpr int kTopBarZ = 100;
constexpr double kGateFade = 1.0;
constexpr int kGateFadeTag = 0x6a7e;
constexpr double kPulseHalf = 0.3;
constexpr float kPulseScale = 0.9f;
constexpr double kPressHalf = 0.2;
constexpr float kCompletionFade = 1.0f;
constexpr const char* kEnableTouchKey = "EnableTouch";
constexpr const char* kSnapshotFile = "saveImage.png";
constexpr const char* kPlayClockKey = "playClock";
constexpr const char* kBreakCheckKey = "playBreak";

}  // namespace

MiniGame::MiniGame(FrameTraits traits) : traits_(traits) {}

MiniGame::~MiniGame() = default;

void MiniGame::createFrame() {
  name = traits_.className;
  trace::emit("scene", name);
  edgeOffset = applyTallScreenAdjustment(this);
  if (traits_.blackBand) AddBlackPartAtBottom(this);
  createContent();
  createTopBar();
  if (const int wait = hintHandSeconds())
    hintHand_ = HintHand::attach(*this, static_cast<float>(wait));
  watchPlayTime();
  if (aidOn(Aid::TapToMove)) tapToMove_ = std::make_unique<TapToMove>();
  if (isDoneOnce && traits_.frameShowsBackPicture) showBackPictureOnMenu();
  if (traits_.registration)
    scheduleOnce([this] { registerInput(); }, kTouchRegistrationDelay, traits_.registration);
  else
    registerInput();
}

void MiniGame::watchPlayTime() {
  // Timers run only while the view is the running scene in the foreground, which is
  // what counts as play, for the parents' report whether or not the limit is on. The
  // first check waits for the view to be shown, so a break is pushed over this view,
  // never over the one it replaces.
  schedule([](float dt) { addPlayTime(dt); }, 0, 0, kPlayClockKey);
  if (playLimitMinutes() == 0) return;
  scheduleOnce(
      [] {
        if (!playTimeIsUp()) return;
        if (const SceneFactory* breakScreen = sceneFactory(kBreakScreen))
          eng::director().pushScene((*breakScreen)());
      },
      0, kBreakCheckKey);
}

void MiniGame::createTopBar() {
  auto place = [this](const BarButton& b) {
    eng::Vec2 p = byOrientation(b.at);
    p.x += b.edgeSign * edgeOffset;
    return createSprite(this, b.asset, p, kTopBarZ, b.scale, b.scale);
  };
  menuButton = place(kMenu);
  videoButton = place(kVideo);
  BarButton camera = kCamera;
  if (traits_.camera) {
    camera.at = traits_.camera->at;
    camera.scale = traits_.camera->scale;
  }
  cameraButton = place(camera);
  backButton = place(kBack);
}

void MiniGame::showBackPictureOnMenu() {
  menuButton->setPicture("setting_Back.png");
  menuButton->setFlippedX(true);
  menuButton->runAction(eng::repeatForever(
      eng::seq(eng::scaleTo(kPulseHalf, kPulseScale), eng::scaleTo(kPulseHalf, 1.0f))));
}

void MiniGame::registerInput() {
  ScreenHandlers h;
  h.began = [this](eng::Vec2 p) { onBegan(p); };
  h.moved = [this](eng::Vec2 p) {
    touchPoint = p;
    if (tapToMove_) tapToMove_->moved(p);
    touchMoved();
  };
  h.ended = [this](eng::Vec2 p) {
    touchPoint = p;
    if (hintHand_) hintHand_->touched();
    if (tapToMove_ && tapToMove_->lifts(p, heldPiece())) return;
    touchEnded();
  };
  h.back = [this] { onBack(); };
  input_ = registerScreenInput(*this, std::move(h));
}

void MiniGame::onBegan(eng::Vec2 local) {
  touchPoint = local;
  if (hintHand_) hintHand_->touched();
  // A lifted piece goes where this touch lands, as the drag it continues moved there.
  if (tapToMove_ && tapToMove_->dropping(local, heldPiece())) return touchMoved();
  touchStarted();
  if (menuButton->opacity() != 255) return;
  if (pressTopBarButton()) return;
  touchBegan();
}

void MiniGame::closeGateForASecond() {
  menuButton->setOpacity(254);
  menuButton->runAction(eng::fadeIn(kGateFade))->tag = kGateFadeTag;
}

void MiniGame::closeGateForGood() {
  // A fade still running from a press just before would open the gate again.
  menuButton->stopActionsByTag(kGateFadeTag);
  menuButton->setOpacity(254);
}

bool MiniGame::pressTopBarButton() {
  // A button at scale 0 is hidden: its empty box must not catch the one point it sits on.
  auto hit = [this](const eng::Sprite* b) {
    const eng::Rect box = b->boundingBox();
    return box.size.width > 0 && box.size.height > 0 && box.contains(touchPoint);
  };
  auto pulse = [] {
    return eng::seq(eng::scaleTo(kPressHalf, kPulseScale), eng::scaleTo(kPressHalf, 1.0f));
  };
  if (hit(menuButton)) {
    TapButton();
    closeGateForASecond();
    BridgeClass::exitGameAdPopup();
    return true;
  }
  if (hit(videoButton)) {
    TapButton();
    closeGateForASecond();
    videoButton->runAction(pulse());
    return true;
  }
  if (hit(backButton)) {
    TapButton();
    menuButton->setOpacity(254);  // stays closed
    return true;
  }
  if (hit(cameraButton)) {
    TapButton();
    cameraPressed();
    closeGateForASecond();
    cameraButton->runAction(pulse());
    takeSnapshot();
    return true;
  }
  return false;
}

void MiniGame::takeSnapshot() {
  const eng::Size design = eng::director().designSize();
  auto target =
      eng::RenderTarget::create(static_cast<int>(design.width), static_cast<int>(design.height));
  if (!target) return;
  std::vector<eng::Node*> hidden = keptOutOfSnapshot();
  hidden.insert(hidden.end(), {menuButton, videoButton, backButton, cameraButton});
  for (eng::Node* n : hidden) n->setVisible(false);
  // The picture is the design area as the child sees it without the banner squeeze or
  // the tall-screen adjustment.
  eng::Scene* scene = eng::director().runningScene();
  const float sceneX = scene ? scene->scaleX() : 1, sceneY = scene ? scene->scaleY() : 1;
  if (scene) scene->setScale(1, 1);
  const float layerX = scaleX(), layerY = scaleY();
  setScale(1, 1);
  target->begin();
  target->visit(*this);
  target->end();
  setScale(layerX, layerY);
  if (scene) scene->setScale(sceneX, sceneY);
  for (eng::Node* n : hidden) n->setVisible(true);
  const std::string path = eng::files().writablePath() + kSnapshotFile;
  // A picture that could not be written is not handed to the gallery as if it were.
  if (!target->savePng(path)) return;
  BridgeClass::saveToGallary(kSnapshotFile);
}

void MiniGame::onBack() {
  if (menuButton->opacity() != 255) return;
  closeGateForASecond();
  BridgeClass::exitGameAdPopup();
}

void MiniGame::EnableTouch() {
  input_.touch.setEnabled(true);
}
void MiniGame::DisableTouch() {
  input_.touch.setEnabled(false);
}

void MiniGame::HoldTouchOFF(float seconds) {
  DisableTouch();
  unschedule(kEnableTouchKey);
  scheduleOnce([this] { EnableTouch(); }, seconds, kEnableTouchKey);
}

bool MiniGame::acceptsTouches() const {
  return menuButton && menuButton->opacity() == 255 && input_.touch.enabled();
}

std::optional<Gesture> MiniGame::hint() const {
  if (!acceptsTouches() || !isRunning()) return std::nullopt;
  return nextMove();
}

void MiniGame::completeView() {
  // A view being replaced (the parent left it) never comes back.
  if (eng::director().leavingSceneActs()) return;
  isDoneOnce = true;
  addCompletedView(whichLevel);
  menuButton->setOpacity(254);
  eng::director().replaceScene(nextView(), kCompletionFade);
}

eng::Vec2 MiniGame::toScreen(eng::Vec2 layerPoint) const {
  return convertToWorldSpace(layerPoint);
}

eng::Vec2 MiniGame::toScreen(const eng::Node& node) const {
  const eng::Node* p = node.parent();
  return p ? p->convertToWorldSpace(node.position()) : node.position();
}

MiniGame* runningGame() {
  eng::Scene* s = eng::director().runningScene();
  if (!s || s->children().empty()) return nullptr;
  return dynamic_cast<MiniGame*>(s->children().front().get());
}

}  // namespace pp
