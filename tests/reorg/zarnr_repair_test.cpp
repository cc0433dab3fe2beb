// What the reorganizer does with damaged data, and with failures on the way: damage is repaired
// and counted, and a failure at any step leaves the application's file as it was.
#include <gtest/gtest.h>

#include "base/dates.h"
#include "engine/layouts.h"
#include "kernel/system_error.h"
#include "tests/reorg/reorg_flow.h"

namespace zarn {
namespace {

using namespace engine::layout;
using reorg::FileStep;
namespace fs = std::filesystem;

const int kDate = date_code(1990, 1, 5);

struct Repair : test::ReorgFlow {
  // The category index's entries by name, with their use counts.
  std::map<std::string, int> use_counts() {
    // Keyed by name, so two entries of one name would show as one, with the later count.
    std::map<std::string, int> out;
    for (const Text& e : entries(kCategoryIndex)) out[trimmed(def_name(e))] = def_uses(e);
    return out;
  }
  // Record r of the data file as it is on disk, once the step under way has ended.
  Text disk_record(int r) {
    s.commit_step();
    return platform::RandomFile(data_file(), 256).read(r).substr(0, kRecordLength);
  }
  int first_record_of(int object) {
    return DataFileHeader::parse(disk_record(1)).find(object)->first;
  }
};

TEST_F(Repair, DuplicateEntriesAreSkippedAndCounted) {
  app->add_thought(kDate, {"first"}, {{"ALPHA", 'D', "ONE"}});
  app->add_thought(kDate, {"second"}, {{"ALPHB", 'D', "TWO"}});
  const int twice = app->add_thought(kDate, {"twice"}, {{"AUTHOR", 'D', "TOLSTOY"}});
  // An older program left two definitions of one name, and one categorization in two slots.
  const int leaf = first_record_of(kCategoryIndex);
  const Text node = app->rm().read_raw(leaf);
  // find counts from 0 and poke from 1, hence the + 1. The new name is as long as the old, so
  // nothing else in the node moves.
  app->poke(leaf, static_cast<int>(node.find("ALPHB")) + 1, "ALPHA");
  app->poke(twice, kFirstSlotPos + kSlotLength,
            mid(app->thought(twice), kFirstSlotPos, kSlotLength));
  rebuild_on("C", false);
  run();
  // The categorization lost is that of "second", whose definition is now a repeated ALPHA and is
  // skipped. That definition is one duplicate; the second AUTHOR=TOLSTOY, which would make the
  // same index key for the same thought, is the other.
  EXPECT_TRUE(f.row_has(24, "UNABLE TO RECOVER 1 CATEGORIZATIONS   2 DUPLICATE ENTRIES SKIPPED"))
      << row(24);
  EXPECT_FALSE(f.find_row("SYSTEM ERROR"));
  EXPECT_TRUE(check().sound()) << check().summary();
  EXPECT_EQ(catalogue(),
            (std::vector<std::string>{"01/05/1990 |first| ALPHA=ONE", "01/05/1990 |second|",
                                      "01/05/1990 |twice| AUTHOR=TOLSTOY AUTHOR=TOLSTOY"}));
  // Both AUTHOR slots stay in the thought and both count as uses, though the repeated index entry
  // was skipped.
  EXPECT_EQ(use_counts(), (std::map<std::string, int>{{"ALPHA", 1}, {"AUTHOR", 2}}));
}

TEST_F(Repair, UseCountsAreRecountedFromTheThoughts) {
  app->add_thought(kDate, {"one"}, {{"AUTHOR", 'D', "TOLSTOY"}});
  app->add_thought(kDate, {"two"}, {{"AUTHOR", 'D', "DICKENS"}, {"PAGES", 'C', "300"}});
  const int orphaned = app->add_thought(kDate, {"three"}, {{"ORPHAN", 'D', "X"}});
  const int gap = app->add_thought(kDate, {"four"}, {{"FIRST", 'D', "A"}, {"AFTER", 'D', "B"}});
  app->set_use_count("AUTHOR", 7);
  app->poke(orphaned, kFirstSlotPos, chr(0));  // ORPHAN keeps a count but has no use
  app->poke(gap, kFirstSlotPos, chr(0));       // AFTER now follows an empty slot
  rebuild_on("C", false);
  run();
  // Only the B behind the gap counts as lost: the slots of ORPHAN and FIRST were emptied above, so
  // no categorization is left in them to recover.
  EXPECT_TRUE(f.row_has(24, "UNABLE TO RECOVER 1 CATEGORIZATIONS")) << row(24);
  EXPECT_TRUE(check().sound()) << check().summary();
  // AUTHOR falls from the planted 7 to its two real uses; ORPHAN, FIRST and AFTER have none left
  // and drop out of the index.
  EXPECT_EQ(use_counts(), (std::map<std::string, int>{{"AUTHOR", 2}, {"PAGES", 1}}));
  EXPECT_EQ(catalogue(), (std::vector<std::string>{
                             "01/05/1990 |four|", "01/05/1990 |one| AUTHOR=TOLSTOY",
                             "01/05/1990 |three|", "01/05/1990 |two| AUTHOR=DICKENS PAGES=300"}));
}

TEST_F(Repair, ASlotKeepsTheValueItsIndexKeyIsMadeOf) {
  // Eight mantissa bytes of which a double keeps only 53 bits: shown and encoded again, the
  // value's last byte changes, and slot and key must change together.
  const int t = app->add_thought(kDate, {"a number"}, {{"PAGES", 'C', "3"}});
  // A slot is one category byte and then the value, so the value starts one further on.
  const int at = kFirstSlotPos + 1;
  Text stored = mid(app->thought(t), at, 8);
  stored[7] = '\x01';
  app->poke(t, at, stored);
  rebuild_on("C", false);
  run();
  EXPECT_TRUE(check().sound()) << check().summary();
  auto values = entries(kNumericValueIndex);
  ASSERT_EQ(values.size(), 1u);
  // The rebuild may renumber the thought, so the slot to compare is reached through the number in
  // the key and not through t.
  const ValueEntry v = ValueEntry::parse(values[0], value_width('C'));
  EXPECT_EQ(mid(app->thought(v.thought), at, 8), v.value);
  EXPECT_EQ(catalogue(), std::vector<std::string>{"01/05/1990 |a number| PAGES=3"});
}

TEST_F(Repair, AFailureAtAnyStepLeavesTheApplicationAsItWas) {
  struct Case {
    FileStep step;
    const char* what;
    // Called just before its step begins, so earlier steps have already left their files.
    std::function<void(test::ReorgFlow&)> fail;
    const char* row24;
  };
  const Case cases[] = {
      {FileStep::Copy, "the work drive is full",
       [](auto&) { throw platform::DosError("disk full"); },
       "ERROR >>> THE REBUILD STOPPED: disk full"},
      {FileStep::Build, "the disk fails after the copy",
       [](auto&) { throw platform::DosError("cannot write"); },
       "ERROR >>> THE REBUILD STOPPED: cannot write"},
      {FileStep::Build, "a system error while building",
       [](auto& r) { system_error(r.s, 6050, kThoughtFile); },
       "SYSTEM ERROR:  CODE = 6050   MR = 69"},
      {FileStep::Check, "the checker refuses the new file",
       [](auto& r) {
         // Spoils the finished draft between Build and Check, so that the real checker refuses it.
         platform::RandomFile draft(r.path("BOOKS.REORG-DRAFT.T22"), 256);
         draft.write(2, Text(1, '\x63'));
       },
       "ERROR >>> THE REBUILD STOPPED: the new file failed its check:"},
      {FileStep::Replace, "the rename fails",
       [](auto&) { throw platform::DosError("cannot rename"); },
       "ERROR >>> THE REBUILD STOPPED: cannot rename"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    install("BOOKS");
    app->add_thought(kDate, {"a thought"}, {{"AUTHOR", 'D', "TOLSTOY"}});
    // A deleted thought makes a rebuilt file differ from the old one, so the byte comparison would
    // show a replacement.
    const int gone = app->add_thought(kDate, {"gone"});
    app->delete_thought(gone);
    app->close();
    const std::string before = bytes_of(data_file());
    // run hands this to each reorganizer it makes, so the second run below fails at the same step.
    before_step = [&](FileStep k) {
      if (k == c.step) c.fail(*this);
    };
    // Without the last RETURN the script runs out at the message, which leaves rows 24 and 25 to
    // be looked at.
    rebuild_on("C", false);
    run();
    EXPECT_EQ(status, std::nullopt);  // the user reads what happened
    EXPECT_TRUE(f.row_has(24, c.row24)) << row(24);
    EXPECT_TRUE(f.row_has(25, "Nothing was changed: BOOKS.T22 is as it was.  Press RETURN.."))
        << row(25);
    EXPECT_EQ(bytes_of(data_file()), before);
    EXPECT_FALSE(exists("BOOKS.REORG-DRAFT.T22"));
    EXPECT_FALSE(exists("C:WORK.ORG"));

    // Once the message is answered, the run ends with status 1 and does not start the launcher;
    // the text is then in end_message.
    launcher_starts = 0;
    rebuild_on("C");
    run();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(launcher_starts, 0);
    EXPECT_NE(s.end_message.find("Nothing was changed: BOOKS.T22 is as it was."), std::string::npos)
        << s.end_message;
    EXPECT_EQ(bytes_of(data_file()), before);
  }
}

TEST_F(Repair, AnInterruptedReorganizationLeavesTheOriginalAndIsTidiedUpNextTime) {
  // Unrelated to the errors the reorganizer reports, so it passes out through run, which catches
  // only ScriptExhausted, as if the program had died.
  struct Crash {};
  app->add_thought(kDate, {"a thought"}, {{"AUTHOR", 'D', "TOLSTOY"}});
  app->delete_thought(app->add_thought(kDate, {"gone"}));
  app->close();
  const std::string before = bytes_of(data_file());
  const auto listed = catalogue();
  before_step = [](FileStep k) {
    if (k == FileStep::Replace) throw Crash{};
  };
  rebuild_on("C");
  EXPECT_THROW(run(), Crash);
  EXPECT_EQ(bytes_of(data_file()), before);
  EXPECT_TRUE(exists("BOOKS.REORG-DRAFT.T22"));
  EXPECT_TRUE(exists("C:WORK.ORG"));

  before_step = nullptr;
  // The crash came before the result was read, so the last RETURN is still queued; a new keyboard
  // keeps it out of the second run's prompts.
  keys = platform::ScriptKeyboard();
  rebuild_on("C");
  run();
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(exists("BOOKS.REORG-DRAFT.T22"));
  EXPECT_FALSE(exists("C:WORK.ORG"));
  EXPECT_TRUE(check().sound()) << check().summary();
  EXPECT_EQ(catalogue(), listed);
}

}  // namespace
}  // namespace zarn
