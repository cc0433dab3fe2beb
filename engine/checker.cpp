/*
 * Walks a data file through its own structures and collects what is wrong as sentences instead of
 * stopping at the first. Checker holds the file in memory and lets each structure claim its
 * records in turn: free list, indexes, texts, application state. A record claimed twice or left
 * over then shows up as a fault. The last step compares the keys that follow from the thoughts
 * with the keys the indexes hold. The functions after the class load object descriptions, check a
 * dictionary file and give a quick test of the header for opening a file.
 */
#include "engine/checker.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>

#include "base/dates.h"
#include "base/key_order.h"
#include "engine/app_state_rules.h"
#include "engine/dictionary.h"
#include "engine/object_descriptions.h"

namespace zarn::engine {

namespace fs = std::filesystem;
using namespace layout;

namespace {

constexpr int kMostRecords = 32767;  // record numbers are ints
constexpr std::size_t kListedRecords = 8;

template <class N>
std::string num(N v) {
  return std::to_string(v);
}

// "1 record", "3 records".
template <class N>
std::string count_of(N n, const char* one, const char* many) {
  return num(n) + " " + (n == 1 ? one : many);
}

// A text shown safely on a terminal: printable ASCII as it is, any other byte as \xNN.
std::string shown(std::string_view t) {
  static const char* digits = "0123456789ABCDEF";
  std::string s;
  for (char ch : t) {
    auto c = static_cast<unsigned char>(ch);
    // The backslash is escaped as well, so that \x in the output can only be the start of an
    // escaped byte. A line feed, 10, becomes \x0A: its high half picks digit 0, its low half digit
    // A.
    if (c >= 32 && c < 127 && c != '\\') {
      s += static_cast<char>(c);
    } else {
      s += "\\x";
      s += digits[c >> 4];
      s += digits[c & 15];
    }
  }
  return s;
}

std::string in_quotes(std::string_view t) { return "\"" + shown(trimmed(t)) + "\""; }

std::string hex(std::string_view t) {
  static const char* digits = "0123456789ABCDEF";
  std::string s;
  for (char ch : t) {
    auto c = static_cast<unsigned char>(ch);
    if (!s.empty()) s += ' ';
    s += digits[c >> 4];
    s += digits[c & 15];
  }
  return s;
}

std::string date_shown(int code) { return code == kNoDate ? "no date" : decode_date(code); }

// The kind of file matters because one object number serves two purposes: kAlphaValueIndex holds
// alpha values in an application but form and help names in the screen-form database.
std::string index_name(int object, bool screen) {
  switch (object) {
    case kCategoryIndex: return "category index";
    case kDateValueIndex: return "date value index";
    case kNumericValueIndex: return "numeric value index";
    case kAlphaValueIndex: return screen ? "form and help index" : "alpha value index";
    case kFlagValueIndex: return "value index 70";
    case kDateIndex: return "date index";
    default: return "index " + num(object);
  }
}

std::string object_name(int object, bool screen) {
  switch (object) {
    case kThoughtFile: return screen ? "text file" : "thought file";
    case kAppStateFile: return "application-state file";
    default: return index_name(object, screen);
  }
}

// "12, 13, 40 and 3 more"
std::string record_list(const std::vector<int>& recs) {
  std::string s;
  for (std::size_t i = 0; i < recs.size() && i < kListedRecords; ++i) {
    if (i) s += ", ";
    s += num(recs[i]);
  }
  if (recs.size() > kListedRecords) s += " and " + num(recs.size() - kListedRecords) + " more";
  return s;
}

// The key length an index of an application must have, or 0 when any will do.
int required_key_length(int object) {
  // A value key is one category byte, the value and a two-byte thought number, so it is 3 bytes
  // longer than its value: 5 for a two-byte date, 3 for an index without values. A date-index key
  // is a two-byte date and a two-byte thought number. The cross-checks cut keys at these places.
  switch (object) {
    case kCategoryIndex: return 12;
    case kDateValueIndex: return 5;
    case kNumericValueIndex: return 11;
    case kAlphaValueIndex: return 15;
    case kFlagValueIndex: return 3;
    case kDateIndex: return 4;
    default: return 0;
  }
}

bool screen_form_name(const fs::path& file) {
  // The extension is left out and ASCII letters are raised by hand, so the name is recognized in
  // upper, lower or mixed case and the result does not depend on the locale.
  std::string stem = file.stem().string();
  std::transform(stem.begin(), stem.end(), stem.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  });
  return stem == "ZARN-SCR";
}

// The file id a name ending in ".T<n>" carries; 0 when it carries none.
int file_id_of_name(const fs::path& file) {
  std::string ext = file.extension().string();
  // The extension includes its dot, so 3 to 5 characters leave room for one to three digits:
  // ".T25" gives 25. ".T300" passes this test and is refused at the end, where the number has to
  // fit one byte.
  if (ext.size() < 3 || ext.size() > 5 || (ext[1] != 'T' && ext[1] != 't')) return 0;
  int n = 0;
  for (std::size_t i = 2; i < ext.size(); ++i) {
    if (ext[i] < '0' || ext[i] > '9') return 0;
    n = n * 10 + (ext[i] - '0');
  }
  return n >= 1 && n <= 255 ? n : 0;
}

// A record has one use, given by the first structure that reaches it. A later structure that
// reaches the same record reports it and leaves the claim alone. None after all the walks means
// that nothing reached the record.
enum class Use : std::uint8_t { None, Free, Node, Thought, Continuation, State };

// Entries are kept as offsets into the file's bytes and not as copies, so they mean something only
// together with the data_ of the Checker that collected them.
struct IndexContents {
  int key_length = 0;
  int leaf_entry_length = 0;
  std::vector<std::uint32_t> entries;  // leaf entries in tree order: where each is in the file
};

// Where a key that belongs in an index comes from.
struct Expected {
  int thought = 0;
  std::uint8_t slot = 0;  // 1-5 for a categorization; 0 for a date-index key
  std::uint8_t category = 0;
};

// The keys that belong in an index, each `width` bytes, kept together. Where a key comes from is
// found from the key when it is asked for (a fault), so that it takes no room beside the keys.
struct ExpectedKeys {
  // n: how many keys will be added, so that they are held in no more room than they take.
  explicit ExpectedKeys(std::size_t n) : expected(n) {}
  std::size_t expected = 0;
  std::size_t width = 0;
  std::string keys;
  // width is 0 until the first key is added; the test keeps an index without expected keys from
  // dividing by zero.
  std::size_t size() const { return width ? keys.size() / width : 0; }
  std::string_view key(std::size_t i) const {
    return std::string_view(keys).substr(i * width, width);
  }
  void add(std::string_view key) {
    // The room is reserved once, at the first key, because the key's size is not known earlier.
    // All keys of one object must have the same size, since key(i) finds a key by multiplying.
    if (keys.empty()) keys.reserve(expected * key.size());
    width = key.size();
    keys.append(key);
  }
  // The key of a value index's entry, made in place.
  void add_value(int category, std::string_view value, int thought) {
    // The size of a value entry is known only after it has been appended, so width is taken from
    // the growth of keys and the room is reserved after the first entry instead of before it.
    const std::size_t before = keys.size();
    append_value_entry(keys, category, value, thought);
    width = keys.size() - before;
    if (before == 0) keys.reserve(expected * width);
  }
};

class Checker {
 public:
  Checker(const Descriptions& d, const CheckOptions& o) : desc_(d), opt_(o) {}

  // The order of the steps counts. The header sets limit_, which sizes use_ and by_, and lists the
  // objects that decide_kind looks at. Free records and index nodes are claimed before
  // check_texts, which takes any unclaimed record with the thought file's number. The application
  // state needs the thoughts settled, and check_owners can judge what is left over only after all
  // claims are made. An unreadable file returns at once with readable still false.
  CheckReport run(const fs::path& file) {
    rep_.file = file.string();
    if (!read(file)) return rep_;
    rep_.readable = true;
    check_header();
    decide_kind(file);
    // One more than limit_, so that a record number is its own subscript; places 0 and 1 are not
    // used by the walks.
    use_.assign(static_cast<std::size_t>(limit_) + 1, Use::None);
    by_.assign(static_cast<std::size_t>(limit_) + 1, 0);
    check_free_list();
    for (const auto& e : header_.entries) {
      const ObjectDescription* d = desc_.find(e.object);
      // An object listed twice is walked once, or its second walk would find all its nodes already
      // claimed. Objects of another data file are passed over; the header check has reported them.
      if (d && d->is_index() && d->file_id() == file_id_ && !indexed_[e.object & 0xFF]) {
        indexed_[e.object & 0xFF] = true;
        check_index(e, *d);
      }
    }
    check_texts();
    if (!screen_) check_app_state();
    check_owners();
    if (screen_) check_screen_forms();
    else check_application();
    return rep_;
  }

 private:
  const Descriptions& desc_;
  CheckOptions opt_;
  CheckReport rep_;
  bool screen_ = false;
  int file_id_ = kMainDataFile;
  std::unique_ptr<char[]> bytes_;  // the file as read, not set to anything before
  std::string_view data_;          // its bytes
  // stride_ is the distance from one record to the next, used_ the part of it that is looked at.
  // They differ when a description gives records longer than kRecordLength.
  int stride_ = kDataRecordLength;
  int used_ = kRecordLength;
  int limit_ = 0;  // records 2 to limit_ are walked
  DataFileHeader header_;
  // Turned false when the walk of the free list breaks off. The number of free records is then too
  // low, and check_owners leaves out the sum that depends on it.
  bool free_list_whole_ = true;
  std::vector<Use> use_;
  std::vector<int> by_;  // owner of a node (its index), of a continuation record (its thought)
  std::array<bool, 256> indexed_{};
  std::map<int, IndexContents> index_;

  void fault(std::string s) {
    if (rep_.faults.size() < opt_.max_faults) rep_.faults.push_back(std::move(s));
    else ++rep_.more_faults;
  }

  // Records count from 1: with a stride of 256, record 3 starts at offset 512. A number below 1 or
  // past the bytes read gives an empty view, and a record cut off by the end of the file gives a
  // shorter one.
  std::string_view rec(int r) const {
    if (r < 1) return {};
    std::size_t at = static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(stride_);
    if (at >= data_.size()) return {};
    return data_.substr(at,
                        std::min<std::size_t>(static_cast<std::size_t>(used_), data_.size() - at));
  }
  // Record 1 is the header, so no link may lead to it.
  bool in_range(int r) const { return r >= 2 && r <= limit_; }
  std::string range_text() const {
    return limit_ < 2 ? std::string("it has no records after its header")
                      : "records 2 to " + num(limit_);
  }
  int b1(int r) const { return byte_at(rec(r), kObjectPos); }
  int b2(int r) const { return byte_at(rec(r), kMarkPos); }
  bool abandoned(int r) const { return in_range(r) && b1(r) == kAbandonedMark && b2(r) == 0; }
  // Gives the right answer only after check_texts has claimed the thoughts.
  bool live_thought(int r) const {
    return in_range(r) && use_[static_cast<std::size_t>(r)] == Use::Thought;
  }
  // There is no range check here or in by(). Callers test in_range first or loop from 2 to limit_;
  // any other number would reach outside the vectors.
  Use& use(int r) { return use_[static_cast<std::size_t>(r)]; }
  int& by(int r) { return by_[static_cast<std::size_t>(r)]; }
  std::string thought_word() const { return screen_ ? "text " : "thought "; }

  // What record r is, in words, for a fault that found it where it does not belong.
  std::string what_is(int r) const {
    if (!in_range(r)) return "outside the file (" + range_text() + ")";
    switch (use_[static_cast<std::size_t>(r)]) {
      case Use::Free: return "a free record";
      case Use::Node:
        return "a node of the " + index_name(by_[static_cast<std::size_t>(r)], screen_);
      case Use::Thought: return screen_ ? "a text record" : "a thought record";
      case Use::Continuation:
        return "part of the text of " + thought_word() + num(by_[static_cast<std::size_t>(r)]);
      case Use::State: return "an application-state record";
      case Use::None: break;
    }
    // Nothing has claimed the record so far, so its first two bytes have to tell what it looks
    // like. The answer for one record can therefore change as the walks go on, from a likeness to
    // a known use.
    int a = b1(r);
    if (a == file_id_) return "a free record";
    if (a == kAbandonedMark && b2(r) == 0) return "a record of a deleted thought";
    if (a == 0) return "a continuation record";
    if (a == kThoughtFile) return screen_ ? "a text record" : "a thought record";
    return "a record of object " + num(a);
  }

  std::string key_shown(int object, std::string_view key) const {
    if (screen_ && object == kAlphaValueIndex) {
      auto e = StoredTextEntry::parse(key);
      std::string kind = e.kind == kStoredFormKind   ? "form "
                         : e.kind == kStoredHelpKind ? "help "
                                                     : "kind " + num(e.kind) + " ";
      return "(" + kind + in_quotes(e.name) + ", record " + num(e.record) + ")";
    }
    switch (object) {
      case kCategoryIndex: return in_quotes(def_name(key));
      case kDateIndex: {
        auto e = DateEntry::parse(key);
        return "(date " + date_shown(e.date) + ", thought " + num(e.thought) + ")";
      }
      case kDateValueIndex:
      case kNumericValueIndex:
      case kAlphaValueIndex:
      case kFlagValueIndex: {
        auto e = ValueEntry::parse(key, value_width(object));
        std::string value;
        if (object == kDateValueIndex) value = ", date " + date_shown(int_hi_at(e.value, 1));
        if (object == kNumericValueIndex) value = ", number " + hex(e.value);
        if (object == kAlphaValueIndex) value = ", " + in_quotes(e.value);
        return "(category " + num(e.category) + value + ", thought " + num(e.thought) + ")";
      }
      default: return "(" + hex(key) + ")";
    }
  }

  // ---- reading ----

  bool read(const fs::path& file) {
    std::error_code ec;
    if (!fs::exists(file, ec)) {
      rep_.error = "no such file";
      return false;
    }
    if (!fs::is_regular_file(file, ec)) {
      rep_.error = "it is not a regular file";
      return false;
    }
    // The id is taken from the options, then from the file name, then from the main data file. It
    // has to be settled before reading, because its description gives the record length.
    file_id_ = opt_.file_id ? opt_.file_id : file_id_of_name(file);
    if (!file_id_) file_id_ = kMainDataFile;
    if (const ObjectDescription* d = desc_.find(file_id_); d && d->record_length() > 0) {
      stride_ = d->record_length();
      used_ = std::min(stride_, kRecordLength);
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      rep_.error = "it cannot be opened";
      return false;
    }
    std::uintmax_t size = fs::file_size(file, ec);
    if (ec) {
      rep_.error = "its size cannot be read";
      return false;
    }
    // Both factors are widened first, so that the product is not computed as an int. A longer file
    // is read up to this limit and checked that far, with a fault for the rest.
    std::uintmax_t most =
        static_cast<std::uintmax_t>(kMostRecords) * static_cast<std::uintmax_t>(stride_);
    const auto n = static_cast<std::size_t>(std::min(size, most));
    bytes_.reset(new char[n]);
    data_ = std::string_view(bytes_.get(), n);
    in.read(bytes_.get(), static_cast<std::streamsize>(n));
    if (static_cast<std::size_t>(in.gcount()) != n) {
      rep_.error = "reading it failed";
      return false;
    }
    if (!desc_.find(file_id_))
      fault("the dictionary has no description of data file " + num(file_id_) +
            "; records of 256 bytes are assumed");
    if (size > most)
      fault("the file is longer than " + num(kMostRecords) + " records; the rest is not checked");
    return true;
  }

  void decide_kind(const fs::path& file) {
    switch (opt_.kind) {
      case FileKind::Application: screen_ = false; break;
      case FileKind::ScreenForms: screen_ = true; break;
      case FileKind::Dictionary:  // check_data_file hands dictionaries to check_dictionary
      case FileKind::Automatic:
        // The name is enough by itself. Otherwise the objects in the header decide: a file with
        // the index kAlphaValueIndex but neither a category index nor a date index is taken for
        // the screen-form database. This is why the header must be parsed first.
        screen_ =
            screen_form_name(file) || (!header_.find(kCategoryIndex) && !header_.find(kDateIndex) &&
                                       header_.find(kAlphaValueIndex));
        break;
    }
    rep_.kind = screen_ ? FileKind::ScreenForms : FileKind::Application;
  }

  // ---- header and free list ----

  void check_header() {
    // The division drops an unfinished last record: 1000 bytes at a stride of 256 are 3 records,
    // and the message names record 4 as cut short.
    int records = static_cast<int>(data_.size() / static_cast<std::size_t>(stride_));
    rep_.records = records;
    if (data_.size() % static_cast<std::size_t>(stride_) != 0)
      fault("the file ends inside record " + num(records + 1) + ": that record is cut short");
    // Without a header, header_ keeps its empty start and limit_ stays 0, so the later walks find
    // nothing to do.
    if (records == 0) {
      fault("the file is empty: it has no header");
      return;
    }
    header_ = DataFileHeader::parse(rec(1));
    if (header_.file_id != file_id_)
      fault("header: byte 1 is " + num(header_.file_id) + ", not the file id " + num(file_id_));
    if (header_.byte2 != 0) fault("header: byte 2 is " + num(header_.byte2) + ", not 0");
    if (header_.unused != 0) fault("header: bytes 7-8 are not 0");
    int hw = header_.high_water;
    rep_.high_water = hw;
    // limit_ comes from the mark only when the mark is usable. A negative mark, or one of 0 or 1,
    // gives way to the length of the file, so that its records are still walked. Otherwise the
    // smaller number wins: a mark of 50 in a file of 40 records walks up to 40.
    if (hw < 0) {
      fault("header: the high-water mark " + num(hw) + " is not a record number");
      limit_ = records;
    } else if (hw <= 1) {
      limit_ = records;
      if (records > 1)
        fault("header: the high-water mark is " + num(hw) + ", but the file holds " +
              num(records - 1) + " records after its header");
      if (header_.free_head != 0)
        fault("header: the free list starts at record " + num(header_.free_head) +
              ", but no record was ever prepared");
      if (!header_.entries.empty() && records <= 1)
        fault("header: objects are listed, but no record was ever prepared");
    } else {
      limit_ = std::min(hw, records);
      if (hw > records)
        fault("header: the high-water mark is record " + num(hw) +
              ", but the file ends at record " + num(records));
      if (records > hw)
        fault("the file holds " + num(records - hw) + " records past its high-water mark " +
              num(hw));
    }

    std::array<bool, 256> seen{};
    for (const auto& e : header_.entries) {
      std::string what =
          "header: object " + num(e.object) + " (" + object_name(e.object, false) + ")";
      // Only the first listing of an object is judged; a second one would repeat the same
      // complaints.
      if (seen[static_cast<std::size_t>(e.object)]) {
        fault(what + " is listed twice");
        continue;
      }
      seen[static_cast<std::size_t>(e.object)] = true;
      const ObjectDescription* d = desc_.find(e.object);
      if (!d) fault(what + " has no description in the dictionary");
      else if (d->file_id() != file_id_)
        fault(what + " belongs to data file " + num(d->file_id()) + ", not to " + num(file_id_));
      // An object can own at most the records after the header, limit_ - 1; the lower bound of 0
      // covers an empty range.
      if (e.count < 1 || e.count > std::max(limit_ - 1, 0))
        fault(what + ": its record count " + num(e.count) + " is impossible in " + range_text());
      if (!in_range(e.first))
        fault(what + ": its first record " + num(e.first) + " is outside the file (" +
              range_text() + ")");
    }
  }

  void check_free_list() {
    if (header_.high_water <= 1) return;  // a head there is reported with the header
    int r = header_.free_head, prev = 0;
    // Each turn marks one more record as Free, and meeting a marked one means a loop, so the walk
    // ends after at most limit_ - 1 records. prev is 0 for the head alone, which lets the message
    // say where a wrong number came from.
    while (r != 0) {
      std::string from = prev ? "free list: record " + num(prev) + " links to record " + num(r)
                              : "free list: its head is record " + num(r);
      if (!in_range(r)) {
        fault(from + ", which is outside the file (" + range_text() + ")");
        free_list_whole_ = false;
        break;
      }
      if (use(r) == Use::Free) {
        fault("free list: it loops back to record " + num(r) + " after record " + num(prev));
        free_list_whole_ = false;
        break;
      }
      auto f = FreeRecord::parse(rec(r));
      // The walk stops here, because the link bytes of a record that belongs to something else
      // would lead anywhere. Stray data in a real free record is reported below, but its link is
      // still followed.
      if (f.file_id != file_id_) {
        fault(from + ", which is not a free record but " + what_is(r));
        free_list_whole_ = false;
        break;
      }
      if (int p = f.first_stray_byte())
        fault("free list: free record " + num(r) + " holds data at byte " + num(p));
      use(r) = Use::Free;
      ++rep_.free_records;
      prev = r;
      r = f.next;
    }
  }

  // ---- indexes ----

  struct Frame {
    int r = 0;
    int level = 0;  // expected level; 0 for the root
    int parent = 0;
    std::string_view lo, hi;  // the node's keys must lie above lo and not above hi
    // The bounds need flags of their own: the root has none, and an empty view would compare as a
    // key lower than all others.
    bool has_lo = false, has_hi = false;
  };

  // Walks the tree depth first from the root with a stack of its own instead of recursion. Each
  // node is claimed, its keys are compared with each other and with the bounds its parent passed
  // down, and its children are pushed with narrower bounds. A claimed record is not entered again,
  // so the walk ends even if child numbers form a circle. The leaf entries collected on the way
  // feed the cross-checks.
  void check_index(const HeaderEntry& e, const ObjectDescription& d) {
    const int object = e.object;
    const std::string name = index_name(object, screen_);
    const int klen = d.key_length(), elen = d.leaf_entry_length(), cap = d.node_capacity();
    const int levels = d.max_levels();
    // These limits keep the cuts below inside a record. The 6 is the node's head: object, mark,
    // level, two bytes of link or cursor, and the end position. An inner entry is a key plus a
    // two-byte record number, a leaf entry is elen bytes, and the node must have room for at least
    // one of the longer kind.
    if (klen < 1 || elen < klen || klen + 2 > kRecordLength - 6 || elen > kRecordLength - 6 ||
        cap < kNodeEntriesPos + std::max(elen, klen + 2) || levels < 1) {
      fault(name + ": its description cannot describe an index (key length " + num(klen) +
            ", entry length " + num(elen) + ", node capacity " + num(cap) + ", levels " +
            num(levels) + ")");
      return;
    }
    // A need of 0 leaves the key length open. Where it is fixed, a different length would make
    // key_shown and the cross-checks read values and thought numbers from the wrong bytes.
    if (int need = screen_ ? (object == kAlphaValueIndex ? kStoredTextEntryLength : 0)
                           : required_key_length(object);
        need && klen != need) {
      fault(name + ": its key length is " + num(klen) + ", but its keys are " + num(need) +
            " bytes long");
      return;
    }
    if (!in_range(e.first)) return;  // reported with the header
    ++rep_.indexes;
    IndexContents& out = index_[object];
    out.key_length = klen;
    out.leaf_entry_length = elen;

    std::vector<int> leaves;  // in tree order
    std::vector<Frame> stack;
    stack.push_back({e.first, 0, 0, {}, {}, false, false});
    while (!stack.empty()) {
      Frame f = stack.back();
      stack.pop_back();
      const std::string from = f.parent ? "node " + num(f.parent) + " points at record " + num(f.r)
                                        : "its root is record " + num(f.r);
      if (!in_range(f.r)) {
        fault(name + ": " + from + ", which is outside the file (" + range_text() + ")");
        continue;
      }
      if (use(f.r) != Use::None) {
        fault(name + ": " + from + ", which is already " + what_is(f.r));
        continue;
      }
      std::string_view raw = rec(f.r);
      if (byte_at(raw, kObjectPos) != object) {
        fault(name + ": " + from + ", which is not a node of this index but " + what_is(f.r));
        continue;
      }
      use(f.r) = Use::Node;
      by(f.r) = object;
      const std::string node = name + ": node " + num(f.r);
      IndexNode n = IndexNode::parse(raw, elen, klen);
      // The root states the height of the tree itself, within what the description allows. From
      // there each child must be one level lower than its parent, which also limits the depth of
      // the walk.
      if (f.level == 0) {
        if (n.level < 1 || n.level > levels) {
          fault(node + " (the root) has level " + num(n.level) + "; the index allows 1 to " +
                num(levels));
          continue;
        }
      } else if (n.level != f.level) {
        // The branch ends here. The node stays claimed but its children are not visited, so nodes
        // below it can turn up again in check_owners as not reached from the root.
        fault(node + " has level " + num(n.level) + "; as a child of node " + num(f.parent) +
              " at level " + num(f.level + 1) + " it must be at level " + num(f.level));
        continue;
      }
      // Neither of these two faults ends the branch: the entries that could be parsed are still
      // compared and followed.
      if (!n.fault.empty()) fault(node + ": " + n.fault);
      if (n.stored_end > cap)
        fault(node + ": its end position " + num(n.stored_end) + " is beyond the node capacity " +
              num(cap));

      const int len = n.entry_length;
      auto key = [&](std::size_t j) {
        return IndexNode::entry_at(raw, j, len).substr(0, static_cast<std::size_t>(klen));
      };
      const std::size_t count = n.entries.size();
      bool ordered = true;
      // Stops at the first pair out of order, so a node gives one such fault at most. Two equal
      // keys count as out of order too.
      for (std::size_t j = 1; j < count && ordered; ++j) {
        if (!(key(j - 1) < key(j))) {
          fault(node + ": entry " + num(j + 1) + " " + key_shown(object, key(j)) +
                " is not above entry " + num(j) + " " + key_shown(object, key(j - 1)));
          ordered = false;
        }
      }
      if (count > 0) {
        std::string_view low = key(0), high = key(count - 1);
        // In a node out of order the first and last entries need not be the lowest and highest
        // keys, so all of them are searched before the bounds are compared.
        if (!ordered) {
          for (std::size_t j = 0; j < count; ++j) {
            low = std::min(low, key(j));
            high = std::max(high, key(j));
          }
        }
        // A parent's key may be higher than the child's highest key, but not lower. With a parent
        // key of 40, a child that ends at 35 or 40 passes and one that ends at 41 does not.
        if (f.has_hi && high > f.hi)
          fault(name + ": node " + num(f.parent) + " has the key " + key_shown(object, f.hi) +
                " for node " + num(f.r) + ", lower than its highest key " +
                key_shown(object, high));
        if (f.has_lo && low <= f.lo)
          fault(name + ": node " + num(f.r) + " holds the key " + key_shown(object, low) +
                ", not above the key " + key_shown(object, f.lo) + " before it in node " +
                num(f.parent));
      }
      if (n.leaf()) {
        leaves.push_back(f.r);
        for (std::size_t j = 0; j < count; ++j)
          out.entries.push_back(
              static_cast<std::uint32_t>(IndexNode::entry_at(raw, j, len).data() - data_.data()));
        rep_.index_entries += static_cast<int>(count);
        continue;
      }
      if (count == 0) fault(node + " is an inner node without entries");
      // Children are pushed from last to first, so that the first is popped first. This is what
      // puts leaves and entries in tree order, which check_leaf_chain and compare_index rely on.
      for (std::size_t j = count; j-- > 0;) {
        Frame c;
        c.r = IndexNode::child_of(IndexNode::entry_at(raw, j, len), klen);
        c.level = n.level - 1;
        c.parent = f.r;
        c.hi = key(j);
        c.has_hi = true;
        if (j > 0) {
          c.lo = key(j - 1);
          c.has_lo = true;
        } else {
          // The first child has no key before it in this node, so the lower bound that came from
          // the levels above holds for it.
          c.lo = f.lo;
          c.has_lo = f.has_lo;
        }
        stack.push_back(c);
      }
    }
    out.entries.shrink_to_fit();  // kept to the end of the check: no room beyond its entries
    check_leaf_chain(object, name, elen, klen, leaves);
  }

  // The leaf chain must run through the tree's leaves in tree order and in key order.
  void check_leaf_chain(int object, const std::string& name, int elen, int klen,
                        const std::vector<int>& leaves) {
    if (leaves.empty()) return;
    // The chain needs marks of its own, since the tree walk has already claimed these leaves as
    // nodes. Each turn marks a new record, so a chain that runs in a circle is found and the loop
    // ends.
    std::vector<bool> seen(static_cast<std::size_t>(limit_) + 1, false);
    std::size_t i = 0;
    bool diverged = false, have_last = false;
    std::string last_key;
    int r = leaves[0], prev = 0, last_leaf = 0;
    while (true) {
      if (seen[static_cast<std::size_t>(r)]) {
        fault(name + ": the leaf chain loops back to leaf " + num(r) + " after leaf " + num(prev));
        diverged = true;
        break;
      }
      seen[static_cast<std::size_t>(r)] = true;
      // After one leaf out of place nearly all later positions would differ as well, so only the
      // first difference is reported. The walk goes on all the same, because the key order along
      // the chain can still be checked.
      if (!diverged && (i >= leaves.size() || leaves[i] != r)) {
        fault(name + ": leaf " + num(r) + " follows leaf " + num(prev) +
              " in the leaf chain, but the tree has " +
              (i < leaves.size() ? "leaf " + num(leaves[i]) : std::string("no further leaf")) +
              " there");
        diverged = true;
      }
      ++i;
      std::string_view raw = rec(r);
      IndexNode n = IndexNode::parse(raw, elen);
      // An empty leaf is passed over and the last key stays that of the latest leaf with entries,
      // so that the order is checked across the gap.
      if (!n.entries.empty()) {
        std::string first = n.entries.front().substr(0, static_cast<std::size_t>(klen));
        if (have_last && !(first > last_key))
          fault(name + ": leaf " + num(r) + " is not in key order after leaf " + num(last_leaf) +
                ": its first key " + key_shown(object, first) + " is not above " +
                key_shown(object, last_key));
        last_key = n.entries.back().substr(0, static_cast<std::size_t>(klen));
        have_last = true;
        last_leaf = r;
      }
      int next = n.next_leaf();
      if (next == 0) break;
      if (!in_range(next)) {
        fault(name + ": leaf " + num(r) + " links to record " + num(next) + ", outside the file (" +
              range_text() + ")");
        diverged = true;
        break;
      }
      // Tested on the record's own bytes before it is parsed as a leaf; the next turn would
      // otherwise read keys from an unrelated record.
      if (b1(next) != object || byte_at(rec(next), kNodeLevelPos) != 1) {
        fault(name + ": leaf " + num(r) + " links to record " + num(next) +
              ", which is not a leaf of this index but " + what_is(next));
        diverged = true;
        break;
      }
      prev = r;
      r = next;
    }
    // i is the number of leaves the chain has passed, and so the subscript of the first one it
    // missed. A chain of 3 leaves in a tree of 5 reports 2 more, starting from leaves[3].
    if (!diverged && i < leaves.size())
      fault(name + ": the leaf chain ends at leaf " + num(r) + ", but the tree has " +
            count_of(leaves.size() - i, "more leaf", "more leaves") + " from leaf " +
            num(leaves[i]));
  }

  // ---- texts ----

  void check_texts() {
    // Two passes, because the first must claim all thoughts before a chain is followed. If thought
    // 10 links to thought 20, the link is then reported as leading to a thought record, although
    // 20 has not had its own turn.
    for (int r = 2; r <= limit_; ++r)
      if (use(r) == Use::None && b1(r) == kThoughtFile) {
        use(r) = Use::Thought;
        ++rep_.thoughts;
      }
    for (int r = 2; r <= limit_; ++r)
      if (use(r) == Use::Thought) check_text(r);
  }

  void check_text(int t) {
    const std::string who = thought_word() + num(t);
    ThoughtRecord tr = ThoughtRecord::parse(rec(t));
    if (const Text f = tr.lines_fault(); !f.empty()) fault(who + ": " + f);
    int link = tr.link, prev = t, ended_at = 0;
    // Follows the links and claims each continuation record for this text. A wrong link ends the
    // walk, since nothing after it can be told to belong to the text; unclaimed continuation
    // records further on are then listed by check_owners as belonging to no text.
    while (link != 0) {
      const std::string from = "record " + num(prev) + " links to record " + num(link);
      if (!in_range(link)) {
        fault(who + ": " + from + ", which is outside the file (" + range_text() + ")");
        return;
      }
      // A continuation record already owned by this same text means a loop. One owned by another
      // text falls to the next test, where what_is names that text.
      if (use(link) == Use::Continuation && by(link) == t) {
        fault(who + ": the text chain loops back to record " + num(link) + " after record " +
              num(prev));
        return;
      }
      if (use(link) != Use::None) {
        fault(who + ": " + from + ", which is " + what_is(link));
        return;
      }
      if (abandoned(link)) {
        fault(who + ": " + from + ", which is marked deleted");
        return;
      }
      if (b1(link) != 0) {
        fault(who + ": " + from + ", which is not a continuation record but " + what_is(link));
        return;
      }
      if (b2(link) != kThoughtFile)
        fault(who + ": continuation record " + num(link) + " has the owner byte " + num(b2(link)) +
              ", not 69");
      use(link) = Use::Continuation;
      by(link) = t;
      ContinuationRecord c = ContinuationRecord::parse(rec(link));
      if (const Text f = c.lines_fault(); !f.empty())
        fault(who + ": continuation record " + num(link) + ": " + f);
      // The first emptied record ends the text, and those after it must be emptied too. In a chain
      // 12, 15, 18 with 15 emptied, lines in 18 are a fault. The walk still goes on to claim the
      // rest.
      if (ended_at && !c.emptied())
        fault(who + ": continuation record " + num(link) +
              " holds lines after the text ended at record " + num(ended_at));
      if (!ended_at && c.emptied()) ended_at = link;
      prev = link;
      link = c.next;
    }
  }

  // ---- application state ----

  void check_app_state() {
    const HeaderEntry* e = header_.find(kAppStateFile);
    // A file without a saved state is in order, and a first record outside the file was reported
    // with the header.
    if (!e || !in_range(e->first)) return;
    const int p1 = e->first;
    if (use(p1) != Use::None || b1(p1) != kAppStateFile || b2(p1) != 1) {
      fault("application state: its first record " + num(p1) + " is not part 1 but " + what_is(p1));
      return;
    }
    // Part 1 is claimed before the link to part 2 is tested, so that a link from part 1 back to
    // itself is refused as a record already in use.
    use(p1) = Use::State;
    auto a = AppStatePart1::parse(rec(p1));
    if (!a.fault.empty()) fault("application state: part 1 (record " + num(p1) + "): " + a.fault);
    const int p2 = a.part2;
    if (!in_range(p2) || use(p2) != Use::None || b1(p2) != kAppStateFile || b2(p2) != 2) {
      fault("application state: part 1 links to record " + num(p2) + ", which is not part 2 but " +
            what_is(p2));
      return;
    }
    use(p2) = Use::State;
    // a and b are parsed copies: the repair that follows changes them, and its list of changes
    // becomes the faults, while the bytes of the file stay as they are.
    auto b = AppStatePart2::parse(rec(p2));
    if (!b.fault.empty()) fault("application state: part 2 (record " + num(p2) + "): " + b.fault);
    // Every value that opening the application would replace by its default.
    for (const auto& r : repair_app_state(a, b.collection, [&](int t) -> NamedRecord {
           // The thoughts have been claimed by now, so the answer is final. A record marked
           // deleted is kept apart from other wrong records, because the repair clears such a
           // reference without reporting it.
           if (live_thought(t)) return {};
           if (abandoned(t)) return {NamedRecord::Kind::DeletedThought, {}};
           return {NamedRecord::Kind::Other, "which is " + what_is(t)};
         }))
      fault("application state: " + r.sentence());
  }

  // ---- owners and record counts ----

  void check_owners() {
    std::vector<int> loose_free, orphans, strays;
    std::map<int, std::vector<int>> unreached;  // by index
    std::array<int, 256> carried{};             // records that carry each object's number
    for (int r = 2; r <= limit_; ++r) {
      const int a = b1(r), b = b2(r);
      const Use u = use(r);
      // Counts how many records each object really owns, to compare with the header. Deleted
      // thoughts and continuation records count for the thought file: 5 thoughts, 2 continuation
      // records and 1 deleted record make 8. An unclaimed record that starts with 0 counts for the
      // object in its second byte, and free records count for none.
      if (a == kThoughtFile || (a == kAbandonedMark && b == 0) || u == Use::Continuation)
        ++carried[kThoughtFile];
      else if (a == 0) ++carried[static_cast<std::size_t>(b)];
      else if (a != file_id_ && a != 0) ++carried[static_cast<std::size_t>(a)];
      // From here on the record is one that no walk reached. Its first byte sorts it: free but not
      // on the list, deleted, a continuation of no text, a node cut off from its index, or
      // something no structure uses. Deleted records are counted and are no fault.
      if (u != Use::None) continue;
      if (a == file_id_) loose_free.push_back(r);
      else if (a == kAbandonedMark && b == 0) ++rep_.deleted;
      else if (a == 0) orphans.push_back(r);
      else if (indexed_[static_cast<std::size_t>(a)]) unreached[a].push_back(r);
      else strays.push_back(r);
    }
    if (!loose_free.empty())
      fault(count_of(loose_free.size(), "record looks", "records look") + " free but " +
            (loose_free.size() == 1 ? "is" : "are") +
            " not on the free list: " + record_list(loose_free));
    if (!orphans.empty())
      fault(count_of(orphans.size(), "continuation record belongs", "continuation records belong") +
            " to no text: " + record_list(orphans));
    for (const auto& [object, recs] : unreached)
      fault(index_name(object, screen_) + ": " + count_of(recs.size(), "node is", "nodes are") +
            " not reached from its root: " + record_list(recs));
    if (!strays.empty()) {
      std::map<int, std::vector<int>> by_object;
      for (int r : strays) by_object[b1(r)].push_back(r);
      for (const auto& [object, recs] : by_object)
        fault(count_of(recs.size(), "record carries", "records carry") + " object " + num(object) +
              ", which no structure of this file reaches: " + record_list(recs));
    }

    long allocated = 0;
    for (const auto& e : header_.entries) {
      allocated += e.count;
      int found = carried[static_cast<std::size_t>(e.object)];
      if (found != e.count)
        fault("header: object " + num(e.object) + " (" + object_name(e.object, screen_) + ") has " +
              count_of(e.count, "record", "records") + " allocated, but " +
              count_of(found, "record is", "records are") + " its own");
    }
    const int hw = header_.high_water;
    // With a mark of 101, records 2 to 101 are 100, and allocated and free records together must
    // make 100. The sum means something only if the file reaches its mark and the free list was
    // walked to its end.
    if (hw >= 2 && hw == limit_ && free_list_whole_ && allocated + rep_.free_records != hw - 1)
      fault("header: " + num(allocated) + " records allocated and " + num(rep_.free_records) +
            " free make " + num(allocated + rep_.free_records) + ", but records 2 to " + num(hw) +
            " are " + num(hw - 1));
  }

  // ---- an application's cross-checks ----

  // Leaf entry i of an index the walk found.
  std::string_view entry(const IndexContents& c, std::size_t i) const {
    return data_.substr(c.entries[i], static_cast<std::size_t>(c.leaf_entry_length));
  }

  // Compares the keys that belong in an index with the keys it holds, the last use of its entries
  // (they are let go). origin(key) tells where an expected key comes from.
  template <class Origin, class Missing, class Extra>
  void compare_index(int object, const ExpectedKeys& keys, Origin origin, Missing missing,
                     Extra extra) {
    // Sorts the expected keys, drops repeated ones and runs through them side by side with the
    // keys held. A key on the expected side alone goes to missing, one on the held side alone to
    // extra. With 10, 20, 30 expected and 10, 25, 30 held, 20 is missing and 25 is extra.
    const std::string name = index_name(object, screen_);
    // The keys in order, each once (the first that came).
    std::vector<std::uint32_t> order = key_order(keys.keys, keys.width, keys.width);
    order.erase(
        std::unique(order.begin(), order.end(),
                    [&](std::uint32_t a, std::uint32_t b) { return keys.key(a) == keys.key(b); }),
        order.end());
    auto expected = [&](std::size_t i) { return keys.key(order[i]); };
    auto from = [&](std::size_t i) { return origin(expected(i)); };
    auto it = index_.find(object);
    // The index is not listed or its walk could not start. One fault with the number of keys
    // stands for all of them instead of one fault for each.
    if (it == index_.end()) {
      if (order.empty()) return;
      fault(
          (header_.find(object) ? "the " + name + " cannot be walked" : "the file has no " + name) +
          ", but " + count_of(order.size(), "key belongs", "keys belong") +
          " in it, the first for " + thought_word() + num(from(0).thought));
      return;
    }
    IndexContents& c = it->second;
    const std::size_t klen = static_cast<std::size_t>(c.key_length);
    // The keys the index holds in order: in tree order as they are when it is sound.
    std::vector<std::string_view> sorted;
    auto tree_key = [&](std::size_t j) { return entry(c, j).substr(0, klen); };
    bool in_order = true;
    // Equal neighbours count as in order, since they are reported below as held twice. A sorted
    // list of views is built only when the tree is out of order; the usual case reads the keys
    // where they lie.
    for (std::size_t j = 1; j < c.entries.size() && in_order; ++j)
      in_order = !(tree_key(j) < tree_key(j - 1));
    if (!in_order) {
      sorted.reserve(c.entries.size());
      for (std::size_t j = 0; j < c.entries.size(); ++j) sorted.push_back(tree_key(j));
      std::sort(sorted.begin(), sorted.end());
    }
    auto held = [&](std::size_t j) { return in_order ? tree_key(j) : sorted[j]; };
    const std::size_t held_count = c.entries.size();
    std::size_t i = 0, j = 0;
    while (i < order.size() || j < held_count) {
      // This test must come first. The first copy has already been matched or reported, and a
      // second copy would otherwise be called an entry without a categorization.
      if (j > 0 && j < held_count && held(j) == held(j - 1)) {
        fault(name + ": the key " + key_shown(object, held(j)) + " is held twice");
        ++j;
      } else if (i < order.size() && j < held_count && expected(i) == held(j)) {
        ++i;
        ++j;
      } else if (j >= held_count || (i < order.size() && expected(i) < held(j))) {
        missing(expected(i), from(i));
        ++i;
      } else {
        // The thought number is the key's last two bytes, and positions count from 1: in a key of
        // 5 bytes it starts at position 4, klen - 1.
        extra(held(j), int_at(held(j), static_cast<int>(klen) - 1));
        ++j;
      }
    }
    c.entries = {};  // their room goes to the next index compared
  }

  std::string why_not_a_thought(int t) const {
    if (abandoned(t)) return "thought " + num(t) + ", which is deleted";
    return "record " + num(t) + ", which is " + what_is(t);
  }

  void check_application() {
    // Categories by number, from the category index.
    std::array<std::optional<CategoryDefinition>, 256> cats;
    if (auto it = index_.find(kCategoryIndex); it != index_.end()) {
      // CategoryDefinition::parse is not called on shorter entries. cats then stays empty, and
      // each categorization below is reported as naming an unknown category.
      if (it->second.leaf_entry_length < 20) {
        fault("category index: its entries are " + num(it->second.leaf_entry_length) +
              " bytes, too short for a category definition");
      } else {
        for (std::size_t i = 0; i < it->second.entries.size(); ++i) {
          auto d = CategoryDefinition::parse(entry(it->second, i));
          const std::string who = "category index: the category " + in_quotes(d.name);
          if (d.number == 0) {
            fault(who + " has no category number");
            continue;
          }
          // The first category with a number keeps it. A second one is reported and does not
          // replace it, so use counts and value keys follow the first.
          if (cats[static_cast<std::size_t>(d.number)]) {
            fault(who + " has the number " + num(d.number) + ", which " +
                  in_quotes(cats[static_cast<std::size_t>(d.number)]->name) + " has too");
            continue;
          }
          if (value_width(d.type_code) < 0)
            fault(who + " has the type code " + shown(chr(d.type_code)) +
                  ", none of B, C, D and F");
          cats[static_cast<std::size_t>(d.number)] = d;
        }
      }
    }

    // The categorizations of the thoughts, and how often each category is used.
    std::size_t thoughts = 0;
    std::array<int, 256> uses{};
    for (int t = 2; t <= limit_; ++t) {
      if (use(t) != Use::Thought) continue;
      ++thoughts;
      const std::string_view thought = rec(t);
      // Slots are filled from the first on. One that follows an empty slot is reported and not
      // counted as a use, and value_keys stops at the empty slot too, so such a slot is not also
      // reported as missing from an index.
      bool ended = false;
      for (int i = 1; i <= kSlotCount; ++i) {
        const int category = slot_category(thought, i);
        if (category == 0) {
          ended = true;
          continue;
        }
        auto who = [&] { return "thought " + num(t) + ": categorization " + num(i); };
        if (ended) {
          fault(who() + " (category " + num(category) + ") follows an empty slot");
          continue;
        }
        const auto& def = cats[static_cast<std::size_t>(category)];
        if (!def) {
          fault(who() + " names category " + num(category) +
                ", which the category index does not hold");
          continue;
        }
        ++uses[static_cast<std::size_t>(category)];
      }
    }
    // The keys a value index needs, from the slots of the thoughts in order: one index at a time,
    // so that only its keys are held.
    auto value_keys = [&](int object) {
      // f(t, slot, category) for each categorization of a thought that belongs in the index.
      auto each = [&](auto f) {
        for (int t = 2; t <= limit_; ++t) {
          if (use(t) != Use::Thought) continue;
          const std::string_view thought = rec(t);
          for (int i = 1; i <= kSlotCount; ++i) {
            const int c = slot_category(thought, i);
            if (c == 0) break;  // what follows an empty slot is a fault, reported above
            const auto& def = cats[static_cast<std::size_t>(c)];
            if (def && value_index_of(def->type_code) == object) f(t, i, c, *def);
          }
        }
      };
      // The slots are gone through twice: once to count the keys and once to add them, so that
      // ExpectedKeys can reserve its room in one piece.
      std::size_t n = 0;
      each([&](int, int, int, const CategoryDefinition&) { ++n; });
      ExpectedKeys keys(n);
      each([&](int t, int i, int c, const CategoryDefinition& def) {
        const std::string_view thought = rec(t);
        // slot_pos is the 1-based position of the category byte, which makes it the 0-based offset
        // of the value right after it. The limit keeps substr from throwing when the record ends
        // before the slot; the value is then empty.
        const auto at = std::min(thought.size(), static_cast<std::size_t>(slot_pos(i)));
        keys.add_value(c, thought.substr(at, static_cast<std::size_t>(value_width(def.type_code))),
                       t);
      });
      return keys;
    };
    // A value key holds its category, its value and its thought (whole: no record past 32767 is
    // read); the categorization is the thought's first slot with that category and value.
    auto value_origin = [&](std::string_view key) {
      // Removing the category byte and the two thought bytes leaves the value's width. A date key
      // of 5 bytes has w = 2 and its thought number at position 4, w + 2.
      const int w = static_cast<int>(key.size()) - 3;
      const int t = int_at(key, w + 2), c = byte_at(key, 1);
      Expected x{t, 0, static_cast<std::uint8_t>(c)};
      const std::string_view thought = rec(t);
      for (int i = 1; i <= kSlotCount && x.slot == 0; ++i) {
        if (slot_category(thought, i) == 0) break;
        if (slot_category(thought, i) == c && mid(thought, slot_pos(i) + 1, w) == key.substr(1, w))
          x.slot = static_cast<std::uint8_t>(i);
      }
      return x;
    };

    for (int type : {'B', 'C', 'D', 'F'}) {
      const int object = value_index_of(type);
      const std::string name = index_name(object, false);
      compare_index(
          object, value_keys(object), value_origin,
          [&](std::string_view, const Expected& x) {
            // The category's definition can be used without a test, because value_keys makes keys
            // only from slots whose category is defined.
            fault("thought " + num(x.thought) + ": categorization " + num(x.slot) + " (category " +
                  num(x.category) + ", " +
                  in_quotes(cats[static_cast<std::size_t>(x.category)]->name) +
                  ") has no entry in the " + name);
          },
          [&](std::string_view key, int t) {
            fault(name + ": the entry " + key_shown(object, key) + " points at " +
                  (live_thought(t) ? "thought " + num(t) + ", which has no such categorization"
                                   : why_not_a_thought(t)));
          });
    }
    // The date index's keys, made once the value indexes are compared, so that the keys of only
    // one index are held at a time.
    ExpectedKeys dates(thoughts);
    for (int t = 2; t <= limit_; ++t)
      if (use(t) == Use::Thought) dates.add(DateEntry{int_at(rec(t), kThoughtDatePos), t}.bytes());
    compare_index(
        kDateIndex, dates,
        [](std::string_view key) {
          return Expected{DateEntry::parse(key).thought, 0, 0};
        },
        [&](std::string_view key, const Expected& x) {
          fault("thought " + num(x.thought) + " (dated " + date_shown(DateEntry::parse(key).date) +
                ") has no entry in the date index");
        },
        [&](std::string_view key, int t) {
          // A thought filed under a wrong date gives two faults: its real date is missing from the
          // index, and the entry with the wrong date is extra. Showing the thought's own date here
          // lets the reader connect the two.
          std::string why = live_thought(t) ? "thought " + num(t) + ", which is dated " +
                                                  date_shown(ThoughtRecord::parse(rec(t)).date)
                                            : why_not_a_thought(t);
          fault("date index: the entry " + key_shown(kDateIndex, key) + " points at " + why);
        });

    // Starts at 1, since 0 marks an empty slot. Numbers without a definition are passed over; the
    // slots that name them have been reported already.
    for (int c = 1; c < 256; ++c) {
      const auto& def = cats[static_cast<std::size_t>(c)];
      if (def && def->use_count != uses[static_cast<std::size_t>(c)])
        fault("category " + num(c) + " (" + in_quotes(def->name) + "): its use count is " +
              num(def->use_count) + ", but " +
              count_of(uses[static_cast<std::size_t>(c)], "categorization uses",
                       "categorizations use") +
              " it");
    }
  }

  // ---- the screen-form database ----

  void check_screen_forms() {
    auto it = index_.find(kAlphaValueIndex);
    if (it == index_.end()) {
      // A database without texts needs no index, so the missing index is reported only when there
      // is something it should lead to.
      if (rep_.thoughts > 0) fault("the file holds texts but no form and help index");
      return;
    }
    for (std::size_t i = 0; i < it->second.entries.size(); ++i) {
      const std::string_view entry = this->entry(it->second, i);
      auto e = StoredTextEntry::parse(entry);
      const std::string who =
          "form and help index: the entry " + key_shown(kAlphaValueIndex, entry);
      if (e.kind != kStoredFormKind && e.kind != kStoredHelpKind)
        fault(who + " has the kind " + num(e.kind) + ", neither 1 (form) nor 2 (help)");
      // An entry is listed in stored_texts only if it leads to a text that is there. A wrong kind
      // is reported above but does not keep the entry out; the kind byte is stored in front of the
      // name.
      if (!live_thought(e.record))
        fault(who + " points at record " + num(e.record) + ", which is " + what_is(e.record));
      else rep_.stored_texts.push_back(std::string(entry.substr(0, 1 + kStoredTextNameLength)));
    }
  }
};

}  // namespace

Descriptions load_descriptions(const fs::path& dictionary) {
  std::ifstream in(dictionary, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open the dictionary " + dictionary.string());
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Descriptions d;
  // Record n starts at (n - 1) times the record length, so the first one read follows 17 others. A
  // file that ends earlier gives fewer descriptions without an error, and a record of NUL bytes
  // describes nothing and is skipped. Only a file that cannot be opened throws.
  for (int n = 18; n <= 99; ++n) {
    std::size_t at = static_cast<std::size_t>(n - 1) * kDictionaryRecordLength;
    if (at >= data.size()) break;
    std::string_view rec = std::string_view(data).substr(at, kDictionaryRecordLength);
    if (rec.find_first_not_of('\0') == std::string_view::npos) continue;
    d.add(ObjectDescription::from_dictionary(n, rec));
  }
  return d;
}

std::string CheckReport::summary() const {
  if (!readable) return file + ": cannot be read: " + error;
  std::string s = file + ": ";
  if (sound()) s += "sound";
  else s += count_of(fault_count(), "fault", "faults");
  if (kind == FileKind::Dictionary)
    return s + " (a dictionary of " + count_of(records, "record", "records") + ", " +
           count_of(applications, "application", "applications") + ")";
  s += " (" + count_of(records, "record", "records") + ", " +
       (kind == FileKind::ScreenForms ? count_of(thoughts, "text", "texts")
                                      : count_of(thoughts, "thought", "thoughts")) +
       ", " + num(deleted) + " deleted, " + num(free_records) + " free; " +
       count_of(indexes, "index", "indexes") + " with " +
       count_of(index_entries, "entry", "entries") + ")";
  return s;
}

CheckReport check_data_file(const fs::path& file, const Descriptions& descriptions,
                            const CheckOptions& options) {
  if (options.kind == FileKind::Dictionary) return check_dictionary(file);
  // Each file gets a Checker of its own, because run starts from empty lists and marks and does
  // not reset those of an earlier run.
  return Checker(descriptions, options).run(file);
}

CheckReport check_dictionary(const fs::path& file) {
  CheckReport rep;
  rep.file = file.string();
  rep.kind = FileKind::Dictionary;
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) {
    rep.error = fs::exists(file, ec) ? "it is not a regular file" : "no such file";
    return rep;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    rep.error = "it cannot be opened";
    return rep;
  }
  std::string data((std::istreambuf_iterator<char>(in)), {});
  rep.readable = true;
  rep.records = static_cast<int>(data.size() / kDictionaryRecordLength);
  rep.faults = dictionary_faults(data);
  // A shorter dictionary may end before the application slots, and cutting records out of it could
  // throw; what dictionary_faults found is returned without them.
  if (rep.records < kDictionaryRecords) return rep;
  for (int r = kFirstAppSlot; r <= kLastAppSlot; ++r) {
    const std::string_view rec = std::string_view(data).substr(
        static_cast<std::size_t>(r - 1) * kDictionaryRecordLength, kDictionaryRecordLength);
    const AppSlot slot = AppSlot::parse(rec);
    const std::string who =
        "application slot " + num(r - kFirstAppSlot + 1) + " (record " + num(r) + ")";
    if (slot.empty()) {
      // The first byte is left out of the test, so a slot marked empty there is reported only for
      // data in the bytes after it.
      if (rec.substr(1).find_first_not_of('\0') != std::string_view::npos)
        rep.faults.push_back(who + " is marked empty but holds more than NUL bytes");
      continue;
    }
    ++rep.applications;
    if (trimmed(slot.name).empty()) rep.faults.push_back(who + " has a blank name");
    if (slot.drive != ' ' && slot.drive != 0 && (slot.drive < 'A' || slot.drive > 'Z'))
      rep.faults.push_back(who + " has the drive " + shown(chr(slot.drive)) +
                           ", not a letter A to Z or a blank");
  }
  return rep;
}

Descriptions standard_description_set() {
  Descriptions d;
  // Goes through the same conversion as load_descriptions, so that the built-in descriptions and
  // those read from a dictionary come out in the same form.
  for (const auto& [n, record] : standard_descriptions())
    d.add(ObjectDescription::from_dictionary(n, record));
  return d;
}

// Gives a clause to follow the file's name, or an empty string if the file may be opened. It looks
// at the file's size and header and follows no links, so an empty result says nothing about
// indexes or texts, which are left to Checker.
std::string opening_fault(const platform::RandomFile& f, int file_id) {
  std::error_code ec;
  const auto bytes = fs::file_size(f.path(), ec);
  if (ec || bytes == 0) return {};  // a file just created (a size that cannot be read fails later)
  const long records = f.records();
  if (records == 0) return "is cut short inside its header";
  const Text h = f.read(1);
  // A single record of NUL bytes is accepted as a file whose header has not been filled in yet;
  // any other first byte than the file id means a foreign file.
  if (byte_at(h, kObjectPos) != file_id) {
    if (records == 1 && h.find_first_not_of('\0') == Text::npos) return {};
    return "is not a ZARN application";
  }
  const DataFileHeader header = DataFileHeader::parse(h);
  if (header.high_water < 0) return "is damaged: its header is not readable";
  // A mark of 0 says that no record was ever prepared, so further records, a free list or listed
  // objects contradict it.
  if (header.high_water == 0) {
    if (records > 1 || header.free_head != 0 || !header.entries.empty())
      return "is damaged: records its header does not count";
    return {};
  }
  // A mark of 40 in a file of 38 records means that the end is missing. Records past the mark are
  // let through here and reported by Checker.
  if (header.high_water > records)
    return "is cut short: its header counts " + num(header.high_water) + " records";
  return {};
}

}  // namespace zarn::engine
