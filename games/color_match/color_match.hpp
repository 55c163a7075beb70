#pragma once
// The colour-matching game: five jellies of five colours wobble in the upper half, five
// cups of the same colours rise into two rows below, and the child drags each jelly
// onto the cup of its colour.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.hpp"
#include "toolkit/mini_game.hpp"

namespace eng {
class Layer;
class Sprite;
}  // namespace eng

namespace pp {

class ColorMatch : public GameView<ColorMatch> {
 public:
  static constexpr int kJellyCount = 5;
  static constexpr int kColourCount = 15;
  // A jelly with this tag sits in its cup and can no longer be picked up.
  static constexpr int kPlacedTag = 5;

  ColorMatch();

  // Colour number 1 to 15 of the colour table.
  static eng::Color3 colour(int number);
  // The fixed resting place of cup i.
  static eng::Vec2 cupSpot(int i);
  // The picture of colour number 1 to 15's own pattern, shown with the colour patterns aid.
  static std::string patternPicture(int number);

  // Cup i, its front part and jelly i belong together and share one colour.
  eng::Layer* contentLayer() const { return contentLayer_; }
  eng::Sprite* lowerCup(int i) const { return lowerCups_.at(i); }
  eng::Sprite* cupFront(int i) const { return cupFronts_.at(i); }
  eng::Sprite* jelly(int i) const { return jellies_.at(i); }
  eng::Vec2 jellyHome(int i) const { return jellyHomes_.at(i); }
  // The numbers 1 to 15 shuffled; entries 1 to 5 colour cups and jellies 0 to 4.
  const std::vector<int>& colourOrder() const { return colourOrder_; }
  // 1 + the index of the jelly being dragged; 0 when none.
  int heldItem() const { return heldItem_; }
  int matchedCount() const { return matchedCount_; }

 protected:
  void createContent() override;
  std::optional<Gesture> nextMove() const override;
  eng::Node* heldPiece() const override;
  void touchBegan() override;
  void touchMoved() override;
  void touchEnded() override;

 private:
  void CreateAll();
  void shuffleJellyHomes();
  void shuffleColourOrder();
  void createCup(int i, eng::Color3 tint);
  void createJelly(int i, eng::Color3 tint);
  void addPattern(eng::Sprite* on, int number, eng::Vec2 at);
  // Free to pick up now: not placed, not hopping or going home, and nothing held.
  bool isPickable(int i) const;
  void place(int i);
  // 1 s after a placement: the drag is over; after the fifth, the large burst.
  void stepA();
  // 2 s after a placement: after the fifth, the next view.
  void stepB();

  eng::Layer* contentLayer_ = nullptr;
  std::vector<eng::Vec2> jellyHomes_;
  std::vector<int> colourOrder_;
  std::array<eng::Sprite*, kJellyCount> lowerCups_{};
  std::array<eng::Sprite*, kJellyCount> cupFronts_{};
  std::array<eng::Sprite*, kJellyCount> jellies_{};
  int heldItem_ = 0;
  int matchedCount_ = 0;
};

}  // namespace pp
