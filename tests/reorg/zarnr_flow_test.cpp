// ZARNR driven as a user would: the prompts, the rebuild and what it leaves, the damage it repairs,
// and the failures that must leave the application as it was.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>

#include "apps/modules.h"
#include "base/dates.h"
#include "engine/layouts.h"
#include "kernel/system_error.h"
#include "platform/journal.h"
#include "platform/keyboard.h"
#include "reorg/work_files.h"
#include "tests/reorg/reorg_flow.h"
#include "thoughts/thought_room.h"

namespace zarn {
namespace {

using namespace engine::layout;
using reorg::FileStep;
namespace fs = std::filesystem;

constexpr char kEsc[] = "\x1b";
constexpr int kAppCol = 24;

// Sixty characters: two fit a thought record, four a continuation record.
Text line(int n) { return pad("LINE " + std::to_string(n) + " OF A LONG TEXT", 60, '.'); }
std::vector<Text> lines(int from, int to) {
  std::vector<Text> v;
  for (int n = from; n <= to; ++n) v.push_back(line(n));
  return v;
}

struct Reorganize : test::ReorgFlow {
  // An application in use: texts of one to four records, categorizations of every type, one
  // text rewritten shorter (its last records emptied) and one longer, two thoughts deleted.
  void make_used_application() {
    auto& a = *app;
    a.add_thought(
        date_code(1990, 1, 5), {"War and peace", "and then some"},
        {{"AUTHOR", 'D', "TOLSTOY"}, {"PAGES", 'C', "1225"}, {"READ", 'B', "02/11/1989"}});
    const int shorter =
        a.add_thought(date_code(1990, 1, 6), lines(1, 14), {{"AUTHOR", 'D', "DICKENS"}});
    const int gone = a.add_thought(date_code(1990, 1, 7), lines(1, 10),
                                   {{"AUTHOR", 'D', "BRONTE"}, {"PAGES", 'C', "-2.5"}});
    const int longer = a.add_thought(date_code(1990, 2, 1), {"short"}, {{"TOPIC", 'D', "NOTES"}});
    a.add_thought(date_code(1990, 2, 2), lines(20, 23), {{"ONCE", 'D', "ONLY HERE"}});
    a.rewrite_text(shorter, lines(1, 3));
    a.rewrite_text(longer, lines(30, 40));
    a.delete_thought(gone);
    a.delete_thought(
        a.add_thought(date_code(1990, 2, 3), {"soon deleted"}, {{"AUTHOR", 'D', "NOBODY"}}));
    // Enough deleted text that the file grew past its first allocation.
    for (int i = 0; i < 12; ++i)
      a.delete_thought(a.add_thought(date_code(1990, 3, 1), lines(1, 14), {{"DRAFT", 'D', "X"}}));
  }
  SystemRecord system_record() {
    platform::RandomFile d(path("ZRN20.DB"), kDictionaryRecordLength);
    return SystemRecord::parse(d.read(kSystemRecord));
  }
  // The thought records of the data file, in record order.
  std::vector<ThoughtRecord> thoughts() {
    std::vector<ThoughtRecord> out;
    platform::RandomFile file(data_file(), 256);
    for (int r = 2; r <= file.records(); ++r) {
      Text rec = file.read(r);
      if (byte_at(rec, kObjectPos) != kThoughtFile) continue;
      out.push_back(ThoughtRecord::parse(rec.substr(0, kRecordLength)));
      out.back().head = r;  // on disk bytes 1-2 hold the object
    }
    return out;
  }
};

TEST_F(Reorganize, KeepsEveryThoughtAndGivesBackTheSpace) {
  make_used_application();
  const auto before = catalogue();
  const auto size_before = fs::file_size(data_file());
  rebuild_on("C");
  run();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(launcher_starts, 1);
  EXPECT_TRUE(check().sound()) << check().summary();
  EXPECT_EQ(catalogue(), before);
  EXPECT_LT(fs::file_size(data_file()), size_before);
  EXPECT_EQ(records_of(kAbandonedMark), 0);
  EXPECT_FALSE(exists("C:WORK.ORG"));
  EXPECT_FALSE(exists("C:ERR.TTT"));
  EXPECT_FALSE(exists("BOOKS.REORG-DRAFT.T22"));
  EXPECT_EQ(system_record().left_mark, 'C');
}

// A file of live thoughts only, as an import fills one: its nodes half full after inserts in
// random order, the last extension partly unused. Reorganized, it holds what the live data needs
// and nothing more: fewer records, none free, each index with full nodes; what the estimate of a
// reorganization foresaw; and a second reorganization finds nothing to give back.
TEST_F(Reorganize, TheNewFileHoldsWhatTheLiveDataNeedsAndNoMore) {
  std::mt19937 rng(24);
  for (int i = 0; i < 1500; ++i)
    app->add_thought(date_code(1980 + static_cast<int>(rng() % 40), 1, 1),
                     {"thought " + std::to_string(i)},
                     {{"AUTHOR", 'D', "AUTHOR " + std::to_string(rng() % 300)},
                      {"SIZE", 'C', std::to_string(rng() % 1000)},
                      {"READ", 'B', "01/0" + std::to_string(1 + rng() % 9) + "/1990"}});
  const auto before = catalogue();
  const int records_before = check().records;
  const int foreseen = thoughts::records_after_reorganizing(s.block, app->rm());
  app->close();
  rebuild_on("C");
  run();
  ASSERT_EQ(status, 0);
  const auto after = check();
  EXPECT_TRUE(after.sound()) << after.summary();
  EXPECT_EQ(catalogue(), before);
  EXPECT_LT(after.records, records_before);
  EXPECT_EQ(after.free_records, 0);
  EXPECT_EQ(after.high_water, after.records);
  EXPECT_EQ(after.records, foreseen);
  const std::string once = bytes_of(data_file());
  rebuild_on("C");
  run();
  ASSERT_EQ(status, 0);
  EXPECT_EQ(bytes_of(data_file()), once) << "a packed file is rebuilt the same";
}

TEST_F(Reorganize, NoOtherZarnOpensTheFileWhileItIsRebuiltNorAfterItIsReplaced) {
  make_used_application();
  std::vector<reorg::FileStep> refused;
  before_step = [&](reorg::FileStep k) {
    if (!platform::FileLock::take(data_file(), platform::FileLock::Kind::Shared))
      refused.push_back(k);
  };
  rebuild_on("C");
  run();
  EXPECT_EQ(status, 0);
  using reorg::FileStep;
  EXPECT_EQ(refused, (std::vector<FileStep>{FileStep::Copy, FileStep::Build, FileStep::Check,
                                            FileStep::Replace, FileStep::RemoveWorkFile}))
      << "the new file in place is locked as the old one was";
  EXPECT_NE(platform::FileLock::take(data_file(), platform::FileLock::Kind::Exclusive), nullptr)
      << "the run let go of it";
}

// A caller that looked at the file first (the shell command) hands its lock over: the run holds
// that lock on, so the file has no moment without it, and could not lock the file a second time.
TEST_F(Reorganize, TakesOverTheLockOfALookAtTheFileSoThatItIsNeverUnlocked) {
  make_used_application();
  app->close();
  app.reset();
  s.close_all_files();
  reorg::Target look = reorg::find_target(f.t.pf.dos);
  ASSERT_EQ(look.refusal, "");
  ASSERT_NE(look.lock, nullptr);
  reorg::ZarnrSetting setting;
  setting.unattended = true;
  setting.held_lock = std::move(look.lock);
  std::optional<reorg::RebuildCounts> counts;
  setting.done = [&](const reorg::RebuildCounts& c) { counts = c; };
  std::vector<FileStep> unlocked;
  auto make = [&](Session& ss, ModuleKind k) -> std::unique_ptr<Module> {
    if (k != ModuleKind::R) return std::make_unique<test::LauncherProbe>(ss, launcher_starts);
    auto z = std::make_unique<reorg::Zarnr>(ss, std::move(setting));
    z->before_step = [&](FileStep step) {
      if (platform::FileLock::take(data_file(), platform::FileLock::Kind::Shared))
        unlocked.push_back(step);
    };
    return z;
  };
  EXPECT_EQ(app::run_reorganizer(s, make), 0) << s.end_message;
  ASSERT_TRUE(counts.has_value());
  EXPECT_EQ(counts->thoughts, 4);
  EXPECT_EQ(unlocked, std::vector<FileStep>{});
  EXPECT_TRUE(check().sound()) << check().summary();
  EXPECT_NE(platform::FileLock::take(data_file(), platform::FileLock::Kind::Exclusive), nullptr)
      << "the run let go of it at its end";
}

TEST_F(Reorganize, AFileAnotherZarnHoldsOpenIsLeftAsItIs) {
  make_used_application();
  s.commit_step();  // the application as its maker's step leaves it on disk
  const std::string before = bytes_of(data_file());
  auto other = platform::FileLock::take(data_file(), platform::FileLock::Kind::Exclusive);
  rebuild_on("C");
  run();
  EXPECT_EQ(status, 1);
  EXPECT_NE(s.end_message.find("cannot reorganize: BOOKS.T22 is open in another ZARN"),
            std::string::npos)
      << s.end_message;
  EXPECT_EQ(bytes_of(data_file()), before);
  EXPECT_FALSE(exists("C:WORK.ORG"));
}

TEST_F(Reorganize, ShowsTheApplicationTheCountAndTheResultUntilTheUserGoesOn) {
  make_used_application();
  rebuild_on("C", false);
  run();
  EXPECT_EQ(status, std::nullopt);  // waits on the result
  auto& d = f.t.pf.display;
  EXPECT_EQ(mid(d.row_text(10), kAppCol, 5), "BOOKS");
  EXPECT_EQ(d.attr_at(10, kAppCol), 10);
  EXPECT_EQ(mid(d.row_text(10), 44, 1), "C");
  EXPECT_EQ(mid(d.row_text(17), 39, 3), " 4 ");
  EXPECT_EQ(d.attr_at(17, 40), 10);
  EXPECT_TRUE(f.row_has(24, "--- BUILDING BOOKS.T22")) << row(24);
  EXPECT_TRUE(f.row_has(25, "*** BOOKS.T22 REBUILT.  Press RETURN..")) << row(25);
  // By then the new file is in place and the work file gone.
  EXPECT_FALSE(exists("C:WORK.ORG"));
  EXPECT_TRUE(check().sound()) << check().summary();
}

// A run killed while it shows its result leaves the files as they are at that moment: nothing of
// them may spoil the next reorganization (a draft's journal left behind was replayed into the
// next draft, which then failed with system error 1022).
TEST_F(Reorganize, AKillAtTheResultLeavesNothingForTheNextReorganization) {
  make_used_application();
  const auto before = catalogue();
  rebuild_on("C", false);
  run();
  ASSERT_TRUE(f.row_has(25, "REBUILT.  Press RETURN")) << row(25);
  EXPECT_FALSE(exists("BOOKS.REORG-DRAFT.T22J"));
  EXPECT_FALSE(exists("BOOKS.REORG-DRAFT.T22"));
  // The files as the kill leaves them, in an installation of their own.
  struct Next : test::ReorgFlow {
    void TestBody() override {}
  } next;
  next.app.reset();
  next.s.close_all_files();
  fs::copy(f.t.pf.home.path(), next.f.t.pf.home.path(),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  next.rebuild_on("C");
  next.run();
  EXPECT_EQ(next.status, 0) << next.s.end_message;
  EXPECT_TRUE(next.check().sound()) << next.check().summary();
  EXPECT_EQ(next.catalogue(), before);
}

// A draft and its journal left by an older run are no part of the next draft.
TEST_F(Reorganize, ALeftoverDraftJournalIsNeverReplayedIntoTheNewDraft) {
  make_used_application();
  const auto before = catalogue();
  // A whole unit for the draft's name: records that would make a new draft unsound.
  std::map<int, Text> unit;
  for (int r = 1; r <= 30; ++r) unit[r] = Text(256, static_cast<char>(r));
  std::ofstream(path("BOOKS.REORG-DRAFT.T22J"), std::ios::binary)
      << platform::Journal::unit_bytes(7, 0, 256, unit);
  rebuild_on("C");
  run();
  EXPECT_EQ(status, 0) << s.end_message;
  EXPECT_TRUE(check().sound()) << check().summary();
  EXPECT_EQ(catalogue(), before);
  EXPECT_FALSE(exists("BOOKS.REORG-DRAFT.T22J"));
}

TEST_F(Reorganize, GivingUpAtAPromptChangesNothingButTheMark) {
  struct Case {
    Text app;
    Text keys;           // up to the prompt
    const char* prompt;  // on row 24 then; empty for the work-drive field
    Text after;          // what the end asks for when the work drive is A
  };
  const Case cases[] = {
      {"BOOKS", "", "", ""},
      {"C:BOOKS", "\r", "Press RETURN to begin rebuild, else ESC...", ""},
      {"A:BOOKS", "\r", "Press RETURN to begin rebuild, else ESC...", "\r"},
      // The field at column 60 stands on the prompt's last dot.
      {"C:BOOKS", "A", "Mount Work Diskette in Drive A: and press RETURN else ESC..", "\r"},
      {"C:BOOKS", "B", "Mount Work Diskette in Drive B: and press RETURN else ESC..", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.app + " " + c.keys);
    install(c.app);
    app->add_thought(date_code(1990, 1, 5), {"a thought"});
    app->close();
    // A stamp other than 0 or two blanks is reset when ZARNR starts.
    {
      platform::RandomFile d(path("ZRN20.DB"), kDictionaryRecordLength);
      Text slot = d.read(kFirstAppSlot);
      put(slot, kAppStampPos, "XY");
      d.write(kFirstAppSlot, slot);
    }
    const std::string before = bytes_of(data_file());
    keys.type(c.keys);
    run();
    EXPECT_EQ(status, std::nullopt);
    if (*c.prompt) {
      EXPECT_TRUE(f.row_has(24, c.prompt)) << row(24);
    } else {
      EXPECT_EQ(f.t.pf.display.cursor_row(), 10);
      EXPECT_EQ(f.t.pf.display.cursor_col(), 44);
    }

    launcher_starts = 0;
    keys.type(c.keys + kEsc + c.after);
    run();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(launcher_starts, 1);
    EXPECT_EQ(bytes_of(data_file()), before);
    EXPECT_FALSE(exists("C:WORK.ORG"));
    EXPECT_FALSE(exists("A:WORK.ORG"));
    EXPECT_EQ(system_record().left_mark, 'C');
    platform::RandomFile d(path("ZRN20.DB"), kDictionaryRecordLength);
    EXPECT_EQ(mid(d.read(kFirstAppSlot), 63, 2), Text(2, '\0'));
  }
}

TEST_F(Reorganize, TheDriveOfTheApplicationIsProposedAndAnUnavailableOneAskedAgain) {
  install("C:BOOKS");
  app->add_thought(date_code(1990, 1, 5), {"a thought"});
  keys.type("Q");
  run();
  EXPECT_TRUE(f.row_has(24, "ERROR >>> Disk Requested is Not Available Please Change ID !"))
      << row(24);
  EXPECT_EQ(mid(f.t.pf.display.row_text(10), 44, 1), "C");  // proposed again
  EXPECT_EQ(f.t.pf.display.cursor_row(), 10);
  EXPECT_EQ(f.t.pf.display.cursor_col(), 44);
}

TEST_F(Reorganize, HelpOnTheWorkDriveComesFromTheFormDatabaseItOpenedItself) {
  app->add_thought(date_code(1990, 1, 5), {"a thought"});
  keys.key(platform::scan::kF1 + 9);
  run();
  EXPECT_TRUE(f.find_row("REORGANIZING: THE WORK DRIVE")) << row(3);
  keys.key(platform::scan::kF1 + 9);
  keys.type(kEsc);  // leaves help
  keys.type(kEsc);  // gives up
  run();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(launcher_starts, 1);
}

TEST_F(Reorganize, ADisketteWorkDriveIsMountedAndZarnsDisketteAskedBackAtTheEnd) {
  install("C:BOOKS");
  app->add_thought(date_code(1990, 1, 5), {"a thought"}, {{"AUTHOR", 'D', "TOLSTOY"}});
  const auto before = catalogue();
  keys.type("A\r");  // drive A, and the work diskette is in
  keys.type("\r");   // the result read
  run();
  EXPECT_EQ(status, std::nullopt);  // waits at the last prompt
  EXPECT_TRUE(f.row_has(24, "Mount ZARN diskette in Drive A (if applicable) and press RETURN.."))
      << row(24);
  EXPECT_TRUE(check().sound()) << check().summary();
  EXPECT_EQ(catalogue(), before);
  EXPECT_FALSE(exists("A:WORK.ORG"));
}

TEST_F(Reorganize, CategorizationsOfRemovedCategoriesAreDroppedAndCounted) {
  const int t = app->add_thought(
      date_code(1990, 1, 5), {"four categorizations"},
      {{"GONE", 'D', "X"}, {"AUTHOR", 'D', "TOLSTOY"}, {"LOST", 'C', "7"}, {"PAGES", 'C', "12"}});
  (void)t;
  app->forget_category("GONE");
  app->forget_category("LOST");
  const int author = app->category_number("AUTHOR"), pages = app->category_number("PAGES");
  rebuild_on("C", false);
  run();
  EXPECT_TRUE(f.row_has(24, "UNABLE TO RECOVER 2 CATEGORIZATIONS")) << row(24);
  EXPECT_GE(f.t.pf.sound.bells(), 1);
  auto ts = thoughts();
  ASSERT_EQ(ts.size(), 1u);
  EXPECT_EQ(ts[0].slots[0].category, author);
  EXPECT_EQ(ts[0].slots[1].category, pages);
  for (int i = 2; i < kSlotCount; ++i)
    EXPECT_EQ(ts[0].slots[static_cast<std::size_t>(i)].category, 0);
  EXPECT_TRUE(check().sound()) << check().summary();
  EXPECT_EQ(catalogue(),
            std::vector<std::string>{"01/05/1990 |four categorizations| AUTHOR=TOLSTOY PAGES=12"});
}

TEST_F(Reorganize, TextChainsAreCutAtTheFirstRecordThatFailsTheCheck) {
  // A text of fourteen lines: two in the thought record t, four in each of three continuation
  // records c1, c2, c3; and a deleted thought whose first continuation record is d1.
  struct Records {
    int t, c1, c2, d1;
  };
  struct Case {
    const char* what;
    std::function<void(test::AppBuilder&, const Records&)> damage;
    int lines_kept;
    int continuations;
  };
  const Case cases[] = {
      {"an emptied record in the middle", [](auto& a, auto& r) { a.poke(r.c2, 5, chr(255)); }, 6,
       1},
      {"a record of one empty line",
       [](auto& a, auto& r) {
         a.poke(r.c2, 5, Text{0, '\xFF'});
       },
       6, 1},
      {"a link to a deleted thought's record",
       [](auto& a, auto& r) { a.poke(r.c1, 3, int_text(r.d1)); }, 6, 1},
      {"a link past the end of the file",
       [](auto& a, auto& r) { a.poke(r.c1, 3, int_text(30000)); }, 6, 1},
      {"a link back into the chain", [](auto& a, auto& r) { a.poke(r.c2, 3, int_text(r.c1)); }, 10,
       2},
      {"a line that begins with character 255", [](auto& a, auto& r) { a.poke(r.c2, 6, chr(255)); },
       14, 3},
      {"a line that runs past its record", [](auto& a, auto& r) { a.poke(r.c2, 5, chr(254)); }, 6,
       1},
      {"damaged lines in the thought record",
       [](auto& a, auto& r) { a.poke(r.t, 73 + 61, chr(250)); }, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    install("BOOKS");
    Records r{};
    r.t = app->add_thought(date_code(1990, 1, 5), lines(1, 14));
    const int del = app->add_thought(date_code(1990, 1, 6), lines(50, 60));
    app->delete_thought(del);
    r.c1 = int_at(app->thought(r.t), kThoughtLinkPos);
    r.c2 = int_at(app->rm().read_raw(r.c1), kContinuationLinkPos);
    r.d1 = int_at(app->rm().read_raw(del), kThoughtLinkPos);
    c.damage(*app, r);
    std::vector<Text> expected = lines(1, c.lines_kept);
    if (c.lines_kept == 14) expected[6][0] = '\xFF';
    rebuild_on("C");
    run();
    ASSERT_EQ(status, 0);
    EXPECT_TRUE(check().sound()) << check().summary();
    auto& a = reopen();
    auto ts = thoughts();
    ASSERT_EQ(ts.size(), 1u);
    EXPECT_EQ(a.lines(ts[0].head), expected);
    EXPECT_EQ(records_of(0), c.continuations) << "continuation records of the new file";
  }
}

TEST_F(Reorganize, OnlyThoughtsReachTheNewFileAndItsIndexesHoldOneEntryEach) {
  make_used_application();
  // A run of the program gives the application its state records.
  app.reset();
  s.close_all_files();
  f.run();
  s.close_all_files();
  ASSERT_EQ(records_of(kAppStateFile), 2);
  rebuild_on("C");
  run();
  ASSERT_EQ(status, 0);
  EXPECT_EQ(records_of(kAppStateFile), 0);
  EXPECT_EQ(records_of(kAbandonedMark), 0);
  reopen();  // the category table of the new file
  auto ts = thoughts();
  ASSERT_EQ(ts.size(), 4u);
  std::vector<Text> dates, values[3];
  for (const auto& t : ts) {
    dates.push_back(int_hi_text(t.date) + int_text(t.head));
    for (const auto& slot : t.slots) {
      if (slot.category == 0) break;
      const int type = def_type(s.block.category_table[slot.category]);
      values[type - 'B'].push_back(
          chr(slot.category) + slot.value.substr(0, static_cast<std::size_t>(value_width(type))) +
          int_text(t.head));
    }
  }
  for (auto* v : {&dates, &values[0], &values[1], &values[2]}) std::sort(v->begin(), v->end());
  EXPECT_EQ(entries(kDateIndex), dates);
  EXPECT_EQ(entries(kDateValueIndex), values[0]);
  EXPECT_EQ(entries(kNumericValueIndex), values[1]);
  EXPECT_EQ(entries(kAlphaValueIndex), values[2]);
  EXPECT_TRUE(check().sound()) << check().summary();
}

TEST_F(Reorganize, GoesOnIntoTheLauncherWhichGivesTheApplicationFreshState) {
  make_used_application();
  real_launcher = true;
  rebuild_on("C");
  run();
  EXPECT_EQ(status, std::nullopt);  // the main menu waits for a key
  EXPECT_EQ(f.running, ModuleKind::M);
  EXPECT_TRUE(f.row_has(1, "BOOKS")) << row(1);
  EXPECT_TRUE(f.find_row("MAIN MENU")) << row(3);
  s.close_all_files();
  ASSERT_EQ(records_of(kAppStateFile), 2);
  platform::RandomFile file(data_file(), 256);
  const DataFileHeader header = DataFileHeader::parse(file.read(1).substr(0, kRecordLength));
  const HeaderEntry* e = header.find(kAppStateFile);
  ASSERT_NE(e, nullptr);
  AppStatePart1 state = AppStatePart1::parse(file.read(e->first).substr(0, kRecordLength));
  EXPECT_EQ(state.date_from, kNoDate);
  EXPECT_EQ(state.current_thought, 0);
  EXPECT_TRUE(check().sound()) << check().summary();
}

}  // namespace
}  // namespace zarn
