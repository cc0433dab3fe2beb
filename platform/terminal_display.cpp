#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include "platform/terminal_display.h"

#include <curses.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "platform/cp437.h"

namespace zarn::platform {

namespace {

// A string capability of the terminal, or empty.
std::string capability(const char* name) {
  char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

// The stand-in for a glyph the locale cannot show: line drawing where the terminal has it, ASCII
// otherwise.
chtype stand_in(int code) {
  struct Group {
    std::string_view codes;
    chtype ch;
  };
  const Group groups[] = {
      {"\xb3\xba", ACS_VLINE},
      {"\xc4\xcd", ACS_HLINE},
      {"\xb4\xb5\xb6\xb9", ACS_RTEE},
      {"\xc3\xc6\xc7\xcc", ACS_LTEE},
      {"\xc1\xca\xcf\xd0", ACS_BTEE},
      {"\xc2\xcb\xd1\xd2", ACS_TTEE},
      {"\xc5\xce\xd7\xd8", ACS_PLUS},
      {"\xb7\xb8\xbb\xbf", ACS_URCORNER},
      {"\xbc\xbd\xbe\xd9", ACS_LRCORNER},
      {"\xc0\xc8\xd3\xd4", ACS_LLCORNER},
      {"\xc9\xd5\xd6\xda", ACS_ULCORNER},
      {"\xb0\xb1\xb2", ACS_CKBOARD},
      {"\xdb\xdc\xdd\xde\xdf\xfe", ACS_BLOCK},
      {"\x18\x1e", ACS_UARROW},
      {"\x19\x1f", ACS_DARROW},
      {"\x1a\x10", ACS_RARROW},
      {"\x1b\x11", ACS_LARROW},
      {"\x07\xf9\xfa", ACS_BULLET},
      {"\x04", ACS_DIAMOND},
      {"\xf8", ACS_DEGREE},
      {"\xf1", ACS_PLMINUS},
      {"\xf2", ACS_GEQUAL},
      {"\xf3", ACS_LEQUAL},
      {"\xe3", ACS_PI},
      {"\x9c", ACS_STERLING},
  };
  if (code >= 32 && code < 127) return static_cast<chtype>(code);
  if (code == 0 || code == 255) return ' ';
  for (const auto& g : groups) {
    if (g.codes.find(static_cast<char>(code)) != std::string_view::npos) return g.ch;
  }
  return '?';
}

attr_t video_attributes(const CellLook& look) {
  attr_t a = A_NORMAL;
  if (look.bold) a |= A_BOLD;
  if (look.dim) a |= A_DIM;
  if (look.blink) a |= A_BLINK;
  if (look.underline) a |= A_UNDERLINE;
  if (look.reverse) a |= A_REVERSE;
  return a;
}

}  // namespace

class TerminalDisplay::Sink : public CellSink {
 public:
  explicit Sink(const TerminalDisplay& d) : d_(d) {}
  void put(int row, int col, int code, int attribute) override {
    const CellLook& look = d_.looks_[static_cast<std::size_t>(attribute & 0xFF)];
    attr_t a = video_attributes(look);
    auto pair = static_cast<short>(color_pair(look));
    char32_t g = d_.glyphs_[static_cast<std::size_t>(code & 0xFF)];
    if (look.invisible) g = U' ';
    if (g != 0) {
      wchar_t w[2] = {static_cast<wchar_t>(g), L'\0'};
      cchar_t cc;
      setcchar(&cc, w, a, pair, nullptr);
      mvadd_wch(row - 1, col - 1, &cc);
    } else {
      mvaddch(row - 1, col - 1, stand_in(code) | a | static_cast<chtype>(COLOR_PAIR(pair)));
    }
  }

 private:
  const TerminalDisplay& d_;
};

TerminalDisplay::TerminalDisplay(int out_fd) : out_fd_(out_fd) {
  setup_colors();
  // A glyph is drawn as a wide character only when the locale can encode it and it takes one
  // column; otherwise its stand-in is drawn.
  for (int code = 0; code < 256; ++code) {
    char32_t g = cp437_glyph(code);
    char buf[MB_LEN_MAX];
    std::mbstate_t st{};
    bool ok = std::wcrtomb(buf, static_cast<wchar_t>(g), &st) != static_cast<std::size_t>(-1) &&
              ::wcwidth(static_cast<wchar_t>(g)) == 1;
    glyphs_[static_cast<std::size_t>(code)] = ok ? g : 0;
  }
  compute_looks();
  shape_cap_ = capability("Ss");
  shape_reset_ = capability("Se");
}

TerminalDisplay::~TerminalDisplay() = default;

void TerminalDisplay::setup_colors() {
  depth_ = ColorDepth::none;
  const char* no_color = std::getenv("NO_COLOR");
  if ((no_color && *no_color) || !has_colors() || start_color() != OK) return;
  // Pair 0 (the notice, the area around the screen, the screen left blank at the end) keeps the
  // terminal's own colours; every cell of the screen has a pair of its own.
  use_default_colors();
  if (COLORS >= 16 && COLOR_PAIRS >= 128) {
    depth_ = ColorDepth::sixteen;
  } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
    depth_ = ColorDepth::eight;
  } else {
    return;
  }
  int fgs = depth_ == ColorDepth::sixteen ? 16 : 8;
  for (int fg = 0; fg < fgs; ++fg) {
    for (int bg = 0; bg < 8; ++bg) {
      if (fg == 0 && bg == 0) continue;
      init_pair(static_cast<short>(fg * 8 + bg), static_cast<short>(fg), static_cast<short>(bg));
    }
  }
}

void TerminalDisplay::compute_looks() {
  for (int a = 0; a < 256; ++a) {
    looks_[static_cast<std::size_t>(a)] = mono_ ? mono_look(a, depth_) : color_look(a, depth_);
  }
}

void TerminalDisplay::set_display_mode(std::string_view mode) {
  bool mono = mode == "M";
  if (mono == mono_) return;
  mono_ = mono;
  compute_looks();
  shadow_.invalidate();
}

void TerminalDisplay::resized() {
  winsize ws{};
  if (::ioctl(out_fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    resize_term(ws.ws_row, ws.ws_col);
  }
  clearok(curscr, TRUE);
  erase();
  shadow_.invalidate();
  notice_shown_ = false;
  present();
}

void TerminalDisplay::show_notice(int rows, int cols) {
  if (notice_shown_ && rows == notice_rows_ && cols == notice_cols_) return;
  notice_shown_ = true;
  notice_rows_ = rows;
  notice_cols_ = cols;
  erase();
  std::string text = "ZARN needs a terminal of at least 80 x 25; this one is " + std::to_string(cols) +
                     " x " + std::to_string(rows) + ". Please enlarge it.";
  // Broken into lines at blanks so that a narrow terminal shows whole words.
  int row = 0;
  std::size_t pos = 0;
  while (pos < text.size() && row < rows) {
    std::size_t len = text.size() - pos;
    if (static_cast<int>(len) > cols) {
      len = static_cast<std::size_t>(cols);
      std::size_t blank = text.rfind(' ', pos + len);
      if (blank != std::string::npos && blank > pos) len = blank - pos;
    }
    mvaddnstr(row++, 0, text.c_str() + pos, static_cast<int>(len));
    pos += len;
    while (pos < text.size() && text[pos] == ' ') ++pos;
  }
  curs_set(0);
  visibility_ = 0;
  shadow_.invalidate();
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalDisplay::show_cursor() {
  CursorLook c = cursor_look(*this);
  move(c.row - 1, c.col - 1);
  // Without a shape capability the "very visible" cursor stands in for the block.
  int visibility = !c.visible ? 0 : (shape_cap_.empty() && c.block) ? 2 : 1;
  if (visibility != visibility_) {
    curs_set(visibility);
    visibility_ = visibility;
  }
  if (c.visible && !shape_cap_.empty()) {
    int shape = c.block ? 2 : 4;  // steady block, steady underline
    if (shape != shape_) {
      pending_shape_ = tparm(shape_cap_.c_str(), shape);
      shape_ = shape;
    }
  }
}

void TerminalDisplay::present() {
  int rows = 0, cols = 0;
  getmaxyx(stdscr, rows, cols);
  if (rows < kRows || cols < kCols) {
    show_notice(rows, cols);
    return;
  }
  if (notice_shown_) {
    notice_shown_ = false;
    erase();
    shadow_.invalidate();
  }
  Sink sink(*this);
  shadow_.update(memory(), sink);
  show_cursor();
  wnoutrefresh(stdscr);
  doupdate();
  if (!pending_shape_.empty()) {
    std::string_view s = pending_shape_;
    while (!s.empty()) {
      ssize_t n = ::write(out_fd_, s.data(), s.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      s.remove_prefix(static_cast<std::size_t>(n));
    }
    pending_shape_.clear();
  }
}

std::string TerminalDisplay::undo_bytes() const { return shape_reset_; }

}  // namespace zarn::platform
