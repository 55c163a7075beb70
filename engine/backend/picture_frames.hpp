#pragma once
// Trimmed pictures (see Texture::kept) are drawn at their whole size: each is copied
// into a transparent picture of that size on the renderer, one per size, shared by all
// pictures of that size. Drawing then reads exactly what the whole picture holds
// wherever it samples (nothing but full transparency lies outside the kept box), so
// every renderer path gives the whole picture's pixels. A frame is refilled only when a
// different picture of its size is drawn.

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/sdl_owners.hpp"
#include "engine/texture.hpp"

namespace eng {

class PictureFrames {
 public:
  PictureFrames() = default;
  ~PictureFrames();
  PictureFrames(const PictureFrames&) = delete;
  PictureFrames& operator=(const PictureFrames&) = delete;

  // The renderer's picture showing `picture` whole; nullptr when it cannot be made.
  // Frames belong to one renderer: another one starts afresh.
  SDL_Texture* show(SDL_Renderer* renderer, const Texture& picture);
  // Frees every frame (before their renderer goes).
  void clear();
  // Frames kept now (at most kMostFrames).
  std::size_t size() const { return frames_.size(); }

  // Sizes beyond this many give up the frame used longest ago.
  static constexpr std::size_t kMostFrames = 4;

 private:
  struct Frame {
    int width = 0, height = 0;
    OwnedTexture texture;
    Uint32 format = 0;
    std::uint64_t serial = 0;  // the picture it holds; 0: none
    Texture::PixelBox box;     // where that picture's pixels are
    std::uint64_t lastUsed = 0;
  };
  Frame* frameOfSize(int width, int height);
  bool fill(Frame& frame, const Texture& picture);

  SDL_Renderer* renderer_ = nullptr;
  std::vector<Frame> frames_;
  std::vector<Uint8> scratch_;
  std::uint64_t uses_ = 0;
};

}  // namespace eng
