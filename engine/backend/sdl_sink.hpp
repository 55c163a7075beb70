#pragma once
// Draws batched quads through SDL_RenderGeometry: one call per batch, each quad as two
// triangles sharing an edge, or (clipped or mirrored) as four round its centre.
//
// What the whole layer does and leaves to SDL: engine/backend/software_drawing.hpp.

#include <optional>
#include <unordered_map>
#include <vector>

#include <SDL.h>

#include "engine/backend/picture_frames.hpp"
#include "engine/render_queue.hpp"
#include "engine/sdl_owners.hpp"

namespace eng {

class StretchCache;
class TurnedPictures;

class SdlDrawSink : public DrawSink {
 public:
  // Where the SDL copy of a picture comes from.
  enum class Uploads {
    // The picture's own copy for this renderer (Texture::forRenderer), kept between
    // frames: for the long-lived window renderer.
    Shared,
    // Copies owned by this sink and freed with it: for short-lived renderers, which
    // must not take over (or leave dangling) the pictures' window copies.
    Private,
  };

  explicit SdlDrawSink(SDL_Renderer* renderer, Uploads uploads = Uploads::Shared)
      : renderer_(renderer), uploads_(uploads) {}
  ~SdlDrawSink() override;
  SdlDrawSink(const SdlDrawSink&) = delete;
  SdlDrawSink& operator=(const SdlDrawSink&) = delete;

  void drawQuads(const Texture* texture, BlendMode blend, const Quad* quads, int count) override;
  void setClip(const std::optional<Rect>& pixels) override;

  // Geometry calls made since construction or the last reset.
  int drawCalls() const { return drawCalls_; }
  void resetDrawCalls() { drawCalls_ = 0; }
  SDL_Renderer* renderer() const { return renderer_; }
  // Scaled upright pictures that stay put are drawn from (and kept in) this cache.
  void useStretchCache(StretchCache* cache) { stretch_ = cache; }
  // Trimmed pictures are framed by these (kept between frames) rather than the sink's own.
  void usePictureFrames(PictureFrames* frames) { frames_ = frames; }
  // Turned pictures are sampled by these rather than SDL's triangles (a window only).
  void useTurnedPictures(TurnedPictures* turned) { turned_ = turned; }

 private:
  void fillGeometry(const Quad* quads, int count, bool clipped);
  void drawGeometry(SDL_Texture* gpu, const Quad* quads, int count);
  template <class White>
  void drawSolids(const Quad* quads, int count, White white);
  SDL_Texture* upload(const Texture& texture);
  void giveBackKeptPicture(const Texture& texture, SDL_Texture*& gpu);
  SDL_Texture* whitePixel();

  SDL_Renderer* renderer_;
  Uploads uploads_;
  std::unordered_map<const Texture*, OwnedTexture> private_;
  // Trimmed pictures are drawn at their whole size through these: the caller's, kept
  // between frames, or the sink's own.
  PictureFrames* frames_ = nullptr;
  PictureFrames ownFrames_;
  // Solid quads are drawn with a white pixel: SDL's software renderer ignores the
  // blend mode of untextured geometry and would overwrite instead of blend or add.
  OwnedTexture white_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  int drawCalls_ = 0;
  // SDL treats an empty clip rectangle as "no clipping", so a clip that covers nothing
  // has to be honoured by drawing nothing.
  bool clipEmpty_ = false;
  bool clipped_ = false;
  StretchCache* stretch_ = nullptr;
  TurnedPictures* turned_ = nullptr;
};

SDL_BlendMode toSdlBlend(BlendMode blend);

// Draws (and clips) from here on land in `area` of the target (the shown area), in whole
// pixels; what falls outside it, a letterbox bar, is not drawn.
void setDesignViewport(SDL_Renderer* renderer, const Rect& area);

}  // namespace eng
