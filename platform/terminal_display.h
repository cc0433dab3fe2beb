// The screen memory drawn on a terminal with ncursesw (set up by TerminalSession).
//
// present() sends only the cells changed since the last present() (all of them after a resize),
// every character code as its code page 437 glyph, attributes as colours and video attributes
// (see terminal_render.h), and places the cursor with its visibility and shape (block or
// underline: DECSCUSR where terminfo names it, else curs_set 2 or 1). Screen content never
// reaches the terminal as a control character: every code has a printable glyph, and where the
// locale cannot show one a line-drawing or ASCII stand-in is used.
//
// The 80 x 25 screen is drawn at the top left; a smaller terminal gets a plain notice until it is
// large enough again.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/display.h"
#include "platform/terminal_render.h"

namespace zarn::platform {

class TerminalDisplay : public Display {
 public:
  explicit TerminalDisplay(int out_fd);
  ~TerminalDisplay() override;

  // "M" selects the monochrome adapter's meanings of the attributes; anything else colour.
  void set_display_mode(std::string_view mode);
  bool mono() const { return mono_; }
  ColorDepth color_depth() const { return depth_; }

  void present() override;
  // The terminal changed size: the size is read again and everything is drawn anew.
  void resized();
  // The bytes that put the cursor's shape back, for the terminal's restore path.
  std::string undo_bytes() const;

 private:
  class Sink;
  void setup_colors();
  void compute_looks();
  void show_notice(int rows, int cols);
  void show_cursor();

  int out_fd_;
  ColorDepth depth_ = ColorDepth::none;
  bool mono_ = false;
  std::array<CellLook, 256> looks_{};
  std::array<char32_t, 256> glyphs_{};  // the wide character shown for each code; 0: use the stand-in
  ScreenShadow shadow_;
  bool notice_shown_ = false;
  int notice_rows_ = 0, notice_cols_ = 0;
  int visibility_ = -1;  // what curs_set was last given; -1 before the first call
  int shape_ = -1;       // the DECSCUSR shape last sent
  std::string shape_cap_, shape_reset_;
  std::string pending_shape_;  // a cursor shape to send after the next update
};

}  // namespace zarn::platform
