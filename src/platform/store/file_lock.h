#pragma once
// A lock on a small file beside the saved game, held for as long as this object lives.
// Two copies of the game started on one data folder would overwrite each other's progress;
// the second one finds the first's lock taken and keeps its hands off the save.

#include <string>

namespace rs {

class FileLock {
 public:
  enum class Result {
    Held,            // this process holds the lock
    TakenElsewhere,  // another process holds it
    Unavailable,     // the lock file cannot be made (read-only folder...): nothing is known
  };

  explicit FileLock(const std::string& path);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  Result result() const { return result_; }
  const std::string& error() const { return error_; }

 private:
  int fd_ = -1;
  Result result_ = Result::Unavailable;
  std::string error_;
};

}  // namespace rs
