// The store: 10,000 gets and sets from memory, then one save of every pending change.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/store.h"

namespace {

// Times rounds of 5,000 set-and-get pairs spread over 100 keys built beforehand, each round ending
// in a save to a file in a per-process temporary directory.
void BM_TenThousandGetsAndSetsThenSave(benchmark::State& state) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("rs-store-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  auto store = rs::KeyValueStore::Open((dir / "save.db").string());
  std::string keys[100];
  for (int k = 0; k < 100; ++k) keys[k] = std::to_string(k) + "_ColorPrimary";
  int round = 0;
  for (auto _ : state) {
    for (int i = 0; i < 5000; ++i) {
      const std::string& key = keys[i % 100];
      // Adding round moves each key's final value on by one per iteration: key 0 ends at 4900,
      // then 4901, so no save repeats the previous one's values.
      store->SetInt(key, i + round);
      benchmark::DoNotOptimize(store->GetInt(key, 0));
    }
    store->Save();
    ++round;
  }
  // Releases the store before the directory holding its file is deleted.
  store.reset();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_TenThousandGetsAndSetsThenSave)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
