#include "main/presented_log.hpp"

#include <cstdlib>

namespace pp::program {

std::unique_ptr<PresentedLog> PresentedLog::fromEnvironment() {
  const char* path = std::getenv("PEBBLEPARK_PRESENTED");
  if (path == nullptr || *path == '\0') return nullptr;
  std::FILE* file = std::fopen(path, "w");
  if (file == nullptr) {
    std::fprintf(stderr, "warning: PEBBLEPARK_PRESENTED: cannot write %s\n", path);
    return nullptr;
  }
  return std::make_unique<PresentedLog>(file);
}

PresentedLog::~PresentedLog() {
  std::fclose(file_);
}

void PresentedLog::presented(long pixels, int rectangles, long changed) {
  const double seconds = std::chrono::duration<double>(Clock::now() - launched_).count();
  std::fprintf(file_, "%.3f %ld %d %ld\n", seconds, pixels, rectangles, changed);
}

}  // namespace pp::program
