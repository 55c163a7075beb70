#include "app/routes.hpp"
#include "games/color_match/color_match.hpp"
#include "games/counting/counting.hpp"
#include "games/games.hpp"

namespace pp {

namespace {
struct BuiltGame {
  SceneCode code;
  SceneFactory factory;
};
const BuiltGame kBuilt[] = {
    {3, [] { return ColorMatch::scene(); }},
    {4, [] { return Counting::scene(); }},
};
constexpr int kBuiltCodes[] = {3, 4};
}  // namespace

void registerGames() {
  for (const BuiltGame& g : kBuilt) registerScene(g.code, g.factory);
}

std::span<const int> builtGames() {
  return kBuiltCodes;
}

}  // namespace pp
