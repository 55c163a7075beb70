#pragma once
// Turned pictures for a window on SDL's software renderer. SDL draws a turned quad
// through its general triangle path, which converts, modulates and blends pixel by
// pixel with every check on, several milliseconds for a large picture. Here the quad's
// pixels are sampled directly (nearest texel at each pixel's centre, as the triangles
// sample, with the quad's colour) into a picture of its box, which SDL's blitter then
// blends band by band, each band only as wide as the quad is there. It looks the same; its pixels
// are not the triangles' to the last edge pixel, so only the window draws this way, never a
// headless picture.
//
// What the whole layer does and leaves to SDL: engine/backend/software_drawing.hpp.

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/frame_diff.hpp"
#include "engine/render_queue.hpp"
#include "engine/sdl_owners.hpp"

namespace eng {

class TurnedPictures {
 public:
  TurnedPictures() = default;
  ~TurnedPictures();
  TurnedPictures(const TurnedPictures&) = delete;
  TurnedPictures& operator=(const TurnedPictures&) = delete;

  // The quads it takes: suitsTurnedSampling (software_drawing.hpp).
  // The pixels a quad that suits it can change on a target of width × height, from how far
  // its picture's visible texels reach from the centre (a round picture turned stays
  // within its circle), when that picture has been sampled; else nothing. A few bands of
  // rows, one below the other, each as wide as that circle is there. Never reads the
  // quad's picture, which may be gone.
  std::optional<std::vector<PixelBox>> reach(const Quad& q, std::uint64_t serial, int width,
                                             int height) const;
  // A frame begins: pictures not turned for a while give their copy back. `screen`: the
  // surface the renderer draws on when it has no target texture (a window's), or none.
  // Blended (not added) onto it, a quad is sampled and blended into its pixels in one
  // pass, exactly as SDL's blitter would blend the sampled box, where that blitter's
  // arithmetic is known (x86's); elsewhere, and on target textures, the box is blitted.
  void beginFrame(SDL_Renderer* renderer, SDL_Surface* screen = nullptr);
  // Draws the quad (blended by `blend`) on the renderer's target, within its viewport
  // and clip.
  bool draw(const Quad& q, SDL_Texture* picture, SDL_BlendMode blend);
  void clear();

 private:
  struct Source {
    std::uint64_t serial = 0;
    int width = 0, height = 0;
    std::vector<Uint32> pixels;  // ARGB8888
    std::uint64_t lastUsed = 0;
    double reach = 0;  // texels from the centre to the farthest point of a visible texel
    // Per block of texels: any of it or its neighbours not fully transparent.
    std::vector<Uint8> nearVisible;
  };
  const Source* sourceFor(const Quad& q, SDL_Texture* picture);
  SDL_Texture* boxTexture(int w, int h);
  bool blendsIntoScreen(SDL_BlendMode blend, const SDL_Rect& view) const;

  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* screen_ = nullptr;
  std::uint64_t frame_ = 0;
  std::vector<Source> sources_;
  OwnedTexture box_;
  int boxW_ = 0, boxH_ = 0;
};

}  // namespace eng
