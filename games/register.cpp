#include <iterator>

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
  SceneCode code;
  std::unique_ptr<eng::Scene> (*scene)();
};

// clang-format off
constexpr BuiltGame kBuilt[] = {
    {1, &Dressup::scene},
    {2, &HiddenShape::scene},
    {3, &ColorMatch::scene},
    {4, &Counting::scene},
    {5, &WeightCompare::scene},
    {6, &SkipNumber::scene},
    {7, &SizeMatch::scene},
    {8, &MemoryGame::scene},
    {9, &Puzzle::scene},
    {10, &MessySort::scene},
    {11, &StackSort::scene},
};
// clang-format on

// The picker shows an icon for each code the routes set aside for a game.
constexpr bool takesEveryGameCodeInOrder() {
  if (std::size(kBuilt) != static_cast<std::size_t>(kGameCount)) return false;
  for (std::size_t i = 0; i < std::size(kBuilt); ++i)
    if (kBuilt[i].code != kFirstGame + static_cast<SceneCode>(i)) return false;
  return true;
}
static_assert(takesEveryGameCodeInOrder(),
              "the games table must hold one game for each of the codes kFirstGame ... "
              "kFirstGame + kGameCount - 1, in order");

}  // namespace

void registerGames() {
  for (const BuiltGame& g : kBuilt) registerScene(g.code, g.scene);
}

std::vector<int> builtGames() {
  std::vector<int> codes;
  for (const BuiltGame& g : kBuilt) codes.push_back(g.code);
  return codes;
}

}  // namespace pp
