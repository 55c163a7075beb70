#include "engine/backend/software_canvas.hpp"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/atomic_file.hpp"
#include "engine/backend/sdl_sink.hpp"
#include "engine/director.hpp"
#include "engine/platform.hpp"

namespace eng {

namespace {

std::uint8_t toByte(float channel) {
  return static_cast<std::uint8_t>(std::clamp(channel, 0.f, 1.f) * 255.f + 0.5f);
}

// Alpha blending onto a transparent canvas composes "over" in premultiplied form: a
// half-transparent red lands as (128, 0, 0, 128). Readers and PNG files expect straight
// alpha, so the colour is divided back out; opaque pixels are unchanged.
void unpremultiply(Image& image) {
  for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
    const unsigned a = image.rgba[i + 3];
    if (a == 0 || a == 255) continue;
    for (std::size_t c = 0; c < 3; ++c)
      image.rgba[i + c] =
          static_cast<std::uint8_t>(std::min(255u, (image.rgba[i + c] * 255u + a / 2) / a));
  }
}

// An SDL stream that appends what is written to `bytes` (the PNG encoder only writes).
SDL_RWops* memoryWriter(std::string& bytes) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &bytes;
  rw->size = [](SDL_RWops* self) -> Sint64 {
    return static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
  };
  rw->seek = [](SDL_RWops* self, Sint64 offset, int whence) -> Sint64 {
    // Only "where am I" is answered: the end, where the next byte goes.
    if (offset != 0 || whence != RW_SEEK_CUR) return SDL_SetError("cannot seek");
    return static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
  };
  rw->read = [](SDL_RWops*, void*, std::size_t, std::size_t) -> std::size_t { return 0; };
  rw->write = [](SDL_RWops* self, const void* data, std::size_t size,
                 std::size_t count) -> std::size_t {
    static_cast<std::string*>(self->hidden.unknown.data1)
        ->append(static_cast<const char*>(data), size * count);
    return count;
  };
  rw->close = [](SDL_RWops* self) -> int {
    SDL_FreeRW(self);
    return 0;
  };
  return rw;
}

}  // namespace

SoftwareCanvas::SoftwareCanvas(int width, int height) : width_(width), height_(height) {
  if (width <= 0 || height <= 0) return;
  surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
  if (!surface_) {
    std::fprintf(stderr, "software canvas %dx%d: %s\n", width, height, SDL_GetError());
    return;
  }
  renderer_ = SDL_CreateSoftwareRenderer(surface_.get());
  if (!renderer_) {
    std::fprintf(stderr, "software renderer: %s\n", SDL_GetError());
    return;
  }
  clear();
}

SoftwareCanvas::~SoftwareCanvas() {
  if (renderer_) SDL_DestroyRenderer(renderer_);
}

void SoftwareCanvas::clear(Color4 colour) {
  if (!valid()) return;
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, toByte(colour.r), toByte(colour.g), toByte(colour.b),
                         toByte(colour.a));
  SDL_RenderClear(renderer_);
  SDL_RenderFlush(renderer_);
}

int SoftwareCanvas::draw(RenderQueue& queue) {
  if (!valid()) return 0;
  // Private uploads: this renderer may go away long before the pictures do.
  SdlDrawSink sink(renderer_, SdlDrawSink::Uploads::Private);
  const int calls = queue.submit(sink);
  // Leave no clip behind for the next frame, and make the pixels land in the surface.
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_RenderFlush(renderer_);
  return calls;
}

Image SoftwareCanvas::readRgba() const {
  Image image;
  if (!valid()) return image;
  SDL_RenderFlush(renderer_);
  image.width = width_;
  image.height = height_;
  image.rgba.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
  if (SDL_MUSTLOCK(surface_)) SDL_LockSurface(surface_.get());
  const auto* src = static_cast<const std::uint8_t*>(surface_->pixels);
  const std::size_t row = static_cast<std::size_t>(width_) * 4;
  for (int y = 0; y < height_; ++y)
    std::memcpy(image.rgba.data() + static_cast<std::size_t>(y) * row,
                src + static_cast<std::size_t>(y) * static_cast<std::size_t>(surface_->pitch), row);
  if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_.get());
  unpremultiply(image);
  return image;
}

bool SoftwareCanvas::savePng(const std::string& path) const {
  return valid() && eng::savePng(readRgba(), path);
}

bool savePng(const Image& image, const std::string& path) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() !=
          static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
    return false;
  // The surface only borrows the bytes; IMG_SavePNG does not write to them.
  const OwnedSurface view(SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(image.rgba.data()), image.width, image.height, 32, image.width * 4,
      SDL_PIXELFORMAT_RGBA32));
  if (!view) return false;
  std::string problem;
  std::string png;
  if (SDL_RWops* out = memoryWriter(png); !out || IMG_SavePNG_RW(view.get(), out, 1) != 0)
    problem = SDL_GetError();
  // Written whole or not at all: a full disk must not leave a short picture that looks
  // like a snapshot, and an older picture under the name must not pass for this one.
  if (problem.empty()) problem = writeFileAtomically(path, png);
  if (problem.empty()) return true;
  // Only a regular file is removed: a refused target (a device, a pipe) stays as it was.
  std::error_code ec;
  const std::filesystem::path target = platform::pathFromUtf8(path);
  if (std::filesystem::is_regular_file(std::filesystem::symlink_status(target, ec)))
    std::filesystem::remove(target, ec);
  std::fprintf(stderr, "cannot save %s: %s\n", path.c_str(), problem.c_str());
  return false;
}

Image captureFrame() {
  const Size frame = director().frameSize();
  SoftwareCanvas canvas(static_cast<int>(frame.width), static_cast<int>(frame.height));
  if (!canvas.valid()) return {};
  RenderQueue queue;
  director().buildFrame(queue, director().viewportFor(frame));
  canvas.clear({0, 0, 0, 1});
  setDesignViewport(canvas.renderer(), director().shownArea(frame));
  canvas.draw(queue);
  return canvas.readRgba();
}

}  // namespace eng
