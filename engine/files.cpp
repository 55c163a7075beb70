#include "engine/files.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace eng {
namespace {

namespace fs = std::filesystem;

// An unset or empty variable counts as absent, as XDG asks.
std::string envOrEmpty(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

std::string withTrailingSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir.push_back('/');
  return dir;
}

std::string defaultAssetsDir() {
  std::string fromEnv = envOrEmpty("PEBBLEPARK_ASSETS");
  return fromEnv.empty() ? std::string(PP_DEFAULT_ASSETS_DIR) : fromEnv;
}

std::string defaultWritableDir() {
  // XDG: a relative XDG_DATA_HOME is invalid and must be ignored.
  std::string xdg = envOrEmpty("XDG_DATA_HOME");
  if (!xdg.empty() && xdg.front() == '/') return withTrailingSlash(xdg) + "pebblepark/";
  std::string home = envOrEmpty("HOME");
  if (!home.empty()) return withTrailingSlash(home) + ".local/share/pebblepark/";
  // No home at all (a bare service account): keep the data next to where we run.
  return "pebblepark-data/";
}

}  // namespace

Files::Files() : assetsDir_(defaultAssetsDir()), writableDir_(defaultWritableDir()) {}

void Files::setAssetsDir(std::string dir) {
  assetsDir_ = std::move(dir);
}

std::string Files::assetPath(std::string_view name) const {
  if (!name.empty() && name.front() == '/') return std::string(name);
  if (assetsDir_.empty()) return std::string(name);
  std::string path = withTrailingSlash(assetsDir_);
  path.append(name);
  return path;
}

bool Files::assetExists(std::string_view name) const {
  std::error_code error;
  return fs::is_regular_file(assetPath(name), error);
}

void Files::setWritableDir(std::string dir) {
  writableDir_ = withTrailingSlash(std::move(dir));
  writableReady_ = false;
  warnedWritable_ = false;
}

const std::string& Files::writablePath() {
  if (writableReady_) return writableDir_;
  std::error_code error;
  fs::create_directories(writableDir_, error);
  // create_directories reports no error for an existing directory, but it also reports
  // none in a few odd cases, so check what is actually there.
  if (!error && fs::is_directory(writableDir_, error)) {
    writableReady_ = true;
  } else if (!warnedWritable_) {
    warnedWritable_ = true;
    std::fprintf(stderr, "warning: cannot create the writable directory %s: %s\n",
                 writableDir_.c_str(), error ? error.message().c_str() : "not a directory");
  }
  return writableDir_;
}

Files& files() {
  static Files instance;
  return instance;
}

}  // namespace eng
