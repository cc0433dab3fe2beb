/*
 * Times whole processes from start to exit. One set of 10,000 rows is stored both as an
 * application folder and as a SQLite file, by whichever benchmark runs first and before its timed
 * loop; each round then spawns the zarn program or the sqlite3 command and waits for it. A program
 * that cannot start, dies by a signal or exits with another status than 0 marks the benchmark as
 * failed.
 */
#include "bench/find_cli_workload.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <cerrno>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/dates.h"
#include "bench/sqlite_calls.h"
#include "tests/support/app_builder.h"
#include "tests/support/folder_platform.h"

// POSIX leaves this declaration to the program. It must stay outside the namespace, or it would
// name a different variable.
extern char** environ;

namespace zarn::bench {

namespace fs = std::filesystem;

namespace {

constexpr int kThoughts = 10000;
constexpr int kAuthors = 100;
// Belongs to thoughts 7, 107 and so on to 9907, so 100 of the 10,000 rows have it.
constexpr char kAuthorSought[] = "AUTHOR 7";

struct Row {
  int date;
  std::string author, line;
  int pages;
};

// For i = 7: 8 August 1997, "AUTHOR 7" and 107 pages. Days stop at 28, so each date is valid in
// whatever month it falls.
std::vector<Row> rows() {
  std::vector<Row> v;
  for (int i = 0; i < kThoughts; ++i)
    v.push_back(
        {date_code(1990 + i % 30, 1 + i % 12, 1 + i % 28), "AUTHOR " + std::to_string(i % kAuthors),
         "Thought " + std::to_string(i) + " of the find benchmark, its first line", 100 + i % 900});
  return v;
}

void make_application(const fs::path& home, const std::vector<Row>& data) {
  fs::create_directories(home / "C");
  test::FolderPlatform pf(home);
  Session s(pf.platform());
  test::open_installation(s, "BENCH");
  s.block.engine_options = "      S";
  test::AppBuilder app(s);
  for (const Row& r : data)
    app.add_thought(r.date, {r.line, "and a second line"},
                    {{"AUTHOR", 'D', r.author}, {"PAGES", 'C', std::to_string(r.pages)}});
  // The builder finishes before the session's files are closed, and both happen before a child
  // process opens the same files.
  app.close();
  s.close_all_files();
}

void make_sqlite(const fs::path& file, const std::vector<Row>& data) {
  // A file left from an earlier run would make CREATE TABLE fail.
  fs::remove(file);
  sqlite3* db = sql_open(file);
  // Without a rowid the cats table is stored in the order of its primary key, so the rows of one
  // category and value lie together, already sorted by thought. value has no declared type and
  // keeps text or integer as bound. The BEGIN puts all the inserts into one transaction.
  sql_exec(db,
           "CREATE TABLE thoughts(id INTEGER PRIMARY KEY, date TEXT, line TEXT);"
           "CREATE TABLE cats(thought INTEGER, category TEXT, value, PRIMARY KEY(category, value, "
           "thought)) WITHOUT ROWID;"
           "BEGIN;");
  sqlite3_stmt* t = sql_prepare(db, "INSERT INTO thoughts VALUES(?,?,?)");
  sqlite3_stmt* c = sql_prepare(db, "INSERT INTO cats VALUES(?,?,?)");
  int id = 0;
  for (const Row& r : data) {
    ++id;
    const std::string date = decode_date(r.date);
    sqlite3_bind_int(t, 1, id);
    sqlite3_bind_text(t, 2, date.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(t, 3, r.line.c_str(), -1, SQLITE_TRANSIENT);
    sql_step_done(db, t);
    for (int k = 0; k < 2; ++k) {
      sqlite3_bind_int(c, 1, id);
      // The two names are literals that live as long as the program, so SQLite need not copy them;
      // the row's texts are copied.
      sqlite3_bind_text(c, 2, k == 0 ? "AUTHOR" : "PAGES", -1, SQLITE_STATIC);
      if (k == 0) sqlite3_bind_text(c, 3, r.author.c_str(), -1, SQLITE_TRANSIENT);
      else sqlite3_bind_int(c, 3, r.pages);
      sql_step_done(db, c);
    }
  }
  sqlite3_finalize(t);
  sqlite3_finalize(c);
  sql_exec(db, "COMMIT;");
  sqlite3_close(db);
}

// Runs the program to its end with its output thrown away; false when it could not run or failed.
bool run(const std::vector<std::string>& args, const std::vector<std::string>& extra_env,
         int ok_status) {
  std::vector<std::string> vars;
  for (char** e = environ; *e; ++e) vars.push_back(*e);
  vars.insert(vars.end(), extra_env.begin(), extra_env.end());
  std::vector<char*> envp;
  // Pointers are taken only when vars is complete, since a growing vector would move its strings.
  for (auto& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Only standard output is redirected, so error messages of the child still appear.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // The p variant looks a bare name such as sqlite3 up in PATH. Failure comes back as the return
  // value and not in errno.
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  // A signal can interrupt the wait, which is then taken up again, so the child is not left
  // unreaped.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == ok_status;
}

struct Fixture {
  fs::path home, db;
};

Fixture& fixture(const fs::path& folder) {
  // Built on the first call only; later calls return the same fixture whatever folder they pass.
  static std::unique_ptr<Fixture> f;
  if (!f) {
    f = std::make_unique<Fixture>();
    f->home = folder / "find-cli";
    f->db = folder / "find-cli.sqlite";
    fs::remove_all(f->home);
    const std::vector<Row> data = rows();
    make_application(f->home, data);
    make_sqlite(f->db, data);
  }
  return *f;
}

}  // namespace

void register_find_cli_workload(const fs::path& folder) {
  // Real time is used because the work happens in the child, whose CPU time is not part of this
  // process's own.
  benchmark::RegisterBenchmark("engine/find-cli",
                               [folder](benchmark::State& state) {
                                 Fixture& f = fixture(folder);
                                 // The whole condition "AUTHOR = AUTHOR 7" is a single argument.
                                 const std::vector<std::string> args = {
                                     ZARN_BINARY_PATH, "find", "--where",
                                     std::string("AUTHOR = ") + kAuthorSought};
                                 for (auto _ : state)
                                   if (!run(args, {"ZARN_HOME=" + f.home.string()}, 0))
                                     state.SkipWithError("zarn find failed");
                               })
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(
      "sqlite/find-cli",
      [folder](benchmark::State& state) {
        Fixture& f = fixture(folder);
        // No shell is involved, so the quotes in the query reach sqlite3 unchanged.
        const std::vector<std::string> args = {
            "sqlite3", f.db.string(),
            std::string(
                "SELECT t.date, c.value, t.line FROM cats c JOIN thoughts t ON t.id = c.thought "
                "WHERE c.category = 'AUTHOR' AND c.value = '") +
                kAuthorSought + "' ORDER BY c.value, c.thought;"};
        for (auto _ : state)
          if (!run(args, {}, 0)) state.SkipWithError("the sqlite3 command is missing or failed");
      })
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
}

}  // namespace zarn::bench
