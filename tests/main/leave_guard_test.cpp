// Leaving the program through the harness, with the window's close request injected:
// in a window it asks the title screen's Stay / Leave popup; in kiosk mode the close
// request and the title screen's exit popup both wait for the parents' gate. The
// question the app draws for the popup: its hold rule on the virtual clock, its keys,
// and its way into the kiosk's gate.

#include "main/leave_guard.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>

#include "app/globals.hpp"
#include "app_fixture.hpp"
#include "engine/actions.hpp"
#include "engine/director.hpp"
#include "engine/label.hpp"
#include "engine/sprite.hpp"
#include "host/leave_question.hpp"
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

  // The real app on the title screen, with the desktop host asking every popup (with
  // `question`, by the app's own question, as the program does).
  void launch(bool kiosk, bool question = false) {
    registerScreens();
    DesktopHost::Options o;
    o.popup = PopupMode::Ask;
    o.showQuestion = question;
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
  // The question up over the scene, or null.
  static LeaveQuestion* question() {
    return eng::director().overlayUp() ? dynamic_cast<LeaveQuestion*>(eng::director().overlay())
                                       : nullptr;
  }
  // The title screen's back key asks; the question is up from the next frame.
  void ask() {
    headless.back();
    headless.step();
    ASSERT_NE(question(), nullptr);
    ASSERT_TRUE(desktop->popupPending());
  }
  // A press on Leave let go after `seconds` (0: down and up in one frame), or kept on
  // when `release` is false. Returns the frame time the press began at.
  double pressLeave(double seconds, bool release = true) {
    const eng::Vec2 at = question()->leavePoint();
    if (seconds == 0) {
      headless.tap(at);
      return headless.now();
    }
    headless.down(at);
    const double began = headless.now();
    // headless.up delivers in the frame it steps to: the release lands at `seconds`.
    headless.advanceTo(began + seconds - eng::Headless::kFrame);
    if (release && question()) headless.up(at);
    return began;
  }
  void key(eng::KeyCode code, bool press = true) {
    using K = eng::Director::InputEvent::Kind;
    if (press) eng::director().postInput({K::KeyPressed, 0, {}, code});
    eng::director().postInput({K::KeyReleased, 0, {}, code});
    headless.step();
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

struct HoldCase {
  const char* what;
  double seconds;  // how long Leave is pressed (0: a tap)
  bool leaves;
};

class HoldRule : public LeaveTest, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(HoldRule, LeaveAnswersOnlyAPressHeldForOneAndAHalfSeconds) {
  const HoldCase& c = GetParam();
  launch(false, true);
  ask();
  EXPECT_TRUE(question()->quits());  // the title screen's Leave ends the app
  const double began = pressLeave(c.seconds, !c.leaves);
  if (c.leaves) {
    // One frame short of the hold: nearly full, still asking.
    EXPECT_TRUE(desktop->popupPending());
    EXPECT_GT(question()->holdProgress(), 0.98f);
    headless.step();
    EXPECT_NEAR(headless.now() - began, LeaveQuestion::kHoldSeconds, 1e-9);
    EXPECT_FALSE(desktop->popupPending());  // answered while still held
    EXPECT_EQ(question(), nullptr);
    settle();
    EXPECT_TRUE(eng::director().hasEnded());
    return;
  }
  headless.advance(3);
  EXPECT_TRUE(desktop->popupPending()) << c.what;
  ASSERT_NE(question(), nullptr) << c.what;
  EXPECT_EQ(question()->holdProgress(), 0.f);  // the fill went back
  EXPECT_FALSE(eng::director().hasEnded());
  // The question still answers: a tap on Stay.
  headless.tap(question()->stayPoint());
  EXPECT_FALSE(desktop->popupPending());
}

INSTANTIATE_TEST_SUITE_P(Presses, HoldRule,
                         ::testing::Values(HoldCase{"a tap", 0, false},
                                           HoldCase{"a short press", 0.3, false},
                                           HoldCase{"let go at 1.4 s", 1.4, false},
                                           HoldCase{"held to 1.5 s", 1.5, true}));

TEST_F(LeaveTest, TheSceneBeneathTheQuestionHoldsStillUntilItIsAnswered) {
  launch(false, true);
  ask();
  // A mover of the test's own on the title screen.
  eng::Node* title = eng::director().runningScene()->children()[0].get();
  eng::Node* moving = title->addChild(std::make_unique<eng::Node>());
  moving->runAction(eng::moveBy(4, {400, 0}));
  const eng::Vec2 before = moving->position();
  headless.advance(2);
  EXPECT_EQ(moving->position(), before);
  headless.tap(question()->stayPoint());
  headless.advance(1);
  EXPECT_NEAR(moving->positionX(), before.x + 100, 2);
}

TEST_F(LeaveTest, ATapAwayFromLeaveOrAnyKeyAnswersStay) {
  struct Way {
    const char* what;
    std::function<void()> act;
  };
  const Way ways[] = {
      {"a tap on Stay", [this] { headless.tap(question()->stayPoint()); }},
      {"a tap on the dimmed scene",
       [this] {
         headless.tap({60, 700});
       }},
      {"the back key", [this] { headless.back(); }},
      {"Enter", [this] { key(eng::KeyCode::Enter); }},
      {"a letter", [this] { key(eng::KeyCode::Other); }},
  };
  launch(false, true);
  for (const Way& w : ways) {
    SCOPED_TRACE(w.what);
    headless.advance(1.5);  // the title takes the back key again
    ask();
    w.act();
    EXPECT_FALSE(desktop->popupPending());
    EXPECT_EQ(question(), nullptr);
    settle();
    EXPECT_FALSE(eng::director().hasEnded());
    EXPECT_EQ(runningLayerName(), "MainScreen");
  }
}

TEST_F(LeaveTest, PressesThatAreNotAnAnswerKeepTheQuestionUp) {
  launch(false, true);
  ask();
  // The release of a key pressed before the question came up (the key that asked it).
  key(eng::KeyCode::Other, false);
  EXPECT_TRUE(desktop->popupPending());
  // A press that slides off Leave lets go of it; its release answers nothing.
  const eng::Vec2 leave = question()->leavePoint();
  headless.down(leave);
  headless.advance(0.5);
  headless.move(question()->stayPoint());
  headless.advance(2);
  EXPECT_EQ(question()->holdProgress(), 0.f);
  headless.up(question()->stayPoint());
  EXPECT_TRUE(desktop->popupPending());
  EXPECT_FALSE(eng::director().hasEnded());
}

TEST_F(LeaveTest, InKioskModeLeaveHeldOnTheQuestionOpensTheParentsGate) {
  launch(true, true);
  ask();
  pressLeave(LeaveQuestion::kHoldSeconds, false);
  headless.step();
  settle();
  EXPECT_EQ(question(), nullptr);
  EXPECT_FALSE(eng::director().hasEnded());
  ASSERT_NE(quitGate(), nullptr);
  answerGate(true);
  settle();
  EXPECT_TRUE(eng::director().hasEnded());
}

TEST_F(LeaveTest, AWindowCloseWhileAGameQuestionIsUpMakesItsLeaveAQuit) {
  launch(false, true);
  keyBackPopupAction = 10;  // as a game sets it
  headless.back();
  headless.step();
  ASSERT_NE(question(), nullptr);
  EXPECT_FALSE(question()->quits());
  headless.requestClose();
  EXPECT_TRUE(question()->quits());
  pressLeave(LeaveQuestion::kHoldSeconds, false);
  headless.step();
  settle();
  EXPECT_TRUE(eng::director().hasEnded());
  EXPECT_FALSE(firstTime("callback", "callBackOnKeyBack"));  // the close's quit, not a route
}

}  // namespace
}  // namespace pp::program
