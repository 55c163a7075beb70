#pragma once
// The tube-sorting game: four glass tubes, six pictures of two kinds stacked in them at
// random. A tap on a tube lifts its top picture; a tap on another tube drops it there
// when that tube has room and is empty or shows the same picture on top, and otherwise
// sends it back. The view is done when each kind fills a tube of its own.

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "toolkit/mini_game.hpp"

namespace pp {

class StackSort : public GameView<StackSort> {
 public:
  static constexpr int kTubeCount = 4;
  static constexpr int kItemCount = 6;
  static constexpr int kTubeCapacity = 3;
  // Rows are declared with room to spare; only the first kTubeCapacity places are used.
  static constexpr int kRowPlaces = 5;
  static constexpr int kNothingLifted = 100;

  using Row = std::array<int, kRowPlaces>;
  using Stacks = std::array<Row, kTubeCount>;

  StackSort();

  // How many of `items` each of `tubes` tubes receives at the start, in tube order.
  static std::vector<int> separateItemsPipevise(int tubes, int items);
  // Resting height of place n (0 at the bottom) in the running orientation.
  static float setItemInPipePosY(int n);

  // Read-only views of the game's state; the scene graph owns the sprites.
  const std::array<eng::Sprite*, kTubeCount>& tubes() const { return tubes_; }
  const std::array<eng::Sprite*, kItemCount>& items() const { return items_; }
  // Item ids count from 1 in creation order.
  eng::Sprite* item(int id) const { return items_[id - 1]; }
  const Stacks& tubeStacks() const { return tubeStacks_; }
  int liftedFrom() const { return liftedFrom_; }
  int liftedItem() const { return liftedItem_; }
  bool solved() const { return solved_; }
  float liftHeight() const;

  int countStackAt(int tube) const;
  int lastStackItemAt(int tube) const;
  bool checkViewDone() const;

 protected:
  void createContent() override;
  std::optional<Gesture> nextMove() const override;
  void touchBegan() override;

 private:
  void createTubes();
  void createItems();
  void dealItems();
  int tubeAt(eng::Vec2 layerPoint) const;
  void tapTube(int tube);
  void lift(int tube);
  void dropOnto(int tube);

  void pushStackAt(int tube, int id);
  int popStackAt(int tube);
  void setItemInPipe(int tube);
  void resetItemInPipe(int tube);
  void settleLifted(int tube, bool viaLiftHeight);
  void celebrate();
  bool anythingMoving() const;

  std::array<eng::Sprite*, kTubeCount> tubes_{};
  std::array<eng::Sprite*, kItemCount> items_{};
  Stacks tubeStacks_{};
  int liftedFrom_ = kNothingLifted;
  int liftedItem_ = 0;
  bool solved_ = false;
};

}  // namespace pp
