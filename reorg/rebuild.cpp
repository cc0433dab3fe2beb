#include "reorg/rebuild.h"

#include <algorithm>
#include <array>
#include <set>
#include <vector>

#include "engine/layouts.h"
#include "kernel/module_codes.h"
#include "kernel/system_error.h"

namespace zarn::reorg {

namespace {

using namespace engine::layout;

constexpr int kLastSlotPos = slot_pos(kSlotCount);
constexpr int kSlotsEnd = slot_pos(kSlotCount + 1);  // the byte after the last slot

class Rebuilder {
 public:
  Rebuilder(Session& s, engine::RecordManager& rm, const platform::RandomFile& work, int last,
            const std::function<void(int)>& progress)
      : s_(s),
        b_(s.block),
        rm_(rm),
        work_(work),
        last_(last),
        progress_(progress),
        chain_of_(static_cast<std::size_t>(std::max(last, 0)) + 1, 0) {}

  RebuildCounts run() {
    drop_unusable_categories();
    for (int r = 2; r <= last_; ++r) {
      Text rec = record(r);
      if (byte_at(rec, kObjectPos) == kThoughtFile) rebuild_thought(rec);
    }
    file_categories();
    return counts_;
  }

 private:
  Text record(int r) const { return work_.read(r).substr(0, kRecordLength); }

  Text& definition(int c) { return b_.category_table[c]; }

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
    rec = record(link);
    const int first = byte_at(rec, kContinuationTextPos);
    const bool no_lines = first == kEndOfLines ||
                          (first == 0 && byte_at(rec, kContinuationTextPos + 1) == kEndOfLines);
    if (no_lines || byte_at(rec, kObjectPos) != 0 || byte_at(rec, kMarkPos) != kThoughtFile)
      return false;
    if (!unpack_lines(mid(rec, kContinuationTextPos), kContinuationRoom).fault.empty())
      return false;
    chain_of_[static_cast<std::size_t>(link)] = chain;
    return true;
  }

  int allocate() {
    rm_.allocate_record();
    return rm_.rec_no;
  }

  void rebuild_thought(Text t) {
    rm_.select_file(kThoughtFile);
    const int n = allocate();
    ++counts_.thoughts;
    const int chain = counts_.thoughts;
    if (progress_) progress_(counts_.thoughts);

    // The text chain, each record copied as it is but for its link. A thought record whose own
    // lines are damaged keeps those before the damage, and the text ends there.
    Text c, next;
    bool more = false;
    if (UnpackedLines own = unpack_lines(mid(t, kThoughtTextPos), kThoughtRoom);
        own.fault.empty()) {
      more = follow(int_at(t, kThoughtLinkPos), chain, next);
    } else {
      own.lines.resize(lines_fitting(own.lines, 0, kThoughtRoom));
      put(t, kThoughtTextPos, pad(pack_lines(own.lines), kRecordLength - kThoughtTextPos + 1));
    }
    int next_new = more ? allocate() : 0;
    set_int(t, kThoughtLinkPos, next_new);
    set_int(t, kRecordNumberPos, n);
    while (more) {
      c.swap(next);
      const int target = next_new;
      more = follow(int_at(c, kContinuationLinkPos), chain, next);
      next_new = more ? allocate() : 0;
      set_int(c, kContinuationLinkPos, next_new);
      rm_.write_raw(target, c);
    }

    rm_.select_file(kDateIndex);
    rm_.key_text = DateEntry{int_at(t, kThoughtDatePos), n}.bytes();
    rm_.match_len = 0;
    rm_.insert_key();
    if (rm_.rec_no == -1) system_error(s_, module_err::kRebuiltDateKeyNotFiled, rm_.cur_object);

    rebuild_categorizations(t, n);

    rm_.select_file(kThoughtFile);
    rm_.rec_image = std::move(t);
    rm_.write_record();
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
      rm_.select_file(value_index_of(type));
      rm_.key_text = chr(c) + value + int_text(n);
      rm_.match_len = 0;
      rm_.insert_key();
      if (rm_.rec_no == -1) ++counts_.duplicates;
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

  void file_categories() {
    rm_.select_file(kCategoryIndex);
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
      rm_.key_text = d;
      rm_.match_len = 0;
      rm_.insert_key();
      if (rm_.rec_no == -1) system_error(s_, module_err::kRebuiltCategoryNotFiled, rm_.cur_object);
      b_.category_count = c;
    }
    // The category index gets its root even when it stays empty, as at every opening: a file
    // that never had a record would be taken for a new application.
    rm_.key_text.clear();
    rm_.match_len = -1;
    rm_.find_key();
  }

  Session& s_;
  HandoverBlock& b_;
  engine::RecordManager& rm_;
  const platform::RandomFile& work_;
  const int last_;
  const std::function<void(int)>& progress_;
  std::vector<int> chain_of_;  // per record of the copy: the thought whose chain took it
  std::array<int, 256> uses_{};
  RebuildCounts counts_;
};

}  // namespace

RebuildCounts rebuild(Session& s, engine::RecordManager& rm, const platform::RandomFile& work,
                      int last, const std::function<void(int)>& progress) {
  return Rebuilder(s, rm, work, last, progress).run();
}

}  // namespace zarn::reorg
