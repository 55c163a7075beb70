#include "host/pictures.hpp"

#include <cstdlib>
#include <system_error>

namespace pp::pictures {

namespace fs = std::filesystem;

namespace {
// More copies in one second than this means something else is wrong.
constexpr int kMaxAttempts = 1000;

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}
}  // namespace

fs::path defaultFolder() {
  if (std::string xdg = environment("XDG_PICTURES_DIR"); !xdg.empty()) return xdg;
  if (std::string home = environment("HOME"); !home.empty()) return fs::path(home) / "Pictures";
  return "Pictures";
}

std::string stampedName(const fs::path& source, std::time_t when, int attempt) {
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string name = source.stem().string();
  name += '-';
  name += stamp;
  if (attempt > 1) {
    name += '-';
    name += std::to_string(attempt);
  }
  return name + source.extension().string();
}

std::optional<fs::path> copyUnique(const fs::path& source, const fs::path& folder,
                                   std::string& error) {
  std::error_code ec;
  if (!fs::is_regular_file(source, ec)) {
    error = "no such file: " + source.string();
    return std::nullopt;
  }
  const std::uintmax_t size = fs::file_size(source, ec);
  if (ec || size == 0) {
    error = "the picture " + source.string() + " is empty; nothing copied";
    return std::nullopt;
  }
  fs::create_directories(folder, ec);
  if (ec) {
    error = "cannot create " + folder.string() + ": " + ec.message();
    return std::nullopt;
  }
  const std::time_t now = std::time(nullptr);
  for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
    const fs::path target = folder / stampedName(source, now, attempt);
    // Without an overwrite option the copy refuses an existing target, which also
    // settles a race with another copy made in the same second.
    const bool copied = fs::copy_file(source, target, fs::copy_options::none, ec);
    if (!copied && ec == std::errc::file_exists) continue;
    // A copy cut short (a full disk) is removed rather than passed off as the picture.
    std::error_code sizeError;
    if (copied && fs::file_size(target, sizeError) == size && !sizeError) return target;
    error = "cannot copy all of " + source.string() + " to " + target.string() +
            (ec ? ": " + ec.message() : std::string());
    fs::remove(target, sizeError);
    return std::nullopt;
  }
  error = "no free file name in " + folder.string();
  return std::nullopt;
}

}  // namespace pp::pictures
