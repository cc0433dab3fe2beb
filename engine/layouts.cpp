/*
 * Turns the fixed-layout records of a dictionary, data files, indexes and saved application state
 * into structs and back into bytes. Data comes in through a type's parse, is changed in its fields
 * and goes out through bytes or a similar writer, so the two sides must agree on order and widths.
 * Positions are counted from 1, not 0. Several types keep the source record in raw and write their
 * fields over it, while others rebuild the record from fields plus a tail or text, so undecoded
 * bytes survive. Damaged input is reported as text in a fault member, with whatever could be read
 * still returned.
 */
#include "engine/layouts.h"

#include <algorithm>

namespace zarn::engine::layout {

namespace {

constexpr char kNul = '\0';

Text nul_record(std::string_view rec, std::size_t len) { return pad(rec, len, kNul); }

// A length-prefixed text at position pos of rec; advances pos. Sets fault when it runs past the end.
Text take_text(std::string_view rec, int& pos, Text& fault) {
  // Positions start at 1, so pos equal to the size still names the last byte: in a 10-byte record,
  // 10 can be read and 11 is past the end. On this path pos stays where it is.
  if (static_cast<std::size_t>(pos) > rec.size()) {
    // The first fault is kept, since later ones are usually just its consequences.
    if (fault.empty()) fault = "the fields end at byte " + std::to_string(rec.size());
    return {};
  }
  int n = byte_at(rec, pos);
  Text t = mid(rec, pos + 1, n);
  if (static_cast<int>(t.size()) < n && fault.empty())
    fault = "a text at byte " + std::to_string(pos) + " runs past the end of the record";
  // Moves by the declared length, not by what was actually got. With pos 5 and n 3 the text is
  // bytes 6 to 8 and pos becomes 9. After an overrun pos lies beyond the record, so the fields
  // that follow come out short too.
  pos += 1 + n;
  return t;
}

// Fixed-width counterpart of take_text: there is no length byte, and n comes from the caller. A
// short piece is still returned, with the fault set, and pos advances by n regardless.
Text take_bytes(std::string_view rec, int& pos, int n, Text& fault) {
  Text t = mid(rec, pos, n);
  if (static_cast<int>(t.size()) < n && fault.empty())
    fault = "the fields run past the end of the record at byte " + std::to_string(pos);
  pos += n;
  return t;
}

// Goes through take_bytes so that a number cut off by the end of the record sets the fault like
// any other field.
int take_int(std::string_view rec, int& pos, Text& fault) {
  Text t = take_bytes(rec, pos, 2, fault);
  return int_at(t, 1);
}

// Writes the form take_text reads. The prefix is a single byte, so only lengths up to 255 can be
// read back.
Text length_text(std::string_view t) { return chr(static_cast<int>(t.size())) + Text(t); }

}  // namespace

// ---- dictionary ----

SystemRecord SystemRecord::parse(std::string_view rec) {
  SystemRecord s;
  // Padding before decoding makes the fixed positions below exist even when rec is short.
  s.raw = nul_record(rec, kDictionaryRecordLength);
  s.current_slot = byte_at(s.raw, 10);
  s.left_mark = byte_at(s.raw, 12);
  s.printer_environment = int_at(s.raw, 14);
  s.aux_file_name = mid(s.raw, 20, 14);
  return s;
}

Text SystemRecord::bytes() const {
  // Starting from raw keeps the bytes that have no field of their own; only the four decoded
  // fields are overwritten.
  Text r = nul_record(raw, kDictionaryRecordLength);
  set_byte(r, 10, current_slot);
  set_byte(r, 12, left_mark);
  set_int(r, 14, printer_environment);
  put(r, 20, pad(aux_file_name, 14));
  return r;
}

AppSlot AppSlot::empty_slot() {
  AppSlot a;
  // The mark replaces the first character of the name, and NULs fill the rest so that the name
  // keeps its full width.
  a.name = chr(kEmptySlotMark) + Text(kAppNameLength - 1, kNul);
  a.drive = 0;
  a.description = Text(kAppDescriptionLength, kNul);
  a.stamp = Text(kAppStampLength, kNul);
  return a;
}

AppSlot AppSlot::parse(std::string_view rec) {
  Text r = nul_record(rec, kDictionaryRecordLength);
  AppSlot a;
  a.name = mid(r, 1, kAppNameLength);
  a.drive = byte_at(r, kAppDrivePos);
  a.description = mid(r, kAppDescriptionPos, kAppDescriptionLength);
  a.stamp = mid(r, kAppStampPos, kAppStampLength);
  return a;
}

Text AppSlot::bytes() const {
  // Yields only the four fields one after another, not a whole dictionary record. The stamp is
  // filled with NUL, while name and description take the default filler of pad.
  return pad(name, kAppNameLength) + chr(drive) + pad(description, kAppDescriptionLength) +
         pad(stamp, kAppStampLength, kNul);
}

// The number is taken from the caller, not from the record; from_working_copy instead reads it
// from the copy itself.
ObjectDescription ObjectDescription::from_dictionary(int n, std::string_view rec) {
  ObjectDescription d;
  d.number = n;
  d.record = nul_record(rec, kDictionaryRecordLength);
  return d;
}

ObjectDescription ObjectDescription::from_working_copy(std::string_view copy) {
  ObjectDescription d;
  d.number = byte_at(copy, description_pos::kObject);
  d.record = nul_record(copy, kDictionaryRecordLength);
  return d;
}

ObjectDescription ObjectDescription::index(int n, int file_id, int node_capacity,
                                           int leaf_entry_length, int key_length, int max_levels,
                                           int record_mark) {
  // records() supplies the zeroed record with number, mark and file id, so only the index fields
  // remain to be set.
  ObjectDescription d = records(n, file_id, record_mark);
  set_byte(d.record, description_pos::kNodeCapacity, node_capacity);
  set_byte(d.record, description_pos::kLeafEntryLength, leaf_entry_length);
  set_byte(d.record, description_pos::kKeyLength, key_length);
  set_byte(d.record, description_pos::kMaxLevels, max_levels);
  return d;
}

ObjectDescription ObjectDescription::records(int n, int file_id, int record_mark) {
  ObjectDescription d;
  d.number = n;
  d.record = Text(kDictionaryRecordLength, kNul);
  set_byte(d.record, description_pos::kObject, n);
  set_byte(d.record, description_pos::kRecordMark, record_mark);
  set_byte(d.record, description_pos::kFileId, file_id);
  return d;
}

ObjectDescription ObjectDescription::data_file(int n, int record_length, int initial_allocation,
                                               int extension_size) {
  ObjectDescription d;
  d.number = n;
  // Starting from NULs leaves the fields not set below at zero, the record mark and file id among
  // them.
  d.record = Text(kDictionaryRecordLength, kNul);
  set_byte(d.record, description_pos::kObject, n);
  set_int(d.record, description_pos::kRecordLength, record_length);
  set_int(d.record, description_pos::kInitialAllocation, initial_allocation);
  set_int(d.record, description_pos::kExtensionSize, extension_size);
  return d;
}

Text ObjectDescription::dictionary_bytes() const {
  return nul_record(record, kDictionaryRecordLength);
}

Text ObjectDescription::working_copy() const {
  // The first byte is always number, whatever the record has there; the rest is copied from byte 2
  // on. One byte plus kWorkingDescriptionLength - 1 gives the full length.
  return chr(number) +
         nul_record(mid(record, 2, kWorkingDescriptionLength - 1), kWorkingDescriptionLength - 1);
}

// ---- data files ----

DataFileHeader DataFileHeader::fresh(int file_id) {
  // Going through parse also fills raw and works out full, so a new header behaves like one read
  // from a file.
  return parse(chr(file_id) + Text(kRecordLength - 1, kNul));
}

DataFileHeader DataFileHeader::parse(std::string_view rec) {
  DataFileHeader h;
  h.raw = nul_record(rec, kRecordLength);
  h.file_id = byte_at(h.raw, kObjectPos);
  h.byte2 = byte_at(h.raw, kMarkPos);
  h.free_head = int_at(h.raw, kFreeHeadPos);
  h.high_water = int_at(h.raw, kHighWaterPos);
  h.unused = int_at(h.raw, 7);
  int p = kHeaderEntriesPos;
  // Assumed full until an entry with object 0 turns up, which marks the end of the list. Entries
  // after such a gap are not read.
  h.full = true;
  // The last byte of an entry is p + kHeaderEntryLength - 1, and an entry is read only if that
  // byte is still inside the record.
  while (p + kHeaderEntryLength - 1 <= kRecordLength) {
    int obj = byte_at(h.raw, p);
    if (obj == 0) {
      h.full = false;
      break;
    }
    h.entries.push_back(
        {obj, int_at(h.raw, p + kEntryCountOffset), int_at(h.raw, p + kEntryFirstOffset)});
    p += kHeaderEntryLength;
  }
  return h;
}

Text DataFileHeader::bytes() const {
  Text r = nul_record(raw, kRecordLength);
  set_byte(r, kObjectPos, file_id);
  set_byte(r, kMarkPos, byte2);
  set_int(r, kFreeHeadPos, free_head);
  set_int(r, kHighWaterPos, high_water);
  set_int(r, 7, unused);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    int p = entry_pos(i);
    // Same limit as in parse: entries that would cross the end of the record are not written.
    if (p + kHeaderEntryLength - 1 > kRecordLength) break;
    set_byte(r, p, entries[i].object);
    set_int(r, p + kEntryCountOffset, entries[i].count);
    set_int(r, p + kEntryFirstOffset, entries[i].first);
  }
  return r;
}

const HeaderEntry* DataFileHeader::find(int object) const {
  // Returns the first match, or nullptr if there is none. The pointer leads into entries, so it is
  // no longer valid once that vector reallocates or the header is gone.
  for (const auto& e : entries)
    if (e.object == object) return &e;
  return nullptr;
}

FreeRecord FreeRecord::make(int file_id, int next) {
  // Only the leading bytes are built here; parse fills the rest with NUL, which is the state
  // first_stray_byte accepts.
  Text r = chr(file_id) + chr(0) + int_text(next);
  return parse(r);
}

FreeRecord FreeRecord::parse(std::string_view rec) {
  FreeRecord f;
  f.raw = nul_record(rec, kRecordLength);
  f.file_id = byte_at(f.raw, kObjectPos);
  f.next = int_at(f.raw, kFreeNextPos);
  return f;
}

Text FreeRecord::bytes() const {
  Text r = nul_record(raw, kRecordLength);
  set_byte(r, kObjectPos, file_id);
  set_int(r, kFreeNextPos, next);
  return r;
}

int FreeRecord::first_stray_byte() const {
  // Starts at 2 because byte 1 holds the file id, and skips the two bytes of the link. Looks at
  // raw, not at the fields. The result is a position counted from 1, which leaves 0 free to mean
  // that nothing was found.
  for (int p = 2; p <= static_cast<int>(raw.size()); ++p) {
    if (p == kFreeNextPos || p == kFreeNextPos + 1) continue;
    if (byte_at(raw, p) != 0) return p;
  }
  return 0;
}

// ---- packed lines ----

namespace {

// unpack_lines, its lines taken when `take`.
UnpackedLines unpack(std::string_view area, int room, bool take) {
  UnpackedLines u;
  int q = 1;
  int size = static_cast<int>(area.size());
  while (true) {
    if (q > size) {
      u.fault = "the lines have no end byte";
      return u;
    }
    int n = byte_at(area, q);
    // Must be tested before the byte is treated as a length, so no line may have a length equal to
    // kEndOfLines.
    if (n == kEndOfLines) {
      u.ended = true;
      // The end byte is not counted. For the lines "ab" and "c", q goes 1, 4, 6 and used is 5.
      // Exceeding room sets a fault, but the lines are still returned and ended stays true.
      u.used = q - 1;
      if (u.used > room)
        u.fault = "the lines take " + std::to_string(u.used) + " bytes, more than the " +
                  std::to_string(room) + " a record holds";
      return u;
    }
    // The text occupies q + 1 to q + n, so q + n equal to size still fits; the next pass then
    // reports the missing end byte.
    if (q + n > size) {
      u.fault = "a line of " + std::to_string(n) + " characters runs past the end of the record";
      // Counts only the complete lines before the broken one.
      u.used = q - 1;
      return u;
    }
    if (take) u.lines.push_back(mid(area, q + 1, n));
    q += 1 + n;
  }
}

}  // namespace

UnpackedLines unpack_lines(std::string_view area, int room) { return unpack(area, room, true); }

// Makes the same walk as unpack_lines without copying the lines. An empty result means no fault.
Text packed_lines_fault(std::string_view area, int room) { return unpack(area, room, false).fault; }

Text pack_lines(const std::vector<Text>& lines) {
  Text b;
  // The cut keeps the length within the one-byte prefix. An empty line still takes one byte, and
  // an empty list packs to the end byte alone.
  for (const auto& l : lines) b += length_text(l.substr(0, kMaxLineLength));
  return b + chr(kEndOfLines);
}

std::size_t lines_fitting(const std::vector<Text>& lines, std::size_t first, int room) {
  std::size_t used = 0, i = first;
  // A line costs its length plus one prefix byte, and used + size < room is the same as used +
  // size + 1 <= room. With room 10 and lines of 4, 4 and 0 characters, used goes 5, 10 and the
  // third is refused, giving 2. The end byte is not counted, as in unpack. The result is 0 when
  // the first line alone is too long, so a loop that advances by it must handle that case.
  while (i < lines.size() && static_cast<int>(used + lines[i].size()) < room) {
    used += 1 + lines[i].size();
    ++i;
  }
  return i - first;
}

// ---- thoughts ----

ThoughtRecord ThoughtRecord::parse(std::string_view rec) {
  ThoughtRecord t;
  t.head = int_at(rec, 1);
  t.byte3 = byte_at(rec, 3);
  t.date = int_at(rec, kThoughtDatePos);
  // Each slot is one category byte followed by its value, filled with NUL to a fixed width so that
  // bytes() keeps later fields in place.
  for (int i = 0; i < kSlotCount; ++i) {
    int p = kFirstSlotPos + i * kSlotLength;
    t.slots[static_cast<std::size_t>(i)] = {
        byte_at(rec, p), pad(mid(rec, p + 1, kSlotValueLength), kSlotValueLength, kNul)};
  }
  t.link = int_at(rec, kThoughtLinkPos);
  t.text = mid(rec, kThoughtTextPos);
  return t;
}

Text new_thought_start(int head, int date) {
  // Same leading order as ThoughtRecord::bytes, ending after the zeroed slots, just before the
  // link. The caller has to append link and text.
  return int_text(head) + chr(0) + int_text(date) + Text(kSlotCount * kSlotLength, '\0');
}

Text ThoughtRecord::bytes() const {
  Text r = int_text(head) + chr(byte3) + int_text(date);
  for (const auto& s : slots) r += slot_bytes(s.category, s.value);
  r += int_text(link) + text;
  return pad(r, kRecordLength);
}

void ThoughtRecord::set_lines(const std::vector<Text>& lines) {
  // The + 1 counts both the first text byte and the last byte of the record. Nothing checks the
  // fit here, so the packed lines with their end byte must already fit that space.
  text = pad(pack_lines(lines), kRecordLength - kThoughtTextPos + 1);
}

// Counts up to the first slot with category 0, so used slots must stand together at the front; one
// behind a gap is not counted.
int ThoughtRecord::slots_used() const {
  int n = 0;
  while (n < kSlotCount && slots[static_cast<std::size_t>(n)].category != 0) ++n;
  return n;
}

ContinuationRecord ContinuationRecord::parse(std::string_view rec) {
  ContinuationRecord c;
  c.byte1 = byte_at(rec, 1);
  c.owner = byte_at(rec, 2);
  c.next = int_at(rec, kContinuationLinkPos);
  c.text = mid(rec, kContinuationTextPos);
  return c;
}

Text ContinuationRecord::bytes() const {
  return pad(chr(byte1) + chr(owner) + int_text(next) + text, kRecordLength);
}

void ContinuationRecord::set_lines(const std::vector<Text>& lines) {
  // As for a thought, but the text starts at another position, so a different number of bytes is
  // available.
  text = pad(pack_lines(lines), kRecordLength - kContinuationTextPos + 1);
}

// ---- application state ----

EditorSettings EditorSettings::parse(std::string_view block) {
  EditorSettings e;
  // The block is 26 bytes: margins at 1 and 2, alt_keys at 3 to 14, tab_stops at 15 to 26.
  e.left_margin = byte_at(block, 1);
  e.right_margin = byte_at(block, 2);
  e.alt_keys = pad(mid(block, 3, 12), 12, kNul);
  e.tab_stops = pad(mid(block, 15, 12), 12, kNul);
  return e;
}

Text EditorSettings::bytes() const {
  return chr(left_margin) + chr(right_margin) + pad(alt_keys, 12, kNul) + pad(tab_stops, 12, kNul);
}

AppStatePart1 AppStatePart1::parse(std::string_view rec) {
  AppStatePart1 a;
  a.object = byte_at(rec, 1);
  a.part = byte_at(rec, 2);
  a.part2 = int_at(rec, kStatePart2Pos);
  // From here on positions depend on the lengths of the texts before them, so the fields must be
  // read in exactly this order, which is also the order bytes() writes.
  int pos = kStateFieldsPos;
  for (auto& c : a.conditions) c = take_text(rec, pos, a.fault);
  a.date_from = take_int(rec, pos, a.fault);
  a.date_to = take_int(rec, pos, a.fault);
  for (auto& m : a.match_texts) m = take_text(rec, pos, a.fault);
  a.editor = EditorSettings::parse(take_bytes(rec, pos, kSavedSettingsLength, a.fault));
  a.select_index = byte_at(take_bytes(rec, pos, 1, a.fault), 1);
  a.current_thought = take_int(rec, pos, a.fault);
  // Kept as plain bytes; PrintOptions::parse decodes a block of this same length.
  a.print_options = take_bytes(rec, pos, kPrintOptionsLength, a.fault);
  // Whatever follows the known fields is carried along so that bytes() can write it back.
  a.tail = mid(rec, pos);
  return a;
}

Text AppStatePart1::bytes() const {
  Text r = chr(object) + chr(part) + int_text(part2);
  // Length bytes are computed afresh from the texts, so a changed condition shifts the fields
  // after it.
  for (const auto& c : conditions) r += length_text(c);
  r += int_text(date_from) + int_text(date_to);
  for (const auto& m : match_texts) r += length_text(m);
  r += editor.bytes() + chr(select_index) + int_text(current_thought) +
       pad(print_options, kPrintOptionsLength, kNul) + tail;
  return r;
}

AppStatePart2 AppStatePart2::parse(std::string_view rec) {
  AppStatePart2 a;
  a.object = byte_at(rec, 1);
  a.part = byte_at(rec, 2);
  int n = byte_at(rec, kCollectionLengthPos);
  a.collection = mid(rec, kCollectionPos, n);
  if (static_cast<int>(a.collection.size()) < n)
    a.fault = "the collection of " + std::to_string(n) + " bytes runs past the end of the record";
  // Starts after the declared length n, so the tail never repeats collection bytes.
  a.tail = mid(rec, kCollectionPos + n);
  return a;
}

Text AppStatePart2::bytes() const {
  return chr(object) + chr(part) + length_text(collection) + tail;
}

// ---- indexes ----

IndexNode IndexNode::parse(std::string_view rec, int entry_length) {
  IndexNode n;
  n.head = int_at(rec, 1);
  n.level = byte_at(rec, kNodeLevelPos);
  n.link = int_at(rec, kNodeLinkPos);
  n.stored_end = byte_at(rec, kNodeEndPos);
  n.entry_length = entry_length;
  // The stored end is the position just after the last entry. The local copy is clamped below so
  // the loop stays in range, while stored_end keeps the value as read.
  int end = n.stored_end;
  int size = std::min(static_cast<int>(rec.size()), kRecordLength);
  if (end < kNodeEntriesPos) {
    n.fault = "end position " + std::to_string(end) + " is before the first entry";
    end = kNodeEntriesPos;
  } else if (end > size + 1) {
    n.fault = "end position " + std::to_string(end) + " is past the end of the record";
    end = size + 1;
  }
  // Without this return the remainder below would divide by zero and the loop would never advance.
  if (entry_length <= 0) {
    if (n.fault.empty()) n.fault = "entry length " + std::to_string(entry_length);
    n.tail = mid(rec, kNodeEntriesPos);
    return n;
  }
  if ((end - kNodeEntriesPos) % entry_length != 0 && n.fault.empty())
    n.fault = "end position " + std::to_string(n.stored_end) + " is not on an entry boundary";
  int p = kNodeEntriesPos;
  while (p + entry_length <= end) {
    n.entries.push_back(mid(rec, p, entry_length));
    p += entry_length;
  }
  // Without a fault the tail starts at end, which equals p. With one it starts after the last
  // whole entry: for entry length 10 and an end 25 bytes past the first entry, two entries are
  // taken and the 5 odd bytes stay in the tail.
  n.tail = mid(rec, n.fault.empty() ? end : p, kRecordLength);
  return n;
}

IndexNode IndexNode::parse(std::string_view rec, int leaf_entry_length, int key_length) {
  // Level 1 is a leaf and uses the leaf entry length; entries on other levels are two bytes longer
  // than the key.
  return parse(rec, byte_at(rec, kNodeLevelPos) == 1 ? leaf_entry_length : key_length + 2);
}

IndexNode IndexNode::empty_leaf(int head) {
  IndexNode n;
  n.head = head;
  // Spaces fill everything from the first entry position to the end of the record. entry_length is
  // not set here, yet bytes() pads entries to it, so it must be right before entries are written.
  n.tail = Text(kRecordLength - kNodeEntriesPos + 1, ' ');
  return n;
}

Text IndexNode::bytes() const {
  // The end byte comes from end_position(), not from stored_end, so a wrong value read earlier is
  // not simply copied back.
  Text r = int_text(head) + chr(level) + int_text(link) + chr(end_position());
  for (const auto& e : entries) r += pad(e, static_cast<std::size_t>(entry_length));
  r += tail;
  return pad(r, kRecordLength);
}

CategoryDefinition CategoryDefinition::parse(std::string_view entry) {
  CategoryDefinition d;
  d.name = pad(def_name(entry), kCategoryNameLength);
  d.use_count = def_uses(entry);
  d.number = def_number(entry);
  d.pattern = pad(mid(entry, kDefPatternPos, kDefPatternLength), kDefPatternLength, kNul);
  d.type_code = def_type(entry);
  // Everything beyond the fixed definition, so its length varies with the entry; bytes() appends
  // it unpadded.
  d.last_value = mid(entry, kDefinitionLength + 1);
  return d;
}

Text CategoryDefinition::bytes() const {
  return pad(name, kCategoryNameLength) + int_text(use_count) + chr(number) +
         pad(pattern, kDefPatternLength, kNul) + chr(type_code) + last_value;
}

// 0 is a valid width, for a type whose entries carry no value; an unknown code gives -1. Test for
// a negative result, not for zero.
int value_width(int type_code) {
  switch (type_code) {
    case 'B': return 2;
    case 'C': return 8;
    case 'D': return 12;
    case 'F': return 0;
    default: return -1;
  }
}

ValueEntry ValueEntry::parse(std::string_view entry, int width) {
  ValueEntry v;
  v.category = byte_at(entry, 1);
  v.value = mid(entry, 2, width);
  // The number follows the value directly: with width 8 the value is bytes 2 to 9 and the number
  // starts at 10. A whole entry is width + 3 bytes, so 3 for 'F' and 15 for 'D'.
  v.thought = int_at(entry, 2 + width);
  return v;
}

Text ValueEntry::bytes() const {
  Text b;
  append_value_entry(b, category, value, thought);
  return b;
}

// Appends to out without clearing it, so many entries can be built in one buffer. The value is
// written at its own length, so it must already have the width that parse will be given.
void append_value_entry(Text& out, int category, std::string_view value, int thought) {
  out += static_cast<char>(category & 0xFF);
  out += value;
  out += int_text(thought);
}

DateEntry DateEntry::parse(std::string_view entry) {
  // The two numbers use different integer forms, int_hi for the date and the plain one for the
  // thought; bytes() must keep the same pairing.
  return {int_hi_at(entry, 1), int_at(entry, 3)};
}

Text DateEntry::bytes() const { return int_hi_text(date) + int_text(thought); }

StoredTextEntry StoredTextEntry::parse(std::string_view entry) {
  return {byte_at(entry, 1), pad(mid(entry, 2, kStoredTextNameLength), kStoredTextNameLength),
          int_at(entry, 2 + kStoredTextNameLength)};
}

Text StoredTextEntry::bytes() const {
  return chr(kind) + pad(name, kStoredTextNameLength) + int_text(record);
}

// ---- print options ----

PrintOptions PrintOptions::parse(std::string_view bytes) {
  using namespace print_pos;
  PrintOptions o;
  o.raw = nul_record(bytes, kPrintOptionsLength);
  // Any nonzero byte counts as set, but bytes() writes a set flag as 1, so other nonzero values
  // are not preserved.
  o.title_block = byte_at(o.raw, kTitleBlock) != 0;
  o.remarks = byte_at(o.raw, kRemarks) != 0;
  o.includes = byte_at(o.raw, kIncludes) != 0;
  o.first_line = byte_at(o.raw, kFirstLine);
  o.new_page = byte_at(o.raw, kNewPage) != 0;
  o.pause = byte_at(o.raw, kPause) != 0;
  o.numbers = byte_at(o.raw, kNumbers) != 0;
  o.last_line = int_at(o.raw, kLastLine);
  // Selection wins over collection when both bytes are set, and 'A' is the fallback. The kAll byte
  // itself is not consulted.
  o.which = byte_at(o.raw, kSelection) ? 'S' : byte_at(o.raw, kCollection) ? 'C' : 'A';
  o.page_length = byte_at(o.raw, kPageLength);
  o.top = byte_at(o.raw, kTop);
  o.bottom = byte_at(o.raw, kBottom);
  o.left = byte_at(o.raw, kLeft);
  o.spacing = byte_at(o.raw, kSpacing);
  return o;
}

Text PrintOptions::bytes() const {
  using namespace print_pos;
  Text r = nul_record(raw, kPrintOptionsLength);
  set_byte(r, kTitleBlock, title_block);
  set_byte(r, kRemarks, remarks);
  set_byte(r, kIncludes, includes);
  set_byte(r, kFirstLine, first_line);
  set_byte(r, kNewPage, new_page);
  set_byte(r, kPause, pause);
  set_byte(r, kNumbers, numbers);
  set_int(r, kLastLine, last_line);
  // The three bytes are written together so that at most one is set. A value of which other than
  // these letters clears them all and is read back as 'A'.
  set_byte(r, kAll, which == 'A');
  set_byte(r, kSelection, which == 'S');
  set_byte(r, kCollection, which == 'C');
  set_byte(r, kPageLength, page_length);
  set_byte(r, kTop, top);
  set_byte(r, kBottom, bottom);
  set_byte(r, kLeft, left);
  set_byte(r, kSpacing, spacing);
  return r;
}

// ---- printer environments ----

namespace {
// These are indexes from 0 into the array of records: 0 holds name and description, 1 the effects,
// 2 to 5 the character set, and the commands start at 6.
constexpr int kCommandFirstRecord = 6;
constexpr int kCharsetFirstRecord = 2;
constexpr int kCharsetLastRecordBytes = 63;
}  // namespace

// Judges by the first record as it was read, not by the decoded fields, so edits to name or
// description do not change the answer.
bool PrinterEnvironment::unused() const { return raw[0].find_first_not_of(kNul) == Text::npos; }

Text PrinterEnvironment::effect(int which, bool on) const {
  // Each effect takes 6 bytes, 3 to switch on and then 3 to switch off, with which counted from 0.
  // For which = 2, on is bytes 13 to 15 and off is 16 to 18.
  return mid(effects, which * 6 + (on ? 1 : 4), 3);
}

PrinterEnvironment PrinterEnvironment::parse(const std::array<Text, kEnvironmentRecords>& records) {
  PrinterEnvironment e;
  for (std::size_t i = 0; i < e.raw.size(); ++i)
    e.raw[i] = nul_record(records[i], kDictionaryRecordLength);
  e.name = mid(e.raw[0], 1, kEnvironmentNameLength);
  e.description = mid(e.raw[0], kEnvironmentDescriptionPos, kEnvironmentDescriptionLength);
  e.top_of_form = byte_at(e.raw[0], kTopOfFormPos);
  e.effects = mid(e.raw[1], 1, kEffectBytes);
  for (int i = 0; i < 4; ++i) e.charset += e.raw[static_cast<std::size_t>(kCharsetFirstRecord + i)];
  // Four whole records were joined above; this brings the result to the exact size of the table.
  e.charset.resize(kCharsetBytes);
  for (int i = 0; i < kPrinterCommands; ++i) {
    const Text& r = e.raw[static_cast<std::size_t>(kCommandFirstRecord + i)];
    // One record per command: name from byte 1, sequence from byte 13, left margin in byte 25.
    e.commands[static_cast<std::size_t>(i)] = {mid(r, 1, kCommandNameLength),
                                               mid(r, 13, kCommandSequenceLength), byte_at(r, 25)};
  }
  return e;
}

// An array of empty texts is padded to NULs by parse, so unused() is true for the result.
PrinterEnvironment PrinterEnvironment::zero() { return parse({}); }

std::array<Text, kEnvironmentRecords> PrinterEnvironment::records() const {
  std::array<Text, kEnvironmentRecords> out = raw;
  // Brings the records to full length before fields are put at fixed positions, since raw may hold
  // shorter texts if parse did not fill it.
  for (Text& r : out) r = nul_record(r, kDictionaryRecordLength);
  put(out[0], 1, pad(name, kEnvironmentNameLength));
  put(out[0], kEnvironmentDescriptionPos, pad(description, kEnvironmentDescriptionLength));
  set_byte(out[0], kTopOfFormPos, top_of_form);
  put(out[1], 1, pad(effects, kEffectBytes, kNul));
  const Text cs = pad(charset, kCharsetBytes, kNul);
  // Splits the table into 64-byte pieces: i = 1 takes bytes 65 to 128 and puts them at the start
  // of its record.
  for (int i = 0; i < 4; ++i)
    put(out[static_cast<std::size_t>(kCharsetFirstRecord + i)], 1, mid(cs, 64 * i + 1, 64));
  // Byte 64 of the fourth record is set to a space in any case, so it has to be written after the
  // loop that fills that record.
  set_byte(out[kCharsetFirstRecord + 3], kCharsetLastRecordBytes + 1, ' ');
  for (int i = 0; i < kPrinterCommands; ++i) {
    const PrinterCommand& c = commands[static_cast<std::size_t>(i)];
    Text& r = out[static_cast<std::size_t>(kCommandFirstRecord + i)];
    put(r, 1, pad(c.name, kCommandNameLength, kNul));
    put(r, 13, pad(c.sequence, kCommandSequenceLength, kNul));
    set_byte(r, 25, c.left_margin);
  }
  return out;
}

}  // namespace zarn::engine::layout
