/*
 * Works out how each screen cell looks and builds the bytes that show it. color_look() and
 * mono_look() turn an attribute into a CellLook, glyph_table() settles the bytes of each character
 * code in advance, and ScreenPainter joins the two through the sequences in TerminalCodes. paint()
 * compares the memory with sent_, the copy of what it last sent, and takes each changed cell
 * through move_to() and put(). The painter also tracks the terminal's pen, character set and
 * cursor, so its strings must reach the terminal whole and in order, or later paints build on a
 * wrong state.
 */
#include "platform/terminal_render.h"

#include "platform/cp437.h"

namespace zarn::platform {

// Only the low three bits count: 1 (blue) gives 4, and so does 9, its bright form. The caller adds
// the intensity.
int curses_color(int cga) {
  // CGA: black blue green cyan red magenta brown grey; curses: black red green yellow blue magenta
  // cyan white.
  static constexpr std::array<int, 8> kMap = {0, 4, 2, 6, 1, 5, 3, 7};
  return kMap[static_cast<std::size_t>(cga & 7)];
}

// Attribute 1E has foreground 6, background 1 and intensity. With sixteen colours that gives 11 on
// 4, with eight a bold 3 on 4, and without colours bold reverse video.
CellLook color_look(int attribute, ColorDepth depth) {
  int fg = attribute & 7;
  int bg = (attribute >> 4) & 7;
  bool intense = attribute & 8;
  CellLook look;
  look.blink = attribute & 0x80;
  switch (depth) {
    case ColorDepth::sixteen:
      look.fg = curses_color(fg) + (intense ? 8 : 0);
      look.bg = curses_color(bg);
      break;
    case ColorDepth::eight:
      look.fg = curses_color(fg);
      look.bg = curses_color(bg);
      look.bold = intense;
      // Attribute 08 would otherwise leave both colours at 0, and the test after the switch would
      // blank its text. With sixteen colours its foreground is 8, so it needs no such case.
      if (intense && fg == 0 && bg == 0) {  // dark grey on black: dim light grey
        look.fg = 7;
        look.bold = false;
        look.dim = true;
      }
      break;
    case ColorDepth::none:
      look.invisible = fg == bg && !intense;
      look.reverse = bg != 0 && !look.invisible;
      look.bold = intense;
      // Returns early because the colours stay at -1 here and the black-on-black test below does
      // not apply.
      return look;
  }
  // Black on black is drawn as blanks. With foreground 7 the look differs from that of attribute
  // 07 only in the invisible flag, so the ANSI pen sends nothing when changing between them.
  if (look.fg == 0 && look.bg == 0) {
    look.invisible = true;
    look.fg = 7;
  }
  return look;
}

CellLook mono_look(int attribute, ColorDepth depth) {
  int fg = attribute & 7;
  int bg = (attribute >> 4) & 7;
  CellLook look;
  if (depth != ColorDepth::none) {
    look.fg = 7;
    look.bg = 0;
  }
  look.bold = attribute & 8;
  look.blink = attribute & 0x80;
  // The order of the tests decides: 70 is reverse video, but 71 has foreground 1 and is
  // underlined, not reversed.
  if (fg == 0 && bg == 0) {
    look.invisible = true;
  } else if (fg == 0) {
    look.reverse = true;
  } else if (fg == 1) {
    look.underline = true;
  }
  return look;
}

char32_t cell_glyph(int code, const CellLook& look) {
  return look.invisible ? U' ' : cp437_glyph(code);
}

namespace {

// Stand-ins for glyphs the terminal's encoding cannot show: the VT100 line-drawing character
// (terminfo's acsc names them) and the ASCII character used where the terminal has none.
struct StandIn {
  std::string_view codes;
  char vt100;
  char ascii;
};
// Each code is in one row only. glyph_table() does not stop at the first match, so a code repeated
// further down would take the later row's characters.
constexpr StandIn kStandIns[] = {
    {"\xb3\xba", 'x', '|'},
    {"\xc4\xcd", 'q', '-'},
    {"\xb4\xb5\xb6\xb9", 'u', '+'},
    {"\xc3\xc6\xc7\xcc", 't', '+'},
    {"\xc1\xca\xcf\xd0", 'v', '+'},
    {"\xc2\xcb\xd1\xd2", 'w', '+'},
    {"\xc5\xce\xd7\xd8", 'n', '+'},
    {"\xb7\xb8\xbb\xbf", 'k', '+'},
    {"\xbc\xbd\xbe\xd9", 'j', '+'},
    {"\xc0\xc8\xd3\xd4", 'm', '+'},
    {"\xc9\xd5\xd6\xda", 'l', '+'},
    {"\xb0\xb1\xb2", 'a', '#'},
    {"\xdb\xdc\xdd\xde\xdf\xfe", '0', '#'},
    {"\x18\x1e", '-', '^'},
    {"\x19\x1f", '.', 'v'},
    {"\x1a\x10", '+', '>'},
    {"\x1b\x11", ',', '<'},
    {"\x07\xf9\xfa", '~', 'o'},
    {"\x04", '`', '+'},
    {"\xf8", 'f', '\''},
    {"\xf1", 'g', '#'},
    {"\xf2", 'z', '>'},
    {"\xf3", 'y', '<'},
    {"\xe3", '{', '*'},
    {"\x9c", '}', 'f'},
};

// The SGR parameter of a colour: 30-37 and 90-97 for foregrounds, 40-47 for backgrounds, 39 and
// 49 for the terminal's own.
std::string sgr_color(int color, bool background) {
  if (color < 0) return background ? "49" : "39";
  // Colour 11 as a foreground gives 93, colour 4 as a background 44.
  if (color >= 8) return std::to_string(background ? 100 + color - 8 : 90 + color - 8);
  return std::to_string((background ? 40 : 30) + color);
}

}  // namespace

GlyphTable glyph_table(const std::function<std::string(char32_t)>& encode, std::string_view acsc) {
  GlyphTable t;
  for (int code = 0; code < 256; ++code) {
    Glyph& g = t[static_cast<std::size_t>(code)];
    if (code == 0) {
      g.bytes = " ";
      continue;
    }
    g.bytes = encode(cp437_glyph(code));
    if (!g.bytes.empty()) continue;
    char ascii = code == 255 ? ' ' : '?';
    for (const auto& s : kStandIns) {
      if (s.codes.find(static_cast<char>(code)) == std::string_view::npos) continue;
      ascii = s.ascii;
      // The map is read in pairs; the bound ignores an odd character at the end.
      for (std::size_t i = 0; i + 1 < acsc.size(); i += 2) {
        if (acsc[i] == s.vt100) {
          g.bytes = std::string(1, acsc[i + 1]);
          g.line_drawing = true;
        }
      }
    }
    if (g.bytes.empty()) g.bytes = std::string(1, ascii);
  }
  return t;
}

TerminalCodes TerminalCodes::ansi() {
  TerminalCodes c;
  // Rows and columns are 0-based here and 1-based on the wire: row 4, column 9 gives ESC [5;10H.
  c.cursor_to = [](int row, int col) {
    if (row == 0 && col == 0) return std::string("\x1b[H");
    return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
  };
  // From 7 on 0 to a bold 11 on 0 this gives ESC [1;93m; from a bold 7 on 0 to a plain one it
  // gives ESC [0;37;40m. The invisible flag sends nothing, as such cells are drawn as blanks. An
  // empty string means the terminal already has the look.
  c.pen = [](const std::optional<CellLook>& from, const CellLook& to) {
    // Turning an attribute off needs a reset (0); the colours then are sent again too.
    const bool reset = !from || (from->bold && !to.bold) || (from->dim && !to.dim) ||
                       (from->underline && !to.underline) || (from->blink && !to.blink) ||
                       (from->reverse && !to.reverse);
    std::string params;
    auto add = [&params](std::string_view p) {
      if (!params.empty()) params += ';';
      params += p;
    };
    if (reset) add("0");
    auto attr = [&](bool on, bool was, std::string_view p) {
      if (on && (reset || !was)) add(p);
    };
    attr(to.bold, from && from->bold, "1");
    attr(to.dim, from && from->dim, "2");
    attr(to.underline, from && from->underline, "4");
    attr(to.blink, from && from->blink, "5");
    attr(to.reverse, from && from->reverse, "7");
    // A reset already brings back the terminal's own colours, so -1 is sent (as 39 or 49) only
    // without one. Reading from is allowed here because an unknown look forces the reset.
    if ((reset && to.fg >= 0) || (!reset && from->fg != to.fg)) add(sgr_color(to.fg, false));
    if ((reset && to.bg >= 0) || (!reset && from->bg != to.bg)) add(sgr_color(to.bg, true));
    if (params.empty()) return std::string();
    if (params == "0") return std::string("\x1b[m");
    return "\x1b[" + params + "m";
  };
  c.normal = "\x1b[m";
  c.clear_all = "\x1b[H\x1b[2J";
  c.cursor_hide = "\x1b[?25l";
  c.cursor_show = "\x1b[?25h";
  c.cursor_shape = [](int shape) { return "\x1b[" + std::to_string(shape) + " q"; };
  c.acs_on = "\x1b(0";
  c.acs_off = "\x1b(B";
  return c;
}

ScreenPainter::ScreenPainter(TerminalCodes codes, GlyphTable glyphs)
    : codes_(std::move(codes)), glyphs_(std::move(glyphs)) {
  for (int a = 0; a < 256; ++a)
    looks_[static_cast<std::size_t>(a)] = color_look(a, ColorDepth::sixteen);
}

void ScreenPainter::set_looks(const std::array<CellLook, 256>& looks) {
  looks_ = looks;
  // paint() compares only characters and attributes, not looks, so without this unchanged cells
  // would keep their old appearance.
  valid_ = false;
}

void ScreenPainter::set_size(int rows, int cols) {
  if (rows == rows_ && cols == cols_) return;
  rows_ = rows;
  cols_ = cols;
  invalidate();
}

void ScreenPainter::invalidate() {
  valid_ = false;
  cur_known_ = false;
}

// Leaves line drawing and returns to normal looks before clearing, since many terminals fill the
// cleared screen with the background in force. The tracked pen and cursor then match what the
// terminal has.
void ScreenPainter::reset(std::string& out) {
  if (in_acs_) out += codes_.acs_off;
  in_acs_ = false;
  out += codes_.normal;
  pen_ = CellLook{};
  out += codes_.clear_all;
  cur_row_ = cur_col_ = 0;
  cur_known_ = true;
}

void ScreenPainter::set_pen(std::string& out, const CellLook& look) {
  if (pen_ && *pen_ == look) return;
  out += codes_.pen(pen_, look);
  pen_ = look;
}

void ScreenPainter::move_to(std::string& out, int row, int col,
                            const std::array<uint8_t, Display::kBytes>& memory) {
  if (cur_known_ && cur_row_ == row && cur_col_ == col) return;
  // A short gap of cells already shown in the look in force is cheaper written over than jumped.
  if (cur_known_ && cur_row_ == row && col > cur_col_ && col - cur_col_ <= 4 && pen_ && !in_acs_) {
    std::string gap;
    bool fits = true;
    for (int c = cur_col_; c < col && fits; ++c) {
      auto o = static_cast<std::size_t>(Display::offset(row + 1, c + 1));
      const CellLook& look = looks_[memory[o + 1]];
      const Glyph& g = glyphs_[look.invisible ? ' ' : memory[o]];
      // Each gap cell must be a single byte in the current pen and the ordinary character set; one
      // that is not makes the whole gap a cursor move.
      fits = look == *pen_ && !g.line_drawing && g.bytes.size() == 1;
      gap += g.bytes;
    }
    if (fits) {
      out += gap;
      cur_col_ = col;
      return;
    }
  }
  out += codes_.cursor_to(row, col);
  cur_row_ = row;
  cur_col_ = col;
  cur_known_ = true;
}

// Expects move_to() to have placed the cursor on this cell; col only updates the tracked position.
void ScreenPainter::put(std::string& out, int col, int code, int attribute) {
  const CellLook& look = looks_[static_cast<std::size_t>(attribute & 0xFF)];
  const Glyph& g = glyphs_[static_cast<std::size_t>(look.invisible ? ' ' : code & 0xFF)];
  set_pen(out, look);
  if (g.line_drawing != in_acs_) {
    out += g.line_drawing ? codes_.acs_on : codes_.acs_off;
    in_acs_ = g.line_drawing;
  }
  out += g.bytes;
  // At the terminal's last column the cursor waits to wrap: where it stands is then not known.
  cur_col_ = col + 1;
  // On 80 columns, writing column 79 makes cur_col_ 80 and the position unknown, so the next
  // move_to() sends an absolute position. On a wider terminal it stays known.
  cur_known_ = cur_col_ < cols_;
}

std::string ScreenPainter::paint(const std::array<uint8_t, Display::kBytes>& memory,
                                 const CursorLook& cursor) {
  std::string out;
  // When the screen is not valid it is cleared first, and the comparison below is bypassed so that
  // every cell is drawn.
  if (!valid_) reset(out);
  const bool skip_last =
      codes_.last_cell_scrolls && rows_ == Display::kRows && cols_ == Display::kCols;
  for (int r = 0; r < Display::kRows; ++r) {
    for (int c = 0; c < Display::kCols; ++c) {
      auto o = static_cast<std::size_t>(Display::offset(r + 1, c + 1));
      if (valid_ && memory[o] == sent_[o] && memory[o + 1] == sent_[o + 1]) continue;
      sent_[o] = memory[o];
      sent_[o + 1] = memory[o + 1];
      // On a terminal of exactly 25 x 80 that scrolls after its last cell, that cell is left out,
      // as writing it would shift the whole picture up.
      if (skip_last && r == Display::kRows - 1 && c == Display::kCols - 1) continue;
      move_to(out, r, c, memory);
      put(out, c, memory[o], memory[o + 1]);
    }
  }
  valid_ = true;

  // The very visible cursor stands for a block only where the terminal has no shape sequence. A
  // hidden cursor is neither moved nor reshaped; both happen once it shows again.
  int visibility = 0;
  if (cursor.visible)
    visibility =
        !codes_.cursor_shape && cursor.block && !codes_.cursor_very_visible.empty() ? 2 : 1;
  if (visibility > 0) {
    move_to(out, cursor.row - 1, cursor.col - 1, memory);
    if (!cur_known_) {  // the gap was written over a wrap: place it for sure
      out += codes_.cursor_to(cursor.row - 1, cursor.col - 1);
      cur_known_ = true;
    }
  }
  if (visibility != visibility_) {
    if (visibility == 0) out += codes_.cursor_hide;
    else out += codes_.cursor_show + (visibility == 2 ? codes_.cursor_very_visible : std::string());
    visibility_ = visibility;
  }
  if (visibility > 0 && codes_.cursor_shape) {
    const int shape = cursor.block ? 2 : 4;  // steady block, steady underline
    if (shape != shape_) {
      out += codes_.cursor_shape(shape);
      shape_ = shape;
    }
  }
  return out;
}

std::string ScreenPainter::notice(const std::vector<std::string>& lines) {
  std::string out;
  reset(out);
  // Lines beyond the terminal's height are dropped.
  for (std::size_t i = 0; i < lines.size() && static_cast<int>(i) < rows_; ++i) {
    out += codes_.cursor_to(static_cast<int>(i), 0) + lines[i];
  }
  cur_known_ = false;
  if (visibility_ != 0) out += codes_.cursor_hide;
  visibility_ = 0;
  // The notice has replaced the screen content, so sent_ no longer describes it and the next paint
  // must start from a clear screen.
  valid_ = false;
  return out;
}

CursorLook cursor_look(const Display& d) {
  CursorLook c;
  c.row = d.cursor_row();
  c.col = d.cursor_col();
  int start = d.cursor_shape_start(), end = d.cursor_shape_end();
  // Bit 5 of the start line hides the cursor on the PC; a start below the end wraps into a block.
  c.visible = d.cursor_visible() && !(start & 0x20);
  c.block = start > end || end - start + 1 >= 3;
  return c;
}

}  // namespace zarn::platform
