// The games list (app/game_list.hpp) is the one place a game is named: every built game
// is in it and in everything derived from it, and what is written down beside it (the
// art script's data file, the picker's pictures, each game's folder and tests, the texts
// that count the games) agrees with it. Adding a game without one of those fails here.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_list.hpp"
#include "app/routes.hpp"
#include "engine/director.hpp"
#include "engine/sprite.hpp"
#include "game_fixture.hpp"
#include "games/games.hpp"
#include "screens/level_screen/level_screen.hpp"

namespace pp::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kRoot = PP_SOURCE_DIR;

std::string readText(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// "HiddenShape" -> "hidden_shape": the folder a game lives in.
std::string folderOf(const std::string& name) {
  std::string folder;
  for (char c : name) {
    if (std::isupper(static_cast<unsigned char>(c)) && !folder.empty()) folder += '_';
    folder += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return folder;
}

struct CsvRow {
  int code;
  std::string name;
  float x, y;
};

std::vector<CsvRow> csvRows() {
  std::ifstream in(kRoot / "games" / "games.csv");
  std::vector<CsvRow> rows;
  std::string line;
  bool header = true;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (header) {
      EXPECT_EQ(line, "code,name,icon_x,icon_y");
      header = false;
      continue;
    }
    std::stringstream s(line);
    std::string code, name, x, y;
    std::getline(s, code, ',');
    std::getline(s, name, ',');
    std::getline(s, x, ',');
    std::getline(s, y, ',');
    rows.push_back({std::stoi(code), name, std::stof(x), std::stof(y)});
  }
  return rows;
}

TEST(GamesList, TheArtScriptsDataFileHoldsTheSameRows) {
  const std::vector<CsvRow> rows = csvRows();
  ASSERT_EQ(rows.size(), std::size(kGames));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(kGames[i].name);
    EXPECT_EQ(rows[i].code, kGames[i].code);
    EXPECT_EQ(rows[i].name, kGames[i].name);
    EXPECT_EQ(rows[i].x, kGames[i].icon.x);
    EXPECT_EQ(rows[i].y, kGames[i].icon.y);
  }
}

TEST(GamesList, EachGameHasItsFolderItsTestsAndItsPickerIcon) {
  for (const GameEntry& g : kGames) {
    SCOPED_TRACE(g.name);
    const std::string folder = folderOf(g.name);
    EXPECT_TRUE(fs::is_directory(kRoot / "games" / folder));
    EXPECT_TRUE(fs::exists(kRoot / "tests" / "games" / (folder + "_test.cpp")));
    const std::string icon = "Level" + std::to_string(g.code) + ".png";
    EXPECT_TRUE(fs::exists(fs::path(PP_TEST_ASSETS_DIR) / icon)) << icon;
    EXPECT_TRUE(fs::exists(fs::path(PP_TEST_ASSETS_DIR) / "2x" / icon)) << icon;
  }
  // No game folder is left out of the list.
  std::vector<std::string> listed;
  for (const GameEntry& g : kGames) listed.push_back(folderOf(g.name));
  for (const auto& entry : fs::directory_iterator(kRoot / "games"))
    if (entry.is_directory()) {
      EXPECT_NE(std::find(listed.begin(), listed.end(), entry.path().filename().string()),
                listed.end())
          << entry.path().filename() << " is a game folder the games list leaves out";
    }
}

class BuiltGames : public GameFixture {};

TEST_F(BuiltGames, AreTheListsGamesEachBootingAsTheSceneItNames) {
  std::vector<int> listed;
  for (const GameEntry& g : kGames) listed.push_back(g.code);
  EXPECT_EQ(builtGames(), listed);
  registerGames();
  for (const GameEntry& g : kGames) {
    SCOPED_TRACE(g.name);
    const SceneFactory* factory = sceneFactory(g.code);
    ASSERT_NE(factory, nullptr);
    bootGame(*factory, 1);
    const auto scenes = ofKind("scene");
    ASSERT_FALSE(scenes.empty());
    EXPECT_EQ(scenes.back().details, g.name);
  }
}

// The picker in a landscape and in a portrait frame: the icons stand in the same places.
class Picker : public GameFixture, public ::testing::WithParamInterface<eng::Size> {
 public:
  Picker() : GameFixture(GetParam()) {}
};

TEST_P(Picker, ShowsEachGamesIconWhereTheListPutsIt) {
  headless.boot(LevelScreen::scene());
  eng::Scene* scene = eng::director().runningScene();
  ASSERT_TRUE(scene && !scene->children().empty());
  auto* picker = dynamic_cast<LevelScreen*>(scene->children()[0].get());
  ASSERT_NE(picker, nullptr);
  for (const GameEntry& g : kGames) {
    const eng::Sprite* icon = picker->icons[static_cast<std::size_t>(g.code - 1)];
    ASSERT_NE(icon, nullptr) << g.name;
    EXPECT_EQ(icon->position(), g.icon) << g.name;
  }
}

INSTANTIATE_TEST_SUITE_P(BothOrientations, Picker,
                         ::testing::Values(eng::Size{1024, 768}, eng::Size{768, 1024}),
                         [](const auto& p) {
                           return p.param.width > p.param.height ? std::string("Landscape")
                                                                 : std::string("Portrait");
                         });

// The texts a user reads that say how many games there are. The manual page and the
// package's description are built with the number the data file gives; the translated
// texts (the desktop entry, the AppStream data, the translators' template) cannot follow
// the list and count nothing, nor do the templates the built texts are made from; any
// other text that counts them (the README, docs/) says the list's number.
constexpr const char* kNumberWords[] = {
    "zero",     "one",     "two",     "three",     "four",     "five",     "six",
    "seven",    "eight",   "nine",    "ten",       "eleven",   "twelve",   "thirteen",
    "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen", "twenty"};

// The list's count as the texts write it: a word up to twenty, digits beyond.
std::string listCount() {
  const auto n = static_cast<std::size_t>(kGameCount);
  return n < std::size(kNumberWords) ? kNumberWords[n] : std::to_string(kGameCount);
}

// Each number of games a text gives, lower case: "eleven short touch games", "all
// eleven games", "one of the 11 games" (not "views of two games").
std::vector<std::string> gameCountsIn(const fs::path& file) {
  std::string number = "\\d+";
  for (const char* w : kNumberWords) number += std::string("|") + w;
  static const std::regex counted("\\b(" + number +
                                      ")\\s+short\\s+touch\\s+games\\b|\\b(?:all|the)\\s+(" +
                                      number + ")\\s+games\\b",
                                  std::regex::icase);
  EXPECT_TRUE(fs::exists(file)) << file;
  const std::string text = readText(file);
  std::vector<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), counted);
       it != std::sregex_iterator(); ++it) {
    std::string word = (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    found.push_back(word);
  }
  return found;
}

TEST(GamesList, TheBuiltTextsThatCountTheGamesSayTheListsNumber) {
  const fs::path build = PP_BUILD_DIR;
  for (const fs::path& file :
       {build / "generated" / "packaging" / "pebblepark.6", build / "CPackConfig.cmake"}) {
    const std::vector<std::string> found = gameCountsIn(file);
    EXPECT_FALSE(found.empty()) << file << " does not count the games";
    for (const std::string& n : found) EXPECT_EQ(n, listCount()) << file;
  }
}

TEST(GamesList, TheTranslatedTextsAndTheTemplatesCountNothing) {
  for (const char* file :
       {"packaging/org.pebblepark.playtime.desktop",
        "packaging/org.pebblepark.playtime.metainfo.xml", "assets/po/pebblepark.pot",
        "packaging/pebblepark.6.in", "packaging/CMakeLists.txt"})
    EXPECT_EQ(gameCountsIn(kRoot / file), std::vector<std::string>{})
        << file << ": a number of games written in, which a new game would make wrong";
}

TEST(GamesList, TheReadmeAndTheGuidesCountTheList) {
  std::vector<fs::path> files = {kRoot / "README.md"};
  for (const auto& entry : fs::directory_iterator(kRoot / "docs"))
    if (entry.path().extension() == ".md") files.push_back(entry.path());
  for (const fs::path& file : files)
    for (const std::string& n : gameCountsIn(file)) EXPECT_EQ(n, listCount()) << file;
}

}  // namespace
}  // namespace pp::testing
