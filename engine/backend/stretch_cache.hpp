#pragma once
// Pictures drawn upright but scaled, at the same place frame after frame (a background
// stretched to the window, a title at rest), keep the scaled pixels SDL's software
// renderer makes for them, so a frame only copies them one to one instead of sampling
// the picture again.
//
// SDL draws such a quad as a scaled blit: it stretches the picture into a scratch
// surface the size of the quad's whole pixels on the target, then blits that with the
// quad's colour, opacity and blend. The cache keeps exactly that stretched surface: it
// lets SDL draw the quad once, unblended and white, on an empty target of the same size
// (so the target's edges cut it alike), finds the pixels it wrote, and keeps them. The
// copy then goes through the same blit, so it gives the same pixels; being one to one,
// it may also be clipped to a box.

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/render_queue.hpp"

namespace eng {

class StretchCache {
 public:
  StretchCache() = default;
  ~StretchCache();
  StretchCache(const StretchCache&) = delete;
  StretchCache& operator=(const StretchCache&) = delete;

  // Whether SDL draws this quad as a scaled blit that the cache can keep: upright, not
  // one to one, one colour at its corners.
  static bool suits(const Quad& q, const Texture* texture);

  // A frame begins on a target of this size, drawn at its top-left corner (elsewhere,
  // SDL rounds the picture's place differently, and nothing is kept); entries unused
  // for a while go.
  void beginFrame(SDL_Renderer* renderer, const SDL_Rect& viewport);
  // Whether the quad will be drawn from the cache (it was kept before).
  bool holds(const Quad& q) const;
  // Whether the quad will be drawn from the cache as a copy of opaque pixels that covers
  // `area` on the target: nothing drawn there before it shows.
  bool copiesOnto(const Quad& q, const SDL_Rect& area) const;
  // Draws the quad from the cache with `blend` and returns true; or notes it, keeps it
  // when it comes again, and returns false (the caller draws it as usual).
  bool draw(const Quad& q, SDL_Texture* picture, SDL_BlendMode blend);
  // Drops every kept copy (their renderer is going away).
  void clear();
  // The pixels the kept copies hold.
  long keptPixels() const;

 private:
  struct Key {
    std::uint64_t picture = 0;  // the picture's serial
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0, u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    bool operator==(const Key&) const = default;
  };
  struct Entry {
    Key key;
    SDL_Texture* pixels = nullptr;  // nullptr: seen once, not kept yet
    SDL_Rect at{};
    std::uint64_t lastUsed = 0;  // the last frame it was drawn or seen; 0: gone
    bool refused = false;        // SDL did not draw it as one scaled blit
    bool opaque = false;         // every kept pixel fully opaque
  };
  static Key keyOf(const Quad& q);
  const Entry* find(const Key& key) const;
  Entry* find(const Key& key);
  bool keep(Entry& entry, const Quad& q, SDL_Texture* picture);
  void forget(Entry& entry);
  static void giveBackScratch();

  SDL_Renderer* renderer_ = nullptr;
  int width_ = 0, height_ = 0;
  std::uint64_t frame_ = 0;
  std::vector<Entry> entries_;
};

}  // namespace eng
