#pragma once

#include <span>

namespace pp {

// Registers every built game with the route registry under its scene code.
void registerGames();

// Scene codes of the built games, in the picker's icon order.
std::span<const int> builtGames();

}  // namespace pp
