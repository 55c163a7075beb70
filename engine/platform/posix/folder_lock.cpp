// The folder lock with flock: a lock on an open file, let go of when it is closed.
#include "engine/folder_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace eng {

FolderLock::FolderLock(const std::string& lockFile) {
  const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    problem_ = "cannot open " + lockFile + ": " + std::strerror(errno);
    return;
  }
  int status = 0;
  do {
    status = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (status != 0 && errno == EINTR);
  if (status == 0) {
    outcome_ = Outcome::Held;
    handle_ = fd;
    return;
  }
  const bool elsewhere = errno == EWOULDBLOCK;
  problem_ = elsewhere ? lockFile + " is locked by another copy"
                       : "cannot lock " + lockFile + ": " + std::strerror(errno);
  outcome_ = elsewhere ? Outcome::HeldElsewhere : Outcome::Unavailable;
  ::close(fd);
}

FolderLock::~FolderLock() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

}  // namespace eng
