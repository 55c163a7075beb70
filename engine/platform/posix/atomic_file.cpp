// Writing a file whole or not at all, with the POSIX calls.
#include "engine/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>

namespace eng {
namespace {

constexpr int kTempNameAttempts = 100;

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// The rename is only durable once the directory entry itself is on disk.
void syncDirectoryOf(const std::string& path) {
  std::string dir = std::filesystem::path(path).parent_path().string();
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// A new temporary file beside `target`, made here and now (never one that was there,
// never through a link); -1 with errno set when none can be.
int createTemporary(const std::string& target, std::string& name) {
  for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    name = freshTemporaryName(target);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// The file to replace for `path`: `path` itself when it is a regular file or nothing is
// there yet; the file a link leads to when that is a regular file (so the link stays).
// Nothing, with why, for anything else: a device, a pipe, a folder, a dangling link.
bool resolveTarget(const std::string& path, std::string& target, struct stat& existing,
                   bool& exists, std::string& problem) {
  target = path;
  exists = false;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return true;
    problem = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  if (S_ISLNK(st.st_mode)) {
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved) || ::stat(resolved, &st) != 0) {
      problem = "not writing " + path + ": it is a link to nothing that can be written";
      return false;
    }
    target = resolved;
  }
  if (!S_ISREG(st.st_mode)) {
    problem = "not writing " + path +
              ": it is not a regular file (a device, a pipe or a folder is never replaced)";
    return false;
  }
  existing = st;
  exists = true;
  return true;
}

}  // namespace

std::string writeFileAtomically(const std::string& path, std::string_view bytes, bool durable) {
  std::string target, problem;
  struct stat existing {};
  bool exists = false;
  if (!resolveTarget(path, target, existing, exists, problem)) return problem;
  std::string tmp;
  int fd = createTemporary(target, tmp);
  if (fd < 0)
    return "cannot create a temporary file beside " + target + ": " + std::strerror(errno);
  // A replaced file keeps its permissions.
  if (exists) ::fchmod(fd, existing.st_mode & 07777);
  bool ok = writeAll(fd, bytes) && (!durable || ::fsync(fd) == 0);
  int failure = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    failure = errno;
  }
  if (ok && ::rename(tmp.c_str(), target.c_str()) == 0) {
    if (durable) syncDirectoryOf(target);
    return {};
  }
  if (ok) failure = errno;
  ::unlink(tmp.c_str());
  return "cannot write " + path + ": " + std::strerror(failure);
}

}  // namespace eng
