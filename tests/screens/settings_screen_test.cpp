// The parents' settings screen: reached from the title screen's gear only through the
// parents' gate, every choice stored with the app's settings as it is pressed and read
// back after a restart, damaged or unknown stored values read as the defaults, and the
// command line's choices for one run.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "aid_fixture.hpp"
#include "app/aids.hpp"
#include "contrast.hpp"
#include "engine/label.hpp"
#include "engine/settings.hpp"
#include "engine/sprite.hpp"
#include "screens/main_screen/main_screen.hpp"
#include "screens/parent_screen/parent_screen.hpp"
#include "screens/screens.hpp"
#include "screens/settings_screen/settings_screen.hpp"

namespace pp {
namespace {

using testing::AidFixture;

class Settings : public AidFixture {
 protected:
  Settings() {
    registerScreens();
    registerStubs({kLevelScreen});
  }
  // The title screen, its gear pressed once input is live.
  void pressGear() {
    headless.boot(MainScreen::scene());
    headless.advance(2.5);
    headless.tap(centreOf(top<MainScreen>()->settingsButton));
    headless.step();
  }
  SettingsScreen::Chip chip(Aid aid, const std::string& choice) {
    for (const auto& c : top<SettingsScreen>()->chips)
      if (c.aid == aid && c.choice == choice) return c;
    ADD_FAILURE() << "no chip " << choice;
    return {};
  }
};

TEST_F(Settings, TheGearLeadsToTheSettingsScreenOnlyThroughTheGate) {
  pressGear();
  ASSERT_NE(top<ParentScreen>(), nullptr);
  EXPECT_EQ(top<ParentScreen>()->actionCode, ParentScreen::kSettings);
  answerGate(true);
  ASSERT_NE(top<SettingsScreen>(), nullptr);
  EXPECT_EQ(eng::director().sceneStackSize(), 2u);  // over the title screen, gate gone
  EXPECT_TRUE(host.calls.empty());
  headless.tap(centreOf(top<SettingsScreen>()->closeButton));
  headless.advance(0.5);  // the close button's pulse, then the pop
  EXPECT_EQ(eng::director().sceneStackSize(), 1u);
  EXPECT_NE(top<MainScreen>(), nullptr);

  pressGear();
  answerGate(false);
  EXPECT_EQ(top<SettingsScreen>(), nullptr);
  EXPECT_NE(top<MainScreen>(), nullptr);
  EXPECT_EQ(eng::director().sceneStackSize(), 1u);
}

TEST_F(Settings, EveryAidIsOffUntilChosenAndAChoiceIsStoredAtOnceAndSurvivesARestart) {
  headless.boot(SettingsScreen::scene());
  for (const AidInfo& info : aidTable()) EXPECT_EQ(aidChoice(info.aid), "off") << info.key;
  // One chip is lit per row: the one in force.
  EXPECT_EQ(chip(Aid::HintHand, "off").sprite->color(), (eng::Color3{46, 125, 50}));
  EXPECT_NE(chip(Aid::HintHand, "8").sprite->color(), (eng::Color3{46, 125, 50}));

  const std::pair<Aid, const char*> presses[] = {{Aid::HintHand, "15"},
                                                 {Aid::PlayLimit, "20"},
                                                 {Aid::TapToMove, "on"},
                                                 {Aid::ColourPatterns, "on"},
                                                 {Aid::RememberSound, "on"}};
  for (auto [aid, choice] : presses) {
    headless.tap(centreOf(chip(aid, choice).sprite));
    headless.advance(0.4);
    EXPECT_EQ(aidChoice(aid), choice);
    EXPECT_EQ(chip(aid, choice).sprite->color(), (eng::Color3{46, 125, 50}));
    EXPECT_NE(chip(aid, "off").sprite->color(), (eng::Color3{46, 125, 50}));
  }
  EXPECT_EQ(hintHandSeconds(), 15);
  EXPECT_EQ(playLimitMinutes(), 20);

  // A restart: the store reads its file again, and the values are all still there.
  const std::string file = eng::settings().file();
  eng::settings().setFile(file);
  for (auto [aid, choice] : presses) EXPECT_EQ(aidChoice(aid), choice);
  eng::settings().setFile(file + ".other");  // a store without the file: defaults again
  for (const AidInfo& info : aidTable()) EXPECT_EQ(aidChoice(info.aid), "off");
}

TEST_F(Settings, AStoredValueAnAidDoesNotTakeReadsAsItsDefault) {
  eng::Settings& s = eng::settings();
  s.setFloat("aid-hint-hand", 9);          // not one of off / 8 / 15
  s.setFloat("aid-play-limit", -10);       // nor off / 10 / 20 / 30
  s.setFloat("aid-tap-to-move", 1);        // a number where a switch belongs
  s.setBool("aid-colour-patterns", true);  // a good one beside them
  EXPECT_EQ(aidChoice(Aid::HintHand), "off");
  EXPECT_EQ(aidChoice(Aid::PlayLimit), "off");
  EXPECT_EQ(aidChoice(Aid::TapToMove), "off");
  EXPECT_EQ(aidChoice(Aid::ColourPatterns), "on");
  // A damaged file is no store at all.
  s.flush();
  { std::ofstream(s.file(), std::ios::app) << "aid-hint-hand=float:8\n"; }
  s.setFile(s.file());
  EXPECT_EQ(aidChoice(Aid::ColourPatterns), "off");
  EXPECT_EQ(aidChoice(Aid::HintHand), "off");
}

TEST_F(Settings, CommandLineChoicesHoldForTheRunUntilAParentChoosesAgain) {
  struct Bad {
    const char* text;
    const char* says;
  };
  const Bad bad[] = {{"hint-hand=9", "bad value '9' for setting hint-hand (off|8|15)"},
                     {"tap-to-move=yes", "bad value 'yes' for setting tap-to-move (off|on)"},
                     {"sparkles=on", "unknown setting 'sparkles=on'"},
                     {"hint-hand", "unknown setting 'hint-hand'"},
                     {"hint-hand=8,", "unknown setting ''"},
                     {"", "unknown setting ''"}};
  for (const Bad& b : bad) {
    std::string error;
    EXPECT_FALSE(parseAidChoices(b.text, error)) << b.text;
    EXPECT_EQ(error, b.says);
  }
  std::string error;
  const auto good = parseAidChoices(
      "hint-hand=8,play-limit=10,tap-to-move=on,colour-patterns=on,remember-sound=on,"
      "play-limit=30",
      error);
  ASSERT_TRUE(good) << error;
  setAidOverrides(*good);
  EXPECT_EQ(hintHandSeconds(), 8);
  EXPECT_EQ(playLimitMinutes(), 30);  // the later pair wins
  for (Aid a : {Aid::TapToMove, Aid::ColourPatterns, Aid::RememberSound}) EXPECT_TRUE(aidOn(a));
  EXPECT_FALSE(eng::settings().has("aid-hint-hand"));  // nothing is stored by the flag

  headless.boot(SettingsScreen::scene());
  EXPECT_EQ(chip(Aid::HintHand, "8").sprite->color(), (eng::Color3{46, 125, 50}));
  headless.tap(centreOf(chip(Aid::HintHand, "off").sprite));
  headless.step();
  EXPECT_EQ(hintHandSeconds(), 0);
  EXPECT_TRUE(eng::settings().has("aid-hint-hand"));
}

// Every chip's word reads on its chip, chosen or not: the white chip picture takes
// the chip's colour, and the word keeps 3:1 contrast or better against it.
TEST_F(Settings, EveryChipsWordStandsOutFromItsChip) {
  headless.boot(SettingsScreen::scene());
  const auto& chips = top<SettingsScreen>()->chips;
  ASSERT_FALSE(chips.empty());
  bool sawChosen = false, sawOther = false;
  for (const auto& c : chips) {
    const eng::Color3 fill = c.sprite->color(), word = c.label->textColor();
    (aidChoice(c.aid) == c.choice ? sawChosen : sawOther) = true;
    EXPECT_GE(testing::contrastRatio(testing::fromBytes(fill.r, fill.g, fill.b),
                                     testing::fromBytes(word.r, word.g, word.b)),
              3.0)
        << c.choice << " of aid " << static_cast<int>(c.aid);
  }
  EXPECT_TRUE(sawChosen && sawOther) << "both kinds of chip are measured";
}

}  // namespace
}  // namespace pp
