#include "engine/sprite.hpp"

#include "engine/texture.hpp"

namespace eng {

Sprite::Sprite() {
  setAnchor({0.5f, 0.5f});
}

Sprite::Sprite(const std::string& file) : Sprite() {
  setPicture(file);
}

void Sprite::setPicture(const std::string& file) {
  file_ = file;
  setPicture(textures().get(file));
}

void Sprite::setPicture(const Texture* texture) {
  if (texture != texture_) drawingChanged();
  texture_ = texture;
  setContentSize(texture ? texture->pointSize() : Size{});
}

namespace {

// Corners: bottom-left, bottom-right, top-left, top-right. With an affine map the
// other three are the first plus the mapped edges. Picture rows run top-down, so the
// top edge takes v = 0.
inline void fillQuad(Quad& q, const Affine& m, const Texture* tex, Size size, Color3 color,
                     std::uint8_t opacity, BlendMode blend, bool flipX, bool flipY) {
  const float ex = m.a * size.width, ey = m.b * size.width;
  const float fx = m.c * size.height, fy = m.d * size.height;
  // The texture coordinates at the low and high end of an edge, plain and mirrored.
  static constexpr float kEnds[2][2] = {{0.f, 1.f}, {1.f, 0.f}};
  const float u0 = kEnds[flipX][0], u1 = kEnds[flipX][1];
  const float vTop = kEnds[flipY][0], vBottom = kEnds[flipY][1];
  const std::uint8_t r = color.r, g = color.g, b = color.b;
  q.texture = tex;
  q.blend = blend;
  q.v[0] = {m.tx, m.ty, r, g, b, opacity, u0, vBottom};
  q.v[1] = {m.tx + ex, m.ty + ey, r, g, b, opacity, u1, vBottom};
  q.v[2] = {m.tx + fx, m.ty + fy, r, g, b, opacity, u0, vTop};
  q.v[3] = {m.tx + ex + fx, m.ty + ey + fy, r, g, b, opacity, u1, vTop};
}

}  // namespace

void Sprite::draw(DrawContext& ctx, const Affine& nodeToPixels) {
  const Color3 c = color();
  const std::uint8_t o = opacity();
  if (!texture_ || o == 0) return;
  // The common case calls nothing, so it saves no registers.
  if (Quad* q = ctx.queue.appendReusedQuad(globalZOrder())) [[likely]]
    fillQuad(*q, nodeToPixels, texture_, contentSize(), c, o, blend_, flipX_, flipY_);
  else
    queueQuad(ctx, nodeToPixels);
}

void Sprite::queueQuad(DrawContext& ctx, const Affine& nodeToPixels) const {
  fillQuad(ctx.queue.appendQuad(globalZOrder()), nodeToPixels, texture_, contentSize(), color(),
           opacity(), blend_, flipX_, flipY_);
}

void emitQuad(DrawContext& ctx, const Affine& m, const Texture* tex, Size size, Color3 color,
              std::uint8_t opacity, float globalZ, BlendMode blend, bool flipX, bool flipY) {
  if (opacity == 0) return;
  fillQuad(ctx.queue.appendQuad(globalZ), m, tex, size, color, opacity, blend, flipX, flipY);
}

}  // namespace eng
