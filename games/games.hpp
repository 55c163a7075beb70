#pragma once

#include <vector>

namespace pp {

// Registers every built game with the route registry under its scene code.
void registerGames();

// Scene codes of the built games.
std::vector<int> builtGames();

}  // namespace pp
