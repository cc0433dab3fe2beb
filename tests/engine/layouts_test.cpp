/*
 * Checks that every on-disk record layout can be parsed and written back without changing a byte,
 * and that the parsed fields hold the right values. One table of hand-made records feeds the
 * tests: the round-trip test runs each record through its own parse-and-write function, and the
 * field tests pick records from the same table by index. Byte positions count from 1 throughout.
 * Further tests cover the limits of packed text lines, damaged records that must give a fault
 * text, and the in-place accessors, which must agree with the parsed layouts.
 */
#include "engine/layouts.h"

#include <gtest/gtest.h>

#include <functional>

#include "base/dates.h"

namespace zarn::engine::layout {
namespace {

// A record of len bytes of fill with the given pieces put at their positions.
Text record(std::size_t len, char fill, std::initializer_list<std::pair<int, Text>> pieces) {
  // The fill shows through wherever no piece is put, so a layout that loses or normalises its
  // unused bytes fails the round trip. Pieces are written in the order given, and a later one
  // would overwrite an earlier one at the same position.
  Text r(len, fill);
  for (const auto& [pos, s] : pieces) put(r, pos, s);
  return r;
}

// Takes numeric codes so that zero bytes can be part of the text; a string literal would end at
// the first one when converted.
Text bytes_of(std::initializer_list<int> codes) {
  Text t;
  for (int c : codes) t += chr(c);
  return t;
}

// Hand-made records of every layout; each must come back byte for byte.
struct RoundTrip {
  const char* name;
  Text rec;
  // Parses the record and serialises the result. A layout that needs facts from outside the
  // record, such as an entry length or a value width, gets them as constants inside the function.
  std::function<Text(std::string_view)> again;
};

// The field tests use fixed indexes into this list, for example 7 for the thought record and 14
// for the category definition. Add new records at the end, or those indexes point at other
// layouts. Some records carry leftovers behind their live data ("kept", "stale", "stale entry"),
// which must survive the round trip too.
std::vector<RoundTrip> round_trips() {
  const Text nul12(12, '\0');
  // Packed as a length byte before each line and 255 after the last: 11 + 1 + 6 + 1 = 19 bytes.
  // The empty line in the middle is a lone zero byte, which must not be taken for the end.
  const Text lines = pack_lines({"FIRST LINE", "", "THIRD"});
  return {
      {"system record",
       record(64, '\0',
              {{1, "Z"},
               {10, chr(8)},
               {12, "C"},
               {14, int_text(107)},
               {20, "B:NOTES.SAV   "},
               {40, chr(7)}}),
       [](std::string_view r) { return SystemRecord::parse(r).bytes(); }},
      {"application slot",
       record(64, ' ', {{1, "BOOKS"}, {9, "B"}, {10, "My reading notes"}, {63, int_text(0)}}),
       [](std::string_view r) { return AppSlot::parse(r).bytes(); }},
      {"empty application slot", chr(kEmptySlotMark) + Text(63, '\0'),
       [](std::string_view r) { return AppSlot::parse(r).bytes(); }},
      {"description of an index",
       record(64, '\0',
              {{1, "?"},
               {2, "M"},
               {16, chr(22)},
               {20, chr(255)},
               {21, chr(4)},
               {22, chr(4)},
               {23, chr(5)},
               {40, "kept"}}),
       [](std::string_view r) {
         // The object number 71 is not in the dictionary record, whose first byte is "?" here. It
         // is passed in, and writing the dictionary form must bring back the original first byte
         // instead of the number.
         return ObjectDescription::from_dictionary(71, r).dictionary_bytes();
       }},
      {"working copy of a description",
       record(34, '\0',
              {{1, chr(68)},
               {16, chr(22)},
               {20, chr(240)},
               {21, chr(15)},
               {22, chr(15)},
               {23, chr(6)},
               {25, int_text(9)},
               {27, chr(3)},
               {29, chr(37)},
               {30, chr(2)}}),
       [](std::string_view r) { return ObjectDescription::from_working_copy(r).working_copy(); }},
      {"data file header",
       record(255, '\0',
              {{1, chr(22)},
               {3, int_text(15)},
               {5, int_text(40)},
               {9, chr(65) + int_text(3) + int_text(2)},
               {14, chr(71) + int_text(4) + int_text(5)}}),
       [](std::string_view r) { return DataFileHeader::parse(r).bytes(); }},
      {"free record", record(255, '\0', {{1, chr(22)}, {3, int_text(31)}}),
       [](std::string_view r) { return FreeRecord::parse(r).bytes(); }},
      {"thought record",
       record(255, ' ',
              {{1, chr(69) + "M"},
               {3, chr(0)},
               {4, int_text(12369)},
               {6, chr(3) + pad("SMITH", 12)},
               {19, chr(7) + int_hi_text(12369) + Text(10, ' ')},
               {32, chr(0) + nul12},
               {45, chr(0) + nul12},
               {58, chr(0) + nul12},
               {71, int_text(40)},
               {73, lines},
               {200, "stale"}}),
       [](std::string_view r) { return ThoughtRecord::parse(r).bytes(); }},
      {"continuation record",
       record(255, ' ', {{1, chr(0) + chr(69)}, {3, int_text(0)}, {5, lines}}),
       [](std::string_view r) { return ContinuationRecord::parse(r).bytes(); }},
      {"application state part 1 as first created",
       record(255, '\0',
              {{1, chr(73) + chr(1)}, {3, int_text(9)}, {10, int_text(62) + int_text(62)}}),
       [](std::string_view r) { return AppStatePart1::parse(r).bytes(); }},
      {"application state part 1 with texts",
       record(255, '\0',
              {{1, chr(73) + chr(1)},
               {3, int_text(9)},
               {5, chr(3) + "ABC" + chr(0) + chr(0) + chr(0) + chr(1) + "X" + int_text(12000) +
                       int_text(62) + chr(2) + "HI" + chr(0) + chr(0) + chr(5) + chr(75) +
                       "abcdefghijkl" + bytes_of({10, 20, 30, 0, 0, 0, 0, 0, 0, 0, 0, 0}) +
                       chr(68) + int_text(105) + "PRINTOPTIONS-18-BY"}}),
       [](std::string_view r) { return AppStatePart1::parse(r).bytes(); }},
      {"application state part 2",
       record(255, ' ', {{1, chr(73) + chr(2) + chr(4) + int_text(105) + int_text(300)}}),
       [](std::string_view r) { return AppStatePart2::parse(r).bytes(); }},
      {"leaf of the date index",
       record(255, ' ',
              {{1, chr(71) + "M"},
               {3, chr(1)},
               {4, int_text(12)},
               {6, chr(15)},
               {7, DateEntry{1, 300}.bytes() + DateEntry{12369, 41}.bytes()},
               {15, "stale entry"}}),
       [](std::string_view r) { return IndexNode::parse(r, 4, 4).bytes(); }},
      {"inner node of the date index",
       record(255, ' ',
              {{1, chr(71) + "M"},
               {3, chr(2)},
               {4, chr(13) + chr(1)},
               {6, chr(19)},
               {7, DateEntry{1, 300}.bytes() + int_text(2) + DateEntry{9000, 7}.bytes() +
                       int_text(12)}}),
       [](std::string_view r) { return IndexNode::parse(r, 4, 4).bytes(); }},
      {"category definition",
       pad("PERSON", 12) + int_text(5) + bytes_of({3, 7, 0, 0, 0}) + "D" + pad("SMITH", 12),
       [](std::string_view r) { return CategoryDefinition::parse(r).bytes(); }},
      {"alpha value entry", chr(3) + pad("SMITH", 12) + int_text(105),
       [](std::string_view r) { return ValueEntry::parse(r, 12).bytes(); }},
      {"date value entry", chr(9) + int_hi_text(-40) + int_text(30000),
       [](std::string_view r) { return ValueEntry::parse(r, 2).bytes(); }},
      {"form entry", chr(1) + pad("MENU1-C", 12) + int_text(12),
       [](std::string_view r) { return StoredTextEntry::parse(r).bytes(); }},
  };
}

TEST(Layouts, EveryLayoutComesBackByteForByte) {
  // Every case is checked even after a failure, and the name tells which layout broke.
  for (const auto& c : round_trips()) EXPECT_EQ(c.again(c.rec), c.rec) << c.name;
}

TEST(Layouts, DictionaryFields) {
  auto s = SystemRecord::parse(round_trips()[0].rec);
  EXPECT_EQ(s.current_slot, 8);
  EXPECT_EQ(s.left_mark, 'C');
  EXPECT_EQ(s.printer_environment, 107);
  EXPECT_EQ(s.aux_file_name, "B:NOTES.SAV   ");

  auto slot = AppSlot::parse(round_trips()[1].rec);
  EXPECT_FALSE(slot.empty());
  EXPECT_EQ(trimmed(slot.name), "BOOKS");
  EXPECT_EQ(slot.drive, 'B');
  EXPECT_EQ(trimmed(slot.description), "My reading notes");
  // The mark in the first byte makes a slot empty; the other 63 bytes are NULs, not the blanks
  // that fill a used slot.
  EXPECT_TRUE(AppSlot::parse(round_trips()[2].rec).empty());
  EXPECT_EQ(AppSlot::empty_slot().bytes(), chr(kEmptySlotMark) + Text(63, '\0'));

  auto d = ObjectDescription::from_dictionary(71, round_trips()[3].rec);
  // The working copy is 34 bytes: the object number replaces byte 1, and bytes 2 to 34 follow
  // unchanged. The text at byte 40 of the dictionary record therefore has no place in it.
  EXPECT_EQ(d.working_copy(), chr(71) + mid(round_trips()[3].rec, 2, 33));
  EXPECT_EQ(d.record_mark(), 'M');
  EXPECT_EQ(d.file_id(), 22);
  EXPECT_EQ(d.node_capacity(), 255);
  EXPECT_EQ(d.leaf_entry_length(), 4);
  EXPECT_EQ(d.key_length(), 4);
  EXPECT_EQ(d.max_levels(), 5);
  EXPECT_TRUE(d.is_index());

  auto w = ObjectDescription::from_working_copy(round_trips()[4].rec);
  EXPECT_EQ(w.number, 68);
  EXPECT_EQ(w.root(), 9);
  EXPECT_EQ(w.node_cache_offset(), 3);
  // A position within the node, not an entry count. Entries start at byte 7 and are 15 bytes long
  // here, so 37 = 7 + 2 x 15 is the start of the third entry.
  EXPECT_EQ(w.leaf_cursor(), 37);
  EXPECT_EQ(w.height(), 2);

  auto f = ObjectDescription::data_file(22, 256, 10, 20);
  // 256 does not fit in one byte, so this value shows that the record length is held in more than
  // one.
  EXPECT_EQ(f.record_length(), 256);
  EXPECT_EQ(f.initial_allocation(), 10);
  EXPECT_EQ(f.extension_size(), 20);
  EXPECT_FALSE(f.is_index());
  // A newly built index description sets only its number, file id, capacity, lengths and level
  // limit. Root, cursor and height stay zero, since the index has no nodes yet.
  EXPECT_EQ(ObjectDescription::index(68, 22, 240, 15, 15, 6).working_copy(),
            record(34, '\0',
                   {{1, chr(68)},
                    {16, chr(22)},
                    {20, chr(240)},
                    {21, chr(15)},
                    {22, chr(15)},
                    {23, chr(6)}}));
}

TEST(Layouts, HeaderAndFreeRecordFields) {
  auto h = DataFileHeader::parse(round_trips()[5].rec);
  EXPECT_EQ(h.file_id, 22);
  EXPECT_EQ(h.free_head, 15);
  EXPECT_EQ(h.high_water, 40);
  // Each entry takes five bytes: object number, record count, first record. The NULs after the
  // second entry end the list and must not be read as further entries.
  ASSERT_EQ(h.entries.size(), 2u);
  EXPECT_FALSE(h.full);
  ASSERT_NE(h.find(71), nullptr);
  EXPECT_EQ(h.find(71)->count, 4);
  EXPECT_EQ(h.find(71)->first, 5);
  // An object without an entry gives a null pointer, so callers have to test the result before
  // using it.
  EXPECT_EQ(h.find(69), nullptr);

  // A new file's header is the file id followed by NULs; its high-water mark 0 marks it new.
  EXPECT_EQ(DataFileHeader::fresh(22).bytes(), chr(22) + Text(254, '\0'));
  EXPECT_EQ(DataFileHeader::fresh(22).high_water, 0);

  // 49 entries fill the header up to byte 253: there is no room for a 50th.
  Text full = chr(22) + Text(254, '\0');
  // Entry i starts at byte 9 + 5i, so the last one, i = 48, covers bytes 249 to 253. The two bytes
  // left cannot hold another five-byte entry.
  for (int i = 0; i < 49; ++i)
    put(full, DataFileHeader::entry_pos(i), chr(100 + i) + int_text(1) + int_text(2));
  auto fh = DataFileHeader::parse(full);
  EXPECT_EQ(fh.entries.size(), 49u);
  EXPECT_TRUE(fh.full);
  EXPECT_EQ(fh.bytes(), full);

  auto fr = FreeRecord::make(22, 31);
  EXPECT_EQ(fr.bytes(), chr(22) + chr(0) + int_text(31) + Text(251, '\0'));
  // Zero means that no stray byte was found; it cannot be mistaken for a position because
  // positions start at 1.
  EXPECT_EQ(fr.first_stray_byte(), 0);
  Text stray = fr.bytes();
  set_byte(stray, 17, 'x');
  // Bytes after the link of a free record should be NUL, and the first one that is not is reported
  // by its position in the whole record.
  EXPECT_EQ(FreeRecord::parse(stray).first_stray_byte(), 17);
}

TEST(Layouts, ThoughtAndContinuationFields) {
  auto t = ThoughtRecord::parse(round_trips()[7].rec);
  // The head is a two-byte integer, low byte first, so the mask picks out the first byte of the
  // record and leaves the "M" in the second aside.
  EXPECT_EQ(t.head & 0xFF, 69);
  EXPECT_EQ(t.date, 12369);
  // The code is not a running count of days. The numbers agree with years of 372 codes and months
  // of 31: 33 x 372 + 2 x 31 + 31 = 12369, with 1950-01-01 as code 1.
  EXPECT_EQ(decode_date(t.date), "03/31/1983");
  EXPECT_EQ(t.slots[0].category, 3);
  EXPECT_EQ(t.slots[0].value, pad("SMITH", 12));
  EXPECT_EQ(t.slots[1].category, 7);
  // A date inside a slot value is stored high byte first, unlike the record's own date field.
  // 12369 is 0x3051, so the slot holds 30 51 and the date field 51 30.
  EXPECT_EQ(int_hi_at(t.slots[1].value, 1), 12369);
  // The three slots with category 0 do not count as used.
  EXPECT_EQ(t.slots_used(), 2);
  EXPECT_EQ(t.link, 40);
  auto l = t.lines();
  EXPECT_TRUE(l.fault.empty());
  EXPECT_EQ(l.lines, (std::vector<Text>{"FIRST LINE", "", "THIRD"}));

  auto c = ContinuationRecord::parse(round_trips()[8].rec);
  EXPECT_EQ(c.byte1, 0);
  EXPECT_EQ(c.owner, 69);
  EXPECT_EQ(c.next, 0);
  EXPECT_FALSE(c.emptied());
  EXPECT_EQ(c.lines().lines.size(), 3u);
  // Parsing keeps whatever follows the end byte, but setting lines blanks the rest of the area.
  // The result is 4 bytes of head and link, the end byte and 250 blanks, 255 in all, with nothing
  // left of the old lines.
  c.set_lines({});
  EXPECT_TRUE(c.emptied());
  EXPECT_EQ(c.bytes(), chr(0) + chr(69) + int_text(0) + chr(255) + Text(250, ' '));

  // A new thought as it is built: record number, today, empty slots, no link, its lines.
  ThoughtRecord fresh;
  fresh.head = 2;
  fresh.date = 1;
  // Category 0 plus twelve NULs makes 13 bytes for each slot. The five slots give the 65 NULs that
  // the ready-made start of a new thought has between its date and its link.
  for (auto& s : fresh.slots) s.value = Text(12, '\0');
  fresh.set_lines({"HELLO"});
  Text b = fresh.bytes();
  ASSERT_EQ(b.size(), 255u);
  EXPECT_EQ(mid(b, 1, 5), int_text(2) + chr(0) + int_text(1));
  EXPECT_EQ(mid(b, 73, 7), chr(5) + "HELLO" + chr(255));
  EXPECT_EQ(ThoughtRecord::parse(b).bytes(), b);
  // Its start as the new-thought and import paths write it: the same bytes up to the link.
  const Text start = new_thought_start(2, 1);
  // The start covers bytes 1 to 70: two for the head, one NUL, two for the date and 65 for the
  // slots. The link begins at byte 71.
  EXPECT_EQ(start, mid(b, 1, kThoughtLinkPos - 1));
  EXPECT_EQ(new_thought_start(kThoughtFile, 12369),
            int_text(kThoughtFile) + chr(0) + int_text(12369) + Text(65, '\0'));
}

TEST(Layouts, PackedLinesRoomAndBounds) {
  // Exactly 182 bytes of packed lines fit a thought record; one byte more needs a continuation.
  std::vector<Text> exact = {Text(100, 'a'), Text(80, 'b')};  // 101 + 81 = 182
  // The room counts length bytes and text but not the end byte, which needs one more: 182 bytes
  // from byte 73 reach byte 254, and 255 is left for the end.
  EXPECT_EQ(lines_fitting(exact, 0, kThoughtRoom), 2u);
  std::vector<Text> over = {Text(100, 'a'), Text(81, 'b')};
  // The second line takes 82 bytes with its length byte, and 101 + 82 = 183 is one too many. Lines
  // are never split, so only the first counts as fitting.
  EXPECT_EQ(lines_fitting(over, 0, kThoughtRoom), 1u);
  // The second argument is the index of the first line to place, and the result counts lines from
  // there. This is how the remainder is measured for a continuation record.
  EXPECT_EQ(lines_fitting(over, 1, kContinuationRoom), 1u);

  ThoughtRecord t;
  t.set_lines(exact);
  EXPECT_EQ(byte_at(t.bytes(), 255), kEndOfLines);
  EXPECT_TRUE(t.lines().fault.empty());
  EXPECT_EQ(t.lines().used, 182);

  struct Case {
    const char* name;
    Text area;
    int room;
    bool ok;
    // Lines expected back even when there is a fault: those read before the fault are kept.
    size_t lines;
  };
  // The two damaged areas with text before the damage still give one line. In "a line past the
  // end" the length 200 has only three bytes behind it, so that line is dropped. In the last case
  // the line needs 1 + 4 = 5 bytes of a room of 4; it is returned, but with a fault.
  Case cases[] = {
      {"well formed", chr(2) + "ab" + chr(0) + chr(255) + "junk", 249, true, 2},
      {"nothing", chr(255), 249, true, 0},
      {"no end byte", chr(2) + "ab", 249, false, 1},
      {"a line past the end", chr(2) + "ab" + chr(200) + "xyz", 249, false, 1},
      {"empty area", "", 249, false, 0},
      {"more than the room", chr(4) + "abcd" + chr(255), 4, false, 1},
  };
  for (const auto& c : cases) {
    auto u = unpack_lines(c.area, c.room);
    EXPECT_EQ(u.fault.empty(), c.ok) << c.name << ": " << u.fault;
    EXPECT_EQ(u.lines.size(), c.lines) << c.name;
    // The fault texts themselves are compared, so both functions must find the same fault and word
    // it alike.
    EXPECT_EQ(packed_lines_fault(c.area, c.room), u.fault)
        << c.name << ": the check without the lines finds the same fault";
  }
}

TEST(Layouts, ApplicationStateFields) {
  auto first = AppStatePart1::parse(round_trips()[9].rec);
  EXPECT_TRUE(first.fault.empty());
  EXPECT_EQ(first.part2, 9);
  for (const auto& c : first.conditions) EXPECT_EQ(c, "");
  EXPECT_EQ(first.date_from, 62);
  EXPECT_EQ(first.date_to, 62);
  EXPECT_EQ(first.editor.left_margin, 0);
  EXPECT_EQ(first.current_thought, 0);
  EXPECT_EQ(first.print_options, Text(18, '\0'));

  // Texts here have variable length, so the later fields have no fixed position. The conditions
  // take 9 bytes from byte 5, which puts the first date at byte 14; with empty conditions, as in
  // the newly created record, it is at byte 10.
  auto a = AppStatePart1::parse(round_trips()[10].rec);
  EXPECT_TRUE(a.fault.empty()) << a.fault;
  EXPECT_EQ(a.conditions[0], "ABC");
  EXPECT_EQ(a.conditions[4], "X");
  EXPECT_EQ(a.date_from, 12000);
  EXPECT_EQ(a.date_to, 62);
  EXPECT_EQ(a.match_texts[0], "HI");
  EXPECT_EQ(a.editor.left_margin, 5);
  EXPECT_EQ(a.editor.right_margin, 75);
  EXPECT_EQ(a.editor.alt_keys, "abcdefghijkl");
  // The tab stops fill twelve bytes, NULs after the last one in use; trimming removes those NULs.
  EXPECT_EQ(trimmed(a.editor.tab_stops), bytes_of({10, 20, 30}));
  EXPECT_EQ(a.select_index, 68);
  EXPECT_EQ(a.current_thought, 105);
  EXPECT_EQ(a.print_options, "PRINTOPTIONS-18-BY");

  // Texts too long for the record are reported, and parsing stays inside the record.
  Text longer = chr(73) + chr(1) + int_text(9);
  // Five conditions of 41 bytes end at byte 209. The fields after them take at least 54 bytes,
  // counting one length byte for each of the three empty match texts, so 263 bytes would be needed
  // in a record of 255.
  for (int i = 0; i < 5; ++i) longer += chr(40) + Text(40, 'c');
  auto bad = AppStatePart1::parse(pad(longer, 255, '\0'));
  EXPECT_FALSE(bad.fault.empty());
  EXPECT_FALSE(bad.fits());

  auto p2 = AppStatePart2::parse(round_trips()[11].rec);
  EXPECT_EQ(p2.collection, int_text(105) + int_text(300));
  // The length byte claims 200 bytes of collection where only two follow; this must be reported
  // rather than read past the end.
  EXPECT_FALSE(AppStatePart2::parse(chr(73) + chr(2) + chr(200) + "ab").fault.empty());
}

TEST(Layouts, IndexNodesAndEntries) {
  auto leaf = IndexNode::parse(round_trips()[12].rec, 4, 4);
  EXPECT_TRUE(leaf.fault.empty());
  EXPECT_TRUE(leaf.leaf());
  EXPECT_EQ(leaf.next_leaf(), 12);
  ASSERT_EQ(leaf.entries.size(), 2u);
  // The end position is the first byte after the live entries: 7 + 2 x 4 = 15. The leftover text
  // that starts there is kept but is not an entry.
  EXPECT_EQ(leaf.end_position(), 15);

  auto inner = IndexNode::parse(round_trips()[13].rec, 4, 4);
  EXPECT_EQ(inner.level, 2);
  // Above the leaves an entry is the key followed by a two-byte child record number, so its length
  // comes from the key length, 4 + 2 = 6, and not from the leaf entry length passed in.
  EXPECT_EQ(inner.entry_length, 6);
  // The field that links a leaf to the next one holds a cursor in an inner node. Only its first
  // byte counts: the stored bytes 13 and 1 would read as 269 as an integer, while 13 = 7 + 6 is
  // the start of the second entry.
  EXPECT_EQ(inner.saved_cursor(), 13);
  ASSERT_EQ(inner.entries.size(), 2u);
  EXPECT_EQ(int_at(inner.entries[1], 5), 12);

  Text broken = round_trips()[12].rec;
  // An end of 14 leaves 7 bytes of entries, which is not a multiple of 4.
  set_byte(broken, 6, 14);
  EXPECT_NE(IndexNode::parse(broken, 4, 4).fault, "");
  // An end of 3 lies before byte 7, where entries begin.
  set_byte(broken, 6, 3);
  EXPECT_NE(IndexNode::parse(broken, 4, 4).fault, "");

  Text empty = IndexNode::empty_leaf(5).bytes();
  EXPECT_EQ(mid(empty, 1, 6), int_text(5) + chr(1) + int_text(0) + chr(7));

  // The date index entry of a thought dated 1950-01-01 (code 1): 0, 1, then the record number
  // low byte first.
  EXPECT_EQ(date_code(1950, 1, 1), 1);
  EXPECT_EQ((DateEntry{1, 300}.bytes()), bytes_of({0, 1, 0x2C, 0x01}));
  EXPECT_EQ(DateEntry::parse(bytes_of({0, 1, 0x2C, 0x01})).thought, 300);
  // Negative date codes (before 1950) order after all later dates: the high byte is compared first.
  EXPECT_GT((DateEntry{-1, 2}.bytes()), (DateEntry{30000, 2}.bytes()));

  auto def = CategoryDefinition::parse(round_trips()[14].rec);
  EXPECT_EQ(trimmed(def.name), "PERSON");
  EXPECT_EQ(def.use_count, 5);
  EXPECT_EQ(def.number, 3);
  EXPECT_EQ(byte_at(def.pattern, 1), 7);
  EXPECT_EQ(def.type_code, 'D');
  EXPECT_EQ(value_index_of(def.type_code), kAlphaValueIndex);
  EXPECT_EQ(value_width('B'), 2);
  EXPECT_EQ(value_width('C'), 8);
  // A width of 0 belongs to a type that stores no value, while -1 answers a letter that is no
  // value type. Callers must keep the two apart.
  EXPECT_EQ(value_width('F'), 0);
  EXPECT_EQ(value_width('X'), -1);

  // The value's width is not stored in the entry. The caller supplies it, and a wrong one would
  // shift the thought number that follows the value.
  auto v = ValueEntry::parse(round_trips()[15].rec, 12);
  EXPECT_EQ(v.category, 3);
  EXPECT_EQ(trimmed(v.value), "SMITH");
  EXPECT_EQ(v.thought, 105);
  auto dv = ValueEntry::parse(round_trips()[16].rec, 2);
  EXPECT_EQ(int_hi_at(dv.value, 1), -40);
  EXPECT_EQ(dv.thought, 30000);

  auto form = StoredTextEntry::parse(round_trips()[17].rec);
  EXPECT_EQ(form.kind, 1);
  EXPECT_EQ(trimmed(form.name), "MENU1-C");
  EXPECT_EQ(form.record, 12);
}

// The accessors that read and write record texts in place must agree with the parsed layouts.
TEST(Layouts, TextAccessorsAgreeWithTheParsedLayouts) {
  Text d = round_trips()[14].rec;
  const auto def = CategoryDefinition::parse(d);
  EXPECT_EQ(def_name(d), def.name);
  EXPECT_EQ(def_uses(d), def.use_count);
  EXPECT_EQ(def_number(d), def.number);
  EXPECT_EQ(def_type(d), def.type_code);
  EXPECT_EQ(def_pattern(d), chr(def.number) + def.pattern);
  EXPECT_EQ(def_value(d), def.last_value);
  // Head and value together make up the whole definition, with no byte between them and none left
  // over.
  EXPECT_EQ(def_head(d) + def_value(d), d);
  // The setters change the text in place, so all comparisons with the first parse have to come
  // before this point. 300 needs both bytes of the use count.
  set_def_uses(d, 300);
  set_def_number(d, 9);
  // The five bytes start with the category number, as the matching getter returns them; the parsed
  // pattern holds only the four after it.
  set_def_pattern(d, bytes_of({9, 1, 2, 3, 4}));
  const auto changed = CategoryDefinition::parse(d);
  EXPECT_EQ(changed.use_count, 300);
  EXPECT_EQ(changed.number, 9);
  EXPECT_EQ(changed.pattern, bytes_of({1, 2, 3, 4}));
  const auto fresh = CategoryDefinition::parse(new_definition("NEW", 'F'));
  // The seven NULs are the use count (2), the number (1) and the pattern (4). No value follows the
  // type, so this definition is 20 bytes long.
  EXPECT_EQ(fresh.bytes(), pad("NEW", 12) + Text(7, '\0') + "F");
  // One NUL too many after the 20 bytes is dropped, while a full 32-byte definition comes back
  // unchanged.
  EXPECT_EQ(table_definition(fresh.bytes() + chr(0)), fresh.bytes());
  EXPECT_EQ(table_definition(d), d);

  const Text t = round_trips()[7].rec;
  const auto thought = ThoughtRecord::parse(t);
  // The accessors count slots from 1, the parsed array from 0.
  for (int i = 1; i <= kSlotCount; ++i) {
    const auto& s = thought.slots[static_cast<std::size_t>(i - 1)];
    EXPECT_EQ(slot_category(t, i), s.category) << "slot " << i;
    EXPECT_EQ(slot_value(t, i), s.value) << "slot " << i;
    EXPECT_EQ(mid(t, slot_pos(i), kSlotLength), slot_bytes(s.category, s.value)) << "slot " << i;
  }
  EXPECT_EQ(int_at(t, kThoughtDatePos), thought.date);

  const Text inner = round_trips()[13].rec;
  const auto node = IndexNode::parse(inner, 4, 4);
  for (std::size_t j = 0; j < node.entries.size(); ++j) {
    EXPECT_EQ(IndexNode::entry_at(inner, j, node.entry_length), node.entries[j]);
    // With a key of 4 bytes the child number is in bytes 5 and 6 of the entry.
    EXPECT_EQ(IndexNode::child_of(node.entries[j], 4), int_at(node.entries[j], 5));
  }

  const Text criterion = chr(3) + "<=" + "D" + pad("SMITH", 12);
  EXPECT_EQ(criterion_category(criterion), 3);
  EXPECT_EQ(criterion_op(criterion), "<=");
  EXPECT_EQ(criterion_type(criterion), 'D');
  // Category, two-character operator and type take four bytes before the value, whose width again
  // comes from the caller.
  EXPECT_EQ(criterion_value(criterion, 12), pad("SMITH", 12));
}

}  // namespace
}  // namespace zarn::engine::layout
