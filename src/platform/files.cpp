/*
 * Writes bytes through POSIX descriptors, by way of a temporary file and a rename unless the
 * target exists and isn't a regular file.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace rs {

namespace {

// Writes everything to an open descriptor and closes it; errno tells why when false.
bool WriteAndClose(int fd, std::string_view bytes) {
  size_t done = 0;
  // write may take only part of the bytes or be interrupted by a signal, so it continues from
  // `done`.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // close can overwrite errno, so the reason is saved first; a write of 0 bytes sets none and
      // is reported as a full disk.
      const int err = n < 0 ? errno : ENOSPC;
      ::close(fd);
      errno = err;
      return false;
    }
    done += size_t(n);
  }
  return ::close(fd) == 0;
}

}  // namespace

std::string WriteWholeFile(const std::string& path, std::string_view bytes) {
  auto failed = [&] { return "cannot write '" + path + "': " + std::strerror(errno); };
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0 || !WriteAndClose(fd, bytes)) return failed();
    return {};
  }
  // Being in the same directory keeps the rename within one file system.
  const std::string temp = path + ".part";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return failed();
  if (!WriteAndClose(fd, bytes) || std::rename(temp.c_str(), path.c_str()) != 0) {
    // The message is built before remove, which could change errno.
    std::string error = failed();
    std::remove(temp.c_str());
    return error;
  }
  return {};
}

}  // namespace rs
