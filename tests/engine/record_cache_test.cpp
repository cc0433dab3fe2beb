// The record cache of RecordIo: what it serves is always what the file holds, writes reach the
// file at once, and it never changes a byte the engine writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <random>

#include "engine/record_manager.h"
#include "platform/dos.h"
#include "tests/support/engine_fixture.h"

namespace zarn::engine {
namespace {

using test::EngineSession;

constexpr int kThought = 69;

// A thought record's start with a recognizable text.
Text thought(int r, const Text& text) {
  return int_text(r) + chr(0) + int_text(100) + Text(65, '\0') + int_text(0) + text;
}

int new_thought(RecordManager& rm, const Text& text) {
  rm.select_file(kThought);
  rm.allocate_record();
  int r = rm.rec_no;
  rm.rec_image = thought(r, text);
  rm.write_record();
  return r;
}

// An engine session that trusts its record cache (engine_options.trusts_caches), and its record manager.
struct RecordCache : ::testing::Test {
  EngineSession es;
  bool trusted = (es.trust_cache(true), true);
  RecordManager& rm = es.rm();
};

Text read_through(RecordManager& rm, int r) {
  rm.select_file(kThought);
  rm.read_record(r);
  return rm.rec_image;
}

// Record r of the main data file read with a file of its own, past the engine, once the step
// under way has ended.
Text on_disk(EngineSession& es, int r) {
  es.session.commit_step();
  platform::RandomFile f(es.path(es.main_file()), 256);
  return f.read(r);
}

TEST_F(RecordCache, WritesReachTheFileAtTheStepsEndAndReadsSeeThem) {
  int r = new_thought(rm, "first");
  EXPECT_EQ(on_disk(es, r).substr(72, 5), "first");
  EXPECT_EQ(read_through(rm, r).substr(72, 5), "first");
  // Overwritten after it was read (and cached): the file and the engine both have the new text.
  rm.rec_image = thought(r, "second");
  rm.write_record();
  EXPECT_EQ(on_disk(es, r).substr(72, 6), "second");
  EXPECT_EQ(read_through(rm, r).substr(72, 6), "second");
  EXPECT_EQ(rm.rec_image.substr(0, 72), thought(r, "").substr(0, 72));
  // What one manager of the session writes, another one alive on it reads.
  auto other = es.new_manager();
  read_through(*other, r);
  rm.rec_image = thought(r, "third.");
  rm.write_record();
  EXPECT_EQ(read_through(*other, r).substr(72, 6), "third.");
  // The record as read through the engine is the record on disk (bytes 3 on; 1-2 are its number).
  EXPECT_EQ(read_through(rm, r).substr(2), on_disk(es, r).substr(2, 253));
}

TEST_F(RecordCache, FileChangedBehindTheEngineIsSeen) {
  int r = new_thought(rm, "cached");
  ASSERT_EQ(read_through(rm, r).substr(72, 6), "cached");
  // Closing and opening the file again lets go of what was cached.
  rm.release();
  es.poke(es.main_file(), r, 73, "reopen");
  EXPECT_EQ(read_through(rm, r).substr(72, 6), "reopen");
  // Untrusted, every read goes to the file, and the records cached before are let go.
  es.trust_cache(false);
  es.poke(es.main_file(), r, 73, "plain!");
  EXPECT_EQ(read_through(rm, r).substr(72, 6), "plain!");
  es.trust_cache(true);
  es.poke(es.main_file(), r, 73, "again!");
  EXPECT_EQ(read_through(rm, r).substr(72, 6), "again!");
}

TEST_F(RecordCache, AReleasedFileStaysOpenWhileItIsTheSameFile) {
  const int r = new_thought(rm, "kept");
  const platform::RandomFile* open =
      es.session.files[static_cast<std::size_t>(es.block().current_slot)].get();
  rm.release();
  EXPECT_EQ(read_through(rm, r).substr(72, 4), "kept");
  EXPECT_EQ(es.session.files[static_cast<std::size_t>(es.block().current_slot)].get(), open)
      << "opened again";
  // Another file put in its place (as the reorganizer does) is opened afresh.
  rm.release();
  const auto path = es.path(es.main_file());
  std::filesystem::copy_file(path, path.string() + ".NEW");
  {
    std::fstream f(path.string() + ".NEW", std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(static_cast<std::streamoff>(r - 1) * 256 + 72);
    f.write("new!", 4);
  }
  std::filesystem::rename(path.string() + ".NEW", path);
  EXPECT_EQ(read_through(rm, r).substr(72, 4), "new!");
}

// What may happen to the main data file between its release and its next opening.
enum class Between { Nothing, NoLock, NoTrust, Replaced, StepDropped };

// Reads a thought cached before a release after opening the file again: how many of the reads
// went to the file, and the text read.
std::pair<long, Text> read_after_release(Between between) {
  EngineSession es;
  es.trust_cache(true);
  if (between != Between::NoLock)
    es.session.application_lock =
        es.session.dos().lock(es.main_file(), platform::FileLock::Kind::Exclusive);
  auto& rm = es.rm();
  const int r = new_thought(rm, "kept");
  read_through(rm, r);
  rm.release();
  const auto path = es.path(es.main_file());
  switch (between) {
    case Between::Nothing:
    case Between::NoLock: break;
    case Between::NoTrust: es.trust_cache(false); break;
    case Between::Replaced: {
      // Another file put in its place, as the reorganizer does.
      std::filesystem::copy_file(path, path.string() + ".NEW");
      std::filesystem::rename(path.string() + ".NEW", path);
      break;
    }
    case Between::StepDropped:
      // A step that wrote the thought again and was not stored (a system error ends it).
      rm.select_file(kThought);
      rm.read_record(r);
      rm.rec_image = thought(r, "lost");
      rm.write_record();
      es.session.discard_step();
      rm.release();
      break;
  }
  const long before = rm.records_read_from_file();
  const Text text = read_through(rm, r).substr(72, 4);
  return {rm.records_read_from_file() - before, text};
}

TEST_F(RecordCache, AReleasedFileKeepsItsRecordsWhileTheRunHoldsItsLock) {
  const struct {
    Between between;
    bool from_cache;
  } cases[] = {{Between::Nothing, true},
               {Between::NoLock, false},
               {Between::NoTrust, false},
               {Between::Replaced, false},
               {Between::StepDropped, false}};
  for (const auto& c : cases) {
    const auto [file_reads, text] = read_after_release(c.between);
    EXPECT_EQ(file_reads == 0, c.from_cache) << static_cast<int>(c.between) << ": " << file_reads;
    EXPECT_EQ(text, "kept") << static_cast<int>(c.between);
  }
}

TEST_F(RecordCache, ARecordChangedBehindAReleaseWithoutTheLockIsSeen) {
  // Nobody but the lock's holder writes the file; without the lock a write behind it is read.
  const int r = new_thought(rm, "kept");
  read_through(rm, r);
  rm.release();
  es.poke(es.main_file(), r, 73, "seen");
  EXPECT_EQ(read_through(rm, r).substr(72, 4), "seen");
}

TEST_F(RecordCache, StaysRightPastItsBound) {
  // A file of many records: what the cache lets go is read from the file again.
  std::vector<int> recs;
  for (int i = 0; i < 18000; ++i) recs.push_back(new_thought(rm, "n" + std::to_string(i) + "."));
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t i = 0; i < recs.size(); i += pass == 0 ? 1 : 7) {
      Text want = "n" + std::to_string(i) + ".";
      ASSERT_EQ(read_through(rm, recs[i]).substr(72, want.size()), want) << i;
    }
  EXPECT_EQ(on_disk(es, recs.back()).substr(72, 6), "n17999");
}

// Records are read in blocks: a read of one record brings its neighbours along, with the writes of
// the step under way among them, and a write or a dropped step is never hidden by a block read
// before it.
TEST_F(RecordCache, ABlockReadNeverServesARecordOlderThanItsLastWrite) {
  std::vector<int> recs;
  for (int i = 0; i < 200; ++i) recs.push_back(new_thought(rm, "old" + std::to_string(i % 10)));
  es.session.commit_step();
  rm.release();  // opened again: nothing kept of the records written
  // Written in the step under way before their block is read: the block holds the new text.
  rm.select_file(kThought);
  rm.rec_image = thought(recs[101], "new1");
  rm.write_record();
  EXPECT_EQ(read_through(rm, recs[100]).substr(72, 4), "old0");
  EXPECT_EQ(read_through(rm, recs[101]).substr(72, 4), "new1");
  // Written after the block was read: the block takes the write.
  rm.select_file(kThought);
  rm.rec_image = thought(recs[102], "new2");
  rm.write_record();
  EXPECT_EQ(read_through(rm, recs[102]).substr(72, 4), "new2");
  // A step dropped unstored: its writes leave the cache with it.
  es.session.discard_step();
  EXPECT_EQ(read_through(rm, recs[101]).substr(72, 4), "old1");
  EXPECT_EQ(read_through(rm, recs[102]).substr(72, 4), "old2");
  // A record past the end of the file read in a block before it was written.
  const long before = rm.records_read_from_file();
  const int fresh = new_thought(rm, "last");
  EXPECT_EQ(read_through(rm, fresh).substr(72, 4), "last");
  // A whole run of records read one after the other goes to the file a block at a time.
  for (int r : recs) read_through(rm, r);
  EXPECT_LE(rm.records_read_from_file() - before, 200 / 64 + 3);
}

// The same random index and text work with and without trusted caches leaves the same file, byte for byte.
std::string random_work(bool trust) {
  EngineSession es;
  es.trust_cache(trust);
  auto& rm = es.rm();
  std::mt19937 rng(5);
  for (int i = 0; i < 1500; ++i) {
    rm.select_file(68);
    rm.key_text = chr(1 + static_cast<int>(rng() % 3)) +
                  Text(12, static_cast<char>('A' + rng() % 26)) +
                  int_text(static_cast<int>(rng() % 400));
    int op = static_cast<int>(rng() % 6);
    if (op < 3) rm.insert_key();
    else if (op == 3) rm.delete_key();
    else if (op == 4) rm.find_key();
    else {
      rm.match_len = -1;
      rm.find_key();
      for (int n = 0; n < 20 && rm.rec_no == 1; ++n) rm.next_key();
    }
    if (i % 50 == 0) {
      int r = new_thought(rm, "text " + std::to_string(i));
      auto& b = es.block();
      for (int l = 1; l <= 12; ++l) b.pool[l] = Text(60, static_cast<char>('a' + l));
      b.text_first = 1;
      b.text_last = 12;
      rm.start_text = read_through(rm, r);
      rm.link_pos = 71;
      rm.text_pos = 73;
      rm.select_file(kThought);
      rm.write_text_lines();
      rm.rec_image = rm.start_text;
      rm.write_record();
    }
    if (i % 400 == 399) rm.release();
  }
  return es.file_bytes(es.main_file());
}

TEST_F(RecordCache, LeavesTheSameBytesAsReadingTheFile) {
  std::string plain = random_work(false);
  ASSERT_GT(plain.size(), 256u * 20);
  EXPECT_TRUE(random_work(true) == plain);
}

}  // namespace
}  // namespace zarn::engine
