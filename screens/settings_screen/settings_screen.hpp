#pragma once
// The parents' settings screen, reached from the title screen's gear through the parents'
// gate: one row per play aid, each with a large chip for every choice it takes. A press
// on a chip stores that choice with the app's settings at once; the report button opens
// the weekly play report; the close button or the back key pops the screen, so the title
// screen beneath carries on.

#include <memory>
#include <string>
#include <vector>

#include "app/aids.hpp"
#include "engine/layers.hpp"
#include "toolkit/screen_input.hpp"

namespace eng {
class Label;
class Sprite;
}  // namespace eng

namespace pp {

class SettingsScreen : public eng::Layer {
 public:
  static std::unique_ptr<eng::Scene> scene();
  static std::unique_ptr<SettingsScreen> create();

  struct Chip {
    Aid aid;
    std::string choice;
    eng::Sprite* sprite;
    eng::Label* label;
  };

  float edgeOffset = 0;
  // Its opacity is the touch gate: touches are handled only at 255.
  eng::Sprite* closeButton = nullptr;
  eng::Sprite* reportButton = nullptr;  // opens the weekly report; opacity 255 takes a press
  std::vector<Chip> chips;              // row by row, choices in the aid table's order

 private:
  bool init();
  void createRows();
  void showChoices();
  void onTouchBegan(eng::Vec2 local);
  void pressChip(const Chip& chip);
  void openReport();
  void close();

  ScreenInput input_;
  bool closing_ = false;
};

}  // namespace pp
