// The terminal-independent half of drawing the screen memory on a terminal: how an attribute
// byte looks (colours and video attributes, in colour or with the monochrome adapter's meanings),
// which glyph a cell shows, the cursor's look, and the bytes that bring a terminal from what it
// shows to what the memory holds.
//
// Colour attributes (bits 0-2 foreground, 3 intensity, 4-6 background, 7 blink) use the CGA
// palette order 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey, mapped
// to the curses colour numbers (whose order differs: COLOR_BLUE is 4, COLOR_RED 1). With 16 colours
// intensity selects the bright colour (curses colour + 8); with 8 it is shown as bold; without
// colours a lit background is shown reversed, equal foreground and background as blank, intensity
// as bold. Blink is blink in every case.
//
// Monochrome adapter meanings (display mode "M"): background 0 with foreground 0 (attributes 00,
// 08, 80, 88) is invisible; foreground 0 on a lit background (70 and the like) is reverse video;
// foreground 1 is underlined; every other attribute is normal text; bit 3 is intensity (bold) and
// bit 7 blink.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display.h"

namespace zarn::platform {

enum class ColorDepth { none, eight, sixteen };

struct CellLook {
  int fg = -1, bg = -1;  // terminal colour numbers 0-15 and 0-7; -1: the terminal's own colour
  bool bold = false, dim = false, blink = false, underline = false, reverse = false;
  bool invisible = false;  // drawn as a blank
  bool operator==(const CellLook&) const = default;
};

// The terminal colour number (ANSI and curses order) of a CGA colour 0-7.
int curses_color(int cga);

// The look of an attribute byte in colour mode and with the monochrome meanings.
CellLook color_look(int attribute, ColorDepth depth);
CellLook mono_look(int attribute, ColorDepth depth);

// The Unicode character a cell shows: its code page 437 glyph, a blank when invisible.
char32_t cell_glyph(int code, const CellLook& look);

// How a character code is sent: its bytes in the terminal's encoding, or a character of the
// terminal's line-drawing set (sent between acs_on and acs_off) where the encoding has no glyph.
struct Glyph {
  std::string bytes;
  bool line_drawing = false;
  bool operator==(const Glyph&) const = default;
};
using GlyphTable = std::array<Glyph, 256>;

// The glyph table of a terminal: `encode` gives the bytes of a Unicode character in the
// terminal's encoding when it can show it in one column (else empty); `acsc` is terminfo's map
// of line-drawing characters (pairs of a VT100 character and the terminal's), empty when it has
// none. Codes without a glyph get a line-drawing stand-in where the map has one, else ASCII.
GlyphTable glyph_table(const std::function<std::string(char32_t)>& encode, std::string_view acsc);

// The sequences that drive a terminal, from terminfo or in their ECMA-48 (ANSI) forms.
struct TerminalCodes {
  // Cursor to a 0-based row and column.
  std::function<std::string(int row, int col)> cursor_to;
  // One sequence that changes the look in force (nothing: not known) to `to`.
  std::function<std::string(const std::optional<CellLook>& from, const CellLook& to)> pen;
  std::string normal;     // every attribute off, the terminal's own colours
  std::string clear_all;  // clears the screen, cursor to the top left
  std::string cursor_hide, cursor_show, cursor_very_visible;
  std::function<std::string(int shape)> cursor_shape;  // DECSCUSR; empty when the terminal has none
  std::string acs_on, acs_off;
  bool last_cell_scrolls = false;  // writing the bottom right cell scrolls the screen

  // The ECMA-48 forms every xterm-like terminal takes: CUP, and one combined SGR per change of
  // looks (bold 1, dim 2, underline 4, blink 5, reverse 7, colours 30-37 and 90-97 on 40-47).
  static TerminalCodes ansi();
};

// The cursor as the print service leaves it: position, visible or not, block or underline.
struct CursorLook {
  int row = 1, col = 1;
  bool visible = true;
  bool block = false;  // a cursor three scan lines or taller (the insert shapes) is a block
  bool operator==(const CursorLook&) const = default;
};
CursorLook cursor_look(const Display& display);

// Turns screen memory into the bytes that show it on a terminal, sending only what changed since
// the last paint: a cursor move only where the next changed cell is not where the cursor stands
// (a short gap of unchanged cells in the same look is written over instead), one sequence per
// change of looks and nothing to reset the looks afterwards, then the cursor's place, visibility
// and shape. The looks in force are kept from one paint to the next.
class ScreenPainter {
 public:
  ScreenPainter(TerminalCodes codes, GlyphTable glyphs);

  // The looks of the 256 attributes; everything is drawn anew at the next paint.
  void set_looks(const std::array<CellLook, 256>& looks);
  // The terminal's size (rows, columns); the screen takes its top left 25 x 80 cells.
  void set_size(int rows, int cols);
  // The terminal's content is not known: the next paint clears it and draws every cell.
  void invalidate();

  std::string paint(const std::array<uint8_t, Display::kBytes>& memory, const CursorLook& cursor);
  // A plain notice in the terminal's own colours on a cleared screen, the cursor hidden; the next
  // paint draws everything anew.
  std::string notice(const std::vector<std::string>& lines);

 private:
  void set_pen(std::string& out, const CellLook& look);
  void move_to(std::string& out, int row, int col,
               const std::array<uint8_t, Display::kBytes>& memory);
  void put(std::string& out, int col, int code, int attribute);
  void reset(std::string& out);

  TerminalCodes codes_;
  GlyphTable glyphs_;
  std::array<CellLook, 256> looks_{};
  std::array<uint8_t, Display::kBytes> sent_{};
  bool valid_ = false;
  int rows_ = Display::kRows, cols_ = Display::kCols;
  std::optional<CellLook> pen_;
  bool in_acs_ = false;
  int cur_row_ = 0, cur_col_ = 0;
  bool cur_known_ = false;
  int visibility_ = -1;  // 0 hidden, 1 shown, 2 very visible; -1 not known
  int shape_ = -1;
};

}  // namespace zarn::platform
