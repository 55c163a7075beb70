// The parents' words in every shipped language: each catalogue is complete and its gate
// can be passed by reading its own words, every translated text is drawn with no
// missing letter, a catalogue whose number words repeat leaves the gate in English, and
// the settings screen's language list stores a choice and shows itself in it, and the
// weekly report opened from there speaks the language chosen.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "aid_fixture.hpp"
#include "app/language.hpp"
#include "app/local_clock.hpp"
#include "engine/label.hpp"
#include "engine/settings.hpp"
#include "engine/sprite.hpp"
#include "engine/translations.hpp"
#include "screens/break_screen/break_screen.hpp"
#include "screens/parent_screen/parent_screen.hpp"
#include "screens/report_screen/report_screen.hpp"
#include "screens/settings_screen/settings_screen.hpp"
#include "toolkit/random.hpp"

namespace pp {
namespace {

using testing::AidFixture;

constexpr const char* kEnglishWords[] = {"zero", "one", "two",   "three", "four",
                                         "five", "six", "seven", "eight", "nine"};
constexpr const char* kShipped[] = {"de", "el", "en", "es", "fr", "it",
                                    "nl", "pl", "pt", "ru", "tr", "uk"};

eng::Messages catalogue(const std::string& code) {
  std::ifstream in(std::string(PP_TEST_ASSETS_DIR) + "/po/" + code + ".po");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  const auto m = eng::parsePo(text, error);
  EXPECT_TRUE(m) << code << ".po: " << error;
  return m.value_or(eng::Messages{});
}

class Languages : public AidFixture {
 protected:
  Languages() { loadLanguages(); }
  ~Languages() override {
    clearLanguageOverride();
    eng::settings().setFloat(kLanguageKey, 0);
    eng::translations().use(eng::kEnglish);
  }
  void use(const std::string& code) {
    ASSERT_TRUE(setLanguageOverride(code)) << code;
    applyLanguage();
  }
  // The digit a word of the language in use stands for, as its catalogue says.
  static int digitOf(const std::string& word) {
    for (int d = 0; d < 10; ++d)
      if (eng::tr(kEnglishWords[d]) == word) return d;
    return -1;
  }
  ParentScreen* openGate() {
    headless.boot(testing::stubScene("Title"));
    eng::director().pushScene(ParentScreen::scene(ParentScreen::kMoreApps));
    headless.step();
    return top<ParentScreen>();
  }
};

TEST_F(Languages, TheTwelveLanguagesAreThereAndEachCatalogueIsComplete) {
  EXPECT_EQ(languageCodes(), std::vector<std::string>(std::begin(kShipped), std::end(kShipped)));
  // The English catalogue holds every text of the template as itself.
  const eng::Messages english = catalogue("en");
  ASSERT_GT(english.size(), 30u);
  for (const auto& [id, text] : english) EXPECT_EQ(id, text);
  std::set<std::string> ids;
  for (const auto& [id, text] : english) ids.insert(id);
  for (const char* code : kShipped) {
    std::set<std::string> translated;
    for (const auto& [id, text] : catalogue(code)) {
      translated.insert(id);
      // The same %s places, so a number is never lost or doubled.
      EXPECT_EQ(id.find("%s") == std::string::npos, text.find("%s") == std::string::npos)
          << code << ": " << id;
      // Not written out twice (a one-line copy left above its own wrapped lines).
      const std::size_t half = text.size() / 2;
      EXPECT_FALSE(half > 0 && text.size() % 2 == 0 && text.compare(0, half, text, half, half) == 0)
          << code << ": " << id << " -> " << text;
    }
    EXPECT_EQ(translated, ids) << code << ".po does not translate every text";
    EXPECT_NE(languageName(code), code == std::string("en") ? "" : "English") << code;
  }
}

TEST_F(Languages, EveryLanguagesGateIsPassedByReadingItsOwnWords) {
  for (const char* code : kShipped) {
    SCOPED_TRACE(code);
    use(code);
    host.calls.clear();
    ParentScreen* gate = openGate();
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->heading->text(), eng::tr("To Continue, press"));
    if (std::string(code) != "en") {
      EXPECT_NE(gate->heading->text(), "To Continue, press");
    }
    std::vector<int> digits;
    for (const eng::Label* word : gate->promptWords) {
      const int d = digitOf(word->text());
      ASSERT_GE(d, 0) << "'" << word->text() << "' is no number word of the catalogue";
      EXPECT_EQ(d, word->tag());
      digits.push_back(d);
    }
    for (int d : digits) {
      ASSERT_NE(top<ParentScreen>(), nullptr);
      headless.tap(centreOf(top<ParentScreen>()->digitDots[static_cast<std::size_t>(d)]));
    }
    headless.step();
    EXPECT_EQ(host.calls, std::vector<std::string>{"moreApps"});
    EXPECT_EQ(eng::director().sceneStackSize(), 1u);
  }
}

// "четыре" or "dziewięć" at the words' size is wider than the gap between two words.
TEST_F(Languages, LongNumberWordsShrinkToKeepClearOfTheirNeighbours) {
  for (const char* code : kShipped) {
    SCOPED_TRACE(code);
    use(code);
    seedPlatformRandom(25);
    std::set<int> seen;
    // Gates until every word has shown (a fixed seed: the same gates every run).
    for (int gate = 0; gate < 60 && seen.size() < 10; ++gate) {
      ParentScreen* screen = openGate();
      ASSERT_NE(screen, nullptr);
      const std::vector<eng::Label*>& words = screen->promptWords;
      for (std::size_t i = 0; i < words.size(); ++i) {
        seen.insert(words[i]->tag());
        EXPECT_TRUE(words[i]->drawsEveryLetter()) << words[i]->text();
        if (i + 1 < words.size()) {
          EXPECT_FALSE(words[i]->boundingBox().intersects(words[i + 1]->boundingBox()))
              << "'" << words[i]->text() << "' runs into '" << words[i + 1]->text() << "'";
        }
      }
    }
    EXPECT_EQ(seen.size(), 10u) << "the gates shown did not bring every word";
  }
}

TEST_F(Languages, EachCatalogueHasTenDifferentNumberWordsAndTheGateUsesThem) {
  for (const char* code : kShipped) {
    use(code);
    const std::array<std::string, 10> words = ParentScreen::numberWords();
    for (int d = 0; d < 10; ++d)
      EXPECT_EQ(words[static_cast<std::size_t>(d)], eng::tr(kEnglishWords[d])) << code;
    EXPECT_TRUE(ParentScreen::distinctWords(words)) << code;
  }
}

TEST_F(Languages, ACatalogueWhoseNumberWordsRepeatLeavesTheGateInEnglish) {
  const std::map<std::string, std::string> repeated = {
      {"zero", "null"}, {"one", "eins"}, {"two", "eins"}, {"To Continue, press", "Drücke"}};
  const std::map<std::string, std::string> blank = {{"zero", " "}};
  for (const auto& words : {blank, repeated}) {
    eng::translations().add("xx", eng::Messages(words.begin(), words.end()));
    eng::translations().use("xx");
    const std::array<std::string, 10> shown = ParentScreen::numberWords();
    for (int d = 0; d < 10; ++d) EXPECT_EQ(shown[static_cast<std::size_t>(d)], kEnglishWords[d]);
  }
  // The rest of the catalogue still counts.
  ParentScreen* gate = openGate();
  EXPECT_EQ(gate->heading->text(), "Drücke");
  for (const eng::Label* word : gate->promptWords)
    EXPECT_EQ(word->text(), kEnglishWords[word->tag()]);
}

// Every translated text, in the font the screens use, is drawn with every letter.
TEST_F(Languages, EveryTranslatedTextIsDrawnWithNoMissingLetter) {
  int drawn = 0;
  for (const char* code : kShipped) {
    for (const auto& [id, text] : catalogue(code)) {
      eng::Label label(text, "Marker Felt.ttf", 40);
      EXPECT_TRUE(label.drawsEveryLetter())
          << code << ": '" << text << "' in " << label.drawnFont();
      EXPECT_GT(label.textSize().width, 0) << code << ": " << text;
      ++drawn;
    }
  }
  EXPECT_GT(drawn, 12 * 30);
  // The check sees a missing letter: without the fallback font Cyrillic has none.
  eng::setFallbackFonts({});
  EXPECT_FALSE(eng::Label("ноль", "Marker Felt.ttf", 40).drawsEveryLetter());
  loadLanguages();
}

TEST_F(Languages, TheBreakScreenSpeaksTheLanguageInUse) {
  use("uk");
  headless.boot(BreakScreen::scene());
  std::set<std::string> texts;
  for (const auto& child : top<BreakScreen>()->children())
    if (const auto* label = dynamic_cast<const eng::Label*>(child.get())) {
      texts.insert(label->text());
      EXPECT_TRUE(label->drawsEveryLetter()) << label->text();
    }
  EXPECT_EQ(texts, (std::set<std::string>{"Час відпочити!", "Попроси дорослого, щоб грати далі"}));
}

// Every label under `node`, hidden ones too (the settings screen's list of languages).
void collectLabels(const eng::Node& node, std::vector<const eng::Label*>& out) {
  for (const auto& child : node.children()) {
    if (const auto* label = dynamic_cast<const eng::Label*>(child.get())) out.push_back(label);
    collectLabels(*child, out);
  }
}

// Every label of the screen on top, hidden ones too.
std::vector<const eng::Label*> labelsShown() {
  std::vector<const eng::Label*> labels;
  collectLabels(*eng::director().runningScene(), labels);
  return labels;
}

eng::Rect worldBox(const eng::Label& label) {
  const eng::Rect box = label.boundingBox();
  const eng::Vec2 low = label.parent()->convertToWorldSpace({box.minX(), box.minY()});
  const eng::Vec2 high = label.parent()->convertToWorldSpace({box.maxX(), box.maxY()});
  return {low.x, low.y, high.x - low.x, high.y - low.y};
}

void expectOnScreen(const std::string& code, const std::vector<const eng::Label*>& labels) {
  const eng::Size design = eng::director().designSize();
  for (const eng::Label* label : labels) {
    const eng::Rect box = worldBox(*label);
    EXPECT_TRUE(box.minX() >= 0 && box.minY() >= 0 && box.maxX() <= design.width &&
                box.maxY() <= design.height)
        << code << ": '" << label->text() << "' spans x " << box.minX() << " to " << box.maxX();
  }
}

// A translation longer than the English text stays on the screen, in every language.
TEST_F(Languages, TheParentsScreensTextsStayOnTheScreen) {
  const std::function<std::unique_ptr<eng::Scene>()> screens[] = {
      [] { return ParentScreen::scene(ParentScreen::kMoreApps); },
      [] { return SettingsScreen::scene(); },
      [] { return BreakScreen::scene(); },
  };
  for (const char* code : kShipped) {
    use(code);
    for (const auto& make : screens) {
      headless.boot(make());
      const std::vector<const eng::Label*> labels = labelsShown();
      ASSERT_GE(labels.size(), 2u);
      expectOnScreen(code, labels);
    }
  }
}

// The report's words stay on the screen and clear of each other in every language, and
// in a made-up one whose every word is far too long: a long text shrinks into its room.
// Its seven days ending on the 3rd of every other month show every month's name.
TEST_F(Languages, TheReportsTextsStayOnTheScreenAndClearOfEachOther) {
  constexpr const char* kLastDays[] = {"2027-01-03", "2027-03-03", "2027-05-03",
                                       "2027-07-03", "2027-09-03", "2027-11-03"};
  eng::Messages overlong;
  for (const char* english : {"What was played this week",
                              "Minutes of play each day",
                              "this week",
                              "in all",
                              "Clear the report",
                              "Mon",
                              "Tue",
                              "Wed",
                              "Thu",
                              "Fri",
                              "Sat",
                              "Sun",
                              "Jan",
                              "Feb",
                              "Mar",
                              "Apr",
                              "May",
                              "Jun",
                              "Jul",
                              "Aug",
                              "Sep",
                              "Oct",
                              "Nov",
                              "Dec"})
    overlong[english] = std::string(english) + " " + english + " " + english + "-" + english;
  eng::translations().add("xx", overlong);
  std::vector<std::string> codes(std::begin(kShipped), std::end(kShipped));
  codes.push_back("xx");
  for (const std::string& code : codes) {
    if (code == "xx")
      eng::translations().use(code);
    else
      use(code);
    std::set<std::string> shown;
    for (const char* last : kLastDays) {
      SCOPED_TRACE(code + " " + last);
      setLocalClockStart(*parseDayText(last) * kSecondsPerDay + 12 * 3600);
      headless.boot(ReportScreen::scene());
      std::vector<const eng::Label*> texts;  // the counts are numbers, the rest words
      for (const eng::Label* label : labelsShown()) {
        if (label->text().find_first_not_of("0123456789") == std::string::npos) continue;
        EXPECT_TRUE(label->drawsEveryLetter()) << label->text();
        texts.push_back(label);
        shown.insert(label->text());
      }
      ASSERT_GE(texts.size(), 5u + 2 * kReportDays);
      expectOnScreen(code, texts);
      // Texts side by side keep apart; a weekday stands over its date by design.
      for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
          const eng::Rect a = worldBox(*texts[i]), b = worldBox(*texts[j]);
          if (std::abs(a.midX() - b.midX()) < 0.5f) continue;
          EXPECT_FALSE(a.intersects(b))
              << "'" << texts[i]->text() << "' runs into '" << texts[j]->text() << "'";
        }
    }
    // Every word of the report is the catalogue's.
    for (const char* english : {"What was played this week", "Minutes of play each day",
                                "this week", "in all", "Clear the report", "Wed", "Sun"})
      EXPECT_EQ(shown.count(eng::tr(english)), 1u) << code << ": " << english;
    if (code != "en") {
      EXPECT_EQ(shown.count("What was played this week"), 0u) << code;
    }
  }
}

class LanguageList : public Languages {
 protected:
  SettingsScreen* screen() const { return top<SettingsScreen>(); }
  const SettingsScreen::LanguageChip* chipFor(const std::string& code) const {
    for (const auto& c : screen()->languageChips)
      if (c.code == code) return &c;
    return nullptr;
  }
  std::string chipText(Aid aid, const std::string& choice) const {
    for (const auto& c : screen()->chips)
      if (c.aid == aid && c.choice == choice) return c.label->text();
    return {};
  }
};

TEST_F(LanguageList, AChosenLanguageIsStoredAndTheScreenShowsItselfInIt) {
  use("en");
  clearLanguageOverride();
  headless.boot(SettingsScreen::scene());
  EXPECT_EQ(screen()->languageLabel->text(), "English");
  EXPECT_FALSE(screen()->languageList->isVisible());
  ASSERT_EQ(screen()->languageChips.size(), std::size(kShipped));
  for (const auto& c : screen()->languageChips) EXPECT_EQ(c.label->text(), languageName(c.code));

  headless.tap(centreOf(screen()->languageButton));
  headless.step();
  ASSERT_TRUE(screen()->languageList->isVisible());
  // The list covers the screen: a chip of a row beneath it does not take the press.
  headless.tap(centreOf(chipFor("de")->sprite));
  headless.step();
  EXPECT_FALSE(screen()->languageList->isVisible());
  EXPECT_EQ(languageChoice(), "de");
  EXPECT_EQ(eng::translations().language(), "de");
  EXPECT_EQ(screen()->languageLabel->text(), "Deutsch");
  EXPECT_EQ(chipText(Aid::TapToMove, "off"), "aus");
  EXPECT_EQ(chipText(Aid::HintHand, "8"), "8 s");
  EXPECT_EQ(chipText(Aid::PlayLimit, "20"), "20 min");
  EXPECT_EQ(aidChoice(Aid::TapToMove), "off");

  // A press beside the chips closes the list and keeps the language.
  headless.tap(centreOf(screen()->languageButton));
  headless.step();
  headless.tap({512, 30});
  headless.step();
  EXPECT_FALSE(screen()->languageList->isVisible());
  EXPECT_EQ(languageChoice(), "de");
  // So does the back key, and the screen stays.
  headless.tap(centreOf(screen()->languageButton));
  headless.step();
  headless.back();
  headless.advance(0.5);
  ASSERT_NE(screen(), nullptr);
  EXPECT_FALSE(screen()->languageList->isVisible());

  // A new run reads the stored choice, whatever the system says.
  eng::translations().use(eng::kEnglish);
  applyLanguage();
  EXPECT_EQ(eng::translations().language(), "de");
  headless.boot(SettingsScreen::scene());
  EXPECT_EQ(screen()->languageLabel->text(), "Deutsch");
  EXPECT_EQ(chipText(Aid::TapToMove, "on"), "an");
}

// The report is opened from the settings screen after a language is chosen there, and
// follows the language in use while it is open.
TEST_F(LanguageList, TheReportOpenedAfterAChoiceSpeaksTheLanguageChosen) {
  use("en");
  clearLanguageOverride();
  auto reportTexts = [] {
    std::set<std::string> texts;
    for (const eng::Label* label : labelsShown()) texts.insert(label->text());
    return texts;
  };
  headless.boot(SettingsScreen::scene());
  headless.tap(centreOf(screen()->languageButton));
  headless.step();
  headless.tap(centreOf(chipFor("fr")->sprite));
  headless.step();
  headless.tap(centreOf(screen()->reportButton));
  headless.step();
  ASSERT_NE(top<ReportScreen>(), nullptr);
  // The fixture's week ends on Monday 4 January.
  std::set<std::string> texts = reportTexts();
  for (const char* french :
       {"Ce qui a été joué cette semaine", "Minutes de jeu par jour", "semaine", "en tout",
        "Effacer le bilan", "lun.", "mar.", "dim.", "29 déc.", "4 janv."})
    EXPECT_EQ(texts.count(french), 1u) << french;
  EXPECT_EQ(texts.count("What was played this week"), 0u);

  eng::translations().use("de");
  headless.step();
  texts = reportTexts();
  for (const char* german :
       {"Was diese Woche gespielt wurde", "Bericht löschen", "Mo", "So", "29 Dez.", "4 Jan."})
    EXPECT_EQ(texts.count(german), 1u) << german;
  EXPECT_EQ(texts.count("Effacer le bilan"), 0u);
}

TEST_F(LanguageList, EnglishAtEveryLengthShowsTheSettingsTextsAsTheyWere) {
  use("en");
  headless.boot(SettingsScreen::scene());
  EXPECT_EQ(chipText(Aid::TapToMove, "off"), "off");
  EXPECT_EQ(chipText(Aid::HintHand, "15"), "15 s");
  EXPECT_EQ(chipText(Aid::PlayLimit, "30"), "30 min");
}

}  // namespace
}  // namespace pp
