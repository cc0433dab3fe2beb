// The damage harness: seeded mutants of an application in use (bits flipped, records zeroed, the
// file cut, odd bytes where thought records, text records, index nodes, the header and the saved
// state keep their structure) handed to what a user runs on a damaged disk: zarn find (in JSON,
// with each kind of criterion), find --text, export (every thought, the collection, the current
// thought, a query; in each format), apps, print and reorganize (whose result must then pass zarn
// check) as the real process, and printing through the print job on the test platform in a child
// of its own. Every run must end by itself within 10 s, never by a signal, with bounded output,
// and with a message on the error stream whenever its status is not 0.
//
//   zarn_damage_harness ZARN [MUTANTS [SEED]]    (ZARN_MUTANTS overrides MUTANTS; default 300)
//
// Prints the counts; exit status 0 when no run broke a rule.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "apps/launcher.h"
#include "base/dates.h"
#include "engine/dictionary.h"
#include "engine/layouts.h"
#include "engine/record_manager.h"
#include "screen/screen.h"
#include "tests/support/app_builder.h"
#include "tests/support/folder_platform.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_platform.h"
#include "tests/support/zarn_process.h"
#include "thoughts/thought_lists.h"
#include "utility/app_state.h"
#include "utility/environment_records.h"
#include "utility/open_application.h"
#include "utility/print_job.h"

namespace zarn {
namespace {

namespace fs = std::filesystem;
namespace layout = engine::layout;

constexpr double kSeconds = 10;
constexpr int kRecord = layout::kDataRecordLength;

// ---- the application in use ----

// BOOKS with 60 thoughts of texts of one to four records (coded lines, remarks, an include, long
// lines), categorized by an alpha-numeric, a numeric and a date category, of which some were
// rewritten and some deleted; its saved state names a current thought and a collection.
void make_application(const fs::path& home) {
  fs::create_directories(home / "C");
  test::FolderPlatform pf(home);
  Session s(pf.platform());
  app::fill_handover_block(s);
  test::open_installation(s, "BOOKS");
  std::vector<int> kept;
  {
    test::AppBuilder app(s);
    auto text = [](int t, int lines) {
      std::vector<Text> v;
      for (int l = 1; l <= lines; ++l) {
        Text line =
            pad("Thought " + std::to_string(t) + ", line " + std::to_string(l) + ":", 70, '.');
        if (l % 4 == 2)
          line = Text(1, '\0') + chr(0x70) + chr(9) + "reversed " + chr(3) + chr(6) + "normal";
        if (l % 9 == 5) line = "\\\\ a remark";
        if (l == 3 && t % 5 == 0) line = "\\INCLUDE BOOKS(1)";
        v.push_back(line);
      }
      return v;
    };
    std::vector<int> all;
    for (int i = 1; i <= 60; ++i) {
      std::vector<test::Categorization> cats = {{"AUTHOR", 'D', "AUTHOR " + std::to_string(i % 7)},
                                                {"PAGES", 'C', std::to_string(100 + i)}};
      if (i % 3 == 0)
        cats.push_back({"READ", 'B', decode_date(date_code(1989, 1 + i % 12, 1 + i % 28))});
      all.push_back(
          app.add_thought(date_code(1990, 1 + i % 12, 1 + i % 28), text(i, 1 + i % 14), cats));
    }
    for (int i = 0; i < 60; i += 6) app.rewrite_text(all[static_cast<std::size_t>(i)], text(i, 3));
    for (int i = 0; i < 60; ++i) {
      if (i % 3 == 1) app.delete_thought(all[static_cast<std::size_t>(i)]);
      else kept.push_back(all[static_cast<std::size_t>(i)]);
    }
    app.close();
  }
  // The saved state: the current thought and a collection of a few.
  engine::RecordManager rm(s, module_setting(ModuleKind::O).records);
  screen::Screen scr(s, rm, module_setting(ModuleKind::O).screen);
  pf.keys.type("Y");
  utility::new_application_check(scr);
  utility::load_application_state(scr);
  HandoverBlock& b = s.block;
  thoughts::list_switch(s, "");
  b.kept_list.clear();
  for (std::size_t i = 0; i < kept.size(); i += 4) b.kept_list += int_text(kept[i]);
  b.current_thought = int_text(kept[1]);
  utility::save_application_state(scr);
  s.close_all_files();
}

// ---- mutants ----

std::string read_bytes(const fs::path& p) { return test::file_contents(p); }

void write_bytes(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// The records of each kind in the pristine file, by what byte 1 (and 2) say they are.
struct Kinds {
  std::vector<int> thoughts, texts, nodes, state;
  explicit Kinds(const std::string& file) {
    const int n = static_cast<int>(file.size()) / kRecord;
    for (int r = 2; r <= n; ++r) {
      const int b1 = static_cast<unsigned char>(file[static_cast<std::size_t>((r - 1) * kRecord)]);
      const int b2 =
          static_cast<unsigned char>(file[static_cast<std::size_t>((r - 1) * kRecord + 1)]);
      if (b1 == layout::kThoughtFile) thoughts.push_back(r);
      else if (b1 == 0 && b2 == layout::kThoughtFile) texts.push_back(r);
      else if (b1 >= layout::kCategoryIndex && b1 <= layout::kDateIndex) nodes.push_back(r);
      else if (b1 == layout::kAppStateFile) state.push_back(r);
    }
  }
};

const char* const kKindNames[] = {"bits flipped",     "a record zeroed", "the file cut",
                                  "a thought record", "a text record",   "an index node",
                                  "the header",       "the saved state"};
constexpr int kMutationKinds = 8;

struct Mutator {
  const std::string& pristine;
  const Kinds& kinds;
  std::mt19937& rng;

  int below(int n) { return n <= 0 ? 0 : static_cast<int>(rng() % static_cast<unsigned>(n)); }
  int pick(const std::vector<int>& rs) {
    return rs.empty() ? 2 : rs[static_cast<std::size_t>(below(static_cast<int>(rs.size())))];
  }
  int records() const { return static_cast<int>(pristine.size()) / kRecord; }
  // A byte a damaged record is likely to hold where a length, a link or a number was.
  char odd_byte() {
    static const int kOdd[] = {0, 1, 2, 7, 69, 127, 128, 200, 249, 250, 254, 255};
    return static_cast<char>(below(3) == 0 ? below(256) : kOdd[below(12)]);
  }
  // n odd bytes at positions of record r taken from `positions` (1-based), or anywhere.
  void spoil(std::string& f, int r, int n, const std::vector<int>& positions = {}) {
    for (int i = 0; i < n; ++i) {
      const int p =
          positions.empty()
              ? 1 + below(kRecord - 1)
              : positions[static_cast<std::size_t>(below(static_cast<int>(positions.size())))];
      const std::size_t at = static_cast<std::size_t>((r - 1) * kRecord + p - 1);
      if (at < f.size()) f[at] = odd_byte();
    }
  }

  std::string mutant(int kind) {
    std::string f = pristine;
    const int n = 1 + below(6);
    switch (kind) {
      case 0:
        for (int i = 0, flips = 1 + below(8); i < flips; ++i)
          f[static_cast<std::size_t>(below(static_cast<int>(f.size())))] ^=
              static_cast<char>(1 << below(8));
        break;
      case 1: {
        const int r = 1 + below(records());
        f.replace(static_cast<std::size_t>((r - 1) * kRecord), kRecord, kRecord, '\0');
        break;
      }
      case 2: f.resize(static_cast<std::size_t>(below(static_cast<int>(f.size())))); break;
      case 3:  // the date, the categorization slots (their category bytes most), the link, lines
        spoil(f, pick(kinds.thoughts), n,
              {layout::kThoughtDatePos, layout::kThoughtDatePos + 1, layout::slot_pos(1),
               layout::slot_pos(2), layout::slot_pos(3), layout::slot_pos(1) + 1,
               layout::slot_pos(2) + 5, layout::kThoughtLinkPos, layout::kThoughtLinkPos + 1,
               layout::kThoughtTextPos, layout::kThoughtTextPos + 20, 1 + below(kRecord - 1)});
        break;
      case 4:
        spoil(f, pick(kinds.texts), n,
              {1, 2, layout::kContinuationLinkPos, layout::kContinuationLinkPos + 1,
               layout::kContinuationTextPos, layout::kContinuationTextPos + 60,
               1 + below(kRecord - 1)});
        break;
      case 5:  // level, next leaf, end position, and the keys and children of its entries
        spoil(f, pick(kinds.nodes), n,
              {1, layout::kNodeLevelPos, layout::kNodeLinkPos, layout::kNodeLinkPos + 1,
               layout::kNodeEndPos, layout::kNodeEntriesPos,
               layout::kNodeEntriesPos + 1 + below(60), layout::kNodeEntriesPos + 4 + below(20)});
        break;
      case 6: spoil(f, 1, n); break;
      default: spoil(f, pick(kinds.state), n); break;
    }
    return f;
  }
};

// ---- runs ----

struct Tally {
  int runs = 0, aborted = 0, past_time = 0, unbounded = 0, silent = 0, odd_status = 0;
  int unsound = 0;  // files a reorganization that reported success left with faults
  std::map<int, int> statuses;
  void print(const char* what) const {
    std::printf("  %-8s %5d runs:", what, runs);
    for (const auto& [status, n] : statuses) std::printf(" status %d x%d", status, n);
    std::printf("; %d aborted, %d past %.0f s, %d with unbounded output, %d failed silently",
                aborted, past_time, kSeconds, unbounded, silent);
    if (odd_status) std::printf(", %d with a status no command gives", odd_status);
    if (unsound) std::printf(", %d unsound after a reorganization", unsound);
    std::printf("\n");
  }
  int broken() const { return aborted + past_time + unbounded + silent + odd_status + unsound; }
};

const std::vector<std::vector<std::string>> kQueries = {
    {},
    {"--where", "AUTHOR = AUTHOR 3"},
    {"--where", "PAGES < 130"},
    {"--where", "READ >= 1989-06-01"},
    {"--where", "AUTHOR", "--from", "1990-03-01"},
};
const std::vector<std::vector<std::string>> kExports = {
    {},
    {"--collection"},
    {"--current", "--include"},
    {"--where", "PAGES > 120", "--plain"},
    {"--format", "json"},
    {"--format", "csv", "--where", "AUTHOR = AUTHOR 2"},
    {"--format", "markdown", "--collection"}};
const std::vector<std::vector<std::string>> kPrints = {
    {}, {"--collection"}, {"--where", "PAGES < 130"}};

// One run of the real process, judged; its exit status.
int judge_run(Tally& t, const fs::path& home, std::vector<std::string> args, std::size_t bound,
              int mutant, const char* kind) {
  const test::ProcessResult r = test::run_zarn_process(
      args, {{"ZARN_HOME", home.string()}}, {}, {.seconds = kSeconds, .output_bytes = bound});
  ++t.runs;
  ++t.statuses[r.status];
  std::string why;
  if (r.timed_out) ++t.past_time, why = "ran past the time";
  else if (r.cut) ++t.unbounded, why = "wrote more than " + std::to_string(bound) + " bytes";
  else if (r.signal) ++t.aborted, why = "ended by signal " + std::to_string(r.signal);
  else if (r.status < 0 || r.status > 3) ++t.odd_status, why = "status " + std::to_string(r.status);
  else if (r.status != 0 && r.err.empty())
    ++t.silent, why = "status " + std::to_string(r.status) + " without a message";
  if (why.empty()) return r.status;
  std::string shown;
  for (const auto& a : args) shown += " " + a;
  std::fprintf(stderr, "mutant %d (%s): zarn%s %s\n%s", mutant, kind, shown.c_str(), why.c_str(),
               r.err.substr(0, 400).c_str());
  return r.status;
}

// After a reorganization that said it was done: the file must be sound by zarn check.
void check_reorganized(Tally& t, const fs::path& home, int mutant, const char* kind) {
  const test::ProcessResult r = test::run_zarn_process(
      {"check", (home / "BOOKS.T22").string()}, {{"ZARN_HOME", home.string()}}, {},
      {.seconds = kSeconds, .output_bytes = std::size_t{1} << 20});
  if (r.status == 0) return;
  ++t.unsound;
  std::fprintf(stderr, "mutant %d (%s): reorganized, then zarn check gave %d\n%s%s", mutant, kind,
               r.status, r.out.substr(0, 600).c_str(), r.err.substr(0, 200).c_str());
}

// Prints the selection of BOOKS through the print job on the test platform, in a child of its
// own that the alarm ends past the time: 0 when the job ended (done, or a system error or a disk
// failure ending the module), 4 when the printer got more than the bound, 5 when it got nothing
// though it had to.
[[noreturn]] void print_child(const fs::path& home, std::size_t bound, bool sound) {
  ::alarm(static_cast<unsigned>(kSeconds));
  test::FolderPlatform pf(home);
  int status = 0;
  try {
    Session s(pf.platform());
    app::fill_handover_block(s);
    HandoverBlock& b = s.block;
    engine::open_dictionary(s);
    b.app_name = "BOOKS";
    for (int i = 0; i < 20; ++i) pf.keys.push("\r");  // any question the opening asks
    engine::RecordManager rm(s, module_setting(ModuleKind::O).records);
    screen::Screen scr(s, rm, module_setting(ModuleKind::O).screen);
    utility::new_application_check(scr);
    utility::load_application_state(scr);
    thoughts::list_switch(s, "");
    thoughts::list_switch(s, "I");
    engine::layout::PrintOptions o = engine::layout::PrintOptions::parse(b.print_options);
    o.which = 'S';
    o.pause = false;
    utility::print_job(scr, rm, o, 1,
                       utility::read_environment(s, utility::current_environment_record(s)));
  } catch (const Transfer&) {
  } catch (const platform::DosError&) {
  } catch (const platform::ScriptExhausted&) {
  }
  if (pf.printer.output.size() > bound) status = 4;
  if (sound && pf.printer.output.empty()) status = 5;
  std::_Exit(status);
}

void run_print(Tally& t, const fs::path& home, std::size_t bound, int mutant, const char* kind,
               bool sound = false) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) std::exit(2);
  if (pid == 0) print_child(home, bound, sound);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ++t.runs;
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  ++t.statuses[code];
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) ++t.past_time;
  else if (WIFSIGNALED(status)) ++t.aborted;
  else if (code == 4) ++t.unbounded;
  else if (code != 0) ++t.odd_status;
  else return;
  std::fprintf(stderr, "mutant %d (%s): printing ended with wait status %d\n", mutant, kind,
               status);
}

int run(const fs::path& zarn, int mutants, unsigned seed) {
  ::setenv("ZARN_BINARY", zarn.c_str(), 1);
  test::TempDir dir("zarn-damage");
  const fs::path pristine_home = dir.path() / "pristine", home = dir.path() / "home";
  make_application(pristine_home);
  const std::string pristine = read_bytes(pristine_home / "BOOKS.T22");
  const Kinds kinds(pristine);
  std::mt19937 rng(seed);
  Mutator mutator{pristine, kinds, rng};
  // A listing of everything the file holds, each character at most six bytes of JSON and every
  // thought listed once, fits well inside this; a command that repeats itself runs past it.
  const std::size_t bound = 32 * pristine.size() + (std::size_t{1} << 20);
  // The runs are worth their counts only if the sound file passes through them whole.
  {
    Tally sound;
    judge_run(sound, pristine_home, {"find", "--json"}, bound, -1, "none");
    judge_run(sound, pristine_home, {"export", "--collection"}, bound, -1, "none");
    judge_run(sound, pristine_home, {"export", "--backslash-lines", "--format", "json"}, bound, -1,
              "none");
    judge_run(sound, pristine_home, {"print"}, bound, -1, "none");
    run_print(sound, pristine_home, bound, -1, "none", true);
    if (sound.broken() || sound.statuses[0] != sound.runs) {
      std::fprintf(stderr, "damage harness: the sound application does not pass\n");
      return 2;
    }
  }
  Tally finds, exports, apps, print_commands, prints, reorganizes;
  std::map<std::string, int> by_kind;
  for (int m = 0; m < mutants; ++m) {
    const int kind = m % kMutationKinds;
    ++by_kind[kKindNames[kind]];
    fs::remove_all(home);
    fs::copy(pristine_home, home, fs::copy_options::recursive);
    write_bytes(home / "BOOKS.T22", mutator.mutant(kind));
    std::vector<std::string> query = kQueries[static_cast<std::size_t>(m) % kQueries.size()];
    std::vector<std::string> find = {"find", "--json"};
    find.insert(find.end(), query.begin(), query.end());
    judge_run(finds, home, find, bound, m, kKindNames[kind]);
    judge_run(finds, home, {"find", "--text", "line 3"}, bound, m, kKindNames[kind]);
    std::vector<std::string> exp = {"export", "--backslash-lines"};
    const auto& e = kExports[static_cast<std::size_t>(m) % kExports.size()];
    exp.insert(exp.end(), e.begin(), e.end());
    judge_run(exports, home, exp, bound, m, kKindNames[kind]);
    if (m % 4 == 0) judge_run(apps, home, {"apps"}, bound, m, kKindNames[kind]);
    if (m % 2 == 0) {
      std::vector<std::string> print = {"print"};
      const auto& p = kPrints[static_cast<std::size_t>(m / 2) % kPrints.size()];
      print.insert(print.end(), p.begin(), p.end());
      judge_run(print_commands, home, print, bound, m, kKindNames[kind]);
    }
    run_print(prints, home, bound, m, kKindNames[kind]);
    // Last, as it changes the file: what the reorganizer makes of the damage must be sound.
    if (m % 4 == 1 &&
        judge_run(reorganizes, home, {"reorganize", "--yes"}, bound, m, kKindNames[kind]) == 0)
      check_reorganized(reorganizes, home, m, kKindNames[kind]);
  }
  std::printf("damage harness: %d mutants (seed %u):", mutants, seed);
  for (const auto& [k, n] : by_kind) std::printf(" %s x%d,", k.c_str(), n);
  std::printf("\n");
  finds.print("find");
  exports.print("export");
  apps.print("apps");
  print_commands.print("print");
  prints.print("job");
  reorganizes.print("reorg");
  const int broken = finds.broken() + exports.broken() + apps.broken() + print_commands.broken() +
                     prints.broken() + reorganizes.broken();
  std::printf("damage harness: %d runs broke a rule\n", broken);
  return broken == 0 ? 0 : 1;
}

}  // namespace
}  // namespace zarn

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s ZARN [MUTANTS [SEED]]\n", argv[0]);
    return 2;
  }
  int mutants = argc > 2 ? std::atoi(argv[2]) : 300;
  if (const char* v = std::getenv("ZARN_MUTANTS"); v && *v) mutants = std::atoi(v);
  const unsigned seed = argc > 3 ? static_cast<unsigned>(std::atol(argv[3])) : 7;
  return zarn::run(argv[1], mutants, seed);
}
