/*
 * Shows the program's text screen on a terminal, and builds the control codes and glyphs this
 * takes from terminfo and the locale. The constructor gives the codes, glyphs, looks and size to
 * painter_, which turns screen memory into the bytes that write_out sends. present and resized
 * lead to draw, which paints the screen or, when the terminal is too small, a notice. While input
 * is waiting present may hold a frame back, and draw_held then shows it. terminfo_codes and
 * locale_glyphs read terminal and locale settings, so those must be set up before they are called.
 */
#include "platform/terminal_display.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cwchar>
#include <vector>

#include "platform/cp437.h"
#include "platform/terminal_terminfo.h"

namespace zarn::platform {

namespace {

// A NO_COLOR that is set but empty does not count. Counts between the steps round down: 88 or 256
// colors give sixteen, and an unknown count of -1 gives none.
ColorDepth depth_for(int colors) {
  const char* no_color = std::getenv("NO_COLOR");
  if (no_color && *no_color) return ColorDepth::none;
  if (colors >= 16) return ColorDepth::sixteen;
  if (colors >= 8) return ColorDepth::eight;
  return ColorDepth::none;
}

// The notice for a terminal smaller than the screen, broken at blanks so that a narrow terminal
// shows whole words.
std::vector<std::string> notice_lines(int rows, int cols) {
  std::string text = "ZARN needs a terminal of at least 80 x 25; this one is " +
                     std::to_string(cols) + " x " + std::to_string(rows) + ". Please enlarge it.";
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size() && static_cast<int>(lines.size()) < rows) {
    std::size_t len = text.size() - pos;
    if (static_cast<int>(len) > cols) {
      len = static_cast<std::size_t>(cols);
      // The search starts one past the width, so a word that ends exactly at the edge stays whole:
      // at 10 columns the blank at index 10 gives "ZARN needs", then "a terminal". A word wider
      // than the terminal has no blank to break at and is cut.
      std::size_t blank = text.rfind(' ', pos + len);
      if (blank != std::string::npos && blank > pos) len = blank - pos;
    }
    lines.push_back(text.substr(pos, len));
    pos += len;
    while (pos < text.size() && text[pos] == ' ') ++pos;
  }
  return lines;
}

}  // namespace

TerminalDisplay::TerminalDisplay(int out_fd, TerminalCodes codes, GlyphTable glyphs, int colors)
    : out_fd_(out_fd), depth_(depth_for(colors)), painter_(std::move(codes), std::move(glyphs)) {
  compute_looks();
  winsize ws{};
  // When the output is not a terminal or reports a size of zero, rows_ and cols_ keep the values
  // they began with.
  if (::ioctl(out_fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    rows_ = ws.ws_row;
    cols_ = ws.ws_col;
  }
  painter_.set_size(rows_, cols_);
}

TerminalDisplay::~TerminalDisplay() = default;

void TerminalDisplay::write_out(std::string_view s) {
  while (!s.empty()) {
    ssize_t n = ::write(out_fd_, s.data(), s.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a terminal gone: nothing more can be shown
    s.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Fills one look for each attribute byte, from mono_ and depth_. It has to run again whenever
// mono_ changes, or the painter would go on using the old looks.
void TerminalDisplay::compute_looks() {
  std::array<CellLook, 256> looks;
  for (int a = 0; a < 256; ++a) {
    looks[static_cast<std::size_t>(a)] = mono_ ? mono_look(a, depth_) : color_look(a, depth_);
  }
  painter_.set_looks(looks);
}

// Every mode but "M" counts as color. Nothing is sent here; the new looks appear with the next
// draw.
void TerminalDisplay::set_display_mode(std::string_view mode) {
  bool mono = mode == "M";
  if (mono == mono_) return;
  mono_ = mono;
  compute_looks();
}

void TerminalDisplay::resized() {
  winsize ws{};
  if (::ioctl(out_fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    rows_ = ws.ws_row;
    cols_ = ws.ws_col;
  }
  painter_.set_size(rows_, cols_);
  // After a resize the terminal may have moved or cut what it showed, so the painter must not rely
  // on what it sent before. The notice is likewise sent again even if the size is unchanged.
  painter_.invalidate();
  notice_shown_ = false;
  draw();
}

void TerminalDisplay::present() {
  // With more input waiting, this frame would soon be replaced, so it is skipped. held_since_
  // keeps the time of the first skipped frame, so steady input delays drawing by about kFrameMs at
  // most as long as present keeps being called.
  if (input_waiting_ && input_waiting_()) {
    const auto now = Clock::now();
    if (!held_) {
      held_ = true;
      held_since_ = now;
    }
    if (now - held_since_ < std::chrono::milliseconds(kFrameMs)) return;
  }
  draw();
}

// For the caller to use once input runs dry, so that the last skipped frame does not stay unseen.
void TerminalDisplay::draw_held() {
  if (held_) draw();
}

void TerminalDisplay::draw() {
  held_ = false;
  if (rows_ < kRows || cols_ < kCols) {
    // The same notice at the same size is not sent twice, however often present is called.
    if (notice_shown_ && rows_ == notice_rows_ && cols_ == notice_cols_) return;
    notice_shown_ = true;
    notice_rows_ = rows_;
    notice_cols_ = cols_;
    write_out(painter_.notice(notice_lines(rows_, cols_)));
    return;
  }
  notice_shown_ = false;
  write_out(painter_.paint(memory(), cursor_look(*this)));
}

TerminalCodes terminfo_codes() {
  using namespace terminfo;
  TerminalCodes ansi = TerminalCodes::ansi();
  TerminalCodes c;
  // The ECMA-48 forms are taken where the entry's own give the same bytes; only the attributes it
  // has are used.
  const bool ansi_cup = param_cap("cup", 4, 9) == "\x1b[5;10H";
  // An entry with fewer than 8 colors passes without a comparison. The bright form is checked only
  // from 16 colors up, with color 9 standing for all of them.
  const bool ansi_colors =
      number_cap("colors") < 8 ||
      (param_cap("setaf", 1) == "\x1b[31m" && param_cap("setab", 1) == "\x1b[41m" &&
       (number_cap("colors") < 16 || param_cap("setaf", 9) == "\x1b[91m"));
  // The first value tells whether the entry has the attribute, the second whether its bytes are
  // the ANSI ones. A missing attribute does not rule out the ANSI pen, since supported removes it
  // from each look.
  auto has = [](const char* cap, std::string_view ansi_form) {
    std::string s = string_cap(cap);
    return std::pair<bool, bool>{!s.empty(), s == ansi_form};
  };
  const auto bold = has("bold", "\x1b[1m"), dim = has("dim", "\x1b[2m"),
             ul = has("smul", "\x1b[4m");
  const auto blink = has("blink", "\x1b[5m"), rev = has("rev", "\x1b[7m");
  const bool ansi_sgr = ansi_colors && (!bold.first || bold.second) && (!dim.first || dim.second) &&
                        (!ul.first || ul.second) && (!blink.first || blink.second) &&
                        (!rev.first || rev.second);
  auto supported = [=](CellLook l) {
    l.bold = l.bold && bold.first;
    l.dim = l.dim && dim.first;
    l.underline = l.underline && ul.first;
    l.blink = l.blink && blink.first;
    l.reverse = l.reverse && rev.first;
    return l;
  };

  if (ansi_cup) {
    c.cursor_to = ansi.cursor_to;
  } else {
    c.cursor_to = [](int row, int col) { return param_cap("cup", row, col); };
  }
  if (ansi_sgr) {
    c.pen = [pen = ansi.pen, supported](const std::optional<CellLook>& from, const CellLook& to) {
      // Both looks are filtered, so the change is worked out from what the terminal really shows:
      // without dim, going from dim to plain text is no change.
      return pen(from ? std::optional<CellLook>(supported(*from)) : std::nullopt, supported(to));
    };
  } else {
    // The entry's own sequences, each look set in full from the normal one.
    c.pen = [](const std::optional<CellLook>&, const CellLook& to) {
      // Starting from sgr0 drops whatever was on, which is why the previous look can be ignored. A
      // negative color is left at the terminal's default.
      std::string s = string_cap("sgr0");
      if (to.bold) s += string_cap("bold");
      if (to.dim) s += string_cap("dim");
      if (to.underline) s += string_cap("smul");
      if (to.blink) s += string_cap("blink");
      if (to.reverse) s += string_cap("rev");
      if (to.fg >= 0) s += param_cap("setaf", to.fg);
      if (to.bg >= 0) s += param_cap("setab", to.bg);
      return s;
    };
  }
  c.normal = string_cap("sgr0");
  c.clear_all = string_cap("clear");
  // ed clears from the cursor to the end of the screen, so the cursor goes home first; cursor_to
  // must already be set here.
  if (c.clear_all.empty()) c.clear_all = c.cursor_to(0, 0) + string_cap("ed");
  c.cursor_hide = string_cap("civis");
  c.cursor_show = string_cap("cnorm");
  c.cursor_very_visible = string_cap("cvvis");
  // Without Ss the function stays unset.
  if (!string_cap("Ss").empty()) c.cursor_shape = [](int shape) { return param_cap("Ss", shape); };
  c.acs_on = string_cap("smacs");
  c.acs_off = string_cap("rmacs");
  // A terminal with am wraps after the last column, which in the bottom row scrolls the screen.
  // With xenl the wrap waits for the next character, so the last cell can be filled.
  c.last_cell_scrolls = flag_cap("am") && !flag_cap("xenl");
  return c;
}

GlyphTable locale_glyphs() {
  // A glyph is sent in the locale's encoding when it has one there and takes one column.
  auto encode = [](char32_t g) {
    char buf[MB_LEN_MAX];
    std::mbstate_t st{};
    std::size_t n = std::wcrtomb(buf, static_cast<wchar_t>(g), &st);
    // An empty string marks a glyph that cannot be sent: the locale has no bytes for it, or it
    // would take other than one column and shift the rest of the row.
    if (n == static_cast<std::size_t>(-1) || ::wcwidth(static_cast<wchar_t>(g)) != 1)
      return std::string();
    return std::string(buf, n);
  };
  const bool line_drawing = !terminfo::string_cap("smacs").empty();
  // The acsc map is of use only when smacs can switch the line-drawing set on, so without smacs an
  // empty map is passed.
  return glyph_table(encode, line_drawing ? terminfo::data_cap("acsc") : std::string());
}

}  // namespace zarn::platform
