#include "games/memory_game/memory_game.hpp"

#include <string>
#include <vector>

#include "app/scene_helpers.hpp"
#include "engine/actions.hpp"
#include "engine/sprite.hpp"
#include "toolkit/feedback.hpp"

namespace pp {

namespace {

constexpr FrameTraits kTraits{
    .className = "MemoryGame", .registration = nullptr, .blackBand = false, .holdTouch = false};

constexpr int kCards = MemoryGame::kCardCount;

// clang-format off
// Three cards on top, two in the middle, three at the bottom.
//                                landscape     portrait
constexpr Placed kPlaces[kCards] = {{{150, 618}, {150, 874}},
                                   {{512, 618}, {384, 874}},
                                   {{874, 618}, {618, 874}},
                                   {{300, 468}, {300, 724}},
                                   {{712, 468}, {584, 724}},
                                   {{150, 338}, {150, 594}},
                                   {{512, 338}, {384, 594}},
                                   {{874, 338}, {618, 594}}};
// clang-format on

constexpr const char* kBackground = "Memory_bg.png";
constexpr const char* kFramePicture = "Memory_frame.png";
constexpr const char* kCardPicture = "CardBG_1.png";  // both the back and the face
constexpr eng::Vec2 kParking{100000, 100000};
constexpr eng::Vec2 kFrameBelowCard{0, -100};
constexpr int kFaceZ = 2;
constexpr float kObjectScale = 0.6f;
constexpr float kObjectBelowCentre = 30;
constexpr int kPictureChoices = 16;  // "Memory_Item1.png" ... "Memory_Item16.png"
constexpr float kThreeAcrossLandscape = 974;
constexpr float kThreeAcrossPortrait = 718;

// The opening show, in seconds from creation.
constexpr double kShowBackWait = 1.0;
constexpr double kShowBackHidden = 1.4;
constexpr double kShowFaceWait = 1.3;
constexpr double kPulseHalf = 0.2;
constexpr float kPulseDip = 0.05f;

// Turning a card, in seconds from the tap.
constexpr double kTurn = 0.3;  // every narrowing and widening
constexpr double kSparkleAfter = 0.9;
constexpr double kFaceClosesAfter = 0.6;
constexpr double kBackReturnsAfter = 0.9;

constexpr double kBurstAfter = 1.5;
constexpr double kNextViewAfterBurst = 1.5;

// The things drawn for the cards: centred on the card and over half its width.
std::string itemPicture(int number) {
  return "Memory_Item" + std::to_string(number) + ".png";
}

// Narrow to nothing along x, then vanish.
eng::ActionPtr narrowAndHide(float s) {
  return eng::seq(eng::scaleTo(kTurn, 0, s), eng::scaleTo(0, 0));
}

// Appear as a vertical line, then widen to full size.
eng::ActionPtr widenFromLine(float s) {
  return eng::seq(eng::scaleTo(0, 0, s), eng::scaleTo(kTurn, s));
}

}  // namespace

MemoryGame::MemoryGame() : GameView(kTraits) {}

float MemoryGame::cardScaleFor(float backWidth, bool landscape) {
  const float limit = landscape ? kThreeAcrossLandscape : kThreeAcrossPortrait;
  return 3 * backWidth > limit ? limit / (3 * backWidth) : 1;
}

void MemoryGame::createContent() {
  background = createSprite(this, kBackground, designCentre(), 0, 1, 1);
  for (int card = 0; card < kCards; ++card) createCard(card);
  cardScale_ = cardScaleFor(backs_[0]->contentSize().width, isLandscapeDesign());
  choosePictures();
  deal();
  for (int card = 0; card < kCards; ++card) startOpeningShow(card);
}

void MemoryGame::createCard(int card) {
  frames_[card] = createSprite(this, kFramePicture, kParking, 0, 1, 1);
  backs_[card] = createSprite(this, kCardPicture, kParking, 0, 1, 1);
  // The face's own picture stays transparent; only its object picture shows.
  faces_[card] = createSprite(this, kCardPicture, kParking, kFaceZ, 0, 0);
  faces_[card]->setOpacity(0);
}

void MemoryGame::choosePictures() {
  const std::vector<int> entries = generateRandomValues(0, kPictureChoices - 1, kPairsNeeded);
  for (int card = 0; card < kCards; ++card) {
    const int number = entries[card % kPairsNeeded] + 1;
    eng::Sprite* face = faces_[card];
    face->setTag(number);
    const eng::Size f = face->contentSize();
    createSprite(face, itemPicture(number), {f.width / 2, f.height / 2 - kObjectBelowCentre}, 0,
                 kObjectScale, kObjectScale);
  }
}

void MemoryGame::deal() {
  const std::vector<int> order = generateRandomValues(0, kCards - 1, 0);
  for (int card = 0; card < kCards; ++card) {
    const Placed& p = kPlaces[order[card]];
    const eng::Vec2 at = byOrientation(p);
    backs_[card]->setPosition(at);
    faces_[card]->setPosition(at);
    frames_[card]->setPosition(at + kFrameBelowCard);
    backs_[card]->setScale(cardScale_);
  }
}

void MemoryGame::startOpeningShow(int card) {
  const float s = cardScale_;
  backs_[card]->runAction(eng::seq(eng::delay(kShowBackWait), narrowAndHide(s),
                                   eng::delay(kShowBackHidden), widenFromLine(s)));
  auto pulse = [s] {
    return eng::seq(eng::scaleTo(kPulseHalf, s - kPulseDip), eng::scaleTo(kPulseHalf, s));
  };
  faces_[card]->runAction(
      eng::seq(eng::delay(kShowFaceWait), widenFromLine(s), pulse(), pulse(), narrowAndHide(s)));
}

bool MemoryGame::isTappable(int card) const {
  const eng::Sprite* back = backs_[card];
  return back->opacity() == kFaceDown && back->runningActionCount() == 0;
}

int MemoryGame::cardAt(eng::Vec2 layerPoint) const {
  for (int card = 0; card < kCards; ++card)
    if (backs_[card]->boundingBox().contains(layerPoint) && isTappable(card)) return card;
  return -1;
}

int MemoryGame::partnerOf(int card) const {
  for (int other = 0; other < kCards; ++other)
    if (other != card && faces_[other]->tag() == faces_[card]->tag()) return other;
  return -1;
}

void MemoryGame::touchBegan() {
  const int card = cardAt(touchPoint);
  if (card < 0) return;
  turnUp(card);
  if (openCard_ < 0) {
    openCard_ = card;
    return;
  }
  const int open = openCard_;
  openCard_ = -1;
  if (faces_[open]->tag() == faces_[card]->tag()) {
    keepPair(card, open);
  } else {
    turnBack(card);
    turnBack(open);
  }
}

void MemoryGame::turnUp(int card) {
  TapItem();
  backs_[card]->setOpacity(kTurnedUp);
  backs_[card]->runAction(narrowAndHide(cardScale_));
  faces_[card]->runAction(eng::seq(eng::delay(kTurn), widenFromLine(cardScale_)));
}

void MemoryGame::keepPair(int card, int partner) {
  playAprs();
  // Both indices are taken now: by the time the sparkles come, another card may be open.
  backs_[card]->runAction(eng::seq(eng::delay(kSparkleAfter), eng::callFunc([this, card, partner] {
                                     setParticle(this, backs_[card]->position(), false);
                                     setParticle(this, backs_[partner]->position(), false);
                                   })));
  if (++pairsFound_ == pairsNeeded_) {
    menuButton->setOpacity(254);
    celebrate();
  }
}

void MemoryGame::turnBack(int card) {
  eng::Sprite* back = backs_[card];
  back->runAction(eng::seq(eng::delay(kBackReturnsAfter), widenFromLine(cardScale_),
                           eng::callFunc([back] { back->setOpacity(kFaceDown); })));
  faces_[card]->runAction(eng::seq(eng::delay(kFaceClosesAfter), narrowAndHide(cardScale_)));
}

void MemoryGame::celebrate() {
  runAction(eng::seq(eng::delay(kBurstAfter), eng::callFunc([this] {
                       setParticle(this, {0, 0}, true);
                     }),
                     eng::delay(kNextViewAfterBurst), eng::callFunc([this] { completeView(); })));
}

std::optional<eng::Vec2> MemoryGame::tapPointOf(int card) const {
  const eng::Rect box = backs_[card]->boundingBox();
  const eng::Vec2 centre{box.midX(), box.midY()};
  if (cardAt(centre) == card) return centre;
  // Cards overlap in portrait; an earlier card wins a shared point.
  for (float fy = 0.1f; fy < 1; fy += 0.1f)
    for (float fx = 0.1f; fx < 1; fx += 0.1f) {
      const eng::Vec2 p{box.origin.x + fx * box.size.width, box.origin.y + fy * box.size.height};
      if (cardAt(p) == card) return p;
    }
  return std::nullopt;
}

std::optional<Gesture> MemoryGame::nextMove() const {
  if (pairsFound_ >= pairsNeeded_) return std::nullopt;
  auto tapOn = [this](int card) -> std::optional<Gesture> {
    const auto p = tapPointOf(card);
    if (!p) return std::nullopt;
    return Gesture{Gesture::Kind::Tap, toScreen(*p), toScreen(*p)};
  };
  if (openCard_ >= 0) {
    const int partner = partnerOf(openCard_);
    // The partner may still be turning back from a mismatch: wait for it.
    if (!isTappable(partner)) return std::nullopt;
    return tapOn(partner);
  }
  for (int card = 0; card < kCards; ++card)
    if (isTappable(card) && isTappable(partnerOf(card))) return tapOn(card);
  return std::nullopt;
}

}  // namespace pp
