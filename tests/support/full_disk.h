#pragma once
// A full disk for SQLite, made with its own VFS hook: while a FullDisk lives, every write
// and truncate of a database, journal or WAL file whose path holds `pathPart` fails with
// SQLITE_FULL, the code SQLite gives when the file system has no room left (ENOSPC), and the
// WAL's shared-memory index cannot be made, as on a full file system.

#include <string>

namespace rs::testing_support {

class FullDisk {
 public:
  explicit FullDisk(std::string pathPart);
  ~FullDisk();
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;
};

}  // namespace rs::testing_support
