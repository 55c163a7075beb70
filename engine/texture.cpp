#include "engine/texture.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/files.hpp"
#include "engine/node.hpp"
#include "engine/platform.hpp"
#include "engine/png_check.hpp"

namespace eng {

namespace {
std::uint64_t nextSerial() {
  static std::atomic<std::uint64_t> counter{0};
  return ++counter;
}

bool everyPixelOpaque(SDL_Surface* s) {
  if (!s) return false;
  if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
  bool opaque = true;
  for (int y = 0; y < s->h && opaque; ++y) {
    const auto* row =
        static_cast<const Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
    for (int x = 0; x < s->w; ++x)
      if (row[x * 4 + 3] != 255) {
        opaque = false;
        break;
      }
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  return opaque;
}

OwnedSurface toRgba(SDL_Surface* s) {
  OwnedSurface given(s);
  if (!given || given->format->format == SDL_PIXELFORMAT_RGBA32) return given;
  return OwnedSurface(SDL_ConvertSurfaceFormat(given.get(), SDL_PIXELFORMAT_RGBA32, 0));
}
// Linear sampling blends an edge pixel with its fully transparent neighbours, whose
// colour (often black or whatever the painter left) would show as a dark fringe. Each
// transparent pixel next to a visible one takes their alpha-weighted colour; its alpha
// stays 0, so nothing else changes.
void bleedIntoTransparent(SDL_Surface* s) {
  if (!s || s->format->format != SDL_PIXELFORMAT_RGBA32 || s->w <= 0 || s->h <= 0) return;
  const int w = s->w, h = s->h;
  const std::size_t pitch = static_cast<std::size_t>(s->pitch);
  auto* pixels = static_cast<Uint8*>(s->pixels);
  std::vector<Uint8> original(pitch * static_cast<std::size_t>(h));
  std::memcpy(original.data(), pixels, original.size());
  const auto at = [&](int x, int y) {
    return original.data() + static_cast<std::size_t>(y) * pitch + static_cast<std::size_t>(x) * 4;
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (at(x, y)[3] != 0) continue;
      unsigned sum[3] = {0, 0, 0}, weight = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
          const Uint8* n = at(nx, ny);
          for (int c = 0; c < 3; ++c) sum[c] += n[c] * n[3];
          weight += n[3];
        }
      if (weight == 0) continue;
      Uint8* out = pixels + static_cast<std::size_t>(y) * pitch + static_cast<std::size_t>(x) * 4;
      for (int c = 0; c < 3; ++c) out[c] = static_cast<Uint8>((sum[c] + weight / 2) / weight);
    }
}
// Margins are trimmed only where that saves this much: a trimmed picture is copied into a
// frame of its whole size each time it is drawn after another one of that size.
constexpr std::size_t kTrimFromBytes = 64 * 1024;
// ... and only where the kept box is at most this share of the picture.
constexpr double kTrimUpToShare = 0.75;

// The box round the pixels that are not fully transparent, one pixel wider all round
// (within the picture); nothing for a picture with no visible pixel.
std::optional<Texture::PixelBox> visibleBox(SDL_Surface* s) {
  int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
  for (int y = 0; y < s->h; ++y) {
    const auto* row =
        static_cast<const Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
    for (int x = 0; x < s->w; ++x)
      if (row[x * 4 + 3] != 0) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  }
  if (x1 < 0) return std::nullopt;
  x0 = std::max(0, x0 - 1);
  y0 = std::max(0, y0 - 1);
  x1 = std::min(s->w - 1, x1 + 1);
  y1 = std::min(s->h - 1, y1 + 1);
  return Texture::PixelBox{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// The picture at `path` decoded as PNG whatever its bytes look like, from the checked copy
// only; that copy is gone before the pixels are prepared, so it never adds to their cost.
SDL_Surface* decodeCheckedPng(const std::string& path) {
  std::string problem;
  const std::optional<CheckedPng> png = readCheckedPng(path, problem);
  if (!png) {
    SDL_SetError("%s", problem.c_str());
    return nullptr;
  }
  SDL_RWops* bytes = SDL_RWFromConstMem(png->bytes.data(), static_cast<int>(png->bytes.size()));
  SDL_Surface* s = bytes ? IMG_LoadPNG_RW(bytes) : nullptr;
  if (bytes) SDL_RWclose(bytes);
  return s;
}

SDL_Surface* copyOfBox(SDL_Surface* s, const Texture::PixelBox& box) {
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, box.w, box.h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!out) return nullptr;
  for (int y = 0; y < box.h; ++y)
    std::memcpy(static_cast<Uint8*>(out->pixels) + static_cast<std::ptrdiff_t>(y) * out->pitch,
                static_cast<const Uint8*>(s->pixels) +
                    static_cast<std::ptrdiff_t>(box.y + y) * s->pitch + box.x * 4,
                static_cast<std::size_t>(box.w) * 4);
  return out;
}
}  // namespace

Texture::Texture(SDL_Surface* surface, bool placeholder)
    : surface_(toRgba(surface)), placeholder_(placeholder), serial_(nextSerial()) {
  if (surface_) {
    width_ = surface_->w;
    height_ = surface_->h;
    kept_ = {0, 0, width_, height_};
    opaque_ = everyPixelOpaque(surface_.get());
  }
}

Texture::~Texture() {
  releaseGpu();
}

void Texture::trimMargins() {
  if (!surface_ || surface_->format->format != SDL_PIXELFORMAT_RGBA32) return;
  const std::optional<PixelBox> box = visibleBox(surface_.get());
  if (!box) return;
  const std::size_t whole = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
  const std::size_t keptPixels =
      static_cast<std::size_t>(box->w) * static_cast<std::size_t>(box->h);
  if ((whole - keptPixels) * 4 < kTrimFromBytes ||
      static_cast<double>(keptPixels) > kTrimUpToShare * static_cast<double>(whole))
    return;
  SDL_Surface* kept = copyOfBox(surface_.get(), *box);
  if (!kept) return;
  surface_.reset(kept);
  kept_ = *box;
}

void Texture::dropAlpha() {
  if (!surface_ || surface_->format->format != SDL_PIXELFORMAT_RGBA32) return;
  if (SDL_Surface* rgb = SDL_ConvertSurfaceFormat(surface_.get(), SDL_PIXELFORMAT_RGB24, 0))
    surface_.reset(rgb);
}

std::unique_ptr<Texture> Texture::loadFile(const std::string& path, Margins margins) {
  SDL_Surface* s = decodeCheckedPng(path);
  if (!s) return nullptr;
  auto t = std::make_unique<Texture>(s);
  bleedIntoTransparent(t->surface_.get());
  if (margins == Margins::Trimmed) t->trimMargins();
  if (t->opaque_) t->dropAlpha();
  t->path_ = path;
  return t;
}

SDL_Surface* Texture::surface() const {
  if (surface_ || path_.empty()) return surface_.get();
  if (std::unique_ptr<Texture> again =
          loadFile(path_, trimmed() ? Margins::Trimmed : Margins::Whole);
      again && again->width_ == width_ && again->height_ == height_ && again->kept_ == kept_) {
    surface_ = std::move(again->surface_);
  }
  return surface_.get();
}

void Texture::releasePixels() const {
  if (path_.empty()) return;
  releaseGpu();
  surface_.reset();
}

std::unique_ptr<Texture> Texture::placeholder() {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  auto* px = static_cast<Uint32*>(s->pixels);
  const Uint32 magenta = SDL_MapRGBA(s->format, 255, 0, 255, 255);
  const Uint32 black = SDL_MapRGBA(s->format, 0, 0, 0, 255);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      px[y * (s->pitch / 4) + x] = ((x / 8 + y / 8) % 2) ? magenta : black;
  return std::make_unique<Texture>(s, true);
}

std::unique_ptr<Texture> Texture::solid(int w, int h, unsigned rgba) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  SDL_FillRect(
      s, nullptr,
      SDL_MapRGBA(s->format, static_cast<Uint8>(rgba >> 24), static_cast<Uint8>(rgba >> 16),
                  static_cast<Uint8>(rgba >> 8), static_cast<Uint8>(rgba)));
  return std::make_unique<Texture>(s);
}

SDL_Texture* Texture::forRenderer(SDL_Renderer* renderer) const {
  if (!renderer || trimmed()) return nullptr;
  if (gpu_ && gpuOwner_ == renderer) return gpu_.get();
  releaseGpu();
  gpu_.reset(copyFor(renderer));
  if (gpu_) {
    gpuOwner_ = renderer;
    // The renderer's copy is the one drawn; the file gives the CPU copy back if needed.
    if (!path_.empty()) surface_.reset();
  }
  return gpu_.get();
}

SDL_Texture* Texture::copyFor(SDL_Renderer* renderer) const {
  SDL_Surface* pixels = surface();
  if (!renderer || !pixels) return nullptr;
  OwnedSurface converted;
  if (pixels->format->format != SDL_PIXELFORMAT_RGBA32) {
    converted.reset(SDL_ConvertSurfaceFormat(pixels, SDL_PIXELFORMAT_RGBA32, 0));
    if (!converted) return nullptr;
  }
  SDL_Texture* copy = SDL_CreateTextureFromSurface(renderer, converted ? converted.get() : pixels);
  if (copy) {
    SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
    setSmoothScaling(copy);
  }
  return copy;
}

void setSmoothScaling(SDL_Texture* texture) {
  // Pictures are drawn enlarged or reduced almost everywhere (the frame stretches the
  // design); nearest-pixel sampling would show stair-stepped edges.
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
}

std::size_t Texture::cpuBytes() const {
  return surface_
             ? static_cast<std::size_t>(surface_->pitch) * static_cast<std::size_t>(surface_->h)
             : 0;
}

void Texture::releaseGpu() const {
  gpu_.reset();
  gpuOwner_ = nullptr;
}

std::unique_ptr<Texture> TextureCache::load(const std::string& name) {
  const bool relative = !name.empty() && name.front() != '/';
  if (sharp_ && relative) {
    const std::string sharpName = std::string(kSharpSetFolder) + "/" + name;
    if (files().assetExists(sharpName)) {
      const std::string path = files().assetPath(sharpName);
      opened_.push_back(path);
      std::unique_ptr<Texture> t = Texture::loadFile(path);
      if (t) t->setScale(2.f);
      return t;
    }
  }
  const std::string path = files().assetPath(name);
  opened_.push_back(path);
  return Texture::loadFile(path);
}

void TextureCache::choosePictureSet(float pixelsPerPoint) {
  std::error_code ec;
  const bool sharp =
      pixelsPerPoint >= kSharpSetFrom &&
      std::filesystem::is_directory(platform::pathFromUtf8(files().assetPath(kSharpSetFolder)), ec);
  if (sharp == sharp_) return;
  clear();
  sharp_ = sharp;
  Node::drawingChanged();  // labels render again at the new density
}

std::size_t TextureCache::decodedBytes() const {
  std::size_t bytes = 0;
  for (const auto& [name, t] : byName_) bytes += t->cpuBytes();
  return bytes;
}

const Texture* TextureCache::get(const std::string& name) {
  if (auto it = byName_.find(name); it != byName_.end()) return it->second.get();
  std::unique_ptr<Texture> t = load(name);
  if (!t) {
    std::fprintf(stderr,
                 "warning: picture \"%s\" could not be loaded (%s); drawing a placeholder\n",
                 name.c_str(), IMG_GetError());
    t = Texture::placeholder();
  }
  const Texture* raw = t.get();
  byName_.emplace(name, std::move(t));
  return raw;
}

void TextureCache::releaseGpu() {
  for (auto& [name, t] : byName_) t->releaseGpu();
}

void TextureCache::releaseAllBut(const std::unordered_set<const Texture*>& used) {
  for (auto& [name, t] : byName_)
    if (!used.count(t.get())) t->releasePixels();
}

void TextureCache::clear() {
  byName_.clear();
  opened_.clear();
}

TextureCache& textures() {
  static TextureCache cache;
  return cache;
}

}  // namespace eng
