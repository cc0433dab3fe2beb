// The reorganizer's file work on its own: which application it takes (and when it refuses), and
// the copy to the work file.
#include "reorg/work_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/dictionary.h"
#include "engine/layouts.h"
#include "tests/support/app_builder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_platform.h"

namespace zarn {
namespace {

using namespace engine::layout;
namespace fs = std::filesystem;

struct WorkFiles : ::testing::Test {
  test::TestSession t;
  fs::path home() const { return t.pf.home.path(); }
  void write_record(const fs::path& file, int reclen, int r, const Text& bytes) {
    platform::RandomFile f(file, reclen);
    f.write(r, bytes);
  }
  std::unique_ptr<platform::FileLock> other;  // another ZARN's lock
  // An installation with the application BOOKS (one thought) as its current application.
  void install() {
    t.session.reset();
    for (const char* f : {"ZRN20.DB", "BOOKS.T22", "ZARN-SCR.T22"}) fs::remove(home() / f);
    test::open_installation(t.session, "BOOKS");
    test::AppBuilder(t.session).add_thought(100, {"a thought"});
    t.session.close_all_files();
  }
};

TEST_F(WorkFiles, TheCurrentApplicationIsTakenOrTheRefusalSaysWhy) {
  struct Case {
    const char* what;
    std::function<void(WorkFiles&)> arrange;
    const char* refusal;  // a part of it; empty when BOOKS is taken
  };
  auto slot = [](WorkFiles& w, int record, const Text& bytes) {
    w.write_record(w.home() / "ZRN20.DB", 64, record, bytes);
  };
  const Case cases[] = {
      {"a sound application", [](WorkFiles&) {}, ""},
      {"no dictionary", [](WorkFiles& w) { fs::remove(w.home() / "ZRN20.DB"); },
       "has not been set up"},
      {"no current slot",
       [&](WorkFiles& w) {
         SystemRecord sys = SystemRecord::parse(Text(64, '\0'));
         slot(w, kSystemRecord, sys.bytes());
       },
       "there is no current application"},
      {"an empty slot",
       [&](WorkFiles& w) { slot(w, kFirstAppSlot, AppSlot::empty_slot().bytes()); },
       "there is no current application"},
      {"no data file", [](WorkFiles& w) { fs::remove(w.home() / "BOOKS.T22"); },
       "has no data file yet"},
      {"a drive that does not exist", [&](WorkFiles& w) { slot(w, kFirstAppSlot, "BOOKS   Q"); },
       "cannot be reached"},
      {"a file of another kind",
       [](WorkFiles& w) { w.write_record(w.home() / "BOOKS.T22", 256, 1, "not ours"); },
       "is not a ZARN data file"},
      {"a new application",
       [](WorkFiles& w) {
         fs::resize_file(w.home() / "BOOKS.T22", 256);
         w.write_record(w.home() / "BOOKS.T22", 256, 1, chr(22));
       },
       "holds nothing yet"},
      {"the screen-form database",
       [&](WorkFiles& w) {
         slot(w, kFirstAppSlot, "ZARN-SCR");
         fs::copy_file(w.home() / "BOOKS.T22", w.home() / "ZARN-SCR.T22");
       },
       "is the screen-form database"},
      {"a file another ZARN holds open",
       [](WorkFiles& w) {
         w.other =
             platform::FileLock::take(w.home() / "BOOKS.T22", platform::FileLock::Kind::Exclusive);
       },
       "BOOKS.T22 is open in another ZARN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    install();
    other.reset();
    c.arrange(*this);
    reorg::Target target = reorg::find_target(t.pf.dos);
    // A target taken holds its file: no other ZARN can open it while the rebuild runs.
    EXPECT_EQ(target.lock != nullptr, !*c.refusal);
    if (target.lock) {
      EXPECT_EQ(platform::FileLock::take(home() / "BOOKS.T22", platform::FileLock::Kind::Shared),
                nullptr);
    }
    if (*c.refusal) {
      EXPECT_NE(target.refusal.find(c.refusal), std::string::npos) << target.refusal;
    } else {
      EXPECT_EQ(target.refusal, "");
      EXPECT_EQ(target.app_name, "BOOKS");
      EXPECT_EQ(target.slot, kFirstAppSlot);
    }
  }
}

TEST_F(WorkFiles, TheCopyTakesEveryRecordAtItsOwnNumber) {
  // 250 records: two full batches and a part; the header's high-water mark says 240, but the
  // records past it are copied too, since a damaged header must not hide any.
  const fs::path from = home() / "FROM", to = home() / "TO";
  for (int r = 1; r <= 250; ++r) write_record(from, 256, r, "record " + std::to_string(r));
  write_record(from, 256, 1, chr(22) + chr(0) + int_text(0) + int_text(240));
  platform::RandomFile in(from, 256), out(to, 256);
  EXPECT_EQ(reorg::records_to_copy(in), 250);
  reorg::copy_records(in, out, reorg::records_to_copy(in));
  ASSERT_EQ(out.records(), 250);
  for (int r = 1; r <= 250; ++r) ASSERT_EQ(out.read(r), in.read(r)) << r;

  // A high-water mark above the file's end counts, and so does the ceiling of record numbers.
  write_record(from, 256, 1, chr(22) + chr(0) + int_text(0) + int_text(300));
  EXPECT_EQ(reorg::records_to_copy(in), 300);
  write_record(from, 256, 1, chr(22) + chr(0) + int_text(0) + int_text(-5));
  EXPECT_EQ(reorg::records_to_copy(in), 250);
}

}  // namespace
}  // namespace zarn

namespace zarn {
namespace {

// What interrupted reorganizations left is tidied at the next start: drafts, their journals and
// work files on every drive, unless another ZARN holds one; nothing else is touched.
TEST(Leftovers, DraftsJournalsAndWorkFilesGoUnlessSomeoneHoldsThem) {
  test::TempDir dir;
  const fs::path home = dir.path(), c = home / "C";
  fs::create_directories(c);
  platform::Dos dos(home, {{'C', c}});
  auto touch = [](const fs::path& p) { std::ofstream(p, std::ios::binary) << "x"; };
  const std::vector<fs::path> left = {home / "BOOKS.REORG-DRAFT.T22",
                                      home / "BOOKS.REORG-DRAFT.T22J", c / "WORK.ORG",
                                      c / "NOTES.REORG-DRAFT.T22J", home / "WORK.ORG"};
  const std::vector<fs::path> kept = {home / "BOOKS.T22", home / "BOOKS.T22J", c / "WORK.TXT",
                                      c / "HELD.REORG-DRAFT.T22", c / "HELD.REORG-DRAFT.T22J"};
  for (const auto& p : left) touch(p);
  for (const auto& p : kept) touch(p);
  // Another installation's reorganization is building HELD on the shared drive.
  const auto held =
      platform::FileLock::take(c / "HELD.REORG-DRAFT.T22", platform::FileLock::Kind::Exclusive);
  ASSERT_NE(held, nullptr);
  std::vector<fs::path> removed = reorg::tidy_leftovers(dos);
  std::sort(removed.begin(), removed.end());
  std::vector<fs::path> expected = left;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(removed, expected);
  for (const auto& p : left) EXPECT_FALSE(fs::exists(p)) << p;
  for (const auto& p : kept) EXPECT_TRUE(fs::exists(p)) << p;
}

}  // namespace
}  // namespace zarn
