#include "engine/stats_overlay.hpp"

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include <SDL.h>

#include "engine/texture.hpp"

namespace eng {

namespace {

constexpr int kGlyphW = 3, kGlyphH = 5, kCell = kGlyphW + 1;  // one empty column between
constexpr std::string_view kChars = "0123456789.:DCFPS ";
// Rows from the top, '#' lit.
constexpr const char* kGlyphs[] = {
    "###"
    "#.#"
    "#.#"
    "#.#"
    "###",
    ".#."
    "##."
    ".#."
    ".#."
    "###",
    "###"
    "..#"
    "###"
    "#.."
    "###",
    "###"
    "..#"
    "###"
    "..#"
    "###",
    "#.#"
    "#.#"
    "###"
    "..#"
    "..#",
    "###"
    "#.."
    "###"
    "..#"
    "###",
    "###"
    "#.."
    "###"
    "#.#"
    "###",
    "###"
    "..#"
    "..#"
    "..#"
    "..#",
    "###"
    "#.#"
    "###"
    "#.#"
    "###",
    "###"
    "#.#"
    "###"
    "..#"
    "###",
    "..."
    "..."
    "..."
    "..."
    ".#.",
    "..."
    ".#."
    "..."
    ".#."
    "...",
    "##."
    "#.#"
    "#.#"
    "#.#"
    "##.",
    "###"
    "#.."
    "#.."
    "#.."
    "###",
    "###"
    "#.."
    "##."
    "#.."
    "#..",
    "###"
    "#.#"
    "###"
    "#.."
    "#..",
    "###"
    "#.."
    "###"
    "..#"
    "###",
    "..."
    "..."
    "..."
    "..."
    "...",
};
static_assert(std::size(kGlyphs) == kChars.size());

std::unique_ptr<Texture> makeFontTexture() {
  const int w = static_cast<int>(kChars.size()) * kCell;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, kGlyphH, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  SDL_FillRect(s, nullptr, 0);
  auto* px = static_cast<std::uint8_t*>(s->pixels);
  for (std::size_t g = 0; g < kChars.size(); ++g) {
    for (int y = 0; y < kGlyphH; ++y) {
      for (int x = 0; x < kGlyphW; ++x) {
        if (kGlyphs[g][y * kGlyphW + x] != '#') continue;
        std::uint8_t* p = px + y * s->pitch + (static_cast<int>(g) * kCell + x) * 4;
        p[0] = p[1] = p[2] = p[3] = 255;
      }
    }
  }
  return std::make_unique<Texture>(s);
}

const Texture* fontTexture() {
  static const std::unique_ptr<Texture> font = makeFontTexture();
  return font.get();
}

// A pixel-space rectangle (y down) with texture coordinates.
Quad makeQuad(const Texture* tex, float x0, float y0, float x1, float y1, float u0, float u1,
              std::uint8_t alpha) {
  Quad q;
  q.texture = tex;
  q.blend = BlendMode::Alpha;
  q.v[0] = {x0, y1, 255, 255, 255, alpha, u0, 1.f};
  q.v[1] = {x1, y1, 255, 255, 255, alpha, u1, 1.f};
  q.v[2] = {x0, y0, 255, 255, 255, alpha, u0, 0.f};
  q.v[3] = {x1, y0, 255, 255, 255, alpha, u1, 0.f};
  return q;
}

Quad solidQuad(float x0, float y0, float x1, float y1) {
  Quad q = makeQuad(nullptr, x0, y0, x1, y1, 0, 1, 170);
  for (Vertex& v : q.v) v.r = v.g = v.b = 0;
  return q;
}

void appendLine(RenderQueue& queue, const Texture* font, const std::string& text, float x,
                float top, float px, float z) {
  const float atlasW = static_cast<float>(kChars.size() * kCell);
  for (char ch : text) {
    const std::size_t g = kChars.find(ch);
    if (g != std::string_view::npos && ch != ' ') {
      const float u0 = static_cast<float>(g * kCell) / atlasW;
      const float u1 = static_cast<float>(g * kCell + kGlyphW) / atlasW;
      queue.addQuad(z, makeQuad(font, x, top, x + kGlyphW * px, top + kGlyphH * px, u0, u1, 255));
    }
    x += kCell * px;
  }
}

}  // namespace

void appendStatsOverlay(RenderQueue& queue, const Viewport& viewport, double fps, int drawCalls) {
  const Texture* font = fontTexture();
  if (!font) return;
  // About 1/150 of the frame height per font pixel keeps it readable at any size.
  const float px = std::max(1.f, std::round(viewport.pixelHeight / 150.f));
  char fpsText[32], callsText[32];
  std::snprintf(fpsText, sizeof fpsText, "FPS:%.1f", std::isfinite(fps) ? fps : 0.0);
  std::snprintf(callsText, sizeof callsText, "DC:%d", drawCalls);
  const std::string lines[2] = {callsText, fpsText};

  const float margin = px * 2, lineH = (kGlyphH + 2) * px;
  std::size_t longest = 0;
  for (const auto& l : lines) longest = std::max(longest, l.size());
  const float boxW = margin * 2 + static_cast<float>(longest * kCell) * px;
  const float boxH = margin * 2 + lineH * 2 - 2 * px;
  const float bottom = viewport.target().height;
  const float z = std::numeric_limits<float>::max();
  queue.addQuad(z, solidQuad(0, bottom - boxH, boxW, bottom));
  for (int i = 0; i < 2; ++i)
    appendLine(queue, font, lines[i], margin,
               bottom - boxH + margin + lineH * static_cast<float>(i), px, z);
}

}  // namespace eng
