#pragma once

namespace pp {

// Registers the loading screen and every screen built so far with the route registry.
void registerScreens();

}  // namespace pp
