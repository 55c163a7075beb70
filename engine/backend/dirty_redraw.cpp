#include "engine/backend/dirty_redraw.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/backend/software_drawing.hpp"
#include "engine/texture.hpp"

namespace eng {

namespace {

// Changes over this share of the screen are drawn as a whole frame.
constexpr float kFullShare = 0.6f;

// The rectangle SDL blits a quad that fillsWithOneColour on: from its top-left corner to its
// bottom-right.
SDL_FRect rectangleOf(const Quad& q) {
  return {q.v[2].x, q.v[2].y, q.v[1].x - q.v[2].x, q.v[1].y - q.v[2].y};
}

// Whether the quad must be drawn whole rather than cut to a box. A kept scaled copy is
// drawn one to one; a turned picture sampled here is sampled inside the box alone.
bool drawnWhole(const Quad& q, const Texture* texture, const StretchCache& stretched) {
  if (fillsWithOneColour(q, texture, q.blend)) return false;
  // A translucent solid rectangle the cache blends on the screen is cut to the box too;
  // on a scratch copy SDL draws it, whole.
  return axisAligned(q) && !blitsOneToOne(q, texture) && !stretched.holds(q) &&
         !stretched.blendsFill(q);
}

bool meets(const Quad& q, const PixelBox& b) {
  float x0 = q.v[0].x, x1 = x0, y0 = q.v[0].y, y1 = y0;
  for (const Vertex& v : q.v) {
    x0 = std::min(x0, v.x);
    x1 = std::max(x1, v.x);
    y0 = std::min(y0, v.y);
    y1 = std::max(y1, v.y);
  }
  // A pixel of margin, as the boxes have: the rasteriser rounds edges.
  return x0 - 1 < static_cast<float>(b.x1) && x1 + 1 > static_cast<float>(b.x0) &&
         y0 - 1 < static_cast<float>(b.y1) && y1 + 1 > static_cast<float>(b.y0);
}

SDL_Rect toSdl(const PixelBox& b) {
  return {b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
}

bool contains(const PixelBox& outer, const PixelBox& inner) {
  return outer.x0 <= inner.x0 && outer.y0 <= inner.y0 && inner.x1 <= outer.x1 &&
         inner.y1 <= outer.y1;
}

// Goes through the queue as BoxesSink will and finds whether a quad drawn whole would
// touch pixels outside the boxes it meets. When none does (a moving quad lies inside the
// box its move made), the boxes can be composed on the screen itself. It also keeps the
// frame's first quad, when no clip comes before it.
class SpillCheck : public DrawSink {
 public:
  SpillCheck(const std::vector<PixelBox>& boxes, int width, int height,
             const StretchCache& stretched)
      : boxes_(boxes), width_(width), height_(height), stretched_(stretched) {}

  void drawQuads(const Texture* texture, BlendMode, const Quad* quads, int count) override {
    if (!anyDrawn_ && !clipped_ && count > 0) first_ = quads[0];
    anyDrawn_ = true;
    if (clipped_) return;  // under the queue's clips every quad is clipped to the box
    for (int i = 0; i < count && !spills_; ++i) {
      const Quad& q = quads[i];
      if (!drawnWhole(q, texture, stretched_)) continue;
      const PixelBox f = pixelsTouchedBy(q, width_, height_);
      const bool drawn =
          std::any_of(boxes_.begin(), boxes_.end(), [&](const PixelBox& b) { return meets(q, b); });
      spills_ = drawn && std::none_of(boxes_.begin(), boxes_.end(),
                                      [&](const PixelBox& b) { return contains(b, f); });
    }
  }
  void setClip(const std::optional<Rect>& pixels) override { clipped_ = pixels.has_value(); }
  bool spills() const { return spills_; }
  const std::optional<Quad>& first() const { return first_; }

 private:
  const std::vector<PixelBox>& boxes_;
  int width_, height_;
  const StretchCache& stretched_;
  bool clipped_ = false;
  bool spills_ = false;
  bool anyDrawn_ = false;
  std::optional<Quad> first_;
};

// Hands the queue to the real sink box by box (see the header): axis-aligned pictures
// whole, everything else clipped to each box it meets, and under the queue's own clips
// (where the real sink draws every quad as triangles) everything clipped to clip ∩ box.
class BoxesSink : public DrawSink {
 public:
  BoxesSink(SDL_Renderer* renderer, SdlDrawSink& inner, const std::vector<PixelBox>& boxes,
            const StretchCache& stretched)
      : renderer_(renderer), inner_(inner), boxes_(boxes), stretched_(stretched) {}

  void drawQuads(const Texture* texture, BlendMode blend, const Quad* quads, int count) override {
    int i = 0;
    while (i < count) {
      const bool whole = !clip_ && drawnWhole(quads[i], texture, stretched_);
      int end = i + 1;
      while (end < count && (!clip_ && drawnWhole(quads[end], texture, stretched_)) == whole) ++end;
      if (whole)
        drawWhole(texture, blend, quads + i, end - i);
      else
        drawPerBox(texture, blend, quads + i, end - i);
      i = end;
    }
  }
  void setClip(const std::optional<Rect>& pixels) override { clip_ = pixels; }

 private:
  void drawWhole(const Texture* texture, BlendMode blend, const Quad* quads, int count) {
    picked_.clear();
    for (int i = 0; i < count; ++i)
      if (std::any_of(boxes_.begin(), boxes_.end(),
                      [&](const PixelBox& b) { return meets(quads[i], b); }))
        picked_.push_back(quads[i]);
    if (picked_.empty()) return;
    inner_.setClip(std::nullopt);
    inner_.drawQuads(texture, blend, picked_.data(), static_cast<int>(picked_.size()));
  }

  void drawPerBox(const Texture* texture, BlendMode blend, const Quad* quads, int count) {
    for (const PixelBox& b : boxes_) {
      picked_.clear();
      for (int i = 0; i < count; ++i)
        if (meets(quads[i], b)) picked_.push_back(quads[i]);
      if (picked_.empty()) continue;
      if (clip_) {
        const float x0 = std::max(clip_->minX(), static_cast<float>(b.x0));
        const float y0 = std::max(clip_->minY(), static_cast<float>(b.y0));
        const float x1 = std::min(clip_->maxX(), static_cast<float>(b.x1));
        const float y1 = std::min(clip_->maxY(), static_cast<float>(b.y1));
        inner_.setClip(Rect{x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)});
      } else {
        // The sink must not know of this clip: it would draw the quads another way.
        inner_.setClip(std::nullopt);
        const SDL_Rect r = toSdl(b);
        SDL_RenderSetClipRect(renderer_, &r);
        if (fillPicked(texture, blend)) continue;
      }
      inner_.drawQuads(texture, blend, picked_.data(), static_cast<int>(picked_.size()));
    }
    inner_.setClip(std::nullopt);
  }

  // Fills the picked quads when each is one opaque colour (see fillsWithOneColour).
  bool fillPicked(const Texture* texture, BlendMode blend) {
    for (const Quad& q : picked_)
      if (!fillsWithOneColour(q, texture, blend)) return false;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    for (const Quad& q : picked_) {
      SDL_SetRenderDrawColor(renderer_, q.v[0].r, q.v[0].g, q.v[0].b, 255);
      const SDL_FRect r = rectangleOf(q);
      SDL_RenderFillRectF(renderer_, &r);
    }
    return true;
  }

  SDL_Renderer* renderer_;
  SdlDrawSink& inner_;
  const std::vector<PixelBox>& boxes_;
  const StretchCache& stretched_;
  std::optional<Rect> clip_;
  std::vector<Quad> picked_;
};

void clearTo(SDL_Renderer* renderer, const SDL_Rect* area) {
  SDL_RenderSetClipRect(renderer, area);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  if (area)
    SDL_RenderFillRect(renderer, area);
  else
    SDL_RenderClear(renderer);
}

}  // namespace

DirtyRedraw::~DirtyRedraw() {
  releaseGpu();
}

void DirtyRedraw::releaseGpu() {
  scratch_.reset();
  scratchOwner_ = nullptr;
  stretched_.clear();
  turned_.clear();
  frames_.clear();
  diff_.forget();
}

bool keepsPixelsBetweenFrames(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
  return std::strcmp(info.name, "software") == 0 && (info.flags & SDL_RENDERER_TARGETTEXTURE);
}

SDL_Texture* DirtyRedraw::scratch(SDL_Renderer* renderer, int width, int height, Uint32 format) {
  if (scratch_ && scratchOwner_ == renderer && scratchW_ == width && scratchH_ == height &&
      scratchFormat_ == format)
    return scratch_.get();
  scratch_.reset(SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, width, height));
  scratchOwner_ = scratch_ ? renderer : nullptr;
  scratchW_ = width;
  scratchH_ = height;
  scratchFormat_ = format;
  if (scratch_) SDL_SetTextureBlendMode(scratch_.get(), SDL_BLENDMODE_NONE);
  return scratch_.get();
}

int DirtyRedraw::drawBoxes(SDL_Renderer* renderer, RenderQueue& queue,
                           const std::vector<PixelBox>& boxes, int width, int height, Uint32 format,
                           bool& onScreen) {
  SpillCheck check(boxes, width, height, stretched_);
  queue.submit(check);
  onScreen = !check.spills();
  SDL_Texture* target = onScreen ? nullptr : scratch(renderer, width, height, format);
  if (!onScreen && (!target || SDL_SetRenderTarget(renderer, target) != 0)) return -1;
  // A box that the frame's first quad covers with opaque pixels (a background) needs
  // no clearing first: the copy writes every pixel of it.
  const std::optional<Quad>& first = check.first();
  for (const PixelBox& b : boxes) {
    const SDL_Rect r = toSdl(b);
    if (!first || !stretched_.copiesOnto(*first, r)) clearTo(renderer, &r);
  }
  SdlDrawSink sink(renderer, uploads_);
  sink.useStretchCache(&stretched_);
  sink.usePictureFrames(&frames_);
  if (turnsHere_) sink.useTurnedPictures(&turned_);
  BoxesSink boxesSink(renderer, sink, boxes, stretched_);
  const int calls = queue.submit(boxesSink);
  SDL_RenderSetClipRect(renderer, nullptr);
  if (onScreen) return calls;
  SDL_SetRenderTarget(renderer, nullptr);
  SDL_RenderSetClipRect(renderer, nullptr);
  for (const PixelBox& b : boxes) {
    const SDL_Rect r = toSdl(b);
    SDL_RenderCopy(renderer, target, &r, &r);
  }
  return calls;
}

DirtyRedraw::Result DirtyRedraw::draw(SDL_Renderer* renderer, RenderQueue& queue, bool keepsPixels,
                                      Uint32 targetFormat) {
  if (diff_.sameAsLast(queue)) return {Outcome::Unchanged, 0};
  // The frame fills the renderer's viewport (the design area; letterbox bars outside it
  // stay as the full redraw left them). SDL keeps the window's viewport while a scratch
  // target is drawn on, so the boxes copied back land inside it.
  SDL_Rect area{};
  SDL_RenderGetViewport(renderer, &area);
  const int w = area.w, h = area.h;
  stretched_.beginFrame(renderer, area, targetFormat);
  stretched_.drawsOn(screen_);
  turned_.beginFrame(renderer, screen_);
  // A turned picture sampled here changes only the pixels its visible texels reach.
  const FrameDiff::Footprint reach = [&](const Quad& q, std::uint64_t serial) {
    return turned_.reach(q, serial, w, h);
  };
  const auto boxes = !keepsPixels ? std::nullopt
                     : turnsHere_ ? diff_.changedBoxes(w, h, kFullShare, reach)
                                  : diff_.changedBoxes(w, h, kFullShare);
  Result result;
  bool onScreen = false;
  const int calls = boxes ? drawBoxes(renderer, queue, *boxes, w, h, targetFormat, onScreen) : -1;
  changedRects_.clear();
  if (calls >= 0) {
    result = {Outcome::Boxes, calls, onScreen};
    for (const PixelBox& b : *boxes)
      changedRects_.push_back({area.x + b.x0, area.y + b.y0, b.x1 - b.x0, b.y1 - b.y0});
  } else {
    clearTo(renderer, nullptr);
    SdlDrawSink sink(renderer, uploads_);
    sink.useStretchCache(&stretched_);
    sink.usePictureFrames(&frames_);
    if (turnsHere_) sink.useTurnedPictures(&turned_);
    result = {Outcome::Full, queue.submit(sink)};
    SDL_RenderSetClipRect(renderer, nullptr);
  }
  diff_.remember();
  return result;
}

}  // namespace eng
