// Sharp text on large screens: where the launch chooses the sharp picture set, labels
// render their glyphs at twice the font size, and every size, position and shrink
// result stays what the plain frame gives. Run through the app's launch on the virtual
// clock at a plain frame and at two large ones.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app_shell.hpp"
#include "app/routes.hpp"
#include "app_fixture.hpp"
#include "engine/label.hpp"
#include "engine/texture.hpp"
#include "screens/parent_screen/parent_screen.hpp"
#include "toolkit/random.hpp"

namespace pp {
namespace {

using testing::AppFixture;

constexpr const char* kFont = "Marker Felt.ttf";
constexpr eng::Size kPlainFrame{1280, 720};
constexpr eng::Size kLargeFrames[] = {{2048, 1536}, {3840, 2160}};

// What a label shows, as the rest of the app sees it, and the picture it draws.
struct Look {
  std::string text;
  eng::Size content, textSize;
  eng::Rect box, textRect;
  eng::Vec2 world;
  float renderedFontSize = 0;
  int pixelsWide = 0, pixelsHigh = 0;
  float pixelsPerPoint = 0;
};

Look lookOf(const eng::Label& l) {
  const eng::Texture* t = l.texture();
  return {l.text(),
          l.contentSize(),
          l.textSize(),
          l.boundingBox(),
          l.textRect(),
          l.parent() ? l.parent()->convertToWorldSpace(l.position()) : l.position(),
          l.renderedFontSize(),
          t ? t->width() : 0,
          t ? t->height() : 0,
          t ? t->scale() : 0};
}

void collectLabels(const eng::Node& node, std::vector<const eng::Label*>& out) {
  if (const auto* label = dynamic_cast<const eng::Label*>(&node)) out.push_back(label);
  for (const auto& child : node.children()) collectLabels(*child, out);
}

// Launches the app at `frame` with `makeScene` as its first scene, runs and draws a
// frame, and returns the looks of every label in it, in scene order.
std::vector<Look> looksAt(eng::Size frame,
                          const std::function<std::unique_ptr<eng::Scene>()>& makeScene) {
  struct Fixture : AppFixture {
    explicit Fixture(eng::Size f) : AppFixture(f, false) {}
    void TestBody() override {}
  } f(frame);
  registerLoadingScreen([&](SceneCode, bool) { return makeScene(); });
  AppShell shell;
  EXPECT_TRUE(f.headless.launch(shell));
  f.headless.step();
  f.headless.capture();  // a headless frame is drawn when it is looked at
  std::vector<const eng::Label*> labels;
  collectLabels(*eng::director().runningScene(), labels);
  std::vector<Look> looks;
  for (const eng::Label* l : labels) looks.push_back(lookOf(*l));
  return looks;
}

// Plain text, text in a box placed by its alignment, text shrunk to fit its box, and
// text whose box just holds its one line.
std::unique_ptr<eng::Scene> labelScene() {
  auto scene = eng::Scene::create();
  eng::Layer* layer = scene->addChild(eng::Layer::create());
  eng::Label* plain = layer->addChild(eng::Label::create("Hello, parents!", kFont, 40));
  plain->setPosition(300, 400);
  eng::Label* boxed = layer->addChild(eng::Label::create("Left and bottom", kFont, 30));
  boxed->setDimensions({400, 120});
  boxed->setAlignment(eng::TextHAlign::Left, eng::TextVAlign::Bottom);
  boxed->setPosition(512, 200);
  eng::Label* shrunk = layer->addChild(eng::Label::create("To Continue, press", kFont, 50));
  shrunk->setDimensions({300, 60});
  shrunk->setOverflow(eng::TextOverflow::Shrink);
  shrunk->setAlignment(eng::TextHAlign::Right, eng::TextVAlign::Top);
  shrunk->setPosition(700, 600);
  // A box exactly as wide as its line: at twice the size, hinting makes the line a
  // little wider than twice, and it must not break onto a second line.
  eng::Label* tight = layer->addChild(eng::Label::create("Remember music and sound", kFont, 20));
  tight->setDimensions({tight->textSize().width, 60});
  tight->setPosition(300, 100);
  return scene;
}

void expectSameLayout(const Look& large, const Look& plain) {
  SCOPED_TRACE(plain.text);
  EXPECT_EQ(large.text, plain.text);
  EXPECT_EQ(large.content, plain.content);
  EXPECT_EQ(large.textSize, plain.textSize);
  EXPECT_EQ(large.box, plain.box);
  EXPECT_EQ(large.textRect, plain.textRect);
  EXPECT_EQ(large.world, plain.world);
  EXPECT_EQ(large.renderedFontSize, plain.renderedFontSize);
}

void expectPlainPixels(const Look& l) {
  SCOPED_TRACE(l.text);
  EXPECT_EQ(l.pixelsPerPoint, 1.f);
  EXPECT_EQ(l.pixelsWide, static_cast<int>(l.textSize.width));
  EXPECT_EQ(l.pixelsHigh, static_cast<int>(l.textSize.height));
}

// Twice the pixels each way: the glyphs at twice the font size measure twice the design
// rendering, give or take the few pixels hinting rounds differently at the two sizes.
void expectDoublePixels(const Look& l) {
  SCOPED_TRACE(l.text);
  EXPECT_EQ(l.pixelsPerPoint, 2.f);
  EXPECT_NEAR(l.pixelsWide, 2.0 * l.textSize.width, 4);
  EXPECT_NEAR(l.pixelsHigh, 2.0 * l.textSize.height, 4);
}

TEST(SharpText, LargeFramesRenderGlyphsAtTwiceTheSizeWithTheSameLayout) {
  const std::vector<Look> plain = looksAt(kPlainFrame, labelScene);
  ASSERT_EQ(plain.size(), 4u);
  EXPECT_LT(plain[2].renderedFontSize, 50.f);  // the shrink case really shrinks
  for (const Look& l : plain) expectPlainPixels(l);
  for (eng::Size frame : kLargeFrames) {
    SCOPED_TRACE(std::to_string(static_cast<int>(frame.width)) + "x" +
                 std::to_string(static_cast<int>(frame.height)));
    const std::vector<Look> large = looksAt(frame, labelScene);
    ASSERT_EQ(large.size(), plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
      expectSameLayout(large[i], plain[i]);
      expectDoublePixels(large[i]);
    }
  }
}

TEST(SharpText, ALabelMadeBeforeTheLaunchTakesTheDensityWhenDrawn) {
  const auto withEarlyLabel = [](std::unique_ptr<eng::Label>& early) {
    return [&early] {
      auto scene = eng::Scene::create();
      eng::Layer* layer = scene->addChild(eng::Layer::create());
      eng::Label* l = layer->addChild(std::move(early));
      l->setPosition(512, 384);
      return scene;
    };
  };
  std::vector<Look> looks[2];
  const eng::Size frames[2] = {kPlainFrame, kLargeFrames[0]};
  for (int i = 0; i < 2; ++i) {
    // Made while the harness still has the plain set, before the launch chooses.
    eng::textures().choosePictureSet(1.f);
    auto early = std::make_unique<eng::Label>("Made early", kFont, 36);
    early->setDimensions({300, 80});
    ASSERT_EQ(early->texture()->scale(), 1.f);
    looks[i] = looksAt(frames[i], withEarlyLabel(early));
    ASSERT_EQ(looks[i].size(), 1u);
  }
  expectPlainPixels(looks[0][0]);
  expectSameLayout(looks[1][0], looks[0][0]);
  expectDoublePixels(looks[1][0]);
}

TEST(SharpText, TheParentsGateKeepsItsTextWhereItWasAndSharpensIt) {
  const auto gate = [] {
    seedPlatformRandom(5);  // the same three words in every run
    return ParentScreen::scene(ParentScreen::kMoreApps);
  };
  const std::vector<Look> plain = looksAt(kPlainFrame, gate);
  ASSERT_EQ(plain.size(), 14u);  // the heading, ten digits and three words
  for (const Look& l : plain) expectPlainPixels(l);
  for (eng::Size frame : kLargeFrames) {
    const std::vector<Look> large = looksAt(frame, gate);
    ASSERT_EQ(large.size(), plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
      expectSameLayout(large[i], plain[i]);
      expectDoublePixels(large[i]);
    }
  }
}

}  // namespace
}  // namespace pp
