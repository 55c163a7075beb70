#pragma once
// A picture in CPU memory drawn by SDL's software renderer: screenshots of a whole
// frame and off-screen targets work the same with or without a window.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math.hpp"
#include "engine/render_queue.hpp"
#include "engine/sdl_owners.hpp"

struct SDL_Surface;
struct SDL_Renderer;

namespace eng {

// RGBA bytes, top row first (upright as seen on screen).
struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;

  // The pixel at column x, row y counted from the top; nothing outside the image.
  const std::uint8_t* pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return nullptr;
    return rgba.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                          static_cast<std::size_t>(x)) *
                             4;
  }
};

// Writes the image as PNG with its alpha channel; false when it cannot be written.
bool savePng(const Image& image, const std::string& path);

// The director's current frame drawn on a software canvas of the frame size, as the
// window shows it (screenshots with or without a window). Empty when it cannot draw.
Image captureFrame();

class SoftwareCanvas {
 public:
  SoftwareCanvas(int width, int height);
  ~SoftwareCanvas();
  SoftwareCanvas(const SoftwareCanvas&) = delete;
  SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;

  // False when the surface or its renderer could not be made; every call then does
  // nothing (reads give an empty image, saves fail).
  bool valid() const { return renderer_ != nullptr; }
  int width() const { return width_; }
  int height() const { return height_; }
  SDL_Renderer* renderer() const { return renderer_; }

  void clear(Color4 colour = Color4{0, 0, 0, 0});
  // Submits the queue through an SdlDrawSink; returns the draw calls made.
  int draw(RenderQueue& queue);
  Image readRgba() const;
  bool savePng(const std::string& path) const;

 private:
  int width_ = 0, height_ = 0;
  OwnedSurface surface_;  // freed after the renderer drawing into it
  SDL_Renderer* renderer_ = nullptr;
};

}  // namespace eng
