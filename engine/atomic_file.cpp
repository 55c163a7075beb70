// The parts of writing a file whole that are the same on every system: the temporary
// files' names. Each system's writer is in engine/platform/<system>/atomic_file.cpp.
#include "engine/atomic_file.hpp"

#include <chrono>
#include <cstdint>
#include <random>

#include "engine/platform.hpp"

namespace eng {
namespace {

constexpr int kTempSuffixLength = 8;

std::string randomSuffix() {
  thread_local std::mt19937_64 source = [] {
    std::random_device device;
    const auto now =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return std::mt19937_64((static_cast<std::uint64_t>(device()) << 32) ^ now ^
                           platform::processId());
  }();
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kChars - 2);
  std::string suffix;
  for (int i = 0; i < kTempSuffixLength; ++i) suffix.push_back(kChars[pick(source)]);
  return suffix;
}

}  // namespace

std::string freshTemporaryName(const std::string& target) {
  return target + kTemporarySuffix + randomSuffix();
}

bool isTemporaryOf(std::string_view fileName, std::string_view name) {
  if (!name.starts_with(fileName)) return false;
  name.remove_prefix(fileName.size());
  // ".tmp" alone is what earlier versions used.
  constexpr std::string_view kOld = ".tmp";
  if (name == kOld) return true;
  if (!name.starts_with(kTemporarySuffix)) return false;
  name.remove_prefix(std::string_view(kTemporarySuffix).size());
  return name.size() == kTempSuffixLength;
}

}  // namespace eng
