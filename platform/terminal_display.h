// The screen memory drawn on a real terminal, through the sequences its terminfo entry names
// (see terminal_render.h for what is sent). Every character code shows as its code page 437 glyph
// where the locale can show it, else as a line-drawing or ASCII stand-in, so screen content never
// reaches the terminal as a control character.
//
// present() draws the cells changed since the last frame. While keys are waiting to be read it
// holds the frame back instead, so that keys typed ahead or pasted are drawn once when they are
// consumed; a frame held back is drawn at the latest kFrameMs after the first one held, so that
// the screen still moves during a long paste, and whenever the keyboard is about to block
// (draw_held(), which the session hooks to the keyboard).
//
// The 80 x 25 screen is drawn at the top left; a smaller terminal gets a plain notice until it is
// large enough again.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "platform/display.h"
#include "platform/terminal_render.h"

namespace zarn::platform {

class TerminalDisplay : public Display {
 public:
  static constexpr int kFrameMs = 33;

  // colors: the number of colours the terminal has (0 or less: none).
  TerminalDisplay(int out_fd, TerminalCodes codes, GlyphTable glyphs, int colors);
  ~TerminalDisplay() override;

  // "M" selects the monochrome adapter's meanings of the attributes; anything else colour.
  void set_display_mode(std::string_view mode);
  bool mono() const { return mono_; }
  ColorDepth color_depth() const { return depth_; }

  void present() override;
  // Draws a frame that present() held back, if any.
  void draw_held();
  // Tells present() whether keys are waiting.
  void set_input_waiting(std::function<bool()> f) { input_waiting_ = std::move(f); }
  // The terminal changed size: the size is read again and everything is drawn anew.
  void resized();
  // False while the terminal is too small and the notice shows instead of the screen.
  bool usable() const { return !notice_shown_; }

 private:
  using Clock = std::chrono::steady_clock;
  void draw();
  void compute_looks();
  void write_out(std::string_view bytes);

  int out_fd_;
  ColorDepth depth_ = ColorDepth::none;
  bool mono_ = false;
  ScreenPainter painter_;
  int rows_ = kRows, cols_ = kCols;
  bool notice_shown_ = false;
  int notice_rows_ = 0, notice_cols_ = 0;
  std::function<bool()> input_waiting_;
  bool held_ = false;
  Clock::time_point held_since_{};
};

// The sequences of the terminal named by TERM, once terminfo is set up for it (see
// TerminalSession): the ECMA-48 forms where its entry has them, else the entry's own.
TerminalCodes terminfo_codes();
// The glyph table for the locale's encoding and the terminal's line-drawing set.
GlyphTable locale_glyphs();

}  // namespace zarn::platform
