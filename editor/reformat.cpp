#include "editor/reformat.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/line_store.h"
#include "platform/display.h"

namespace zarn::editor {

namespace {

constexpr int kCols = platform::Display::kCols;
constexpr int kNormal = 3;

bool ends_word(int ch) {
  return ch == 0 ||
         std::string_view(".,?/!;: ").find(static_cast<char>(ch)) != std::string_view::npos;
}

bool ends_sentence(int ch) { return ch == '.' || ch == '?' || ch == '!'; }

// The last column from `from` to 80 of row r that holds neither NUL nor a blank; 0 when none.
int last_text(const Editor& ed, int r, int from) {
  for (int c = kCols; c >= std::max(from, 1); --c)
    if (!blank_cell(ed.char_at(r, c))) return c;
  return 0;
}

// The reformat works on screen rows: the cursor row is the row being filled (the current row),
// the row below it the row words are pulled from (the next row).
class Reformat {
 public:
  explicit Reformat(Editor& ed)
      : ed_(ed),
        lm_(ed.left_margin()),
        rm_(ed.right_margin()),
        pull_start_(std::min(ed.col, lm_)) {}

  void run() {
    while (round()) {
    }
    ed_.move_to(ed_.row, lm_);
  }

 private:
  // The first round may pull from a row that begins with a blank; later ones end the paragraph
  // there. Done: the row below was empty and has been deleted.
  enum class Pass { First, Pulling, Done };

  // One round on the current row; false when the reformat ends.
  bool round() {
    if (ed_.cursor_line() >= ed_.line_bound()) return false;  // no row below to pull from
    if (ed_.row == kLastTextRow) {
      // Scroll one line, so that the next row is on the screen.
      ed_.line_down();
      ed_.line_up();
    }
    const std::optional<int> join = join_column();
    if (!join || pass_ == Pass::Done) return false;
    const int next = ed_.row + 1;
    // A row with text left of the pull column starts a paragraph of its own (a label hanging
    // left of the margin, say): pulling from it would split a word there, or delete the text left
    // behind with the row.
    if ((pass_ == Pass::Pulling && blank_cell(ed_.char_at(next, pull_start_))) ||
        text_left_of_pull(next)) {
      ed_.b.editor_state = 1;
      ed_.store_row();
      return false;
    }
    int p = pull_start_;
    while (p <= kCols && blank_cell(ed_.char_at(next, p))) ++p;
    if (p > kCols) {
      pass_ = Pass::Done;
      delete_next_row();
      return true;
    }
    const int last = last_text(ed_, next, 1);
    pass_ = Pass::Pulling;
    int at = *join;
    while (p <= last) {
      // The word runs to the first blank or punctuation (kept with it), or to the row's last text.
      int e = p;
      while (e < last && !ends_word(ed_.char_at(next, e))) ++e;
      const int width = e - p + (blank_cell(ed_.char_at(next, e)) ? 0 : 1);
      if (width > rm_ - at + 1) return pull_rest_up(p);
      for (int c = p; c <= e; ++c, ++at) {
        // A blank ending a word may fall just past a margin at column 80: it is not needed.
        if (at <= kCols) ed_.set_cell(ed_.row, at, ed_.char_at(next, c), ed_.attr_at(next, c));
      }
      ed_.b.editor_state = 1;
      p = e + 1;
    }
    delete_next_row();
    return true;
  }

  // The column where the next word goes on the current row: two after its last text, three after
  // the end of a sentence. A row past the right margin is wrapped first; nothing when it cannot be
  // (the wrap beeped, or there is no room for a line).
  std::optional<int> join_column() {
    for (;;) {
      const int last = last_text(ed_, ed_.row, lm_ + 1);
      if (last == 0) return lm_ + 2;
      if (last <= rm_) return last + (ends_sentence(ed_.char_at(ed_.row, last)) ? 3 : 2);
      const int bp = ed_.wrap_break_point(0, rm_);
      if (bp == 0) {
        ed_.beep();
        return std::nullopt;
      }
      if (ed_.break_line(bp) == 0) return std::nullopt;
    }
  }

  bool text_left_of_pull(int r) const {
    for (int c = 1; c < pull_start_; ++c)
      if (!blank_cell(ed_.char_at(r, c))) return true;
    return false;
  }

  // The next row was pulled up whole (or was empty): it goes from the text.
  void delete_next_row() {
    const int line = ed_.cursor_line() + 1;
    ed_.b.text_last = std::max(ed_.b.text_last, line);  // a row on the screen is part of the text
    editor::delete_lines(ed_.b, line, 1);
    ed_.redisplay_from(ed_.row + 1);
    if (ed_.b.editor_state == 0) ed_.b.editor_state = 2;
  }

  // The word at column p does not fit: the current row is done, and the next row becomes the
  // current one with what is left of it moved to its start.
  bool pull_rest_up(int p) {
    ed_.b.editor_state = 1;
    ed_.store_row();
    if (!ed_.line_down()) return false;
    const int r = ed_.row;
    // The rest starts at column 1, or at the left margin when column 1 is blank, and never so far
    // right that text falls off. What lies from the pull column to the rest was pulled up (or is
    // blank) and goes; nothing stands left of the pull column (such a row is not pulled from).
    int start = std::max(blank_cell(ed_.char_at(r, 1)) ? lm_ : 1, pull_start_);
    start = std::min(start, kCols + 1 - (last_text(ed_, r, p) - p + 1));
    std::vector<std::pair<int, int>> cells;
    for (int c = p; c <= kCols; ++c) cells.emplace_back(ed_.char_at(r, c), ed_.attr_at(r, c));
    for (int c = pull_start_; c < start; ++c) ed_.set_cell(r, c, 0, kNormal);
    for (int c = start, i = 0; c <= kCols; ++c, ++i) {
      const bool moved = i < static_cast<int>(cells.size());
      ed_.set_cell(r, c, moved ? cells[static_cast<std::size_t>(i)].first : 0,
                   moved ? cells[static_cast<std::size_t>(i)].second : kNormal);
    }
    ed_.b.editor_state = 1;
    return true;
  }

  Editor& ed_;
  const int lm_, rm_;
  // Where pulling starts on a next row: the left margin, or the cursor column left of it.
  const int pull_start_;
  Pass pass_ = Pass::First;
};

}  // namespace

void reformat_paragraph(Editor& ed) { Reformat(ed).run(); }

}  // namespace zarn::editor
