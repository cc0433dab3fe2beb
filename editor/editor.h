// The full-screen editor of thought texts.
//
// It edits the line store, pool(1..500) of the hand-over block, page by page: twenty lines on rows
// 3-22, and while a page is shown the screen memory itself is the working copy of those lines. Every
// keystroke works on screen cells; the cursor row goes back into the line store (as a segmented
// coded line keeping each cell's attribute) only when the cursor leaves it, when the page changes,
// before the line commands and at Esc.
//
// Contract of edit():
//   before  pool(1..500) the text, one coded line per entry ("" is an empty line), pool(0) "TOP";
//           text_first (1), text_last, text_limit (the line bound, 500), edit_top (line on row 3),
//           mode_title (shown on row 1), edit_mode ("W" word wrap, "A" no wrap), left_margin,
//           right_margin, tab_stops, alt_keys, message_lines 76/77 (Alt help) and 79/80 (Ctrl help).
//   after   Esc was pressed; pool(text_first..text_last) holds the text (the last line may have
//           grown; trailing empty lines are kept), edit_top is the line now on row 3, editor_state
//           is 0 when nothing changed and 2 otherwise. Margins, tab stops, edit_mode and alt_keys
//           keep their (possibly changed) values in the block.
// The cursor never moves onto a line past text_limit, so no text lands outside the line store.
//
// Keys come from session.inkey(), which shows the screen and then blocks. Where the keyboard reports
// modifier state, the Ctrl help lines (rows 24-25) show while Ctrl is held and the Alt help lines
// while Alt is held, and a key read while Ctrl or Alt is held goes to ctrl_command / alt_command
// (editor/commands.h). Where it does not, a control character (other than Backspace, Tab, Return and
// Esc) is taken as a Ctrl key and an Alt scan code (Alt-letters, Alt-digits, Alt-F keys) as an Alt
// key, and these alternatives stand in for the held keys:
//   F2       shows the Ctrl help lines (again: hides them); they stay until a key that is no Ctrl key
//   F3       shows the Alt help lines with the alternate key values, likewise
//   Ctrl-N   Ctrl-I (insert lines), which such a terminal sends as Tab
//   Ctrl-E   Ctrl-M (set a margin), which such a terminal sends as Return
// The alternatives work in every terminal.
//
// What a Ctrl or Alt command leaves on rows 24-25 (a message such as "FILE DELETED.", or what
// remains of its prompt) stays until the next key, whether or not the modifier is still held: the
// help of a modifier pressed again covers it only while that modifier is held.
//
// Construct one Editor per module run and keep it: the commands' own state (the last line count)
// lives as long as the module.
#pragma once

#include <functional>
#include <optional>

#include "base/bytes.h"
#include "kernel/session.h"

namespace zarn::screen {
class Screen;
}

namespace zarn::editor {

inline constexpr int kFirstTextRow = 3;
inline constexpr int kLastTextRow = 22;
inline constexpr int kRulerRow = 23;
using ::zarn::kLineLimit;
inline constexpr int kProtectedAttr = 120;  // cells the cursor does not rest on

// Which key help is on the message rows.
enum class KeyHelp { None, Ctrl, Alt };

// The scan code of an extended key report (NUL and the code), or -1 for a character.
inline int scan_code(const Text& key) {
  return key.size() == 2 && byte_at(key, 1) == 0 ? byte_at(key, 2) : -1;
}

// The blank test of wrapping, word motion and reformatting: an empty cell (NUL) and a blank alike.
inline bool blank_cell(int ch) { return ch == 0 || ch == ' '; }

class Editor {
 public:
  Editor(Session& s, screen::Screen& scr);
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  // Runs the editor on the line store until the user presses Esc (see the contract above).
  void edit();

  // ---- display operations (also used by the review of a thought) ----
  // Row 1: "Mode:", the title, the page count; applies the top and last line rules first.
  void show_header();
  // Rows 3-22 from the line store, row 2 dashes, the mode text; cursor to row 3 at the left margin.
  void show_page();
  // Row 23: margins, tab stops, and the cursor column highlighted.
  void show_ruler();
  // The mode text at row 1, column 6.
  void show_mode();
  // "<EDIT>", "<INSERT>", "<REVIEW>" or "<ALT DEF>".
  Text mode_text = "<EDIT>";

  // ---- operations used by the Ctrl and Alt commands ----
  int cursor_line() const { return row + top() - kFirstTextRow; }
  // Cursor to (r, c), with the bookkeeping of every move: the current attribute is taken from a
  // non-empty, unprotected cell unless the attribute lock is on. (The key loop makes the ruler
  // highlight follow the cursor before it waits for the next key.)
  void move_to(int r, int c);
  // Stores the cursor row when it differs from its stored line (editor_state 1).
  void store_row();
  // Stores screen row r (3-22) into its line, whatever editor_state says; then the memory check.
  void store_row_at(int r);
  // One line down / up, scrolling the page at its edge; false when refused (with a beep).
  bool line_down();
  bool line_up();
  // Breaks the cursor row at column bp (1-81): the cells from bp to the last non-blank cell go to a
  // new line inserted below, from its left margin. Returns the column after the moved text on the
  // new row, or 0 when refused (no room for a line: the bell, nothing changed).
  int break_line(int bp);
  // The low-memory warning on row 25.
  void memory_check();
  // Insert / delete n lines at the cursor line; the screen is not redrawn. Insert returns false
  // (nothing changed) when the last n lines of the line store are not all empty.
  bool insert_lines(int n);
  void delete_lines(int n);
  // Redraws rows from r to 22 from the line store.
  void redisplay_from(int r);
  // Draws line `line` of the store at screen row r (a line outside the store draws empty).
  void draw_line(int r, int line);
  // A typed character: overstrike or insert, with wrapping at the right margin in mode "W".
  void type_char(int ch);
  // Wraps the cursor row for the character ch typed after the right margin (also used with the
  // cursor set at the right margin to reformat): breaks the row at the last blank or punctuation
  // within 20 columns of the margin and moves the cursor to the new line after the moved text.
  // Refused (a beep) when there is no such break point or no room for a line; a blank that
  // wrapped is swallowed.
  enum class Wrap { Refused, Moved, Swallowed };
  Wrap wrap(int ch);
  // Where wrap breaks the cursor row for the character ch typed with the cursor at column at: the
  // column after the right margin for a blank typed while a wrap is pending, the column after the
  // cursor when the margin cell is blank, else the column after the last blank or punctuation
  // within 20 columns left of the margin; 0 when there is none.
  int wrap_break_point(int ch, int at) const;
  // Key help on rows 24-25.
  void draw_help_lines(int first, int second);
  void show_ctrl_help();
  void show_alt_help();
  void clear_key_help();
  // Sounds: the beep of a refused key, and a tone in clock ticks of 18.2 per second.
  void beep();
  void tone(int frequency, double ticks);
  // Cursor shape of the insert state (overstrike or insert) on this display.
  void set_cursor_shape();
  // The corner cell (row 1, column 80) is drawn again at the next idle step.
  void redraw_corner() { corner_letter_ = corner_attr_ = -1; }

  int top() const { return b.edit_top; }
  int left_margin() const;
  int right_margin() const;
  int line_bound() const;
  bool wrap_mode() const { return b.edit_mode == "W"; }

  // Screen cells.
  int char_at(int r, int c) const;
  int attr_at(int r, int c) const;
  void set_cell(int r, int c, int ch, int attr);

  Session& s;
  HandoverBlock& b;
  screen::Screen& scr;

  // ---- editor state ----
  int row = kFirstTextRow;  // cursor row (3-22)
  int col = 1;              // cursor column (1-80)
  int cur_attr = 3;         // attribute of typed characters
  bool attr_lock = false;   // when on, cur_attr no longer follows the text under the cursor
  int saved_attr = 3;       // attribute last set with the Alt attribute keys
  int insert_state = 0;     // 0 overstrike, 1 insert mode (Ctrl-K), 2 temporary insert (Ins)
  bool wrap_pending = false;
  KeyHelp help = KeyHelp::None;
  Text last_count;  // last answer to "How many lines?"

 private:
  enum class Held { None, Ctrl, Alt };

  void enter();
  void leave();
  // One core command key; true when it leaves the editor.
  bool command(const Text& key, KeyHelp help_before);
  Held held(const std::optional<Text>& key) const;
  // Runs a Ctrl or Alt command. What it leaves on the message rows in place of the key help (a
  // message, what remains of a prompt) is kept as its message.
  void keep_message(const std::function<void()>& command);
  void write_char(int ch);
  void show_position();
  void show_corner();
  void skip_protected();
  void update_ruler_highlight();
  void place_cursor();
  int last_non_nul(int r) const;

  // What the corner cell (row 1, column 80) shows; -1 forces a redraw.
  int corner_letter_ = -1;
  int corner_attr_ = -1;
  // The key help stays until the next key even without a held modifier (it was asked for with
  // F2/F3, or the modifier was inferred from the key).
  bool help_sticky_ = false;
  // A command's message: the cells of rows 24-25 it left, empty when there is none. It stays
  // until the user's next key, so that it can be read: a key help shown over it in the meantime
  // gives it back when it goes.
  Text message_;
  // What was held at the last wake of the key loop.
  Held held_ = Held::None;
};

}  // namespace zarn::editor
