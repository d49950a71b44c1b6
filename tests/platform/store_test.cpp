#include "platform/store.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "core/log.h"
#include "support/full_disk.h"

namespace rs {
namespace {

namespace fs = std::filesystem;

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("rs-store-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "save.db").string();
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs f in a child process, which then dies the way `how` says.
  template <class F>
  int InChild(F f, bool killHard) {
    const pid_t pid = fork();
    if (pid == 0) {
      Log::SetEcho(false);
      f();
      if (killHard) raise(SIGKILL);
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
  }

  // The file's bytes, to show a store left it untouched.
  std::string Bytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  // A save with these rows, written by SQLite directly and closed (as a clean exit leaves it).
  void WriteRaw(const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA journal_mode=WAL; CREATE TABLE kv (key TEXT PRIMARY KEY NOT "
                           "NULL, value NOT NULL) WITHOUT ROWID;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
  // The log lines at `level` that mention `text`.
  static int LogLines(LogLevel level, const std::string& text) {
    int n = 0;
    for (const LogLine& l : Log::Lines()) n += l.level == level && l.text.find(text) != l.text.npos;
    return n;
  }
  bool NothingSetAside() {
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().string().find("unreadable") != std::string::npos) return false;
    return true;
  }

  fs::path dir;
  std::string path;
};

// Tests that expect errors keep them out of the test output but keep the lines for checks.
class StoreFaultTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    Log::SetEcho(false);
    Log::Clear();
  }
  void TearDown() override {
    Log::SetEcho(true);
    StoreTest::TearDown();
  }
};

TEST_F(StoreTest, DefaultsAndSetsVisibleAtOnce) {
  auto store = KeyValueStore::Open(path);
  EXPECT_EQ(store->GetInt("Money", 0), 0);
  EXPECT_EQ(store->GetInt("Sombras", 1), 1);
  EXPECT_EQ(store->GetString("3_ColorPrimary", "255,255,255"), "255,255,255");
  store->SetInt("Money", 8000);
  store->SetString("3_ColorPrimary", "255,128,0");
  EXPECT_EQ(store->GetInt("Money", 0), 8000);
  EXPECT_EQ(store->GetString("3_ColorPrimary", ""), "255,128,0");
  // Keys are case-sensitive, and a key of the other type reads as absent.
  EXPECT_EQ(store->GetInt("money", -1), -1);
  EXPECT_EQ(store->GetString("Money", "none"), "none");
  EXPECT_EQ(store->GetInt("3_ColorPrimary", 5), 5);
}

TEST_F(StoreTest, SavedValuesSurviveAProcessKilledRightAfterSave) {
  const int status = InChild(
      [&] {
        auto store = KeyValueStore::Open(path);
        store->SetInt("Money", 1234);
        store->SetInt("Bike_3", 1);
        // Quotes and SQL in keys and values are data, nothing more.
        store->SetString("x'); DROP TABLE kv;--", "it's \"fine\"");
        store->Save();
        store->SetInt("Money", 99999);  // never saved: lost with the process
        raise(SIGKILL);
      },
      true);
  ASSERT_TRUE(WIFSIGNALED(status));
  auto store = KeyValueStore::Open(path);
  EXPECT_EQ(store->GetInt("Money", 0), 1234);
  EXPECT_EQ(store->GetInt("Bike_3", 0), 1);
  EXPECT_EQ(store->GetString("x'); DROP TABLE kv;--", ""), "it's \"fine\"");
}

TEST_F(StoreTest, ANormalExitKeepsPendingChanges) {
  InChild(
      [&] {
        auto store = KeyValueStore::Open(path);
        store->SetInt("TimesLaunched", 3);
      },  // the store saves when it closes
      false);
  auto store = KeyValueStore::Open(path);
  EXPECT_EQ(store->GetInt("TimesLaunched", 0), 3);
  store->SetInt("TimesLaunched", 4);
  store->Save();
  store.reset();
  EXPECT_EQ(KeyValueStore::Open(path)->GetInt("TimesLaunched", 0), 4);
}

TEST_F(StoreTest, AnUnreadableFileIsKeptAsideAndTheGameStartsEmpty) {
  {
    std::ofstream junk(path, std::ios::binary);
    junk << "this is not a saved game at all, just some bytes that are long enough to be a header";
  }
  Log::SetEcho(false);
  Log::Clear();
  auto store = KeyValueStore::Open(path);
  Log::SetEcho(true);
  ASSERT_FALSE(store->setAside().empty());
  EXPECT_TRUE(fs::exists(store->setAside()));
  std::ifstream kept(store->setAside());
  std::string first;
  kept >> first;
  EXPECT_EQ(first, "this");  // the old bytes are kept as they were
  ASSERT_FALSE(Log::Lines().empty());
  EXPECT_EQ(Log::Lines().back().level, LogLevel::Error);
  EXPECT_EQ(store->GetInt("Money", 0), 0);
  // The new file works.
  store->SetInt("Money", 10);
  EXPECT_TRUE(store->Save());
  store.reset();
  EXPECT_EQ(KeyValueStore::Open(path)->GetInt("Money", 0), 10);
}

TEST_F(StoreTest, FlushesOnlyAfterTheIntervalWhilePending) {
  auto store = KeyValueStore::Open(path);
  store->FlushIfDue(0.0);
  store->SetInt("Money", 5);
  store->FlushIfDue(1.0);
  EXPECT_TRUE(store->hasPending());
  store->FlushIfDue(KeyValueStore::kFlushInterval + 0.1);
  EXPECT_FALSE(store->hasPending());
}

// Only a file SQLite finds damaged is set aside; a wrong schema is another program's file.
TEST_F(StoreFaultTest, DamagedFilesAndForeignTablesAreSetAsideByteForByte) {
  auto valid = [&] {
    WriteRaw("INSERT INTO kv VALUES('Money', 500);");
    return Bytes(path);
  };
  struct Case {
    const char* what;
    std::function<std::string()> make;  // writes the file, returns its bytes
  };
  const Case cases[] = {
      {"random bytes",
       [&] {
         std::ofstream(path, std::ios::binary) << std::string(3000, '\x5a');
         return Bytes(path);
       }},
      {"a save cut short",
       [&] {
         std::string bytes = valid();
         fs::remove(path);
         bytes.resize(bytes.size() / 2 + 100);
         bytes[100] ^= 0x55;  // the first page's content no longer adds up
         std::ofstream(path, std::ios::binary) << bytes;
         return bytes;
       }},
      {"a kv table of another shape",
       [&] {
         sqlite3* db = nullptr;
         sqlite3_open(path.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE kv (a, b); INSERT INTO kv VALUES(1, 2);", nullptr, nullptr,
                      nullptr);
         sqlite3_close(db);
         return Bytes(path);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string before = c.make();
    auto store = KeyValueStore::Open(path);
    ASSERT_FALSE(store->setAside().empty());
    EXPECT_TRUE(Bytes(store->setAside()) == before);  // (not printed: binary)
    EXPECT_EQ(store->fileState(), KeyValueStore::FileState::Saving);
    store->SetInt("Money", 1);
    EXPECT_TRUE(store->Save());
  }
}

TEST_F(StoreFaultTest, AFullDiskKeepsTheGameGoingAndNeverReplacesTheSave) {
  {
    auto store = KeyValueStore::Open(path);
    store->SetInt("Money", 100);
  }
  const std::string saved = Bytes(path);
  auto store = KeyValueStore::Open(path);
  store->FlushIfDue(0.0);
  {
    testing_support::FullDisk full(dir.string());
    store->SetInt("Money", 250);
    EXPECT_FALSE(store->Save());
    EXPECT_TRUE(store->saveFailing());
    EXPECT_EQ(store->GetInt("Money", 0), 250);  // the game plays on from memory
    store->SetInt("Bike_2", 1);
    for (double t = 1; t < 20; t += 1) store->FlushIfDue(t);  // retries, all failing
    EXPECT_TRUE(store->hasPending());
    EXPECT_EQ(LogLines(LogLevel::Error, "saving '" + path + "' failed"), 1);  // said once
    EXPECT_TRUE(NothingSetAside());
    EXPECT_TRUE(Bytes(path) == saved);
  }
  // A second look at the file (as another copy would) still finds the last good save.
  EXPECT_EQ(KeyValueStore::Open(path)->GetInt("Money", 0), 100);
  // Room again: the next due flush writes everything that waited.
  store->FlushIfDue(30.0);
  EXPECT_FALSE(store->hasPending());
  EXPECT_FALSE(store->saveFailing());
  store.reset();
  auto reopened = KeyValueStore::Open(path);
  EXPECT_EQ(reopened->GetInt("Money", 0), 250);
  EXPECT_EQ(reopened->GetInt("Bike_2", 0), 1);
}

TEST_F(StoreFaultTest, AFullDiskAtStartReadsTheSaveAndKeepsTrying) {
  WriteRaw("INSERT INTO kv VALUES('Money', 9000);");
  const std::string before = Bytes(path);
  {
    testing_support::FullDisk full(dir.string());
    auto store = KeyValueStore::Open(path);
    EXPECT_EQ(store->fileState(), KeyValueStore::FileState::Saving);
    EXPECT_EQ(store->GetInt("Money", 0), 9000);
    store->SetInt("Money", 9010);
    EXPECT_FALSE(store->Save());
  }  // closing with the disk still full loses only this run's change
  EXPECT_TRUE(NothingSetAside());
  EXPECT_TRUE(Bytes(path) == before);
  EXPECT_EQ(KeyValueStore::Open(path)->GetInt("Money", 0), 9000);
  EXPECT_GE(LogLines(LogLevel::Error, "could not be saved to '" + path + "'"), 1);
}

// Another program's connection keeps the file locked: a short hold is waited for, a long one
// leaves the file alone for the whole run.
TEST_F(StoreFaultTest, ALockedSaveIsWaitedForAndOtherwiseLeftAlone) {
  WriteRaw("INSERT INTO kv VALUES('Money', 777);");
  auto holdLock = [&](sqlite3*& other) {
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other,
                           "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                           "UPDATE kv SET value=value WHERE key='Money';",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(other);
  };
  sqlite3* other = nullptr;
  holdLock(other);
  const std::string before = Bytes(path);
  {
    auto store = KeyValueStore::Open(path, 200);
    EXPECT_EQ(store->fileState(), KeyValueStore::FileState::Locked);
    EXPECT_EQ(LogLines(LogLevel::Error, "is locked by another program"), 1);
    store->SetInt("Money", 1);
    EXPECT_FALSE(store->Save());
  }
  EXPECT_TRUE(Bytes(path) == before);
  EXPECT_TRUE(NothingSetAside());

  // Released within the wait: the store opens as usual.
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
  });
  auto store = KeyValueStore::Open(path, 5000);
  release.join();
  EXPECT_EQ(store->fileState(), KeyValueStore::FileState::Saving);
  EXPECT_EQ(store->GetInt("Money", 0), 777);
  store->SetInt("Money", 778);
  EXPECT_TRUE(store->Save());
}

// Two copies of the game on one data folder: the second reads what the first saved and
// never writes, so the first one's money is never overwritten.
TEST_F(StoreFaultTest, ASecondCopyOfTheGameDoesNotWriteTheSave) {
  int toParent[2], toChild[2];
  ASSERT_EQ(pipe(toParent), 0);
  ASSERT_EQ(pipe(toChild), 0);
  const pid_t first = fork();
  if (first == 0) {
    auto store = KeyValueStore::Open(path);
    store->SetInt("Money", 500);
    store->Save();
    char c = 'r';
    (void)!write(toParent[1], &c, 1);
    (void)!read(toChild[0], &c, 1);
    store->SetInt("Money", 650);  // earned while the second copy ran
    store.reset();
    _exit(0);
  }
  char c;
  ASSERT_EQ(read(toParent[0], &c, 1), 1);
  {
    auto second = KeyValueStore::Open(path);
    EXPECT_EQ(second->fileState(), KeyValueStore::FileState::InUse);
    EXPECT_EQ(LogLines(LogLevel::Error, "another copy of the game is running"), 1);
    EXPECT_EQ(second->GetInt("Money", 0), 500);
    second->SetInt("Money", 1);
    EXPECT_FALSE(second->Save());
  }
  ASSERT_EQ(write(toChild[1], &c, 1), 1);
  int status = 0;
  waitpid(first, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  auto after = KeyValueStore::Open(path);  // the first copy is gone: this one may save
  EXPECT_EQ(after->fileState(), KeyValueStore::FileState::Saving);
  EXPECT_EQ(after->GetInt("Money", 0), 650);
}

TEST_F(StoreFaultTest, StoredValuesOutsideTheGamesTypesReadSafelyWithAWarning) {
  WriteRaw(
      "INSERT INTO kv VALUES('Money', 9999999999), ('Debt', -9999999999), ('Half', 2.5), "
      "('Sombras', 'high'), ('0_ColorPrimary', 12), ('Bike_1', 2147483647);");
  auto store = KeyValueStore::Open(path);
  struct Case {
    const char* key;
    int32_t read;
    const char* warning;  // empty: no warning
  };
  const Case cases[] = {
      {"Money", 2147483647, "'Money' (9999999999) is outside the integer range"},
      {"Debt", -2147483648, "'Debt' (-9999999999) is outside the integer range"},
      {"Half", 2, "'Half' (2.500000) is not a whole number"},
      {"Sombras", 1, "'Sombras' is text where a whole number was expected; 1 is used"},
      {"Bike_1", 2147483647, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(store->GetInt(c.key, 1), c.read);
    if (*c.warning) {
      EXPECT_EQ(LogLines(LogLevel::Warning, c.warning), 1);
    }
  }
  EXPECT_EQ(store->GetString("0_ColorPrimary", "255,255,255"), "255,255,255");
  EXPECT_EQ(LogLines(LogLevel::Warning, "'0_ColorPrimary' is a number where text was expected"), 1);
  // Asked again every frame, a mismatch is still said only once.
  for (int i = 0; i < 100; ++i) store->GetInt("Sombras", 1);
  EXPECT_EQ(LogLines(LogLevel::Warning, "'Sombras'"), 1);
}

}  // namespace
}  // namespace rs
