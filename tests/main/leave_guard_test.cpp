// Leaving the program through the harness, with the window's close request injected:
// in a window it asks the title screen's Stay / Leave popup; in kiosk mode the close
// request and the title screen's exit popup both wait for the parents' gate.

#include "main/leave_guard.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "app/globals.hpp"
#include "app_fixture.hpp"
#include "engine/director.hpp"
#include "engine/label.hpp"
#include "engine/sprite.hpp"
#include "screens/parent_screen/parent_screen.hpp"
#include "screens/screens.hpp"

namespace pp::program {
namespace {

using pp::testing::AppFixture;

constexpr double kOnTitleScreen = 6.0;  // the title screen is up and takes the back key

class LeaveTest : public AppFixture {
 protected:
  ~LeaveTest() override {
    app.reset();
    desktop.reset();
  }

  // The real app on the title screen, with the desktop host asking every popup.
  void launch(bool kiosk) {
    registerScreens();
    DesktopHost::Options o;
    o.popup = PopupMode::Ask;
    o.picturesDir = headless.dataDir();
    o.openUrl = [](const std::string&) { return true; };
    if (kiosk) o.guardQuit = parentsGateBeforeQuit();
    desktop = std::make_unique<DesktopHost>(std::move(o));
    desktop->install();
    app = std::make_unique<ProgramApp>(*desktop);
    ASSERT_TRUE(headless.launch(*app));
    headless.advanceTo(kOnTitleScreen);
    ASSERT_EQ(runningLayerName(), "MainScreen");
  }

  static std::string runningLayerName() {
    const eng::Scene* s = eng::director().runningScene();
    return s && !s->children().empty() ? s->children()[0]->name : "";
  }
  // The parents' gate guarding a quit, when it is the running scene.
  static ParentScreen* quitGate() {
    const eng::Scene* s = eng::director().runningScene();
    if (!s || s->children().empty()) return nullptr;
    auto* gate = dynamic_cast<ParentScreen*>(s->children()[0].get());
    return gate && gate->onPassed ? gate : nullptr;
  }
  void pressDigit(int digit) {
    const eng::Node& dot = *quitGate()->digitDots[static_cast<std::size_t>(digit)];
    headless.tap(dot.parent()->convertToWorldSpace(dot.position()));
  }
  // Three presses: each the digit of the next word to match, or one off it.
  void answerGate(bool right) {
    for (int i = 0; i < 3 && quitGate(); ++i) {
      const ParentScreen& gate = *quitGate();
      const int digit = gate.promptWords[static_cast<std::size_t>(gate.found)]->tag();
      pressDigit(right ? digit : (digit + 1) % 10);
    }
  }
  // Runs a few frames: answers are carried out a frame or two after they are given.
  void settle() {
    for (int i = 0; i < 3 && !eng::director().hasEnded(); ++i) headless.step();
  }

  std::unique_ptr<DesktopHost> desktop;
  std::unique_ptr<ProgramApp> app;
};

TEST_F(LeaveTest, InAWindowClosingAsksStayOrLeave) {
  launch(false);
  headless.requestClose();
  EXPECT_TRUE(desktop->popupPending());
  EXPECT_FALSE(eng::director().hasEnded());
  ASSERT_TRUE(desktop->answerPopup(false));  // Stay
  settle();
  EXPECT_FALSE(eng::director().hasEnded());
  EXPECT_EQ(runningLayerName(), "MainScreen");

  headless.requestClose();
  ASSERT_TRUE(desktop->answerPopup(true));  // Leave
  settle();
  EXPECT_TRUE(eng::director().hasEnded());
  EXPECT_FALSE(firstTime("scene", "ParentScreen"));  // no gate outside kiosk mode
}

TEST_F(LeaveTest, InKioskModeClosingWaitsForTheParentsAnswer) {
  launch(true);
  headless.requestClose();
  ASSERT_NE(quitGate(), nullptr);
  EXPECT_FALSE(desktop->popupPending());  // no Stay / Leave popup a child could click
  const std::size_t depth = eng::director().sceneStackSize();
  headless.requestClose();  // more requests are answered by the gate already showing
  headless.requestClose();
  EXPECT_EQ(eng::director().sceneStackSize(), depth);

  answerGate(true);
  settle();
  EXPECT_TRUE(eng::director().hasEnded());
}

TEST_F(LeaveTest, InKioskModeAWrongAnswerOrTheBackKeyKeepsPlaying) {
  launch(true);
  headless.requestClose();
  ASSERT_NE(quitGate(), nullptr);
  answerGate(false);
  settle();
  EXPECT_EQ(quitGate(), nullptr);
  EXPECT_EQ(runningLayerName(), "MainScreen");

  headless.requestClose();
  ASSERT_NE(quitGate(), nullptr);
  headless.back();
  headless.advance(1);
  EXPECT_EQ(runningLayerName(), "MainScreen");
  EXPECT_FALSE(eng::director().hasEnded());
}

TEST_F(LeaveTest, InKioskModeTheTitleScreensLeavePopupAlsoWaitsForTheGate) {
  launch(true);
  headless.back();  // the title screen's own way out
  ASSERT_TRUE(desktop->popupPending());
  ASSERT_TRUE(desktop->answerPopup(true));
  settle();
  EXPECT_FALSE(eng::director().hasEnded());
  ASSERT_NE(quitGate(), nullptr);
  EXPECT_FALSE(firstTime("callback", "callBackOnKeyBack"));

  answerGate(true);
  settle();
  EXPECT_TRUE(firstTime("callback", "callBackOnKeyBack"));  // the popup's call-back, then
  EXPECT_TRUE(eng::director().hasEnded());
}

}  // namespace
}  // namespace pp::program
