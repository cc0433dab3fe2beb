/*
 * Drives the record manager against real data files and checks both sides of each operation: the
 * bytes on disk and the working state in the shared block (pool, slot table, field buffers). A
 * typical path selects an object by number, which loads its description and opens its data file,
 * then allocates a record, packs text lines from the pool into it and its continuation chain, and
 * reads them back. Operations take their inputs from manager and block fields rather than
 * arguments, so the helpers below set those fields before each call. Other tests cover value
 * encoding by type letter, description loading, the release differences between modules, and the
 * system errors raised when a limit or rule is broken.
 */
#include "engine/record_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

#include "base/dates.h"
#include "engine/engine_errors.h"
#include "engine/layouts.h"
#include "engine/object_descriptions.h"
#include "engine/value_coding.h"
#include "kernel/system_error.h"
#include "tests/support/engine_fixture.h"

namespace zarn::engine {
namespace {

using test::EngineSession;
using test::expect_system_error;

// An object number, not a file number: the object's records live in data file 22 (TEST.T22), its
// description sits at pool entry 512 + 69, and 69 is the byte that marks its records on disk.
constexpr int kThought = 69;
// The data-file header's first object entry.
constexpr int kFirstEntry = layout::DataFileHeader::entry_pos(0);

// The first 72 bytes of a thought record (record number r, no categorizations, no link).
Text thought_start(int r) {
  // The parts add up as 2 + 1 + 2 + 65 + 2 = 72. The last two bytes are the link to the first
  // continuation record, 0 for none, so packed text starts at byte 73.
  return int_text(r) + chr(0) + int_text(100) + Text(65, '\0') + int_text(0);
}

Text line_of(int len, char c) { return Text(static_cast<std::size_t>(len), c); }

// Writes lines into the thought record T through write-text-lines; returns the new T.
Text write_lines(EngineSession& es, const Text& t, const std::vector<Text>& lines) {
  // The pool is counted from 1 while the vector counts from 0, hence the i + 1 below. start_text
  // is both input and output: the write may set the link inside it, so callers must go on with the
  // returned image and not with the one they passed.
  auto& rm = es.rm();
  auto& b = es.block();
  for (std::size_t i = 0; i < lines.size(); ++i) b.pool[i + 1] = lines[i];
  b.text_first = 1;
  b.text_last = static_cast<int>(lines.size());
  rm.start_text = t;
  rm.link_pos = layout::kThoughtLinkPos;
  rm.text_pos = layout::kThoughtTextPos;
  rm.write_text_lines();
  return rm.start_text;
}

std::vector<Text> pool_lines(EngineSession& es, int first, int last) {
  std::vector<Text> out;
  for (int i = first; i <= last; ++i) out.push_back(es.block().pool[i]);
  return out;
}

// Starts from the record image it is given and not from the disk copy of the first record; just
// the continuation records come from the file.
std::vector<Text> read_lines(EngineSession& es, const Text& t, int limit) {
  auto& rm = es.rm();
  auto& b = es.block();
  rm.start_text = t;
  rm.link_pos = layout::kThoughtLinkPos;
  rm.text_pos = layout::kThoughtTextPos;
  b.text_first = 1;
  b.text_limit = limit;
  rm.read_text_lines();
  // When the limit stops the reading, text_last is limit + 1, one past the last line delivered, so
  // the smaller of the two is the real line count.
  return pool_lines(es, 1, std::min(b.text_last, limit));
}

// A thought record allocated and written with the given lines; returns its first record.
Text stored_thought(EngineSession& es, const std::vector<Text>& lines) {
  auto& rm = es.rm();
  rm.select_file(kThought);
  rm.allocate_record();
  Text t = write_lines(es, thought_start(rm.rec_no), lines);
  // Selected again because the text-line operations can leave cur_object at 0, as
  // RoundTripWithReleaseFlag checks, and the record must be written as object 69.
  rm.select_file(kThought);
  rm.rec_image = t;
  rm.write_record();
  return t;
}

// Selecting creates a file of one header record; the data records appear at the first allocation.
// The initial allocation of 10 prepares 11 records, 2 to 12: record 2 is handed out and 3 to 12
// form the free list.
TEST(RecordManager, NewFileGetsHeaderAndInitialAllocation) {
  EngineSession es(ModuleKind::O);
  es.set_description(22, data_file_description(22, 256, 10, 5));
  auto& rm = es.rm();
  std::vector<Text> creating;
  int extending = 0;
  rm.on_creating = [&](const Text& app) { creating.push_back(app); };
  rm.on_extending = [&] { ++extending; };

  rm.select_file(kThought);
  EXPECT_EQ(es.file_bytes("TEST.T22"), chr(22) + Text(255, '\0'));
  EXPECT_EQ(es.block().current_slot, 2);
  // The slot holds the pool index of the data file's description, 512 + 22 = 534, and not the bare
  // file number 22. A slot of 0 is free.
  EXPECT_EQ(es.block().slot_table[2], 512 + 22);
  // One byte less than the 256-byte record: the last byte on disk is not part of the buffer.
  EXPECT_EQ(es.block().field_buffer[2].size(), 255u);

  rm.allocate_record();
  EXPECT_EQ(rm.rec_no, 2);
  Text h = es.disk_record("TEST.T22", 1);
  EXPECT_EQ(byte_at(h, layout::kObjectPos), 22);
  EXPECT_EQ(int_at(h, layout::kFreeHeadPos), 3);    // free list: the rest of the run
  EXPECT_EQ(int_at(h, layout::kHighWaterPos), 12);  // high-water mark
  // The object's entry: one record, the first is 2.
  EXPECT_EQ(byte_at(h, kFirstEntry), 69);
  EXPECT_EQ(int_at(h, kFirstEntry + layout::kEntryCountOffset), 1);
  EXPECT_EQ(int_at(h, kFirstEntry + layout::kEntryFirstOffset), 2);
  // Each prepared record carries the number of the next free one at bytes 3 and 4, and record 12
  // ends the list with 0. Record 2 still has its link to 3, because allocating a record changes
  // the header and leaves the record's own bytes alone.
  for (int r = 2; r <= 12; ++r) {
    Text rec = es.disk_record("TEST.T22", r);
    EXPECT_EQ(rec, chr(22) + chr(0) + int_text(r < 12 ? r + 1 : 0) + Text(252, '\0')) << r;
  }
  EXPECT_EQ(es.file_bytes("TEST.T22").size(), 12u * 256);
  EXPECT_EQ(creating, std::vector<Text>{"TEST"});
  EXPECT_EQ(extending, 1);
}

// The same steps that fire both callbacks under module O fire neither under module M, although
// both are set. One counter serves the two, so a call to either fails the test.
TEST(RecordManager, OnlyZarnoShowsCreating) {
  EngineSession es(ModuleKind::M);
  auto& rm = es.rm();
  int calls = 0;
  rm.on_creating = [&](const Text&) { ++calls; };
  rm.on_extending = [&] { ++calls; };
  rm.select_file(kThought);
  rm.allocate_record();
  EXPECT_EQ(calls, 0);
}

// Walks the free list to its end before forcing an extension. Records 2 to 12 come out in
// ascending order, and taking record 12 stores its link, 0, as the new list head without growing
// the file.
TEST(RecordManager, FreeListOfOneThenExtension) {
  EngineSession es;
  es.set_description(22, data_file_description(22, 256, 10, 5));
  auto& rm = es.rm();
  rm.select_file(kThought);
  for (int want = 2; want <= 12; ++want) {
    rm.allocate_record();
    ASSERT_EQ(rm.rec_no, want);
  }
  Text h = es.disk_record("TEST.T22", 1);
  EXPECT_EQ(int_at(h, layout::kFreeHeadPos), 0);  // the last free record went: the list is empty
  EXPECT_EQ(int_at(h, layout::kHighWaterPos), 12);
  // With the list empty this call extends the file: 12 + 6 = 18 becomes the high-water mark, 13 is
  // returned and 14 heads the new free list. The object's count becomes 11 + 1 = 12.
  rm.allocate_record();
  EXPECT_EQ(rm.rec_no, 13);
  h = es.disk_record("TEST.T22", 1);
  EXPECT_EQ(int_at(h, layout::kFreeHeadPos), 14);
  EXPECT_EQ(int_at(h, layout::kHighWaterPos), 18);  // extension of 5 prepares 6 records
  EXPECT_EQ(int_at(h, kFirstEntry + layout::kEntryCountOffset), 12);
}

// Record numbers are stored as signed two-byte integers, so 32767 is the highest one possible. The
// extension near the end must be cut short there instead of running past it.
TEST(RecordManager, LastExtensionStopsAtRecord32767) {
  EngineSession es;
  auto& rm = es.rm();
  rm.select_file(kThought);
  rm.allocate_record();
  // Pretend the file has grown to record 32760 with an empty free list.
  Text h = es.disk_record("TEST.T22", 1);
  // An empty free list makes the next allocation extend from the altered high-water mark. Just the
  // header changes; the records up to 32760 are never created.
  set_int(h, layout::kFreeHeadPos, 0);
  set_int(h, layout::kHighWaterPos, 32760);
  es.poke("TEST.T22", 1, 1, h);
  for (int want = 32761; want <= 32767; ++want) {
    rm.allocate_record();
    ASSERT_EQ(rm.rec_no, want);
  }
  EXPECT_EQ(int_at(es.disk_record("TEST.T22", 1), layout::kHighWaterPos), 32767);
  // The list is empty again and the mark is at its top, so there is nothing left to hand out or
  // prepare.
  expect_system_error(es, err::kFileFull, kThought, [&] { rm.allocate_record(); });
}

TEST(RecordManager, WriteAndReadRecord) {
  EngineSession es;
  auto& rm = es.rm();
  rm.select_file(kThought);
  rm.allocate_record();
  int r = rm.rec_no;
  rm.rec_image = int_text(r) + "hello";
  rm.write_record();
  Text disk = es.disk_record("TEST.T22", r);
  // On disk the two bytes of the record number give way to the object number and a mark. The text
  // is padded with blanks to 255 bytes (2 + 5 + 248), and a zero byte fills the 256th.
  EXPECT_EQ(disk, chr(69) + chr(kRecordMark) + "hello" + Text(248, ' ') + Text(1, '\0'));
  rm.rec_image.clear();
  rm.read_record(r);
  // Reading puts the record number back in front, so an image that was read can be changed and
  // written again as it is. The field buffer keeps the object byte instead, with 0 in the place of
  // the mark.
  EXPECT_EQ(rm.rec_image, int_text(r) + "hello" + Text(248, ' '));
  EXPECT_EQ(es.block().field_buffer[2], chr(69) + chr(0) + "hello" + Text(248, ' '));

  // Read as the application-state file: the record is not one of its records.
  rm.select_file(73);
  // The record's first byte is 69 while the current object is 73, and that mismatch raises the
  // error. It reports 73, the object doing the reading.
  std::string row = test::system_error_of(es, [&] { rm.read_record(r); });
  EXPECT_EQ(row, "SYSTEM ERROR:  CODE = 6050   MR = 73  -  Refer to Message Manual");
}

TEST(RecordManager, ReadFirstRecord) {
  EngineSession es;
  auto& rm = es.rm();
  rm.select_file(73);
  // An object without records is not an error: the answer is record number -1.
  rm.read_first_record();
  EXPECT_EQ(rm.rec_no, -1);
  rm.allocate_record();
  int first = rm.rec_no;
  rm.rec_image = int_text(first) + "state";
  rm.write_record();
  // A second record must not displace the first: the header entry goes on naming the record
  // allocated first.
  rm.allocate_record();
  rm.read_first_record();
  EXPECT_EQ(rm.rec_no, first);
  // The bytes after the record number.
  EXPECT_EQ(mid(rm.rec_image, layout::kRecordNumberPos + 2, 5), "state");
}

// Release closes the data file under every module, but what stays in memory differs. M keeps the
// index root and height, O clears both and leaves the cached nodes, and R clears both and empties
// the node cache too.
TEST(RecordManager, ReleaseVariants) {
  for (ModuleKind m : {ModuleKind::M, ModuleKind::O, ModuleKind::R}) {
    EngineSession es(m);
    auto& rm = es.rm();
    auto& b = es.block();
    rm.select_file(65);
    rm.key_text = "ALPHA";
    rm.insert_key();
    // A reference and not a copy, so the checks after release see what release did to the
    // description itself.
    const Text& d = b.pool[512 + 65];
    ASSERT_GT(int_at(d, layout::description_pos::kRoot), 0);
    // The description stores the cache position relative to pool entry 676; adding that base gives
    // the pool index of the first entry reserved for this object.
    int cache = byte_at(d, layout::description_pos::kNodeCacheOffset) + 676;
    ASSERT_FALSE(b.pool[cache + 1].empty());
    rm.release();
    EXPECT_FALSE(es.session.files[2]);
    EXPECT_EQ(b.slot_table[2], 0);
    EXPECT_EQ(byte_at(b.pool[512 + 22], layout::description_pos::kOpenFileNumber), 0);
    EXPECT_EQ(int_at(d, layout::description_pos::kRoot) > 0, m == ModuleKind::M);
    EXPECT_EQ(byte_at(d, layout::description_pos::kHeight) > 0, m == ModuleKind::M);
    EXPECT_EQ(b.pool[cache + 1].empty(), m == ModuleKind::R);
    // Selecting again opens the file again and finds the key.
    rm.select_file(65);
    rm.key_text = "ALPHA";
    // The key must be found whatever release left behind: where the root was cleared, it has to be
    // determined again from the file.
    rm.find_key();
    EXPECT_EQ(rm.rec_no, 1);
  }
}

TEST(RecordManager, NoFreeFileNumber) {
  EngineSession es;
  auto& rm = es.rm();
  auto& b = es.block();
  // Marks file numbers 2, 3 and 4 as taken. A data file needs one of these, so the select fails
  // when it comes to opening the file.
  b.slot_table[2] = b.slot_table[3] = b.slot_table[4] = 1;
  expect_system_error(es, err::kNoFileNumber, 69, [&] { rm.select_file(kThought); });
}

// A packed line is a length byte followed by its text. The thought record holds such lines from
// byte 73 to 254, which is 182 bytes, and byte 255 is needed for the end mark.
TEST(TextLines, ExactlyTheThoughtRecordsRoom) {
  EngineSession es;
  // 91 + 91 bytes of packed lines: exactly 182, no continuation record.
  Text t = stored_thought(es, {line_of(90, 'a'), line_of(90, 'b')});
  EXPECT_EQ(int_at(t, layout::kThoughtLinkPos), 0);
  EXPECT_EQ(t.size(), 255u);
  EXPECT_EQ(byte_at(t, layout::kRecordLength), layout::kEndOfLines);
  // 91 + 92: the second line starts a continuation record.
  Text u = stored_thought(es, {line_of(90, 'a'), line_of(91, 'b')});
  int r = int_at(u, layout::kThoughtLinkPos);
  ASSERT_GT(r, 0);
  // A line is never split between records. The second line moves as a whole, and the end mark
  // stands right after the first, at 73 + 91 = 164.
  EXPECT_EQ(byte_at(u, layout::kThoughtTextPos + 91), layout::kEndOfLines);
  Text cont = es.disk_record("TEST.T22", r);
  // A continuation record starts with a zero byte, the object number and its own two-byte link, so
  // its lines begin at byte 5. Here the first is the length byte 91, and the end mark follows at 5
  // + 92 = 97.
  EXPECT_EQ(mid(cont, 1, layout::kContinuationTextPos),
            Text(1, '\0') + chr(69) + int_text(0) + chr(91));
  EXPECT_EQ(byte_at(cont, layout::kContinuationTextPos + 92), layout::kEndOfLines);
  EXPECT_EQ(read_lines(es, u, 500), (std::vector<Text>{line_of(90, 'a'), line_of(91, 'b')}));
}

// The lengths run 0, 37, 74 and so on modulo 242, giving 120 different values up to 241. They
// include an empty line, whose length byte 0 must not be taken for the end of the text, and lines
// too long for the thought record's 182 bytes.
TEST(TextLines, RoundTripWithReleaseFlag) {
  EngineSession es;
  std::vector<Text> lines;
  for (int i = 0; i < 120; ++i)
    lines.push_back(line_of((i * 37) % 242, static_cast<char>('A' + i % 26)));
  auto& rm = es.rm();
  rm.select_file(kThought);
  rm.allocate_record();
  // The flag makes the write empty each pool entry it has stored. It holds for one write and is
  // cleared by it, so it must be set again for the next.
  rm.release_flag = true;
  Text t = write_lines(es, thought_start(rm.rec_no), lines);
  EXPECT_FALSE(rm.release_flag);
  EXPECT_EQ(es.block().text_first, 1);
  for (int i = 1; i <= 120; ++i) EXPECT_TRUE(es.block().pool[i].empty());
  EXPECT_EQ(read_lines(es, t, 500), lines);
  EXPECT_TRUE(rm.continuation.empty());
  EXPECT_EQ(es.block().text_last, 120);
  EXPECT_EQ(rm.cur_object, 0);  // following the links turned the object check off
}

// A packed line takes 101 bytes, so one fits the thought record's 182 bytes and two fit a
// continuation record: 1 + 9 * 2 = 19 lines. Rewriting with fewer lines must keep the whole chain
// linked, ready for later growth.
TEST(TextLines, ShorterTextEmptiesButKeepsOldRecords) {
  EngineSession es;
  std::vector<Text> lines(19, line_of(100, 'x'));
  Text t = stored_thought(es, lines);
  // One line in the thought record, two in each of nine continuation records.
  std::vector<int> chain;
  for (int r = int_at(t, layout::kThoughtLinkPos); r != 0;
       r = int_at(es.disk_record("TEST.T22", r), layout::kContinuationLinkPos))
    chain.push_back(r);
  ASSERT_EQ(chain.size(), 9u);
  int hwm = int_at(es.disk_record("TEST.T22", 1), layout::kHighWaterPos);

  auto& rm = es.rm();
  rm.select_file(kThought);
  // The first line goes into the thought record and the other two into chain[0]. The eight records
  // behind it are left without lines.
  Text u = write_lines(es, t, {line_of(100, 'a'), line_of(100, 'b'), line_of(100, 'c')});
  EXPECT_EQ(int_at(u, layout::kThoughtLinkPos), chain[0]);
  // Nothing allocated.
  EXPECT_EQ(int_at(es.disk_record("TEST.T22", 1), layout::kHighWaterPos), hwm);
  for (std::size_t i = 1; i < chain.size(); ++i) {
    Text rec = es.disk_record("TEST.T22", chain[i]);
    EXPECT_EQ(byte_at(rec, layout::kContinuationTextPos), layout::kEndOfLines) << i;  // emptied
    // Still linked.
    EXPECT_EQ(int_at(rec, layout::kContinuationLinkPos), i + 1 < chain.size() ? chain[i + 1] : 0)
        << i;
  }
  EXPECT_EQ(read_lines(es, u, 500),
            (std::vector<Text>{line_of(100, 'a'), line_of(100, 'b'), line_of(100, 'c')}));

  // Growing again reuses the kept records before allocating.
  Text v = write_lines(es, u, lines);
  EXPECT_EQ(int_at(es.disk_record("TEST.T22", 1), layout::kHighWaterPos), hwm);
  // All nineteen lines fill the same nine records again, which works because the emptied ones were
  // never unlinked.
  EXPECT_EQ(read_lines(es, v, 500), lines);
}

// A text_last below text_first means there is nothing to write. This differs from writing a
// shorter text: the old lines stay, no record is touched, and the release flag is cleared all the
// same.
TEST(TextLines, NoLinesChangeNothing) {
  EngineSession es;
  Text t = stored_thought(es, std::vector<Text>(10, line_of(100, 'x')));
  std::string before = es.file_bytes("TEST.T22");
  auto& rm = es.rm();
  rm.select_file(kThought);
  rm.release_flag = true;
  es.block().text_first = 1;
  es.block().text_last = 0;
  rm.start_text = t;
  rm.link_pos = layout::kThoughtLinkPos;
  rm.text_pos = layout::kThoughtTextPos;
  rm.write_text_lines();
  EXPECT_EQ(rm.start_text, t);
  EXPECT_FALSE(rm.release_flag);
  EXPECT_EQ(es.file_bytes("TEST.T22"), before);
}

// When the pool limit is reached, the reader keeps the rest of the record in continuation,
// together with the place where it stopped, so that reading can go on without starting over.
TEST(TextLines, LimitReachedAndResumed) {
  EngineSession es;
  std::vector<Text> lines;
  for (int i = 0; i < 25; ++i) lines.push_back(line_of(50, static_cast<char>('a' + i)));
  Text t = stored_thought(es, lines);
  // Three lines fit the thought record, four each continuation record: the limit of 10 stops in
  // the second continuation record, a limit of 2 in the thought record itself.
  for (int limit : {10, 2}) {
    auto& rm = es.rm();
    auto& b = es.block();
    std::vector<Text> got = read_lines(es, t, limit);
    // One more than the limit tells the caller that lines are left over; a complete reading gives
    // the true last line instead.
    EXPECT_EQ(b.text_last, limit + 1);
    EXPECT_EQ(got, std::vector<Text>(lines.begin(), lines.begin() + limit));
    ASSERT_GE(rm.continuation.size(), 2u);
    // Byte 1 is the position of the next unread line. With limit 10, 3 + 4 lines come from the
    // first two records and 3 from the next, so it is 5 + 3 * 51 = 158; with limit 2 it is 73 + 2
    // * 51 = 175. Byte 2 is that line's length, 50.
    int q = byte_at(rm.continuation, 1);
    EXPECT_EQ(
        q, limit == 10 ? layout::kContinuationTextPos + 3 * 51 : layout::kThoughtTextPos + 2 * 51);
    EXPECT_EQ(byte_at(rm.continuation, 2), 50);

    // Just the limit is raised before resuming. The lines already read keep their pool entries and
    // the rest follow them, so entries 1 to 25 hold the whole text in order.
    b.text_limit = 500;
    rm.resume_text_lines();
    EXPECT_EQ(b.text_last, 25);
    EXPECT_TRUE(rm.continuation.empty());
    EXPECT_EQ(pool_lines(es, 1, 25), lines);
  }
}

// A continuation record that starts with the end mark stops the reading even when its link leads
// on. This is what lets a shortened text keep its emptied records in the chain.
TEST(TextLines, EmptySecondContinuationRecordEndsTheText) {
  EngineSession es;
  std::vector<Text> lines(9, line_of(100, 'x'));
  Text t = stored_thought(es, lines);
  int r1 = int_at(t, layout::kThoughtLinkPos);
  int r2 = int_at(es.disk_record("TEST.T22", r1), layout::kContinuationLinkPos);
  // A third record follows.
  ASSERT_NE(int_at(es.disk_record("TEST.T22", r2), layout::kContinuationLinkPos), 0);
  // Overwrites the first length byte of the second continuation record. One line from the thought
  // record and two from the first continuation record remain: 3 of 9.
  es.poke("TEST.T22", r2, layout::kContinuationTextPos, Text(1, '\xFF'));
  EXPECT_EQ(read_lines(es, t, 500), std::vector<Text>(3, line_of(100, 'x')));
  EXPECT_TRUE(es.rm().continuation.empty());
}

TEST(TextLines, TextPositionMustBeLinkPlusTwoOrZero) {
  EngineSession es;
  auto& rm = es.rm();
  rm.select_file(kThought);
  es.block().pool[1] = "x";
  // One line is queued so that the write has work to do and the position rule is what stops it.
  es.block().text_first = es.block().text_last = 1;
  rm.start_text = thought_start(2);
  rm.link_pos = layout::kThoughtLinkPos;
  rm.text_pos = layout::kThoughtTextPos + 1;
  expect_system_error(es, err::kTextPosition, kThought, [&] { rm.write_text_lines(); });
}

// The five lines pack to 5 * 61 = 305 bytes, more than one record holds, so the chain has at least
// two records even though the first record takes no text.
TEST(TextLines, ContinuationOnlyText) {
  // Text position 0: the lines go only into the chain of the link at position p.
  EngineSession es;
  auto& rm = es.rm();
  rm.select_file(kThought);
  rm.allocate_record();
  Text t = thought_start(rm.rec_no);
  for (int i = 1; i <= 5; ++i) es.block().pool[i] = line_of(60, 'k');
  es.block().text_first = 1;
  es.block().text_last = 5;
  rm.start_text = t;
  rm.link_pos = layout::kThoughtLinkPos;
  rm.text_pos = 0;
  rm.write_text_lines();
  Text u = rm.start_text;
  // Of the 72 bytes of the first record, just the two link bytes may differ; the expected value
  // takes those from the result and the rest from the input.
  EXPECT_EQ(mid(u, 1, layout::kThoughtLinkPos + 1),
            mid(t, 1, layout::kThoughtLinkPos - 1) + mid(u, layout::kThoughtLinkPos, 2));
  EXPECT_GT(int_at(u, layout::kThoughtLinkPos), 0);
  rm.start_text = u;
  // Reading must use the same text position as the write: 0 makes it go straight to the link
  // instead of looking for lines in the first record.
  rm.text_pos = 0;
  es.block().text_first = 1;
  es.block().text_limit = 500;
  rm.read_text_lines();
  EXPECT_EQ(pool_lines(es, 1, es.block().text_last), std::vector<Text>(5, line_of(60, 'k')));
}

// Packed, the second line needs 250 bytes, and since lines are not split, not even an empty
// continuation record can take it. The short line before it shows that the length is tested for
// later lines too.
TEST(TextLines, LineTooLongForAnyRecord) {
  EngineSession es;
  auto& rm = es.rm();
  rm.select_file(kThought);
  rm.allocate_record();
  Text t = thought_start(rm.rec_no);
  expect_system_error(es, err::kLineTooLong, kThought, [&] {
    write_lines(es, t, {line_of(10, 'a'), line_of(249, 'b')});
  });
}

// Type D is padded with blanks to 12 characters, C is an eight-byte number and B a two-byte date.
// Text that is no number is stored as eight zero bytes and shown as empty, so the typed text is
// lost without an error. An empty date has a stored form of its own.
TEST(ValueCodingOperations, ByContentType) {
  EngineSession es;
  auto& rm = es.rm();
  struct Case {
    char t;
    const char* display;
    Text stored;
    const char* shown;
  } cases[] = {
      {'D', "BOOKS", "BOOKS       ", "BOOKS       "},
      {'C', "1E+30", encode_number(1E+30), "1E+30"},
      {'C', "-2.5", encode_number(-2.5), "-2.5"},
      {'C', "abc", Text(8, '\0'), ""},
      {'B', "03/31/1983", Text("\x30\x51", 2), "03/31/1983"},
      {'B', "", Text("\x00\x3E", 2), ""},
  };
  for (const auto& c : cases) {
    rm.type_letter = c.t;
    rm.display_text = c.display;
    rm.validate_flag = 0;
    rm.encode_value();
    EXPECT_EQ(rm.stored_value, c.stored) << c.display;
    // Replaced by junk so that the check below can pass just when decoding really sets the text.
    rm.display_text = "junk";
    rm.decode_value();
    EXPECT_EQ(rm.display_text, c.shown) << c.display;
  }
}

// With validation on, the checker either returns the text to use or nothing. Nothing sets
// value_invalid and leaves stored_value as it was; a returned text replaces display_text and is
// what gets encoded, here 3/4/83 becoming 03/04/1983.
TEST(ValueCodingOperations, ValidatedDateGoesThroughTheCallback) {
  EngineSession es;
  auto& rm = es.rm();
  rm.type_letter = 'B';
  rm.validate_flag = 1;
  rm.stored_value = "kept";
  // Without a checker the text is taken as typed.
  rm.display_text = "03/31/1983";
  rm.encode_value();
  EXPECT_EQ(rm.stored_value, Text("\x30\x51", 2));

  rm.check_date = [](const Text& typed, const Text& reference) -> std::optional<Text> {
    if (typed == "13") return std::nullopt;
    EXPECT_EQ(reference, "12/25/1982");
    return Text("03/04/1983");
  };
  rm.date_reference = "12/25/1982";
  rm.stored_value = "kept";
  rm.display_text = "13";
  rm.encode_value();
  EXPECT_TRUE(rm.value_invalid);
  // The earlier value survives a rejected date, so callers must test value_invalid before they use
  // stored_value.
  EXPECT_EQ(rm.stored_value, "kept");
  rm.display_text = "3/4/83";
  rm.encode_value();
  EXPECT_FALSE(rm.value_invalid);
  EXPECT_EQ(rm.display_text, "03/04/1983");
  EXPECT_EQ(rm.stored_value, encode_date_value(date_code(1983, 3, 4)));
}

// Type F has no value of its own, and the modules differ in how they take it: R encodes and
// decodes it to empty text, O only decodes it, and M stops with an error on decoding. The errors
// carry object 0 because no file has been selected.
TEST(ValueCodingOperations, LetterFPerModule) {
  {
    EngineSession es(ModuleKind::R);
    auto& rm = es.rm();
    rm.type_letter = 'F';
    rm.display_text = "x";
    rm.encode_value();
    EXPECT_EQ(rm.stored_value, "");
    rm.decode_value();
    EXPECT_EQ(rm.display_text, "");
  }
  {
    EngineSession es(ModuleKind::O);
    auto& rm = es.rm();
    rm.type_letter = 'F';
    rm.display_text = "x";
    rm.decode_value();
    EXPECT_EQ(rm.display_text, "");
    expect_system_error(es, err::kEncodeType, 0, [&] { rm.encode_value(); });
  }
  {
    EngineSession es(ModuleKind::M);
    auto& rm = es.rm();
    rm.type_letter = 'F';
    expect_system_error(es, err::kDecodeType, 0, [&] { rm.decode_value(); });
    rm.type_letter = 'X';
    expect_system_error(es, err::kEncodeType, 0, [&] { rm.encode_value(); });
  }
}

TEST(Descriptions, LoadedOnceWithNodeCacheReserved) {
  EngineSession es;
  auto& rm = es.rm();
  auto& b = es.block();
  rm.select_file(65);
  const Text& d = b.pool[512 + 65];
  ASSERT_EQ(d.size(), 34u);
  EXPECT_EQ(byte_at(d, layout::description_pos::kObject), 65);
  EXPECT_EQ(byte_at(d, layout::description_pos::kFileId), 22);
  // First entry 677 = 676 + 1.
  EXPECT_EQ(byte_at(d, layout::description_pos::kNodeCacheOffset), 1);
  // pool_bounds[3] is the last entry reserved so far. Object 65 takes seven entries, 677 to 683,
  // and object 69 then takes one, 684, which is why its offset is 8.
  EXPECT_EQ(b.pool_bounds[3], 676 + 7);  // 6 levels + the current entry
  rm.select_file(69);
  EXPECT_EQ(byte_at(b.pool[512 + 69], layout::description_pos::kNodeCacheOffset), 8);
  EXPECT_EQ(b.pool_bounds[3], 676 + 8);
  rm.select_file(65);  // nothing more reserved
  EXPECT_EQ(b.pool_bounds[3], 676 + 8);
  // Data file: the file number it is open on.
  EXPECT_EQ(byte_at(b.pool[512 + 22], layout::description_pos::kOpenFileNumber), 2);
}

TEST(Descriptions, NodeCacheZoneExhausted) {
  EngineSession es;
  auto& rm = es.rm();
  es.block().pool_bounds[3] = 735;  // 5 entries left; object 65 needs 7
  rm.select_file(69);
  // Object 69 has taken one of the five entries, so four remain for the seven needed. The error
  // names 69, the object still current while the description of 65 is being loaded.
  expect_system_error(es, err::kCacheFull, 69, [&] { rm.select_file(65); });
}

TEST(Descriptions, ZarnrHaltsOnALoadAfterPreloading) {
  EngineSession es(ModuleKind::R);
  auto& rm = es.rm();
  rm.preload_description(22, false);
  for (int n = 64; n <= 73; ++n) rm.preload_description(n, true);
  // From here on, selecting an object whose description is not yet in the pool is an error. Object
  // 80 was not preloaded, and the error names 71, the object selected before it.
  rm.descriptions_locked = true;
  rm.select_file(71);  // preloaded: fine
  EXPECT_EQ(rm.cur_object, 71);
  expect_system_error(es, err::kDescriptionLocked, 71, [&] { rm.select_file(80); });
}

TEST(Descriptions, WorkingPositionsStartEmpty) {
  // Whatever stale working bytes a dictionary record holds, the loaded copy starts without them.
  EngineSession es;
  Text d = index_description(65, 22, 255, 32, 12, 6);
  // Stale values like these would describe an index state that does not belong to this session, so
  // a root of 999 must not survive the load.
  set_int(d, layout::description_pos::kRoot, 999);
  set_byte(d, layout::description_pos::kLeafCursor, 50);
  set_byte(d, layout::description_pos::kHeight, 3);
  es.set_description(65, d);
  auto& rm = es.rm();
  rm.select_file(65);
  const Text& c = es.block().pool[512 + 65];
  EXPECT_EQ(int_at(c, layout::description_pos::kRoot), 0);
  EXPECT_EQ(byte_at(c, layout::description_pos::kLeafCursor), 0);
  EXPECT_EQ(byte_at(c, layout::description_pos::kHeight), 0);
}

// A second data file open on the session after the first: the saved-text file NOTES.SAV, opened
// by another record manager, which leaves current_slot on it.
std::unique_ptr<RecordManager> open_saved_text_file(EngineSession& es) {
  // The name and the file id must be set before open_file, which works from them. The new manager
  // shares the session's block with the first, so opening its file moves current_slot for both;
  // the caller owns the manager.
  es.block().aux_file_name = "NOTES.SAV";
  auto other = es.new_manager();
  other->file_id = kSavedTextFileId;
  other->open_file();
  return other;
}

TEST(RecordManager, ReleaseClosesTheCurrentObjectsOwnFile) {
  for (ModuleKind m : {ModuleKind::M, ModuleKind::O, ModuleKind::R}) {
    EngineSession es(m);
    auto& rm = es.rm();
    rm.select_file(kThought);
    // Taken before the second file is opened, because current_slot names the other file
    // afterwards. Release has to find its file through the object's description and not through
    // current_slot.
    const int own = es.block().current_slot;
    auto other = open_saved_text_file(es);
    const int saved = es.block().current_slot;
    ASSERT_NE(own, saved);
    rm.release();
    EXPECT_FALSE(es.session.files[static_cast<std::size_t>(own)])
        << "module " << static_cast<int>(m);
    EXPECT_EQ(es.block().slot_table[own], 0);
    EXPECT_TRUE(es.session.files[static_cast<std::size_t>(saved)])
        << "module " << static_cast<int>(m);
    EXPECT_NE(es.block().slot_table[saved], 0);
  }
}

TEST(RecordManager, AWriteToAFileThatIsNotTheObjectsIsRefused) {
  // A write never reaches a file that is not the current object's data file as that file is
  // named now. Allocation and index updates open the object's own file first, so only a file
  // renamed behind them (the application changed without a release) is refused for them; the
  // plain writes are refused as well when another manager moved current_slot to its file.
  using Write = std::function<void(RecordManager&, int)>;
  const Write write_record = [](RecordManager& rm, int r) {
    rm.rec_image = thought_start(r);
    rm.write_record();
  };
  const Write write_raw = [](RecordManager& rm, int r) { rm.write_raw(r, "raw"); };
  const Write allocate = [](RecordManager& rm, int) { rm.allocate_record(); };
  const Write insert = [](RecordManager& rm, int) {
    rm.key_text = "KEY1";
    rm.insert_key();
  };
  // The other file opened (and its header written) in a step of its own.
  const std::function<std::unique_ptr<RecordManager>(EngineSession&)> opened =
      [](EngineSession& es) {
        auto rm = open_saved_text_file(es);
        // A system error discards the writes of the current step. Committing here puts the new
        // file's header on disk first, so its size can be checked after the refused write.
        es.session.commit_step();
        return rm;
      };
  const std::function<std::unique_ptr<RecordManager>(EngineSession&)> renamed =
      [](EngineSession& es) {
        // Just the name changes: the old file stays open under its file number, and the mismatch
        // is what the write must notice. There is no second manager to return.
        es.block().app_name = "OTHER";
        return std::unique_ptr<RecordManager>();
      };
  struct Case {
    const char* what;
    int object;
    Write write;
    std::function<std::unique_ptr<RecordManager>(EngineSession&)> cause;
  };
  const Case cases[] = {
      {"write-record after another file was opened", kThought, write_record, opened},
      {"a raw write after another file was opened", kThought, write_raw, opened},
      {"write-record after a rename", kThought, write_record, renamed},
      {"a raw write after a rename", kThought, write_raw, renamed},
      {"allocate-record after a rename", kThought, allocate, renamed},
      {"insert-key after a rename", 71, insert, renamed},
  };
  for (const auto& c : cases) {
    EngineSession es(ModuleKind::O);
    auto& rm = es.rm();
    rm.select_file(kThought);
    rm.allocate_record();
    const int r = rm.rec_no;
    // Makes the case's object current, since the expected error text names it: 71 for the insert
    // and 69 for the others.
    rm.select_file(c.object);
    const std::string before = es.file_bytes(es.main_file());
    auto other = c.cause(es);
    EXPECT_EQ(system_error_of(es, [&] { c.write(rm, r); }),
              system_error_text(err::kForeignFile, c.object))
        << c.what;
    EXPECT_TRUE(es.file_bytes(es.main_file()) == before) << c.what << ": the file was changed";
    if (other) {
      // 256 bytes is the header record alone, so no record of the refused write reached the other
      // file.
      EXPECT_EQ(es.file_bytes("NOTES.SAV").size(), 256u)
          << c.what << ": the other file was written";
    }
  }
}
}  // namespace
}  // namespace zarn::engine

namespace zarn::engine {
namespace {

TEST(RecordManager, HeaderWithoutRoomForAnotherObject) {
  EngineSession es;
  auto& rm = es.rm();
  rm.select_file(69);
  rm.allocate_record();
  // Leaves off the last byte of the 256-byte disk record, so that the header is changed and put
  // back as its 255 data bytes.
  Text h = es.disk_record("TEST.T22", 1).substr(0, layout::kRecordLength);
  // 49 objects: the header is full.
  for (int i = 1; i < 49; ++i) set_byte(h, layout::DataFileHeader::entry_pos(i), 100 + i);
  es.poke("TEST.T22", 1, 1, h);
  rm.select_file(71);
  rm.read_first_record();
  EXPECT_EQ(rm.rec_no, -1);
  // Reading from an object without an entry succeeds with -1, but the description's root is set to
  // -2 in this full header. The error comes just when a record has to be allocated.
  EXPECT_EQ(int_at(es.block().pool[512 + 71], layout::description_pos::kRoot), -2);
  expect_system_error(es, err::kHeaderFull, 71, [&] { rm.allocate_record(); });
  rm.select_file(69);
  rm.allocate_record();  // an object with an entry still gets records
  EXPECT_GT(rm.rec_no, 2);
}

TEST(RecordManager, ReleaseWithAFileNumberAbove4) {
  EngineSession es(ModuleKind::O);
  auto& rm = es.rm();
  rm.select_file(69);
  // Release closes the file number its data file's description names.
  HandoverBlock& b = es.block();
  // File numbers for data files end at 4. Release takes the number from this description and not
  // from the slot table, so the changed value reaches the close and is refused there.
  set_byte(b.pool[b.descriptor_base() + 22], layout::description_pos::kOpenFileNumber, 5);
  expect_system_error(es, err::kCloseNumber, 69, [&] { rm.release(); });
}

}  // namespace
}  // namespace zarn::engine
