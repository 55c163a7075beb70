// Linux and the other POSIX systems (the desktop and the web page).
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/files.hpp"
#include "engine/platform.hpp"

namespace eng::platform {

namespace {

namespace fs = std::filesystem;

std::string withTrailingSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir.push_back('/');
  return dir;
}

}  // namespace

// An unset or empty variable counts as absent, as XDG asks.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

std::string defaultDataDir() {
  // XDG: a relative XDG_DATA_HOME is invalid and must be ignored.
  std::string xdg = environment("XDG_DATA_HOME");
  if (!xdg.empty() && xdg.front() == '/') return withTrailingSlash(xdg) + "pebblepark/";
  std::string home = environment("HOME");
  if (!home.empty()) return withTrailingSlash(home) + ".local/share/pebblepark/";
  // No home at all (a bare service account): keep the data next to where we run.
  return "pebblepark-data/";
}

// XDG: a relative XDG_CONFIG_HOME is invalid and must be ignored. Empty without a home.
std::string defaultConfigDir() {
  std::string xdg = environment("XDG_CONFIG_HOME");
  if (!xdg.empty() && xdg.front() == '/') return withTrailingSlash(xdg) + "pebblepark/";
  std::string home = environment("HOME");
  if (!home.empty()) return withTrailingSlash(home) + ".config/pebblepark/";
  return {};
}

// prefix/bin/program, or a program one folder deeper in a build tree.
std::vector<fs::path> assetFolderCandidates(const fs::path& programDir) {
  return {programDir / ".." / Files::kInstalledAssets,
          programDir / ".." / ".." / Files::kInstalledAssets};
}

std::vector<std::string> temporaryFolders() {
  const std::string tmpdir = environment("TMPDIR");
  std::vector<std::string> folders;
  if (!tmpdir.empty()) folders.push_back(tmpdir);
  if (tmpdir != "/tmp") folders.push_back("/tmp");
  return folders;
}

std::string makeFreshFolder(const std::string& folder, std::string_view prefix,
                            std::string& problem) {
  std::string templ = (fs::path(folder) / (std::string(prefix) + "XXXXXX")).string();
  if (mkdtemp(templ.data())) return templ;
  problem = std::strerror(errno);
  return {};
}

// Mesa renders on a GPU only through a DRM node; the other vendors' drivers have their own.
bool gpuDevicePresent() {
  std::error_code ec;
  for (const char* node : {"/dev/nvidia0"})
    if (fs::exists(node, ec) && ::access(node, R_OK | W_OK) == 0) return true;
  fs::directory_iterator it("/dev/dri", ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if ((name.starts_with("renderD") || name.starts_with("card")) &&
        ::access(it->path().c_str(), R_OK | W_OK) == 0)
      return true;
  }
  return false;
}

// X11, Wayland or a bare console are each found by what the session sets.
bool windowSystemAlwaysPresent() {
  return false;
}

std::string displayLanguage() {
  return {};
}

unsigned long processId() {
  return static_cast<unsigned long>(::getpid());
}

std::tm localTime(std::time_t when) {
  std::tm local{};
  if (localtime_r(&when, &local) == nullptr) return {};
  return local;
}

int silenceStderr() {
  std::fflush(stderr);
  const int saved = ::dup(STDERR_FILENO);
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
  if (null >= 0) ::close(null);
  return saved;
}

void restoreStderr(int token) {
  std::fflush(stderr);
  if (token < 0) return;
  ::dup2(token, STDERR_FILENO);
  ::close(token);
}

}  // namespace eng::platform
