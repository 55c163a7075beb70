#pragma once

#include <string>
#include <string_view>

namespace eng {

// Where the app finds its read-only assets and where it may write (settings, snapshots).
// Used from the game thread only.
class Files {
 public:
  // Reads the defaults from the environment at construction: assets from PEBBLEPARK_ASSETS
  // (else the build's asset folder), the writable directory from XDG_DATA_HOME or HOME.
  Files();

  void setAssetsDir(std::string dir);
  const std::string& assetsDir() const { return assetsDir_; }

  // Asset names are fixed strings of the app, so this is a plain join; an absolute name is
  // already a path and is returned unchanged.
  std::string assetPath(std::string_view name) const;
  bool assetExists(std::string_view name) const;

  // The directory is normalised to end with '/'.
  void setWritableDir(std::string dir);
  // The writable directory with a trailing '/', so callers append a file name directly.
  // Created with its parents on first use; when that fails the path is still returned
  // (writes into it will fail and report themselves) and one warning goes to stderr.
  const std::string& writablePath();

 private:
  std::string assetsDir_;
  std::string writableDir_;
  bool writableReady_ = false;
  bool warnedWritable_ = false;
};

// The process-wide instance.
Files& files();

}  // namespace eng
