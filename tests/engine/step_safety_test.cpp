// A store (thought, text chain, date key, categorizations with their value keys and use counts)
// reaches the application's file as one step: whatever write or sync of it fails, and wherever
// the power goes, the file opened again is sound and holds the thought wholly or not at all, with
// everything stored before it.
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>

#include "base/dates.h"
#include "engine/checker.h"
#include "engine/dictionary.h"
#include "kernel/system_error.h"
#include "platform/file_layer.h"
#include "tests/support/app_builder.h"
#include "tests/support/test_platform.h"

namespace zarn {
namespace {

namespace fs = std::filesystem;
using platform::file_layer::FaultPlan;
using platform::file_layer::Op;

const int kDate = date_code(1991, 3, 4);

struct StepSafety : ::testing::Test {
  test::TestPlatform pf;
  std::string base;  // the file with three thoughts stored

  fs::path file() const { return pf.dos.resolve("BOOKS.T22"); }
  std::string bytes() const { return test::file_contents(file()); }

  void SetUp() override {
    Session s(pf.platform());
    test::open_installation(s, "BOOKS");
    test::AppBuilder app(s);
    for (int i = 0; i < 3; ++i)
      app.add_thought(kDate, {"thought " + std::to_string(i)}, {{"AUTHOR", 'D', "TOLSTOY"}});
    app.close();
    s.close_all_files();
    base = bytes();
  }
  void TearDown() override { platform::file_layer::disarm(); }

  // Stores one more thought from the base file with the fault plan armed; true when the step
  // could not be stored.
  bool store(const FaultPlan& plan, platform::SyncMode mode = platform::SyncMode::Normal) {
    std::ofstream(file(), std::ios::binary | std::ios::trunc) << base;
    Session s(pf.platform());
    s.settings.sync = mode;
    test::open_installation(s, "BOOKS");
    test::AppBuilder app(s);
    platform::file_layer::arm(plan);
    bool failed = false;
    try {
      const Text long_line(200, 'x');
      app.add_thought(kDate, {long_line, long_line, "the last"},
                      {{"AUTHOR", 'D', "DICKENS"}, {"PAGES", 'C', "300"}});
      s.commit_step();
    } catch (const platform::StepNotStored&) {
      failed = true;
    } catch (const platform::file_layer::PowerCut&) {
      failed = true;
    }
    s.drop_all_files();
    platform::file_layer::disarm();
    return failed;
  }

  // The file as the next run finds it: its journal replayed, then checked.
  engine::CheckReport reopened() {
    platform::RandomFile(file(), 256);
    return engine::check_data_file(file(), engine::standard_description_set());
  }

  long store_writes() {
    store({});
    return platform::file_layer::counts().writes;
  }
};

TEST_F(StepSafety, AFailedWriteOrSyncNeverLeavesHalfAStore) {
  const long writes = store_writes();
  ASSERT_GE(writes, 3) << writes;  // the journal and the file's records at least
  for (Op op : {Op::Write, Op::Sync})
    for (int error : {ENOSPC, EIO})
      for (long n = 1; n <= (op == Op::Write ? writes : 2); ++n) {  // a store syncs at most twice
        const bool failed = store(FaultPlan::fail_at(op, n, error));
        const auto r = reopened();
        EXPECT_TRUE(r.sound()) << "op " << static_cast<int>(op) << " n " << n << ": "
                               << r.summary();
        EXPECT_TRUE(r.thoughts == 3 || r.thoughts == 4) << r.thoughts;
        if (!failed) {
          EXPECT_EQ(r.thoughts, 4);
        }
      }
}

TEST_F(StepSafety, APowerCutAtAnyWriteLeavesASoundFile) {
  const long writes = store_writes();
  for (auto mode : {platform::SyncMode::Normal, platform::SyncMode::Full})
    for (long n = 1; n <= writes; ++n)
      for (unsigned seed = 1; seed <= 4; ++seed) {
        store(FaultPlan::power_cut_at(n, seed), mode);
        const auto r = reopened();
        EXPECT_TRUE(r.sound()) << "cut at " << n << " seed " << seed << ": " << r.summary();
        EXPECT_TRUE(r.thoughts == 3 || r.thoughts == 4) << r.thoughts;
      }
}

TEST_F(StepSafety, ASystemErrorInTheMiddleOfAStepStoresNothingOfIt) {
  Session s(pf.platform());
  test::open_installation(s, "BOOKS");
  test::AppBuilder app(s);
  app.add_thought(kDate, {"half stored"}, {{"AUTHOR", 'D', "GOGOL"}});
  try {
    system_error(s, 6050, 69);
  } catch (const Transfer&) {
  }
  s.close_all_files();
  EXPECT_EQ(bytes(), base);
}

TEST(DictionaryCreation, AFailedSyncOrRenameLeavesNoDictionaryAndSaysWhy) {
  test::TestPlatform pf;
  for (const auto& [op, n] : {std::pair{Op::Sync, 1L}, std::pair{Op::Rename, 1L}}) {
    Session s(pf.platform());
    s.block.system_prefix = "ZRN";
    platform::file_layer::arm(FaultPlan::fail_at(op, n, ENOSPC));
    std::string message;
    try {
      engine::open_dictionary(s);
    } catch (const platform::DosError& e) {
      message = e.what();
      EXPECT_EQ(e.error, ENOSPC);
    }
    platform::file_layer::disarm();
    EXPECT_NE(message.find("cannot create the dictionary ZRN20.DB"), std::string::npos) << message;
    EXPECT_FALSE(fs::exists(pf.dos.resolve("ZRN20.DB")));
    // The next start makes it whole.
    engine::open_dictionary(s);
    EXPECT_TRUE(fs::exists(pf.dos.resolve("ZRN20.DB")));
    s.close_all_files();
    fs::remove(pf.dos.resolve("ZRN20.DB"));
  }
}

}  // namespace
}  // namespace zarn
