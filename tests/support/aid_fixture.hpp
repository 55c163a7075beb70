#pragma once
// What the tests of the parents' aids share: choosing aids for a test (every aid is off
// again afterwards), finding the running screen, tapping a node, answering the gate.

#include <gtest/gtest.h>

#include <string>

#include "app/aids.hpp"
#include "app_fixture.hpp"
#include "engine/director.hpp"
#include "engine/label.hpp"
#include "engine/sprite.hpp"
#include "screens/parent_screen/parent_screen.hpp"

namespace pp::testing {

// `--settings` text for the test's run; a bad text fails the test.
inline void chooseAids(const std::string& text) {
  clearAidOverrides();
  std::string error;
  const auto choices = parseAidChoices(text, error);
  ASSERT_TRUE(choices) << error;
  setAidOverrides(*choices);
}

class AidFixture : public AppFixture {
 public:
  AidFixture() {
    isIphone5 = true;  // as at every launch: the squeezed layout is the real one
    clearAidOverrides();
  }
  ~AidFixture() override { clearAidOverrides(); }

  template <class Screen>
  Screen* top() const {
    eng::Scene* s = eng::director().runningScene();
    return s && !s->children().empty() ? dynamic_cast<Screen*>(s->children()[0].get()) : nullptr;
  }
  // The middle of a node's box in design points of the screen, where a finger taps it.
  static eng::Vec2 centreOf(const eng::Node* n) {
    const eng::Rect box = n->boundingBox();
    return n->parent()->convertToWorldSpace({box.midX(), box.midY()});
  }
  // Answers the parents' gate on top: every word right, or three wrong digits.
  void answerGate(bool right) {
    for (int i = 0; i < 3 && top<ParentScreen>(); ++i) {
      ParentScreen* g = top<ParentScreen>();
      const int word = g->promptWords[static_cast<std::size_t>(right ? g->found : 0)]->tag();
      const int digit = right ? word : (word + 1) % 10;
      headless.tap(centreOf(g->digitDots[static_cast<std::size_t>(digit)]));
    }
    headless.step();
  }
};

}  // namespace pp::testing
