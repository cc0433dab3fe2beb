#include "main/categories.h"

#include <optional>
#include <vector>

#include "base/coded_text.h"
#include "engine/index_calls.h"
#include "kernel/module_codes.h"
#include "kernel/system_error.h"
#include "main/zarnm.h"
#include "screen/coded_line.h"
#include "screen/date_entry.h"
#include "screen/field_entry.h"
#include "screen/video.h"

namespace zarn::main {

using engine::layout::ValueEntry;
using thoughts::def_pattern;
using thoughts::set_def_number;
using thoughts::set_def_uses;

Text decode_value(Zarnm& m, int type_code, std::string_view value_key) {
  return thoughts::decode_value(m.rm, type_code, value_key);
}

Text encode_value(Zarnm& m, int type_code, std::string_view text) {
  return thoughts::encode_value(m.rm, type_code, text);
}

Text value_key_of_slot(Zarnm& m, int type_code, std::string_view slot_value) {
  return thoughts::value_key_of_slot(m.rm, type_code, slot_value);
}

namespace {

Text& table_entry(Zarnm& m, int n) { return m.block().category_table[n]; }

Text set_uses(Text d, int uses) {
  set_def_uses(d, uses);
  return d;
}

// The content-type question for a new category: its type code, or 0 when the user cancels.
int ask_content_type(Zarnm& m) {
  screen::Screen& scr = m.scr;
  scr.clear_message_rows();
  scr.locate(24, 1);
  scr.print("NEW CATEGORY: Content is   [A]lpha-Numeric   [N]umeric   [D]ate..?");
  for (;;) {
    screen::Field f = screen::one_key_answer(scr, 24, 68, "CONTENT-TYPE");
    if (f.result == screen::kEscaped || f.value.empty()) {
      scr.clear_message_rows();
      return 0;
    }
    if (int t = thoughts::type_code_of_letter(byte_at(f.value, 1))) return t;
    scr.bell();
  }
}

}  // namespace

bool resolve_category(Zarnm& m, std::string_view name, int k) {
  auto found = engine::find_entry(m.rm, thoughts::kCategoryIndex, Text(name), 0);
  // A category already chosen for an earlier slot of this thought (perhaps a new one not yet in
  // the index) is taken from that slot. The whole name must match: a shorter name typed later is a
  // category of its own.
  int earlier = 0;
  for (int j = 1; j < k; ++j)
    if (!m.work_list[j].empty() && thoughts::def_name(m.work_list[j]) == pad(name, 12)) earlier = j;
  if (earlier) {
    m.work_list[k] = m.work_list[earlier];
    return true;
  }
  if (found) {
    m.work_list[k] = *found;
    if (k == 1) m.block().category_choice = def_pattern(*found);
    return true;
  }
  int type = ask_content_type(m);
  if (!type) return false;
  m.work_list[k] = thoughts::new_definition(name, type);
  return true;
}

bool give_number(Zarnm& m, Text& e, int k) {
  HandoverBlock& b = m.block();
  const int n = thoughts::lowest_free_category(b);
  if (!n) {
    m.scr.error_line("NEW CATEGORY CAN NOT BE USED LIMIT IS 255 CATEGORIES");
    // Storing goes on and returns to the menu: the refusal must outlast the menu's redraw.
    m.message_standing = true;
    return false;
  }
  set_def_number(e, n);
  if (n > b.category_count) b.category_count = n;
  for (int j = k + 1; j <= 5; ++j) {
    Text& w = m.work_list[static_cast<std::size_t>(j)];
    if (!w.empty() && thoughts::def_name(w) == thoughts::def_name(e))
      thoughts::set_def_number(w, n);
  }
  return true;
}

void add_use(Zarnm& m, Text& e, int k, std::string_view o, int t) {
  const int n = thoughts::def_number(e);
  if (!n || !thoughts::table_holds(m.block(), n, thoughts::def_name(e))) {
    if (!give_number(m, e, k)) {
      e.clear();
      return;
    }
    // A new number: the definition goes into the table as it is, never used yet.
    table_entry(m, thoughts::def_number(e)) = set_uses(e, 0);
  }
  thoughts::file_use(m.session(), m.rm, e, thoughts::def_name(e) != thoughts::def_name(o), t,
                     module_err::kCategoryUseNotFiled);
}

void remove_use(Zarnm& m, std::string_view o, std::string_view e, int k, int t) {
  const int n = thoughts::def_number(o);
  const Text value = thoughts::def_value(o);
  bool shared = false;
  for (int j = 1; j < k; ++j) {
    const Text& w = m.work_list[static_cast<std::size_t>(j)];
    if (!w.empty() && thoughts::def_name(w) == thoughts::def_name(o) &&
        thoughts::def_value(w) == value)
      shared = true;
  }
  if (!shared) {
    m.rm.select_file(thoughts::def_type(o));
    if (!m.rm.erase(thoughts::value_entry(n, value, t)))
      system_error(m.session(), module_err::kValueKeyNotRemoved, m.rm.cur_object);
  }
  if (!e.empty() && thoughts::def_name(e) == thoughts::def_name(o))
    return;  // only the value changed
  thoughts::give_up_use(m.session(), m.rm, Text(o), module_err::kCategoryUseNotGivenUp);
}

// ---- pick list ----

namespace {

Text right(std::string_view t, std::size_t width) {
  return t.size() >= width ? Text(t) : Text(width - t.size(), ' ') + Text(t);
}

// The attribute a coded line ends in: that of its last segment (3 for a plain line).
int ending_attribute(std::string_view line) {
  if (line.empty() || byte_at(line, 1) != 0) return screen::kNormalAttribute;
  int attr = screen::kNormalAttribute;
  for_each_segment(line, [&](int a, std::string_view) { attr = a; });
  return attr;
}

class PickList {
 public:
  PickList(Zarnm& m, PickMode mode, std::string_view typed, int number, int slot)
      : m_(m), mode_(mode), typed_(typed), number_(number), slot_(slot) {}

  Text run();

 private:
  Text decode(std::string_view value_key) { return decode_value(m_, type_, value_key); }
  // The next entry after the last one read, nothing at the end. While a list is read, a pending
  // Esc ends it (escaped_); other keys typed meanwhile stay to be read.
  std::optional<Text> next_entry(bool poll = true);
  Text no_choice() const { return mode_ == PickMode::Values ? "?" + mid(typed_, 2) : typed_; }
  // Lists a page from the pending entry; false when Esc ended the reading.
  bool list_page();
  std::optional<Text> choose();

  Zarnm& m_;
  PickMode mode_;
  Text typed_;
  int number_, slot_;
  int object_ = thoughts::kCategoryIndex, type_ = 0, match_ = 0;
  Text last_;
  std::optional<Text> pending_;
  struct Item {
    Text entry;
    Text shown;
  };
  std::vector<Item> page_;
  int ordinal_ = 0;
  bool escaped_ = false;
};

std::optional<Text> PickList::next_entry(bool poll) {
  std::optional<Text> e = engine::next_entry(m_.rm, object_, last_, match_);
  if (e) last_ = *e;
  if (poll && m_.session().esc_pending()) escaped_ = true;
  return e;
}

bool PickList::list_page() {
  screen::Screen& scr = m_.scr;
  page_.clear();
  const int width = thoughts::value_width(type_);
  while (page_.size() < 10 && pending_) {
    Item it{*pending_, {}};
    int count = 0;
    Text name;
    if (mode_ == PickMode::Categories) {
      name = thoughts::def_name(it.entry);
      count = thoughts::def_uses(it.entry);
      pending_ = next_entry();
    } else {
      const Text value = ValueEntry::parse(it.entry, width).value;
      name = decode(value);
      count = 1;
      for (pending_ = next_entry();
           pending_ && !escaped_ && ValueEntry::parse(*pending_, width).value == value;
           pending_ = next_entry())
        ++count;
    }
    if (escaped_) return false;
    it.shown = name;
    ++ordinal_;
    Text row = chr(179) + right(std::to_string(ordinal_), 4) + Text(4, ' ') + pad(name, 12) +
               right(std::to_string(count), 12) + Text(12, ' ') + chr(179);
    screen::print_at(scr.display(), row, 9 + static_cast<int>(page_.size()), 12,
                     screen::kNormalAttribute);
    page_.push_back(std::move(it));
  }
  return true;
}

std::optional<Text> PickList::choose() {
  screen::Screen& scr = m_.scr;
  HandoverBlock& b = m_.block();
  for (;;) {
    if (!list_page()) return std::nullopt;
    const int last_row = 8 + static_cast<int>(page_.size());
    const bool more = pending_.has_value();
    scr.row = last_row + 1;
    scr.col = 12;
    draw_coded_line(scr, b.message_lines[line::kListBoxSeparator]);
    Text prompt = chr(179) + "     << Select " +
                  (mode_ == PickMode::Categories ? "Category " : "Content ") +
                  (more ? "or RETURN for more" : "");
    screen::print_at(scr.display(), pad(prompt, 45) + chr(179), last_row + 2, 12,
                     ending_attribute(b.message_lines[line::kListBoxSeparator]));
    scr.row = last_row + 3;
    scr.col = 12;
    draw_coded_line(scr, b.message_lines[line::kListBoxBottom]);
    for (;;) {
      const screen::Field f = screen::read_field(scr, last_row + 2, 16, 1, {}, "",
                                                 screen::kNumeric | screen::kAutoAccept);
      if (f.result == screen::kEscaped) return std::nullopt;
      if (f.value.empty()) {
        if (!more) return std::nullopt;
        scr.row = 9;
        scr.col = 1;
        scr.clear_to_end_of_screen();
        break;
      }
      const int c = byte_at(f.value, 1);
      const int n = c == '0' ? 10 : (c >= '1' && c <= '9' ? c - '0' : 0);
      if (f.value.size() != 1 || n < 1 || n > static_cast<int>(page_.size())) {
        scr.error_line("INVALID Selection Please Re-Select");
        continue;
      }
      const Item& it = page_[static_cast<std::size_t>(n - 1)];
      if (mode_ == PickMode::Categories && slot_ == 1) b.category_choice = def_pattern(it.entry);
      return pad(it.shown, 12);
    }
  }
}

Text PickList::run() {
  screen::Screen& scr = m_.scr;
  HandoverBlock& b = m_.block();
  const Text p = mid(typed_, 2);
  Text key;
  if (mode_ == PickMode::Categories) {
    key = p;
    match_ = static_cast<int>(p.size());
  } else {
    if (number_ < 1 || number_ > thoughts::kMaxCategories) return no_choice();
    type_ = thoughts::def_type(b.category_table[number_]);
    if (thoughts::value_width(type_) == 0) return no_choice();  // a new category has no values yet
    object_ = type_;
    Text text = p;
    if (type_ == 'B' && !p.empty()) {
      // The date check: a refused date ends the list with its message standing.
      int rc = 0;
      text = screen::date_entry(scr, p, Text(), rc);
      if (rc != 0) return p;
    }
    const Text value_key = encode_value(m_, type_, text);
    // Nothing typed after the "/" lists every value: an empty date encodes as "no date", whose
    // code is above those of the earliest dates.
    key = chr(number_) + (type_ == 'D' || p.empty() ? p : value_key);
    match_ = type_ == 'D' ? static_cast<int>(key.size()) : 1;
  }

  if (!key.empty()) {
    pending_ = engine::find_entry(m_.rm, object_, key, match_);
    if (!pending_) return no_choice();
    // Exactly one entry matches: it is the answer, without a list.
    last_ = *pending_;
    const Text first = *pending_;
    if (!next_entry(false))
      return mode_ == PickMode::Categories
                 ? thoughts::def_name(first)
                 : decode(ValueEntry::parse(first, thoughts::value_width(type_)).value);
    // Back to the first entry for the list.
    pending_ = engine::find_entry(m_.rm, object_, key, match_);
    last_ = pending_.value_or(Text());
  }

  bool saved = true;
  Text copy;
  if (m_.session().pf.memory.free_bytes() < 5000) {
    scr.clear_message_rows();
    scr.print("INSUFFICIENT MEMORY!");
    saved = false;
  } else {
    copy = scr.save_screen();
  }
  scr.row = 3;
  scr.col = 1;
  scr.clear_to_end_of_screen();
  scr.row = 5;
  scr.col = 12;
  draw_coded_line(scr, b.message_lines[mode_ == PickMode::Categories ? line::kCategoryListHeading
                                                                     : line::kValueListHeading]);
  for (int i = line::kListBoxFrame; i <= line::kListBoxFrameLast; ++i) {
    scr.row = 6 + i - line::kListBoxFrame;
    scr.col = 12;
    draw_coded_line(scr, b.message_lines[i]);
  }
  if (mode_ == PickMode::Values)
    screen::print_at(scr.display(), thoughts::def_name(b.category_table[number_]), 7, 21,
                     screen::kNormalAttribute);

  bool none_defined = false;
  if (key.empty()) {
    // A lone "/": the whole category index from its first entry.
    pending_ = engine::find_entry(m_.rm, thoughts::kCategoryIndex, Text(), -1);
    match_ = -1;
    if (pending_) last_ = *pending_;
    none_defined = !pending_;
  }
  std::optional<Text> chosen;
  if (!none_defined) chosen = choose();
  if (saved) scr.restore_screen(copy);
  if (none_defined) {
    scr.clear_message_rows();
    scr.print("NO Categories Defined.");
    return Text();
  }
  return chosen ? *chosen : no_choice();
}

}  // namespace

Text pick_list(Zarnm& m, PickMode mode, std::string_view typed, int number, int slot) {
  return PickList(m, mode, typed, number, slot).run();
}

}  // namespace zarn::main
