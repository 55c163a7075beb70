#include "engine/backend/picture_frames.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

namespace eng {

PictureFrames::~PictureFrames() {
  clear();
}

void PictureFrames::clear() {
  frames_.clear();
  renderer_ = nullptr;
}

// The frame starts as SDL makes a picture from a fully transparent surface of the
// size: the same pixel format, scaling and blending as the picture's own copy would get.
PictureFrames::Frame* PictureFrames::frameOfSize(int width, int height) {
  for (Frame& f : frames_)
    if (f.width == width && f.height == height) return &f;
  if (frames_.size() >= kMostFrames) {
    auto oldest =
        std::min_element(frames_.begin(), frames_.end(),
                         [](const Frame& a, const Frame& b) { return a.lastUsed < b.lastUsed; });
    frames_.erase(oldest);
  }
  const OwnedSurface clear(
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
  if (!clear) return nullptr;
  SDL_FillRect(clear.get(), nullptr, 0);
  OwnedTexture texture(SDL_CreateTextureFromSurface(renderer_, clear.get()));
  Uint32 format = 0;
  if (!texture || SDL_QueryTexture(texture.get(), &format, nullptr, nullptr, nullptr) != 0)
    return nullptr;
  SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
  setSmoothScaling(texture.get());
  frames_.push_back({width, height, std::move(texture), format, 0, {}, 0});
  return &frames_.back();
}

// Clears what the previous picture left, then copies the kept box in, converted to
// the frame's format (a lossless reordering of the bytes, as SDL's own upload does).
bool PictureFrames::fill(Frame& frame, const Texture& picture) {
  SDL_Surface* pixels = picture.surface();
  const Texture::PixelBox& box = picture.kept();
  if (!pixels || pixels->w != box.w || pixels->h != box.h) return false;
  if (frame.serial != 0) {
    scratch_.assign(
        static_cast<std::size_t>(frame.box.w) * static_cast<std::size_t>(frame.box.h) * 4, 0);
    const SDL_Rect old{frame.box.x, frame.box.y, frame.box.w, frame.box.h};
    if (SDL_UpdateTexture(frame.texture.get(), &old, scratch_.data(), frame.box.w * 4) != 0)
      return false;
    frame.serial = 0;
  }
  scratch_.resize(static_cast<std::size_t>(box.w) * static_cast<std::size_t>(box.h) * 4);
  if (SDL_ConvertPixels(box.w, box.h, pixels->format->format, pixels->pixels, pixels->pitch,
                        frame.format, scratch_.data(), box.w * 4) != 0)
    return false;
  const SDL_Rect at{box.x, box.y, box.w, box.h};
  if (SDL_UpdateTexture(frame.texture.get(), &at, scratch_.data(), box.w * 4) != 0) return false;
  frame.serial = picture.serial();
  frame.box = box;
  return true;
}

SDL_Texture* PictureFrames::show(SDL_Renderer* renderer, const Texture& picture) {
  if (renderer != renderer_) {
    clear();
    renderer_ = renderer;
  }
  Frame* frame = frameOfSize(picture.width(), picture.height());
  if (!frame) return nullptr;
  frame->lastUsed = ++uses_;
  if (frame->serial != picture.serial() && !fill(*frame, picture)) return nullptr;
  return frame->texture.get();
}

}  // namespace eng
