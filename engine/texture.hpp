#pragma once
// Pictures kept in CPU memory (an SDL surface) and uploaded lazily to whichever
// renderer draws them. A picture that cannot be loaded becomes a visible placeholder
// and is reported once.

#include <memory>
#include <string>
#include <unordered_map>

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

  // nullptr on failure, and for a PNG declaring more than 8192 pixels a side (checked in
  // its header, before decoding).
  static std::unique_ptr<Texture> loadFile(const std::string& path);
  static std::unique_ptr<Texture> placeholder();  // magenta checker 64x64
  static std::unique_ptr<Texture> solid(int w, int h, unsigned rgba);

  int width() const { return width_; }
  int height() const { return height_; }
  bool isPlaceholder() const { return placeholder_; }
  SDL_Surface* surface() const { return surface_; }
  // The GPU copy for this renderer, created on first use.
  SDL_Texture* forRenderer(SDL_Renderer* renderer) const;
  // Forget GPU copies (their renderer is going away).
  void releaseGpu() const;

 private:
  SDL_Surface* surface_ = nullptr;
  int width_ = 0, height_ = 0;
  bool placeholder_ = false;
  mutable SDL_Renderer* gpuOwner_ = nullptr;
  mutable SDL_Texture* gpu_ = nullptr;
};

// Pictures by asset name, loaded once.
class TextureCache {
 public:
  const Texture* get(const std::string& name);
  void releaseGpu();
  void clear();
  std::size_t size() const { return byName_.size(); }

 private:
  std::unordered_map<std::string, std::unique_ptr<Texture>> byName_;
};

TextureCache& textures();

}  // namespace eng
