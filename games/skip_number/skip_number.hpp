#pragma once
// The train game: an engine and three wagons drive in from the right, every wagon
// carrying the same picture on its roof except one whose picture is missing. Four
// answer pictures lie around the track; the child drags the train's picture into the
// gap, the train smiles and drives off to the left.

#include <array>
#include <memory>
#include <vector>

#include "engine/math.hpp"
#include "toolkit/mini_game.hpp"

namespace eng {
class Layer;
class Sprite;
}  // namespace eng

namespace pp {

class SkipNumber : public GameView<SkipNumber> {
 public:
  static constexpr int kWagonCount = 3;
  static constexpr int kWheelCount = 9;
  static constexpr int kAnswerCount = 4;
  static constexpr int kPictureCount = 16;
  // The slot whose picture is the train's.
  static constexpr int kRightSlot = 1;

  SkipNumber();

  // Wagons are numbered 1 to 3 from the left, answer slots 1 to 4, wheels 1 to 9.
  eng::Layer* trainLayer() const { return trainLayer_; }
  eng::Sprite* engineSprite() const { return engine_; }
  eng::Sprite* wagon(int n) const { return wagons_.at(n - 1); }
  eng::Sprite* wheel(int i) const { return wheels_.at(i - 1); }
  eng::Sprite* eyes(int n) const { return eyes_.at(n - 1); }
  eng::Sprite* mouth(int n) const { return mouths_.at(n - 1); }
  eng::Sprite* wagonPicture(int n) const { return wagonPictures_.at(n - 1); }
  eng::Sprite* answer(int k) const { return answers_.at(k - 1); }
  // Home of answer slot k, after the shuffle.
  eng::Vec2 candidateHome(int k) const { return candidateHomes_.at(k - 1); }
  // The numbers 1 to 16 shuffled; element 0 is the train's picture, elements 0 to 3
  // are answer slots 1 to 4.
  const std::vector<int>& pictureOrder() const { return pictureOrder_; }
  int gapWagon() const { return gapWagon_; }
  // Slot of the answer picture being dragged; 0 when none.
  int heldItem() const { return heldItem_; }
  // The right picture has been placed; the rest of the view is the celebration.
  bool solved() const { return solved_; }
  // Where wagon n's picture stands now, in this layer's space (the train moves).
  eng::Vec2 wagonPicturePosition(int n) const;

 protected:
  void createContent() override;
  std::optional<Gesture> nextMove() const override;
  eng::Node* heldPiece() const override;
  void touchBegan() override;
  void touchMoved() override;
  void touchEnded() override;

 private:
  void createAll();
  void shuffleCandidateHomes();
  void shufflePictureOrder();
  void createTrain();
  void createAnswers();
  // Wagon n's picture is missing and the right picture covers where it stands.
  bool rightAnswerCovers(int n) const;
  void frownAtWrongAnswers();
  void acceptRightAnswer(int n);
  // 1.1 s after the right answer: the train leaves, the burst, the next view.
  void celebrate();
  void rollWheels();

  std::vector<eng::Vec2> candidateHomes_;
  std::vector<int> pictureOrder_;
  eng::Layer* trainLayer_ = nullptr;
  eng::Sprite* engine_ = nullptr;
  std::array<eng::Sprite*, kWagonCount> wagons_{};
  std::array<eng::Sprite*, kWheelCount> wheels_{};
  std::array<eng::Sprite*, kWagonCount> eyes_{};
  std::array<eng::Sprite*, kWagonCount> mouths_{};
  std::array<eng::Sprite*, kWagonCount> wagonPictures_{};
  std::array<eng::Sprite*, kAnswerCount> answers_{};
  int gapWagon_ = 1;
  int heldItem_ = 0;
  bool solved_ = false;
};

}  // namespace pp
