// Any file as the saved game: the store opens it, reads what it can, and either uses it or
// sets it aside byte for byte; either way a save afterwards works.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/log.h"
#include "fuzz_check.h"
#include "platform/store.h"

namespace {

namespace fs = std::filesystem;

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// Removes the fuzzer's folder when the run ends.
struct Cleanup {
  fs::path dir;
  ~Cleanup() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

}  // namespace

using rs::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // In memory where there is a RAM disk: every save waits for its fsync.
  static const fs::path dir =
      (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
      ("rs-store-fuzz-" + std::to_string(getpid()));
  rs::Log::SetEcho(false);
  rs::Log::Clear();
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string path = (dir / "save.db").string();
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::ofstream(path, std::ios::binary) << input;
  {
    auto store = rs::KeyValueStore::Open(path, 0);
    for (const auto& [key, value] : store->values()) {
      store->GetInt(key, 0);
      store->GetString(key, "");
    }
    if (!store->setAside().empty()) Check(Bytes(store->setAside()) == input);
    store->SetInt("Money", 1);
    store->SetString("0_ColorPrimary", "1,2,3");
    // A save works, or the store knows it failed (a file it may not write) and says so.
    const bool saved = store->Save();
    using State = rs::KeyValueStore::FileState;
    if (store->fileState() == State::MemoryOnly) Check(saved);
    if (store->fileState() == State::Saving) Check(saved != store->saveFailing());
  }
  return 0;
}
