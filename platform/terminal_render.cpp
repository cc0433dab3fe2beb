#include "platform/terminal_render.h"

#include "platform/cp437.h"

namespace zarn::platform {

int curses_color(int cga) {
  // CGA: black blue green cyan red magenta brown grey; curses: black red green yellow blue magenta
  // cyan white.
  static constexpr std::array<int, 8> kMap = {0, 4, 2, 6, 1, 5, 3, 7};
  return kMap[static_cast<std::size_t>(cga & 7)];
}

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
      return look;
  }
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
  if (fg == 0 && bg == 0) {
    look.invisible = true;
  } else if (fg == 0) {
    look.reverse = true;
  } else if (fg == 1) {
    look.underline = true;
  }
  return look;
}

int color_pair(const CellLook& look) {
  if (look.fg < 0 || look.bg < 0) return 0;
  return look.fg * 8 + look.bg;
}

char32_t cell_glyph(int code, const CellLook& look) {
  return look.invisible ? U' ' : cp437_glyph(code);
}

int ScreenShadow::update(const std::array<uint8_t, Display::kBytes>& memory, CellSink& sink) {
  int sent = 0;
  for (int i = 0; i < Display::kBytes; i += 2) {
    auto o = static_cast<std::size_t>(i);
    if (valid_ && memory[o] == sent_[o] && memory[o + 1] == sent_[o + 1]) continue;
    sink.put(i / 160 + 1, (i % 160) / 2 + 1, memory[o], memory[o + 1]);
    sent_[o] = memory[o];
    sent_[o + 1] = memory[o + 1];
    ++sent;
  }
  valid_ = true;
  return sent;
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
