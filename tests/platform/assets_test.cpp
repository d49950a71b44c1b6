// Finding the game's data from wherever the program lives: beside it, installed, in the
// source tree above a build folder, or where RS_ASSETS says; and a failure that says where
// it looked.
#include "platform/assets.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/temp_dir_test.h"

namespace rs {
namespace {

namespace fs = std::filesystem;

class AssetsTest : public testing_support::TempDirTest {
 protected:
  void Put(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "{}";
  }
};

TEST_F(AssetsTest, FindsTheDataWhereverTheProgramIs) {
  const struct {
    const char* what;
    const char* program;   // under the test's folder
    const char* file;      // where the data is, under the test's folder
    const char* override;  // RS_ASSETS, under the test's folder ("" for unset)
    bool found;
  } cases[] = {
      {"beside the program", "game/rodasolta", "game/assets/ads.json", "", true},
      {"installed", "usr/bin/rodasolta", "usr/share/rodasolta/assets/ads.json", "", true},
      {"a build folder in the source tree", "src/build/rodasolta", "src/assets/ads.json", "", true},
      {"a test program deep in the build", "src/build/tests/platform/ui/ui_tests",
       "src/assets/ads.json", "", true},
      {"the override", "game/rodasolta", "elsewhere/ads.json", "elsewhere", true},
      {"an override that points nowhere", "game/rodasolta", "game/assets/ads.json", "nowhere",
       false},
      {"nowhere at all", "game/rodasolta", "unrelated/ads.json", "", false},
  };
  for (const auto& c : cases) {
    fs::remove_all(dir_ / "case");
    const fs::path root = dir_ / "case";
    Put(root / c.file);
    const std::string override = *c.override ? (root / c.override).string() : std::string();
    const AssetLookup r =
        FindAssetIn("ads.json", AssetFolders((root / c.program).string(), override));
    if (c.found) {
      EXPECT_EQ(fs::path(r.path), (root / c.file).lexically_normal()) << c.what;
      EXPECT_TRUE(r.error.empty()) << c.what;
    } else {
      EXPECT_TRUE(r.path.empty()) << c.what;
      // The error names the file and every folder looked in.
      EXPECT_NE(r.error.find("ads.json not found"), std::string::npos) << c.what;
      for (const std::string& folder : r.tried)
        EXPECT_NE(r.error.find(folder), std::string::npos) << c.what << ": " << folder;
      if (*c.override) {
        EXPECT_EQ(r.tried.size(), 1u) << "an override is the only place looked";
      }
    }
  }
}

}  // namespace
}  // namespace rs
