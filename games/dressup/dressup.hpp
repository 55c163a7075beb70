#pragma once
// The dress-up game: a figure on a stage, a scrolling list of 15 figures on the left,
// a panel of four clothing categories with five variants each on the right. Wearing
// something of every category once celebrates, turns the Menu button into the
// pulsing Back picture and brings up the Camera. One view; there is no next one.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.hpp"
#include "toolkit/mini_game.hpp"

namespace eng {
class Layer;
class ScrollView;
class Sprite;
}  // namespace eng

namespace pp {

class Dressup : public GameView<Dressup> {
 public:
  static constexpr int kFigureCount = 15;
  static constexpr int kCategoryCount = 4;
  static constexpr int kVariantCount = 5;
  static constexpr int kPanelButtonCount = 5;
  // The right panel's tag in category mode; a panel button's tag when nothing of its
  // category is worn.
  static constexpr int kCategoryMode = 10;
  static constexpr int kNothingWorn = 10;
  // A finger that moved this far from where it began scrolled the list.
  static constexpr float kScrollMove = 20;

  Dressup();

  void createItem();
  void setItems(int figure);
  void createLPanel();
  void createRPanel();
  void setRPanel(int mode);
  void checkViewDone();

  // Read-only views of the game's state; the scene graph owns the sprites.
  const std::vector<std::string>& figureList() const { return figureList_; }
  eng::Layer* dressLayer() const { return dressLayer_; }
  eng::Sprite* figure() const { return figure_; }
  // Slot 1 to 4 holds the worn item of category 0 to 3.
  eng::Sprite* slot(int number) const { return slots_.at(number - 1); }
  eng::Sprite* leftPanel() const { return leftPanel_; }
  eng::ScrollView* listView() const { return listView_; }
  eng::Layer* listContainer() const { return listContainer_; }
  eng::Sprite* listEntry(int i) const { return listEntries_.at(i); }
  eng::Sprite* rightPanel() const { return rightPanel_; }
  eng::Sprite* closeButton() const { return closeButton_; }
  eng::Sprite* panelButton(int i) const { return panelButtons_.at(i); }
  // Flags 0-3: the category has been worn at least once; flag 4: celebrated.
  const std::array<unsigned char, 5>& doneFlags() const { return done_; }
  eng::Vec2 touchStart() const { return touchStart_; }
  float largestMove() const { return largestMove_; }

 protected:
  void createContent() override;
  // Never asked for: the view is not replaced when it is complete.
  std::optional<Gesture> nextMove() const override;
  void touchStarted() override;
  void touchBegan() override;
  void touchMoved() override;
  void touchEnded() override;
  void cameraPressed() override;
  std::vector<eng::Node*> keptOutOfSnapshot() const override;

 private:
  bool pressClose(eng::Vec2 inPanel);
  bool pressPanelButton(eng::Vec2 inPanel);
  void chooseVariant(int category, int variant);
  void selectFigure(int entry);
  // The list entry under a point of this layer that is not the selected one, or -1.
  int selectableEntryAt(eng::Vec2 layerPoint) const;
  void celebrate();
  bool panelAnimating() const;

  std::vector<std::string> figureList_;
  eng::Layer* dressLayer_ = nullptr;
  eng::Sprite* figure_ = nullptr;
  std::array<eng::Sprite*, kCategoryCount> slots_{};
  eng::Sprite* leftPanel_ = nullptr;
  eng::ScrollView* listView_ = nullptr;
  eng::Layer* listContainer_ = nullptr;
  std::array<eng::Sprite*, kFigureCount> listEntries_{};
  eng::Sprite* rightPanel_ = nullptr;
  eng::Sprite* closeButton_ = nullptr;
  std::array<eng::Sprite*, kPanelButtonCount> panelButtons_{};
  std::array<unsigned char, 5> done_{};
  eng::Vec2 touchStart_;
  float largestMove_ = 0;
};

}  // namespace pp
