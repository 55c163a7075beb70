#pragma once
// The parents' settings screen, reached from the title screen's gear through the parents'
// gate: one row per play aid, each with a large chip for every choice it takes. A press
// on a chip stores that choice with the app's settings at once; the report button opens
// the weekly play report; the close button or the back key pops the screen, so the title
// screen beneath carries on. A chip in the top corner names the language the parents'
// words are in; it opens a list of the languages there are, and a press on one stores it
// and shows this screen in it.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/aids.hpp"
#include "app/scene_helpers.hpp"
#include "engine/layers.hpp"
#include "toolkit/screen_input.hpp"

namespace eng {
class Label;
class Sprite;
}  // namespace eng

namespace pp {

class SettingsScreen : public ScreenView<SettingsScreen> {
 public:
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

  struct LanguageChip {
    std::string code;
    eng::Sprite* sprite;
    eng::Label* label;
  };
  eng::Sprite* languageButton = nullptr;  // names the language in use; opens the list
  eng::Label* languageLabel = nullptr;
  eng::Node* languageList = nullptr;  // shown while a language is being chosen
  std::vector<LanguageChip> languageChips;

 private:
  friend ScreenView<SettingsScreen>;
  bool init();
  void createRows();
  void createLanguageChoice();
  void showChoices();
  // Every text again in the language in use.
  void showTexts();
  void showLanguageList(bool shown);
  bool pressInLanguageList(eng::Vec2 local);
  void onTouchBegan(eng::Vec2 local);
  void pressChip(const Chip& chip);
  void openReport();
  void close();

  eng::Label* heading_ = nullptr;
  eng::Label* reportLabel_ = nullptr;
  std::vector<std::pair<Aid, eng::Label*>> rowTitles_;
  ScreenInput input_;
  bool closing_ = false;
};

}  // namespace pp
