#pragma once
// The scene the render cases share, and a flat copy of it for the hand-written loops
// that give the lower bound of what a frame can cost.

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/layers.hpp"
#include "engine/math.hpp"
#include "engine/render_queue.hpp"
#include "engine/sprite.hpp"
#include "engine/texture.hpp"

namespace bench {

inline constexpr int kPictures = 4;
inline constexpr int kOuterLayers = 2;
inline constexpr int kInnerLayersEach = 2;

// The repeating eased turn every animated node runs: kSwayDegrees one way over
// kSwayHalf seconds and back over as long, each half eased in and out at kSwayRate.
inline constexpr double kSwayHalf = 0.75;
inline constexpr float kSwayDegrees = 40.f;
inline constexpr float kSwayRate = 2.f;
std::unique_ptr<eng::Action> swayForever();

// The rotation that turn gives a node that started it at `from`, `elapsed` seconds ago.
float swayRotation(float from, double elapsed);

struct SpriteScene {
  std::vector<std::unique_ptr<eng::Texture>> pictures;  // outlive the scene
  std::unique_ptr<eng::Scene> root;                     // handed to the director
  std::vector<const eng::Node*> layers;                 // parents before children
  std::vector<const eng::Sprite*> sprites;              // in draw order
};

// `count` sprites under kOuterLayers × kInnerLayersEach rotated, scaled layers; sprite
// i shows picture i × kPictures / count, so the pictures come in kPictures runs.
SpriteScene buildSpriteScene(int count);

// Changes of picture or blend in draw order: the fewest draw calls possible.
int pictureRuns(const std::vector<const eng::Sprite*>& sprites);

eng::Viewport benchViewport();

// --- the flat copy ----------------------------------------------------------

struct FlatNode {
  int parent = -1;  // index into FlatScene::layers; -1: the viewport
  float x = 0, y = 0;
  float pivotX = 0, pivotY = 0;  // anchor × content size
  float scaleX = 1, scaleY = 1;
  float rotation = 0;  // degrees, clockwise
  bool ignoreAnchor = false;
};

struct FlatSprite {
  FlatNode node;
  float width = 0, height = 0;
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  const eng::Texture* texture = nullptr;
  // Its turn: where it started and how long ago.
  float swayFrom = 0;
  double swayElapsed = 0;
};

struct FlatScene {
  eng::Affine designToPixels;
  std::vector<FlatNode> layers;  // the scene first, parents before children
  std::vector<FlatSprite> sprites;
  std::vector<eng::Affine> layerToPixels;  // scratch, one per layer
};

// Copies the current position, rotation, scale and colour of every node.
FlatScene flatten(const SpriteScene& scene, const eng::Viewport& viewport);

// Each sprite's rotation now (before its turn starts, to give setSway).
std::vector<float> spriteRotations(const SpriteScene& scene);
// Every sprite's turn started at its `from` rotation `elapsed` seconds ago.
void setSway(FlatScene& flat, const std::vector<float>& from, double elapsed);

// A node's own map into its parent, computed from scratch (no cache).
inline eng::Affine localToParent(const FlatNode& n) {
  const float atX = n.ignoreAnchor ? n.x + n.pivotX : n.x;
  const float atY = n.ignoreAnchor ? n.y + n.pivotY : n.y;
  eng::Affine m{n.scaleX, 0, 0, n.scaleY, 0, 0};
  if (n.rotation != 0.f) {
    const float r = -n.rotation * 3.14159265358979f / 180.f;
    const float cs = std::cos(r), sn = std::sin(r);
    m = {cs * n.scaleX, sn * n.scaleX, -sn * n.scaleY, cs * n.scaleY, 0, 0};
  }
  m.tx = atX - (m.a * n.pivotX + m.c * n.pivotY);
  m.ty = atY - (m.b * n.pivotX + m.d * n.pivotY);
  return m;
}

// Same per-quad math as a frame: parent transforms composed, each sprite's own
// scale/rotation/translation, four corners to pixels. Calls emit(sprite, corners) with
// the corners bottom-left, bottom-right, top-left, top-right.
template <class Emit>
void forEachRawQuad(FlatScene& scene, Emit&& emit) {
  for (std::size_t i = 0; i < scene.layers.size(); ++i) {
    const FlatNode& n = scene.layers[i];
    const eng::Affine& up = n.parent < 0 ? scene.designToPixels
                                         : scene.layerToPixels[static_cast<std::size_t>(n.parent)];
    scene.layerToPixels[i] = up * localToParent(n);
  }
  for (const FlatSprite& s : scene.sprites) {
    const eng::Affine m =
        scene.layerToPixels[static_cast<std::size_t>(s.node.parent)] * localToParent(s.node);
    const eng::Vec2 corners[4] = {m.apply({0, 0}), m.apply({s.width, 0}), m.apply({0, s.height}),
                                  m.apply({s.width, s.height})};
    emit(s, corners);
  }
}

// The raw frame into one array of quads (resized to the sprite count).
void rawQuads(FlatScene& scene, std::vector<eng::Quad>& out);

// A whole raw frame of `dt` seconds, the same work as an engine frame: each sprite's
// turn advanced and its eased rotation computed, then rawQuads.
void rawFrame(FlatScene& scene, double dt, std::vector<eng::Quad>& out);

// Empty when both lists match; else what differs first.
std::string compareQuads(const std::vector<eng::Quad>& expected,
                         const std::vector<eng::Quad>& actual);

}  // namespace bench
