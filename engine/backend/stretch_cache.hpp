#pragma once
// Pictures drawn upright but scaled keep the scaled pixels SDL's software renderer makes
// for them, so a frame only copies them one to one instead of sampling the picture
// again: a background stretched to the window, a title at rest, and pictures whose scale
// animates (a pulse, a wobble), which come back to the same few sizes again and again.
//
// SDL draws such a quad as a scaled blit: it turns the quad into whole-pixel rectangles
// (the picture's part, and the place and size on the target, each corner truncated),
// stretches that part to a scratch surface of that size, then blits the scratch with the
// quad's colour, opacity and blend. When the place lies inside the target's drawing area
// or the target is no larger than that area (a rectangle past its edge is stretched
// whole, then cut), the stretch does not depend on the place. The cache keeps exactly
// that stretch, keyed on the part and the size alone: it lets SDL stretch the part once,
// unblended and white, onto a target of that size, and keeps what it wrote. The copy then
// goes through the same blit wherever the quad lies, so it gives the same pixels; being
// one to one, it may also be clipped to a box.
//
// What the whole layer does and leaves to SDL: engine/backend/software_drawing.hpp.

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/render_queue.hpp"
#include "engine/sdl_owners.hpp"

namespace eng {

class StretchCache {
 public:
  StretchCache() = default;
  ~StretchCache();
  StretchCache(const StretchCache&) = delete;
  StretchCache& operator=(const StretchCache&) = delete;

  // The quads it takes: suitsKeptStretch (software_drawing.hpp).

  // A frame begins on a target whose drawing area is `viewport`, with pixels of
  // `targetFormat` (0: not known); entries unused for a while go.
  void beginFrame(SDL_Renderer* renderer, const SDL_Rect& viewport, Uint32 targetFormat = 0);
  // Whether the quad will be drawn from the cache, exactly as SDL draws it whole and
  // clipped to any box: copied from a kept stretch, or sampled by the cache itself from
  // the picture's pixels, read once a picture shows at more than one size (one scaling
  // in passes each size once).
  bool holds(const Quad& q) const;
  // The surface the renderer draws on when it has no target texture (a window's), or
  // none: a tinted kept copy blended onto it is blended by the cache itself, exactly as
  // SDL's blitter for tinted pictures does, skipping what is clear.
  void drawsOn(SDL_Surface* screen) { screen_ = screen; }
  // Whether a translucent solid quad (a dimming veil, a fade) on the screen is blended by
  // the cache itself: SDL stretches its white pixel over the rectangle through its slow
  // scaling blitter; the cache gives the same pixels, and cut to any box.
  bool blendsFill(const Quad& q) const;
  // Blends such a quad within the renderer's clip.
  void fill(const Quad& q);
  // Whether the quad will be copied from a kept stretch (its picture is not needed).
  bool keeps(const Quad& q) const;
  // Whether the quad will be drawn from the cache as a copy of opaque pixels that covers
  // `area` on the target: nothing drawn there before it shows.
  bool copiesOnto(const Quad& q, const SDL_Rect& area) const;
  // The rectangle on the target whose every pixel the quad, drawn from the cache onto the
  // screen, replaces whatever lay beneath: fully opaque kept pixels at full opacity, copied,
  // tinted or blended (a jelly's body). Nothing drawn there before it shows.
  std::optional<SDL_Rect> covers(const Quad& q) const;
  // Draws the quad from the cache with `blend` and returns true; or notes it, keeps it
  // when it comes again, and returns false (the caller draws it as usual).
  bool draw(const Quad& q, SDL_Texture* picture, SDL_BlendMode blend);
  // Whether two quads of the same live picture and blend, both suiting it, come out as the
  // same pixels in the same place on the target of the last frame begun: the same colours
  // and part, and the same whole-pixel place and size, which is all SDL's scaled blit and
  // the cache go by.
  bool drawsAlike(const Quad& last, const Quad& next) const;
  // Drops every kept copy (their renderer is going away).
  void clear();
  // The pixels the kept copies hold.
  long keptPixels() const;
  // Whether the quad's picture is shown at this one size alone (nothing else is kept or
  // seen of it): a picture shown only from one kept copy can give its own pixels back.
  bool onlySizeOf(const Quad& q) const;

 private:
  // The picture's part and the size on the target, in whole pixels, as SDL takes them.
  struct Key {
    std::uint64_t picture = 0;  // the picture's serial
    int srcX = 0, srcY = 0, srcW = 0, srcH = 0, w = 0, h = 0;
    bool operator==(const Key&) const = default;
  };
  // Where SDL puts a quad: its key and the top-left corner on the target.
  struct Placement {
    Key key;
    int x = 0, y = 0;
  };
  struct Entry {
    Key key;
    int texW = 0, texH = 0;  // the picture's size the part was taken from
    OwnedTexture pixels;     // none: seen, not kept yet
    // Opaque pixels again in the target's own format, when it has no alpha (a window's
    // XRGB): copied unchanged, SDL moves them row by row instead of pixel by pixel.
    OwnedTexture copy;
    SDL_Rect inner{};  // the kept pixels within the stretched rectangle
    SDL_Rect solid{};  // a rectangle of fully opaque kept pixels, within inner
    // The last frame it was drawn, seen or asked about (a copy asked about is drawn from
    // in that frame, so room is never made by dropping it); 0: gone.
    mutable std::uint64_t lastUsed = 0;
    bool refused = false;  // it could not be kept
    bool opaque = false;   // every kept pixel fully opaque
  };
  // A picture's pixels in its own format, for sampling its stretches.
  struct Source {
    std::uint64_t serial = 0;
    Uint32 format = 0;
    int width = 0, height = 0;
    std::vector<Uint32> pixels;
    mutable std::uint64_t lastUsed = 0;
  };
  // A streaming texture the sampled part of a stretch is written to, one per format.
  struct Scratch {
    Uint32 format = 0;
    OwnedTexture texture;
    int width = 0, height = 0;
  };
  const Source* sourceOf(const Quad& q) const;
  void readSource(const Quad& q, SDL_Texture* picture);
  bool sample(const Quad& q, const Placement& at, const Source& src, SDL_BlendMode blend);
  SDL_Texture* scratchFor(Uint32 format, int w, int h);
  bool blendsRowsIntoScreen(Uint32 format, const Quad& q, SDL_BlendMode blend) const;
  void blendRowsIntoScreen(Uint32 format, const Quad& q, const Uint8* rows, int pitch,
                           const SDL_Rect& part);
  bool copyKept(const Entry& e, const Quad& q, const Placement& at, SDL_BlendMode blend);
  bool tintsIntoScreen(const Entry& e, const Quad& q, SDL_BlendMode blend) const;
  bool tintInto(const Entry& e, const Quad& q, const Placement& at);
  bool blendsIntoScreen(const Entry& e, const Quad& q, SDL_BlendMode blend) const;
  // Whether an opaque copy in the target's format can be copied into the screen as bytes.
  bool copiesIntoScreen(SDL_Texture* copy) const;
  // Hands each row of the kept copy's part within the clip, read from `from` (its
  // pixels or its copy in the target's format), to `row` with the screen's row.
  template <class Row>
  bool intoScreen(SDL_Texture* from, const Entry& e, const Placement& at, const Row& row);
  // The whole-pixel rectangle SDL puts the corners a (top-left) and b at, when that
  // is where the cache can draw exactly as SDL does.
  std::optional<SDL_Rect> placeOnTarget(const Vertex& a, const Vertex& b) const;
  // The renderer draws on the window's surface, which the cache can write to.
  bool drawsOnScreen() const;
  // The quad's placement when the cache can draw it exactly where it lies.
  std::optional<Placement> placementOf(const Quad& q) const;
  const Entry* find(const Key& key) const;
  Entry* find(const Key& key);
  const Entry* heldAt(const Quad& q, Placement& at) const;
  bool note(const Key& key, const Texture& texture);
  bool keep(Entry& entry, SDL_Texture* picture);
  bool makeRoom(long pixels);
  OwnedTexture copyInTargetFormat(const std::vector<Uint32>& kept, int w, int h,
                                  Uint32 format) const;
  void forget(Entry& entry);
  static void giveBackScratch();

  SDL_Renderer* renderer_ = nullptr;
  int width_ = 0, height_ = 0;
  SDL_Surface* screen_ = nullptr;
  int viewX_ = 0, viewY_ = 0;      // the drawing area's corner on the target
  int targetW_ = 0, targetH_ = 0;  // the target's size
  Uint32 targetFormat_ = 0;
  std::uint64_t frame_ = 0;
  std::vector<Entry> entries_;
  std::vector<Source> sources_;
  std::vector<Scratch> scratches_;
};

}  // namespace eng
