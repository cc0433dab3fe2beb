/*
 * Draws stored screen forms and the two title rows. A form is first copied from the screen-form
 * database into pool entries and only then drawn, so record reads and drawing do not interleave;
 * each entry is emptied once drawn. The drawing row is left on the last row drawn, where the next
 * form continues.
 */
#include "screen/forms.h"

#include <algorithm>

#include "screen/coded_line.h"
#include "screen/form_database.h"

namespace zarn::screen {

Text form_name(std::string_view name) { return chr(kFormKind) + Text(name); }

void draw_form(Screen& scr, const Text& name) {
  HandoverBlock& b = scr.block();
  const int stage = std::max(b.pool_bounds[kNodeCacheEnd] + 1, 1);
  constexpr int kTop = 800;
  if (!form_database_open(scr.session)) {
    scr.bell();
    return;
  }
  KeptCallState kept(scr.records);
  RaisedBase raised(b);
  auto first = find_stored_text(scr.records, name);
  if (!first) {
    scr.bell();
    return;
  }
  // last is the final entry filled; with stage above 800 the first line is already refused and
  // nothing is drawn.
  int last = stage - 1;
  read_stored_lines(scr.records, *first, [&](const Text& line) {
    if (last >= kTop) return false;
    b.pool[++last] = line;
    return true;
  });
  for (int i = stage; i <= last; ++i) {
    auto& entry = b.pool[i];
    ++scr.row;
    scr.col = 1;
    draw_coded_line(scr, entry);
    entry.clear();
  }
}

void draw_title_rows(Screen& scr) {
  const HandoverBlock& b = scr.block();
  scr.clear_screen();
  scr.row = 1;
  scr.col = 1;
  scr.attr = kTitleAttribute;
  scr.text = "    ZARN    " + b.app_name;
  scr.draw_text();
  scr.col = 69;
  scr.text = scr.screen_label;
  scr.draw_text();
  scr.row = 2;
  scr.col = 1;
  scr.attr =
      scr.setting.shaded_title && b.video_segment == 0xB800 ? kShadeAttribute : kTitleAttribute;
  // 12 + 56 + 12 cells fill the 80 columns.
  scr.text = Text(12, static_cast<char>(178)) + Text(56, static_cast<char>(177)) +
             Text(12, static_cast<char>(178));
  scr.draw_text();
}

}  // namespace zarn::screen
