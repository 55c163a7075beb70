#include <iterator>

#include "app/game_list.hpp"
#include "app/routes.hpp"
#include "games/color_match/color_match.hpp"
#include "games/counting/counting.hpp"
#include "games/dressup/dressup.hpp"
#include "games/games.hpp"
#include "games/hidden_shape/hidden_shape.hpp"
#include "games/memory_game/memory_game.hpp"
#include "games/messy_sort/messy_sort.hpp"
#include "games/puzzle/puzzle.hpp"
#include "games/size_match/size_match.hpp"
#include "games/skip_number/skip_number.hpp"
#include "games/stack_sort/stack_sort.hpp"
#include "games/weight_compare/weight_compare.hpp"

namespace pp {

namespace {

struct BuiltGame {
  const char* name;
  std::unique_ptr<eng::Scene> (*scene)();
};

// clang-format off
constexpr BuiltGame kBuilt[] = {
    {"Dressup", &Dressup::scene},
    {"HiddenShape", &HiddenShape::scene},
    {"ColorMatch", &ColorMatch::scene},
    {"Counting", &Counting::scene},
    {"WeightCompare", &WeightCompare::scene},
    {"SkipNumber", &SkipNumber::scene},
    {"SizeMatch", &SizeMatch::scene},
    {"MemoryGame", &MemoryGame::scene},
    {"Puzzle", &Puzzle::scene},
    {"MessySort", &MessySort::scene},
    {"StackSort", &StackSort::scene},
};
// clang-format on

constexpr bool sameName(const char* a, const char* b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

// Row k here builds row k of the games list, which gives the game its code and icon.
constexpr bool buildsTheGamesListInOrder() {
  if (std::size(kBuilt) != std::size(kGames)) return false;
  for (std::size_t i = 0; i < std::size(kBuilt); ++i)
    if (!sameName(kBuilt[i].name, kGames[i].name)) return false;
  return true;
}
static_assert(buildsTheGamesListInOrder(),
              "one scene factory for each row of the games list (app/game_list.hpp), in "
              "its order and under its name");

}  // namespace

void registerGames() {
  for (std::size_t i = 0; i < std::size(kBuilt); ++i)
    registerScene(kGames[i].code, kBuilt[i].scene);
}

std::vector<int> builtGames() {
  std::vector<int> codes;
  for (const GameEntry& g : kGames) codes.push_back(g.code);
  return codes;
}

}  // namespace pp
