/*
 * Runs help as a loop over topics, with the Screen's screen_label as the link between the steps:
 * help() puts the context there, show_topics() looks it up and reads its lines, show_pages() draws
 * them, and point() replaces it by the word chosen on row 22 for the next turn. The caller's
 * screen is captured before the loop and put back after it.
 */
#include "screen/help.h"

#include <string_view>
#include <vector>

#include "screen/coded_line.h"
#include "screen/form_database.h"
#include "screen/forms.h"

namespace zarn::screen {

namespace {

constexpr std::string_view kMorePrompt = "RETURN for more or ESC to exit...";
constexpr std::string_view kPointPrompt = "Use any key to point to more help, then press RETURN...";
constexpr int kWordRow = 22;
constexpr long kMemoryNeeded = 5000;

bool is_esc(const Text& k) { return k.size() == 1 && k[0] == 27; }
bool is_return(const Text& k) { return k.size() == 1 && k[0] == 13; }

// Everything help puts back when it leaves.
struct SavedScreen {
  explicit SavedScreen(Screen& scr)
      : memory(scr.save_screen()),
        cursor_row(scr.display().cursor_row()),
        cursor_col(scr.display().cursor_col()),
        row(scr.row),
        col(scr.col),
        attr(scr.attr),
        text(scr.text),
        print_attr(scr.display().print_attribute()),
        label(scr.screen_label) {}

  void restore(Screen& scr) const {
    scr.screen_label = label;
    scr.restore_screen(memory);
    scr.locate(cursor_row, cursor_col);
    scr.row = row;
    scr.col = col;
    scr.attr = attr;
    scr.text = text;
    // The attribute byte is split back into colours: bits 0-3 and the blink bit (as 16) make the
    // foreground, bits 4-6 the background. 131, for example, gives set_color(19, 0).
    scr.set_color((print_attr & 15) | (print_attr & 128 ? 16 : 0), (print_attr >> 4) & 7);
    scr.cursor_on();
  }

  Text memory;
  int cursor_row, cursor_col, row, col, attr;
  Text text;
  int print_attr;
  Text label;
};

void show_message(Screen& scr, std::string_view message) {
  scr.bell();
  scr.clear_message_rows();
  scr.print(message);
}

// Pages of the text of one topic; false when the user left with Esc.
bool show_pages(Screen& scr, const std::vector<Text>& lines) {
  scr.row = 2;
  std::size_t i = 0;
  for (;;) {
    bool more = false;
    while (i < lines.size()) {
      // The row starts at 2 and moves down before each line, so a page holds 20 lines. A text of
      // exactly 20 lines is one page; a 21st sets more.
      if (scr.row == kWordRow) {
        more = true;
        break;
      }
      ++scr.row;
      scr.col = 1;
      draw_coded_line(scr, lines[i++]);
    }
    const std::string_view prompt = more ? kMorePrompt : kPointPrompt;
    scr.locate(23, 1);
    scr.print(Text(prompt.size(), '-'));
    scr.locate(24, 1);
    scr.print(prompt);
    if (!more) return true;
    if (is_esc(scr.session.wait_key())) return false;
    scr.row = 3;
    scr.col = 1;
    scr.clear_to_end_of_screen();
    scr.row = 2;
  }
}

// Pointing on row 22 of the last page. True when a word was chosen: it is then the screen label.
bool point(Screen& scr) {
  auto& d = scr.display();
  scr.screen_label.clear();
  bool any = false;
  for (int c = 1; c <= 80 && !any; ++c) any = d.char_at(kWordRow, c) > 32;
  if (!any) {
    // Nothing to point to: the pointer would search forever. Take one key and leave.
    scr.session.wait_key();
    return false;
  }
  int c = 1;
  for (;;) {
    while (d.char_at(kWordRow, c) <= 32) c = c % 80 + 1;
    const int first = c;
    Text word;
    for (; c <= 80 && d.char_at(kWordRow, c) > 32; ++c)
      word += static_cast<char>(d.char_at(kWordRow, c));
    const int last = c - 1;
    // The first cell's attribute stands for the whole word when the highlight is taken off again.
    const int remembered = d.attr_at(kWordRow, first);
    for (int k = first; k <= last; ++k)
      d.write_byte(platform::Display::offset(kWordRow, k) + 1, kReverseAttribute);
    scr.screen_label = word;
    const Text key = scr.session.wait_key();
    if (is_esc(key)) return false;
    // The label still holds the word here, and show_topics() looks it up next; it is cleared when
    // the highlight moves on.
    if (is_return(key)) return scr.screen_label.rfind("EXIT", 0) != 0;
    scr.screen_label.clear();
    for (int k = first; k <= last; ++k)
      d.write_byte(platform::Display::offset(kWordRow, k) + 1, remembered);
    // After a word that ends in column 80 the search resumes at column 1, so the highlight goes
    // round the row.
    c = last % 80 + 1;
  }
}

// Topics, one after the other, until the user leaves.
void show_topics(Screen& scr) {
  if (!form_database_open(scr.session)) {
    scr.bell();
    return;
  }
  // The guards cover every lookup and read of the loop. On return the base is lowered first, then
  // the call state comes back.
  KeptCallState kept(scr.records);
  RaisedBase raised(scr.block());
  for (;;) {
    scr.cursor_off();
    draw_title_rows(scr);
    scr.locate(1, 63);
    scr.print("HELP:");
    auto first = find_stored_text(scr.records, stored_text_key(kHelpKind, scr.screen_label));
    if (!first) {
      scr.bell();
      return;
    }
    std::vector<Text> lines;
    read_stored_lines(scr.records, *first, [&](const Text& l) {
      lines.push_back(l);
      return true;
    });
    if (!show_pages(scr, lines)) return;
    if (!point(scr)) return;
  }
}

}  // namespace

void help(Screen& scr) {
  if (scr.help_context.empty()) {
    show_message(scr, "SORRY, NO HELP.");
    return;
  }
  if (scr.session.pf.memory.free_bytes() < kMemoryNeeded) {
    show_message(scr, "INSUFFICIENT MEMORY!");
    return;
  }
  // Must be taken before screen_label is overwritten, since restore() also puts the old label
  // back.
  const SavedScreen saved(scr);
  scr.screen_label = scr.help_context;
  show_topics(scr);
  saved.restore(scr);
}

}  // namespace zarn::screen
