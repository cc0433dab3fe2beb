/*
 * Registers benchmarks that give the same work to our engine and to SQLite: the first page of four
 * searches, deleting thoughts, and storing a thought at three file sizes. Both sides load the same
 * generated rows with build and are then searched, deleted from or added to. Registration itself
 * builds no data; the first benchmark to run calls prepare, ahead of its timed loop, and the later
 * ones share the result. The deletes change the shared application, so they are registered after
 * the searches.
 */
#include "bench/application.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/dates.h"
#include "bench/bench_session.h"
#include "bench/sqlite_calls.h"
#include "engine/layouts.h"
#include "engine/value_coding.h"
#include "main/categories.h"
#include "main/erase_thought.h"
#include "main/thought_list_screen.h"
#include "main/zarnm.h"
#include "thoughts/next_match.h"
#include "thoughts/thought_lists.h"
#include "thoughts/thought_text.h"

namespace zarn::bench {

namespace fs = std::filesystem;
namespace layout = engine::layout;

namespace {

constexpr int kThoughts = 10000;
constexpr int kColors = 50;
// The deletes start at row 5000 and take a new row each time, so this must not exceed half of
// kThoughts.
constexpr int kDeletes = 500;
const char* const kRareText = "ZEBRA";  // in one thought in a hundred

// One thought of the application: its date, text and three categorizations.
struct Row {
  int date = 0;
  std::vector<Text> lines;
  Text color;           // COLOR, alpha-numeric: 50 values
  double size;          // SIZE, numeric: -500 to 499
  int born;             // BORN, date: 1900 to 1999, so a half before 1950
  int categorized = 3;  // how many of the three it carries
};

// Thoughts of one record with one categorization, so that 26,000 of them fit in a file.
std::vector<Row> small_rows(int count);

// Rows depend on i alone, so both sides and every run get the same data. Each multiplier shares no
// factor with its modulus, so the values are scattered yet each comes once per cycle: row 1 gets
// date offset 619, COLOR31 and size -463. The dates end in 1994, before the day the engine is
// given as today.
std::vector<Row> application_rows(int count = kThoughts) {
  std::vector<Row> rows;
  rows.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    Row r;
    r.date = date_code(1985, 1, 1) + (i * 7919) % 3650;
    const Text n = std::to_string(i);
    // Three lines of 70 characters: two in the thought record, one in a continuation record.
    r.lines = {pad("THOUGHT " + n + " ON THE FIRST LINE", 70, '.'),
               pad("THE SECOND LINE OF " + n, 70, '.'),
               pad(std::string(i % 100 == 42 ? kRareText : "LAST") + " LINE OF " + n, 70, '.')};
    const int c = (i * 31) % kColors;
    // The leading zero gives all names seven characters, so that their text order is their numeric
    // order.
    r.color = "COLOR" + std::string(c < 10 ? "0" : "") + std::to_string(c);
    r.size = (i * 37) % 1000 - 500;
    r.born = date_code(1900, 1, 1) + (i * 613) % 37200;
    rows.push_back(std::move(r));
  }
  return rows;
}

// The four searches of the first-page workloads.
enum class Search { None, ColorEquals, MatchText, SizeBelow };
// Row 7 is the first match (7 x 31 = 217, remainder 17), then every fiftieth row: 200 of the 10000
// thoughts.
const Text kColorSought = "COLOR17";
// Sizes -500 to 9 lie below it, about half of the thoughts, so this search is far less selective
// than the color one.
constexpr double kSizeBound = 10;

// ---- our engine ----

// The application as the main module holds it: a ZARNM module object on a session, whose record
// manager and category routines build it.
class EngineApplication {
 public:
  // Today is a fixed day, so results do not depend on the clock; today_key is the same day in the
  // high-byte-first form of the index keys.
  explicit EngineApplication(const fs::path& dir)
      : bs_(fresh_session(dir)), m_(bs_->session), b_(m_.block()) {
    b_.today = date_code(1995, 1, 1);
    b_.today_key = int_hi_text(b_.today);
  }

  // Appends the record numbers in row order, so records[i] belongs to rows[i]; the delete
  // benchmark relies on this to remove the same thoughts on both sides.
  void build(const std::vector<Row>& rows, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      records.push_back(store(rows[i]));
      if (i % 500 == 499) m_.rm.release();  // a step now and then, not one of them all
    }
    m_.rm.release();
  }

  // One thought stored as the new thought and its categorizing do it, as one step.
  void store_step(const Row& row) {
    records.push_back(store(row));
    m_.rm.release();
    bs_->session.commit_step();
  }

  // The thought list screen on a new search: true when it showed ten lines.
  bool first_page(Search s) {
    new_search(s);
    b_.function_code = 4;
    main::thought_list_screen(m_);
    // Record numbers take two bytes each in collected, so ten thoughts are 20 bytes.
    return b_.collected.size() == 20;
  }

  // What the first page asks of the engine, without the screen: ten thoughts found, each with its
  // date, first line and first categorization.
  bool search_only(Search s) {
    new_search(s);
    thoughts::list_switch(m_.session(), "I");
    // One two-byte entry before position 1, where the first record number stands. The loop does
    // not move the position itself and relies on next_match for it.
    b_.collected_pos = -1;
    std::size_t bytes = 0;
    for (int i = 0; i < 10; ++i) {
      if (thoughts::next_match(m_.session(), m_.rm) != thoughts::kMatchFound) return false;
      m_.rm.select_file(layout::kThoughtFile);
      m_.rm.read_record(int_at(b_.collected, b_.collected_pos));
      // A copy, because the calls below get the same record manager and the first slot is still
      // read from this image afterwards.
      const Text thought = m_.rm.rec_image;
      thoughts::for_each_line(m_.rm, thought, [&](std::string_view line) {
        bytes += line.size();
        return false;
      });
      const Text& d = b_.category_table[layout::slot_category(thought, 1)];
      bytes += thoughts::decode_value(m_.rm, thoughts::def_type(d), layout::slot_value(thought, 1))
                   .size();
    }
    // Keeps the compiler from dropping the reads whose only result is this sum.
    benchmark::DoNotOptimize(bytes);
    return true;
  }

  // The conditions of a search, and the selection emptied as the STATEofMIND form leaves it.
  void new_search(Search s) {
    // Conditions of the previous search must go first, since each case below sets just one and
    // Search::None sets nothing.
    for (auto& c : b_.state_conditions) c.clear();
    for (auto& t : b_.match_texts) t.clear();
    b_.date_from = b_.date_to = kNoDate;
    switch (s) {
      case Search::None: break;
      case Search::ColorEquals:
        b_.state_conditions[1] = chr(number("COLOR")) + "= D" + pad(kColorSought, 12);
        // A condition is the category's number in one byte, the comparison, the type letter and
        // the key. The type letter and the 12-byte key must match what store() wrote for COLOR.
        // The number is looked up by name, so the application has to be built before this search.
        break;
      case Search::MatchText: b_.match_texts[1] = kRareText; break;
      case Search::SizeBelow:
        b_.state_conditions[1] = chr(number("SIZE")) + "< C" + engine::encode_number(kSizeBound);
        break;
    }
    thoughts::list_switch(m_.session(), "");
    b_.prior_list.clear();
    b_.prior_pos = 1;
  }

  // The engine's work of deleting a thought, as Alt-F3 does it after the confirmation.
  void delete_thought(int r) {
    // Takes a record number, not a row index. The record is read first because erase_thought works
    // from its image.
    engine::RecordManager& rm = m_.rm;
    rm.select_file(layout::kThoughtFile);
    rm.read_record(r);
    main::erase_thought(m_.session(), rm, rm.rec_image);
    rm.release();
  }

  std::vector<int> records;

 private:
  // Finds a category by name, padded to the 12 characters in which definitions hold it. The result
  // 0 means not defined yet, which makes store() start a new definition.
  int number(const char* name) {
    for (int n = 1; n <= b_.category_count; ++n)
      if (thoughts::def_name(b_.category_table[n]) == pad(name, 12)) return n;
    return 0;
  }

  // A thought as a new thought and its categorizing store it.
  int store(const Row& row) {
    // The steps depend on each other: the record is allocated first because its number goes into
    // the image, the text is written next, and the slots are filled in last, once the categories
    // have their numbers. The date index entry completes the thought. Nothing is released here;
    // the callers decide where a step ends.
    engine::RecordManager& rm = m_.rm;
    rm.select_file(layout::kThoughtFile);
    rm.allocate_record();
    const int r = rm.rec_no;
    for (std::size_t l = 0; l < row.lines.size(); ++l) b_.pool[l + 1] = row.lines[l];
    b_.text_first = 1;
    b_.text_last = static_cast<int>(row.lines.size());
    // The 65 NULs hold the place of five slots of 13 bytes, a category number and a 12-byte value
    // each; they are overwritten below.
    rm.start_text = int_text(r) + chr(0) + int_text(row.date) + Text(65, '\0') + int_text(0);
    rm.link_pos = layout::kThoughtLinkPos;
    rm.text_pos = layout::kThoughtTextPos;
    rm.release_flag = true;
    rm.write_text_lines();

    // Taken only after write_text_lines, since this image is written again as the whole record
    // once its slots are filled.
    Text thought = rm.start_text;
    // The type letter and the encoder of each key belong together: D with encode_alpha, C with
    // encode_number, B with encode_date_value. The order fixes the slots, so a row with one
    // categorization carries COLOR alone.
    const struct {
      const char* name;
      int type;
      Text key;
    } cats[] = {{"COLOR", 'D', engine::encode_alpha(row.color)},
                {"SIZE", 'C', engine::encode_number(row.size)},
                {"BORN", 'B', engine::encode_date_value(row.born)}};
    Text slots;
    int k = 0;
    for (const auto& c : cats) {
      if (k == row.categorized) break;
      const int n = number(c.name);
      // The first thought that uses a category finds n = 0 and brings a new definition; later ones
      // bring the head of the stored one. Either way the key follows it.
      Text e = (n ? thoughts::def_head(b_.category_table[n])
                  : thoughts::new_definition(c.name, c.type)) +
               c.key;
      main::add_use(m_, e, ++k, "", r);
      // The number comes from e after add_use, not from n, which is 0 for a category that was new.
      // Three categorizations fill 39 of the 65 bytes; the loop below fills the rest with empty
      // slots of number 0 and blanks.
      slots += chr(thoughts::def_number(e)) + pad(c.key, 12);
    }
    while (slots.size() < 65) slots += chr(0) + Text(12, ' ');
    put(thought, layout::kFirstSlotPos, slots);
    // Selected again because add_use works through the same record manager in between.
    rm.select_file(layout::kThoughtFile);
    rm.rec_image = thought;
    rm.write_record();

    rm.select_file(layout::kDateIndex);
    // The date goes high byte first so that byte order is date order; the record number keeps
    // thoughts of the same date apart.
    rm.key_text = int_hi_text(row.date) + int_text(r);
    rm.insert_key();
    return r;
  }

  // The order of these members matters: m_ is built on the session of bs_, and b_ refers to the
  // block inside m_.
  std::unique_ptr<BenchSession> bs_;
  main::Zarnm m_;
  HandoverBlock& b_;
};

// ---- SQLite ----

class SqliteApplication {
 public:
  explicit SqliteApplication(const fs::path& dir)
      : db_(open_application_database(dir / "application.sqlite")) {}
  // Statements are finalized before the close, because sqlite3_close refuses a connection that
  // still has some. The store statements may be null when no store ran, which sqlite3_finalize
  // accepts.
  ~SqliteApplication() {
    for (auto& [search, st] : pages_) sqlite3_finalize(st);
    for (sqlite3_stmt* st : deletes_) sqlite3_finalize(st);
    for (sqlite3_stmt* st : {store_thought_, store_cat_, store_use_}) sqlite3_finalize(st);
    sqlite3_close(db_);
  }

  // One thought with its categorizations and use counts, as one transaction.
  void store_step(const Row& r, int id) {
    // Prepared at the first store and reused, so later stores do not pay for parsing the SQL.
    if (!store_thought_) {
      store_thought_ = prepare("INSERT INTO thoughts VALUES(?, ?, ?)");
      store_cat_ = prepare("INSERT INTO categorizations VALUES(?, ?, ?, ?)");
      store_use_ = prepare("UPDATE categories SET uses = uses + 1 WHERE number = ?");
    }
    exec("BEGIN");
    insert_row(store_thought_, store_cat_, r, id);
    // The slot number serves as the category number too: build() numbers COLOR, SIZE and BORN 1 to
    // 3, in slot order.
    for (int slot = 1; slot <= r.categorized; ++slot) {
      sqlite3_bind_int(store_use_, 1, slot);
      step_done(store_use_);
    }
    exec("COMMIT");
  }

  // Loads everything in one transaction and counts the uses once at the end instead of row by row.
  // Row i gets id i + 1, which the store and delete benchmarks count on. The page and delete
  // statements are prepared here, so neither first_page nor delete_thought works before it.
  void build(const std::vector<Row>& rows, std::size_t count) {
    exec("BEGIN");
    exec("INSERT INTO categories VALUES(1, 'COLOR', 0), (2, 'SIZE', 0), (3, 'BORN', 0)");
    sqlite3_stmt* t = prepare("INSERT INTO thoughts VALUES(?, ?, ?)");
    sqlite3_stmt* c = prepare("INSERT INTO categorizations VALUES(?, ?, ?, ?)");
    for (std::size_t i = 0; i < count; ++i) insert_row(t, c, rows[i], static_cast<int>(i) + 1);
    sqlite3_finalize(t);
    sqlite3_finalize(c);
    exec(
        "UPDATE categories SET uses = (SELECT count(*) FROM categorizations WHERE category = "
        "number)");
    exec("COMMIT");
    // Comes before the queries are prepared, so that their plans can use the statistics.
    exec("ANALYZE");
    // Cuts the text at its first newline; insert_row ends each line with one, so there is always a
    // newline to find.
    const char* first_line = "t.id, t.date, substr(t.text, 1, instr(t.text, char(10)) - 1)";
    const std::string shown = std::string("SELECT ") + first_line + ", c.name, k.value";
    // The left joins keep a thought that has no categorization in slot 1; an inner join would drop
    // it from the page.
    const std::string by_date =
        shown +
        " FROM thoughts t LEFT JOIN categorizations k ON k.thought = t.id AND k.slot = 1"
        " LEFT JOIN categories c ON c.number = k.category";
    // Starts from the matching categorization and shows that value, whichever slot it is in. With
    // the category fixed, the index by_category_value can deliver the rows already in the order
    // asked for.
    const std::string by_value = shown +
                                 " FROM categorizations k JOIN thoughts t ON t.id = k.thought JOIN "
                                 "categories c ON c.number = k.category";
    pages_[Search::None] = prepare(by_date + " ORDER BY t.date, t.id LIMIT 10");
    pages_[Search::MatchText] = prepare(by_date + " WHERE instr(t.text, '" + kRareText +
                                        "') > 0 ORDER BY t.date, t.id LIMIT 10");
    pages_[Search::ColorEquals] = prepare(by_value + " WHERE k.category = 1 AND k.value = '" +
                                          kColorSought + "' ORDER BY k.value, k.thought LIMIT 10");
    pages_[Search::SizeBelow] =
        prepare(by_value + " WHERE k.category = 2 AND k.value < " + std::to_string(kSizeBound) +
                " ORDER BY k.value, k.thought LIMIT 10");
    // The order counts: the first two statements find the thought's categories through its
    // categorizations, so these may be deleted only afterwards. Uses go down before the categories
    // left without any are removed.
    for (const char* sql : {"BEGIN",
                            "UPDATE categories SET uses = uses - 1 WHERE number IN"
                            " (SELECT category FROM categorizations WHERE thought = ?1)",
                            "DELETE FROM categories WHERE uses <= 0 AND number IN"
                            " (SELECT category FROM categorizations WHERE thought = ?1)",
                            "DELETE FROM categorizations WHERE thought = ?1",
                            "DELETE FROM thoughts WHERE id = ?1", "COMMIT"})
      deletes_.push_back(prepare(sql));
  }

  // The ten rows of a first page, each column read as the screen would show it.
  bool first_page(Search s) {
    sqlite3_stmt* st = pages_.at(s);
    int n = 0;
    std::size_t bytes = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      ++n;
      // The five columns are id, date, first line, category name and value. Asking for the byte
      // count makes SQLite turn numbers into text, much as a screen would need them.
      for (int col = 0; col < 5; ++col)
        bytes += static_cast<std::size_t>(sqlite3_column_bytes(st, col));
    }
    // Without the reset the statement would not start again from its first row for the next
    // iteration.
    sqlite3_reset(st);
    benchmark::DoNotOptimize(bytes);
    return n == 10;
  }

  void delete_thought(int id) {
    for (sqlite3_stmt* st : deletes_) {
      // BEGIN and COMMIT are in the same list and take no parameter, so only the others get the
      // id.
      if (sqlite3_bind_parameter_count(st) > 0) sqlite3_bind_int(st, 1, id);
      step_done(st);
    }
  }

 private:
  void exec(const std::string& sql) { sql_exec(db_, sql); }
  sqlite3_stmt* prepare(const std::string& sql) { return sql_prepare(db_, sql); }
  void insert_row(sqlite3_stmt* t, sqlite3_stmt* c, const Row& r, int id) {
    Text text;
    for (const Text& l : r.lines) text += l + "\n";
    sqlite3_bind_int(t, 1, id);
    sqlite3_bind_int(t, 2, r.date);
    sqlite3_bind_text(t, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    step_done(t);
    for (int slot = 1; slot <= r.categorized; ++slot) {
      sqlite3_bind_int(c, 1, id);
      sqlite3_bind_int(c, 2, slot);
      sqlite3_bind_int(c, 3, slot);
      // The value column has no declared type, so SQLite keeps each value as bound: text for
      // COLOR, a real for SIZE, an integer for BORN. The numeric search relies on SIZE being
      // stored as a number.
      if (slot == 1)
        sqlite3_bind_text(c, 4, r.color.data(), static_cast<int>(r.color.size()), SQLITE_TRANSIENT);
      if (slot == 2) sqlite3_bind_double(c, 4, r.size);
      if (slot == 3) sqlite3_bind_int(c, 4, r.born);
      step_done(c);
    }
  }
  void step_done(sqlite3_stmt* st) { sql_step_done(db_, st); }

  sqlite3* db_ = nullptr;
  sqlite3_stmt* store_thought_ = nullptr;
  sqlite3_stmt* store_cat_ = nullptr;
  sqlite3_stmt* store_use_ = nullptr;
  std::map<Search, sqlite3_stmt*> pages_;
  std::vector<sqlite3_stmt*> deletes_;
};

}  // namespace

// Starts from an empty database each time by removing the file of an earlier run. With synchronous
// off, SQLite does not wait for the disk at a commit. The caller owns the connection and closes
// it.
sqlite3* open_application_database(const fs::path& file) {
  fs::remove(file);
  sqlite3* db = sql_open(file);
  for (const char* sql :
       {"PRAGMA synchronous=OFF",
        "CREATE TABLE thoughts(id INTEGER PRIMARY KEY, date INTEGER, text TEXT)",
        "CREATE INDEX thoughts_by_date ON thoughts(date, id)",
        "CREATE TABLE categorizations(thought INTEGER, slot INTEGER, category INTEGER, value,"
        " PRIMARY KEY(thought, slot)) WITHOUT ROWID",
        "CREATE INDEX by_category_value ON categorizations(category, value, thought)",
        "CREATE TABLE categories(number INTEGER PRIMARY KEY, name TEXT, uses INTEGER)"})
    sql_exec(db, sql);
  return db;
}

namespace {

// Both applications, built on first use.
struct Applications {
  fs::path dir;
  std::unique_ptr<EngineApplication> engine;
  std::unique_ptr<SqliteApplication> sqlite;
  // Each benchmark calls this before its timed loop, and the library may enter a benchmark several
  // times; the check on engine makes all calls after the first return at once.
  void prepare() {
    if (engine) return;
    fs::create_directories(dir);
    const std::vector<Row> rows = application_rows();
    engine = std::make_unique<EngineApplication>(dir);
    engine->build(rows, rows.size());
    sqlite = std::make_unique<SqliteApplication>(dir);
    sqlite->build(rows, rows.size());
  }
};

// Keeps the first line and COLOR only. The rare text stands in the third line, so these rows are
// of no use for the text search.
std::vector<Row> small_rows(int count) {
  std::vector<Row> rows = application_rows(count);
  for (Row& r : rows) {
    r.lines.resize(1);
    r.categorized = 1;
  }
  return rows;
}

// Also the number of rows generated beyond the starting size, so each iteration finds a row not
// stored yet.
constexpr int kStores = 300;  // thoughts stored by each store-at run

// Storing a thought in an application that already has `size` of them.
void register_store_cost(const fs::path& folder, int size) {
  // The benchmark functions run after this function has returned, so they hold the data through
  // shared pointers. The inner unique_ptr stays empty until prepare fills it, and both closures
  // see the same one.
  auto rows = std::make_shared<std::vector<Row>>();
  auto engine = std::make_shared<std::unique_ptr<EngineApplication>>();
  auto sqlite = std::make_shared<std::unique_ptr<SqliteApplication>>();
  const fs::path dir = folder / ("store-at-" + std::to_string(size));
  auto prepare = [=] {
    if (*engine) return;
    fs::create_directories(dir);
    *rows = small_rows(size + kStores);
    *engine = std::make_unique<EngineApplication>(dir);
    (*engine)->build(*rows, static_cast<std::size_t>(size));
    *sqlite = std::make_unique<SqliteApplication>(dir);
    (*sqlite)->build(*rows, static_cast<std::size_t>(size));
  };
  const std::string n = std::to_string(size);
  benchmark::RegisterBenchmark(("engine/store-at/" + n).c_str(),
                               [=](benchmark::State& state) {
                                 prepare();
                                 // build() took rows 0 to size - 1, so the first row to add is the
                                 // one at index size.
                                 std::size_t next = static_cast<std::size_t>(size);
                                 for (auto _ : state) (*engine)->store_step(rows->at(next++));
                               })
      ->Unit(benchmark::kMillisecond)
      ->Iterations(kStores);
  benchmark::RegisterBenchmark(("sqlite/store-at/" + n).c_str(),
                               [=](benchmark::State& state) {
                                 prepare();
                                 // An index into the rows; the id is one higher, continuing the
                                 // numbering of build().
                                 int next = size;
                                 for (auto _ : state) {
                                   (*sqlite)->store_step(rows->at(static_cast<std::size_t>(next)),
                                                         next + 1);
                                   ++next;
                                 }
                               })
      ->Unit(benchmark::kMillisecond)
      ->Iterations(kStores);
}

}  // namespace

void register_application_workloads(const fs::path& folder) {
  // Record numbers are stored as 16-bit ints, up to 32767; the largest run ends with 26300
  // one-record thoughts, below that limit.
  for (int size : {1000, 10000, 26000}) register_store_cost(folder, size);
  auto apps = std::make_shared<Applications>();
  apps->dir = folder / "application";
  const struct {
    const char* name;
    Search search;
  } pages[] = {{"no-conditions", Search::None},
               {"category-equals", Search::ColorEquals},
               {"match-text", Search::MatchText},
               {"numeric-below", Search::SizeBelow}};
  // The first page on our engine, the same search without drawing, and the query on SQLite.
  using Run = bool (*)(Applications&, Search);
  // The lambdas capture nothing, so they convert to plain function pointers and one loop can
  // register every pairing: four searches in three ways make twelve benchmarks.
  const struct {
    const char* prefix;
    Run run;
    const char* failure;
  } ways[] = {
      {"engine/first-page/", [](Applications& a, Search s) { return a.engine->first_page(s); },
       "the first page did not show ten thoughts"},
      {"engine-search/first-page/",
       [](Applications& a, Search s) { return a.engine->search_only(s); },
       "ten thoughts were not found"},
      {"sqlite/first-page/", [](Applications& a, Search s) { return a.sqlite->first_page(s); },
       "the query did not give ten rows"}};
  for (const auto& p : pages) {
    for (const auto& w : ways) {
      // Copied out because the closure outlives both local tables; the failure text is a string
      // literal and stays valid.
      const Search s = p.search;
      const Run run = w.run;
      const char* failure = w.failure;
      benchmark::RegisterBenchmark((std::string(w.prefix) + p.name).c_str(),
                                   [apps, s, run, failure](benchmark::State& state) {
                                     apps->prepare();
                                     for (auto _ : state)
                                       if (!run(*apps, s)) state.SkipWithError(failure);
                                   })
          ->Unit(benchmark::kMillisecond)
          ->MinTime(0.3);
    }
  }
  // Each iteration deletes another thought, from the middle of the file on.
  benchmark::RegisterBenchmark("engine/delete/thought",
                               [apps](benchmark::State& state) {
                                 apps->prepare();
                                 // An index into records, from 5000 to 5499 over the run.
                                 std::size_t next = kThoughts / 2;
                                 for (auto _ : state)
                                   apps->engine->delete_thought(apps->engine->records.at(next++));
                               })
      ->Unit(benchmark::kMillisecond)
      ->Iterations(kDeletes);
  benchmark::RegisterBenchmark("sqlite/delete/thought",
                               [apps](benchmark::State& state) {
                                 apps->prepare();
                                 // Row 5000 has id 5001 here, so both sides delete the same
                                 // thoughts.
                                 int next = kThoughts / 2 + 1;
                                 for (auto _ : state) apps->sqlite->delete_thought(next++);
                               })
      ->Unit(benchmark::kMillisecond)
      ->Iterations(kDeletes);
}

}  // namespace zarn::bench
