#pragma once
// The parents' gate in front of more apps, rating and sharing. It names three digits
// as words; pressing them in order on the keypad performs the action and closes the
// gate, too many wrong presses close it without the action. It always leaves by
// popping itself, so the title screen beneath carries on.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/scene_helpers.hpp"
#include "engine/layers.hpp"
#include "engine/math.hpp"
#include "toolkit/screen_input.hpp"

namespace eng {
class Label;
class Sprite;
}  // namespace eng

namespace pp {

class ParentScreen : public ScreenView<ParentScreen> {
 public:
  // Action codes: 1 more apps, 2 rate, 3 share, 5 the parents' settings, 6 the end of a
  // play-time break, 7 clearing the play report; any other code performs nothing.
  static constexpr int kMoreApps = 1;
  static constexpr int kRateUs = 2;
  static constexpr int kShare = 3;
  static constexpr int kSettings = 5;
  static constexpr int kEndBreak = 6;  // the play-time limit's break is over
  static constexpr int kClearReport = 7;

  // The same gate in front of something else (the desktop's kiosk puts it before
  // quitting): passing it runs `passed` instead of a host action.
  static std::unique_ptr<eng::Scene> guardScene(std::function<void()> passed);

  // The ten number words in the language in use, the digit's index; the English words
  // when the translation's are not ten different words.
  static std::array<std::string, 10> numberWords();
  static bool distinctWords(const std::array<std::string, 10>& words);

  // Touch and back-key listeners at this screen's priority; input is live at once.
  void registerTouch();
  // Starts the gate over with the same three words, once; the second time it closes.
  void reSet();

  eng::Vec2 touchLocation;  // latest touch, in the screen's own coordinates
  float edgeOffset = 0;
  eng::ColorLayer* backdrop = nullptr;
  eng::Label* heading = nullptr;
  // Its opacity is the touch gate: touches are handled only at 255.
  eng::Sprite* closeButton = nullptr;
  int actionCode = 0;
  std::function<void()> onPassed;  // set: passing runs it in place of the action code
  // The three words in order; each label's tag is its digit.
  std::vector<eng::Label*> promptWords;
  // Dot k sits behind digit k on the keypad and carries tag k.
  std::vector<eng::Sprite*> digitDots;
  int found = 0;    // words matched so far
  int presses = 0;  // presses counted by the gate rule
  bool restarted = false;

 private:
  friend ScreenView<ParentScreen>;
  bool init(int code);
  void createHeading();
  void createKeypad();
  void createPromptWords();
  void createCloseButton();

  void onTouchBegan(eng::Vec2 local);
  void onBackKey();
  bool pressCloseButton();
  std::optional<int> digitAt(eng::Vec2 local) const;
  void pressDigit(int digit);
  void performAction();
  // Pops this scene, once however many ways out are taken in one frame, and pushes the
  // scene the passed gate leads to, if any.
  void close();

  ScreenInput input_;
  bool closing_ = false;
  std::unique_ptr<eng::Scene> leadsTo_;
  bool alsoPopBeneath_ = false;  // a passed break gate takes the break screen with it
};

}  // namespace pp
