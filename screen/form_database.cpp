#include "screen/form_database.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "engine/index_calls.h"
#include "engine/layouts.h"

namespace zarn::screen {

namespace {

namespace layout = engine::layout;

constexpr int kNameLength = layout::kStoredTextNameLength;
constexpr int kMaxLine =
    layout::kContinuationRoom - 1;  // the longest line a continuation record takes
constexpr int kMaxLines = 500;      // the line store pool(1..500) stages the lines
constexpr int kMaxRecords = 32767;  // a chain never visits more records than a file has

// Puts app_name back when the form database work is done, also on an exception.
class AppNameAs {
 public:
  AppNameAs(HandoverBlock& b, Text name) : b_(b), saved_(b.app_name) {
    b_.app_name = std::move(name);
  }
  ~AppNameAs() { b_.app_name = saved_; }
  AppNameAs(const AppNameAs&) = delete;
  AppNameAs& operator=(const AppNameAs&) = delete;

 private:
  HandoverBlock& b_;
  Text saved_;
};

}  // namespace

Text stored_text_key(int kind, std::string_view name) {
  return chr(kind) + mid(name, 1, kNameLength);
}

bool form_database_open(const Session& s) {
  const HandoverBlock& b = s.block;
  const int base = b.descriptor_base() + kBaseRaise;
  const int index_desc = base + kFormIndex;
  if (index_desc < 0 || index_desc > 800 || b.pool[index_desc].empty()) return false;
  const int file_desc = base + byte_at(b.pool[index_desc], layout::description_pos::kFileId);
  if (file_desc > 800) return false;
  const int f = byte_at(b.pool[file_desc], layout::description_pos::kOpenFileNumber);
  return f >= 1 && f <= 4 && b.slot_table[f] == file_desc &&
         s.files[static_cast<std::size_t>(f)] != nullptr;
}

void open_form_database(Session& s, engine::RecordManager& rm) {
  AppNameAs app(s.block, kFormDatabaseName);
  RaisedBase raised(s.block);
  rm.select_file(kFormIndex);
}

std::optional<layout::StoredTextEntry> find_stored_entry(engine::RecordManager& rm,
                                                         const Text& key) {
  const auto found = engine::find_entry(rm, kFormIndex, key, static_cast<int>(key.size()));
  if (!found) return std::nullopt;
  const layout::StoredTextEntry entry = layout::StoredTextEntry::parse(*found);
  if (entry.record < 1) return std::nullopt;
  return entry;
}

std::optional<int> find_stored_text(engine::RecordManager& rm, const Text& key) {
  const auto entry = find_stored_entry(rm, key);
  if (!entry) return std::nullopt;
  return entry->record;
}

void read_stored_lines(engine::RecordManager& rm, int first,
                       const std::function<bool(const Text&)>& line) {
  int r = first;
  int q = layout::kThoughtTextPos,
      link = layout::kThoughtLinkPos;  // the first record's lines and link
  for (int visited = 0; r >= 1 && visited < kMaxRecords; ++visited) {
    rm.cur_object = 0;  // text records are read by number, without the object check
    rm.read_record(r);
    const Text rec = rm.rec_image;
    const int size = static_cast<int>(rec.size());
    for (int n; q <= size && (n = byte_at(rec, q)) != layout::kEndOfLines; q += n + 1)
      if (!line(mid(rec, q + 1, n))) return;
    r = int_at(rec, link);
    q = layout::kContinuationTextPos;
    link = layout::kContinuationLinkPos;
  }
}

void build_form_database(Session& s, engine::RecordManager& rm,
                         const std::vector<StoredText>& texts) {
  std::size_t most = 0;
  std::map<Text, std::size_t> last_of;  // a name given twice: the later text is the one filed
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const auto& t = texts[i];
    if (t.kind != kFormKind && t.kind != kHelpKind)
      throw std::invalid_argument("stored text " + t.name + ": kind must be 1 or 2");
    if (t.name.size() > static_cast<std::size_t>(kNameLength))
      throw std::invalid_argument("stored text " + t.name + ": name longer than 12 characters");
    if (t.lines.size() > static_cast<std::size_t>(kMaxLines))
      throw std::invalid_argument("stored text " + t.name + ": more than 500 lines");
    for (const auto& l : t.lines)
      if (l.size() > static_cast<std::size_t>(kMaxLine))
        throw std::invalid_argument("stored text " + t.name + ": a line longer than 248 bytes");
    most = std::max(most, t.lines.size());
    last_of[chr(t.kind) + pad(t.name, kNameLength)] = i;
  }

  HandoverBlock& b = s.block;
  // The lines are staged in the line store; whatever it holds is put back afterwards.
  struct LineStore {
    HandoverBlock& b;
    std::vector<Text> lines;
    int first, last, limit;
    LineStore(HandoverBlock& blk, std::size_t n)
        : b(blk),
          lines(b.pool.begin() + 1, b.pool.begin() + 1 + static_cast<std::ptrdiff_t>(n)),
          first(b.text_first),
          last(b.text_last),
          limit(b.text_limit) {}
    ~LineStore() {
      std::copy(lines.begin(), lines.end(), b.pool.begin() + 1);
      b.text_first = first;
      b.text_last = last;
      b.text_limit = limit;
    }
  } store(b, most);

  AppNameAs app(b, kFormDatabaseName);
  RaisedBase raised(b);
  // Give the index its root first, so that the texts follow it in the file.
  engine::find_entry(rm, kFormIndex, Text(), -1);

  for (std::size_t i = 0; i < texts.size(); ++i) {
    const auto& t = texts[i];
    if (last_of[chr(t.kind) + pad(t.name, kNameLength)] != i) continue;
    rm.select_file(kTextFile);
    const int r = rm.allocate();
    // The first record: no date and no categorizations, its text written from the line store.
    Text start(layout::kThoughtLinkPos + 1, '\0');
    set_int(start, layout::kRecordNumberPos, r);
    start += chr(layout::kEndOfLines);
    for (std::size_t k = 0; k < t.lines.size(); ++k) b.pool[k + 1] = t.lines[k];
    b.text_last = static_cast<int>(t.lines.size());
    rm.write_text_record(kTextFile, start, true);

    // The record number is part of the index key, so an older entry of the same name would
    // still be found first: it goes before the new one comes in.
    const Text name = chr(t.kind) + pad(t.name, kNameLength);
    while (const auto older =
               engine::find_entry(rm, kFormIndex, name, static_cast<int>(name.size())))
      if (!rm.erase(*older)) break;
    rm.insert(layout::StoredTextEntry{t.kind, t.name, r}.bytes());
  }
}

}  // namespace zarn::screen
