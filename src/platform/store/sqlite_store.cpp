// The key-value store on SQLite: one table, WAL journal, synchronous=FULL.
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "core/log.h"
#include "platform/store.h"

namespace rs {

struct KeyValueStore::Db {
  sqlite3* handle = nullptr;
  ~Db() {
    if (handle) sqlite3_close_v2(handle);
  }
};

namespace {

KeyValueStore* g_store = nullptr;

bool Exec(sqlite3* db, const char* sql, std::string& error) {
  char* msg = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
  error = msg ? msg : sqlite3_errmsg(db);
  sqlite3_free(msg);
  return false;
}

struct Statement {
  sqlite3_stmt* s = nullptr;
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
  ~Statement() { sqlite3_finalize(s); }
};

// Moves the unreadable file (and its journal files) out of the way, keeping it for a look.
std::string SetAside(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (int n = 1; n < 1000; ++n) {
    const std::string target = path + ".unreadable-" + std::to_string(n);
    if (fs::exists(target, ec)) continue;
    fs::rename(path, target, ec);
    if (ec) return {};
    for (const char* suffix : {"-wal", "-shm"}) {
      if (fs::exists(path + suffix, ec)) fs::rename(path + suffix, target + suffix, ec);
    }
    return target;
  }
  return {};
}

}  // namespace

KeyValueStore& KeyValueStore::Get() {
  static std::unique_ptr<KeyValueStore> fallback = InMemory();
  return g_store ? *g_store : *fallback;
}

void KeyValueStore::SetCurrent(KeyValueStore* store) {
  g_store = store;
}

KeyValueStore::~KeyValueStore() {
  Save();
  if (g_store == this) g_store = nullptr;
}

std::unique_ptr<KeyValueStore> KeyValueStore::InMemory() {
  return std::unique_ptr<KeyValueStore>(new KeyValueStore());
}

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const std::string& path) {
  std::unique_ptr<KeyValueStore> store(new KeyValueStore());
  store->path_ = path;
  std::error_code ec;
  const auto dir = std::filesystem::path(path).parent_path();
  if (!dir.empty()) std::filesystem::create_directories(dir, ec);
  if (store->Load()) return store;

  store->db_.reset();
  store->values_.clear();
  if (std::filesystem::exists(path, ec)) {
    store->setAside_ = SetAside(path);
    if (!store->setAside_.empty())
      Log::Error("saved game '" + path + "' could not be read; it was kept as '" +
                 store->setAside_ + "' and the game starts with an empty save");
  }
  if (store->Load()) return store;
  Log::Error("saved game '" + path + "' cannot be created; progress will not be kept this run");
  store->db_.reset();
  store->values_.clear();
  store->path_.clear();
  return store;
}

bool KeyValueStore::Load() {
  db_ = std::make_unique<Db>();
  if (sqlite3_open_v2(path_.c_str(), &db_->handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                      nullptr) != SQLITE_OK) {
    Log::Error("opening '" + path_ + "': " + sqlite3_errmsg(db_->handle));
    return false;
  }
  sqlite3_busy_timeout(db_->handle, 2000);
  std::string error;
  if (!Exec(db_->handle, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", error) ||
      !Exec(db_->handle,
            "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT "
            "ROWID;",
            error)) {
    Log::Error("reading '" + path_ + "': " + error);
    return false;
  }
  Statement all(db_->handle, "SELECT key, value FROM kv;");
  if (!all.s) {
    Log::Error("reading '" + path_ + "': " + sqlite3_errmsg(db_->handle));
    return false;
  }
  int rc;
  while ((rc = sqlite3_step(all.s)) == SQLITE_ROW) {
    const char* key = reinterpret_cast<const char*>(sqlite3_column_text(all.s, 0));
    if (!key) continue;
    if (sqlite3_column_type(all.s, 1) == SQLITE_INTEGER) {
      values_[key] = static_cast<int32_t>(sqlite3_column_int(all.s, 1));
    } else {
      const char* text = reinterpret_cast<const char*>(sqlite3_column_text(all.s, 1));
      values_[key] = std::string(text ? text : "");
    }
  }
  if (rc != SQLITE_DONE) {
    Log::Error("reading '" + path_ + "': " + sqlite3_errmsg(db_->handle));
    return false;
  }
  return true;
}

int32_t KeyValueStore::GetInt(const std::string& key, int32_t defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const int32_t* v = std::get_if<int32_t>(&it->second);
  return v ? *v : defaultValue;
}

std::string KeyValueStore::GetString(const std::string& key,
                                     const std::string& defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : defaultValue;
}

void KeyValueStore::SetInt(const std::string& key, int32_t value) {
  values_[key] = value;
  pending_[key] = value;
}

void KeyValueStore::SetString(const std::string& key, const std::string& value) {
  values_[key] = value;
  pending_[key] = value;
}

bool KeyValueStore::Save() {
  if (pending_.empty()) return true;
  if (!db_ || !db_->handle) {
    pending_.clear();
    return true;
  }
  sqlite3* db = db_->handle;
  std::string error;
  if (!Exec(db, "BEGIN IMMEDIATE;", error)) {
    Log::Error("saving '" + path_ + "': " + error);
    return false;
  }
  {
    Statement put(db,
                  "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value "
                  "= excluded.value;");
    bool ok = put.s != nullptr;
    for (const auto& [key, value] : pending_) {
      if (!ok) break;
      sqlite3_reset(put.s);
      sqlite3_bind_text(put.s, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
      if (const int32_t* i = std::get_if<int32_t>(&value))
        sqlite3_bind_int(put.s, 2, *i);
      else {
        const std::string& s = std::get<std::string>(value);
        sqlite3_bind_text(put.s, 2, s.data(), int(s.size()), SQLITE_TRANSIENT);
      }
      ok = sqlite3_step(put.s) == SQLITE_DONE;
    }
    if (!ok) {
      Log::Error("saving '" + path_ + "': " + sqlite3_errmsg(db));
      Exec(db, "ROLLBACK;", error);
      return false;
    }
  }
  if (!Exec(db, "COMMIT;", error)) {
    Log::Error("saving '" + path_ + "': " + error);
    Exec(db, "ROLLBACK;", error);
    return false;
  }
  pending_.clear();
  return true;
}

void KeyValueStore::FlushIfDue(double realTime) {
  if (pending_.empty()) {
    lastFlush_ = realTime;
    return;
  }
  if (realTime - lastFlush_ >= kFlushInterval) {
    Save();
    lastFlush_ = realTime;
  }
}

}  // namespace rs
