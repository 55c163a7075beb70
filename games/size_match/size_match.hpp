#pragma once
// The size-matching game: one picture in a large, a medium and a small size stands in
// a shuffled row in the upper half, three buckets of the same sizes stand on the floor
// (large, medium, small from left to right), and the child drags each picture into the
// bucket of its own size.

#include <array>
#include <memory>
#include <vector>

#include "engine/math.hpp"
#include "toolkit/mini_game.hpp"

namespace eng {
class Sprite;
}  // namespace eng

namespace pp {

class SizeMatch : public GameView<SizeMatch> {
 public:
  static constexpr int kSlotCount = 3;
  static constexpr int kPictureCount = 16;
  // A picture with this tag sits in its bucket and can no longer be taken.
  static constexpr int kPlacedTag = 5;

  SizeMatch();

  // The size factor of slot 1 (large), 2 (medium) or 3 (small).
  static float slotScale(int slot);

  // Slots are numbered 1 to 3; the picture, back bucket and front bucket of one slot
  // belong together.
  eng::Sprite* item(int slot) const { return items_.at(slot - 1); }
  eng::Sprite* backBucket(int slot) const { return backBuckets_.at(slot - 1); }
  eng::Sprite* frontBucket(int slot) const { return frontBuckets_.at(slot - 1); }
  // The home of slot n's picture: shuffled itemHomes entry n.
  eng::Vec2 itemHome(int slot) const { return itemHomes_.at(slot - 1); }
  eng::Vec2 bucketSpot(int slot) const { return bucketSpots_.at(slot - 1); }
  const std::vector<eng::Vec2>& itemHomes() const { return itemHomes_; }
  // The numbers 1 to 16 shuffled; the first names the view's picture.
  const std::vector<int>& pictureOrder() const { return pictureOrder_; }
  // Where a picture dropped by slot's own bucket is taken, in the layer's coordinates.
  eng::Rect acceptZone(int slot) const;
  // Slot of the picture being dragged; 0 when none.
  int heldItem() const { return heldItem_; }
  int placedCount() const { return placedCount_; }

 protected:
  void createContent() override;
  std::optional<Gesture> nextMove() const override;
  eng::Node* heldPiece() const override;
  void touchBegan() override;
  void touchMoved() override;
  void touchEnded() override;

 private:
  void CreateAll();
  void shuffleItemHomes();
  void shufflePictureOrder();
  void createSlot(int slot);
  // Free to take now: not placed, not moving, and nothing held.
  bool isTakeable(int slot) const;
  void place(int slot);
  // 1 s after a placement: the drag is over; after the third, the large burst.
  void firstCompletionStep();
  // 2 s after a placement: after the third, the next view.
  void secondCompletionStep();

  std::vector<eng::Vec2> itemHomes_;
  std::vector<eng::Vec2> bucketSpots_;
  std::vector<int> pictureOrder_;
  std::array<eng::Sprite*, kSlotCount> items_{};
  std::array<eng::Sprite*, kSlotCount> backBuckets_{};
  std::array<eng::Sprite*, kSlotCount> frontBuckets_{};
  int heldItem_ = 0;
  int placedCount_ = 0;
};

}  // namespace pp
