#include "scene.hpp"

#include <algorithm>
#include <cmath>

#include "engine/actions.hpp"

namespace bench {

namespace {

// Deterministic spread of values, so every run draws the same scene.
class Spread {
 public:
  float next(float lo, float hi) {
    state_ = state_ * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
  }

 private:
  std::uint32_t state_ = 12345u;
};

constexpr eng::Color3 kTint{255, 190, 120};
constexpr std::uint8_t kHalfOpacity = 128;

std::vector<std::unique_ptr<eng::Texture>> makePictures() {
  const unsigned colours[kPictures] = {0xff4040ffu, 0x40ff40ffu, 0x4040ffffu, 0xffff40ffu};
  std::vector<std::unique_ptr<eng::Texture>> out;
  for (unsigned c : colours) out.push_back(eng::Texture::solid(32, 32, c));
  return out;
}

std::unique_ptr<eng::Sprite> makeSprite(const eng::Texture* picture, int index, Spread& spread) {
  auto s = std::make_unique<eng::Sprite>();
  s->setPicture(picture);
  s->setPosition(spread.next(40, 984), spread.next(40, 728));
  s->setScale(spread.next(0.5f, 1.5f), spread.next(0.5f, 1.5f));
  s->setRotation(spread.next(-180, 180));
  if (index % 2 == 1) {
    s->setColor(kTint);
    s->setOpacity(kHalfOpacity);
  }
  s->runAction(swayForever());
  return s;
}

int indexOf(const std::vector<const eng::Node*>& nodes, const eng::Node* n) {
  const auto it = std::find(nodes.begin(), nodes.end(), n);
  return it == nodes.end() ? -1 : static_cast<int>(it - nodes.begin());
}

FlatNode flatNode(const eng::Node& n, int parent) {
  FlatNode f;
  f.parent = parent;
  f.x = n.positionX();
  f.y = n.positionY();
  f.pivotX = n.anchor().x * n.contentSize().width;
  f.pivotY = n.anchor().y * n.contentSize().height;
  f.scaleX = n.scaleX();
  f.scaleY = n.scaleY();
  f.rotation = n.rotation();
  f.ignoreAnchor = n.ignoresAnchorForPosition();
  return f;
}

bool near(float a, float b) {
  return std::fabs(a - b) <= 1e-2f;
}

bool sameVertex(const eng::Vertex& a, const eng::Vertex& b) {
  return near(a.x, b.x) && near(a.y, b.y) && a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a &&
         a.u == b.u && a.v == b.v;
}

}  // namespace

std::unique_ptr<eng::Action> swayForever() {
  return eng::repeatForever(
      eng::seq(eng::easeInOut(eng::rotateBy(kSwayHalf, kSwayDegrees), kSwayRate),
               eng::easeInOut(eng::rotateBy(kSwayHalf, -kSwayDegrees), kSwayRate)));
}

float swayRotation(float from, double elapsed) {
  const double local = std::fmod(elapsed, 2 * kSwayHalf);
  if (local < kSwayHalf)
    return from +
           kSwayDegrees * eng::ease::powerInOut(static_cast<float>(local / kSwayHalf), kSwayRate);
  const float back =
      eng::ease::powerInOut(static_cast<float>((local - kSwayHalf) / kSwayHalf), kSwayRate);
  return from + kSwayDegrees - kSwayDegrees * back;
}

std::vector<float> spriteRotations(const SpriteScene& scene) {
  std::vector<float> out;
  for (const eng::Sprite* s : scene.sprites) out.push_back(s->rotation());
  return out;
}

void setSway(FlatScene& flat, const std::vector<float>& from, double elapsed) {
  for (std::size_t i = 0; i < flat.sprites.size() && i < from.size(); ++i) {
    flat.sprites[i].swayFrom = from[i];
    flat.sprites[i].swayElapsed = elapsed;
  }
}

void rawFrame(FlatScene& scene, double dt, std::vector<eng::Quad>& out) {
  for (FlatSprite& s : scene.sprites) {
    s.swayElapsed += dt;
    s.node.rotation = swayRotation(s.swayFrom, s.swayElapsed);
  }
  rawQuads(scene, out);
}

SpriteScene buildSpriteScene(int count) {
  SpriteScene out;
  out.pictures = makePictures();
  out.root = eng::Scene::create();
  out.layers.push_back(out.root.get());
  Spread spread;
  const int groups = kOuterLayers * kInnerLayersEach;
  int next = 0;
  for (int o = 0; o < kOuterLayers; ++o) {
    auto outerLayer = eng::Layer::create();
    outerLayer->setRotation(o == 0 ? 7.f : -11.f);
    outerLayer->setScale(0.9f + 0.05f * static_cast<float>(o));
    eng::Layer* outer = out.root->addChild(std::move(outerLayer));
    out.layers.push_back(outer);
    for (int k = 0; k < kInnerLayersEach; ++k) {
      auto innerLayer = eng::Layer::create();
      innerLayer->setRotation(k == 0 ? -5.f : 13.f);
      innerLayer->setScale(0.95f, 0.85f + 0.1f * static_cast<float>(k));
      eng::Layer* inner = outer->addChild(std::move(innerLayer));
      out.layers.push_back(inner);
      const int group = o * kInnerLayersEach + k;
      const int end = (group + 1) * count / groups;
      for (; next < end; ++next) {
        const auto& picture = out.pictures[static_cast<std::size_t>(next * kPictures / count)];
        out.sprites.push_back(inner->addChild(makeSprite(picture.get(), next, spread)));
      }
    }
  }
  return out;
}

int pictureRuns(const std::vector<const eng::Sprite*>& sprites) {
  int runs = 0;
  const eng::Sprite* previous = nullptr;
  for (const eng::Sprite* s : sprites) {
    if (!previous || previous->texture() != s->texture() || previous->blend() != s->blend()) ++runs;
    previous = s;
  }
  return runs;
}

eng::Viewport benchViewport() {
  return eng::Viewport{1024.f, 768.f, 1024.f, 768.f};
}

FlatScene flatten(const SpriteScene& scene, const eng::Viewport& viewport) {
  FlatScene out;
  out.designToPixels = viewport.designToPixels();
  for (const eng::Node* n : scene.layers)
    out.layers.push_back(flatNode(*n, indexOf(scene.layers, n->parent())));
  out.layerToPixels.resize(out.layers.size());
  for (const eng::Sprite* s : scene.sprites) {
    FlatSprite f;
    f.node = flatNode(*s, indexOf(scene.layers, s->parent()));
    f.width = s->contentSize().width;
    f.height = s->contentSize().height;
    f.r = s->color().r;
    f.g = s->color().g;
    f.b = s->color().b;
    f.a = s->opacity();
    f.texture = s->texture();
    out.sprites.push_back(f);
  }
  return out;
}

void rawQuads(FlatScene& scene, std::vector<eng::Quad>& out) {
  out.resize(scene.sprites.size());
  eng::Quad* q = out.data();
  forEachRawQuad(scene, [&q](const FlatSprite& s, const eng::Vec2(&c)[4]) {
    q->texture = s.texture;
    q->blend = eng::BlendMode::Alpha;
    q->v[0] = {c[0].x, c[0].y, s.r, s.g, s.b, s.a, 0.f, 1.f};
    q->v[1] = {c[1].x, c[1].y, s.r, s.g, s.b, s.a, 1.f, 1.f};
    q->v[2] = {c[2].x, c[2].y, s.r, s.g, s.b, s.a, 0.f, 0.f};
    q->v[3] = {c[3].x, c[3].y, s.r, s.g, s.b, s.a, 1.f, 0.f};
    ++q;
  });
}

std::string compareQuads(const std::vector<eng::Quad>& expected,
                         const std::vector<eng::Quad>& actual) {
  if (expected.size() != actual.size())
    return "quad count " + std::to_string(actual.size()) + ", expected " +
           std::to_string(expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    bool same = expected[i].texture == actual[i].texture && expected[i].blend == actual[i].blend;
    for (int k = 0; k < 4 && same; ++k) same = sameVertex(expected[i].v[k], actual[i].v[k]);
    if (!same) return "quad " + std::to_string(i) + " differs";
  }
  return {};
}

}  // namespace bench
