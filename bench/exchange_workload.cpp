/*
 * Times importing and exporting one generated set of thoughts, through the engine and, for the
 * import, through SQLite as well. The set is built once, on first use, and shared by the
 * benchmarks as a vector and as the text of an exchange file. Engine runs work on a new
 * application in a common folder, and each checks the number of thoughts handled, so an incomplete
 * run throws instead of giving a time. The other formats run in pairs: the export benchmark keeps
 * its output in memory, and the import benchmark after it reads that output.
 */
#include "bench/exchange_workload.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/dates.h"
#include "bench/application.h"
#include "bench/bench_session.h"
#include "bench/sqlite_calls.h"
#include "screen/screen.h"
#include "thoughts/thought_lists.h"
#include "utility/export.h"
#include "utility/im_export_options.h"
#include "utility/import.h"

namespace zarn::bench {

namespace fs = std::filesystem;

namespace {

constexpr int kThoughts = 10000;

struct Thought {
  Text date;
  Text color, size, born;
  std::vector<Text> lines;
};

// Builds the same thoughts on every call, as all values come from i by multiplication and
// remainder. Multipliers that share no factor with the modulus spread the values evenly: 31 and 50
// give every color to 200 thoughts.
std::vector<Thought> exchange_thoughts() {
  std::vector<Thought> out;
  out.reserve(kThoughts);
  for (int i = 0; i < kThoughts; ++i) {
    Thought t;
    t.date = decode_date(date_code(1985, 1, 1) + (i * 7919) % 3650);
    t.color = "COLOR" + std::to_string((i * 31) % 50);
    // Runs from -500 to 499, so negative numbers are among the values: i = 1 gives -463.
    t.size = std::to_string((i * 37) % 1000 - 500);
    // 37200 is 100 years of 372 codes, so the dates lie between 01/01/1900 and 12/31/1999 and
    // their codes still fit 16 bits.
    t.born = decode_date(date_code(1900, 1, 1) + (i * 613) % 37200);
    const int n = 3 + i % 8;
    for (int k = 1; k <= n; ++k)
      t.lines.push_back(
          pad("LINE " + std::to_string(k) + " OF THOUGHT " + std::to_string(i), 60, '.'));
    out.push_back(std::move(t));
  }
  return out;
}

std::string exchange_file(const std::vector<Thought>& thoughts) {
  std::string f;
  for (const Thought& t : thoughts) {
    // One header line carries the date and the three categorizations, and the text lines follow.
    // Thought 0 starts with NEW-THOUGHT:
    // DATED:01/01/1985;COLOR,A,COLOR0;SIZE,N,-500;BORN,D,01/01/1900;
    f += "NEW-THOUGHT: DATED:" + t.date + ";COLOR,A," + t.color + ";SIZE,N," + t.size + ";BORN,D," +
         t.born + ";\r\n";
    for (const Text& l : t.lines) f += l + "\r\n";
  }
  return f;
}

// A new application on its own folder with the exchange file in its home, and ZARNO's screen.
std::unique_ptr<BenchSession> session_on(const fs::path& dir) {
  fs::create_directories(dir);
  return fresh_session(dir);
}

// Everything one import needs. The record manager and the screen are built on the session, so bs
// is declared first and destroyed last.
struct ImportRun {
  explicit ImportRun(const fs::path& dir, const std::string& file) : bs(session_on(dir)) {
    // The temporary stream closes at the end of this statement, so the whole file is written
    // before an import reads it. The folder exists by now, because session_on created it while bs
    // was initialized.
    std::ofstream(dir / "IN.TXT", std::ios::binary) << file;
    rm =
        std::make_unique<engine::RecordManager>(bs->session, module_setting(ModuleKind::O).records);
    scr = std::make_unique<screen::Screen>(bs->session, *rm, module_setting(ModuleKind::O).screen);
    HandoverBlock& b = bs->session.block;
    // A fixed day keeps runs alike whatever the clock says; today_key holds the same day high byte
    // first and must change with it.
    b.today = date_code(1995, 1, 1);
    b.today_key = int_hi_text(b.today);
    b.ie_file_name = "IN.TXT";
  }
  std::unique_ptr<BenchSession> bs;
  std::unique_ptr<engine::RecordManager> rm;
  std::unique_ptr<screen::Screen> scr;
};

void import_all(ImportRun& run) {
  if (utility::import_thoughts(*run.scr) != kThoughts)
    throw std::runtime_error("import: not every thought created");
}

// The thoughts imported, with the options that export their collection.
std::unique_ptr<ImportRun> ready_to_export(const fs::path& dir, const std::string& file) {
  auto run = std::make_unique<ImportRun>(dir, file);
  import_all(*run);
  utility::ImExportOptions o;
  o[utility::kOptionExport] = 1;
  o[utility::kOptionCollection] = 1;
  run->bs->session.block.ie_options = o.bytes();
  // The name still stands at IN.TXT from the import; a new one keeps the export off the input
  // file.
  run->bs->session.block.ie_file_name = "OUT.TXT";
  return run;
}

// The SQLite side of the import comparison. Call store with ids counting up from 1 without gaps,
// then finish with the last id, since the ids alone decide where transactions begin and end.
class SqliteImport {
 public:
  explicit SqliteImport(const fs::path& file) : db_(open_application_database(file)) {
    // The numbers 1 to 3 match the slots in store, which uses the slot as the category number too.
    exec("INSERT INTO categories VALUES(1, 'COLOR', 0), (2, 'SIZE', 0), (3, 'BORN', 0)");
    thought_ = prepare("INSERT INTO thoughts VALUES(?, ?, ?)");
    categorization_ = prepare("INSERT INTO categorizations VALUES(?, ?, ?, ?)");
    use_ = prepare("UPDATE categories SET uses = uses + 1 WHERE number = ?");
  }
  ~SqliteImport() {
    // Statements are finalized first, because sqlite3_close refuses to close a connection that
    // still has some.
    for (sqlite3_stmt* st : {thought_, categorization_, use_}) sqlite3_finalize(st);
    sqlite3_close(db_);
  }

  // Thoughts are committed in the groups the import commits as its steps.
  void store(int id, const Thought& t) {
    if (id % utility::kThoughtsPerStep == 1) exec("BEGIN");
    Text text;
    for (const Text& l : t.lines) text += l + "\n";
    sqlite3_bind_int(thought_, 1, id);
    sqlite3_bind_int(thought_, 2, encode_date(t.date));
    // SQLITE_TRANSIENT makes SQLite take its own copy of the text, so the binding does not depend
    // on the life of this local string.
    sqlite3_bind_text(thought_, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    step_done(thought_);
    for (int slot = 1; slot <= 3; ++slot) {
      sqlite3_bind_int(categorization_, 1, id);
      sqlite3_bind_int(categorization_, 2, slot);
      sqlite3_bind_int(categorization_, 3, slot);
      if (slot == 1)
        sqlite3_bind_text(categorization_, 4, t.color.data(), static_cast<int>(t.color.size()),
                          SQLITE_TRANSIENT);
      // Each slot binds its value in its own type: the color as text, the size as a double, the
      // birth date as its integer date code.
      if (slot == 2) sqlite3_bind_double(categorization_, 4, std::stod(t.size));
      if (slot == 3) sqlite3_bind_int(categorization_, 4, encode_date(t.born));
      step_done(categorization_);
      sqlite3_bind_int(use_, 1, slot);
      step_done(use_);
    }
    if (id % utility::kThoughtsPerStep == 0) exec("COMMIT");
  }
  void finish(int last_id) {
    // A full last group was already committed by store; only a part-filled one is still open here.
    if (last_id % utility::kThoughtsPerStep != 0) exec("COMMIT");
  }

 private:
  void exec(const char* sql) { sql_exec(db_, sql); }
  sqlite3_stmt* prepare(const char* sql) { return sql_prepare(db_, sql); }
  void step_done(sqlite3_stmt* st) { sql_step_done(db_, st); }
  sqlite3* db_ = nullptr;
  sqlite3_stmt* thought_ = nullptr;
  sqlite3_stmt* categorization_ = nullptr;
  sqlite3_stmt* use_ = nullptr;
};

}  // namespace

// Only registers the benchmarks; they run after this function has returned. The lambdas therefore
// capture by value, and the shared pointers keep the thoughts and the file text alive for them.
void register_exchange_workloads(const fs::path& folder) {
  auto thoughts = std::make_shared<std::vector<Thought>>();
  auto file = std::make_shared<std::string>();
  auto prepare = [thoughts, file] {
    // Built by the first benchmark that needs them, outside its timed loop; later calls find the
    // vector filled and do nothing.
    if (thoughts->empty()) {
      *thoughts = exchange_thoughts();
      *file = exchange_file(*thoughts);
    }
  };
  const fs::path dir = folder / "exchange";
  benchmark::RegisterBenchmark(kImportName,
                               [=](benchmark::State& state) {
                                 prepare();
                                 for (auto _ : state) {
                                   // Creating the session and writing the input file stay off the
                                   // clock. The run is destroyed at the end of the loop body with
                                   // the clock on, so closing the files is part of the time.
                                   state.PauseTiming();
                                   ImportRun run(dir, *file);
                                   state.ResumeTiming();
                                   import_all(run);
                                 }
                               })
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
  benchmark::RegisterBenchmark("sqlite/import-10000",
                               [=](benchmark::State& state) {
                                 prepare();
                                 for (auto _ : state) {
                                   state.PauseTiming();
                                   fs::create_directories(dir);
                                   SqliteImport db(dir / "import.sqlite");
                                   state.ResumeTiming();
                                   for (int i = 0; i < kThoughts; ++i)
                                     db.store(i + 1, (*thoughts)[static_cast<std::size_t>(i)]);
                                   // Commits what is left of the last group, inside the timed part
                                   // like the other commits.
                                   db.finish(kThoughts);
                                 }
                               })
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
  benchmark::RegisterBenchmark(kExportName,
                               [=](benchmark::State& state) {
                                 prepare();
                                 // One import, made before the timed loop, serves all iterations,
                                 // which write the same collection again each time.
                                 const auto run = ready_to_export(dir, *file);
                                 for (auto _ : state)
                                   if (utility::export_thoughts(*run->scr).exported != kThoughts)
                                     throw std::runtime_error("export: not every thought written");
                               })
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);

  // The same thoughts in each format other tools read: exported from one import, and each
  // export imported into a new application.
  struct Way {
    const char* name;
    utility::ThoughtFormat format;
  };
  for (const Way w :
       {Way{"json", utility::ThoughtFormat::Json}, Way{"jsonl", utility::ThoughtFormat::Jsonl},
        Way{"csv", utility::ThoughtFormat::Csv},
        Way{"markdown", utility::ThoughtFormat::Markdown}}) {
    // Carries the exported text from the export benchmark to the import benchmark of the same
    // format. The export must run first, as it does in registration order; otherwise the import is
    // given an empty file.
    auto exported = std::make_shared<std::string>();
    const fs::path out = dir / (std::string("out.") + w.name);
    benchmark::RegisterBenchmark(
        (std::string("export/") + w.name + "-10000").c_str(),
        [=](benchmark::State& state) {
          prepare();
          const auto run = ready_to_export(dir, *file);
          utility::ExportSetting setting;
          setting.format = w.format;
          setting.host_file = out;
          for (auto _ : state)
            if (utility::export_thoughts(*run->scr, setting).exported != kThoughts)
              throw std::runtime_error("export: not every thought written");
          // Read back after the timed loop, in binary so that line ends stay as they were written.
          std::ifstream in(out, std::ios::binary);
          exported->assign(std::istreambuf_iterator<char>(in), {});
        })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    // Markdown is only exported here; no import benchmark is registered for it.
    if (w.format == utility::ThoughtFormat::Markdown) continue;
    benchmark::RegisterBenchmark(
        (std::string("engine/import-") + w.name + "-10000").c_str(),
        [=](benchmark::State& state) {
          for (auto _ : state) {
            state.PauseTiming();
            ImportRun run(dir, *file);
            // Written anew for every iteration while the clock is paused, and closed by the end of
            // the statement, before the import opens it.
            std::ofstream(dir / "IN.FMT", std::ios::binary) << *exported;
            utility::ImportSetting setting;
            setting.format = w.format;
            setting.host_file = dir / "IN.FMT";
            state.ResumeTiming();
            if (utility::import_thoughts(*run.scr, setting).created != kThoughts)
              throw std::runtime_error("import: not every thought created");
          }
        })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
  }
}

}  // namespace zarn::bench
