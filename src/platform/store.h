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
#include <string>
#include <variant>

namespace rs {

class KeyValueStore {
 public:
  using Value = std::variant<int32_t, std::string>;
  static constexpr double kFlushInterval = 3.0;  // s of real time

  // Opens (or creates) the store file. A file that cannot be opened or read is moved aside
  // to "<file>.unreadable-<n>", the error is logged and an empty store is used. When even
  // that fails, the store lives in memory only (also logged).
  static std::unique_ptr<KeyValueStore> Open(const std::string& path);
  // A store with no file, for tests and tools.
  static std::unique_ptr<KeyValueStore> InMemory();
  ~KeyValueStore();

  // The store the game uses; set by the application at start-up.
  static KeyValueStore& Get();
  static void SetCurrent(KeyValueStore* store);

  // A key holding the other type reads as absent.
  int32_t GetInt(const std::string& key, int32_t defaultValue = 0) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
  void SetInt(const std::string& key, int32_t value);
  void SetString(const std::string& key, const std::string& value);
  // True when every pending change is on the disk (always true in memory).
  bool Save();
  // Saves when something is pending and the last save is kFlushInterval old.
  void FlushIfDue(double realTime);

  bool hasPending() const { return !pending_.empty(); }
  const std::map<std::string, Value>& values() const { return values_; }
  const std::string& path() const { return path_; }
  // Where an unreadable file was moved, if that happened at Open.
  const std::string& setAside() const { return setAside_; }

 private:
  KeyValueStore() = default;
  struct Db;
  bool Load();
  std::string path_;
  std::string setAside_;
  std::unique_ptr<Db> db_;
  std::map<std::string, Value> values_;
  std::map<std::string, Value> pending_;
  double lastFlush_ = 0.0;
};

}  // namespace rs
