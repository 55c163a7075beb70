#pragma once
// The shape-and-shadow game: eight dark silhouettes rise onto the grass, a panel at the
// top offers four of their objects at a time, and the child drags each object onto its
// own silhouette. A waiting object takes the panel place each of the first four
// placements frees.

#include <array>
#include <memory>
#include <vector>

#include "engine/math.hpp"
#include "toolkit/mini_game.hpp"

namespace eng {
class Sprite;
}

namespace pp {

class HiddenShape : public GameView<HiddenShape> {
 public:
  static constexpr int kObjectCount = 8;
  static constexpr int kPictureCount = 16;
  static constexpr int kPanelPlaceCount = 4;
  // A tool with this tag has its object on its shadow.
  static constexpr int kPlacedTag = 5;
  // Far outside the screen, where sprites wait unseen.
  static constexpr eng::Vec2 kParkingPoint{100000, 100000};
  // A held object floats this far above the finger.
  static constexpr float kAboveFinger = 100;

  HiddenShape();

  // Tool k, shadow k and object k show one picture number: three pictures of one thing.
  eng::Sprite* panel() const { return panel_; }
  eng::Sprite* shadow(int k) const { return shadows_.at(k); }
  eng::Sprite* tool(int k) const { return tools_.at(k); }
  eng::Sprite* object(int k) const { return objects_.at(k); }
  // Where tool k starts (tools 4 to 7 at the parking point) and where shadow k rests.
  eng::Vec2 panelPlace(int k) const { return panelPlaces_.at(k); }
  eng::Vec2 shadowPlace(int k) const { return shadowPlaces_.at(k); }
  // The numbers 1 to 16 shuffled; entries 0 to 7 are the objects of this view.
  const std::vector<int>& pictureNumbers() const { return pictureNumbers_; }
  // 1 + the index of the object being dragged; 0 when none.
  int held() const { return held_; }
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
  void shuffleShadowPlaces();
  void createShadow(int k, int picture);
  void createTool(int k, int picture);
  void createObject(int k, int picture);
  // In the panel, wiggling and not coming back from a drop, not placed, nothing held.
  bool isPickable(int k) const;
  void place(int k);
  // 1 s after a placement: the drag is over; after the eighth, the panel leaves and the
  // big burst plays.
  void callBackA();
  // 2 s after a placement: after the eighth, the next view.
  void callBackB();

  eng::Sprite* panel_ = nullptr;
  std::vector<eng::Vec2> panelPlaces_;
  std::vector<eng::Vec2> shadowPlaces_;
  std::vector<int> pictureNumbers_;
  std::array<eng::Sprite*, kObjectCount> shadows_{};
  std::array<eng::Sprite*, kObjectCount> tools_{};
  std::array<eng::Sprite*, kObjectCount> objects_{};
  int held_ = 0;
  int placedCount_ = 0;
};

}  // namespace pp
