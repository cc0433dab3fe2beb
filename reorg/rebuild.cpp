#include "reorg/rebuild.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <stdexcept>
#include <vector>

#include "base/key_order.h"
#include "engine/bulk_index.h"
#include "engine/layouts.h"
#include "kernel/module_codes.h"
#include "kernel/system_error.h"

namespace zarn::reorg {

namespace {

using namespace engine::layout;

constexpr int kLastSlotPos = slot_pos(kSlotCount);
constexpr int kSlotsEnd = slot_pos(kSlotCount + 1);  // the byte after the last slot
constexpr int kMostRecords = 32767;
constexpr int kRun = 256;  // records read or written at a time

// Records of the copy read a run at a time: the run that holds record r, read from r on.
class Run {
 public:
  explicit Run(const platform::RandomFile& f, int last) : f_(f), last_(last) {}

  bool holds(int r) const { return r >= first_ && r < first_ + count_; }
  // Record r (its first 255 bytes); the run is read from r on when it does not hold it.
  std::string_view record(int r) {
    if (!holds(r)) {
      first_ = r;
      count_ = std::max(1, std::min(kRun, last_ - r + 1));
      const auto len = static_cast<std::size_t>(f_.record_length());
      buf_.resize(len * static_cast<std::size_t>(count_));
      f_.read_records(r, count_, buf_.data());
    }
    const auto len = static_cast<std::size_t>(f_.record_length());
    return std::string_view(buf_).substr(len * static_cast<std::size_t>(r - first_),
                                         std::min<std::size_t>(len, kRecordLength));
  }

 private:
  const platform::RandomFile& f_;
  const int last_;
  int first_ = 0, count_ = 0;
  std::string buf_;
};

// The new file, written a run of records at a time in record order from record 2; the header,
// record 1, last.
class NewFile {
 public:
  explicit NewFile(platform::RandomFile& f) : f_(f) {}

  int next() const { return next_; }
  // The next record: 255 bytes (shorter ones are blank padded, as the engine writes them).
  void put(std::string_view rec) {
    if (next_ > kMostRecords)
      throw std::runtime_error("the new file would need more than 32767 records");
    const std::size_t len = static_cast<std::size_t>(f_.record_length());
    const std::size_t at = buf_.size();
    buf_.resize(at + len, '\0');
    const std::size_t n = std::min({rec.size(), len, std::size_t{kRecordLength}});
    std::memcpy(buf_.data() + at, rec.data(), n);
    std::memset(buf_.data() + at + n, ' ', std::min<std::size_t>(len, kRecordLength) - n);
    ++next_;
    if (buf_.size() >= len * kRun) flush();
  }
  void finish(const Text& header) {
    flush();
    f_.write(1, header);
  }

 private:
  void flush() {
    if (buf_.empty()) return;
    const int count = static_cast<int>(buf_.size() / static_cast<std::size_t>(f_.record_length()));
    f_.write_records(next_ - count, buf_);
    buf_.clear();
  }

  platform::RandomFile& f_;
  int next_ = 2;
  std::string buf_;
};

// The entries an index gets, in the order they come, each of the index's leaf entry length.
struct Entries {
  int length = 0;
  std::string bytes;
  std::size_t size() const { return length ? bytes.size() / static_cast<std::size_t>(length) : 0; }
  std::string_view at(std::size_t i) const {
    return std::string_view(bytes).substr(i * static_cast<std::size_t>(length),
                                          static_cast<std::size_t>(length));
  }
};

// The entries in key order, each key once: of entries with one key the first that came stays.
// The number of the others in `dropped`.
std::string sorted_unique(const Entries& e, int key_length, int& dropped) {
  const auto k = static_cast<std::size_t>(key_length);
  const std::vector<std::uint32_t> order =
      key_order(e.bytes, static_cast<std::size_t>(e.length), k);
  std::string out;
  out.reserve(e.bytes.size());
  std::string_view last;
  dropped = 0;
  for (std::uint32_t i : order) {
    const std::string_view entry = e.at(i);
    if (!out.empty() && entry.substr(0, k) == last.substr(0, k)) {
      ++dropped;
      continue;
    }
    out.append(entry);
    last = entry;
  }
  return out;
}

class Rebuilder {
 public:
  Rebuilder(Session& s, engine::RecordManager& rm, const engine::Descriptions& d,
            const platform::RandomFile& work, int last, platform::RandomFile& out,
            const std::function<void(int)>& progress)
      : s_(s),
        b_(s.block),
        rm_(rm),
        d_(d),
        last_(last),
        progress_(progress),
        in_order_(work, last),
        links_(work, last),
        out_(out),
        chain_of_(static_cast<std::size_t>(std::max(last, 0)) + 1, 0) {
    for (int object : {kCategoryIndex, kDateValueIndex, kNumericValueIndex, kAlphaValueIndex,
                       kFlagValueIndex, kDateIndex})
      if (const ObjectDescription* od = d_.find(object))
        entries_[static_cast<std::size_t>(object)].length = od->leaf_entry_length();
  }

  RebuildCounts run() {
    drop_unusable_categories();
    for (int r = 2; r <= last_; ++r) {
      const std::string_view rec = in_order_.record(r);
      if (byte_at(rec, kObjectPos) == kThoughtFile) rebuild_thought(Text(rec));
    }
    if (counts_.thoughts > 0) header_.entries.push_back({kThoughtFile, out_.next() - 2, 2});
    int dropped = 0;
    file_index(kDateIndex, dropped);
    if (dropped > 0) system_error(s_, module_err::kRebuiltDateKeyNotFiled, kDateIndex);
    for (int object : {kDateValueIndex, kNumericValueIndex, kAlphaValueIndex, kFlagValueIndex}) {
      file_index(object, dropped);
      counts_.duplicates += dropped;
    }
    file_categories();
    header_.file_id = kMainDataFile;
    header_.high_water = out_.next() - 1;
    out_.finish(header_.bytes());
    return counts_;
  }

 private:
  Text& definition(int c) { return b_.category_table[c]; }

  const ObjectDescription& description(int object) const {
    const ObjectDescription* od = d_.find(object);
    if (!od) throw std::runtime_error("no description of object " + std::to_string(object));
    return *od;
  }

  // A definition whose type code has no value index cannot be carried, and of two definitions
  // with one name only the first can be filed: the others are left out, so that their
  // categorizations are dropped like those of a removed category.
  void drop_unusable_categories() {
    std::set<Text> names;
    for (int c = 1; c <= 255; ++c) {
      Text& d = definition(c);
      if (d.empty()) continue;
      if (value_width(def_type(d)) < 0) {
        d.clear();
      } else if (!names.insert(def_name(d)).second) {
        d.clear();
        ++counts_.duplicates;
      }
    }
  }

  // Reads into rec the continuation record a link of the copy leads to; false when the chain is
  // cut there.
  bool follow(int link, int chain, Text& rec) {
    if (link < 2 || link > last_ || chain_of_[static_cast<std::size_t>(link)] == chain)
      return false;
    rec.assign(links_.record(link));
    const int first = byte_at(rec, kContinuationTextPos);
    const bool no_lines = first == kEndOfLines ||
                          (first == 0 && byte_at(rec, kContinuationTextPos + 1) == kEndOfLines);
    if (no_lines || byte_at(rec, kObjectPos) != 0 || byte_at(rec, kMarkPos) != kThoughtFile)
      return false;
    if (!packed_lines_fault(std::string_view(rec).substr(kContinuationTextPos - 1),
                            kContinuationRoom)
             .empty())
      return false;
    chain_of_[static_cast<std::size_t>(link)] = chain;
    return true;
  }

  void add_entry(int object, std::string_view entry) {
    Entries& e = entries_[static_cast<std::size_t>(object)];
    e.bytes.append(pad(entry, static_cast<std::size_t>(e.length), ' '));
  }

  void rebuild_thought(Text t) {
    const int n = out_.next();
    ++counts_.thoughts;
    const int chain = counts_.thoughts;
    if (progress_) progress_(counts_.thoughts);

    // A thought record whose own lines are damaged keeps those before the damage, and the text
    // ends there; otherwise its chain follows it, each record copied as it is but for its link.
    Text next;
    bool more = false;
    if (packed_lines_fault(std::string_view(t).substr(kThoughtTextPos - 1), kThoughtRoom).empty()) {
      more = follow(int_at(t, kThoughtLinkPos), chain, next);
    } else {
      UnpackedLines own = unpack_lines(mid(t, kThoughtTextPos), kThoughtRoom);
      own.lines.resize(lines_fitting(own.lines, 0, kThoughtRoom));
      put(t, kThoughtTextPos, pad(pack_lines(own.lines), kRecordLength - kThoughtTextPos + 1));
    }
    set_int(t, kThoughtLinkPos, more ? n + 1 : 0);
    add_entry(kDateIndex, DateEntry{int_at(t, kThoughtDatePos), n}.bytes());
    rebuild_categorizations(t, n);
    // As write-record leaves it: the object number and its record mark in bytes 1-2.
    t[0] = static_cast<char>(kThoughtFile);
    t[1] = static_cast<char>(description(kThoughtFile).record_mark());
    out_.put(t);

    Text c;
    while (more) {
      c.swap(next);
      more = follow(int_at(c, kContinuationLinkPos), chain, next);
      set_int(c, kContinuationLinkPos, more ? out_.next() + 1 : 0);
      out_.put(c);
    }
  }

  void rebuild_categorizations(Text& t, int n) {
    int p = kFirstSlotPos;
    while (p <= kLastSlotPos) {
      const int c = byte_at(t, p);
      if (c == 0) break;
      const Text& d = definition(c);
      if (d.empty()) {
        // The category no longer exists: the slots after this one move up.
        ++counts_.not_recovered;
        put(t, p, mid(t, p + kSlotLength, kSlotsEnd - p - kSlotLength) + Text(kSlotLength, '\0'));
        continue;
      }
      const int type = def_type(d);
      rm_.type_letter = static_cast<char>(type);
      rm_.stored_value = mid(t, p + 1, kSlotValueLength);
      rm_.decode_value();
      rm_.validate_flag = 0;
      rm_.encode_value();
      const Text value = rm_.stored_value;
      put(t, p + 1, value);
      add_entry(value_index_of(type), ValueEntry{c, value, n}.bytes());
      ++uses_[static_cast<std::size_t>(c)];
      p += kSlotLength;
    }
    // Filled slots are kept at the front: one after an empty slot is never seen, and goes.
    for (int q = p + kSlotLength; q <= kLastSlotPos; q += kSlotLength) {
      if (byte_at(t, q) == 0) continue;
      ++counts_.not_recovered;
      put(t, q, Text(kSlotLength, '\0'));
    }
  }

  // The index of the object built whole from its entries, when it has any (the category index
  // always: a file whose category index never had a record would be taken for a new
  // application). The entries whose key came before are left out and counted in `dropped`.
  void file_index(int object, int& dropped) {
    dropped = 0;
    const Entries& e = entries_[static_cast<std::size_t>(object)];
    if (e.size() == 0 && object != kCategoryIndex) return;
    const ObjectDescription& od = description(object);
    const std::string sorted = sorted_unique(e, od.key_length(), dropped);
    const engine::PackedIndex index(od, sorted.size() / static_cast<std::size_t>(e.length));
    if (!index.fits())
      throw std::runtime_error("the " + std::to_string(object) + " index would need " +
                               std::to_string(index.height()) + " levels, more than its " +
                               std::to_string(od.max_levels()));
    header_.entries.push_back({object, index.records(), out_.next()});
    index.write(sorted, out_.next(), [&](int, std::string_view node) { out_.put(node); });
  }

  void file_categories() {
    b_.category_count = 0;
    for (int c = 1; c <= 255; ++c) {
      Text& d = definition(c);
      if (d.empty()) continue;
      const int uses = uses_[static_cast<std::size_t>(c)];
      if (uses == 0) {
        d.clear();
        continue;
      }
      if (static_cast<int>(d.size()) < kDefinitionLength) d.resize(kDefinitionLength, ' ');
      set_def_uses(d, uses);
      add_entry(kCategoryIndex, d);
      b_.category_count = c;
    }
    int dropped = 0;
    file_index(kCategoryIndex, dropped);
    if (dropped > 0) system_error(s_, module_err::kRebuiltCategoryNotFiled, kCategoryIndex);
  }

  Session& s_;
  HandoverBlock& b_;
  engine::RecordManager& rm_;
  const engine::Descriptions& d_;
  const int last_;
  const std::function<void(int)>& progress_;
  Run in_order_, links_;  // the records in record order; the records text chains lead to
  NewFile out_;
  std::vector<int> chain_of_;  // per record of the copy: the thought whose chain took it
  std::array<Entries, 256> entries_{};
  std::array<int, 256> uses_{};
  DataFileHeader header_;
  RebuildCounts counts_;
};

}  // namespace

RebuildCounts rebuild(Session& s, engine::RecordManager& rm,
                      const engine::Descriptions& descriptions, const platform::RandomFile& work,
                      int last, platform::RandomFile& out,
                      const std::function<void(int)>& progress) {
  return Rebuilder(s, rm, descriptions, work, last, out, progress).run();
}

}  // namespace zarn::reorg
