#pragma once
// A fixture with a fresh temporary folder per test (removed afterwards) and the log kept
// quiet on stderr while the test runs; the log's lines are still kept for checks.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/log.h"

namespace rs::testing_support {

class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("rs-" + std::to_string(getpid()) + "-" + info->test_suite_name() + "-" + info->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    Log::SetEcho(false);
  }
  void TearDown() override {
    Log::SetEcho(true);
    std::filesystem::remove_all(dir_);
  }

  std::filesystem::path dir_;
};

}  // namespace rs::testing_support
