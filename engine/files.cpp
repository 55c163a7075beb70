#include "engine/files.hpp"

#include <SDL.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

#ifndef __EMSCRIPTEN__
// The folder of the running program with symlinks resolved; empty when unknown.
std::string programDir() {
  char* base = SDL_GetBasePath();
  if (base == nullptr) return {};
  std::string dir(base);
  SDL_free(base);
  return dir;
}
#endif

std::string defaultAssetsDir() {
  std::string fromEnv = envOrEmpty("PEBBLEPARK_ASSETS");
  if (!fromEnv.empty()) return fromEnv;
#ifdef __EMSCRIPTEN__
  return Files::kBrowserAssets;
#else
  return Files::assetsBesideProgram(programDir());
#endif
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

// XDG: a relative XDG_CONFIG_HOME is invalid and must be ignored. Empty without a home.
std::string defaultConfigDir() {
  std::string xdg = envOrEmpty("XDG_CONFIG_HOME");
  if (!xdg.empty() && xdg.front() == '/') return withTrailingSlash(xdg) + "pebblepark/";
  std::string home = envOrEmpty("HOME");
  if (!home.empty()) return withTrailingSlash(home) + ".config/pebblepark/";
  return {};
}

// Moves `from` to `to` without ever replacing `to` or losing `from`: a hard link and
// then the old name's removal, else (another file system) a copy, removing the old file
// only once the copy is complete. Empty on success, else what went wrong.
std::string moveKeepingOld(const std::string& from, const std::string& to) {
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return {};
  }
  if (errno == EEXIST) return to + " already exists";
  std::error_code error;
  const std::string partial = to + ".moving";
  fs::remove(partial, error);
  if (!fs::copy_file(from, partial, fs::copy_options::none, error))
    return "cannot copy to " + partial + ": " + error.message();
  if (::link(partial.c_str(), to.c_str()) != 0) {
    const std::string problem = "cannot create " + to + ": " + std::strerror(errno);
    fs::remove(partial, error);
    return problem;
  }
  fs::remove(partial, error);
  fs::remove(from, error);
  return {};
}

}  // namespace

std::string Files::userSettingsFile() {
  const std::string oldFile = defaultWritableDir() + kSettingsFileName;
  const std::string configDir = defaultConfigDir();
  if (configDir.empty()) return writablePath() + kSettingsFileName;
  const std::string newFile = configDir + kSettingsFileName;
  std::error_code error;
  if (fs::exists(newFile, error) || !fs::exists(oldFile, error)) {
    fs::create_directories(configDir, error);  // a failure shows when the file is written
    return newFile;
  }
  // Settings from before the config folder was used: moved once, never lost.
  fs::create_directories(configDir, error);
  std::string problem = error ? "cannot create " + configDir + ": " + error.message()
                              : moveKeepingOld(oldFile, newFile);
  if (problem.empty()) return newFile;
  std::fprintf(stderr,
               "warning: cannot move the settings %s to %s (%s); using them where they are\n",
               oldFile.c_str(), newFile.c_str(), problem.c_str());
  return oldFile;
}

std::string Files::assetsBesideProgram(const std::string& programDir) {
  if (programDir.empty()) return kInstalledAssets;
  // prefix/bin/program, or a program one folder deeper in a build tree.
  const fs::path candidates[] = {fs::path(programDir) / ".." / kInstalledAssets,
                                 fs::path(programDir) / ".." / ".." / kInstalledAssets};
  for (const fs::path& candidate : candidates) {
    std::error_code error;
    if (!fs::is_directory(candidate, error)) continue;
    const fs::path resolved = fs::canonical(candidate, error);
    return error ? candidate.lexically_normal().string() : resolved.string();
  }
  // Where an installed program would look, so an error message names a useful place.
  return candidates[0].lexically_normal().string();
}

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
