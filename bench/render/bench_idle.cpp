// A frame of a scene in which nothing moves, as the window handles it: the frame is
// built and found equal to the one on screen, then neither drawn nor presented.

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/backend/headless.hpp"
#include "engine/director.hpp"
#include "engine/frame_diff.hpp"
#include "engine/sprite.hpp"
#include "scene.hpp"

namespace {

// /0: every frame built as the one on screen (answered from the queue as built).
// /1: a picture on top of everything alternately with and without a global z that puts
// it on top again: built otherwise each frame but drawn the same, so each frame is
// recorded as submitted, ordered by global z and compared item by item (the way every
// unchanged frame was compared before).
void BM_UnchangedFrame(benchmark::State& state) {
  eng::Headless headless;
  bench::SpriteScene scene = bench::buildSpriteScene(static_cast<int>(state.range(0)));
  auto top = std::make_unique<eng::Sprite>();
  top->setPicture(scene.pictures.front().get());
  top->setPosition(512, 384);
  eng::Sprite* onTop = top.get();
  scene.root->addChild(std::move(top));
  // Still: the sprites' turns are never advanced.
  headless.boot(std::move(scene.root));
  const eng::Viewport viewport = bench::benchViewport();
  eng::RenderQueue queue;
  eng::FrameDiff diff;
  eng::director().buildFrame(queue, viewport);
  diff.sameAsLast(queue);
  diff.remember();
  const bool reordered = state.range(1) != 0;
  long same = 0, inPlace = 0, frame = 0;
  for (auto _ : state) {
    if (reordered) onTop->setGlobalZOrder(++frame % 2 == 0 ? 0.f : 1.f);
    eng::director().buildFrame(queue, viewport);
    same += diff.sameAsLast(queue) ? 1 : 0;
    inPlace += diff.answeredAsBuilt() ? 1 : 0;
  }
  if (same != static_cast<long>(state.iterations()))
    state.SkipWithError("a frame of the still scene differed from the one on screen");
  state.counters["in_place"] =
      benchmark::Counter(static_cast<double>(inPlace), benchmark::Counter::kAvgIterations);
  state.counters["quads"] = static_cast<double>(queue.quadCount());
}

}  // namespace

BENCHMARK(BM_UnchangedFrame)->Args({200, 0})->Args({200, 1})->Args({1000, 0})->Args({1000, 1});
