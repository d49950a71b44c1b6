#pragma once
// The persistent key-value store: integers and strings under case-sensitive keys.
//
// Reads come from memory and a set is visible to every later get at once. Save() writes
// every pending change in one transaction and has reached the disk when it returns.
// Between saves the game flushes on scene change, on exit and, while something is pending,
// at most every kFlushInterval seconds of real time.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace rs {

class FileLock;

class KeyValueStore {
 public:
  using Value = std::variant<int32_t, std::string>;
  static constexpr double kFlushInterval = 3.0;  // s of real time
  static constexpr int kBusyTimeoutMs = 2000;    // how long a file locked elsewhere is waited for

  // How the store stands with its file. Only Saving ever writes to it.
  enum class FileState {
    Saving,      // read, and written by Save()
    InUse,       // another copy of the game runs on this data folder: read, never written
    Locked,      // another program kept the file locked past the busy timeout: left alone
    Unreadable,  // could not be read for a reason other than damage: left alone
    MemoryOnly,  // no file at all (InMemory(), or none could be made)
  };

  struct Failure;  // what went wrong with the file (in the implementation)

  // Opens (or creates) the store file and holds "<file>.lock" for the life of the store.
  // Only a file that SQLite finds damaged or not a database (or not the game's table) is
  // moved aside to "<file>.unreadable-<n>" and replaced by an empty one; every other fault
  // leaves the file as it is, says so in the log and plays on from memory (see FileState).
  static std::unique_ptr<KeyValueStore> Open(const std::string& path,
                                             int busyTimeoutMs = kBusyTimeoutMs);
  // A store with no file, for tests and tools.
  static std::unique_ptr<KeyValueStore> InMemory();
  ~KeyValueStore();

  // The store the game uses; set by the application at start-up.
  static KeyValueStore& Get();
  static void SetCurrent(KeyValueStore* store);

  // A key holding the other type reads as the default, with a warning naming the key (once
  // until the key is set again).
  int32_t GetInt(const std::string& key, int32_t defaultValue = 0) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
  void SetInt(const std::string& key, int32_t value);
  void SetString(const std::string& key, const std::string& value);
  // True when every pending change is on the disk (always true in memory only). A save that
  // fails (a full disk, an I/O error) keeps the changes pending for the next try and never
  // touches what is already on the disk.
  bool Save();
  // Saves when something is pending and the last try is kFlushInterval old.
  void FlushIfDue(double realTime);

  bool hasPending() const { return !pending_.empty(); }
  const std::map<std::string, Value>& values() const { return values_; }
  const std::string& path() const { return path_; }
  FileState fileState() const { return state_; }
  // True from a failed save until one succeeds.
  bool saveFailing() const { return saveFailing_; }
  // Where a damaged file was moved, if that happened at Open.
  const std::string& setAside() const { return setAside_; }

 private:
  KeyValueStore();
  struct Db;
  enum class Access { Write, Read, ReadAlone };
  Failure Connect(Access access, bool readRows);
  bool Write();
  void MarkPending(const std::string& key, const Value& value);
  void ClearPending();
  void SaveFailed(const std::string& why);
  std::string path_;
  std::string setAside_;
  FileState state_ = FileState::MemoryOnly;
  int busyTimeoutMs_ = kBusyTimeoutMs;
  bool saveFailing_ = false;
  std::unique_ptr<FileLock> lock_;
  std::unique_ptr<Db> db_;
  std::map<std::string, Value> values_;
  std::map<std::string, Value> pending_;
  std::vector<std::map<std::string, Value>::node_type> spareNodes_;  // saved entries, reused
  mutable std::set<std::string> warned_;  // keys whose type mismatch was already logged
  double lastFlush_ = 0.0;
};

}  // namespace rs
