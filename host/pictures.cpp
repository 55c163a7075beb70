#include "host/pictures.hpp"

#include <cstdlib>
#include <fstream>
#include <system_error>

#include "engine/platform.hpp"

namespace pp::pictures {

namespace fs = std::filesystem;

namespace {
// More copies in one second than this means something else is wrong.
constexpr int kMaxAttempts = 1000;

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

constexpr std::string_view kPicturesKey = "XDG_PICTURES_DIR";
constexpr std::string_view kHomeVariable = "$HOME";
// A user-dirs.dirs file is a few lines; anything much bigger is not one.
constexpr std::streamsize kMaxUserDirsBytes = 64 * 1024;

std::string_view trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// The value of one `"..."` with its escapes undone; nothing when it is not exactly a
// quoted string or holds a `$` other than a leading $HOME.
std::optional<std::string> quotedPath(std::string_view v, std::string_view home) {
  if (v.size() < 2 || v.front() != '"' || v.back() != '"') return std::nullopt;
  v = v.substr(1, v.size() - 2);
  std::string out;
  if (v.starts_with(kHomeVariable) &&
      (v.size() == kHomeVariable.size() || v[kHomeVariable.size()] == '/')) {
    out = home;
    v.remove_prefix(kHomeVariable.size());
  } else if (v.empty() || v.front() != '/') {
    return std::nullopt;  // neither under $HOME nor absolute
  }
  for (std::size_t i = 0; i < v.size(); ++i) {
    char c = v[i];
    if (c == '"' || c == '`' || c == '$') return std::nullopt;  // no shell here
    if (c == '\\') {
      if (++i == v.size()) return std::nullopt;
      c = v[i];
    }
    out.push_back(c);
  }
  return out;
}

bool isSameFolder(const std::string& a, const std::string& b) {
  auto normal = [](const std::string& p) {
    std::string n = fs::path(p).lexically_normal().string();
    while (n.size() > 1 && n.back() == '/') n.pop_back();
    return n;
  };
  return normal(a) == normal(b);
}

std::optional<fs::path> userDirsPictures(const std::string& home) {
  std::string config = environment("XDG_CONFIG_HOME");
  if (config.empty() || config.front() != '/') config = home + "/.config";
  std::ifstream in(fs::path(config) / "user-dirs.dirs", std::ios::binary);
  if (!in) return std::nullopt;
  std::string text(static_cast<std::size_t>(kMaxUserDirsBytes), '\0');
  in.read(text.data(), kMaxUserDirsBytes);
  text.resize(static_cast<std::size_t>(in.gcount()));
  return picturesFromUserDirs(text, home);
}
}  // namespace

std::optional<fs::path> picturesFromUserDirs(std::string_view text, const fs::path& home) {
  std::optional<fs::path> found;
  while (!text.empty()) {
    const auto end = text.find('\n');
    const std::string_view line = trimmed(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.starts_with(kPicturesKey) || line.size() <= kPicturesKey.size() ||
        line[kPicturesKey.size()] != '=')
      continue;
    const auto path = quotedPath(line.substr(kPicturesKey.size() + 1), home.string());
    // The last line counts, as it would in a shell; a bad one cancels an earlier one.
    found.reset();
    if (!path || isSameFolder(*path, home.string())) continue;
    found = fs::path(*path);
  }
  return found;
}

fs::path defaultFolder() {
  if (std::string xdg = environment("XDG_PICTURES_DIR"); !xdg.empty()) return xdg;
  const std::string home = environment("HOME");
  if (home.empty()) return "Pictures";
  if (auto fromDesktop = userDirsPictures(home)) return *fromDesktop;
  return fs::path(home) / "Pictures";
}

std::string stampedName(const fs::path& source, std::time_t when, int attempt) {
  const std::tm local = eng::platform::localTime(when);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string name = eng::platform::utf8FromPath(source.stem());
  name += '-';
  name += stamp;
  if (attempt > 1) {
    name += '-';
    name += std::to_string(attempt);
  }
  return name + eng::platform::utf8FromPath(source.extension());
}

std::optional<fs::path> copyUnique(const fs::path& source, const fs::path& folder,
                                   std::string& error) {
  std::error_code ec;
  if (!fs::is_regular_file(source, ec)) {
    error = "no such file: " + eng::platform::utf8FromPath(source);
    return std::nullopt;
  }
  const std::uintmax_t size = fs::file_size(source, ec);
  if (ec || size == 0) {
    error = "the picture " + eng::platform::utf8FromPath(source) + " is empty; nothing copied";
    return std::nullopt;
  }
  fs::create_directories(folder, ec);
  if (ec) {
    error = "cannot create " + eng::platform::utf8FromPath(folder) + ": " + ec.message();
    return std::nullopt;
  }
  const std::time_t now = std::time(nullptr);
  for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
    const fs::path target = folder / eng::platform::pathFromUtf8(stampedName(source, now, attempt));
    // Without an overwrite option the copy refuses an existing target, which also
    // settles a race with another copy made in the same second.
    const bool copied = fs::copy_file(source, target, fs::copy_options::none, ec);
    if (!copied && ec == std::errc::file_exists) continue;
    // A copy cut short (a full disk) is removed rather than passed off as the picture.
    std::error_code sizeError;
    if (copied && fs::file_size(target, sizeError) == size && !sizeError) return target;
    error = "cannot copy all of " + eng::platform::utf8FromPath(source) + " to " +
            eng::platform::utf8FromPath(target) + (ec ? ": " + ec.message() : std::string());
    fs::remove(target, sizeError);
    return std::nullopt;
  }
  error = "no free file name in " + eng::platform::utf8FromPath(folder);
  return std::nullopt;
}

}  // namespace pp::pictures
