#include "engine/backend/dirty_redraw.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <utility>

#include "engine/backend/software_drawing.hpp"
#include "engine/texture.hpp"

namespace eng {

namespace {

// Changes over this share of the screen are drawn as a whole frame.
constexpr float kFullShare = 0.6f;
// A picture's margins are remembered this many drawn frames after it last showed.
constexpr std::uint64_t kMarginFrames = 120;
// Pixels round a picture's kept part, past a texel's own size, where a stretch or the
// rasteriser may still reach: the whole-pixel truncation of its corners and rounding.
constexpr double kMarginSlack = 2;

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

// A box's part that a later quad replaces whatever lies beneath (StretchCache::covers),
// and where that quad comes in the queue (counting every quad handed to the sink).
struct Cover {
  long index = -1;
  PixelBox part{};
};

// A cover pays when it spares at least this share of its box beneath it.
constexpr long kCoverShareOfBox = 4;  // a quarter

// Finds each box's cover: the last quad outside the queue's clips whose covered rectangle
// takes at least a quarter of the box.
class CoverFinder : public DrawSink {
 public:
  CoverFinder(const std::vector<PixelBox>& boxes, const StretchCache& stretched)
      : boxes_(boxes), stretched_(stretched), covers_(boxes.size()) {}

  void drawQuads(const Texture*, BlendMode, const Quad* quads, int count) override {
    for (int i = 0; i < count; ++i, ++seen_) {
      if (clipped_) continue;
      const std::optional<SDL_Rect> c = stretched_.covers(quads[i]);
      if (!c) continue;
      for (std::size_t k = 0; k < boxes_.size(); ++k) {
        const PixelBox& b = boxes_[k];
        const PixelBox part{std::max(b.x0, c->x), std::max(b.y0, c->y), std::min(b.x1, c->x + c->w),
                            std::min(b.y1, c->y + c->h)};
        if (part.x1 <= part.x0 || part.y1 <= part.y0) continue;
        if (part.area() * kCoverShareOfBox >= b.area()) covers_[k] = {seen_, part};
      }
    }
  }
  void setClip(const std::optional<Rect>& pixels) override { clipped_ = pixels.has_value(); }
  const std::vector<Cover>& covers() const { return covers_; }

 private:
  const std::vector<PixelBox>& boxes_;
  const StretchCache& stretched_;
  std::vector<Cover> covers_;
  long seen_ = 0;
  bool clipped_ = false;
};

// The box without its covered part: the bands above and below it, and beside it between.
int around(const PixelBox& b, const PixelBox& c, PixelBox (&out)[4]) {
  int n = 0;
  const auto add = [&](int x0, int y0, int x1, int y1) {
    if (x1 > x0 && y1 > y0) out[n++] = {x0, y0, x1, y1};
  };
  add(b.x0, b.y0, b.x1, c.y0);
  add(b.x0, c.y1, b.x1, b.y1);
  add(b.x0, c.y0, c.x0, c.y1);
  add(c.x1, c.y0, b.x1, c.y1);
  return n;
}

// Hands the queue to the real sink box by box (see the header): axis-aligned pictures
// whole, everything else clipped to each box it meets, and under the queue's own clips
// (where the real sink draws every quad as triangles) everything clipped to clip ∩ box.
// What comes before a box's cover is drawn in the box without the covered part.
class BoxesSink : public DrawSink {
 public:
  BoxesSink(SDL_Renderer* renderer, SdlDrawSink& inner, const std::vector<PixelBox>& boxes,
            const StretchCache& stretched, const std::vector<Cover>& covers)
      : renderer_(renderer), inner_(inner), boxes_(boxes), stretched_(stretched), covers_(covers) {}

  void drawQuads(const Texture* texture, BlendMode blend, const Quad* quads, int count) override {
    int i = 0;
    while (i < count) {
      const bool whole = !clip_ && drawnWhole(quads[i], texture, stretched_);
      int end = i + 1;
      while (end < count && (!clip_ && drawnWhole(quads[end], texture, stretched_)) == whole) ++end;
      if (whole)
        drawWhole(texture, blend, quads + i, end - i);
      else
        drawPerBox(texture, blend, quads + i, end - i, seen_ + i);
      i = end;
    }
    seen_ += count;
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

  // `first`: where quads[0] comes in the queue.
  void drawPerBox(const Texture* texture, BlendMode blend, const Quad* quads, int count,
                  long first) {
    for (std::size_t k = 0; k < boxes_.size(); ++k) {
      const PixelBox& b = boxes_[k];
      const Cover& c = covers_.empty() ? Cover{} : covers_[k];
      // Under the queue's clips the quads are drawn as before.
      const int beneath = clip_ ? 0 : static_cast<int>(std::clamp<long>(c.index - first, 0, count));
      if (beneath > 0) {
        PixelBox parts[4];
        const int n = around(b, c.part, parts);
        for (int p = 0; p < n; ++p) drawIn(parts[p], texture, blend, quads, beneath);
      }
      if (beneath < count) drawIn(b, texture, blend, quads + beneath, count - beneath);
    }
    inner_.setClip(std::nullopt);
  }

  void drawIn(const PixelBox& b, const Texture* texture, BlendMode blend, const Quad* quads,
              int count) {
    picked_.clear();
    for (int i = 0; i < count; ++i)
      if (meets(quads[i], b)) picked_.push_back(quads[i]);
    if (picked_.empty()) return;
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
      if (fillPicked(texture, blend)) return;
    }
    inner_.drawQuads(texture, blend, picked_.data(), static_cast<int>(picked_.size()));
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
  const std::vector<Cover>& covers_;
  std::optional<Rect> clip_;
  std::vector<Quad> picked_;
  long seen_ = 0;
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

// The frame's items were recorded as drawn when it was compared: read from there rather
// than submitting the queue a second time.
void DirtyRedraw::noteMargins() {
  ++framesDrawn_;
  const Texture* last = nullptr;
  for (const FrameDiff::Item& item : diff_.compared()) {
    const Texture* t = item.quad.texture;
    if (item.isClip || !t || t == last || !t->trimmed()) continue;
    last = t;
    const auto m = std::find_if(margins_.begin(), margins_.end(),
                                [&](const Margins& e) { return e.serial == t->serial(); });
    if (m != margins_.end()) {
      m->lastSeen = framesDrawn_;
      continue;
    }
    const Texture::PixelBox& k = t->kept();
    margins_.push_back({t->serial(), t->width(), t->height(), k.x, k.y, k.w, k.h, framesDrawn_});
  }
  std::erase_if(margins_,
                [&](const Margins& m) { return m.lastSeen + kMarginFrames < framesDrawn_; });
}

// A blended quad leaves the pixels where its picture is clear as they were: only the
// pixels within a texel (and the slack) of the picture's kept part can change. The quad
// is a parallelogram whose u runs from corner 2 to 3 and v from 2 to 0, as a sprite's.
std::optional<PixelBox> DirtyRedraw::visiblePart(const Quad& q, std::uint64_t serial, int width,
                                                 int height) const {
  if (!q.texture || q.blend != BlendMode::Alpha) return std::nullopt;
  const auto m = std::find_if(margins_.begin(), margins_.end(),
                              [&](const Margins& e) { return e.serial == serial; });
  if (m == margins_.end()) return std::nullopt;
  const Vertex &o = q.v[2], &a = q.v[3], &b = q.v[0], &c = q.v[1];
  if (a.v != o.v || b.u != o.u || a.u == o.u || b.v == o.v || c.u != a.u || c.v != b.v)
    return std::nullopt;
  const auto d = [](float f) { return static_cast<double>(f); };
  // The screen across one whole picture's width (along u) and height (along v).
  const double W = m->width, H = m->height;
  const double du = d(a.u) - d(o.u), dv = d(b.v) - d(o.v);
  const double ux = (d(a.x) - d(o.x)) / du, uy = (d(a.y) - d(o.y)) / du;
  const double vx = (d(b.x) - d(o.x)) / dv, vy = (d(b.y) - d(o.y)) / dv;
  if (std::abs(d(c.x) - d(a.x) - d(b.x) + d(o.x)) > 0.01 ||
      std::abs(d(c.y) - d(a.y) - d(b.y) + d(o.y)) > 0.01)
    return std::nullopt;
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  for (const int cx : {m->keptX, m->keptX + m->keptW})
    for (const int cy : {m->keptY, m->keptY + m->keptH}) {
      const double su = cx / W - d(o.u), sv = cy / H - d(o.v);
      const double x = d(o.x) + su * ux + sv * vx, y = d(o.y) + su * uy + sv * vy;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
  const double texel = std::max(std::hypot(ux, uy) / W, std::hypot(vx, vy) / H);
  const double margin = std::ceil(texel) + kMarginSlack;
  const auto clampTo = [](double f, int hi) {
    return static_cast<int>(std::clamp(f, 0.0, static_cast<double>(hi)));
  };
  return PixelBox{clampTo(std::floor(x0 - margin), width), clampTo(std::floor(y0 - margin), height),
                  clampTo(std::ceil(x1 + margin), width), clampTo(std::ceil(y1 + margin), height)};
}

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
  // On the screen only: the cache blends into the screen alone (StretchCache::covers).
  std::vector<Cover> covers;
  if (onScreen) {
    CoverFinder finder(boxes, stretched_);
    queue.submit(finder);
    covers = finder.covers();
  }
  BoxesSink boxesSink(renderer, sink, boxes, stretched_, covers);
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
  // Where the renderer keeps its pixels, SDL blits each scaled picture at whole pixels: one
  // whose whole-pixel rectangle stayed (a slow wobble between two steps) draws nothing new.
  const FrameDiff::SameDrawn alike = [&](const Quad& last, const Quad& next) {
    return stretched_.drawsAlike(last, next);
  };
  if (keepsPixels ? diff_.sameAsLast(queue, alike) : diff_.sameAsLast(queue))
    return {Outcome::Unchanged, 0};
  // The frame fills the renderer's viewport (the design area; letterbox bars outside it
  // stay as the full redraw left them). SDL keeps the window's viewport while a scratch
  // target is drawn on, so the boxes copied back land inside it.
  SDL_Rect area{};
  SDL_RenderGetViewport(renderer, &area);
  const int w = area.w, h = area.h;
  stretched_.beginFrame(renderer, area, targetFormat);
  stretched_.drawsOn(screen_);
  turned_.beginFrame(renderer, screen_);
  // A turned picture sampled here changes only the pixels its visible texels reach; a
  // picture with clear margins, only those round its kept part.
  if (keepsPixels) noteMargins();
  const FrameDiff::Footprint reach = [&](const Quad& q, std::uint64_t serial) {
    auto bands = turnsHere_ ? turned_.reach(q, serial, w, h) : std::nullopt;
    const auto part = visiblePart(q, serial, w, h);
    if (!part) return bands;
    if (!bands) return std::optional<std::vector<PixelBox>>(std::in_place, 1, *part);
    for (PixelBox& b : *bands)
      b = {std::max(b.x0, part->x0), std::max(b.y0, part->y0), std::min(b.x1, part->x1),
           std::min(b.y1, part->y1)};
    return bands;
  };
  const auto boxes =
      keepsPixels ? diff_.changedBoxes(w, h, kFullShare, reach, alike) : std::nullopt;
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
