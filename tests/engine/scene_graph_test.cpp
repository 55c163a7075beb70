// Transforms, bounding boxes, space conversions and draw order of the scene graph.

#include <gtest/gtest.h>

#include "engine/backend/headless.hpp"
#include "engine/director.hpp"
#include "engine/layers.hpp"
#include "engine/sprite.hpp"
#include "engine/texture.hpp"

namespace eng {
namespace {

constexpr float kTol = 1e-3f;

void expectRect(const Rect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.minX(), x, kTol);
  EXPECT_NEAR(r.minY(), y, kTol);
  EXPECT_NEAR(r.size.width, w, kTol);
  EXPECT_NEAR(r.size.height, h, kTol);
}

class SceneGraph : public ::testing::Test {
 protected:
  Headless headless;
  std::unique_ptr<Texture> picture = Texture::solid(100, 50, 0xff0000ff);

  std::unique_ptr<Sprite> sprite() {
    auto s = std::make_unique<Sprite>();
    s->setPicture(picture.get());
    return s;
  }
};

struct BoxCase {
  const char* name;
  Vec2 position, anchor;
  float scaleX, scaleY, rotation;
  bool flipX;
  Rect expected;
};

TEST_F(SceneGraph, BoundingBoxFollowsAnchorScaleRotationButNotFlip) {
  const BoxCase cases[] = {
      {"centred", {200, 100}, {0.5f, 0.5f}, 1, 1, 0, false, {150, 75, 100, 50}},
      {"corner anchor", {200, 100}, {0, 0}, 1, 1, 0, false, {200, 100, 100, 50}},
      {"top-middle anchor", {200, 100}, {0.5f, 1}, 1, 1, 0, false, {150, 50, 100, 50}},
      {"scaled about anchor", {200, 100}, {0.5f, 0.5f}, 2, 0.5f, 0, false, {100, 87.5f, 200, 25}},
      {"quarter turn", {200, 100}, {0.5f, 0.5f}, 1, 1, 90, false, {175, 50, 50, 100}},
      {"negative scale mirrors", {200, 100}, {0, 0}, -1, 1, 0, false, {100, 100, 100, 50}},
      {"flip leaves box", {200, 100}, {0.5f, 0.5f}, 1, 1, 0, true, {150, 75, 100, 50}},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = sprite();
    s->setPosition(c.position);
    s->setAnchor(c.anchor);
    s->setScale(c.scaleX, c.scaleY);
    s->setRotation(c.rotation);
    s->setFlippedX(c.flipX);
    expectRect(s->boundingBox(), c.expected.minX(), c.expected.minY(), c.expected.size.width,
               c.expected.size.height);
  }
}

TEST_F(SceneGraph, PositiveRotationTurnsClockwise) {
  auto s = sprite();
  s->setAnchor({0, 0});
  s->setRotation(90);
  // The node's +x axis points down the screen after a clockwise quarter turn.
  const Vec2 p = s->nodeToParent().apply({10, 0});
  EXPECT_NEAR(p.x, 0, kTol);
  EXPECT_NEAR(p.y, -10, kTol);
}

TEST_F(SceneGraph, ConversionsGoThroughALayerScaledAboutItsCentre) {
  auto scene = Scene::create();
  Layer* layer = scene->addChild(Layer::create());
  layer->setScaleX(0.8f);  // the tall-screen squeeze: about the design centre
  Sprite* s = layer->addChild(sprite());
  s->setPosition(55, 713);
  headless.boot(std::move(scene));

  // x shrinks towards 512; y is untouched.
  const Vec2 world = s->convertToWorldSpace({50, 25});  // the sprite's centre
  EXPECT_NEAR(world.x, 512 + (55 - 512) * 0.8f, kTol);
  EXPECT_NEAR(world.y, 713, kTol);
  const Vec2 back = layer->convertToNodeSpace(world);
  EXPECT_NEAR(back.x, 55, kTol);
  EXPECT_NEAR(back.y, 713, kTol);
  // The layer's centre is a fixed point of its own scale.
  const Vec2 centre = layer->convertToWorldSpace({512, 384});
  EXPECT_NEAR(centre.x, 512, kTol);
  EXPECT_NEAR(centre.y, 384, kTol);
}

TEST_F(SceneGraph, ColorLayerCanHonourItsAnchorForPosition) {
  ColorLayer band(kBlack);
  band.setIgnoresAnchorForPosition(false);
  band.setAnchor({0.5f, 1.0f});
  band.setPosition(512, 0);
  band.setScale(2);
  // Top edge on y = 0, twice the design width wide, centred.
  expectRect(band.boundingBox(), 512 - 1024, -768 * 2, 2048, 1536);
}

// Which solid picture each drawn quad came from, in submission order.
std::vector<const Texture*> drawnTextures(RenderQueue& q) {
  struct Recorder : DrawSink {
    std::vector<const Texture*> seen;
    void drawQuads(const Texture* t, BlendMode, const Quad*, int n) override {
      for (int i = 0; i < n; ++i) seen.push_back(t);
    }
    void setClip(const std::optional<Rect>&) override {}
  } rec;
  q.submit(rec);
  return rec.seen;
}

TEST_F(SceneGraph, DrawOrderFollowsLocalZThenInsertionAndGlobalZOverrides) {
  auto a = Texture::solid(4, 4, 0x000000ff), b = Texture::solid(4, 4, 0x111111ff),
       c = Texture::solid(4, 4, 0x222222ff), d = Texture::solid(4, 4, 0x333333ff),
       e = Texture::solid(4, 4, 0x444444ff);
  auto root = std::make_unique<Sprite>();
  root->setPicture(a.get());
  auto make = [](const Texture* t) {
    auto s = std::make_unique<Sprite>();
    s->setPicture(t);
    return s;
  };
  root->addChild(make(b.get()), 1);
  root->addChild(make(c.get()), -1);  // behind its parent
  root->addChild(make(d.get()), 1);   // tie with b: after it
  Sprite* top = root->addChild(make(e.get()), -5);
  top->setGlobalZOrder(10);  // above everything despite its local z

  RenderQueue q;
  DrawContext ctx{q, Affine::identity()};
  root->visit(ctx, Affine::identity());
  const std::vector<const Texture*> want = {c.get(), a.get(), b.get(), d.get(), e.get()};
  EXPECT_EQ(drawnTextures(q), want);
}

TEST_F(SceneGraph, OpacityAndColourDoNotCascadeButVisibilityDoes) {
  auto parent = sprite();
  Sprite* child = parent->addChild(sprite());
  parent->setOpacity(0);
  parent->setColor({10, 20, 30});
  RenderQueue q;
  DrawContext ctx{q, Affine::identity()};
  parent->visit(ctx, Affine::identity());
  ASSERT_EQ(q.size(), 1u);  // the invisible carrier draws nothing, its child shows
  EXPECT_EQ(q.quad(0).v[0].a, 255);
  EXPECT_EQ(q.quad(0).v[0].r, 255);
  (void)child;

  q.clear();
  parent->setVisible(false);
  parent->visit(ctx, Affine::identity());
  EXPECT_EQ(q.size(), 0u);
}

TEST_F(SceneGraph, RemovedNodeLivesUntilTheEndOfTheFrame) {
  auto scene = Scene::create();
  Node* holder = scene->addChild(std::make_unique<Node>());
  Node* child = holder->addChild(std::make_unique<Node>());
  bool ranAfterRemoval = false;
  // The node removes itself from its own timer and touches itself afterwards: under
  // ASan this fails if removal destroyed it on the spot.
  child->scheduleOnce(
      [child, &ranAfterRemoval] {
        child->removeFromParent();
        child->setTag(7);
        ranAfterRemoval = child->tag() == 7 && !child->isRunning();
      },
      0.1f, "self-remove");
  headless.boot(std::move(scene));
  headless.advance(0.2);
  EXPECT_TRUE(ranAfterRemoval);
  EXPECT_TRUE(holder->children().empty());
}

}  // namespace
}  // namespace eng
