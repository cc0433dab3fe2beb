/*
 * Registers benchmarks that run the same keys through each store, for two index shapes.
 * random_keys makes one list per shape, a sorted copy gives the ascending order, and stores lists
 * the makers to pair with them. Registration only captures what a run needs; stores are filled
 * later, when the benchmark library calls the lambdas. Insert benchmarks rebuild the index in
 * every iteration, while finds and scans share one index built on first use.
 */
#include "bench/workloads.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>

#include "bench/application.h"
#include "bench/engine_store.h"
#include "bench/index_store.h"
#include "bench/sqlite_store.h"

namespace zarn::bench {

namespace fs = std::filesystem;

namespace {

constexpr int kKeys = 5000;

// The last number equals the length of the keys random_keys builds: 1 + 12 + 2 = 15 bytes for the
// first shape, 2 + 2 = 4 for the second.
const IndexShape kShapes[] = {
    {"alpha-index", 68, 15},  // category, 12-character value, thought record
    {"date-index", 71, 4},    // date code high byte first, thought record
};

// Low byte first: 258 becomes 02 01. Values above 65535 would lose their upper bits.
Key int_low_first(int v) {
  return Key{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}
// High byte first makes byte order agree with numeric order: 255 is 00 FF and sorts before 256,
// which is 01 00.
Key int_high_first(int v) {
  return Key{static_cast<char>((v >> 8) & 0xFF), static_cast<char>(v & 0xFF)};
}

// Unique keys as the application composes them, in random order; thought records from 2 on.
std::vector<Key> random_keys(const IndexShape& shape) {
  // The fixed seed gives the same keys on every run and for every store, so timings compare like
  // with like.
  std::mt19937 rng(1983);
  std::vector<Key> keys;
  keys.reserve(kKeys);
  for (int i = 0; i < kKeys; ++i) {
    // The record number differs for each key, 2 to 5001, so keys stay unique even when the random
    // part repeats. It fits the two bytes int_low_first writes.
    int thought = 2 + i;
    if (shape.object == 68) {
      Key k(1, static_cast<char>(1 + rng() % 20));
      for (int c = 0; c < 12; ++c) k += static_cast<char>('A' + rng() % 26);
      keys.push_back(k + int_low_first(thought));
    } else {
      keys.push_back(int_high_first(static_cast<int>(1 + rng() % 31992)) + int_low_first(thought));
    }
  }
  return keys;
}

using Maker = std::function<std::unique_ptr<IndexStore>()>;

struct Store {
  const char* name;  // "engine" (as the application runs, "S"), "engine-plain" or "sqlite"
  const char*
      mode;  // how inserts are grouped (a step or a transaction each, or one for all) and synced
  Maker make;
};

// The stores to measure for one shape. Each maker holds its own copy of shape and builds a new
// store per call, and the engine entries appear only when the engine is available.
std::vector<Store> stores(const IndexShape& shape) {
  using platform::SyncMode;
  std::vector<Store> s;
  if (engine_available()) {
    s.push_back({"engine", "per-insert",
                 [shape] { return make_engine_store(shape, true, Steps::PerInsert); }});
    s.push_back({"engine", "one-transaction",
                 [shape] { return make_engine_store(shape, true, Steps::OneStep); }});
    s.push_back({"engine", "per-insert-normal", [shape] {
                   return make_engine_store(shape, true, Steps::PerInsert, SyncMode::Normal);
                 }});
    // The same run beside the SQLite peer that makes the same promise.
    s.push_back({"engine", "per-insert-durable", [shape] {
                   return make_engine_store(shape, true, Steps::PerInsert, SyncMode::Normal);
                 }});
    s.push_back(
        {"engine-plain", "one-transaction", [shape] { return make_engine_store(shape, false); }});
  }
  s.push_back({"sqlite", "per-insert",
               [] { return std::make_unique<SqliteStore>(SqliteStore::Mode::PerInsert); }});
  s.push_back({"sqlite", "one-transaction",
               [] { return std::make_unique<SqliteStore>(SqliteStore::Mode::OneTransaction); }});
  s.push_back({"sqlite", "per-insert-normal", [] {
                 return std::make_unique<SqliteStore>(SqliteStore::Mode::PerInsertWalNormal);
               }});
  s.push_back({"sqlite", "per-insert-durable",
               [] { return std::make_unique<SqliteStore>(SqliteStore::Mode::PerInsertWalFull); }});
  return s;
}

// For example "sqlite/date-index/insert-random/per-insert"; the reads pass with_mode false and end
// at the workload.
std::string bench_name(const Store& s, const IndexShape& shape, const char* workload,
                       bool with_mode) {
  std::string n = std::string(s.name) + "/" + shape.name + "/" + workload;
  if (with_mode && *s.mode) n += std::string("/") + s.mode;
  return n;
}

// finish_inserts belongs to the filling: in a one-transaction store the commit happens there, and
// the insert benchmarks must time it too.
void fill(IndexStore& store, const std::vector<Key>& keys) {
  for (const auto& k : keys) store.insert(k);
  store.finish_inserts();
}

void register_inserts(const fs::path& folder, const IndexShape& shape, const Store& s,
                      std::shared_ptr<const std::vector<Key>> keys, const char* workload) {
  // Store, mode, shape and workload all enter the folder name, so no two insert benchmarks write
  // over each other's files.
  fs::path dir = folder / (std::string(s.name) + "-" + s.mode + "-" + shape.name + "-" + workload);
  benchmark::RegisterBenchmark(
      bench_name(s, shape, workload, true).c_str(),
      [dir, keys, make = s.make](benchmark::State& state) {
        fs::create_directories(dir);
        auto store = make();
        for (auto _ : state) {
          // The clock stands still while the index is created and closed, leaving only fill in the
          // measured time.
          state.PauseTiming();
          store->create(dir);
          state.ResumeTiming();
          fill(*store, *keys);
          state.PauseTiming();
          store->close();
          state.ResumeTiming();
        }
        // Turns the time into keys per second: 10 iterations count as 50,000 items.
        state.SetItemsProcessed(state.iterations() * static_cast<long>(keys->size()));
      })
      ->Unit(benchmark::kMillisecond)
      ->MinTime(0.4);
}

// Find and scan work on an index built once, by random inserts.
void register_reads(const fs::path& folder, const IndexShape& shape, const Store& s,
                    std::shared_ptr<const std::vector<Key>> keys) {
  fs::path dir = folder / (std::string(s.name) + "-" + shape.name + "-reads");
  // Both read benchmarks share this store and the built flag. Whichever runs first fills the index
  // and the other finds it ready, so either can also run alone.
  auto store = std::shared_ptr<IndexStore>(s.make());
  auto built = std::make_shared<bool>(false);
  auto prepare = [dir, store, built, keys] {
    if (*built) return;
    fs::create_directories(dir);
    store->create(dir);
    fill(*store, *keys);
    *built = true;
  };
  benchmark::RegisterBenchmark(
      bench_name(s, shape, "find-exact", false).c_str(),
      [prepare, store, keys](benchmark::State& state) {
        // Called ahead of the loop, so building the index is not timed.
        prepare();
        for (auto _ : state) {
          std::size_t found = 0;
          store->begin_reads();
          // Each hit adds 1, so a complete pass ends at keys->size(), and the check also keeps the
          // results in use.
          for (const auto& k : *keys) found += store->find(k);
          store->end_reads();
          if (found != keys->size()) state.SkipWithError("a key was not found");
        }
        state.SetItemsProcessed(state.iterations() * static_cast<long>(keys->size()));
      })
      ->Unit(benchmark::kMillisecond)
      ->MinTime(0.4);
  benchmark::RegisterBenchmark(
      bench_name(s, shape, "scan", false).c_str(),
      [prepare, store, keys](benchmark::State& state) {
        prepare();
        for (auto _ : state) {
          store->begin_reads();
          if (store->scan() != keys->size()) state.SkipWithError("the scan missed keys");
          store->end_reads();
        }
        state.SetItemsProcessed(state.iterations() * static_cast<long>(keys->size()));
      })
      ->Unit(benchmark::kMillisecond)
      ->MinTime(0.4);
}

}  // namespace

void register_workloads(const fs::path& folder) {
  for (const auto& shape : kShapes) {
    // The benchmarks run after this function has returned; the shared pointers captured in them
    // keep the key lists alive.
    auto random = std::make_shared<std::vector<Key>>(random_keys(shape));
    auto ascending = std::make_shared<std::vector<Key>>(*random);
    // Sorting a copy means both insert orders load exactly the same keys and differ in sequence
    // alone.
    std::sort(ascending->begin(), ascending->end());
    for (const auto& s : stores(shape)) {
      register_inserts(folder, shape, s, ascending, "insert-ascending");
      register_inserts(folder, shape, s, random, "insert-random");
      // Reads depend neither on the steps nor on the "S" option: measured once per store.
      if (std::string(s.mode) == "one-transaction" && std::string(s.name) != "engine-plain")
        register_reads(folder, shape, s, random);
    }
  }
  register_text_workloads(folder);
  register_application_workloads(folder);
}

}  // namespace zarn::bench
