// One frame of the sprite scene through the engine (actions, traversal, transforms,
// batching) against the hand-written loop that computes the same quads, and the
// action update on its own.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/actions.hpp"
#include "engine/backend/headless.hpp"
#include "engine/director.hpp"
#include "scene.hpp"

namespace {

// Counts what the queue hands over; draws nothing.
class CountingSink : public eng::DrawSink {
 public:
  void drawQuads(const eng::Texture*, eng::BlendMode, const eng::Quad*, int count) override {
    ++calls;
    quads += count;
  }
  void setClip(const std::optional<eng::Rect>&) override {}
  long calls = 0;
  long quads = 0;
};

// Enough frames that every action is past its first step and into its eases.
constexpr int kWarmUpFrames = 30;
// Frames the raw loop and the engine run side by side before they are compared: more
// than two whole turns, so every turn's ends are crossed.
constexpr int kCheckFrames = 200;

void warmUp(eng::Headless& headless) {
  for (int i = 0; i < kWarmUpFrames; ++i) headless.step();
}

std::vector<eng::Quad> quadsOf(const eng::RenderQueue& queue) {
  std::vector<eng::Quad> out;
  for (std::size_t i = 0; i < queue.quadCount(); ++i) out.push_back(queue.quad(i));
  return out;
}

void reportPerFrame(benchmark::State& state, const CountingSink& sink, int runs) {
  state.counters["draw_calls"] =
      benchmark::Counter(static_cast<double>(sink.calls), benchmark::Counter::kAvgIterations);
  state.counters["quads"] =
      benchmark::Counter(static_cast<double>(sink.quads), benchmark::Counter::kAvgIterations);
  state.counters["picture_runs"] = runs;
}

void BM_EngineFrame(benchmark::State& state) {
  eng::Headless headless;
  bench::SpriteScene scene = bench::buildSpriteScene(static_cast<int>(state.range(0)));
  const int runs = bench::pictureRuns(scene.sprites);
  headless.boot(std::move(scene.root));
  warmUp(headless);
  const eng::Viewport viewport = bench::benchViewport();
  eng::RenderQueue queue;
  CountingSink sink;
  for (auto _ : state) {
    eng::director().tick(eng::Headless::kFrame);
    eng::director().buildFrame(queue, viewport);
    queue.submit(sink);
  }
  reportPerFrame(state, sink, runs);
}

// The same work as an engine frame without the engine: each sprite's eased turn
// advanced and its quad computed, in flat arrays.
void BM_RawFrame(benchmark::State& state) {
  eng::Headless headless;
  bench::SpriteScene scene = bench::buildSpriteScene(static_cast<int>(state.range(0)));
  const std::vector<float> swayFrom = bench::spriteRotations(scene);
  headless.boot(std::move(scene.root));
  warmUp(headless);
  const eng::Viewport viewport = bench::benchViewport();
  bench::FlatScene flat = bench::flatten(scene, viewport);
  bench::setSway(flat, swayFrom, eng::director().time());
  std::vector<eng::Quad> quads;
  // The loop is only a fair limit if it produces what the engine draws, frame after
  // frame: both run on through several turns and must still agree.
  eng::RenderQueue queue;
  for (int frame = 0; frame < kCheckFrames; ++frame) {
    eng::director().tick(eng::Headless::kFrame);
    bench::rawFrame(flat, eng::Headless::kFrame, quads);
  }
  eng::director().buildFrame(queue, viewport);
  if (const std::string diff = bench::compareQuads(quadsOf(queue), quads); !diff.empty()) {
    state.SkipWithError(("raw quads differ from the engine's: " + diff).c_str());
    return;
  }
  for (auto _ : state) {
    bench::rawFrame(flat, eng::Headless::kFrame, quads);
    benchmark::DoNotOptimize(quads.data());
    benchmark::ClobberMemory();
  }
  state.counters["quads"] = static_cast<double>(quads.size());
}

void BM_ActionUpdate(benchmark::State& state) {
  eng::Headless headless;
  auto root = eng::Scene::create();
  for (int i = 0; i < state.range(0); ++i) {
    auto node = std::make_unique<eng::Node>();
    node->setPosition(static_cast<float>(i % 32) * 30.f, static_cast<float>(i / 32) * 24.f);
    node->runAction(bench::swayForever());
    root->addChild(std::move(node));
  }
  const eng::Node* first = root->children().front().get();
  headless.boot(std::move(root));
  warmUp(headless);
  for (auto _ : state) eng::director().tick(eng::Headless::kFrame);
  // Outside the timing: one more frame must still turn the nodes.
  const float before = first->rotation();
  eng::director().tick(eng::Headless::kFrame);
  if (first->rotation() == before) state.SkipWithError("the actions did not turn their nodes");
  state.counters["actions"] = static_cast<double>(state.range(0));
}

}  // namespace

BENCHMARK(BM_EngineFrame)->Arg(1000);
BENCHMARK(BM_RawFrame)->Arg(1000);
BENCHMARK(BM_ActionUpdate)->Arg(1000);
