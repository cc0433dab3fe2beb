/*
 * Shows a thought list ten entries a page and acts on one-key answers. After start has made the
 * wanted list active and found the page of the list position, run alternates between page, which
 * lists entries by calling next_match, and answer, which either sets up another page or leaves.
 * The two share page_start_, shown_, found_last_ and line_pos_, so answer relies on page having
 * filled them. Positions are 1-based byte positions in the list, two bytes to an entry.
 */
#include "main/thought_list_screen.h"

#include <algorithm>
#include <array>

#include "base/dates.h"
#include "kernel/module_codes.h"
#include "main/categories.h"
#include "main/categorize.h"
#include "main/conditions_summary.h"
#include "main/zarnm.h"
#include "screen/coded_line.h"
#include "screen/field_entry.h"
#include "screen/forms.h"
#include "screen/video.h"
#include "thoughts/criteria.h"
#include "thoughts/next_match.h"
#include "thoughts/thought_lists.h"
#include "thoughts/thought_text.h"

namespace zarn::main {

namespace {

using engine::layout::kSlotCount;
using engine::layout::kThoughtFile;

constexpr int kFirstListRow = 10;
constexpr int kLinesPerPage = 10;
constexpr int kFirstLineLength = 38;
constexpr int kTextCol = 15, kNameCol = 55, kValueCol = 69;

// Entries start at odd positions: 1, 3 and 5 are entries 1, 2 and 3, and entry_pos(3) gives 5
// again.
int entry_number(int pos) { return (pos + 1) / 2; }
int entry_pos(int entry) { return 2 * entry - 1; }

// The line number a typed answer names: 1-9, and 0 for 10; 0 for anything else.
int line_of(const Text& answer) {
  const int c = byte_at(answer, 1);
  if (answer.size() != 1 || c < '0' || c > '9') return 0;
  return c == '0' ? 10 : c - '0';
}

class ThoughtListScreen {
 public:
  // function_code is read only here, so it must be set before the screen object is built.
  explicit ThoughtListScreen(Zarnm& m)
      : m_(m), b_(m.block()), scr_(m.scr), collection_(b_.function_code == fn::kCollection) {
    const std::vector<thoughts::Criterion> criteria = thoughts::used_criteria(b_);
    shown_category_ = collection_ || criteria.empty() ? 0 : criteria.front().category;
  }

  void run() {
    start();
    for (;;) {
      if (!page()) return;  // nothing to list
      if (!answer()) return;
    }
  }

 private:
  // How the removal question was answered.
  enum class Answer { Again, Page, Leave };

  const char* help() const { return collection_ ? "SELECT-2" : "SELECT-1"; }
  ThoughtList& list() { return b_.collected; }

  void draw_line(const Text& line, int row, int col) {
    scr_.row = row;
    scr_.col = col;
    screen::draw_coded_line(scr_, line);
  }

  void start() {
    // The switch comes first because the list and position used below are those of the active
    // list. When it gives no label, the present one stays and becomes the mode title.
    if (auto label = thoughts::list_switch(m_.session(), collection_ ? "G" : "I"))
      scr_.screen_label = *label;
    scr_.help_context = help();
    screen::draw_title_rows(scr_);
    b_.mode_title = scr_.screen_label;
    const int first = collection_ ? line::kCollectionHeading : line::kSelectionHeading;
    for (int i = 0; i < line::kHeadingLines; ++i) draw_line(b_.message_lines[first + i], 3 + i, 1);
    for (int i = 0; i < line::kHeadingLines; ++i)
      draw_line(b_.message_lines[line::kListColumns + i], 7 + i, 1);
    if (!collection_) {
      const Text summary = conditions_summary(m_);
      // Centred on column 41: a summary of 20 characters starts at 41 - 10 = 31.
      screen::print_at(scr_.display(), summary, 5, 41 - static_cast<int>(summary.size()) / 2,
                       screen::kBrightAttribute);
    }
    // The page that holds the list position.
    const int e = b_.collected_pos >= 1 ? entry_number(b_.collected_pos) : 1;
    // The line within the page, 1 to 10. Entry 23 gives 3, so the page starts at entry 21,
    // position 41; entry 20 gives 10 rather than 0, so it starts at entry 11, position 21.
    const int d = e % 10 == 0 ? 10 : e % 10;
    page_start_ = entry_pos(e - d + 1);
  }

  // Lists up to ten lines from the page start; false when the list is empty.
  bool page() {
    scr_.row = kFirstListRow;
    scr_.col = 1;
    scr_.clear_to_end_of_screen();
    // next_match steps on from the position it is given, so this stands one entry before the page;
    // for the first page that is -1.
    b_.collected_pos = page_start_ - 2;
    shown_ = 0;
    found_last_ = false;
    while (shown_ < kLinesPerPage) {
      found_last_ = thoughts::next_match(m_.session(), m_.rm) == thoughts::kMatchFound;
      if (!found_last_) {
        // Less than one two-byte entry means an empty list, and the screen closes. Otherwise the
        // page is merely short, even without a line when the page before ended exactly with the
        // list.
        if (list().size() < 2) return false;
        break;
      }
      line_pos_[static_cast<std::size_t>(shown_)] = b_.collected_pos;
      draw_entry(kFirstListRow + shown_, b_.collected_pos);
      ++shown_;
    }
    // One row stays blank below the list: ten entries fill rows 10-19, which puts the prompt on
    // row 21 and the removal question on row 22.
    prompt_row_ = kFirstListRow + shown_ + 1;
    draw_line(b_.message_lines[collection_ ? line::kCollectionPrompt : line::kSelectionPrompt],
              prompt_row_, 5);
    return true;
  }

  // One list line: number, current mark, date, first text line, and a categorization.
  void draw_entry(int row, int pos) {
    const int r = int_at(list(), pos);
    m_.rm.select_file(kThoughtFile);
    m_.rm.read_record(r);
    // A copy, because later calls here use the record manager again and may replace rec_image.
    const Text thought = m_.rm.rec_image;
    const Text number = std::to_string(entry_number(pos));
    const bool current = !b_.current_thought.empty() &&
                         int_at(b_.current_thought, engine::layout::kRecordNumberPos) == r;
    const Text date = decode_date(int_at(thought, engine::layout::kThoughtDatePos));
    // Entry numbers above 99 show their last two digits.
    const Text last_two = number.size() > 2 ? number.substr(number.size() - 2) : number;
    // The parts are 2 + 2 + 8 + 2 = 14 characters wide, which is why the text starts at column 15.
    // Characters 1-6 and 9-10 of the date are taken, so 12/31/1987 becomes 12/31/87.
    const Text head = Text(2 - last_two.size(), ' ') + last_two + (current ? "**" : "  ") +
                      pad(mid(date, 1, 6) + mid(date, 9, 2), 8) + "  ";
    screen::print_at(scr_.display(), head, row, 1, screen::kNormalAttribute);

    Text first;
    // Returning false stops after one line; a thought without lines leaves first empty.
    thoughts::for_each_line(m_.rm, thought, [&](std::string_view line) {
      first = line;
      return false;
    });
    draw_line(thoughts::cut_line(first, kFirstLineLength), row, kTextCol);

    const int slot = shown_slot(thought);
    if (!slot) return;
    const Text& d = b_.category_table[engine::layout::slot_category(thought, slot)];
    if (d.empty()) return;
    screen::print_at(scr_.display(), thoughts::def_name(d), row, kNameCol,
                     screen::kNormalAttribute);
    if (thoughts::value_width(thoughts::def_type(d)) == 0) return;
    const Text value = thoughts::shown_slot_value(m_.rm, thoughts::def_type(d),
                                                  engine::layout::slot_value(thought, slot));
    screen::print_at(scr_.display(), value, row, kValueCol, screen::kNormalAttribute);
  }

  // The slot (1-5) whose categorization a line shows: the first one for the collection or without
  // criteria, else the first with criterion 1's category; 0 for none.
  int shown_slot(const Text& thought) const {
    // The first empty slot ends the search, which relies on the used slots standing in front.
    for (int i = 1; i <= kSlotCount; ++i) {
      const int c = engine::layout::slot_category(thought, i);
      if (!c) return 0;
      if (!shown_category_ || c == shown_category_) return i;
    }
    return 0;
  }

  // The answer to a page; false when the screen is left.
  bool answer() {
    for (;;) {
      const screen::Field f = screen::one_key_answer(scr_, prompt_row_, 2, help());
      if (f.result != screen::kAccepted) return leave();
      const int c = byte_at(f.value, 1);
      if (f.value.empty()) {
        // The page ended because next_match found nothing more, so there is no next page to show.
        if (!found_last_) return leave();
        // collected_pos still stands on the last entry listed, so the next page begins one entry
        // further on.
        page_start_ = b_.collected_pos + 2;
        return true;
      }
      if (c == 'F') {
        page_start_ = 1;
        return true;
      }
      if (c == 'P') {
        // Ten entries take up 20 positions: 41 goes back to 21, while 11 would give -9 and is held
        // at 1.
        page_start_ = std::max(1, page_start_ - 2 * kLinesPerPage);
        return true;
      }
      // On the selection R falls through to the digit test and rings the bell.
      if (c == 'R' && collection_) {
        switch (removal()) {
          case Answer::Again: continue;
          case Answer::Page: return true;
          case Answer::Leave: return leave();
        }
      }
      const int line = line_of(f.value);
      // The bound shown_ keeps out positions left in line_pos_ by an earlier, longer page.
      if (line >= 1 && line <= shown_) {
        // Set before the thought is shown. leave() is passed over on this way out, since the
        // position is already chosen.
        b_.collected_pos = line_pos_[static_cast<std::size_t>(line - 1)];
        show_thought(m_);
        return false;
      }
      scr_.bell();
    }
  }

  // The removal question of the collection, on the row below the prompt.
  Answer removal() {
    const int row = prompt_row_ + 1;
    draw_line(b_.message_lines[line::kRemovalPrompt], row, 5);
    for (;;) {
      const screen::Field f = screen::one_key_answer(scr_, row, 2, "REMOVE");
      scr_.help_context = help();
      if (f.result != screen::kAccepted) return Answer::Leave;
      if (f.value.empty()) {
        scr_.row = row;
        scr_.col = 1;
        scr_.clear_to_end_of_line();
        return Answer::Again;
      }
      if (byte_at(f.value, 1) == 'A') {
        // page then finds the list empty, which ends run.
        list().clear();
        return Answer::Page;
      }
      const int line = line_of(f.value);
      if (line >= 1 && line <= shown_) {
        list().erase_entry(
            static_cast<std::size_t>(line_pos_[static_cast<std::size_t>(line - 1)] - 1));
        return Answer::Page;
      }
      scr_.bell();
    }
  }

  // The list position goes to the current thought when it is in the list.
  bool leave() {
    // When the thought is not listed, the position stays where page left it. The result is always
    // false, so that answer can return it directly.
    if (b_.current_thought.size() >= 2) {
      const Text t = mid(b_.current_thought, engine::layout::kRecordNumberPos, 2);
      if (const auto i = thoughts::list_position(list(), t))
        b_.collected_pos = static_cast<int>(*i) + 1;
    }
    return false;
  }

  Zarnm& m_;
  HandoverBlock& b_;
  screen::Screen& scr_;
  const bool collection_;
  // The category whose categorization a line shows; 0: the thought's first.
  int shown_category_ = 0;
  int page_start_ = 1;
  int shown_ = 0;
  bool found_last_ = false;
  int prompt_row_ = kFirstListRow + 1;
  // The list position of each line shown; only the first shown_ elements belong to the present
  // page.
  std::array<int, kLinesPerPage> line_pos_{};
};

}  // namespace

void thought_list_screen(Zarnm& m) { ThoughtListScreen(m).run(); }

}  // namespace zarn::main
