#include "toolkit/tap_to_move.hpp"

#include "engine/actions.hpp"
#include "engine/node.hpp"

namespace pp {

namespace {

// A touch that strays no further than this from where it began is a tap.
constexpr float kTapReach = 12;
constexpr int kLiftTag = 0x7a9;
constexpr double kRise = 0.1;
constexpr float kRiseBy = 16;
constexpr double kWiggleQuarter = 0.12;
constexpr float kWiggleAngle = 6;

}  // namespace

bool TapToMove::dropping(eng::Vec2 p, eng::Node* piece) {
  start_ = p;
  far_ = false;
  isDrop_ = false;
  if (!lifted_) return false;
  if (piece != lifted_) {
    lifted_ = nullptr;
    return false;
  }
  settle();
  isDrop_ = true;
  return true;
}

void TapToMove::moved(eng::Vec2 p) {
  if (p.distance(start_) > kTapReach) far_ = true;
}

bool TapToMove::lifts(eng::Vec2 p, eng::Node* piece) {
  moved(p);
  if (isDrop_ || far_ || !piece) return false;
  using namespace eng;
  lifted_ = piece;
  restingRotation_ = piece->rotation();
  restingPosition_ = piece->position();
  piece->runAction(moveBy(kRise, {0, kRiseBy}))->tag = kLiftTag;
  piece
      ->runAction(repeatForever(seq(rotateBy(kWiggleQuarter, kWiggleAngle),
                                    rotateBy(2 * kWiggleQuarter, -2 * kWiggleAngle),
                                    rotateBy(kWiggleQuarter, kWiggleAngle))))
      ->tag = kLiftTag;
  return true;
}

void TapToMove::settle() {
  lifted_->stopActionsByTag(kLiftTag);
  // Back where the game left it: the rise and the wiggle are only for show.
  lifted_->setRotation(restingRotation_);
  lifted_->setPosition(restingPosition_);
  lifted_ = nullptr;
}

}  // namespace pp
