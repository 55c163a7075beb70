#pragma once
// The mix-and-match figure puzzle: a model object bounces in the corner; the figure in
// the middle is cut into a top, a middle and a bottom part, each showing some object.
// A tap on a part shows the same part of the next object. When all three show the
// model's object, the whole picture comes alive, jumps, and the next view follows.

#include <array>
#include <memory>
#include <string>

#include "toolkit/mini_game.hpp"

namespace pp {

class Puzzle : public GameView<Puzzle> {
 public:
  static constexpr int kPartCount = 3;
  static constexpr int kObjectCount = 16;

  Puzzle();

  // The picture names of object n: its whole picture and its part i (1 top ... 3 bottom).
  static std::string wholePicture(int object);
  static std::string partPicture(int object, int part);

  // Read-only views of the game's state; the scene graph owns the sprites. Parts and
  // hit areas are indexed 0 (top) to 2 (bottom).
  int targetNumber() const { return targetNumber_; }
  int partNumber(int i) const { return partNumbers_[i]; }
  eng::Sprite* model() const { return model_; }
  eng::Sprite* wholeFigure() const { return wholeFigure_; }
  eng::Sprite* smile() const { return smile_; }
  eng::Sprite* eyes() const { return eyes_; }
  eng::Sprite* hitArea(int i) const { return hitAreas_[i]; }
  eng::Sprite* part(int i) const { return parts_[i]; }
  // The whole figure has taken the parts' place; taps on the figure no longer count.
  bool solved() const;

  // The whole figure with its eyes and smile, the three hit areas and the three parts.
  void CreateAll();

 protected:
  void createContent() override;
  std::optional<Gesture> nextMove() const override;
  void touchBegan() override;

 private:
  void createModel();
  void advancePart(int i);
  bool allPartsShowTarget() const;
  void solve();
  void celebrate();
  void lockTopBar();

  int targetNumber_ = 1;
  std::array<int, kPartCount> partNumbers_{};
  eng::Sprite* model_ = nullptr;
  eng::Sprite* wholeFigure_ = nullptr;
  eng::Sprite* smile_ = nullptr;
  eng::Sprite* eyes_ = nullptr;
  std::array<eng::Sprite*, kPartCount> hitAreas_{};
  std::array<eng::Sprite*, kPartCount> parts_{};
};

}  // namespace pp
