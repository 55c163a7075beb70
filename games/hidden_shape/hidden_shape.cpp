#include "games/hidden_shape/hidden_shape.hpp"

#include <cstdint>
#include <string>

#include "app/scene_helpers.hpp"
#include "engine/actions.hpp"
#include "engine/sprite.hpp"
#include "toolkit/feedback.hpp"
#include "toolkit/random.hpp"

namespace pp {

namespace {

constexpr FrameTraits kTraits{.className = "HiddenShape",
                              .registration = "setTouchRegister",
                              .blackBand = false,
                              .holdTouch = true};

constexpr int kObjects = HiddenShape::kObjectCount;
constexpr eng::Vec2 kParking = HiddenShape::kParkingPoint;

struct Fixed {
  const char* asset;
  Placed at;
  int z;
};

// One of the three pictures of an object: the file is the prefix, the picture number
// and ".png".
struct Picture {
  const char* prefix;
  int z;
  float scale;
};

// clang-format off
//                             asset          landscape   portrait    z
constexpr Fixed kBackground = {"S_bg.png",    {{512, 384}, {384, 512}}, 0};
constexpr Fixed kPanel      = {"S_panel.png", {{512, 668}, {384, 924}}, 0};

// Index k is where tool k starts; tools 4 to 7 wait unseen until a place is freed.
constexpr eng::Vec2 kPanelPlaces[kObjects] = {{320, 657}, {450, 657}, {580, 657}, {710, 657},
                                              kParking,   kParking,   kParking,   kParking};

// The shadows' places before they are shuffled: the back row, then the front row.
constexpr eng::Vec2 kShadowPlaces[kObjects] = {{177, 372}, {449, 400}, {640, 341}, {824, 370},
                                               { 95, 223}, {325, 282}, {510, 248}, {782, 246}};

//                                prefix          z   scale
constexpr Picture kShadowPicture = {"S_Shadow",    1, 1.0f};  // z 2 in the front row
constexpr Picture kToolPicture   = {"S_PanelTool", 0, 1.0f};
constexpr Picture kObjectPicture = {"SZ_Items",   10, 0.6f};
// clang-format on

// Shadows whose place lies below this line stand in front of the others, and so do
// the objects placed on them.
constexpr float kFrontRowBelowY = 300;
constexpr int kFrontShadowZ = 2;
constexpr int kHeldZ = 10;

// Shadows start this far below their place and rise one after another.
constexpr float kShadowDrop = 1000;
constexpr double kShadowStagger = 0.2;
constexpr double kShadowRise = 0.5;
constexpr float kShadowRisePeriod = 0.5f;

// Each tool waits 0.8 to 2.3 s between wiggles.
constexpr double kWiggleWaitMin = 0.8;
constexpr double kWiggleWaitSpread = 1.5;
constexpr double kWiggleHalf = 0.1;
constexpr float kWiggleScale = 0.9f;

constexpr double kFlyBack = 0.1;
constexpr float kPlacementHold = 1;
constexpr double kShadowFadeDelay = 0.4;
constexpr double kShadowFade = 0.1;
constexpr double kJump = 0.5;
constexpr float kJumpHeight = 100;
constexpr double kCallBackWait = 1;
constexpr double kPanelLeave = 1;
constexpr eng::Vec2 kPanelLeaveBy{0, 1000};

// The shared shuffle generator starts alike in every run, so each list is shuffled a
// random number of times (6 to 19, as generateRandomValues does); a single shuffle
// would show the same first view at every launch.
constexpr std::uint32_t kMinShuffles = 6;
constexpr std::uint32_t kShuffleSpread = 14;

std::string pictureFile(const Picture& p, int number) {
  return p.prefix + std::to_string(number) + ".png";
}

eng::Vec2 at(const Fixed& f) {
  return byOrientation(f.at);
}

double wiggleWait() {
  return kWiggleWaitMin + kWiggleWaitSpread * randomUnit();
}

}  // namespace

HiddenShape::HiddenShape() : GameView(kTraits) {}

void HiddenShape::createContent() {
  background = createSprite(this, kBackground.asset, at(kBackground), kBackground.z, 1, 1);
  CreateAll();
}

void HiddenShape::CreateAll() {
  panel_ = createSprite(this, kPanel.asset, at(kPanel), kPanel.z, 1, 1);
  panelPlaces_.assign(std::begin(kPanelPlaces), std::end(kPanelPlaces));
  shuffleShadowPlaces();
  pictureNumbers_ = generateRandomValues(1, kPictureCount, 0);
  for (int k = 0; k < kObjects; ++k) {
    const int picture = pictureNumbers_[k];
    createShadow(k, picture);
    createTool(k, picture);
    createObject(k, picture);
  }
}

void HiddenShape::shuffleShadowPlaces() {
  shadowPlaces_.assign(std::begin(kShadowPlaces), std::end(kShadowPlaces));
  const std::uint32_t times = kMinShuffles + platformRandom() % kShuffleSpread;
  for (std::uint32_t n = 0; n < times; ++n) shuffleList(shadowPlaces_);
}

void HiddenShape::createShadow(int k, int picture) {
  const eng::Vec2 place = shadowPlaces_[k];
  const int z = place.y < kFrontRowBelowY ? kFrontShadowZ : kShadowPicture.z;
  eng::Sprite* s =
      createSprite(this, pictureFile(kShadowPicture, picture), {place.x, place.y - kShadowDrop},
                   static_cast<unsigned>(z), kShadowPicture.scale, kShadowPicture.scale);
  s->runAction(eng::seq(eng::delay((k + 1) * kShadowStagger),
                        eng::elasticOut(eng::moveTo(kShadowRise, place), kShadowRisePeriod)));
  shadows_[k] = s;
}

void HiddenShape::createTool(int k, int picture) {
  eng::Sprite* t =
      createSprite(this, pictureFile(kToolPicture, picture), panelPlaces_[k],
                   static_cast<unsigned>(kToolPicture.z), kToolPicture.scale, kToolPicture.scale);
  // Each tool has its own rhythm, drawn once.
  const double wait = wiggleWait();
  t->runAction(eng::repeatForever(eng::seq(
      eng::delay(wait), eng::scaleTo(kWiggleHalf, kWiggleScale), eng::scaleTo(kWiggleHalf, 1.0f))));
  tools_[k] = t;
}

void HiddenShape::createObject(int k, int picture) {
  objects_[k] = createSprite(this, pictureFile(kObjectPicture, picture), kParking,
                             static_cast<unsigned>(kObjectPicture.z), kObjectPicture.scale,
                             kObjectPicture.scale);
}

bool HiddenShape::isPickable(int k) const {
  // The wiggle alone: a tool coming back after a drop also runs its wait-and-show.
  return held_ == 0 && tools_[k]->runningActionCount() == 1 && tools_[k]->tag() != kPlacedTag;
}

// Tools and objects are children of the layer, so touchPoint is in their parent's
// coordinates.
void HiddenShape::touchBegan() {
  for (int k = 0; k < kObjects; ++k) {
    if (!tools_[k]->boundingBox().contains(touchPoint) || !isPickable(k)) continue;
    TapItem();
    held_ = k + 1;
    objects_[k]->setLocalZOrder(kHeldZ);
    return;
  }
}

void HiddenShape::touchMoved() {
  if (held_ == 0) return;
  const int k = held_ - 1;
  tools_[k]->setVisible(false);
  objects_[k]->setPosition(touchPoint.x, touchPoint.y + kAboveFinger);
  // Only the object's own shadow takes it.
  if (objects_[k]->boundingBox().contains(shadows_[k]->position()) &&
      tools_[k]->tag() != kPlacedTag)
    place(k);
}

void HiddenShape::place(int k) {
  playAprs();
  tools_[k]->setTag(kPlacedTag);
  setParticle(this, shadows_[k]->position(), false);
  const int before = placedCount_++;
  // The waiting tools enter, in order, at the places the first four placements free.
  if (before < kPanelPlaceCount)
    tools_[before + kPanelPlaceCount]->setPosition(tools_[k]->position());
  // The drag ends here: its further moves and its end are not delivered, and held is
  // cleared only by call-back A.
  HoldTouchOFF(kPlacementHold);
  shadows_[k]->runAction(eng::seq(eng::delay(kShadowFadeDelay), eng::fadeOut(kShadowFade)));
  objects_[k]->setLocalZOrder(shadows_[k]->localZOrder());
  objects_[k]->runAction(eng::jumpTo(kJump, shadowPlaces_[k], kJumpHeight, 1));
  // A later placement restarts the call-backs, so the celebration follows the last one.
  background->stopAllActions();
  background->runAction(eng::seq(eng::delay(kCallBackWait), eng::callFunc([this] { callBackA(); }),
                                 eng::delay(kCallBackWait),
                                 eng::callFunc([this] { callBackB(); })));
}

void HiddenShape::callBackA() {
  held_ = 0;
  if (placedCount_ != kObjects) return;
  panel_->runAction(eng::moveBy(kPanelLeave, kPanelLeaveBy));
  setParticle(this, designCentre(), true);
}

void HiddenShape::callBackB() {
  if (placedCount_ == kObjects) completeView();
}

void HiddenShape::touchEnded() {
  if (held_ == 0) return;
  const int k = held_ - 1;
  // A shadow fades only once its object is placed.
  if (shadows_[k]->opacity() != 255) return;
  objects_[k]->runAction(
      eng::seq(eng::moveTo(kFlyBack, tools_[k]->position()), eng::place(kParking)));
  tools_[k]->runAction(eng::seq(eng::delay(kFlyBack), eng::show()));
  held_ = 0;
}

// A touch at a tool's centre picks it: tools do not overlap, and the placed tool that
// may share its place is skipped. The finger ends below the shadow's place by the
// height the object floats, so the object's centre lands on it.
std::optional<Gesture> HiddenShape::nextMove() const {
  for (int k = 0; k < kObjects; ++k) {
    if (!isPickable(k) || tools_[k]->position() == kParking) continue;
    const eng::Vec2 place = shadowPlaces_[k];
    return Gesture{Gesture::Kind::Drag, toScreen(*tools_[k]),
                   toScreen(eng::Vec2{place.x, place.y - kAboveFinger})};
  }
  return std::nullopt;
}

eng::Node* HiddenShape::heldPiece() const {
  // Until the first move the piece in the panel is the one in the hand.
  return held_ != 0 ? tools_[static_cast<std::size_t>(held_ - 1)] : nullptr;
}

}  // namespace pp
