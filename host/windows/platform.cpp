// Windows: the Pictures known folder, and store pages through the shell.
#include "host/platform.hpp"

#include <windows.h>
// After windows.h, which it needs.
#include <shlobj.h>

#include "engine/platform.hpp"
#include "host/desktop_host.hpp"

namespace pp::platform {

// The shell's own record of the folder (it may have been moved, or be on another drive);
// without one, a folder in the working directory, as on a system with no home.
std::filesystem::path picturesFolder() {
  PWSTR wide = nullptr;
  std::filesystem::path folder("Pictures");
  if (SHGetKnownFolderPath(FOLDERID_Pictures, KF_FLAG_DEFAULT, nullptr, &wide) == S_OK &&
      wide != nullptr)
    folder = std::filesystem::path(wide);
  CoTaskMemFree(wide);
  return folder;
}

// The shell opens whatever it is given (a program, a folder), so only a web address
// reaches it.
bool openWebPage(const std::string& url) {
  if (!isWebUrl(url)) return false;
  const std::wstring wide = eng::platform::pathFromUtf8(url).wstring();
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  return result > 32;  // the shell's documented success
}

}  // namespace pp::platform
