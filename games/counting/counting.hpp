#pragma once
// The counting game: three numbered baskets, six groups of pictures on three shelves.
// The child drags the group whose count is a basket's number onto that number.

#include <array>
#include <memory>
#include <vector>

#include "toolkit/mini_game.hpp"

namespace pp {

class Counting : public GameView<Counting> {
 public:
  static constexpr int kBasketCount = 3;
  static constexpr int kGroupCount = 6;
  static constexpr int kSlotCount = 10;
  // The finger places a group when it comes closer than this to the matching label.
  static constexpr float kReach = 40;

  Counting();

  // Read-only views of the game's state. The scene graph owns the sprites.
  const std::array<eng::Sprite*, kBasketCount>& baskets() const { return baskets_; }
  eng::Sprite* label(int basket) const { return labels_[basket]; }
  const std::array<eng::Sprite*, kSlotCount>& basketSlots(int basket) const {
    return basketSlots_[basket];
  }
  const std::array<eng::Sprite*, kGroupCount>& groups() const { return groups_; }
  const std::vector<eng::Sprite*>& groupItems(int group) const { return groupItems_[group]; }
  bool dragging() const { return dragging_; }
  // Where basket i's number label stands, in this layer's space.
  eng::Vec2 labelPosition(int basket) const;
  // The group whose picture lies under a point of this layer, or -1.
  int groupAt(eng::Vec2 layerPoint) const;

 protected:
  void createContent() override;
  std::optional<Gesture> nextMove() const override;
  eng::Node* heldPiece() const override;
  void touchBegan() override;
  void touchMoved() override;
  void touchEnded() override;

 private:
  struct Content {
    std::vector<int> basketNumbers;  // one per basket
    std::vector<int> counts;         // one per group
    std::vector<int> pictures;       // one per group
  };
  static Content chooseContent();
  void createShelfAndBasket(int i, int number);
  void createGroup(int j, int count, int picture);

  void pickUp(int group);
  void placeGroup(int group, int basket);
  void celebrateAfter(float wait);
  void fillBasket(int group, int basket);
  void sendBack(int group);
  int basketFor(int group) const;
  bool anythingMoving() const;

  std::array<eng::Sprite*, kBasketCount> baskets_{};
  std::array<eng::Sprite*, kBasketCount> labels_{};
  std::array<std::array<eng::Sprite*, kSlotCount>, kBasketCount> basketSlots_{};
  std::array<eng::Sprite*, kGroupCount> groups_{};
  std::array<std::vector<eng::Sprite*>, kGroupCount> groupItems_;
  std::array<bool, kGroupCount> placed_{};
  eng::Vec2 homePosition_;
  eng::Vec2 grabOffset_;
  int selectedGroup_ = 0;
  bool dragging_ = false;
};

}  // namespace pp
