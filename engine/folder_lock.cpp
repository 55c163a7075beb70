#include "engine/folder_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace eng {

FolderLock::FolderLock(const std::string& lockFile) {
  handle_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (handle_ < 0) {
    problem_ = "cannot open " + lockFile + ": " + std::strerror(errno);
    return;
  }
  int status = 0;
  do {
    status = ::flock(handle_, LOCK_EX | LOCK_NB);
  } while (status != 0 && errno == EINTR);
  if (status == 0) {
    outcome_ = Outcome::Held;
    return;
  }
  const bool elsewhere = errno == EWOULDBLOCK;
  problem_ = elsewhere ? lockFile + " is locked by another copy"
                       : "cannot lock " + lockFile + ": " + std::strerror(errno);
  outcome_ = elsewhere ? Outcome::HeldElsewhere : Outcome::Unavailable;
  ::close(handle_);
  handle_ = -1;
}

FolderLock::~FolderLock() {
  if (handle_ >= 0) ::close(handle_);
}

}  // namespace eng
