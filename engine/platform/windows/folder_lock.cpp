// The folder lock with LockFileEx: a lock on a byte of an open file, let go of when the
// handle is closed or the process ends. The file is opened as itself, never through a link.
#include <windows.h>

#include <system_error>

#include "engine/folder_lock.hpp"
#include "engine/platform.hpp"

namespace eng {
namespace {

std::string errorText(DWORD error) {
  return std::system_category().message(static_cast<int>(error));
}

// The lock file itself when it is not a link (a symbolic link or a junction), else none.
HANDLE openLockFile(const std::string& lockFile, std::string& problem) {
  const std::wstring wide = platform::pathFromUtf8(lockFile).wstring();
  HANDLE file =
      CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    problem = "cannot open " + lockFile + ": " + errorText(GetLastError());
    return file;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file, &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
    problem = "cannot open " + lockFile + ": it is a link or a folder, not a lock file";
    CloseHandle(file);
    return INVALID_HANDLE_VALUE;
  }
  return file;
}

}  // namespace

FolderLock::FolderLock(const std::string& lockFile) {
  HANDLE file = openLockFile(lockFile, problem_);
  if (file == INVALID_HANDLE_VALUE) return;
  OVERLAPPED at{};
  if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    outcome_ = Outcome::Held;
    handle_ = reinterpret_cast<std::intptr_t>(file);
    return;
  }
  const DWORD error = GetLastError();
  const bool elsewhere = error == ERROR_LOCK_VIOLATION || error == ERROR_SHARING_VIOLATION;
  problem_ = elsewhere ? lockFile + " is locked by another copy"
                       : "cannot lock " + lockFile + ": " + errorText(error);
  outcome_ = elsewhere ? Outcome::HeldElsewhere : Outcome::Unavailable;
  CloseHandle(file);
}

FolderLock::~FolderLock() {
  if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

}  // namespace eng
