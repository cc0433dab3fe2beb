// Record operations of the record manager: descriptions, opening and releasing data files, record
// transfer, allocation, text chains and value coding. The index operations are in index_ops.cpp.
#include "engine/record_manager.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "base/dates.h"
#include "engine/engine_errors.h"
#include "engine/layouts.h"
#include "engine/object_descriptions.h"
#include "engine/record_manager_impl.h"
#include "engine/value_coding.h"
#include "kernel/system_error.h"

namespace zarn::engine {

namespace {

constexpr int kMaxRecord = 32767;

void mark_seen(std::vector<bool>& seen, int r) {
  if (seen.size() <= static_cast<std::size_t>(r))
    seen.resize(static_cast<std::size_t>(r) + 1, false);
  seen[static_cast<std::size_t>(r)] = true;
}

bool was_seen(const std::vector<bool>& seen, int r) {
  return static_cast<std::size_t>(r) < seen.size() && seen[static_cast<std::size_t>(r)];
}

}  // namespace

RecordManager::RecordManager(Session& s, const RecordSetting& setting)
    : s_(s),
      setting_(setting),
      b_(s.block),
      impl_(std::make_unique<Impl>(s, [this](int code) { fail(code); })) {}

RecordManager::~RecordManager() = default;

long RecordManager::records_read() const { return impl_->io.reads(); }
long RecordManager::records_written() const { return impl_->io.writes(); }
long RecordManager::records_read_from_file() const { return impl_->io.file_reads(); }

void RecordManager::fail(int code) { system_error(s_, code, cur_object); }

int RecordManager::slot() const { return b_.current_slot; }

Text& RecordManager::desc() {
  if (impl_->desc_index < 1 || impl_->desc_index > kLastPoolIndex) fail(err::kBadDescription);
  return b_.pool[impl_->desc_index];
}

Text& RecordManager::file_desc() {
  int i = impl_->base + file_id;
  if (file_id < 1 || i < 1 || i > kLastPoolIndex) fail(err::kBadDescription);
  return b_.pool[i];
}

Text& RecordManager::node_cache(int entry) {
  int i = byte_at(desc(), pos::kNodeCacheOffset) + b_.pool_bounds[kNodeCacheBase] + entry;
  if (i < 1 || i > kLastPoolIndex) fail(err::kCacheFull);
  return b_.pool[i];
}

// ---- descriptions ----

void RecordManager::load_description(int n, bool reserve) {
  if (descriptions_locked) fail(err::kDescriptionLocked);
  int idx = b_.descriptor_base() + n;
  if (n < 1 || n > 255 || idx < 1 || idx > kLastPoolIndex) fail(err::kBadDescription);
  const Text& rec = impl_->io.read(1, n);
  Text d = layout::ObjectDescription::from_dictionary(n, rec).working_copy();
  if (reserve) {
    // A logical file names its data file; a data file's description is no object to select.
    if (byte_at(d, pos::kFileId) == 0) fail(err::kBadDescription);
    // The working positions start empty whatever the dictionary holds.
    set_int(d, pos::kRoot, 0);
    set_byte(d, pos::kLeafCursor, 0);
    set_byte(d, pos::kHeight, 0);
    int levels = byte_at(d, pos::kMaxLevels);
    int ptr = b_.pool_bounds[kNodeCacheAlloc];
    int first = ptr + 1;
    int offset = first - b_.pool_bounds[kNodeCacheBase];
    if (ptr + levels + 1 > b_.pool_bounds[kNodeCacheEnd] || ptr + levels + 1 > kLastPoolIndex ||
        offset < 1 || offset > 255)
      fail(err::kCacheFull);
    b_.pool_bounds[kNodeCacheAlloc] = ptr + levels + 1;
    set_byte(d, pos::kNodeCacheOffset, offset);
    for (int e = 0; e <= levels; ++e) b_.pool[first + e].clear();
  } else {
    set_byte(d, pos::kOpenFileNumber, 0);
  }
  b_.pool[idx] = std::move(d);
}

void RecordManager::preload_description(int object, bool with_node_cache) {
  int idx = b_.descriptor_base() + object;
  if (idx >= 1 && idx <= kLastPoolIndex && !b_.pool[idx].empty()) return;
  load_description(object, with_node_cache);
}

void RecordManager::select_file(int object) {
  int base = b_.descriptor_base();
  int idx = base + object;
  if (object < 0 || object > 255 || idx < 1 || idx > kLastPoolIndex) fail(err::kBadDescription);
  if (b_.pool[idx].empty()) load_description(object, true);
  cur_object = object;
  impl_->selected = object;
  impl_->base = base;
  impl_->desc_index = idx;
  file_id = byte_at(b_.pool[idx], pos::kFileId);
  open_file();
}

// ---- data files ----

void RecordManager::open_file() {
  impl_->base = b_.descriptor_base();
  ensure_open();
}

void RecordManager::ensure_open() {
  int i = file_id;
  int didx = impl_->base + i;
  if (i < 1 || i > 255 || didx < 1 || didx > kLastPoolIndex) fail(err::kBadDescription);
  auto& files = s_.files;
  if (b_.pool[didx].empty()) {
    int saved = b_.pool_bounds[kDescriptorBase];
    b_.pool_bounds[kDescriptorBase] = impl_->base;  // load into the zone this object lives in
    load_description(i, false);
    b_.pool_bounds[kDescriptorBase] = saved;
  }
  Text& d = b_.pool[didx];
  int f = byte_at(d, pos::kOpenFileNumber);
  if (f != 0) {
    if (f >= 2 && f <= 4 && files[static_cast<std::size_t>(f)] && b_.slot_table[f] == didx) {
      b_.current_slot = f;
      return;
    }
    // The file was closed behind the record manager: forget the stale number.
    if (f >= 1 && f <= 4 && b_.slot_table[f] == didx) b_.slot_table[f] = 0;
    set_byte(d, pos::kOpenFileNumber, 0);
  }
  f = 0;
  for (int k = 1; k <= 4 && f == 0; ++k)
    if (b_.slot_table[k] == 0 && !files[static_cast<std::size_t>(k)]) f = k;
  if (f == 0) fail(err::kNoFileNumber);

  int reclen = int_at(d, pos::kRecordLength);
  if (reclen < layout::kRecordLength) fail(err::kBadDescription);
  Text name = data_file_name(i);
  files[static_cast<std::size_t>(f)] = s_.open_data_file(name, reclen);
  s_.file_names[static_cast<std::size_t>(f)] = name;
  impl_->io.opened(f);

  // A file that has no header yet (just created) gets one; a file whose header does not carry
  // the file id is not ours to overwrite.
  int records = impl_->io.records(f);
  bool has_id = false, fresh = records == 0;
  if (records > 0) {
    const Text& h = impl_->io.read(f, 1);
    has_id = byte_at(h, layout::kObjectPos) == i;
    fresh = records == 1 && h.find_first_not_of('\0') == Text::npos;
  }
  if (!has_id) {
    if (!fresh) {
      s_.close_file(f);
      impl_->io.forget(f);
      fail(err::kHeaderId);
    }
    impl_->io.write(f, 1, chr(i), '\0');
  }
  set_byte(d, pos::kOpenFileNumber, f);
  b_.slot_table[f] = didx;
  b_.current_slot = f;
}

void RecordManager::release() {
  // The file released is the one open for the current object's data file, found through that
  // file's description: whatever file number another selection (help reading the screen-form
  // database, say) used in between, the caller's own file is closed.
  if (file_id < 1) return;
  const int didx = impl_->base + file_id;
  Text& d = file_desc();
  int f = byte_at(d, pos::kOpenFileNumber);
  if (f == 0) return;
  if (f > 4) fail(err::kCloseNumber);
  if (f < 2) return;  // the dictionary is never released
  if (b_.slot_table[f] != didx) {
    // The file was closed behind the record manager: only the stale number goes.
    set_byte(d, pos::kOpenFileNumber, 0);
    return;
  }
  impl_->io.released(f);
  s_.release_file(f);
  if (setting_.release != RecordSetting::Release::KeepRoots) {
    // The roots and heights of the objects in this file are looked up again at their next use;
    // their node caches may go too.
    const int id = byte_at(d, pos::kObject);
    for (int n = 64; n <= 164; ++n) {
      int idx = impl_->base + n;
      if (idx > kLastPoolIndex) break;
      Text& o = b_.pool[idx];
      if (o.empty() || byte_at(o, pos::kFileId) != id) continue;
      set_int(o, pos::kRoot, 0);
      set_byte(o, pos::kHeight, 0);
      if (setting_.release == RecordSetting::Release::ForgetRootsAndNodeCaches) {
        int first = byte_at(o, pos::kNodeCacheOffset) + b_.pool_bounds[kNodeCacheBase];
        for (int e = 0; e <= byte_at(o, pos::kMaxLevels) && first + e <= kLastPoolIndex; ++e)
          b_.pool[first + e].clear();
      }
    }
  }
  set_byte(d, pos::kOpenFileNumber, 0);
  b_.slot_table[f] = 0;
}

RecordManager::CallState RecordManager::call_state() const {
  CallState c;
  c.cur_object = cur_object;
  c.rec_no = rec_no;
  c.file_id = file_id;
  c.match_len = match_len;
  c.current_slot = b_.current_slot;
  c.rec_image = rec_image;
  c.key_text = key_text;
  c.found_entry = found_entry;
  c.base = impl_->base;
  c.desc_index = impl_->desc_index;
  c.selected = impl_->selected;
  c.level = impl_->level;
  c.pos = impl_->pos;
  c.owner = impl_->owner;
  return c;
}

void RecordManager::restore_call_state(const CallState& c) {
  cur_object = c.cur_object;
  rec_no = c.rec_no;
  file_id = c.file_id;
  match_len = c.match_len;
  b_.current_slot = c.current_slot;
  rec_image = c.rec_image;
  key_text = c.key_text;
  found_entry = c.found_entry;
  impl_->base = c.base;
  impl_->desc_index = c.desc_index;
  impl_->selected = c.selected;
  impl_->level = c.level;
  impl_->pos = c.pos;
  impl_->owner = c.owner;
}

Text RecordManager::data_file_name(int id) const {
  return id == kSavedTextFileId ? trimmed(b_.aux_file_name)
                                : b_.app_name + ".T" + std::to_string(id);
}

bool RecordManager::names_data_file(std::string_view name, int id) const {
  if (id == kSavedTextFileId) return name == data_file_name(id);
  // app_name + ".T" + id, compared in place: every write asks this.
  char digits[12];
  const auto end = std::to_chars(digits, digits + sizeof digits, id).ptr;
  const std::string_view app = b_.app_name, number(digits, static_cast<std::size_t>(end - digits));
  return name.size() == app.size() + 2 + number.size() && name.substr(0, app.size()) == app &&
         name.substr(app.size(), 2) == ".T" && name.substr(app.size() + 2) == number;
}

int RecordManager::write_slot() {
  const int f = slot();
  const int didx = impl_->base + file_id;
  if (f < 2 || f > 4 || file_id < 1 || b_.slot_table[f] != didx ||
      !s_.files[static_cast<std::size_t>(f)] ||
      !names_data_file(s_.file_names[static_cast<std::size_t>(f)], file_id))
    fail(err::kForeignFile);
  return f;
}

// ---- record transfer ----

void RecordManager::read_record(int r) {
  int f = slot();
  const Text& buf = impl_->io.read(f, r);
  if (r == 1) return;  // the header stays in the record buffer
  rec_image = buf;
  if (cur_object != 0 && f > 1 && byte_at(rec_image, layout::kObjectPos) != cur_object)
    fail(err::kWrongObject);
  set_int(rec_image, layout::kRecordNumberPos, r);
}

Text RecordManager::read_header() {
  const Text& h = impl_->io.read(slot(), 1);
  if (byte_at(h, layout::kObjectPos) != file_id) fail(err::kHeaderId);
  return h;
}

int RecordManager::header_lookup(const Text& header, int object, int* entry) {
  int p = layout::kHeaderEntriesPos;
  for (; p + layout::kHeaderEntryLength - 1 <= layout::kRecordLength;
       p += layout::kHeaderEntryLength) {
    int o = byte_at(header, p);
    if (o == object) {
      if (entry) *entry = p;
      return int_at(header, p + layout::kEntryFirstOffset);
    }
    if (o == 0) {
      if (entry) *entry = p;
      return -1;
    }
  }
  if (entry) *entry = p;
  return -2;
}

void RecordManager::read_first_record() {
  ensure_open();
  Text& d = desc();
  int r = int_at(d, pos::kRoot);
  if (r < 1) {
    r = header_lookup(read_header(), cur_object, nullptr);
    set_int(desc(), pos::kRoot, r);
  }
  if (r < 1) {
    rec_no = -1;
    return;
  }
  rec_no = r;
  read_record(r);
}

std::optional<int> RecordManager::first_record() {
  read_first_record();
  if (rec_no < 1) return std::nullopt;
  return rec_no;
}

int RecordManager::allocate() {
  allocate_record();
  return rec_no;
}

void RecordManager::write_record() {
  int f = write_slot();
  int r = int_at(rec_image, layout::kRecordNumberPos);
  if (r < 2 || !impl_->io.in_file(f, r)) fail(err::kRecordRange);
  Text buf;
  buf.reserve(256);
  if (impl_->desc_index > 0) {
    buf = pad(desc(), 2, '\0');
  } else {
    buf = chr(cur_object) + chr(kRecordMark);
  }
  buf.append(rec_image, std::min<std::size_t>(2, rec_image.size()));
  impl_->io.write(f, r, buf, ' ');
}

Text RecordManager::read_raw(int r) { return impl_->io.read(slot(), r); }

bool RecordManager::in_file(int r) { return r >= 1 && impl_->io.in_file(slot(), r); }

void RecordManager::write_raw(int r, std::string_view data) {
  int f = write_slot();
  if (!impl_->io.in_file(f, r)) fail(err::kRecordRange);
  impl_->io.write(f, r, data, ' ');
}

void RecordManager::allocate_record() {
  ensure_open();
  int f = write_slot();
  auto& io = impl_->io;
  Text h = read_header();
  int entry = 0;
  if (header_lookup(h, cur_object, &entry) == -2) fail(err::kHeaderFull);
  set_byte(h, entry, cur_object);  // a new entry where the scan stopped, or the object's own

  int head = int_at(h, layout::kFreeHeadPos);
  int hwm = int_at(h, layout::kHighWaterPos);
  if (head < 0 || hwm < 0 || (head > 0 && (head < 2 || head > hwm))) fail(err::kFreeList);
  if (head == 0) {
    const bool announce = setting_.announces_growth;
    if (announce && on_extending) on_extending();
    Text& fd = file_desc();
    int m = hwm, count;
    if (m == 0) {
      count = int_at(fd, pos::kInitialAllocation);
      m = 1;
      if (announce && on_creating) on_creating(b_.app_name);
    } else {
      count = int_at(fd, pos::kExtensionSize);
    }
    if (count < 0) fail(err::kBadDescription);
    if (m >= kMaxRecord) fail(err::kFileFull);
    int last = std::min(m + count, kMaxRecord - 1);  // record numbers end at 32767
    head = m + 1;
    set_int(h, layout::kFreeHeadPos, head);
    for (int r = head; r <= last + 1; ++r)
      io.write(f, r, layout::FreeRecord::make(file_id, r <= last ? r + 1 : 0).bytes(), '\0');
    hwm = last + 1;
    set_int(h, layout::kHighWaterPos, hwm);
  }
  const int count_at = entry + layout::kEntryCountOffset,
            first_at = entry + layout::kEntryFirstOffset;
  set_int(h, count_at, int_at(h, count_at) + 1);
  if (int_at(h, first_at) == 0) set_int(h, first_at, head);

  const Text& free = io.read(f, head);
  if (byte_at(free, layout::kObjectPos) != file_id) fail(err::kNotFree);
  int next = int_at(free, layout::kFreeNextPos);
  // The free list runs upward from its head: every extension links its records in order.
  if (next != 0 && (next <= head || next > hwm)) fail(err::kFreeList);
  set_int(h, layout::kFreeHeadPos, next);
  io.write(f, 1, h, '\0');
  rec_no = head;
}

int RecordManager::records_left() {
  ensure_open();
  const Text h = read_header();
  const int head = int_at(h, layout::kFreeHeadPos), hwm = int_at(h, layout::kHighWaterPos);
  // The free list runs upward from its head to the high-water mark, one extension's records.
  const int listed = head > 0 && head <= hwm ? hwm - head + 1 : 0;
  return listed + std::max(0, kMaxRecord - std::max(hwm, 1));
}

int RecordManager::records_for_text() {
  const int first = std::max(b_.text_first, 1), last = std::min(b_.text_last, kLastPoolIndex);
  std::vector<Text> lines;
  for (int i = first; i <= last; ++i) lines.push_back(b_.pool[i]);
  // The start record's own area first, then one continuation record per block of lines.
  std::size_t i = text_pos == link_pos + 2
                      ? layout::lines_fitting(lines, 0, layout::kRecordLength - text_pos)
                      : 0;
  int needed = 0;
  while (i < lines.size()) {
    const std::size_t n = layout::lines_fitting(lines, i, layout::kContinuationRoom);
    if (n == 0) break;  // a line no record holds: writing fails before it allocates for it
    i += n;
    ++needed;
  }
  // The chain there is now (bounded, so that a damaged loop cannot hold the count up).
  ensure_open();
  auto& io = impl_->io;
  int have = 0;
  for (int r = int_at(start_text, link_pos); r >= 2 && have < needed && io.in_file(slot(), r);
       ++have)
    r = int_at(io.read(slot(), r), layout::kContinuationLinkPos);
  return needed - have;
}

// ---- text chains ----

const Text& RecordManager::follow_link(int r) {
  int f = slot();
  auto& io = impl_->io;
  if (r < 2 || !io.in_file(f, r)) fail(err::kRecordRange);
  if (was_seen(impl_->read_seen, r)) fail(err::kTextLoop);
  mark_seen(impl_->read_seen, r);
  const Text& rec = io.read(f, r);
  if (byte_at(rec, layout::kObjectPos) != 0) fail(err::kNotContinuation);
  impl_->work = rec;
  set_int(impl_->work, layout::kRecordNumberPos, r);
  return impl_->work;
}

namespace {

// The pool index a text line may go to: at most text_limit and never past the pool.
bool line_fits(int index, int limit) {
  return index >= 0 && index <= limit && index <= kLastPoolIndex;
}

}  // namespace

void RecordManager::read_text_lines() {
  b_.text_last = b_.text_first - 1;
  impl_->work = start_text;
  impl_->read_seen.clear();
  read_lines(text_pos, link_pos);
}

void RecordManager::resume_text_lines() {
  if (continuation.empty()) return;
  // Rebuild the record the read stopped in (its bytes from 3 on) and go on at the pending line;
  // the loop guard keeps the records read so far.
  bool known = impl_->resume_known;
  int line = known ? impl_->resume_line : b_.text_last;
  int p = known ? impl_->resume_link : link_pos;
  int q = byte_at(continuation, 1);
  impl_->work = Text(2, '\0') + mid(continuation, 3);
  b_.text_last = line - 1;
  read_lines(q, p);
}

void RecordManager::read_lines(int q, int p) {
  impl_->resume_known = false;
  Text& w = impl_->work;
  bool follow = q <= 0;
  for (;;) {
    if (follow) {
      int r = int_at(w, p);
      if (r < 1) break;
      follow_link(r);
      cur_object = 0;
      q = layout::kContinuationTextPos;
      p = layout::kContinuationLinkPos;
      follow = false;
    }
    if (q < 1 || q > static_cast<int>(w.size())) fail(err::kLinePastRecord);
    int n = byte_at(w, q);
    if (n == layout::kEndOfLines) {
      if (q == layout::kContinuationTextPos) break;  // an empty continuation record ends the text
      follow = true;
      continue;
    }
    if (q + n > static_cast<int>(w.size())) fail(err::kLinePastRecord);
    ++b_.text_last;
    if (!line_fits(b_.text_last, b_.text_limit)) {
      // This line is not taken: the state starts with its position and length.
      continuation = chr(q) + chr(n) + mid(w, 3);
      impl_->resume_known = true;
      impl_->resume_link = p;
      impl_->resume_line = b_.text_last;
      return;
    }
    b_.pool[b_.text_last].assign(w, static_cast<std::size_t>(q), static_cast<std::size_t>(n));
    q += 1 + n;
  }
  continuation.clear();
}

void RecordManager::write_continuation(int r, int object, int next, std::string_view block) {
  Text rec;
  rec.reserve(256);
  rec += '\0';
  rec += chr(object);
  rec += int_text(next);
  rec.append(block);
  rec += static_cast<char>(layout::kEndOfLines);
  impl_->io.write(write_slot(), r, rec, ' ');
}

void RecordManager::write_text_record(int object, const Text& first, bool empty_lines) {
  select_file(object);
  start_text = first;
  link_pos = layout::kThoughtLinkPos;
  text_pos = layout::kThoughtTextPos;
  release_flag = empty_lines;
  s_.block.text_first = 1;
  write_text_lines();
  // Following the chain leaves another current object; the record is written as the text's own.
  select_file(object);
  rec_image = start_text;
  write_record();
}

void RecordManager::write_text_lines() {
  const int p = link_pos, q = text_pos;
  int first = b_.text_first;
  int last = std::min(b_.text_last, kLastPoolIndex);
  if (first < 0) first = 0;
  if (first > last) {
    release_flag = false;
    return;
  }
  auto& io = impl_->io;
  auto& seen = impl_->write_seen;
  seen.clear();
  Text& t = start_text;

  Text block, line;
  bool pending = false;
  int room = 0;
  auto remain = [&] { return pending || first <= last; };
  // Packs lines into block until the next one does not fit (true, it stays pending) or the lines
  // are exhausted (false). A line is never split.
  auto fill = [&]() -> bool {
    for (;;) {
      if (!pending) {
        if (first > last) return false;
        line = b_.pool[first];
        if (release_flag) b_.pool[first].clear();
        pending = true;
      }
      if (static_cast<int>(line.size() + block.size()) >= room) return true;
      block += chr(static_cast<int>(line.size()));
      block += line;
      ++first;
      pending = false;
    }
  };
  // A record of the old chain that is to be reused or emptied: its next link.
  auto old_record = [&](int r) {
    if (r < 2 || !io.in_file(slot(), r)) fail(err::kRecordRange);
    if (was_seen(seen, r)) fail(err::kTextLoop);
    mark_seen(seen, r);
    const Text& rec = io.read(slot(), r);
    if (byte_at(rec, layout::kObjectPos) != 0) fail(err::kNotContinuation);
    return static_cast<int>(int_at(rec, layout::kContinuationLinkPos));
  };
  auto allocate = [&] {
    allocate_record();
    mark_seen(seen, rec_no);
    return rec_no;
  };

  if (p < 1 || p > layout::kRecordLength - 2)
    fail(err::kTextPosition);  // the link must lie inside the record
  if (q == p + 2) {
    // The start record's own text area first.
    if (q > layout::kRecordLength - 1) fail(err::kTextPosition);
    room = layout::kRecordLength - q;
    fill();
    Text head = t.substr(0, static_cast<std::size_t>(p + 1));
    head.resize(static_cast<std::size_t>(p + 1), '\0');
    t = head + block + static_cast<char>(layout::kEndOfLines);
    block.clear();
  } else if (q != 0) {
    fail(err::kTextPosition);
  }

  // Enter the chain.
  int r = int_at(t, p);
  int next = 0;
  if (!remain() && r == 0) {
    release_flag = false;
    b_.text_first = 1;
    return;
  }
  if (r == 0) {
    r = allocate();
    set_int(t, p, r);
  } else {
    next = old_record(r);
  }
  room = layout::kContinuationRoom;
  while (remain()) {
    if (!fill()) break;
    if (block.empty()) fail(err::kLineTooLong);  // the pending line fits no record
    int cur = r;
    bool fresh = next == 0;
    r = fresh ? allocate() : next;
    int after = fresh ? 0 : old_record(r);
    write_continuation(cur, cur_object, r, block);
    block.clear();
    next = after;
  }
  write_continuation(r, cur_object, next, block);
  // Records of an old, longer chain stay linked but empty; the first of them ends the text.
  while (next > 0) {
    r = next;
    next = old_record(r);
    write_continuation(r, cur_object, next, {});
  }
  release_flag = false;
  b_.text_first = 1;
}

// ---- value coding ----

void RecordManager::encode_value() {
  value_invalid = false;
  switch (type_letter) {
    case 'D': stored_value = encode_alpha(display_text); return;
    case 'C': stored_value = encode_number(val(display_text)); return;
    case 'B':
      if (validate_flag != 0 && setting_.checks_dates && check_date) {
        auto checked = check_date(display_text, date_reference);
        if (!checked) {
          value_invalid = true;
          return;
        }
        display_text = *checked;
      }
      stored_value = encode_date_value(encode_date(display_text));
      return;
    case 'F':
      if (setting_.encodes_filler) {
        stored_value.clear();
        return;
      }
      break;
    default: break;
  }
  fail(err::kEncodeType);
}

void RecordManager::decode_value() {
  switch (type_letter) {
    case 'F':
      if (!setting_.decodes_filler) break;
      display_text.clear();
      return;
    case 'D': display_text = stored_value; return;
    case 'B': display_text = decode_date(decode_date_value(stored_value)); return;
    case 'C': display_text = number_display(decode_number(stored_value)); return;
    default: break;
  }
  fail(err::kDecodeType);
}

}  // namespace zarn::engine
