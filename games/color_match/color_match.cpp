#include "games/color_match/color_match.hpp"

#include <cstdint>
#include <cstdio>
#include <numeric>

#include "app/aids.hpp"
#include "app/scene_helpers.hpp"
#include "engine/actions.hpp"
#include "engine/layers.hpp"
#include "engine/sprite.hpp"
#include "toolkit/feedback.hpp"
#include "toolkit/random.hpp"

namespace pp {

namespace {

constexpr FrameTraits kTraits{.className = "ColorMatch",
                              .registration = "setTouchRegister",
                              .blackBand = false,
                              .holdTouch = true};

constexpr int kJellies = ColorMatch::kJellyCount;

enum class Row { Back, Front };

struct Cup {
  eng::Vec2 spot;
  Row row;
};

struct NumberedColour {
  int number;
  eng::Color3 rgb;
};

// Z-orders in the content layer, by row.
struct RowZ {
  int lowerCup;
  int front;
  int placedJelly;  // between the cup and its front
};

// clang-format off
// Cup i: its resting place (the same in landscape and portrait) and its row.
//                                 cupSpots[i]   row
constexpr Cup kCups[kJellies] = {{{359, 298}, Row::Back},    // 0
                                 {{704, 298}, Row::Back},    // 1
                                 {{156, 157}, Row::Front},   // 2
                                 {{505, 157}, Row::Front},   // 3
                                 {{857, 157}, Row::Front}};  // 4

// Jelly homes before they are shuffled.
constexpr eng::Vec2 kJellyHomes[kJellies] = {{130, 525},
                                             {359, 639},
                                             {690, 639},
                                             {901, 639},
                                             {828, 466}};

// The colours by number, in three columns of five.
constexpr NumberedColour kColourTable[] = {
    { 1, {255,   0,   0}},  { 6, {166, 166, 166}},  {11, {198, 242, 120}},
    { 2, {255, 255,   0}},  { 7, {  8, 180, 255}},  {12, {105, 252,   0}},
    { 3, {255, 127,   0}},  { 8, {255,   0, 255}},  {13, { 99, 197,   0}},
    { 4, {  0,   0, 255}},  { 9, {149, 100, 181}},  {14, { 20, 152, 152}},
    { 5, {255, 215,  97}},  {10, {  0, 144, 212}},  {15, {  0, 155,   0}}};

// Z-orders in the content layer: the front row covers the back row.
//                      lower cup  front  placed jelly
constexpr RowZ kBackRowZ  = {1,    4,     3};
constexpr RowZ kFrontRowZ = {6,    8,     7};
// clang-format on

constexpr bool everyColourNumberOnce() {
  for (int n = 1; n <= ColorMatch::kColourCount; ++n) {
    int seen = 0;
    for (const NumberedColour& c : kColourTable) seen += c.number == n ? 1 : 0;
    if (seen != 1) return false;
  }
  return std::size(kColourTable) == ColorMatch::kColourCount;
}
static_assert(everyColourNumberOnce());

// The colour patterns aid: each colour number's own symbol on its jelly and its cup.
constexpr const char* kPatternPicture = "CM_pattern_%d.png";
constexpr int kPatternZ = 1;                       // above the jelly's shine
constexpr eng::Vec2 kPatternOnJelly{0.5f, 0.45f};  // of the jelly's picture
constexpr eng::Vec2 kPatternOnCup{0.5f, 0.42f};    // of the cup front's picture

constexpr int kContentZ = 8;
constexpr int kJellyZ = 0;
constexpr int kShineZ = 0;
constexpr int kHeldZ = 10;
constexpr int kReturnedZ = 1;

// Cups start this far below their spot and rise one after another.
constexpr float kCupDrop = 1000;
constexpr double kCupRiseStagger = 0.2;
constexpr double kCupRise = 0.5;
constexpr float kCupRisePeriod = 0.5f;

// Each half of the wobble lasts between 0.4 and 0.8 s.
constexpr double kWobbleMin = 0.4;
constexpr double kWobbleSpread = 0.4;
constexpr float kWobbleNarrow = 0.9f;

constexpr float kHangAboveFinger = 100;
constexpr double kReturnHome = 0.1;

constexpr float kPlacementHold = 1;
constexpr float kHopAboveSpot = 50;
constexpr float kHopHeight = 100;
constexpr double kHop = 0.5;
constexpr double kStepWait = 1;

const RowZ& zOf(int i) {
  return kCups[i].row == Row::Back ? kBackRowZ : kFrontRowZ;
}

double wobbleHalf() {
  return kWobbleMin + kWobbleSpread * randomUnit();
}

}  // namespace

ColorMatch::ColorMatch() : GameView(kTraits) {}

eng::Color3 ColorMatch::colour(int number) {
  for (const NumberedColour& c : kColourTable)
    if (c.number == number) return c.rgb;
  return eng::kWhite;
}

eng::Vec2 ColorMatch::cupSpot(int i) {
  return kCups[i].spot;
}

std::string ColorMatch::patternPicture(int number) {
  char name[32];
  std::snprintf(name, sizeof name, kPatternPicture, number);
  return name;
}

void ColorMatch::addPattern(eng::Sprite* on, int number, eng::Vec2 at) {
  const eng::Size size = on->contentSize();
  createSprite(on, patternPicture(number), {size.width * at.x, size.height * at.y}, kPatternZ, 1,
               1);
}

void ColorMatch::createContent() {
  background = createSprite(this, "CM_bg.png", designCentre(), 0, 1, 1);
  CreateAll();
}

void ColorMatch::CreateAll() {
  shuffleJellyHomes();
  shuffleColourOrder();
  contentLayer_ = addChild(eng::Layer::create(), kContentZ);
  for (int i = 0; i < kJellies; ++i) {
    const eng::Color3 tint = colour(colourOrder_[i + 1]);
    createCup(i, tint);
    createJelly(i, tint);
    if (aidOn(Aid::ColourPatterns)) {
      addPattern(jellies_[i], colourOrder_[i + 1], kPatternOnJelly);
      addPattern(cupFronts_[i], colourOrder_[i + 1], kPatternOnCup);
    }
  }
  // The front row covers the back row.
  for (int i = 0; i < kJellies; ++i) {
    lowerCups_[i]->setLocalZOrder(zOf(i).lowerCup);
    cupFronts_[i]->setLocalZOrder(zOf(i).front);
  }
}

// Two to five shuffles: after the first, another while k <= (r AND 3), k counting the
// shuffles so far minus one. The shared generator starts alike in every run, so the
// number of shuffles is what varies the result.
void ColorMatch::shuffleJellyHomes() {
  jellyHomes_.assign(std::begin(kJellyHomes), std::end(kJellyHomes));
  shuffleList(jellyHomes_);
  for (std::uint32_t k = 0; k <= (platformRandom() & 3u); ++k) shuffleList(jellyHomes_);
}

// One to fifteen shuffles: one while k <= (r mod 15), k counting the shuffles so far.
void ColorMatch::shuffleColourOrder() {
  colourOrder_.resize(kColourCount);
  std::iota(colourOrder_.begin(), colourOrder_.end(), 1);
  for (std::uint32_t k = 0; k <= platformRandom() % kColourCount; ++k) shuffleList(colourOrder_);
}

void ColorMatch::createCup(int i, eng::Color3 tint) {
  const eng::Vec2 spot = kCups[i].spot;
  const eng::Vec2 below{spot.x, spot.y - kCupDrop};
  lowerCups_[i] = createSprite(contentLayer_, "CM_LowerCup.png", below, kBackRowZ.lowerCup, 1, 1);
  cupFronts_[i] = createSprite(contentLayer_, "CM_Lowercup_up.png", below, kBackRowZ.front, 1, 1);
  const double wait = (i + 1) * kCupRiseStagger;
  for (eng::Sprite* part : {lowerCups_[i], cupFronts_[i]}) {
    part->runAction(
        eng::seq(eng::delay(wait), eng::elasticOut(eng::moveTo(kCupRise, spot), kCupRisePeriod)));
    part->setColor(tint);
  }
}

void ColorMatch::createJelly(int i, eng::Color3 tint) {
  eng::Sprite* jelly =
      createSprite(contentLayer_, "CM_Upperjelly.png", jellyHomes_[i], kJellyZ, 1, 1);
  const double d1 = wobbleHalf();
  const double d2 = wobbleHalf();
  jelly->runAction(eng::repeatForever(
      eng::seq(eng::scaleTo(d1, 1.0f, kWobbleNarrow), eng::scaleTo(d2, kWobbleNarrow, 1.0f))));
  const eng::Size size = jelly->contentSize();
  // The highlight keeps its own colours: colour does not cascade to children.
  createSprite(jelly, "CM_shine_jelly.png", {size.width / 2, size.height / 2}, kShineZ, 1, 1);
  jelly->setColor(tint);
  jellies_[i] = jelly;
}

bool ColorMatch::isPickable(int i) const {
  // The wobble alone: a jelly hopping into its cup or going home runs a second action.
  return heldItem_ == 0 && jellies_[i]->runningActionCount() == 1 &&
         jellies_[i]->tag() != kPlacedTag;
}

// The content layer sits at the origin unscaled, so touchPoint is also in its
// coordinates.
void ColorMatch::touchBegan() {
  for (int i = 0; i < kJellies; ++i) {
    if (!isPickable(i) || !jellies_[i]->boundingBox().contains(touchPoint)) continue;
    TapItem();
    heldItem_ = i + 1;
    jellies_[i]->setLocalZOrder(kHeldZ);
    return;
  }
}

void ColorMatch::touchMoved() {
  if (heldItem_ == 0) return;
  const int i = heldItem_ - 1;
  eng::Sprite* jelly = jellies_[i];
  jelly->setPosition(touchPoint.x, touchPoint.y + kHangAboveFinger);
  // Only the cup of the jelly's own colour takes it.
  if (jelly->tag() != kPlacedTag && jelly->boundingBox().contains(lowerCups_[i]->position()))
    place(i);
}

void ColorMatch::place(int i) {
  eng::Sprite* jelly = jellies_[i];
  playAprs();
  jelly->setLocalZOrder(zOf(i).placedJelly);
  jelly->setTag(kPlacedTag);
  setParticle(this, lowerCups_[i]->position(), false);
  ++matchedCount_;
  // The drag ends here: the touch's further moves and its end are not delivered, and
  // heldItem is cleared only by step A.
  HoldTouchOFF(kPlacementHold);
  const eng::Vec2 spot = kCups[i].spot;
  jelly->runAction(eng::jumpTo(kHop, {spot.x, spot.y + kHopAboveSpot}, kHopHeight, 1));
  // A later placement restarts the steps, so the celebration follows the last one.
  background->stopAllActions();
  background->runAction(eng::seq(eng::delay(kStepWait), eng::callFunc([this] { stepA(); }),
                                 eng::delay(kStepWait), eng::callFunc([this] { stepB(); })));
}

void ColorMatch::stepA() {
  heldItem_ = 0;
  if (matchedCount_ == kJellies) setParticle(this, designCentre(), true);
}

void ColorMatch::stepB() {
  if (matchedCount_ == kJellies) completeView();
}

void ColorMatch::touchEnded() {
  if (heldItem_ == 0) return;
  const int i = heldItem_ - 1;
  eng::Sprite* jelly = jellies_[i];
  if (!jelly->isVisible()) return;
  jelly->setLocalZOrder(kReturnedZ);
  jelly->runAction(eng::moveTo(kReturnHome, jellyHomes_[i]));
  heldItem_ = 0;
}

// The first pickable jelly is the one a touch at its centre picks (the pick takes the
// first jelly that qualifies); the finger ends below the cup by the distance the jelly
// hangs above it, so the jelly's centre lands on the cup.
std::optional<Gesture> ColorMatch::nextMove() const {
  for (int i = 0; i < kJellies; ++i) {
    if (!isPickable(i)) continue;
    const eng::Vec2 cup = lowerCups_[i]->position();
    const eng::Vec2 finger{cup.x, cup.y - kHangAboveFinger};
    return Gesture{Gesture::Kind::Drag, toScreen(*jellies_[i]),
                   contentLayer_->convertToWorldSpace(finger)};
  }
  return std::nullopt;
}

eng::Node* ColorMatch::heldPiece() const {
  return heldItem_ != 0 ? jellies_[static_cast<std::size_t>(heldItem_ - 1)] : nullptr;
}

}  // namespace pp
