#pragma once
// Draws frames on a renderer, touching as little as it can: nothing when the frame
// equals the last one drawn; where the renderer keeps its pixels between frames (SDL's
// software renderer), only the boxes that changed; else the whole frame on black.
//
// The changed boxes come out exactly as a full redraw would draw them. SDL draws an
// axis-aligned picture through its blitter, which starts its sampling grid afresh at a
// clip edge, so such pictures are never clipped to a box: each box is composed on a
// scratch target where they are drawn whole, then copied one to one onto the screen.
// Every other quad goes through SDL's triangle rasteriser, which gives each pixel the
// same colour whatever the clip, and is clipped to the box. A scaled picture kept by
// the StretchCache is copied one to one, so it too is clipped to the box; so is a turned
// picture sampled by TurnedPictures (a window's choice), each pixel sampled as in the
// whole picture, and its boxes reach only as far as its visible texels do.
// When every quad drawn whole lies inside a box (as a moving one does: its move made
// the box), nothing can land outside the boxes, and they are composed on the screen
// directly, without the scratch target and the copy back.
//
// What the whole layer does and leaves to SDL: engine/backend/software_drawing.hpp.

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/backend/sdl_sink.hpp"
#include "engine/backend/stretch_cache.hpp"
#include "engine/backend/turned_pictures.hpp"
#include "engine/frame_diff.hpp"
#include "engine/render_queue.hpp"
#include "engine/sdl_owners.hpp"

namespace eng {

class DirtyRedraw {
 public:
  // Shared for the window's long-lived renderer; Private for short-lived ones.
  explicit DirtyRedraw(SdlDrawSink::Uploads uploads = SdlDrawSink::Uploads::Shared)
      : uploads_(uploads) {}
  ~DirtyRedraw();
  DirtyRedraw(const DirtyRedraw&) = delete;
  DirtyRedraw& operator=(const DirtyRedraw&) = delete;

  enum class Outcome { Unchanged, Boxes, Full };
  struct Result {
    Outcome outcome = Outcome::Full;
    int drawCalls = 0;
    bool boxesOnScreen = false;  // the boxes were composed on the screen, not a scratch copy
  };
  // `keepsPixels`: what the renderer showed last stays in its target until drawn over;
  // `targetFormat`: the pixel format of that target (the scratch copy matches it).
  Result draw(SDL_Renderer* renderer, RenderQueue& queue, bool keepsPixels, Uint32 targetFormat);
  // Turned pictures sampled directly (see TurnedPictures): for a window, never for
  // pictures that must match the headless ones.
  void turnPicturesHere(bool on) { turnsHere_ = on; }
  // The surface the renderer draws on when it has no target texture (a window's, or
  // none): turned pictures, tinted kept stretches and translucent solid rectangles
  // composed on the screen are blended straight into it, in SDL's own arithmetic.
  void drawsOn(SDL_Surface* screen) { screen_ = screen; }
  // Nothing on screen can be trusted any more (resized, exposed).
  void forget() { diff_.forget(); }
  // Frees what it keeps on the renderer, before the renderer goes.
  void releaseGpu();
  // After a Boxes outcome: the rectangles of the renderer's output that changed (the
  // boxes moved by the viewport), all a window needs to send on.
  const std::vector<SDL_Rect>& changedRects() const { return changedRects_; }

 private:
  // The draw calls made, or -1; `onScreen` tells where the boxes were composed.
  int drawBoxes(SDL_Renderer* renderer, RenderQueue& queue, const std::vector<PixelBox>& boxes,
                int width, int height, Uint32 format, bool& onScreen);
  SDL_Texture* scratch(SDL_Renderer* renderer, int width, int height, Uint32 format);
  // Pictures with wide clear margins (Texture::trimmed) change only the pixels round
  // their kept part: noted from each frame drawn, so that a quad of the last frame,
  // whose picture may be gone, still has its box.
  void noteMargins();
  std::optional<PixelBox> visiblePart(const Quad& q, std::uint64_t serial, int width,
                                      int height) const;

  SdlDrawSink::Uploads uploads_;
  FrameDiff diff_;
  StretchCache stretched_;
  TurnedPictures turned_;
  PictureFrames frames_;
  bool turnsHere_ = false;
  SDL_Surface* screen_ = nullptr;
  OwnedTexture scratch_;
  SDL_Renderer* scratchOwner_ = nullptr;
  int scratchW_ = 0, scratchH_ = 0;
  Uint32 scratchFormat_ = 0;
  std::vector<SDL_Rect> changedRects_;
  struct Margins {
    std::uint64_t serial = 0;
    int width = 0, height = 0;                       // the whole picture
    int keptX = 0, keptY = 0, keptW = 0, keptH = 0;  // its part with every pixel not clear
    std::uint64_t lastSeen = 0;
  };
  std::vector<Margins> margins_;
  std::uint64_t framesDrawn_ = 0;
};

// Whether the renderer draws into a target that keeps its pixels after presenting.
bool keepsPixelsBetweenFrames(SDL_Renderer* renderer);

}  // namespace eng
