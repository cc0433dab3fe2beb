/*
 * Drives the record manager directly, as an index that inserts, finds and scans keys, and as text
 * workloads that write thoughts and read them back. Arguments and results travel through fields of
 * the record manager (key_text, match_len, rec_no) and through the session's pool, so they are set
 * before a call and read right after it. create has to come before the other store calls, because
 * it builds the session they work on. Writes are grouped into steps by commit_step.
 */
#include "bench/engine_store.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

#include "bench/bench_session.h"
#include "engine/layouts.h"
#include "engine/record_manager.h"

namespace zarn::bench {

namespace fs = std::filesystem;

namespace {

constexpr int kThoughts = 300;
constexpr int kLinesPerThought = 15;  // 60 characters each: a thought record and four continuations

// The record manager on a bench session.
struct EngineSession {
  // Members are initialised in the order of their declaration, so bs must stay first: session
  // refers into it, and rm is built on session.
  explicit EngineSession(std::unique_ptr<BenchSession> s)
      : bs(std::move(s)),
        session(bs->session),
        rm(std::make_unique<engine::RecordManager>(session,
                                                   module_setting(ModuleKind::Launcher).records)) {}
  ~EngineSession() { rm.reset(); }
  std::unique_ptr<BenchSession> bs;
  Session& session;
  std::unique_ptr<engine::RecordManager> rm;
};

std::unique_ptr<EngineSession> engine_session(const fs::path& folder, bool trust = true,
                                              platform::SyncMode sync = platform::SyncMode::Off) {
  return std::make_unique<EngineSession>(fresh_session(folder, trust, sync));
}

class EngineStore : public IndexStore {
 public:
  EngineStore(const IndexShape& shape, bool trust, Steps steps, platform::SyncMode sync)
      : shape_(shape), trust_(trust), steps_(steps), sync_(sync) {}

  void create(const fs::path& folder) override {
    es_ = engine_session(folder, trust_, sync_);
    es_->rm->select_file(shape_.object);
    // Whatever selecting the file wrote is committed here, so the first insert begins a step of
    // its own.
    es_->session.commit_step();
  }
  void insert(const Key& key) override {
    auto& rm = *es_->rm;
    rm.key_text = key;
    rm.match_len = 0;
    rm.insert_key();
    // A rec_no below 1 after insert_key means failure; throwing keeps a run with lost keys from
    // being reported as a time.
    if (rm.rec_no < 1) throw std::runtime_error("engine: a key was not inserted");
    if (steps_ == Steps::PerInsert) es_->session.commit_step();
  }
  void finish_inserts() override { es_->session.commit_step(); }
  bool find(const Key& key) override {
    auto& rm = *es_->rm;
    rm.key_text = key;
    rm.match_len = 0;
    rm.find_key();
    // After find_key, rec_no serves as a found flag, 1 for a hit; after allocate_record it is a
    // record number.
    return rm.rec_no == 1;
  }
  std::size_t scan() override {
    auto& rm = *es_->rm;
    std::size_t n = 0;
    // The cleared key with match_len -1 starts the walk at the first key, and next_key leaves
    // rec_no at 1 until the keys run out. An empty index gives 0.
    rm.key_text.clear();
    rm.match_len = -1;
    rm.find_key();
    while (rm.rec_no == 1) {
      ++n;
      rm.next_key();
    }
    return n;
  }
  void close() override { es_.reset(); }

 private:
  IndexShape shape_;
  bool trust_;
  Steps steps_;
  platform::SyncMode sync_;
  std::unique_ptr<EngineSession> es_;
};

std::vector<Text> thought_lines(int i) {
  std::vector<Text> lines;
  for (int l = 0; l < kLinesPerThought; ++l)
    lines.push_back(pad("THOUGHT " + std::to_string(i) + " LINE " + std::to_string(l), 60, '.'));
  return lines;
}

// Writes kThoughts thoughts the way a new thought is stored; returns their record numbers.
std::vector<int> write_thoughts(EngineSession& es) {
  auto& rm = *es.rm;
  auto& b = es.session.block;
  std::vector<int> recs;
  for (int i = 0; i < kThoughts; ++i) {
    rm.select_file(engine::layout::kThoughtFile);
    rm.allocate_record();
    // Kept at once, because rec_no is a shared result field that later calls may set again.
    int r = rm.rec_no;
    auto lines = thought_lines(i);
    // Lines go into pool entries 1 to 15, matching text_first and text_last below; entry 0 is left
    // as the session set it.
    for (std::size_t l = 0; l < lines.size(); ++l) b.pool[l + 1] = lines[l];
    b.text_first = 1;
    b.text_last = static_cast<int>(lines.size());
    Text start = int_text(r) + chr(0) + int_text(1) + Text(65, '\0') + int_text(0);
    rm.start_text = start;
    rm.link_pos = engine::layout::kThoughtLinkPos;
    rm.text_pos = engine::layout::kThoughtTextPos;
    rm.release_flag = true;
    rm.select_file(engine::layout::kThoughtFile);
    rm.write_text_lines();
    // The thought record is written last and from start_text, so that it includes what
    // write_text_lines did to that image.
    rm.rec_image = rm.start_text;
    rm.write_record();
    recs.push_back(r);
  }
  return recs;
}

std::size_t read_thoughts(EngineSession& es, const std::vector<int>& recs) {
  auto& rm = *es.rm;
  auto& b = es.session.block;
  std::size_t lines = 0;
  for (int r : recs) {
    rm.select_file(engine::layout::kThoughtFile);
    rm.read_record(r);
    rm.start_text = rm.rec_image;
    rm.link_pos = engine::layout::kThoughtLinkPos;
    rm.text_pos = engine::layout::kThoughtTextPos;
    b.text_first = 1;
    b.text_limit = 500;
    rm.read_text_lines();
    // Both ends count: 1 to 15 gives 15 lines, and a text_last of 0 would add nothing.
    lines += static_cast<std::size_t>(b.text_last - b.text_first + 1);
    // Emptied so that no line of this thought is still in the pool when the next one is read.
    for (int l = b.text_first; l <= b.text_last; ++l) b.pool[l].clear();
  }
  return lines;
}

}  // namespace

bool engine_available() { return true; }

std::unique_ptr<IndexStore> make_engine_store(const IndexShape& shape, bool trust, Steps steps,
                                              platform::SyncMode sync) {
  return std::make_unique<EngineStore>(shape, trust, steps, sync);
}

void register_text_workloads(const fs::path& folder) {
  // The lambdas copy dir, since they run after this function has returned.
  fs::path dir = folder / "engine-texts";
  benchmark::RegisterBenchmark("engine/texts/write",
                               [dir](benchmark::State& state) {
                                 fs::create_directories(dir);
                                 for (auto _ : state) {
                                   state.PauseTiming();
                                   auto es = engine_session(dir);
                                   state.ResumeTiming();
                                   write_thoughts(*es);
                                   es->session.commit_step();
                                   state.PauseTiming();
                                   // The session is closed with the clock stopped, and before the
                                   // next round deletes the files in the same folder.
                                   es.reset();
                                   state.ResumeTiming();
                                 }
                                 state.SetItemsProcessed(state.iterations() * kThoughts);
                               })
      ->Unit(benchmark::kMillisecond)
      ->MinTime(0.4);
  benchmark::RegisterBenchmark("engine/texts/read",
                               [dir](benchmark::State& state) {
                                 fs::create_directories(dir);
                                 auto es = engine_session(dir);
                                 // Written once outside the timed loop; each pass then reads the
                                 // same 300 records and must count 300 * 15 = 4500 lines.
                                 auto recs = write_thoughts(*es);
                                 es->session.commit_step();
                                 for (auto _ : state)
                                   if (read_thoughts(*es, recs) != recs.size() * kLinesPerThought)
                                     state.SkipWithError("lines went missing");
                                 state.SetItemsProcessed(state.iterations() * kThoughts);
                               })
      ->Unit(benchmark::kMillisecond)
      ->MinTime(0.4);
}

}  // namespace zarn::bench
