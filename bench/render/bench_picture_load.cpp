// What loading one picture costs with its file checked first: the check alone (every
// chunk's CRC), and the whole load (check, decode, the engine's preparation), for the
// largest shipped picture.

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/png_check.hpp"
#include "engine/texture.hpp"

namespace {

constexpr const char* kLargest = PP_BENCH_ASSETS_DIR "/2x/DV_bg.png";

std::string fileBytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void BM_PictureCheck(benchmark::State& state) {
  const std::string bytes = fileBytes(kLargest);
  std::string problem;
  for (auto _ : state) {
    auto png = eng::checkPng(bytes, problem);
    benchmark::DoNotOptimize(png);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(bytes.size()));
}

void BM_PictureLoad(benchmark::State& state) {
  for (auto _ : state) {
    auto picture = eng::Texture::loadFile(kLargest);
    if (!picture) state.SkipWithError("the picture did not load");
    benchmark::DoNotOptimize(picture);
  }
}

}  // namespace

BENCHMARK(BM_PictureCheck)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PictureLoad)->Unit(benchmark::kMillisecond);
