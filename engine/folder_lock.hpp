#pragma once
// One copy of the program at a time writes a folder: a lock on a lock file in it, held
// as long as the lock lives (the system lets go of it when the process ends, however it
// ends). Only its sources under engine/platform/ know the system's locking calls.

#include <cstdint>
#include <memory>
#include <string>

namespace eng {

class FolderLock {
 public:
  enum class Outcome {
    Held,           // this process holds the lock
    HeldElsewhere,  // another process does
    Unavailable,    // no lock file could be opened (an unwritable folder, say)
  };

  // Tries once, without waiting, to lock `lockFile`, created when missing.
  explicit FolderLock(const std::string& lockFile);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  Outcome outcome() const { return outcome_; }
  // Why the lock is not held (empty when it is).
  const std::string& problem() const { return problem_; }

 private:
  Outcome outcome_ = Outcome::Unavailable;
  std::string problem_;
  // The system's handle of the open lock file (a descriptor, or a Windows HANDLE); -1
  // for none.
  std::intptr_t handle_ = -1;
};

}  // namespace eng
