// The terminal-independent half of drawing the screen memory on a terminal: how an attribute
// byte looks (colours and video attributes, in colour or with the monochrome adapter's meanings),
// which glyph a cell shows, which cells changed since the last drawing, and the cursor's look.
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

#include "platform/display.h"

namespace zarn::platform {

enum class ColorDepth { none, eight, sixteen };

struct CellLook {
  int fg = -1, bg = -1;  // curses colour numbers; -1 when no colours are used
  bool bold = false, dim = false, blink = false, underline = false, reverse = false;
  bool invisible = false;  // drawn as a blank
  bool operator==(const CellLook&) const = default;
};

// The curses colour number of a CGA colour 0-7.
int curses_color(int cga);

// The look of an attribute byte in colour mode and with the monochrome meanings.
CellLook color_look(int attribute, ColorDepth depth);
CellLook mono_look(int attribute, ColorDepth depth);

// The colour pair that shows a look: foreground * 8 + background, 1 to 127; 0 for no colours.
// Black on black never needs pair 0: such a cell is invisible and drawn as a blank on light grey
// on black.
int color_pair(const CellLook& look);

// The Unicode character a cell shows: its code page 437 glyph, a blank when invisible.
char32_t cell_glyph(int code, const CellLook& look);

// Receives the cells that have to be drawn; rows and columns 1-based.
class CellSink {
 public:
  virtual ~CellSink() = default;
  virtual void put(int row, int col, int code, int attribute) = 0;
};

// The cells last sent to the terminal. update() sends only the cells that differ from them, and
// every cell after invalidate() (a resize, a new display mode, a cleared terminal).
class ScreenShadow {
 public:
  int update(const std::array<uint8_t, Display::kBytes>& memory, CellSink& sink);
  void invalidate() { valid_ = false; }

 private:
  std::array<uint8_t, Display::kBytes> sent_{};
  bool valid_ = false;
};

// The cursor as the print service leaves it: position, visible or not, block or underline.
struct CursorLook {
  int row = 1, col = 1;
  bool visible = true;
  bool block = false;  // a cursor three scan lines or taller (the insert shapes) is a block
  bool operator==(const CursorLook&) const = default;
};
CursorLook cursor_look(const Display& display);

}  // namespace zarn::platform
