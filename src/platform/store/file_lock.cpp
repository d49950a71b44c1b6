#include "platform/store/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace rs {

// flock() belongs to the open file, not the process, so a second Open in the same process
// also finds it taken; the lock is released by the kernel when the process dies, however it
// dies, so a killed game never leaves a stale lock behind.
FileLock::FileLock(const std::string& path) {
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    error_ = std::strerror(errno);
    return;
  }
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
    result_ = Result::Held;
    return;
  }
  result_ = errno == EWOULDBLOCK ? Result::TakenElsewhere : Result::Unavailable;
  error_ = std::strerror(errno);
  ::close(fd_);
  fd_ = -1;
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace rs
