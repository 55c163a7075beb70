#include "engine/sdl_owners.hpp"

#include <SDL.h>

namespace eng {

void FreeSurface::operator()(SDL_Surface* surface) const noexcept {
  SDL_FreeSurface(surface);
}

void DestroyTexture::operator()(SDL_Texture* texture) const noexcept {
  SDL_DestroyTexture(texture);
}

}  // namespace eng
