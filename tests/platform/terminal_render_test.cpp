#include "platform/terminal_render.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/cp437.h"

namespace zarn::platform {
namespace {

TEST(Cp437, GlyphSpotChecks) {
  struct {
    int code;
    char32_t glyph;
  } cases[] = {
      {0, U' '},      {1, U'☺'},  {2, U'☻'},  {7, U'•'},  {8, U'◘'},   {9, U'○'},  {10, U'◙'},
      {13, U'♪'},     {16, U'►'}, {24, U'↑'}, {26, U'→'}, {27, U'←'},  {31, U'▼'}, {32, U' '},
      {65, U'A'},     {126, U'~'}, {127, U'⌂'}, {128, U'Ç'}, {130, U'é'}, {176, U'░'},
      {179, U'│'},    {196, U'─'}, {201, U'╔'}, {205, U'═'}, {219, U'█'}, {225, U'ß'},
      {227, U'π'},    {230, U'µ'}, {249, U'∙'}, {250, U'·'}, {254, U'■'}, {255, U'\u00A0'},
  };
  for (auto c : cases) EXPECT_EQ(cp437_glyph(c.code), c.glyph) << c.code;
  EXPECT_EQ(cp437_code(U'é'), 130);
  EXPECT_EQ(cp437_code(U' '), 32);
  EXPECT_EQ(cp437_code(U'€'), -1);
  EXPECT_EQ(utf8(U'░'), "\xe2\x96\x91");
}

TEST(Cp437, NoGlyphIsAControlCharacter) {
  for (int code = 0; code < 256; ++code) {
    char32_t g = cp437_glyph(code);
    EXPECT_TRUE(g >= 0x20 && !(g >= 0x7F && g < 0xA0)) << code;
  }
}

TEST(TerminalRender, CgaColoursMapToCursesColours) {
  // black blue green cyan red magenta brown grey
  std::vector<int> expected = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(curses_color(i), expected[static_cast<std::size_t>(i)]);
}

TEST(TerminalRender, ColourLooks) {
  struct {
    int attribute;
    ColorDepth depth;
    CellLook look;
  } cases[] = {
      // 16 colours: intensity is the bright colour.
      {0x07, ColorDepth::sixteen, {7, 0}},
      {0x0F, ColorDepth::sixteen, {15, 0}},
      {0x1E, ColorDepth::sixteen, {11, 4}},           // yellow on blue
      {0x03, ColorDepth::sixteen, {6, 0}},            // the normal attribute: cyan
      {0x04, ColorDepth::sixteen, {1, 0}},            // red
      {0x70, ColorDepth::sixteen, {0, 7}},
      {0x08, ColorDepth::sixteen, {8, 0}},            // dark grey
      {0x00, ColorDepth::sixteen, {7, 0, false, false, false, false, false, true}},
      {0x8A, ColorDepth::sixteen, {10, 0, false, false, true}},
      {0xF1, ColorDepth::sixteen, {4, 7, false, false, true}},
      // 8 colours: intensity is bold.
      {0x0F, ColorDepth::eight, {7, 0, true}},
      {0x1E, ColorDepth::eight, {3, 4, true}},
      {0x08, ColorDepth::eight, {7, 0, false, true}},
      {0x00, ColorDepth::eight, {7, 0, false, false, false, false, false, true}},
      // No colours.
      {0x07, ColorDepth::none, {}},
      {0x0F, ColorDepth::none, {-1, -1, true}},
      {0x70, ColorDepth::none, {-1, -1, false, false, false, false, true}},
      {0x1E, ColorDepth::none, {-1, -1, true, false, false, false, true}},
      {0x77, ColorDepth::none, {-1, -1, false, false, false, false, false, true}},
      {0x00, ColorDepth::none, {-1, -1, false, false, false, false, false, true}},
      {0x87, ColorDepth::none, {-1, -1, false, false, true}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(color_look(c.attribute, c.depth), c.look) << std::hex << c.attribute << " depth "
                                                        << static_cast<int>(c.depth);
  }
}

TEST(TerminalRender, MonochromeLooks) {
  CellLook normal{7, 0};
  auto with = [normal](auto change) {
    CellLook l = normal;
    change(l);
    return l;
  };
  struct {
    int attribute;
    CellLook look;
  } cases[] = {
      {0x07, normal},
      {0x03, normal},
      {0x0F, with([](CellLook& l) { l.bold = true; })},
      {0x70, with([](CellLook& l) { l.reverse = true; })},
      {0x78, with([](CellLook& l) { l.reverse = l.bold = true; })},
      {0xF0, with([](CellLook& l) { l.reverse = l.blink = true; })},
      {0x01, with([](CellLook& l) { l.underline = true; })},
      {0x09, with([](CellLook& l) { l.underline = l.bold = true; })},
      {0x81, with([](CellLook& l) { l.underline = l.blink = true; })},
      {0x00, with([](CellLook& l) { l.invisible = true; })},
      {0x08, with([](CellLook& l) { l.invisible = l.bold = true; })},
      {0x80, with([](CellLook& l) { l.invisible = l.blink = true; })},
      {0x88, with([](CellLook& l) { l.invisible = l.bold = l.blink = true; })},
      {0x87, with([](CellLook& l) { l.blink = true; })},
      {0x1E, with([](CellLook& l) { l.bold = true; })},
  };
  for (const auto& c : cases) EXPECT_EQ(mono_look(c.attribute, ColorDepth::sixteen), c.look) << std::hex << c.attribute;
  CellLook plain = mono_look(0x70, ColorDepth::none);
  EXPECT_EQ(plain.fg, -1);
  EXPECT_TRUE(plain.reverse);
}

TEST(TerminalRender, PairsAndGlyphs) {
  EXPECT_EQ(color_pair(color_look(0x07, ColorDepth::sixteen)), 7 * 8);
  EXPECT_EQ(color_pair(color_look(0x1E, ColorDepth::sixteen)), 11 * 8 + 4);
  EXPECT_EQ(color_pair(color_look(0x7F, ColorDepth::sixteen)), 15 * 8 + 7);
  EXPECT_EQ(color_pair(color_look(0x00, ColorDepth::eight)), 7 * 8);  // never pair 0
  EXPECT_EQ(color_pair(color_look(0x07, ColorDepth::none)), 0);
  for (int a = 0; a < 256; ++a) {
    int p = color_pair(color_look(a, ColorDepth::sixteen));
    EXPECT_TRUE(p >= 1 && p <= 127) << a;
    int q = color_pair(color_look(a, ColorDepth::eight));
    EXPECT_TRUE(q >= 1 && q <= 63) << a;
  }
  EXPECT_EQ(cell_glyph(1, color_look(0x07, ColorDepth::sixteen)), U'☺');
  EXPECT_EQ(cell_glyph(1, color_look(0x00, ColorDepth::sixteen)), U' ');
  EXPECT_EQ(cell_glyph('A', mono_look(0x88, ColorDepth::sixteen)), U' ');
}

struct CountingSink : CellSink {
  struct Cell {
    int row, col, code, attribute;
    bool operator==(const Cell&) const = default;
  };
  void put(int row, int col, int code, int attribute) override { cells.push_back({row, col, code, attribute}); }
  std::vector<Cell> cells;
};

TEST(TerminalRender, OnlyChangedCellsAreSent) {
  Display d;
  ScreenShadow shadow;
  CountingSink sink;
  EXPECT_EQ(shadow.update(d.memory(), sink), 2000);  // the first drawing sends all
  EXPECT_EQ(sink.cells.front(), (CountingSink::Cell{1, 1, ' ', 7}));
  EXPECT_EQ(sink.cells.back(), (CountingSink::Cell{25, 80, ' ', 7}));

  sink.cells.clear();
  EXPECT_EQ(shadow.update(d.memory(), sink), 0);

  d.locate(3, 79);
  d.print("abc");                                  // wraps to row 4
  d.write_byte(Display::offset(25, 80) + 1, 0x70);  // an attribute alone
  d.write_byte(Display::offset(10, 10), ' ');       // the same byte again: no change
  EXPECT_EQ(shadow.update(d.memory(), sink), 4);
  EXPECT_EQ(sink.cells, (std::vector<CountingSink::Cell>{
                            {3, 79, 'a', 7}, {3, 80, 'b', 7}, {4, 1, 'c', 7}, {25, 80, ' ', 0x70}}));

  sink.cells.clear();
  shadow.invalidate();
  EXPECT_EQ(shadow.update(d.memory(), sink), 2000);
}

TEST(TerminalRender, CursorFollowsThePrintService) {
  Display d;
  d.locate(5, 12);
  CursorLook c = cursor_look(d);
  EXPECT_EQ(c, (CursorLook{5, 12, true, false}));  // the default 6-7 is an underline
  d.set_cursor_shape(3, 7);
  EXPECT_TRUE(cursor_look(d).block);
  d.set_cursor_shape(12, 13);
  EXPECT_FALSE(cursor_look(d).block);
  d.set_cursor_shape(2, 11);
  EXPECT_TRUE(cursor_look(d).block);
  d.set_cursor_shape(0x20, 0);
  EXPECT_FALSE(cursor_look(d).visible);
  d.set_cursor_shape(6, 7);
  d.set_cursor_visible(false);
  EXPECT_FALSE(cursor_look(d).visible);
}

}  // namespace
}  // namespace zarn::platform
