/*
 * Builds an application by setting the record manager's fields and then calling it, keeping the
 * category table in the session block in step with the indexes and the thought records.
 * add_thought allocates a record, writes the text chain, files the categorizations and ends with
 * the record and its date key; delete_thought takes the keys out again, working from a copy of the
 * record. Record and key calls act on the file selected last, so select_file comes before them.
 * fill_with_deleted_thoughts bypasses the manager and edits the closed file directly.
 */
#include "tests/support/app_builder.h"

#include <fstream>
#include <set>
#include <stdexcept>

#include "engine/dictionary.h"
#include "engine/index_calls.h"
#include "engine/layouts.h"

namespace zarn::test {

namespace {

using namespace engine::layout;

constexpr int kSlotValue = 12;

Text& table(HandoverBlock& b, int c) { return b.category_table[c]; }
Text name_of(const Text& d) { return def_name(d); }

void check(engine::RecordManager& rm, const char* what) {
  if (rm.rec_no < 1) throw std::logic_error(std::string("app builder: ") + what + " failed");
}

}  // namespace

void open_installation(Session& s, const Text& app_name) {
  HandoverBlock& b = s.block;
  b.system_prefix = "ZRN";
  b.pool_bounds = kInitialPoolBounds;
  b.pool[0] = "TOP";
  engine::open_dictionary(s);
  AppSlot slot = AppSlot::parse(Text(kDictionaryRecordLength, '\0'));
  Text name = app_name;
  slot.drive = ' ';
  // "C:NOTES" gives drive 'C' and name "NOTES"; a bare "C:" is too short and stays a name. The
  // block's app_name keeps the prefix.
  if (name.size() > 2 && name[1] == ':') {
    slot.drive = name[0];
    name = name.substr(2);
  }
  slot.name = pad(name, 8);
  slot.description = pad("MADE FOR A TEST", 53);
  slot.stamp = Text(2, '\0');
  engine::write_dictionary(s, kFirstAppSlot, slot.bytes());
  // Read back and changed in one field, so the rest of the system record stays as it was.
  SystemRecord sys = SystemRecord::parse(engine::read_dictionary(s, kSystemRecord));
  sys.current_slot = kFirstAppSlot;
  engine::write_dictionary(s, kSystemRecord, sys.bytes());
  b.app_name = app_name;
}

AppBuilder::AppBuilder(Session& s, ModuleKind module)
    : s_(s),
      b_(s.block),
      rm_(std::make_unique<engine::RecordManager>(s, module_setting(module).records)) {
  // The category table as an opening loads it.
  for (auto& d : b_.category_table) d.clear();
  b_.category_count = 0;
  for (const Text& e : engine::index_entries(*rm_, kCategoryIndex)) {
    const int c = def_number(e);
    table(b_, c) = e;
    // This is the highest number in use, not a tally: categories 1, 2 and 7 give 7.
    if (c > b_.category_count) b_.category_count = c;
  }
}

AppBuilder::~AppBuilder() = default;

Text AppBuilder::value_key(char type, const Text& value) {
  rm_->type_letter = type;
  rm_->display_text = value;
  rm_->validate_flag = 0;
  rm_->encode_value();
  return rm_->stored_value;
}

void AppBuilder::write_lines(Text& start, const std::vector<Text>& lines) {
  // Lines start at pool[1], leaving pool[0] alone. The call changes only the caller's copy of the
  // start record, so the caller must still write that record.
  for (std::size_t i = 0; i < lines.size(); ++i) b_.pool[i + 1] = lines[i];
  b_.text_first = 1;
  b_.text_last = static_cast<int>(lines.size());
  rm_->start_text = start;
  rm_->link_pos = kThoughtLinkPos;
  rm_->text_pos = kThoughtTextPos;
  rm_->release_flag = true;
  rm_->select_file(kThoughtFile);
  rm_->write_text_lines();
  start = rm_->start_text;
}

// Writes the definition of category c from the table into the category index.
void AppBuilder::file_definition(int c, bool fresh) {
  rm_->select_file(kCategoryIndex);
  rm_->key_text = table(b_, c);
  // A category already filed is replaced, so that a new count or value does not add a second
  // entry.
  if (fresh) rm_->insert_key();
  else rm_->replace_key();
  check(*rm_, "filing a category");
}

int AppBuilder::add_thought(int date, const std::vector<Text>& lines,
                            const std::vector<Categorization>& cats) {
  rm_->select_file(kThoughtFile);
  rm_->allocate_record();
  // Kept at once, because the index calls below reuse rec_no for their own result.
  const int r = rm_->rec_no;
  Text t = int_text(r) + chr(0) + int_text(date);
  for (int i = 0; i < kSlotCount; ++i) t += chr(0) + Text(kSlotValue, ' ');
  t += int_text(0);
  write_lines(t, lines);

  for (std::size_t i = 0; i < cats.size() && i < kSlotCount; ++i) {
    const Categorization& k = cats[i];
    const Text name = pad(k.category, 12);
    int c = category_number(k.category);
    bool fresh = c == 0;
    if (fresh) {
      // Takes the lowest free number, so one given up by a deleted category is used again: with 1,
      // 2 and 4 taken, the new one is 3.
      for (c = 1; c <= 255 && !table(b_, c).empty(); ++c) {
      }
      if (c > 255) throw std::logic_error("app builder: every category number is in use");
      // The name fills bytes 1-12, the use count starts at 13, and the number, four zero bytes and
      // the type follow.
      table(b_, c) = name + int_text(0) + chr(c) + Text(4, '\0') + chr(k.type);
      if (c > b_.category_count) b_.category_count = c;
    }
    Text& d = table(b_, c);
    // An existing category keeps its own type; k.type counts only when the category is new.
    const Text key = value_key(static_cast<char>(def_type(d)), k.value);
    d = def_head(d) + key;
    // Uses are counted per slot, not per thought; delete_thought lowers the count the same way.
    set_def_uses(d, def_uses(d) + 1);
    rm_->select_file(value_index_of(def_type(d)));
    rm_->key_text = chr(c) + key + int_text(r);
    rm_->insert_key();
    check(*rm_, "filing a value");
    file_definition(c, fresh);
    put(t, kFirstSlotPos + static_cast<int>(i) * kSlotLength, chr(c) + pad(key, kSlotValue));
  }
  if (const int first = byte_at(t, kFirstSlotPos)) {
    Text pattern;
    // The pattern is the category number of each slot, zero for an empty one: categories 3 and 5
    // give 3, 5, then zeros. It goes into the first slot's category, which is therefore filed a
    // second time.
    for (int i = 0; i < kSlotCount; ++i)
      pattern += chr(byte_at(t, kFirstSlotPos + i * kSlotLength));
    set_def_pattern(table(b_, first), pattern);
    file_definition(first, false);
  }

  rm_->select_file(kThoughtFile);
  rm_->rec_image = t;
  rm_->write_record();
  rm_->select_file(kDateIndex);
  // The record number after the date keeps the keys of two thoughts of the same day apart.
  rm_->key_text = int_hi_text(date) + int_text(r);
  rm_->insert_key();
  check(*rm_, "filing the date");
  return r;
}

void AppBuilder::delete_thought(int r) {
  const Text t = thought(r);
  for (int i = 0; i < kSlotCount; ++i) {
    const int p = kFirstSlotPos + i * kSlotLength;
    const int c = byte_at(t, p);
    // Slots are filled from the first without gaps, so a zero number ends them.
    if (c == 0) break;
    Text& d = table(b_, c);
    // A forgotten category has no definition to tell the type, hence neither the index nor the
    // value width; its value entry stays.
    if (d.empty()) continue;
    const int w = value_width(def_type(d));
    // A categorization an earlier slot repeats shares its value entry.
    bool shared = false;
    for (int j = 0; j < i; ++j)
      shared = shared || mid(t, kFirstSlotPos + j * kSlotLength, 1 + w) == mid(t, p, 1 + w);
    // If slots 1 and 3 hold the same category and value, slot 1 removes the entry and slot 3 only
    // lowers the use count.
    if (!shared) {
      rm_->select_file(value_index_of(def_type(d)));
      rm_->key_text = chr(c) + mid(t, p + 1, w) + int_text(r);
      rm_->delete_key();
      check(*rm_, "removing a value");
    }
    const int uses = def_uses(d) - 1;
    set_def_uses(d, uses);
    // A count that reaches zero takes the category out of index and table, and later slots naming
    // it are then skipped.
    if (uses > 0) {
      file_definition(c, false);
    } else {
      rm_->select_file(kCategoryIndex);
      rm_->key_text = d;
      rm_->delete_key();
      check(*rm_, "removing a category");
      d.clear();
    }
  }
  rm_->select_file(kThoughtFile);
  for (int link = r; link > 0;) {
    Text rec = rm_->read_raw(link);
    // The first record keeps its link at another position than the continuation records. The chain
    // ends at a link of zero or less.
    const int next = link == r ? int_at(rec, kThoughtLinkPos) : int_at(rec, kContinuationLinkPos);
    put(rec, kObjectPos, chr(kAbandonedMark) + chr(0));
    rm_->write_raw(link, rec);
    link = next;
  }
  rm_->select_file(kDateIndex);
  rm_->key_text = DateEntry{int_at(t, kThoughtDatePos), r}.bytes();
  rm_->delete_key();
  check(*rm_, "removing the date");
}

void AppBuilder::rewrite_text(int r, const std::vector<Text>& lines) {
  Text t = thought(r);
  write_lines(t, lines);
  rm_->select_file(kThoughtFile);
  rm_->rec_image = t;
  rm_->write_record();
}

int AppBuilder::category_number(const Text& name) const {
  const Text padded = pad(name, 12);
  for (int c = 1; c <= 255; ++c)
    if (!table(b_, c).empty() && name_of(table(b_, c)) == padded) return c;
  return 0;
}

void AppBuilder::forget_category(const Text& name) {
  const int c = category_number(name);
  if (c == 0) throw std::logic_error("app builder: no such category");
  rm_->select_file(kCategoryIndex);
  rm_->key_text = table(b_, c);
  rm_->delete_key();
  check(*rm_, "forgetting a category");
  table(b_, c).clear();
}

void AppBuilder::set_use_count(const Text& name, int count) {
  const int c = category_number(name);
  if (c == 0) throw std::logic_error("app builder: no such category");
  // The count sits right after the 12-byte name. Set too low, it makes delete_thought drop the
  // category while other thoughts still use it.
  set_int(table(b_, c), 13, count);
  file_definition(c, false);
}

Text AppBuilder::thought(int r) {
  rm_->select_file(kThoughtFile);
  rm_->read_record(r);
  return rm_->rec_image;
}

std::vector<Text> AppBuilder::lines(int r) {
  rm_->start_text = thought(r);
  rm_->link_pos = kThoughtLinkPos;
  rm_->text_pos = kThoughtTextPos;
  b_.text_first = 1;
  b_.text_limit = 500;
  rm_->read_text_lines();
  std::vector<Text> out;
  for (int i = 1; i <= b_.text_last; ++i) out.push_back(b_.pool[i]);
  return out;
}

void AppBuilder::poke(int r, int pos, std::string_view bytes) {
  rm_->select_file(kThoughtFile);
  Text rec = rm_->read_raw(r);
  put(rec, pos, bytes);
  rm_->write_raw(r, rec);
}

void AppBuilder::close() {
  rm_->select_file(kThoughtFile);
  rm_->release();
}

void fill_with_deleted_thoughts(const std::filesystem::path& data_file, int high_water) {
  constexpr std::streamoff kSlot = 256;  // a record's place in the file
  std::fstream f(data_file, std::ios::binary | std::ios::in | std::ios::out);
  auto read = [&](int r) {
    std::string rec(static_cast<std::size_t>(kRecordLength), '\0');
    f.seekg((r - 1) * kSlot);
    f.read(rec.data(), kRecordLength);
    return rec;
  };
  auto h = DataFileHeader::parse(read(1));
  if (h.high_water < 1 || h.high_water > high_water)
    throw std::runtime_error("fill_with_deleted_thoughts: no room to fill");
  // The free records and those beyond the high-water mark become records of deleted thoughts.
  std::set<int> taken;
  // Follows the free list through the link at byte 3. The insert fails on a record already seen,
  // which ends a circular list, and r > 1 keeps the header out.
  for (int r = h.free_head; r > 1 && r <= h.high_water && taken.insert(r).second;)
    r = int_at(read(r), 3);
  for (int r = h.high_water + 1; r <= high_water; ++r) taken.insert(r);
  f.seekp(0, std::ios::end);
  // Writing the last byte stretches the file to full length: 12 records end at byte offset 3071.
  if (f.tellp() < high_water * kSlot) {
    f.seekp(high_water * kSlot - 1);
    f.put('\0');
  }
  for (int r : taken) {
    f.seekp((r - 1) * kSlot);
    f.write(std::string{static_cast<char>(kAbandonedMark), '\0', '\0', '\0'}.data(), 4);
  }
  // Abandoned records still count as the thought file's own. With free records 4 and 7 and the
  // mark going from 10 to 12, the count rises by 4.
  for (auto& e : h.entries)
    if (e.object == kThoughtFile) e.count += static_cast<int>(taken.size());
  h.free_head = 0;
  h.high_water = high_water;
  f.seekp(0);
  f.write(h.bytes().data(), kRecordLength);
}

}  // namespace zarn::test
