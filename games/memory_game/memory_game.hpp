#pragma once
// The memory game: eight cards, four pairs of pictures, lie face down. Every card shows
// its picture once at the start; then the child turns two at a time. Equal pictures
// stay open with praise and sparkles, different ones turn back.

#include <array>
#include <memory>
#include <optional>

#include "engine/math.hpp"
#include "toolkit/mini_game.hpp"

namespace eng {
class Sprite;
}

namespace pp {

class MemoryGame : public GameView<MemoryGame> {
 public:
  static constexpr int kCardCount = 8;
  static constexpr int kPairsNeeded = 4;
  // A back at this opacity lies face down and takes taps; 254 means turned up.
  static constexpr int kFaceDown = 255;
  static constexpr int kTurnedUp = 254;

  MemoryGame();

  // 1, or the scale at which three backs of this width fit the visible width.
  static float cardScaleFor(float backWidth, bool landscape);

  // Read-only views of the game's state. The scene graph owns the sprites.
  const std::array<eng::Sprite*, kCardCount>& framePictures() const { return frames_; }
  const std::array<eng::Sprite*, kCardCount>& backs() const { return backs_; }
  const std::array<eng::Sprite*, kCardCount>& faces() const { return faces_; }
  float cardScale() const { return cardScale_; }
  int openCard() const { return openCard_; }
  int pairsFound() const { return pairsFound_; }
  int pairsNeeded() const { return pairsNeeded_; }
  // Face down, and its back is not animating.
  bool isTappable(int card) const;
  // The first card, in card order, that a touch at this layer point turns up; -1 for none.
  int cardAt(eng::Vec2 layerPoint) const;
  // The other card with the same picture.
  int partnerOf(int card) const;

 protected:
  void createContent() override;
  std::optional<Gesture> nextMove() const override;
  void touchBegan() override;

 private:
  void createCard(int card);
  void choosePictures();
  void deal();
  void startOpeningShow(int card);

  void turnUp(int card);
  void keepPair(int card, int partner);
  void turnBack(int card);
  void celebrate();
  std::optional<eng::Vec2> tapPointOf(int card) const;

  std::array<eng::Sprite*, kCardCount> frames_{};
  std::array<eng::Sprite*, kCardCount> backs_{};
  std::array<eng::Sprite*, kCardCount> faces_{};
  float cardScale_ = 1;
  int openCard_ = -1;
  int pairsFound_ = 0;
  int pairsNeeded_ = kPairsNeeded;
};

}  // namespace pp
