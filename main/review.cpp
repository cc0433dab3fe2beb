#include "main/review.h"
#include "kernel/module_codes.h"
#include "thoughts/thought_title.h"

#include <algorithm>

#include "base/dates.h"
#include "main/categories.h"
#include "main/categorize.h"
#include "main/erase_thought.h"
#include "main/new_thought.h"
#include "main/zarnm.h"
#include "screen/field_entry.h"
#include "screen/video.h"
#include "thoughts/next_match.h"
#include "thoughts/thought_lists.h"

namespace zarn::main {

namespace {

using engine::layout::kThoughtFile;
constexpr int kPageLines = 20;
constexpr const char* kReviewMode = "<REVIEW>";
constexpr const char* kUpdateKept =
    "The text stays as edited: F3 (Update) brings it back into the editor.";

// The page of the line store at the top line, in the editor's layout.
void show_review_page(Zarnm& m) {
  HandoverBlock& b = m.block();
  b.mode_title = thoughts::thought_title(b, m.rm, b.current_thought);
  m.ed.mode_text = kReviewMode;
  m.ed.show_header();
  m.ed.show_page();
  m.summary_shown = false;
}

// The rest of a text that Show thought read only in part, up to the line bound 500.
void read_rest_of_text(Zarnm& m) {
  m.block().text_limit = editor::kLineLimit;
  if (m.rm.continuation.empty()) return;
  m.rm.select_file(kThoughtFile);
  m.rm.resume_text_lines();
}

bool is_tombstone(std::string_view list, int pos) { return int_at(list, pos) == 0; }

}  // namespace

void review_forward(Zarnm& m) {
  HandoverBlock& b = m.block();
  m.ed.mode_text = kReviewMode;
  if (b.current_thought.empty()) {
    m.ed.beep();
    return;
  }
  if (!m.rm.continuation.empty()) {
    read_rest_of_text(m);
    b.edit_top = 1;
  } else if (!m.summary_shown) {
    if (b.edit_top + kPageLines > b.text_last) {
      m.ed.tone(200, 0.6);
      return;
    }
    b.edit_top += kPageLines;
  }
  show_review_page(m);
}

void review_back(Zarnm& m) {
  HandoverBlock& b = m.block();
  if (b.current_thought.empty()) {
    m.ed.beep();
    return;
  }
  if (b.edit_top <= kPageLines) {
    // Back to the summary: lines 1-10 over the categorization area. They are drawn again, since
    // the screen need not show them (the menu, or an editor page scrolled by lines).
    m.ed.tone(300, 0.5);
    b.function_code = fn::kNone;
    b.edit_top = 1;
    draw_summary_lines(m);
    show_categorization_area(m);
    return;
  }
  b.edit_top -= kPageLines;
  m.ed.mode_text = kReviewMode;
  show_review_page(m);
}

void previous_thought(Zarnm& m) {
  HandoverBlock& b = m.block();
  ThoughtList& list = b.collected;
  m.scr.screen_label = thoughts::list_label(b);
  if (list == thoughts::kMarker) {
    m.ed.beep();
    return;
  }
  // A position past the end stands just after the last entry.
  int p = std::min(b.collected_pos, static_cast<int>(list.size()) + 1);
  for (;;) {
    if (p <= 1) {
      b.collected_pos = p;
      m.ed.beep();
      return;
    }
    p -= 2;
    if (!is_tombstone(list, p)) break;
    list.erase_entry(
        static_cast<std::size_t>(p - 1));  // p now addresses the entry after the cut one
  }
  b.collected_pos = p;
  show_thought(m);
}

void next_thought(Zarnm& m) {
  m.scr.screen_label = thoughts::list_label(m.block());
  if (thoughts::next_match(m.session(), m.rm) < thoughts::kMatchFound) {
    m.scr.bell();
    return;
  }
  show_thought(m);
}

void update_thought(Zarnm& m) {
  HandoverBlock& b = m.block();
  screen::Screen& scr = m.scr;
  scr.screen_label = "   UPDATE";
  b.mode_title = thoughts::thought_title(b, m.rm, b.current_thought);
  m.summary_shown = false;
  read_rest_of_text(m);
  b.text_first = 1;
  if (m.edit) m.edit(m);
  if (b.editor_state == 0) return;

  const int t = int_at(b.current_thought, engine::layout::kRecordNumberPos);
  scr.help_context = "CONFIRM-EDIT";
  if (screen::confirm(scr) == "N") {
    show_thought_record(m, t);
    return;
  }
  drop_trailing_empty_lines(m);
  if (b.text_last < 1) {
    // A text blanked to nothing is not written (the stored text stays): the screen shows it again,
    // so that it does not pretend the text is gone.
    show_thought_record(m, t);
    return;
  }
  // A longer text may need more records than the file has left: then nothing is written and the
  // text stays in the line store as edited, for the next update of the thought to start with.
  b.text_first = 1;
  if (!thoughts::room_for_thought(m.rm, b.current_thought, 0)) {
    m.rm.continuation.clear();
    const Text full = thoughts::full_application_message(b, m.rm);
    m.rm.release();
    scr.error_line(full);
    scr.locate(25, 1);
    scr.print(kUpdateKept);
    m.message_standing = true;
    return;
  }
  store_thought_text(m, b.current_thought);
  m.rm.release();
}

void delete_thought(Zarnm& m) {
  HandoverBlock& b = m.block();
  screen::Screen& scr = m.scr;
  scr.row = 23;
  scr.col = 1;
  scr.clear_to_end_of_screen();
  scr.locate(25, 1);
  scr.print("READY TO DELETE CURRENT THOUGHT");
  scr.help_context = "CONFIRM-DEL";
  if (screen::confirm(scr) != "Y") return;

  erase_thought(m.session(), m.rm, b.current_thought);
  screen::print_at(scr.display(), "***** THOUGHT DELETED *****", 22, 25, screen::kNormalAttribute);
  b.current_thought.clear();
  m.rm.continuation.clear();
  m.rm.release();
}

}  // namespace zarn::main
