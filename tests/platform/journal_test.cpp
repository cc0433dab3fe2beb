// Held writes and the journal beside a record file: a committed unit reaches the file whole, a
// torn one never does, a file without a journal is the plain file, and the sync setting syncs
// what it promises; failures and power cuts from the file layer leave either unit, never a mix.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/dos.h"
#include "platform/file_layer.h"
#include "platform/journal.h"
#include "tests/support/test_platform.h"

namespace zarn::platform {
namespace {

namespace fs = std::filesystem;
constexpr int kLen = 16;

Text rec(char c) { return Text(kLen, c); }

// The unit's checksum is the CRC-32 of zip and PNG over everything before it: journals written by
// earlier runs stay readable. Records of every length cross the eight-byte steps at each offset.
TEST(JournalUnit, ChecksumIsTheStandardCrc32) {
  auto reference = [](std::string_view bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
      c ^= b;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
  };
  ASSERT_EQ(reference("123456789"), 0xCBF43926u);
  for (int len : {1, 7, 8, 9, 255, 256}) {
    std::map<int, Text> records;
    for (int r = 1; r <= 3; ++r) {
      Text t;
      for (int i = 0; i < len; ++i) t += static_cast<char>((r * 131 + i * 7) & 0xFF);
      records[r * 5] = t;
    }
    const std::string u = Journal::unit_bytes(0xA5C3F00Du, 2, len, records);
    std::uint32_t stored = 0;
    for (int i = 3; i >= 0; --i)
      stored =
          (stored << 8) | static_cast<unsigned char>(u[u.size() - 4 + static_cast<std::size_t>(i)]);
    EXPECT_EQ(stored, reference(std::string_view(u).substr(0, u.size() - 4)))
        << "record length " << len;
  }
}

struct JournalTest : ::testing::Test {
  test::TempDir home;
  fs::path file = home.path() / "DATA.T22";

  void TearDown() override { file_layer::disarm(); }

  std::string bytes(const fs::path& p) const { return test::file_contents(p); }
  void put(const fs::path& p, std::string_view b) const { std::ofstream(p, std::ios::binary) << b; }
  // Four records "aaaa...", "bbbb...", ... as the file before every unit.
  std::string base() const { return rec('a') + rec('b') + rec('c') + rec('d'); }
  // The file after the unit {2: X, 5: Y}: record 2 replaced, record 5 added.
  std::string after() const { return rec('a') + rec('X') + rec('c') + rec('d') + rec('Y'); }
  std::map<int, Text> unit() const { return {{2, rec('X')}, {5, rec('Y')}}; }
  void commit_unit(SyncMode mode) {
    RandomFile f(file, kLen);
    f.hold_writes(mode);
    for (const auto& [r, t] : unit()) f.write(r, t);
    f.commit();
  }
};

TEST_F(JournalTest, ACompleteUnitIsReplayedByteForByteAndATornOneIsDropped) {
  const std::string whole = Journal::unit_bytes(7, 0, kLen, unit());
  const std::string second = Journal::unit_bytes(7, 1, kLen, {{1, rec('Z')}});
  std::string bad_crc = whole;
  bad_crc.back() = static_cast<char>(bad_crc.back() ^ 1);
  std::string bad_record = whole;
  bad_record[30] = 'Q';
  const struct {
    const char* what;
    std::string journal;
    std::string want;
  } cases[] = {
      {"a whole unit", whole, after()},
      {"two units in order", whole + second, rec('Z') + after().substr(kLen)},
      {"cut in its head", whole.substr(0, 10), base()},
      {"cut in a record", whole.substr(0, 40), base()},
      {"without its commit mark", whole.substr(0, whole.size() - 8), base()},
      {"a wrong checksum", bad_crc, base()},
      {"a record changed after it was summed", bad_record, base()},
      {"a whole unit, then a torn one", whole + second.substr(0, second.size() - 1), after()},
      {"a unit of another emptying after it",
       whole + Journal::unit_bytes(8, 1, kLen, {{1, rec('Z')}}), after()},
      {"a unit out of sequence", Journal::unit_bytes(7, 1, kLen, unit()), base()},
  };
  for (const auto& c : cases) {
    put(file, base());
    put(journal_path(file), c.journal);
    RandomFile f(file, kLen);
    EXPECT_EQ(bytes(file), c.want) << c.what;
    EXPECT_FALSE(fs::exists(journal_path(file))) << c.what;
  }
}

TEST_F(JournalTest, AFileWithoutAJournalIsThePlainFile) {
  put(file, base());
  {
    RandomFile f(file, kLen);
    EXPECT_EQ(f.replayed_units(), 0);
    EXPECT_EQ(f.read(2), rec('b'));
  }
  EXPECT_EQ(bytes(file), base());
  // Held writes are read back before they are committed, and the file is the plain file after.
  for (SyncMode mode : {SyncMode::Off, SyncMode::Normal, SyncMode::Full}) {
    put(file, base());
    {
      RandomFile f(file, kLen);
      f.hold_writes(mode);
      for (const auto& [r, t] : unit()) f.write(r, t);
      EXPECT_EQ(f.read(5), rec('Y'));
      EXPECT_EQ(f.records(), 5);
      EXPECT_EQ(bytes(file), base()) << "nothing reaches the file before the commit";
      f.commit();
      EXPECT_EQ(bytes(file), after());
    }
    EXPECT_EQ(bytes(file), after());
    EXPECT_FALSE(fs::exists(journal_path(file)));
  }
  // Writes not committed are dropped.
  put(file, base());
  {
    RandomFile f(file, kLen);
    f.hold_writes(SyncMode::Normal);
    f.write(1, rec('Z'));
  }
  EXPECT_EQ(bytes(file), base());
}

TEST_F(JournalTest, ASecondOpeningLeavesTheJournalToTheFileThatUsesIt) {
  put(file, base());
  {
    RandomFile owner(file, kLen);
    owner.hold_writes(SyncMode::Normal);
    owner.write(2, rec('X'));
    owner.commit();
    ASSERT_TRUE(fs::exists(journal_path(file)));
    RandomFile look(file, kLen);  // a check of the same file while it is in use
    EXPECT_EQ(look.replayed_units(), 0);
    EXPECT_EQ(look.read(2), rec('X'));
    EXPECT_TRUE(fs::exists(journal_path(file)));
  }
  EXPECT_FALSE(fs::exists(journal_path(file)));
  EXPECT_EQ(bytes(file), rec('a') + rec('X') + rec('c') + rec('d'));
}

TEST_F(JournalTest, TheSyncSettingSyncsWhatItPromises) {
  // Syncs of one commit, of a second one, and of closing the file. The first commit makes the
  // journal, and its folder is synced so that the journal's name lasts as its units do.
  const struct {
    SyncMode mode;
    long commit, second, close;
  } cases[] = {
      {SyncMode::Off, 0, 0, 0},
      {SyncMode::Normal, 2, 1, 1},  // the journal at each commit; the file once, at the end
      {SyncMode::Full, 3, 2, 0},    // the journal, then the file, at each commit
  };
  for (const auto& c : cases) {
    put(file, base());
    file_layer::arm({});
    {
      RandomFile f(file, kLen);
      f.hold_writes(c.mode);
      f.write(2, rec('X'));
      f.commit();
      EXPECT_EQ(file_layer::counts().syncs, c.commit) << static_cast<int>(c.mode);
      f.write(3, rec('W'));
      f.commit();
      EXPECT_EQ(file_layer::counts().syncs, c.commit + c.second) << static_cast<int>(c.mode);
    }
    EXPECT_EQ(file_layer::counts().syncs, c.commit + c.second + c.close)
        << static_cast<int>(c.mode);
  }
}

// A power cut loses the names its folder never made lasting (the model drops every file created
// since its folder was synced). A new data file and its new journal sync their folder, so that a
// step committed in them outlasts the cut; with syncing off nothing is promised and the new file
// is lost.
TEST_F(JournalTest, ANewFileKeepsItsNameThroughAPowerCutOnceItsStepIsCommitted) {
  for (SyncMode mode : {SyncMode::Normal, SyncMode::Full, SyncMode::Off}) {
    SCOPED_TRACE(static_cast<int>(mode));
    fs::remove(file);
    fs::remove(journal_path(file));
    // The first commit writes the journal and the record; the second's journal write is the cut.
    file_layer::arm(file_layer::FaultPlan::power_cut_at(3, 1));
    try {
      RandomFile f(file, kLen);
      f.hold_writes(mode);
      f.write(2, rec('X'));
      f.commit();
      f.write(3, rec('W'));
      f.commit();
      ADD_FAILURE() << "no power cut";
    } catch (const file_layer::PowerCut&) {
    }
    file_layer::disarm();
    if (mode == SyncMode::Off) {
      EXPECT_FALSE(fs::exists(file));
      continue;
    }
    ASSERT_TRUE(fs::exists(file));
    RandomFile reopened(file, kLen);
    EXPECT_EQ(reopened.read(2), rec('X'));
  }
}

TEST_F(JournalTest, AFailedWriteOrSyncLeavesTheUnitWholeOrAbsent) {
  // A commit here is 3 writes (journal, record 2, record 5) and up to 2 syncs.
  for (file_layer::Op op : {file_layer::Op::Write, file_layer::Op::Sync})
    for (int error : {ENOSPC, EIO})
      for (long n = 1; n <= 3; ++n) {
        put(file, base());
        file_layer::arm(file_layer::FaultPlan::fail_at(op, n, error));
        bool kept = false, failed = false;
        try {
          commit_unit(SyncMode::Full);
        } catch (const StepNotStored& e) {
          failed = true;
          kept = e.kept_in_journal;
          EXPECT_EQ(e.error, error);
          EXPECT_EQ(e.file, file);
        }
        file_layer::disarm();
        RandomFile reopened(file, kLen);
        const std::string got = bytes(file);
        if (failed) EXPECT_EQ(got, kept ? after() : base()) << static_cast<int>(op) << " " << n;
        else EXPECT_EQ(got, after());
      }
}

TEST_F(JournalTest, APowerCutLeavesAPrefixOfTheCommittedUnits) {
  // Three units; after the cut and the replay the file is the state after some number of them,
  // at least as many as had been committed when the power went (none lost with normal or full).
  const std::map<int, Text> units[] = {{{2, rec('X')}, {5, rec('Y')}},
                                       {{1, rec('P')}, {2, rec('Q')}},
                                       {{6, rec('R')}, {3, rec('S')}}};
  std::vector<std::string> states = {base()};
  {
    std::string s = base();
    for (const auto& u : units) {
      for (const auto& [r, t] : u) {
        const auto at = static_cast<std::size_t>((r - 1) * kLen);
        if (s.size() < at + kLen) s.resize(at + kLen, '\0');
        s.replace(at, kLen, t);
      }
      states.push_back(s);
    }
  }
  for (SyncMode mode : {SyncMode::Normal, SyncMode::Full})
    for (long n = 1; n <= 12; ++n)
      for (unsigned seed = 1; seed <= 8; ++seed) {
        put(file, base());
        file_layer::arm(file_layer::FaultPlan::power_cut_at(n, seed));
        std::size_t committed = 0;
        try {
          RandomFile f(file, kLen);
          f.hold_writes(mode);
          for (const auto& u : units) {
            for (const auto& [r, t] : u) f.write(r, t);
            f.commit();
            ++committed;
          }
        } catch (const file_layer::PowerCut&) {
        }
        file_layer::disarm();
        RandomFile reopened(file, kLen);
        const std::string got = bytes(file);
        const auto found = std::find(states.begin(), states.end(), got);
        ASSERT_NE(found, states.end())
            << "mode " << static_cast<int>(mode) << " cut at " << n << " seed " << seed;
        EXPECT_GE(static_cast<std::size_t>(found - states.begin()), committed)
            << "mode " << static_cast<int>(mode) << " cut at " << n << " seed " << seed;
      }
}

TEST_F(JournalTest, AFilePutInPlaceNeverMeetsTheJournalOfTheFileItReplaces) {
  const fs::path draft = home.path() / "WORK.ORG";
  // A failed rename leaves the target as it was; one that works takes the old file's journal away.
  for (bool fails : {true, false}) {
    put(file, base());
    put(draft, after());
    put(journal_path(file), Journal::unit_bytes(1, 0, kLen, {{1, rec('Z')}}));
    if (fails) file_layer::arm(file_layer::FaultPlan::fail_at(file_layer::Op::Rename, 1, EROFS));
    try {
      file_layer::put_in_place(draft, file);
      EXPECT_FALSE(fails);
    } catch (const DosError& e) {
      EXPECT_TRUE(fails);
      EXPECT_EQ(e.error, EROFS);
    }
    file_layer::disarm();
    RandomFile reopened(file, kLen);
    EXPECT_EQ(bytes(file), fails ? base() : after()) << fails;
  }
}

}  // namespace
}  // namespace zarn::platform
