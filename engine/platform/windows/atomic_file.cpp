// Writing a file whole or not at all, with the Windows file API (UTF-16 names).
#include <windows.h>

#include <system_error>

#include "engine/atomic_file.hpp"
#include "engine/platform.hpp"

namespace eng {
namespace {

std::string lastErrorText() {
  return std::system_category().message(static_cast<int>(GetLastError()));
}

bool writeAll(HANDLE file, std::string_view bytes) {
  constexpr std::size_t kChunk = 1 << 20;
  while (!bytes.empty()) {
    DWORD written = 0;
    const auto size = static_cast<DWORD>(std::min(bytes.size(), kChunk));
    if (!WriteFile(file, bytes.data(), size, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

}  // namespace

std::string writeFileAtomically(const std::string& path, std::string_view bytes, bool durable) {
  const std::string tmp = path + ".tmp";
  const std::wstring wideTmp = platform::pathFromUtf8(tmp).wstring();
  const std::wstring widePath = platform::pathFromUtf8(path).wstring();
  HANDLE file = CreateFileW(wideTmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "cannot create " + tmp + ": " + lastErrorText();
  bool ok = writeAll(file, bytes) && (!durable || FlushFileBuffers(file));
  std::string failure = ok ? std::string() : lastErrorText();
  if (!CloseHandle(file) && ok) {
    ok = false;
    failure = lastErrorText();
  }
  // Replaces the old file in one step; with write-through it returns once the move is on
  // the disk.
  const DWORD flags = MOVEFILE_REPLACE_EXISTING | (durable ? MOVEFILE_WRITE_THROUGH : 0);
  if (ok && MoveFileExW(wideTmp.c_str(), widePath.c_str(), flags)) return {};
  if (ok) failure = lastErrorText();
  DeleteFileW(wideTmp.c_str());
  return "cannot write " + path + ": " + failure;
}

}  // namespace eng
