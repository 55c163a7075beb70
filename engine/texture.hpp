#pragma once
// Pictures kept in CPU memory (an SDL surface) and uploaded lazily to whichever
// renderer draws them. A picture that cannot be loaded becomes a visible placeholder
// and is reported once.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/math.hpp"
#include "engine/sdl_owners.hpp"

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace eng {

class Texture {
 public:
  // Takes ownership of the surface (converted to RGBA32).
  explicit Texture(SDL_Surface* surface, bool placeholder = false);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // What a picture from a file keeps of its transparent margins.
  enum class Margins {
    // Only the box round its visible pixels, when that saves much (see kept()).
    Trimmed,
    // Every pixel.
    Whole,
  };
  // nullptr on failure (SDL's error says why). Only a PNG file whose structure passes
  // readCheckedPng (whole, undamaged, within its size limits) is decoded, as PNG.
  static std::unique_ptr<Texture> loadFile(const std::string& path,
                                           Margins margins = Margins::Trimmed);
  static std::unique_ptr<Texture> placeholder();  // magenta checker 64x64
  static std::unique_ptr<Texture> solid(int w, int h, unsigned rgba);

  // The whole picture's size in pixels, margins included.
  int width() const { return width_; }
  int height() const { return height_; }
  // A box of pixels, from the picture's top-left corner.
  struct PixelBox {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const PixelBox&) const = default;
  };
  // The part of the picture whose pixels are kept. A picture from a file with wide fully
  // transparent margins keeps only the box round its visible pixels, one transparent
  // pixel wider all round (with the colour its neighbours bled into it), so sampling
  // anywhere reads the same as from the whole: everything outside is fully transparent.
  // Drawing sees the whole picture at its whole size (the draw sink frames the box in a
  // transparent picture of that size), so nothing moves and no pixel changes.
  const PixelBox& kept() const { return kept_; }
  bool trimmed() const { return kept_.w != width_ || kept_.h != height_; }
  // Pixels per design point: 2 for a picture of the sharp set, whose pixels are twice
  // its size in the design.
  float scale() const { return scale_; }
  void setScale(float pixelsPerPoint) { scale_ = pixelsPerPoint > 0 ? pixelsPerPoint : 1.f; }
  // The picture's size in design points.
  Size pointSize() const {
    return {static_cast<float>(width_) / scale_, static_cast<float>(height_) / scale_};
  }
  bool isPlaceholder() const { return placeholder_; }
  // Unique to this picture in the process: a new picture at a freed one's address
  // has a new serial, so frame comparisons never mistake one for the other.
  std::uint64_t serial() const { return serial_; }
  // Every pixel is fully opaque: drawn at full opacity it covers what lies beneath
  // exactly, so it needs no blending.
  bool opaque() const { return opaque_; }
  // The pixels in CPU memory (of the kept box only: see kept()), as RGBA32, or as RGB24
  // for a fully opaque picture from a file, which needs no alpha channel; a released
  // picture loaded from a file decodes it again. nullptr when there are none.
  SDL_Surface* surface() const;
  // The GPU copy for this renderer, created on first use. A picture that can load its
  // file again then keeps only that copy. A trimmed picture has none: it is drawn
  // through a frame of its whole size (see kept()).
  SDL_Texture* forRenderer(SDL_Renderer* renderer) const;
  // A new copy of the pixels for the renderer, owned by the caller, made from RGBA32
  // pixels whatever the CPU copy's format (SDL's software renderer scales and blends only
  // 32-bit pixels): linear scaling, alpha blending. nullptr when there are none.
  SDL_Texture* copyFor(SDL_Renderer* renderer) const;
  // Forget GPU copies (their renderer is going away).
  void releaseGpu() const;
  // Frees both copies of a picture that can load its file again (the next use does);
  // size, serial and opacity stay. Other pictures keep their pixels.
  void releasePixels() const;
  // Whether some copy of the pixels is in memory now.
  bool resident() const { return surface_ || gpu_; }
  // The bytes the CPU copy takes now (0 when released or uploaded).
  std::size_t cpuBytes() const;

 private:
  void trimMargins();
  void dropAlpha();

  mutable OwnedSurface surface_;
  std::string path_;  // the file it came from, to load it again; empty: made in memory
  int width_ = 0, height_ = 0;
  PixelBox kept_;
  float scale_ = 1.f;
  bool placeholder_ = false;
  std::uint64_t serial_ = 0;
  bool opaque_ = false;
  mutable SDL_Renderer* gpuOwner_ = nullptr;
  mutable OwnedTexture gpu_;
};

// Every SDL copy of a picture samples linearly when scaled.
void setSmoothScaling(SDL_Texture* texture);

// Pictures by asset name, loaded once.
class TextureCache {
 public:
  const Texture* get(const std::string& name);
  void releaseGpu();
  // Frees the pixels of every picture not in `used` (see Texture::releasePixels).
  void releaseAllBut(const std::unordered_set<const Texture*>& used);
  void clear();
  std::size_t size() const { return byName_.size(); }

  // The folder of the sharp picture set inside the assets: every picture at twice its
  // size, under the same relative name.
  static constexpr const char* kSharpSetFolder = "2x";
  // From this many frame pixels per design point up, the sharp set is used.
  static constexpr float kSharpSetFrom = 1.5f;
  // Chooses the picture set for the frame, once at launch: the sharp set from
  // kSharpSetFrom pixels per point up when the asset folder has one, else the pictures
  // themselves. Sizes stay in design points either way; a picture missing from the sharp
  // set is taken from the plain one. A change of set forgets the pictures loaded, so it
  // is made before any is in use.
  void choosePictureSet(float pixelsPerPoint);
  // 2 with the sharp set, else 1.
  float pictureScale() const { return sharp_ ? 2.f : 1.f; }
  // The files opened so far, in order, and the bytes their decoded pixels take.
  const std::vector<std::string>& openedFiles() const { return opened_; }
  std::size_t decodedBytes() const;

 private:
  std::unique_ptr<Texture> load(const std::string& name);

  std::unordered_map<std::string, std::unique_ptr<Texture>> byName_;
  std::vector<std::string> opened_;
  bool sharp_ = false;
};

TextureCache& textures();

}  // namespace eng
