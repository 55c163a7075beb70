// Writing a file whole or not at all, with the Windows file API (UTF-16 names).
#include <windows.h>

#include <algorithm>
#include <system_error>

#include "engine/atomic_file.hpp"
#include "engine/platform.hpp"

namespace eng {
namespace {

constexpr int kTempNameAttempts = 100;
constexpr std::size_t kWriteChunk = 1 << 20;
constexpr std::wstring_view kLongPathPrefix = L"\\\\?\\";

std::string errorText(DWORD error) {
  return std::system_category().message(static_cast<int>(error));
}

std::wstring wide(const std::string& path) {
  return platform::pathFromUtf8(path).wstring();
}

bool writeAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const auto size = static_cast<DWORD>(std::min(bytes.size(), kWriteChunk));
    if (!WriteFile(file, bytes.data(), size, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

// A new temporary file beside `target`, made here and now: CREATE_NEW never opens a name
// that is there, so never a file or a link someone left. None, with the error, when none
// can be.
HANDLE createTemporary(const std::string& target, std::string& name, DWORD& error) {
  for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    name = freshTemporaryName(target);
    HANDLE file = CreateFileW(wide(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return file;
    error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
  }
  return INVALID_HANDLE_VALUE;
}

// The final path of an open file as UTF-8, without the "\\?\" the system puts before it.
std::string finalPath(HANDLE file) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFinalPathNameByHandleW(file, buffer.data(), static_cast<DWORD>(buffer.size()), 0);
    if (length == 0) return {};
    if (length < buffer.size()) {
      buffer.resize(length);
      break;
    }
    buffer.resize(length + 1);
  }
  if (buffer.starts_with(kLongPathPrefix) && buffer.size() > 6 && buffer[5] == L':')
    buffer.erase(0, kLongPathPrefix.size());
  return platform::utf8FromPath(std::filesystem::path(buffer));
}

// The file to replace for `path`: `path` itself when it is a file on a disk or nothing is
// there yet; the file a link (a symbolic link or a junction) leads to when that is one, so
// the link stays. Nothing, with why, for anything else: a device, a pipe, a folder, a
// dangling link.
bool resolveTarget(const std::string& path, std::string& target, std::string& problem) {
  target = path;
  const DWORD attributes = GetFileAttributesW(wide(path).c_str());
  const bool link =
      attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  // Opened for nothing but its details, through a link to what it leads to. A device's
  // name ("NUL", "COM1") has no attributes but opens, and is refused below.
  HANDLE file =
      CreateFileW(wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (link) {
      problem = "not writing " + path + ": it is a link to nothing that can be written";
      return false;
    }
    if (error == ERROR_FILE_NOT_FOUND) return true;
    problem = "cannot write " + path + ": " + errorText(error);
    return false;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  const bool regular = GetFileType(file) == FILE_TYPE_DISK &&
                       GetFileInformationByHandle(file, &info) &&
                       (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  if (regular && link) target = finalPath(file);
  CloseHandle(file);
  if (!regular) {
    problem = "not writing " + path +
              ": it is not a regular file (a device, a pipe or a folder is never replaced)";
    return false;
  }
  if (target.empty()) {
    problem = "not writing " + path + ": it is a link to nothing that can be written";
    return false;
  }
  return true;
}

}  // namespace

std::string writeFileAtomically(const std::string& path, std::string_view bytes, bool durable) {
  std::string target, problem;
  if (!resolveTarget(path, target, problem)) return problem;
  std::string tmp;
  DWORD failure = 0;
  HANDLE file = createTemporary(target, tmp, failure);
  if (file == INVALID_HANDLE_VALUE)
    return "cannot create a temporary file beside " + target + ": " + errorText(failure);
  bool ok = writeAll(file, bytes) && (!durable || FlushFileBuffers(file));
  if (!ok) failure = GetLastError();
  if (!CloseHandle(file) && ok) {
    ok = false;
    failure = GetLastError();
  }
  // Replaces the old file in one step; with write-through it returns once the move is on
  // the disk.
  const DWORD flags = MOVEFILE_REPLACE_EXISTING | (durable ? MOVEFILE_WRITE_THROUGH : 0);
  if (ok && MoveFileExW(wide(tmp).c_str(), wide(target).c_str(), flags)) return {};
  if (ok) failure = GetLastError();
  DeleteFileW(wide(tmp).c_str());
  return "cannot write " + path + ": " + errorText(failure);
}

}  // namespace eng
