#include "engine/files.hpp"

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/platform.hpp"

namespace eng {
namespace {

namespace fs = std::filesystem;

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
  std::string fromEnv = platform::environment("PEBBLEPARK_ASSETS");
  if (!fromEnv.empty()) return fromEnv;
#ifdef __EMSCRIPTEN__
  return Files::kBrowserAssets;
#else
  return Files::assetsBesideProgram(programDir());
#endif
}

std::string defaultWritableDir() {
  return platform::defaultDataDir();
}

// Moves `from` to `to` without ever replacing `to` or losing `from`: a hard link and
// then the old name's removal, else (another file system) a copy, removing the old file
// only once the copy is complete. Empty on success, else what went wrong.
std::string moveKeepingOld(const std::string& fromText, const std::string& toText) {
  const fs::path from = platform::pathFromUtf8(fromText), to = platform::pathFromUtf8(toText);
  std::error_code error;
  fs::create_hard_link(from, to, error);
  if (!error) {
    fs::remove(from, error);
    return {};
  }
  if (error == std::errc::file_exists) return toText + " already exists";
  const fs::path partial = platform::pathFromUtf8(toText + ".moving");
  fs::remove(partial, error);
  if (!fs::copy_file(from, partial, fs::copy_options::none, error))
    return "cannot copy to " + toText + ".moving: " + error.message();
  fs::create_hard_link(partial, to, error);
  if (error) {
    const std::string problem = "cannot create " + toText + ": " + error.message();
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
  const std::string configDir = platform::defaultConfigDir();
  if (configDir.empty()) return writablePath() + kSettingsFileName;
  const std::string newFile = configDir + kSettingsFileName;
  std::error_code error;
  if (fs::exists(platform::pathFromUtf8(newFile), error) ||
      !fs::exists(platform::pathFromUtf8(oldFile), error)) {
    // A failure shows when the file is written.
    fs::create_directories(platform::pathFromUtf8(configDir), error);
    return newFile;
  }
  // Settings from before the config folder was used: moved once, never lost.
  fs::create_directories(platform::pathFromUtf8(configDir), error);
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
  const std::vector<fs::path> candidates =
      platform::assetFolderCandidates(platform::pathFromUtf8(programDir));
  for (const fs::path& candidate : candidates) {
    std::error_code error;
    if (!fs::is_directory(candidate, error)) continue;
    const fs::path resolved = fs::canonical(candidate, error);
    return platform::utf8FromPath(error ? candidate.lexically_normal() : resolved);
  }
  // Where an installed program would look, so an error message names a useful place.
  return platform::utf8FromPath(candidates[0].lexically_normal());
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
  return fs::is_regular_file(platform::pathFromUtf8(assetPath(name)), error);
}

void Files::setWritableDir(std::string dir) {
  writableDir_ = withTrailingSlash(std::move(dir));
  writableReady_ = false;
  warnedWritable_ = false;
}

const std::string& Files::writablePath() {
  if (writableReady_) return writableDir_;
  std::error_code error;
  const fs::path dir = platform::pathFromUtf8(writableDir_);
  fs::create_directories(dir, error);
  // create_directories reports no error for an existing directory, but it also reports
  // none in a few odd cases, so check what is actually there.
  if (!error && fs::is_directory(dir, error)) {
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
