/*
 * Draws a coded line run by run, setting the Screen's attribute and text and moving its column
 * itself.
 */
#include "screen/coded_line.h"

#include <algorithm>

namespace zarn::screen {

void draw_coded_line(Screen& scr, std::string_view line) {
  const int len = static_cast<int>(line.size());
  if (len > 0 && byte_at(line, 1) != 0) {
    int n = std::min(len, 80);
    scr.attr = kNormalAttribute;
    scr.text = Text(line.substr(0, static_cast<std::size_t>(n)));
    scr.draw_text();
    scr.col += n;
  } else {
    // p is the 1-based position of an attribute byte, so len > p means its length byte exists too.
    for (int p = 2; len > p && scr.col <= 80;) {
      scr.attr = byte_at(line, p);
      int n = byte_at(line, p + 1);
      // At column 75 a length of 10 becomes 6, and column 81 then ends the loop.
      if (scr.col + n > 81) n = 81 - scr.col;
      scr.text = mid(line, p + 2, n);
      scr.draw_text();
      scr.col += n;
      p += n + 2;
    }
  }
  if (scr.col <= 80) {
    scr.attr = kNormalAttribute;
    scr.text = Text(static_cast<std::size_t>(81 - scr.col), '\0');
    scr.draw_text();
  }
  scr.col = 1;
  scr.attr = scr.normal_attr;
}

}  // namespace zarn::screen
