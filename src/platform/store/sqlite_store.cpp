// The key-value store on SQLite: one table, WAL journal, synchronous=FULL.
#include <sqlite3.h>

#include <filesystem>
#include <limits>
#include <string>
#include <string_view>

#include "core/log.h"
#include "platform/store.h"
#include "platform/store/file_lock.h"

namespace rs {

struct KeyValueStore::Db {
  sqlite3* handle = nullptr;
  ~Db() {
    // SQLite usually hands back a handle even when opening fails, so this also releases a
    // connection that never became usable.
    if (handle) sqlite3_close_v2(handle);
  }
};

// What went wrong with the file, sorted by what the game does about it.
struct KeyValueStore::Failure {
  // The kind decides the recovery. Open moves a Damaged file aside, leaves a Busy one alone, and
  // after Io tries to read without writing. Write keeps its connection after Busy and drops it
  // after the others.
  enum Kind { None, Damaged, Busy, Io } kind = None;
  std::string message;
  // True means something went wrong, so "if (Failure f = ...)" enters the error branch.
  explicit operator bool() const { return kind != None; }
};

namespace {

KeyValueStore* g_store = nullptr;

using Failure = KeyValueStore::Failure;

// Extended result codes carry the primary code in their low byte: 266 (SQLITE_IOERR_READ) masks to
// 10 (SQLITE_IOERR). ROW and DONE count as success, so a step's result can be passed straight in.
// The message is copied at once because a later call on the connection would replace it.
Failure FailureOf(int rc, sqlite3* db) {
  Failure f;
  switch (rc & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
      return f;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      f.kind = Failure::Damaged;
      break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      f.kind = Failure::Busy;
      break;
    default:  // full disk, I/O error, permissions, no memory...
      f.kind = Failure::Io;
  }
  f.message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return f;
}

Failure Exec(sqlite3* db, const char* sql) {
  return FailureOf(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db);
}

struct Statement {
  // Must stay declared before rc. Members are initialised in declaration order, and rc's
  // initialiser fills s; the nullptr would otherwise wipe the prepared statement.
  sqlite3_stmt* s = nullptr;
  int rc;
  Statement(sqlite3* db, const char* sql) : rc(sqlite3_prepare_v2(db, sql, -1, &s, nullptr)) {}
  ~Statement() { sqlite3_finalize(s); }
};

// Moves the damaged file (and its journal files) out of the way, keeping it for a look.
std::string SetAside(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Takes the first free number, so with 1 and 2 in use the file becomes number 3. An empty result
  // means the rename failed or no number was free, and Open then leaves the file where it is.
  for (int n = 1; n < 1000; ++n) {
    const std::string target = path + ".unreadable-" + std::to_string(n);
    if (fs::exists(target, ec)) continue;
    fs::rename(path, target, ec);
    if (ec) return {};
    // The journal files follow the database, since a WAL left behind would sit beside the new file
    // created under the old name.
    for (const char* suffix : {"-wal", "-shm"}) {
      if (fs::exists(path + suffix, ec)) fs::rename(path + suffix, target + suffix, ec);
    }
    return target;
  }
  return {};
}

// A stored value as the game keeps it: integers clamped to 32 bits, anything else as text.
KeyValueStore::Value ReadValue(sqlite3_stmt* row, const std::string& key) {
  constexpr int64_t lo = std::numeric_limits<int32_t>::min();
  constexpr int64_t hi = std::numeric_limits<int32_t>::max();
  switch (sqlite3_column_type(row, 1)) {
    case SQLITE_INTEGER: {
      const int64_t v = sqlite3_column_int64(row, 1);
      if (v >= lo && v <= hi) return int32_t(v);
      // For example, 3000000000 reads as 2147483647.
      const int32_t clamped = int32_t(v < lo ? lo : hi);
      Log::Warning("stored value of '" + key + "' (" + std::to_string(v) +
                   ") is outside the integer range; it reads as " + std::to_string(clamped));
      return clamped;
    }
    case SQLITE_FLOAT: {
      const double v = sqlite3_column_double(row, 1);
      // The bounds are tested before the cast because converting an out-of-range double to int32_t
      // is undefined. Values between them are cut toward zero: 2.9 gives 2 and -2.9 gives -2.
      const int32_t whole = v <= double(lo)   ? int32_t(lo)
                            : v >= double(hi) ? int32_t(hi)
                                              : int32_t(v);
      Log::Warning("stored value of '" + key + "' (" + std::to_string(v) +
                   ") is not a whole number; it reads as " + std::to_string(whole));
      return whole;
    }
    default: {
      const char* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
      // The text pointer is null for an SQL NULL, and a std::string must not be built from null.
      return std::string(text ? text : "");
    }
  }
}

}  // namespace

KeyValueStore::KeyValueStore() = default;

KeyValueStore& KeyValueStore::Get() {
  // Serves callers while no store is current. What is set here stays here: SetCurrent switches the
  // pointer and copies no values.
  static std::unique_ptr<KeyValueStore> fallback = InMemory();
  return g_store ? *g_store : *fallback;
}

void KeyValueStore::SetCurrent(KeyValueStore* store) {
  g_store = store;
}

KeyValueStore::~KeyValueStore() {
  // Last chance to write pending changes. In the states that refuse to write, false is the
  // expected answer, so it is not logged as a loss.
  if (!Save() && state_ == FileState::Saving)
    Log::Error(std::to_string(pending_.size()) + " change(s) could not be saved to '" + path_ +
               "' before closing");
  // Another store may have been made current since, and its pointer must survive this one's end.
  if (g_store == this) g_store = nullptr;
}

std::unique_ptr<KeyValueStore> KeyValueStore::InMemory() {
  // The constructor is private, which std::make_unique could not call. The state keeps its
  // MemoryOnly default.
  return std::unique_ptr<KeyValueStore>(new KeyValueStore());
}

// Opens the connection and, when asked, reads every row into values_. ReadAlone reads
// without the WAL's shared-memory index, which a full disk may have no room to create (it
// opens for writing, which a read-only open of a WAL file needs, but never writes).
KeyValueStore::Failure KeyValueStore::Connect(Access access, bool readRows) {
  const bool readOnly = access == Access::Read;
  // A failed Connect leaves its connection in db_ and may leave values_ partly filled; the callers
  // drop what they cannot use.
  db_ = std::make_unique<Db>();
  const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  if (int rc = sqlite3_open_v2(path_.c_str(), &db_->handle, flags, nullptr); rc != SQLITE_OK)
    return FailureOf(rc, db_->handle);
  // Set before the first query, so the check and the reads below also wait for a lock to clear.
  sqlite3_busy_timeout(db_->handle, busyTimeoutMs_);
  sqlite3* db = db_->handle;
  if (access == Access::ReadAlone) {
    // Has to come before the first read of a WAL file: in exclusive mode SQLite then keeps the
    // index in its own memory.
    if (Failure f = Exec(db, "PRAGMA locking_mode=EXCLUSIVE;")) return f;
  }
  // Read and check every page before anything is written, so a file that is not the game's
  // is left byte for byte (switching to WAL rewrites the header).
  {
    Statement check(db, "PRAGMA quick_check;");
    if (Failure f = FailureOf(check.rc, db)) return f;
    // A sound file yields the single row "ok"; otherwise the first row describes a problem and
    // becomes the message.
    const int rc = sqlite3_step(check.s);
    if (rc != SQLITE_ROW) return FailureOf(rc, db);
    const char* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.s, 0));
    if (!verdict || std::string_view(verdict) != "ok") {
      Failure f;
      f.kind = Failure::Damaged;
      f.message = verdict ? verdict : "failed its check";
      return f;
    }
  }
  bool hasTable = false;
  {
    // A newly created file has no table yet. Selecting from it regardless would give SQLITE_ERROR,
    // which the row reading below takes for a foreign file, and a first start would be treated as
    // damage.
    Statement has(db, "SELECT count(*) FROM sqlite_master WHERE type='table' AND name='kv';");
    if (Failure f = FailureOf(has.rc, db)) return f;
    if (int rc = sqlite3_step(has.s); rc != SQLITE_ROW) return FailureOf(rc, db);
    hasTable = sqlite3_column_int(has.s, 0) != 0;
  }
  if (readRows) {
    values_.clear();
    if (hasTable) {
      Statement all(db, "SELECT key, value FROM kv;");
      if (all.rc != SQLITE_OK) {
        Failure f = FailureOf(all.rc, db);
        // A "kv" table without the game's columns: some other program's file.
        if ((all.rc & 0xff) == SQLITE_ERROR) f.kind = Failure::Damaged;
        return f;
      }
      int rc;
      while ((rc = sqlite3_step(all.s)) == SQLITE_ROW) {
        const char* key = reinterpret_cast<const char*>(sqlite3_column_text(all.s, 0));
        if (key) values_[key] = ReadValue(all.s, key);
      }
      // The loop ends on whatever is not a row: DONE maps to no failure, while another code means
      // reading broke off partway.
      if (Failure f = FailureOf(rc, db)) return f;
    }
  }
  if (access != Access::Write) return {};
  // The synchronous setting belongs to the connection, not the file, so it is issued again at each
  // reconnect for writing. The table statement does nothing on an existing save.
  for (const char* sql : {"PRAGMA journal_mode=WAL;", "PRAGMA synchronous=FULL;",
                          "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, "
                          "value NOT NULL) WITHOUT ROWID;"}) {
    if (Failure f = Exec(db, sql)) return f;
  }
  return {};
}

// Each path returns a store, not null; how the opening went is told by fileState() and the log.
std::unique_ptr<KeyValueStore> KeyValueStore::Open(const std::string& path, int busyTimeoutMs) {
  std::unique_ptr<KeyValueStore> store(new KeyValueStore());
  KeyValueStore& s = *store;
  s.path_ = path;
  s.busyTimeoutMs_ = busyTimeoutMs;
  std::error_code ec;
  const auto dir = std::filesystem::path(path).parent_path();
  if (!dir.empty()) std::filesystem::create_directories(dir, ec);

  // Taken before the file is opened, so a second copy knows not to write before it touches the
  // database.
  s.lock_ = std::make_unique<FileLock>(path + ".lock");
  if (s.lock_->result() == FileLock::Result::TakenElsewhere) {
    s.state_ = FileState::InUse;
    Log::Error("another copy of the game is running on the saved game '" + path +
               "'; this copy shows what was saved but will not save anything");
    if (Failure f = s.Connect(Access::Read, true)) {
      s.values_.clear();
      Log::Error("reading '" + path + "': " + f.message);
    }
    // The rows are in memory by now, and Save refuses to write in this state, so no connection is
    // needed.
    s.db_.reset();
    return store;
  }
  if (s.lock_->result() == FileLock::Result::Unavailable)
    Log::Warning("cannot lock '" + path + ".lock' (" + s.lock_->error() +
                 "); another copy of the game on the same data folder would not be noticed");

  Failure f = s.Connect(Access::Write, true);
  if (!f) {
    s.state_ = FileState::Saving;
    return store;
  }
  // The connection has to be closed before the file can be moved aside. The values go too, as the
  // failure may have come after some rows were read.
  s.db_.reset();
  s.values_.clear();
  const std::string left = "; it is left as it is and progress will not be kept this run";
  switch (f.kind) {
    case Failure::Damaged:
      s.setAside_ = SetAside(path);
      if (s.setAside_.empty()) {
        s.state_ = FileState::Unreadable;
        Log::Error("saved game '" + path + "' is damaged (" + f.message +
                   ") and cannot be moved aside" + left);
        return store;
      }
      Log::Error("saved game '" + path + "' could not be read (" + f.message +
                 "); it was kept as '" + s.setAside_ + "' and the game starts with an empty save");
      // The old name is free now, so this connect creates a new, empty file.
      if (Failure fresh = s.Connect(Access::Write, true)) {
        s.db_.reset();
        s.values_.clear();
        s.state_ = FileState::MemoryOnly;
        Log::Error("saved game '" + path + "' cannot be created (" + fresh.message +
                   "); progress will not be kept this run");
      } else {
        s.state_ = FileState::Saving;
      }
      return store;
    case Failure::Busy:
      s.state_ = FileState::Locked;
      // The wait is cut to four characters: 2000 ms gives "2.000000" and prints as "2.00".
      Log::Error("saved game '" + path + "' is locked by another program (waited " +
                 std::to_string(busyTimeoutMs / 1000.0).substr(0, 4) + " s)" + left);
      return store;
    default:
      break;
  }
  // A full disk or an I/O error while opening for writing: read what is there and try to
  // write again later. What could not be read at all is never written over.
  if (Failure ro = s.Connect(Access::ReadAlone, true)) {
    s.db_.reset();
    s.values_.clear();
    s.state_ = FileState::Unreadable;
    Log::Error("saved game '" + path + "' cannot be read (" + ro.message + ")" + left);
    return store;
  }
  // Closing this connection gives up its exclusive lock. Save later opens one for writing.
  s.db_.reset();
  s.state_ = FileState::Saving;
  s.SaveFailed(f.message);
  return store;
}

int32_t KeyValueStore::GetInt(const std::string& key, int32_t defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (const int32_t* v = std::get_if<int32_t>(&it->second)) return *v;
  // insert tells whether the key was new, which holds the warning to the first mismatch. GetString
  // shares the set.
  if (warned_.insert(key).second)
    Log::Warning("stored value of '" + key + "' is text where a whole number was expected; " +
                 std::to_string(defaultValue) + " is used instead");
  return defaultValue;
}

std::string KeyValueStore::GetString(const std::string& key,
                                     const std::string& defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
  if (warned_.insert(key).second)
    Log::Warning("stored value of '" + key + "' is a number where text was expected; '" +
                 defaultValue + "' is used instead");
  return defaultValue;
}

void KeyValueStore::SetInt(const std::string& key, int32_t value) {
  // Stored twice: values_ answers reads at once, and pending_ lists what the next Write has to put
  // in the file.
  values_[key] = value;
  MarkPending(key, value);
  warned_.erase(key);
}

void KeyValueStore::SetString(const std::string& key, const std::string& value) {
  values_[key] = value;
  MarkPending(key, value);
  warned_.erase(key);
}

// Pending entries reuse the nodes of those already saved, so a value changed every few
// seconds (the money, as wheelies pay) allocates nothing once its key has been saved once.
void KeyValueStore::MarkPending(const std::string& key, const Value& value) {
  // A key already waiting is overwritten in place, so 5 then 7 before a save writes just 7.
  // Inserting a second node for it would fail and lose the newer value.
  if (auto it = pending_.find(key); it != pending_.end()) {
    it->second = value;
    return;
  }
  if (spareNodes_.empty()) {
    pending_.emplace(key, value);
    return;
  }
  auto node = std::move(spareNodes_.back());
  spareNodes_.pop_back();
  // The key can be changed because the node belongs to no map at this point.
  node.key() = key;
  node.mapped() = value;
  pending_.insert(std::move(node));
}

// Called after a successful commit, or when there is no file to save to. extract unlinks a node
// without freeing it, which gives MarkPending its spares.
void KeyValueStore::ClearPending() {
  while (!pending_.empty()) spareNodes_.push_back(pending_.extract(pending_.begin()));
}

void KeyValueStore::SaveFailed(const std::string& why) {
  // Logs the first failure of a run; repeats stay quiet until a save succeeds and Save clears the
  // flag.
  if (!saveFailing_)
    Log::Error("saving '" + path_ + "' failed (" + why +
               "); the game goes on and tries again every few seconds");
  saveFailing_ = true;
}

bool KeyValueStore::Save() {
  if (pending_.empty()) return true;
  switch (state_) {
    case FileState::MemoryOnly:
      // There is no file to wait for; the values themselves stay readable in values_.
      ClearPending();
      return true;
    case FileState::Saving:
      break;
    default:
      return false;  // a file this store must not write
  }
  // There is no connection after Open fell back to reading alone, or after Write dropped a faulty
  // one. The rows are not read again, since they would overwrite newer values in memory.
  if (!db_) {
    if (Failure f = Connect(Access::Write, false)) {
      db_.reset();
      SaveFailed(f.message);
      return false;
    }
  }
  if (!Write()) return false;
  if (saveFailing_) Log::Info("saving '" + path_ + "' works again");
  saveFailing_ = false;
  // Cleared after the commit and not before, so a failed save still has its changes to retry.
  ClearPending();
  return true;
}

// One transaction with every pending change; on failure nothing of it reaches the file.
bool KeyValueStore::Write() {
  sqlite3* db = db_->handle;
  // IMMEDIATE asks for the write lock now, so a busy file shows up here and not at the first
  // insert.
  Failure f = Exec(db, "BEGIN IMMEDIATE;");
  if (!f) {
    Statement put(db,
                  "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value "
                  "= excluded.value;");
    f = FailureOf(put.rc, db);
    for (auto it = pending_.begin(); !f && it != pending_.end(); ++it) {
      const auto& [key, value] = *it;
      // A statement that has been stepped must be reset before new values can be bound; on the
      // first pass this does nothing.
      sqlite3_reset(put.s);
      sqlite3_bind_text(put.s, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
      if (const int32_t* i = std::get_if<int32_t>(&value)) {
        sqlite3_bind_int(put.s, 2, *i);
      } else {
        const std::string& text = std::get<std::string>(value);
        sqlite3_bind_text(put.s, 2, text.data(), int(text.size()), SQLITE_TRANSIENT);
      }
      f = FailureOf(sqlite3_step(put.s), db);
    }
  }
  if (!f) f = Exec(db, "COMMIT;");
  if (!f) return true;
  // Autocommit is off only while a transaction is open. If BEGIN failed or SQLite has already
  // rolled back, there is nothing to undo. The rollback's own result is ignored, so f keeps the
  // first cause.
  if (!sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK;");
  SaveFailed(f.message);
  // After an I/O fault the next try starts on a fresh connection.
  if (f.kind != Failure::Busy) db_.reset();
  return false;
}

void KeyValueStore::FlushIfDue(double realTime) {
  if (pending_.empty()) {
    // While nothing is pending the clock moves along, so a change waits a full interval: with the
    // last idle call at 10.0 s, the first try comes at 13.0 s.
    lastFlush_ = realTime;
    return;
  }
  if (realTime - lastFlush_ >= kFlushInterval) {
    Save();
    // Moved on even when the save failed, so a failing disk is tried once an interval and not once
    // a call.
    lastFlush_ = realTime;
  }
}

}  // namespace rs
