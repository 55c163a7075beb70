#include "engine/backend/software_drawing.hpp"

#include <cmath>

#include "engine/texture.hpp"

namespace eng {

bool axisAligned(const Quad& q) {
  const Vertex* v = q.v;  // bottom-left, bottom-right, top-left, top-right
  const bool quarterTurn =
      v[0].x == v[1].x && v[2].x == v[3].x && v[0].y == v[2].y && v[1].y == v[3].y;
  return isUpright(q) || quarterTurn;
}

bool blitsOneToOne(const Quad& q, const Texture* texture) {
  if (!texture) return false;
  const Vertex* v = q.v;
  return v[1].x - v[0].x == static_cast<float>(texture->width()) &&
         v[0].y - v[2].y == static_cast<float>(texture->height()) && v[0].u == 0.f &&
         v[0].v == 1.f && v[3].u == 1.f && v[3].v == 0.f;
}

bool fillsWithOneColour(const Quad& q, const Texture* texture, BlendMode blend) {
  if (texture || blend != BlendMode::Alpha) return false;
  if (!isUpright(q) || !hasOneColour(q) || q.v[0].a != 255) return false;
  return q.v[1].x - q.v[2].x >= 1.f && q.v[1].y - q.v[2].y >= 1.f;
}

bool coversExactly(const Texture* texture, BlendMode blend, const Quad* quads, int count) {
  if (!texture || !texture->opaque() || blend != BlendMode::Alpha) return false;
  for (int q = 0; q < count; ++q)
    for (const Vertex& v : quads[q].v)
      if (v.a != 255) return false;
  return true;
}

bool isMirrored(const Quad& q) {
  const float ax = q.v[1].x - q.v[0].x, ay = q.v[1].y - q.v[0].y;
  const float bx = q.v[2].x - q.v[0].x, by = q.v[2].y - q.v[0].y;
  // Upright in pixels (y down): right along the bottom, up the left side: negative.
  return ax * by - ay * bx > 0.f;
}

bool suitsKeptStretch(const Quad& q, const Texture* texture) {
  if (!texture) return false;
  const Vertex* v = q.v;  // bottom-left, bottom-right, top-left, top-right
  const bool upright = isUpright(q) && v[1].x > v[0].x && v[0].y > v[2].y;
  const bool plainUv = v[0].u == v[2].u && v[1].u == v[3].u && v[0].v == v[1].v &&
                       v[2].v == v[3].v && v[1].u > v[0].u && v[0].v > v[2].v;
  const bool oneColour = hasOneColour(q);
  const bool oneToOne = v[1].x - v[0].x == static_cast<float>(texture->width()) &&
                        v[0].y - v[2].y == static_cast<float>(texture->height());
  return upright && plainUv && oneColour && !oneToOne;
}

bool suitsTurnedSampling(const Quad& q, const Texture* texture) {
  if (!texture) return false;
  const Vertex* v = q.v;  // bottom-left, bottom-right, top-left, top-right
  const bool wholePicture = v[0].u == 0.f && v[0].v == 1.f && v[1].u == 1.f && v[1].v == 1.f &&
                            v[2].u == 0.f && v[2].v == 0.f && v[3].u == 1.f && v[3].v == 0.f;
  const bool oneColour = hasOneColour(q);
  const float ax = v[1].x - v[0].x, ay = v[1].y - v[0].y;  // along the bottom
  const float bx = v[2].x - v[0].x, by = v[2].y - v[0].y;  // up the left side
  const float size = std::fabs(ax) + std::fabs(ay) + std::fabs(bx) + std::fabs(by);
  const bool parallelogram = std::fabs(v[3].x - v[2].x - ax) < 1e-3f * size &&
                             std::fabs(v[3].y - v[2].y - ay) < 1e-3f * size;
  const bool upright = ay == 0.f || ax == 0.f;
  const bool flat = std::fabs(ax * by - ay * bx) < 1.f;
  return wholePicture && oneColour && parallelogram && !upright && !flat;
}

}  // namespace eng
