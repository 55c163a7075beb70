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
  texture_ = texture;
  setContentSize(
      texture ? Size{static_cast<float>(texture->width()), static_cast<float>(texture->height())}
              : Size{});
}

void Sprite::draw(DrawContext& ctx, const Affine& nodeToPixels) {
  if (!texture_) return;
  emitQuad(ctx, nodeToPixels, texture_, contentSize(), color(), opacity(), globalZOrder(), blend_,
           flipX_, flipY_);
}

void emitQuad(DrawContext& ctx, const Affine& m, const Texture* tex, Size size, Color3 color,
              std::uint8_t opacity, float globalZ, BlendMode blend, bool flipX, bool flipY) {
  if (opacity == 0) return;
  Quad& q = ctx.queue.appendQuad(globalZ);
  q.texture = tex;
  q.blend = blend;
  const float w = size.width, h = size.height;
  // Corners in node space: bottom-left, bottom-right, top-left, top-right. Picture
  // rows run top-down, so the top edge takes v = 0.
  const Vec2 corners[4] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
  const float u0 = flipX ? 1.f : 0.f, u1 = flipX ? 0.f : 1.f;
  const float vTop = flipY ? 1.f : 0.f, vBottom = flipY ? 0.f : 1.f;
  const float uv[4][2] = {{u0, vBottom}, {u1, vBottom}, {u0, vTop}, {u1, vTop}};
  for (int i = 0; i < 4; ++i) {
    const Vec2 p = m.apply(corners[i]);
    q.v[i] = Vertex{p.x, p.y, color.r, color.g, color.b, opacity, uv[i][0], uv[i][1]};
  }
}

}  // namespace eng
