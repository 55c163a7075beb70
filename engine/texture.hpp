#pragma once
// Pictures kept in CPU memory (an SDL surface) and uploaded lazily to whichever
// renderer draws them. A picture that cannot be loaded becomes a visible placeholder
// and is reported once.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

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

  static std::unique_ptr<Texture> loadFile(const std::string& path);  // nullptr on failure
  static std::unique_ptr<Texture> placeholder();                      // magenta checker 64x64
  static std::unique_ptr<Texture> solid(int w, int h, unsigned rgba);

  int width() const { return width_; }
  int height() const { return height_; }
  bool isPlaceholder() const { return placeholder_; }
  // Unique to this picture in the process: a new picture at a freed one's address
  // has a new serial, so frame comparisons never mistake one for the other.
  std::uint64_t serial() const { return serial_; }
  // Every pixel is fully opaque: drawn at full opacity it covers what lies beneath
  // exactly, so it needs no blending.
  bool opaque() const { return opaque_; }
  // The pixels in CPU memory; a released picture loaded from a file decodes it again.
  // nullptr when there are none.
  SDL_Surface* surface() const;
  // The GPU copy for this renderer, created on first use. A picture that can load its
  // file again then keeps only that copy.
  SDL_Texture* forRenderer(SDL_Renderer* renderer) const;
  // Forget GPU copies (their renderer is going away).
  void releaseGpu() const;
  // Frees both copies of a picture that can load its file again (the next use does);
  // size, serial and opacity stay. Other pictures keep their pixels.
  void releasePixels() const;
  // Whether some copy of the pixels is in memory now.
  bool resident() const { return surface_ || gpu_; }

 private:
  mutable SDL_Surface* surface_ = nullptr;
  std::string path_;  // the file it came from, to load it again; empty: made in memory
  int width_ = 0, height_ = 0;
  bool placeholder_ = false;
  std::uint64_t serial_ = 0;
  bool opaque_ = false;
  mutable SDL_Renderer* gpuOwner_ = nullptr;
  mutable SDL_Texture* gpu_ = nullptr;
};

// Pictures by asset name, loaded once.
class TextureCache {
 public:
  const Texture* get(const std::string& name);
  void releaseGpu();
  // Frees the pixels of every picture not in `used` (see Texture::releasePixels).
  void releaseAllBut(const std::unordered_set<const Texture*>& used);
  void clear();
  std::size_t size() const { return byName_.size(); }

 private:
  std::unordered_map<std::string, std::unique_ptr<Texture>> byName_;
};

TextureCache& textures();

}  // namespace eng
