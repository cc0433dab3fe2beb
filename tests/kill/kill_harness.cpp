// The kill harness: a child process stores, rewrites, deletes and categorizes thoughts at random,
// one step each (a thought is deleted while the saved state names it, as the current thought and
// in the collection), and is killed with SIGKILL at a random moment; the file is then opened (its
// journal replayed) and checked. It must be sound, and hold every step the child had finished
// and the step it was in wholly or not at all, as a model of the thoughts says.
//
// With --import the child imports a long exchange file with `zarn import` instead, killed at a
// random moment of it: the file must be sound and hold the first thoughts of the exchange file
// in whole batches (a multiple of the batch, or all of them).
//
//   zarn_kill_harness [--import] [KILLS [SEED]]    (ZARN_KILLS overrides KILLS; default 200)
//
// Exit status 0 when every file was sound and agreed with the model.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "apps/import_command.h"
#include "base/dates.h"
#include "engine/checker.h"
#include "engine/layouts.h"
#include "tests/support/app_builder.h"
#include "tests/support/test_platform.h"

namespace zarn {
namespace {

namespace fs = std::filesystem;
using Model = std::map<int, std::vector<Text>>;  // live thought -> its lines

const int kDate = date_code(1995, 6, 7);

// The platform of a session on the harness's home folder (the test platform's own home is not
// used: a killed child could not remove it).
struct HomePlatform {
  explicit HomePlatform(const fs::path& home) : dos(home) {}
  platform::Display display;
  platform::ScriptKeyboard keys;
  platform::RecordingSound sound;
  platform::FixedClock clock{{1995, 6, 7, 10, 30, 0}};
  platform::Memory memory;
  platform::RecordingPrinter printer;
  platform::Dos dos;
  platform::Platform get() { return {display, keys, dos, sound, clock, memory, printer}; }
};

// What the child tells: "B op" before a step's commit, "E" once it is committed.
struct Step {
  char op = 0;  // 'A' added, 'U' rewritten, 'D' deleted
  int record = 0;
  std::vector<Text> lines;
};

void put_step(int fd, const Step& s) {
  std::string out = std::string("B ") + s.op + " " + std::to_string(s.record);
  for (const Text& l : s.lines) out += " " + l;
  out += "\n";
  if (::write(fd, out.data(), out.size()) < 0) std::_Exit(4);
}

void take_step(Model& m, const Step& s) {
  if (s.op == 'D') m.erase(s.record);
  else m[s.record] = s.lines;
}

// The saved state names thought r as the current one and first in the collection, as leaving the
// application after working on it leaves the state (a step of its own; the records are made the
// first time, as the first opening makes them).
void name_in_state(test::AppBuilder& app, int r) {
  namespace layout = engine::layout;
  auto& rm = app.rm();
  rm.select_file(layout::kAppStateFile);
  rm.read_first_record();
  layout::AppStatePart1 a;
  int p1 = rm.rec_no;
  if (p1 > 0) {
    a = layout::AppStatePart1::parse(rm.read_raw(p1));
  } else {
    rm.allocate_record();
    p1 = rm.rec_no;
    rm.allocate_record();
    a.part2 = rm.rec_no;
    a.print_options = Text(layout::kPrintOptionsLength, '\0');
  }
  a.current_thought = r;
  layout::AppStatePart2 b;
  b.collection = int_text(r);
  rm.write_raw(p1, a.bytes());
  rm.write_raw(a.part2, b.bytes());
}

// The child: steps until it is killed.
[[noreturn]] void child(const fs::path& home, const Model& start, unsigned seed, int fd) {
  try {
    HomePlatform pf(home);
    Session s(pf.get());
    s.settings.sync = platform::SyncMode::Off;
    test::open_installation(s, "KILL");
    s.commit_step();
    test::AppBuilder app(s);
    s.commit_step();
    Model m = start;
    std::mt19937 rng(seed);
    for (int n = 0;; ++n) {
      Step st;
      const unsigned what = m.empty() ? 0 : rng() % 5;
      auto pick = [&] { return std::next(m.begin(), static_cast<long>(rng() % m.size()))->first; };
      const int words = 1 + static_cast<int>(rng() % 40);
      for (int i = 0; i < words; ++i)
        st.lines.push_back("W" + std::to_string(rng() % 100000) + std::string(rng() % 60, 'x'));
      if (what <= 1) {
        std::vector<test::Categorization> cats;
        if (what == 1)
          cats = {{"AUTHOR", 'D', "A" + std::to_string(rng() % 20)},
                  {"PAGES", 'C', std::to_string(rng() % 900)}};
        st.op = 'A';
        st.record = app.add_thought(kDate, st.lines, cats);
      } else if (what <= 3) {
        st.op = 'U';
        st.record = pick();
        app.rewrite_text(st.record, st.lines);
      } else {
        st.op = 'D';
        st.record = pick();
        st.lines.clear();
        // The state names the thought the delete removes: a kill after it leaves a state that
        // names a deleted thought.
        name_in_state(app, st.record);
        s.commit_step();
        app.delete_thought(st.record);
      }
      put_step(fd, st);
      s.commit_step();
      if (::write(fd, "E\n", 2) < 0) std::_Exit(4);
      take_step(m, st);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "child failed: %s\n", e.what());
  }
  std::_Exit(3);
}

std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at <= line.size()) {
    const auto sp = line.find(' ', at);
    out.push_back(line.substr(at, sp == std::string::npos ? std::string::npos : sp - at));
    if (sp == std::string::npos) break;
    at = sp + 1;
  }
  return out;
}

// The thoughts of the file as the next run reads them.
std::optional<Model> read_model(const fs::path& home) {
  HomePlatform pf(home);
  Session s(pf.get());
  test::open_installation(s, "KILL");
  test::AppBuilder app(s);
  Model m;
  const int records = static_cast<int>(s.files[2] ? s.files[2]->records() : 0);
  for (int r = 2; r <= records; ++r) {
    app.rm().select_file(engine::layout::kThoughtFile);
    if (byte_at(app.rm().read_raw(r), 1) == engine::layout::kThoughtFile) m[r] = app.lines(r);
  }
  s.drop_all_files();
  return m;
}

int run(int kills, unsigned seed) {
  test::TempDir home;
  const fs::path file = home.path() / "KILL.T22";
  std::mt19937 rng(seed);
  Model model;
  int unsound = 0, disagree = 0, replays = 0;
  long steps = 0;
  for (int k = 0; k < kills; ++k) {
    if (k % 100 == 0) {  // a fresh file now and then: deleted thoughts never give their room back
      fs::remove(file);
      model.clear();
    }
    int fds[2];
    if (::pipe(fds) != 0) return 2;
    const pid_t pid = ::fork();
    if (pid < 0) return 2;
    if (pid == 0) {
      ::close(fds[0]);
      child(home.path(), model, rng(), fds[1]);
    }
    ::close(fds[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(2000 + rng() % 30000));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::string told;
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
      told.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    if (!WIFSIGNALED(status)) {
      std::fprintf(stderr, "kill %d: the child ended by itself (status %d)\n", k, status);
      return 2;
    }
    // The steps finished, and the one under way.
    std::optional<Step> open;
    for (std::size_t at = 0; at < told.size();) {
      const auto nl = told.find('\n', at);
      if (nl == std::string::npos) break;  // a report cut by the kill: its step had not begun
      const std::string line = told.substr(at, nl - at);
      at = nl + 1;
      if (line == "E") {
        if (open) take_step(model, *open);
        open.reset();
        ++steps;
        continue;
      }
      auto w = split(line);
      Step s;
      s.op = w[1][0];
      s.record = std::atoi(w[2].c_str());
      for (std::size_t i = 3; i < w.size(); ++i) s.lines.push_back(w[i]);
      open = s;
    }
    replays += fs::exists(platform::journal_path(file)) ? 1 : 0;
    std::error_code ec;
    if (fs::exists(file, ec)) platform::RandomFile(file, 256);  // the journal replayed first
    if (fs::file_size(file, ec) == 0 ||
        ec) {  // killed before the file had its header: nothing stored
      if (!model.empty() || (open && open->op != 'A')) ++disagree;
      continue;
    }
    std::optional<Model> found;
    try {
      found = read_model(home.path());  // replays the journal first
    } catch (...) {                     // a system error on a damaged file, say
    }
    const auto checked = engine::check_data_file(file, engine::standard_description_set());
    if (!checked.sound()) {
      ++unsound;
      std::fprintf(stderr, "kill %d: unsound: %s\n", k, checked.summary().c_str());
    }
    Model with = model;
    if (open) take_step(with, *open);
    if (!found || (*found != model && *found != with)) {
      ++disagree;
      std::fprintf(stderr, "kill %d: the thoughts agree with no model (%zu thoughts, model %zu)\n",
                   k, found ? found->size() : 0, model.size());
      if (found) model = *found;
    } else {
      model = *found;
    }
  }
  std::printf(
      "kill harness: %d kills, %ld steps finished, %d journals replayed, %d unsound files, %d "
      "disagreeing with the model\n",
      kills, steps, replays, unsound, disagree);
  return unsound == 0 && disagree == 0 ? 0 : 1;
}

constexpr int kBatch = 100;  // thoughts an import commits at a time
constexpr int kImported = 7 * kBatch + 50;

// The exchange file: thought i has "T<i>" as its first line and a categorization or two.
std::string exchange_file() {
  std::string f;
  for (int i = 1; i <= kImported; ++i) {
    f += "NEW-THOUGHT: DATED:07/06/1995;COLOR,A,C" + std::to_string(i % 7) + ";";
    if (i % 3 == 0) f += "SIZE,N," + std::to_string(i) + ";";
    f += "\r\nT" + std::to_string(i) + "\r\n";
    for (int l = 0; l < i % 9; ++l)
      f +=
          "line " + std::to_string(l) + std::string(static_cast<std::size_t>(i % 50), 'y') + "\r\n";
  }
  return f;
}

// The first line of each thought of the file, in record order (a fresh file allocates upward).
std::vector<Text> first_lines(const fs::path& home) {
  std::vector<Text> out;
  if (auto m = read_model(home))
    for (const auto& [r, lines] : *m) out.push_back(lines.empty() ? Text() : lines.front());
  return out;
}

[[noreturn]] void import_child(const fs::path& home, const fs::path& exchange) {
  ::setenv("ZARN_HOME", home.c_str(), 1);
  ::setenv("ZARN_SYNC", "off", 1);
  std::ostringstream out, err;
  int status = 3;
  try {
    status = app::run_import_command({exchange.string()}, out, err);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "child failed: %s\n", e.what());
  }
  std::_Exit(status == 0 ? 0 : 3);
}

int run_import(int kills, unsigned seed) {
  test::TempDir dir;
  const fs::path installed = dir.path() / "installed", home = dir.path() / "home";
  const fs::path exchange = dir.path() / "thoughts.txt";
  {
    std::ofstream(exchange, std::ios::binary) << exchange_file();
    fs::create_directories(installed);
    HomePlatform pf(installed);
    Session s(pf.get());
    test::open_installation(s, "KILL");
    s.close_all_files();
  }
  auto fresh_home = [&] {
    fs::remove_all(home);
    fs::copy(installed, home, fs::copy_options::recursive);
  };
  // How long a whole import takes: the kills fall anywhere in it.
  fresh_home();
  const auto start = std::chrono::steady_clock::now();
  if (const pid_t pid = ::fork(); pid == 0) {
    import_child(home, exchange);
  } else {
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "the import did not run through (status %d)\n", status);
      return 2;
    }
  }
  const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(
                         std::chrono::steady_clock::now() - start)
                         .count();
  std::vector<Text> expected;
  for (int i = 1; i <= kImported; ++i) expected.push_back("T" + std::to_string(i));
  if (first_lines(home) != expected) {
    std::fprintf(stderr, "a whole import does not hold the exchange file's thoughts\n");
    return 2;
  }

  std::mt19937 rng(seed);
  int unsound = 0, torn = 0;
  std::map<std::size_t, int> held;  // thoughts found -> kills
  for (int k = 0; k < kills; ++k) {
    fresh_home();
    const pid_t pid = ::fork();
    if (pid < 0) return 2;
    if (pid == 0) import_child(home, exchange);
    std::this_thread::sleep_for(
        std::chrono::microseconds(rng() % static_cast<unsigned>(whole + whole / 10 + 1)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    const fs::path file = home / "KILL.T22";
    std::vector<Text> found;
    try {
      found = first_lines(home);  // replays the journal first
    } catch (...) {               // a system error on a damaged file, say
      ++unsound;
      std::fprintf(stderr, "kill %d: the file cannot be read\n", k);
      continue;
    }
    std::error_code ec;
    if (fs::file_size(file, ec) > 0 && !ec) {
      const auto checked = engine::check_data_file(file, engine::standard_description_set());
      if (!checked.sound()) {
        ++unsound;
        std::fprintf(stderr, "kill %d: unsound: %s\n", k, checked.summary().c_str());
      }
    }
    const bool whole_batches = found.size() % kBatch == 0 || found.size() == expected.size();
    if (!whole_batches || found.size() > expected.size() ||
        !std::equal(found.begin(), found.end(), expected.begin())) {
      ++torn;
      std::fprintf(stderr, "kill %d: %zu thoughts, not the exchange file's first whole batches\n",
                   k, found.size());
    }
    ++held[found.size()];
  }
  std::printf("kill harness (import of %d thoughts, %.0f ms whole): %d kills, thoughts found:",
              kImported, static_cast<double>(whole) / 1000, kills);
  for (const auto& [n, times] : held) std::printf(" %zu x%d", n, times);
  std::printf("; %d unsound files, %d not whole batches\n", unsound, torn);
  return unsound == 0 && torn == 0 ? 0 : 1;
}

}  // namespace
}  // namespace zarn

int main(int argc, char** argv) {
  const bool import = argc > 1 && std::string(argv[1]) == "--import";
  if (import) {
    --argc;
    ++argv;
  }
  int kills = argc > 1 ? std::atoi(argv[1]) : 200;
  if (const char* v = std::getenv("ZARN_KILLS"); v && *v) kills = std::atoi(v);
  const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atol(argv[2])) : 11;
  return import ? zarn::run_import(kills, seed) : zarn::run(kills, seed);
}
