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

int PresentedLog::countEveryFromEnvironment() {
  const char* text = std::getenv("PEBBLEPARK_PRESENTED_EVERY");
  if (text == nullptr || *text == '\0') return 1;
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  if (*end != '\0' || n < 1 || n > 1000) {
    std::fprintf(stderr,
                 "warning: PEBBLEPARK_PRESENTED_EVERY: not a number from 1 to 1000: %.40s\n", text);
    return 1;
  }
  return static_cast<int>(n);
}

PresentedLog::~PresentedLog() {
  std::fclose(file_);
}

void PresentedLog::presented(long pixels, int rectangles, long changed) {
  const double seconds = std::chrono::duration<double>(Clock::now() - launched_).count();
  std::fprintf(file_, "%.3f %ld %d %ld\n", seconds, pixels, rectangles, changed);
}

}  // namespace pp::program
