#pragma once
// The balance game: W unit weights on the right pan of a pan balance, three panels of
// identical pictures on the left. The child taps a group; it moves onto the left pan
// and the beam tips by the difference. When the pans balance, a basket carries the
// pictures away and a fresh view follows.

#include <array>
#include <memory>
#include <vector>

#include "toolkit/mini_game.hpp"

namespace eng {
class Sprite;
}

namespace pp {

class WeightCompare : public GameView<WeightCompare> {
 public:
  static constexpr int kPanCount = 2;
  static constexpr int kLeftPan = 0;
  static constexpr int kRightPan = 1;
  static constexpr int kPieceCount = 10;
  static constexpr int kPanelCount = 3;

  WeightCompare();

  // Shows the pan's first n pieces (n = its holder's tag) and scales the holder so
  // they fit the bowl.
  void manageItemsSize(int pan);
  // Puts `count` pictures onto the left pan and makes `count` its weight.
  void setItemsInWeighter(int picture, int count);
  // Moves the left pan's pictures into the basket and sends the basket away.
  void setItemsInBasket(int picture, int count);
  // Turns the balance to show the two weights; true when they are equal.
  bool checkViewDone();

  // Read-only views of the game's state. The scene graph owns the sprites.
  eng::Sprite* stand() const { return stand_; }
  eng::Sprite* beam() const { return beam_; }
  eng::Sprite* panCarrier() const { return panCarrier_; }
  eng::Sprite* pointerCarrier() const { return pointerCarrier_; }
  eng::Sprite* pointer() const { return pointer_; }
  eng::Sprite* pan(int i) const { return pans_.at(i); }
  eng::Sprite* panFront(int i) const { return panFronts_.at(i); }
  eng::Sprite* panHolder(int i) const { return panHolders_.at(i); }
  const std::array<eng::Sprite*, kPieceCount>& panPieces(int i) const { return panPieces_.at(i); }
  eng::Sprite* panel(int p) const { return panels_.at(p); }
  const std::vector<eng::Sprite*>& panelGroup(int p) const { return panelGroups_.at(p); }
  eng::Sprite* basket() const { return basket_; }
  eng::Sprite* basketFront() const { return basketFront_; }
  const std::array<eng::Sprite*, kPieceCount>& basketPictures() const { return basketPictures_; }
  // The weight on a pan: its holder's tag.
  int weight(int pan) const;
  // The panel whose picture lies under a point of this layer, or -1; hidden pictures
  // count too.
  int panelAt(eng::Vec2 layerPoint) const;

 protected:
  void createContent() override;
  std::optional<Gesture> nextMove() const override;
  void touchBegan() override;

 private:
  struct Content {
    std::vector<int> counts;    // one per panel
    std::vector<int> pictures;  // one per panel
  };
  static Content chooseContent(int w);
  void createBalance();
  void createPan(int i);
  void createPanel(int p, int count, int picture);
  void createBasket();
  void choosePanel(int p);
  void celebrate(int p);

  eng::Sprite* stand_ = nullptr;
  eng::Sprite* beam_ = nullptr;
  eng::Sprite* panCarrier_ = nullptr;
  eng::Sprite* pointerCarrier_ = nullptr;
  eng::Sprite* pointer_ = nullptr;
  std::array<eng::Sprite*, kPanCount> pans_{};
  std::array<eng::Sprite*, kPanCount> panFronts_{};
  std::array<eng::Sprite*, kPanCount> panHolders_{};
  std::array<std::array<eng::Sprite*, kPieceCount>, kPanCount> panPieces_{};
  std::array<eng::Sprite*, kPanelCount> panels_{};
  std::array<std::vector<eng::Sprite*>, kPanelCount> panelGroups_;
  eng::Sprite* basket_ = nullptr;
  eng::Sprite* basketFront_ = nullptr;
  std::array<eng::Sprite*, kPieceCount> basketPictures_{};
};

}  // namespace pp
