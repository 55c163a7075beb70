// The dress-up placement table has one source of truth outside the code:
// games/dressup/placement.csv, which the asset pipeline draws the items from (each
// item's height is fitted between where its hat and its legs land). The game's own
// table must say the same, row by row, or the clothes would miss the figures.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/globals.hpp"
#include "engine/sprite.hpp"
#include "game_fixture.hpp"
#include "games/dressup/dressup.hpp"

namespace pp {
namespace {

struct Row {
  int item = 0;
  eng::Vec2 slot1, slot2, slot3, figure;
  float scale = 0, rotation = 0, slot2Rotation = 0;
};

std::filesystem::path tablePath() {
  return std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "games" / "dressup" /
         "placement.csv";
}

// Reads the data file; a malformed line fails the test that reads it.
std::vector<Row> readTable() {
  std::ifstream in(tablePath());
  EXPECT_TRUE(in) << tablePath() << " does not open";
  std::vector<Row> rows;
  bool header = true;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    if (header) {
      header = false;
      continue;
    }
    std::istringstream fields(line);
    std::vector<float> v;
    for (std::string f; std::getline(fields, f, ',');) v.push_back(std::stof(f));
    if (v.size() != 12) {
      ADD_FAILURE() << "a row of " << v.size() << " fields, not 12: " << line;
      continue;
    }
    rows.push_back({static_cast<int>(v[0]),
                    {v[1], v[2]},
                    {v[3], v[4]},
                    {v[5], v[6]},
                    {v[7], v[8]},
                    v[9],
                    v[10],
                    v[11]});
  }
  return rows;
}

class DressupPlacementFile : public testing::GameFixture {
 protected:
  DressupPlacementFile() : GameFixture({1024, 768}) { isIphone5 = true; }
};

void expectAt(eng::Vec2 actual, eng::Vec2 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
}

TEST_F(DressupPlacementFile, TheGamePlacesEveryFigureAsTheDataFileSays) {
  const std::vector<Row> table = readTable();
  ASSERT_EQ(table.size(), static_cast<std::size_t>(Dressup::kFigureCount));
  bootGame<Dressup>(1);
  auto* g = dynamic_cast<Dressup*>(runningGame());
  ASSERT_NE(g, nullptr);
  for (int i = 0; i < Dressup::kFigureCount; ++i) {
    const Row& r = table[static_cast<std::size_t>(i)];
    SCOPED_TRACE("row " + std::to_string(i) + ", item " + std::to_string(r.item));
    EXPECT_EQ(g->figureList().at(static_cast<std::size_t>(i)),
              "SZ_Items" + std::to_string(r.item) + ".png");
    g->setItems(i);
    expectAt(g->slot(1)->position(), r.slot1, "slot 1");
    expectAt(g->slot(2)->position(), r.slot2, "slot 2");
    expectAt(g->slot(3)->position(), r.slot3, "slot 3");
    expectAt(g->figure()->position(), r.figure, "figure");
    EXPECT_FLOAT_EQ(g->figure()->scale(), r.scale);
    EXPECT_FLOAT_EQ(g->figure()->rotation(), r.rotation);
    EXPECT_FLOAT_EQ(g->slot(2)->rotation(), r.slot2Rotation);
  }
}

}  // namespace
}  // namespace pp
