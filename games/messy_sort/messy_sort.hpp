#pragma once
// The tidy-up game: a messy room strewn with 35 to 50 small things of five kinds and
// five baskets, each with a sticker of the kind it takes. The child drags each thing to
// its basket; it hops in and shows up inside. A tidy room brings the next view.

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "engine/math.hpp"
#include "toolkit/mini_game.hpp"

namespace eng {
class Sprite;
}

namespace pp {

class MessySort : public GameView<MessySort> {
 public:
  static constexpr int kBasketCount = 5;
  static constexpr int kKindCount = 16;
  static constexpr int kSpotCount = 50;
  static constexpr int kFixedSpotCount = 37;
  static constexpr int kMaxItemsPerBasket = 10;

  MessySort();

  // Baskets are numbered 1 to 5; the things of a basket's kind are indexed 0 and up.
  static eng::Vec2 basketPlace(int basket);
  static eng::Vec2 fixedSpot(int i);
  // The area a thing of basket b's kind has to touch to be sorted, in this layer's space.
  static eng::Rect sortArea(int basket);

  // Read-only views of the game's state; the scene graph owns the sprites.
  // The numbers 1 to 16 shuffled; entry b - 1 is the kind of basket b.
  const std::vector<int>& itemKinds() const { return itemKinds_; }
  const std::vector<eng::Vec2>& itemSpots() const { return itemSpots_; }
  int kindOf(int basket) const { return itemKinds_[basket - 1]; }
  int basketCount(int basket) const { return basketCounts_[basket - 1]; }
  eng::Sprite* basket(int basket) const { return baskets_[basket - 1]; }
  eng::Sprite* basketFront(int basket) const { return basketFronts_[basket - 1]; }
  eng::Sprite* sticker(int basket) const { return stickers_[basket - 1]; }
  eng::Sprite* roomItem(int basket, int j) const { return roomItems_[basket - 1].at(j); }
  eng::Sprite* basketItem(int basket, int j) const { return basketItems_[basket - 1].at(j); }
  // Where room item j of a basket rests while it is not held.
  eng::Vec2 restingPlace(int basket, int j) const { return restingPlaces_[basket - 1].at(j); }
  // Still in the room: it can be picked up and sorted.
  bool inRoom(int basket, int j) const;
  int itemsLeft() const { return itemsLeft_; }
  // Basket (1 to 5) of the thing being dragged, and 1 + its index; 0 when none.
  int heldBasket() const { return heldBasket_; }
  int heldItem() const { return heldItem_; }
  eng::Vec2 heldHome() const { return heldHome_; }

 protected:
  void createContent() override;
  std::optional<Gesture> nextMove() const override;
  eng::Node* heldPiece() const override;
  void touchStarted() override;
  void touchBegan() override;
  void touchMoved() override;
  void touchEnded() override;

 private:
  struct ItemRef {
    int basket;
    int j;
  };

  void createAll();
  void shuffleKinds();
  void fillSpots();
  void createBasket(int basket, std::size_t& nextSpot);
  void createRoomItem(int basket, eng::Vec2 spot);
  void createBasketItem(int basket);
  // The thing a touch at a layer point picks: of the highest-numbered basket with one
  // under the point, the first there.
  std::optional<ItemRef> itemAt(eng::Vec2 point) const;
  void pickUp(ItemRef item);
  void sortHeldItem();
  void finishView();
  // A point of the item's smallest box that no thing a touch would prefer can cover.
  std::optional<eng::Vec2> sureGrabPoint(ItemRef item) const;

  std::vector<int> itemKinds_;
  std::vector<eng::Vec2> itemSpots_;
  std::array<eng::Sprite*, kBasketCount> baskets_{};
  std::array<int, kBasketCount> basketCounts_{};
  std::array<std::vector<eng::Sprite*>, kBasketCount> roomItems_;
  std::array<std::vector<eng::Sprite*>, kBasketCount> basketItems_;
  std::array<std::vector<eng::Vec2>, kBasketCount> restingPlaces_;
  std::array<eng::Sprite*, kBasketCount> basketFronts_{};
  std::array<eng::Sprite*, kBasketCount> stickers_{};
  int itemsLeft_ = 0;
  int heldBasket_ = 0;
  int heldItem_ = 0;
  eng::Vec2 heldHome_;
  // Fingers on the screen since registration; the hint waits until none is.
  int fingersDown_ = 0;
};

}  // namespace pp
