#pragma once
// The one list of games. Each game's scene code, its name (the scene's traced name and
// its folder's class) and where the picker shows its icon come from here: the picker,
// the games' route table, the tests that go over every game and the random-input
// generator all read this list. games/games.csv holds the same rows for the art script;
// a test keeps the two equal. docs/adding-a-game.md says how a game is added.

#include <cstddef>
#include <iterator>

#include "engine/math.hpp"

namespace pp {

struct GameEntry {
  int code;          // the game's scene code: its place in the list, from 1
  const char* name;  // the scene's name in the trace ("scene Dressup")
  eng::Vec2 icon;    // the centre of its picker icon, LevelN.png for code N (design points)
};

// In scene-code order, which is the picker's icon order; the same in both orientations.
// clang-format off
inline constexpr GameEntry kGames[] = {
    {1, "Dressup", {116, 120}},
    {2, "HiddenShape", {398, 110}},
    {3, "ColorMatch", {711, 110}},
    {4, "Counting", {953, 171}},
    {5, "WeightCompare", {940, 415}},
    {6, "SkipNumber", {633, 438}},
    {7, "SizeMatch", {318, 442}},
    {8, "MemoryGame", {67, 554}},
    {9, "Puzzle", {252, 686}},
    {10, "MessySort", {523, 685}},
    {11, "StackSort", {820, 659}},
};
// clang-format on

inline constexpr int kGameCount = static_cast<int>(std::size(kGames));

constexpr bool codesRunFromOneInOrder() {
  for (std::size_t i = 0; i < std::size(kGames); ++i)
    if (kGames[i].code != static_cast<int>(i) + 1) return false;
  return true;
}
static_assert(codesRunFromOneInOrder(), "game k is row k of the list, from 1");

}  // namespace pp
