#pragma once
// Owners for SDL's pictures: an SDL surface or texture held here is freed when its
// owner goes or is reset, on every path out. A texture must still be freed before the
// renderer that made it: whoever keeps one beside a renderer resets it at the point the
// renderer is torn down, as before.

#include <memory>

struct SDL_Surface;
struct SDL_Texture;

namespace eng {

struct FreeSurface {
  void operator()(SDL_Surface* surface) const noexcept;
};
struct DestroyTexture {
  void operator()(SDL_Texture* texture) const noexcept;
};

using OwnedSurface = std::unique_ptr<SDL_Surface, FreeSurface>;
using OwnedTexture = std::unique_ptr<SDL_Texture, DestroyTexture>;

}  // namespace eng
