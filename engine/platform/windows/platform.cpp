// Windows: the user's folders from the shell's known folders, file names as UTF-16.
#include <windows.h>
// After windows.h, which they need.
#include <fcntl.h>
#include <io.h>
#include <shlobj.h>

#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "engine/files.hpp"
#include "engine/platform.hpp"

namespace eng::platform {

namespace {

namespace fs = std::filesystem;

constexpr const char* kAppFolder = "Pebble Park\\";
constexpr int kMaxFreshFolderAttempts = 100;

// A known folder (the user's roaming application data) as UTF-8 with a trailing '\';
// empty when the shell has none.
std::string knownFolder(const KNOWNFOLDERID& id) {
  PWSTR wide = nullptr;
  std::string folder;
  if (SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &wide) == S_OK && wide != nullptr)
    folder = utf8FromPath(fs::path(wide));
  CoTaskMemFree(wide);
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder.push_back('\\');
  return folder;
}

std::string lastErrorText() {
  return std::system_category().message(static_cast<int>(GetLastError()));
}

}  // namespace

std::string environment(const char* name) {
  const std::wstring wideName = pathFromUtf8(name).wstring();
  const wchar_t* value = _wgetenv(wideName.c_str());
  return value != nullptr ? utf8FromPath(fs::path(value)) : std::string();
}

// %APPDATA%\Pebble Park\ holds both; without it (no profile at all) the working folder's.
std::string defaultDataDir() {
  const std::string appData = knownFolder(FOLDERID_RoamingAppData);
  return appData.empty() ? std::string("pebblepark-data/") : appData + kAppFolder;
}

std::string defaultConfigDir() {
  const std::string appData = knownFolder(FOLDERID_RoamingAppData);
  return appData.empty() ? std::string() : appData + kAppFolder;
}

// The installed folder and the zip hold the program with its assets beside it.
std::vector<fs::path> assetFolderCandidates(const fs::path& programDir) {
  return {programDir / "assets", programDir / ".." / Files::kInstalledAssets};
}

std::vector<std::string> temporaryFolders() {
  wchar_t wide[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathW(MAX_PATH + 1, wide);
  if (length == 0 || length > MAX_PATH) return {};
  return {utf8FromPath(fs::path(wide))};
}

std::string makeFreshFolder(const std::string& folder, std::string_view prefix,
                            std::string& problem) {
  // The process id and a count keep two runs' names apart; CreateDirectoryW refuses an
  // existing name, so a clash only costs another try.
  static unsigned count = 0;
  for (int attempt = 0; attempt < kMaxFreshFolderAttempts; ++attempt) {
    const std::string name = std::string(prefix) + std::to_string(GetCurrentProcessId()) + "-" +
                             std::to_string(GetTickCount64() % 100000) + "-" +
                             std::to_string(++count);
    const fs::path path = pathFromUtf8(folder) / pathFromUtf8(name);
    if (CreateDirectoryW(path.c_str(), nullptr)) return utf8FromPath(path);
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  problem = lastErrorText();
  return {};
}

// Direct3D has a device on every Windows (a software one at worst): SDL's own choice.
bool gpuDevicePresent() {
  return true;
}

bool windowSystemAlwaysPresent() {
  return true;
}

std::string displayLanguage() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  const LCID id = MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT);
  if (LCIDToLocaleName(id, name, LOCALE_NAME_MAX_LENGTH, 0) <= 0) return {};
  std::string ascii;
  for (const wchar_t* c = name; *c; ++c) ascii += *c < 0x80 ? static_cast<char>(*c) : '?';
  return ascii;
}

unsigned long processId() {
  return GetCurrentProcessId();
}

std::tm localTime(std::time_t when) {
  std::tm local{};
  if (localtime_s(&local, &when) != 0) return {};
  return local;
}

int silenceStderr() {
  std::fflush(stderr);
  const int saved = _dup(_fileno(stderr));
  const int null = _open("NUL", _O_WRONLY);
  if (saved >= 0 && null >= 0) _dup2(null, _fileno(stderr));
  if (null >= 0) _close(null);
  return saved;
}

void restoreStderr(int token) {
  std::fflush(stderr);
  if (token < 0) return;
  _dup2(token, _fileno(stderr));
  _close(token);
}

}  // namespace eng::platform
