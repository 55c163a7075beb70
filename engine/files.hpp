#pragma once

#include <string>
#include <string_view>

namespace eng {

// Where the app finds its read-only assets and where it may write (settings, snapshots).
// Used from the game thread only.
class Files {
 public:
  // Reads the defaults from the environment at construction: assets from PEBBLEPARK_ASSETS
  // (else assetsBesideProgram of the running program's folder, or kBrowserAssets in a web
  // page), the writable directory from XDG_DATA_HOME or HOME.
  Files();

  // The asset folder's place relative to the program, so an installed program needs no
  // path of the machine it was built on: `share/pebblepark` under the program's prefix
  // (`<dir>/../share/pebblepark`), else one level further up (a build tree links
  // `<build>/share/pebblepark` to the source assets), canonical when it exists. When
  // neither exists, the installed place, for the error message.
  static constexpr const char* kInstalledAssets = "share/pebblepark";
  // In a web page the program has no folder of its own: the page puts the assets in this
  // folder of its in-memory file system (the package loaded before the start, then the
  // pictures fetched after the first frame).
  static constexpr const char* kBrowserAssets = "/assets";
  static std::string assetsBesideProgram(const std::string& programDir);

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

  // A desktop user's settings file, settings.txt in $XDG_CONFIG_HOME/pebblepark/ (default
  // ~/.config/pebblepark/; the folder is created). A file at the old place, the default
  // writable directory, moves there once, never replacing a newer one; when it cannot
  // move it stays and its path is returned, with one warning. Without any home: the
  // writable directory's settings.txt.
  static constexpr const char* kSettingsFileName = "settings.txt";
  std::string userSettingsFile();

 private:
  std::string assetsDir_;
  std::string writableDir_;
  bool writableReady_ = false;
  bool warnedWritable_ = false;
};

// The process-wide instance.
Files& files();

}  // namespace eng
