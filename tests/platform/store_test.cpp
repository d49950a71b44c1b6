#include "platform/store.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "core/log.h"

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

  fs::path dir;
  std::string path;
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

}  // namespace
}  // namespace rs
