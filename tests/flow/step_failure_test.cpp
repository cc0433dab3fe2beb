// A step the disk refuses: the user is told which file and why, the application is opened again
// from what its file holds, the text of a new thought comes back with the next F1, and nothing
// stored before is lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fstream>

#include "base/dates.h"
#include "engine/checker.h"
#include "engine/layouts.h"
#include "kernel/module.h"
#include "platform/file_layer.h"
#include "tests/support/app_builder.h"
#include "tests/support/flow.h"

namespace zarn {
namespace {

using platform::file_layer::FaultPlan;
using platform::file_layer::Op;

struct StepFailure : ::testing::Test, test::Flow {
  void SetUp() override {
    test::open_installation(t.session, "BOOKS");
    {
      test::AppBuilder app(t.session);
      app.add_thought(date_code(1990, 1, 5), {"stored before"}, {{"AUTHOR", 'D', "TOLSTOY"}});
      app.close();
    }
    t.session.close_all_files();
    run();  // ZARN started: the main menu waits
  }
  void TearDown() override { platform::file_layer::disarm(); }

  // The file as it is while ZARN waits for a key: every step committed.
  engine::CheckReport check() {
    return engine::check_data_file(t.pf.dos.resolve("BOOKS.T22"),
                                   engine::standard_description_set());
  }
  void new_thought(std::string_view text) {
    keys().key(platform::scan::kF1);
    keys().type(text);
    keys().type("\x1b");
    keys().type("Y");
  }
};

TEST_F(StepFailure, ADiskFullDuringANewThoughtKeepsItsText) {
  int stored = 1;
  for (int error : {ENOSPC, EIO}) {
    SCOPED_TRACE(error);
    platform::file_layer::arm(FaultPlan::fail_at(Op::Write, 1, error, "BOOKS.T22J"));
    new_thought("MY NEW TEXT");
    run_from(ModuleKind::M);
    const std::string words = error == ENOSPC ? "DISK FULL" : "DISK ERROR";
    EXPECT_TRUE(
        row_has(24, "ERROR >>> " + words + " writing BOOKS.T22: the last step was not stored"))
        << t.row(24);
    EXPECT_TRUE(row_has(25, kTextKept)) << t.row(25);
    EXPECT_TRUE(row_has(2, "MAIN MENU") || find_row("Press a function key")) << t.row(2);
    EXPECT_EQ(check().thoughts, stored);
    EXPECT_TRUE(check().sound());
    // F1 brings the text back into the editor, and it is stored as it came back.
    platform::file_layer::disarm();
    keys().key(platform::scan::kF1);
    keys().type("\x1bY\x1b");
    run_from(ModuleKind::M);
    EXPECT_EQ(check().thoughts, ++stored);
    EXPECT_NE(t.session.block.current_thought.find("MY NEW TEXT"), Text::npos);
  }
}

// The step reached the journal whole, then the file's write failed: the step is completed when the
// file is opened again, which the launcher does at once. The new thought is stored: its text is
// not kept as well, so that storing it again would not make it twice.
TEST_F(StepFailure, ADiskErrorAfterTheJournalStoresTheThoughtOnceAndKeepsNoText) {
  platform::file_layer::arm(FaultPlan::fail_at(Op::Write, 1, EIO, "BOOKS.T22"));
  new_thought("IN THE JOURNAL");
  run_from(ModuleKind::M);
  EXPECT_TRUE(
      row_has(24, "ERROR >>> DISK ERROR writing BOOKS.T22: the last step is kept in its journal"))
      << t.row(24);
  EXPECT_FALSE(row_has(25, kTextKept)) << t.row(25);
  platform::file_layer::disarm();
  EXPECT_TRUE(t.session.kept_text.empty());
  EXPECT_EQ(check().thoughts, 2);
  EXPECT_TRUE(check().sound()) << check().summary();
  // F1 starts a new text.
  keys().key(platform::scan::kF1);
  run_from(ModuleKind::M);
  EXPECT_FALSE(row_has(3, "IN THE JOURNAL")) << t.row(3);
}

// Leaving ZARN syncs each file and removes its journal; when that fails, the run says so and ends
// with status 1 (it ended with 0 and no word). The journal kept completes the file next time.
TEST_F(StepFailure, AFailedSyncOrJournalRemovalWhileLeavingIsToldAndTheStatusIsNotZero) {
  struct Case {
    FaultPlan fault;
    const char* told;
  };
  const Case cases[] = {
      {FaultPlan::fail_at(Op::Sync, 1, EIO, "BOOKS.T22"), "cannot sync "},
      {FaultPlan::fail_at(Op::Remove, 1, EACCES, "BOOKS.T22J"), "cannot remove "},
  };
  int stored = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.told);
    new_thought("STORED BEFORE LEAVING");
    run_from(ModuleKind::M);
    ++stored;
    platform::file_layer::arm(c.fault);
    keys().key(platform::scan::kAltF1 + 8);  // Alt-F9: close and leave
    EXPECT_EQ(run_from(ModuleKind::M), 1);
    const std::string& said = t.session.end_message;
    EXPECT_NE(said.find(c.told), std::string::npos) << said;
    EXPECT_NE(said.find("is kept and completes it when it is opened again"), std::string::npos)
        << said;
    platform::file_layer::disarm();
    run();  // the next start: the journal is replayed
    EXPECT_EQ(check().thoughts, stored);
    EXPECT_TRUE(check().sound()) << check().summary();
  }
}

TEST_F(StepFailure, ADiskFullDuringCategorizingLeavesTheThoughtAndTheCategoriesAsStored) {
  // The new thought's step is stored (the journal's first write); categorizing's is not.
  platform::file_layer::arm(FaultPlan::fail_at(Op::Write, 2, ENOSPC, "BOOKS.T22J"));
  new_thought("CATEGORIZED LATER");
  keys().type("PUBLISHER\r");
  keys().type("A");
  keys().type("PENGUIN\r\rY");
  run_from(ModuleKind::M);
  EXPECT_TRUE(row_has(24, "ERROR >>> DISK FULL writing BOOKS.T22: the last step was not stored"))
      << t.row(24);
  EXPECT_FALSE(row_has(25, kTextKept)) << t.row(25);
  // The category table is the file's: AUTHOR only.
  const HandoverBlock& b = t.session.block;
  EXPECT_EQ(b.category_count, 1);
  EXPECT_EQ(b.category_table[1].substr(0, 6), "AUTHOR");
  const auto r = check();
  EXPECT_TRUE(r.sound()) << r.summary();
  EXPECT_EQ(r.thoughts, 2);
}

TEST_F(StepFailure, AFullApplicationIsToldOfBeforeAndRefusesTheThoughtKeepingItsText) {
  // Records used up to near the last record number, as thousands of thoughts stored and deleted
  // would have.
  auto set_high_water = [&](int hwm) {
    test::fill_with_deleted_thoughts(t.pf.dos.resolve("BOOKS.T22"), hwm);
  };
  set_high_water(31000);
  run();  // a new start
  EXPECT_TRUE(row_has(24, "BOOKS is nearly full (room for about 852 more thoughts): reorganize it"))
      << t.row(24);

  set_high_water(32740);
  run();
  const auto before = check();
  new_thought("ONE TOO MANY");
  run_from(ModuleKind::M);
  EXPECT_TRUE(row_has(24, "ERROR >>> BOOKS is full: reorganize it or start another application"))
      << t.row(24);
  EXPECT_TRUE(row_has(25, kTextKept)) << t.row(25);
  EXPECT_EQ(check().records, before.records);  // nothing written
  EXPECT_TRUE(check().sound()) << check().summary();
  keys().key(platform::scan::kF1);
  run_from(ModuleKind::M);
  EXPECT_TRUE(row_has(3, "ONE TOO MANY")) << t.row(3);
}

// A file full of live thoughts, as a long import leaves one: a reorganization would give nothing
// back, so the messages advise another application instead.
TEST_F(StepFailure, AFileFullOfLiveThoughtsIsToldToStartAnotherApplication) {
  // Thoughts of long texts, a record to each line, until `target` records are left.
  auto fill_to = [&](int target) {
    t.session.close_all_files();
    test::open_installation(t.session, "BOOKS");
    test::AppBuilder app(t.session);
    for (;;) {
      app.rm().select_file(engine::layout::kThoughtFile);
      const int left = app.rm().records_left();
      if (left <= target) break;
      app.add_thought(
          date_code(1990, 1, 5),
          std::vector<Text>(static_cast<std::size_t>(std::clamp(left - target - 4, 1, 400)),
                            Text(240, 'x')));
    }
    app.close();
    t.session.close_all_files();
  };
  fill_to(2000);
  run();  // a new start
  EXPECT_TRUE(row_has(24, "BOOKS is nearly full: about ")) << t.row(24);
  EXPECT_TRUE(row_has(24, " more thoughts; start another application")) << t.row(24);

  fill_to(20);
  run();
  new_thought("ONE TOO MANY");
  run_from(ModuleKind::M);
  EXPECT_TRUE(row_has(24, "ERROR >>> BOOKS is full even reorganized: start another application"))
      << t.row(24);
  EXPECT_TRUE(row_has(25, kTextKept)) << t.row(25);
  EXPECT_TRUE(check().sound()) << check().summary();
}

// The warning counts the thoughts left as the refusal does: while it says there is room for one,
// a one-line thought is stored; once it would be refused, the menu says the application is full
// (it said "room for about 32" and refused the next one-line thought).
TEST_F(StepFailure, TheWarningAndTheRefusalCountTheSameWay) {
  auto set_high_water = [&](int hwm) {
    test::fill_with_deleted_thoughts(t.pf.dos.resolve("BOOKS.T22"), hwm);
  };
  set_high_water(32767 - 65);  // 65 records left: a thought record and the room for its keys
  run();
  EXPECT_TRUE(row_has(24, "BOOKS is nearly full (room for about 1 more thoughts): reorganize it"))
      << t.row(24);
  new_thought("THE LAST ONE");
  run_from(ModuleKind::M);
  EXPECT_EQ(check().thoughts, 2);
  run();  // fewer than 65 records are left now
  EXPECT_TRUE(row_has(24, "BOOKS is full: reorganize it or start another application"))
      << t.row(24);
  new_thought("ONE TOO MANY");
  run_from(ModuleKind::M);
  EXPECT_TRUE(row_has(24, "ERROR >>> BOOKS is full: reorganize it or start another application"))
      << t.row(24);
}

// An exchange file of n thoughts, "IMPORTED 1" to "IMPORTED n", in the folder of drive C.
void write_exchange_file(const std::filesystem::path& file, int n) {
  std::ofstream out(file, std::ios::binary);
  for (int i = 1; i <= n; ++i)
    out << "NEW-THOUGHT: GENRE,A,G" << i % 7 << ";\r\nIMPORTED " << i << "\r\n";
}

TEST_F(StepFailure, ADiskFullDuringAnImportKeepsTheBatchesBefore) {
  write_exchange_file(t.pf.dos.resolve("C:MANY.TXT"), 250);
  // Each batch of 100 thoughts is one write to the journal: the second batch finds the disk full.
  platform::file_layer::arm(FaultPlan::fail_at(Op::Write, 2, ENOSPC, "BOOKS.T22J"));
  keys().key(platform::scan::kAltF1 + 5);  // im/export
  keys().type("I");
  keys().type("F");
  keys().type("C:MANY.TXT\r");
  keys().type("\r\r");
  run_from(ModuleKind::M);
  // The application is opened again from its file, on the main menu, with the message.
  EXPECT_TRUE(row_has(3, "MAIN MENU")) << t.row(3);
  EXPECT_TRUE(row_has(24, "ERROR >>> DISK FULL writing BOOKS.T22: the last step was not stored"))
      << t.row(24);
  const auto r = check();
  EXPECT_TRUE(r.sound()) << r.summary();
  EXPECT_EQ(r.thoughts, 1 + 100);
  // The category the first batch created is the file's, and so the table's.
  const HandoverBlock& b = t.session.block;
  EXPECT_EQ(b.category_count, 2);
  EXPECT_EQ(b.category_table[2].substr(0, 5), "GENRE");
}

// A thought stored, then the file filled to `left` records short of its last record number.
struct NearlyFull : StepFailure {
  void SetUp() override {
    StepFailure::SetUp();
    new_thought("A SHORT THOUGHT");
    keys().type("\x1b");  // no categorizing now
    run_from(ModuleKind::M);
    ASSERT_NE(t.session.block.current_thought.find("A SHORT THOUGHT"), Text::npos);
    test::fill_with_deleted_thoughts(t.pf.dos.resolve("BOOKS.T22"), 32767 - kLeft);
    before = check();
    ASSERT_TRUE(before.sound()) << before.summary();
  }
  static constexpr int kLeft = 3;
  engine::CheckReport before;
};

struct NearlyFullUpdate : NearlyFull {
  void longer_text() {
    keys().key(platform::scan::kF1 + 2);  // update
    for (int i = 0; i < 12; ++i)
      keys().type("A LINE OF SIXTY LETTERS OR SO, TYPED TO MAKE THE TEXT LONGER\r");
    keys().type("\x1bY");
  }
};

TEST_F(NearlyFullUpdate, ALongerTextIsRefusedWithNothingWritten) {
  longer_text();
  run_from(ModuleKind::M);
  EXPECT_TRUE(row_has(24, "ERROR >>> BOOKS is full: reorganize it or start another application"))
      << t.row(24);
  EXPECT_TRUE(row_has(25, "F3 (Update) brings it back into the editor")) << t.row(25);
  const auto after = check();
  EXPECT_TRUE(after.sound()) << after.summary();
  EXPECT_EQ(after.records, before.records);
  EXPECT_NE(t.session.block.current_thought.find("A SHORT THOUGHT"), Text::npos);
}

TEST_F(NearlyFullUpdate, TheRefusedTextComesBackWithTheNextUpdate) {
  longer_text();
  keys().key(platform::scan::kF1 + 2);
  run_from(ModuleKind::M);
  EXPECT_TRUE(row_has(1, "Mode:<EDIT>")) << t.row(1);
  EXPECT_TRUE(row_has(3, "A LINE OF SIXTY LETTERS OR SO")) << t.row(3);
  EXPECT_TRUE(row_has(14, "A LINE OF SIXTY LETTERS OR SO")) << t.row(14);
}

TEST_F(NearlyFull, AShortenedTextIsStillStored) {
  // Rewriting within the records the text has takes nothing more from the file.
  keys().key(platform::scan::kF1 + 2);
  keys().type("NOW ");  // over the first letters
  keys().type("\x1bY");
  run_from(ModuleKind::M);
  EXPECT_FALSE(row_has(24, "is full")) << t.row(24);
  EXPECT_NE(t.session.block.current_thought.find("NOW ORT THOUGHT"), Text::npos);
  EXPECT_TRUE(check().sound());
}

TEST_F(NearlyFull, CategorizingWithNewKeysIsRefusedWithNothingWritten) {
  keys().key(platform::scan::kF1 + 6);  // categorize
  keys().type("PUBLISHER\r");
  keys().type("A");
  keys().type("PENGUIN\r\rY");
  run_from(ModuleKind::M);
  EXPECT_TRUE(row_has(24, "ERROR >>> BOOKS is full: reorganize it or start another application"))
      << t.row(24);
  const HandoverBlock& b = t.session.block;
  EXPECT_EQ(b.category_count, 1);
  EXPECT_EQ(b.category_table[2], "");
  const auto after = check();
  EXPECT_TRUE(after.sound()) << after.summary();
  EXPECT_EQ(after.records, before.records);
}

}  // namespace
}  // namespace zarn
