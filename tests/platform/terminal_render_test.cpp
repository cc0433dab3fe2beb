/*
 * Follows a screen cell on its way to terminal bytes: character code to glyph, attribute byte to
 * CellLook, change of look to escape sequence, and ScreenPainter joining these into one string per
 * paint. The painter remembers what it last sent, so within a test each expected string depends on
 * the paints before it. The tests compare returned values and strings, and need no terminal.
 */
#include "platform/terminal_render.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/cp437.h"

namespace zarn::platform {
namespace {

TEST(Cp437, GlyphSpotChecks) {
  struct {
    int code;
    char32_t glyph;
  } cases[] = {
      {0, U' '},   {1, U'☺'},        {2, U'☻'},   {7, U'•'},   {8, U'◘'},   {9, U'○'},
      {10, U'◙'},  {13, U'♪'},       {16, U'►'},  {24, U'↑'},  {26, U'→'},  {27, U'←'},
      {31, U'▼'},  {32, U' '},       {65, U'A'},  {126, U'~'}, {127, U'⌂'}, {128, U'Ç'},
      {130, U'é'}, {176, U'░'},      {179, U'│'}, {196, U'─'}, {201, U'╔'}, {205, U'═'},
      {219, U'█'}, {225, U'ß'},      {227, U'π'}, {230, U'µ'}, {249, U'∙'}, {250, U'·'},
      {254, U'■'}, {255, U'\u00A0'},
  };
  for (auto c : cases) EXPECT_EQ(cp437_glyph(c.code), c.glyph) << c.code;
  EXPECT_EQ(cp437_code(U'é'), 130);
  // Code 0 also shows a space, so the reverse lookup has to settle on 32; a character outside the
  // code page gives -1.
  EXPECT_EQ(cp437_code(U' '), 32);
  EXPECT_EQ(cp437_code(U'€'), -1);
  EXPECT_EQ(utf8(U'░'), "\xe2\x96\x91");
}

TEST(Cp437, NoGlyphIsAControlCharacter) {
  for (int code = 0; code < 256; ++code) {
    char32_t g = cp437_glyph(code);
    // A terminal would act on a control code instead of showing it, and the painter's idea of the
    // cursor column would then be wrong. The second range covers DEL and the C1 controls.
    EXPECT_TRUE(g >= 0x20 && !(g >= 0x7F && g < 0xA0)) << code;
  }
}

// CGA keeps blue in bit 0 and red in bit 2, curses the other way round, so those two bits swap: 3
// (011) becomes 6 (110), while 2, 5 and 7 stay as they are.
TEST(TerminalRender, CgaColoursMapToCursesColours) {
  // black blue green cyan red magenta brown grey
  std::vector<int> expected = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(curses_color(i), expected[static_cast<std::size_t>(i)]);
}

// The low four bits of an attribute are the foreground, the next three the background and the top
// bit blink. 0x1E at 16 colours: background 1 maps to 4, foreground 14 is 6 plus intensity, so 3 +
// 8 = 11. Equal foreground and background, as in 0x00 and 0x77, set the last flag, invisible. A
// colour of -1 leaves the terminal's own.
TEST(TerminalRender, ColourLooks) {
  struct {
    int attribute;
    ColorDepth depth;
    CellLook look;
  } cases[] = {
      // 16 colours: intensity is the bright colour.
      {0x07, ColorDepth::sixteen, {7, 0}},
      {0x0F, ColorDepth::sixteen, {15, 0}},
      {0x1E, ColorDepth::sixteen, {11, 4}},  // yellow on blue
      {0x03, ColorDepth::sixteen, {6, 0}},   // the normal attribute: cyan
      {0x04, ColorDepth::sixteen, {1, 0}},   // red
      {0x70, ColorDepth::sixteen, {0, 7}},
      {0x08, ColorDepth::sixteen, {8, 0}},  // dark grey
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
    EXPECT_EQ(color_look(c.attribute, c.depth), c.look)
        << std::hex << c.attribute << " depth " << static_cast<int>(c.depth);
  }
}

// Here colour numbers carry no colour: foreground 1 on black means underline, 0x70 reverse, black
// on black invisible, and the rest look normal. Bit 3 adds bold and bit 7 blink on top, so 0x1E
// comes out as plain bold.
TEST(TerminalRender, MonochromeLooks) {
  CellLook normal{7, 0};
  // Works on a copy of the normal look, so each case names only the flags that differ from it.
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
  for (const auto& c : cases)
    EXPECT_EQ(mono_look(c.attribute, ColorDepth::sixteen), c.look) << std::hex << c.attribute;
  // With no colours to set, the reverse flag alone has to carry the look.
  CellLook plain = mono_look(0x70, ColorDepth::none);
  EXPECT_EQ(plain.fg, -1);
  EXPECT_TRUE(plain.reverse);
}

// Hiding is done by swapping the glyph for a space, so it does not rest on the terminal having a
// hidden attribute. Bold and blink, as in 0x88, do not bring the character back.
TEST(TerminalRender, InvisibleCellsShowABlank) {
  EXPECT_EQ(cell_glyph(1, color_look(0x07, ColorDepth::sixteen)), U'☺');
  EXPECT_EQ(cell_glyph(1, color_look(0x00, ColorDepth::sixteen)), U' ');
  EXPECT_EQ(cell_glyph('A', mono_look(0x88, ColorDepth::sixteen)), U' ');
}

// One SGR sequence per change of looks: only what changed, a reset (0) only where an attribute
// goes off.
TEST(TerminalRender, AnsiPenSendsOneSequencePerChange) {
  // A from of nullopt means the terminal's look is unknown, so everything is set after a reset.
  // Colours 8 to 15 use the codes from 90: 11 gives 90 + 3 = 93. Dropping bold needs the 0, which
  // also clears the colours, hence 37;40 again. Going to default colours drops no attribute, so
  // 39;49 is enough.
  const auto pen = TerminalCodes::ansi().pen;
  const CellLook grey{7, 0}, cyan{6, 0}, bright_on_blue{11, 4};
  CellLook bold_grey = grey, blinking = grey;
  bold_grey.bold = true;
  blinking.blink = true;
  struct {
    std::optional<CellLook> from;
    CellLook to;
    const char* bytes;
  } cases[] = {
      {std::nullopt, grey, "\x1b[0;37;40m"},
      {grey, cyan, "\x1b[36m"},
      {grey, bright_on_blue, "\x1b[93;44m"},
      {grey, blinking, "\x1b[5m"},
      {bold_grey, grey, "\x1b[0;37;40m"},
      {grey, bold_grey, "\x1b[1m"},
      {std::nullopt, CellLook{}, "\x1b[m"},
      {grey, CellLook{}, "\x1b[39;49m"},
      {cyan, cyan, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(pen(c.from, c.to), c.bytes) << c.bytes;
}

// A glyph the encoding cannot show is a line-drawing character where the terminal has one, else
// ASCII; NUL is a blank.
TEST(TerminalRender, GlyphTableStandIns) {
  auto ascii_only = [](char32_t g) {
    return g < 0x80 ? std::string(1, static_cast<char>(g)) : std::string();
  };
  GlyphTable plain = glyph_table(ascii_only, "");
  EXPECT_EQ(plain[196], (Glyph{"-", false}));
  EXPECT_EQ(plain[219], (Glyph{"#", false}));
  EXPECT_EQ(plain[130], (Glyph{"?", false}));
  EXPECT_EQ(plain[0], (Glyph{" ", false}));
  EXPECT_EQ(plain['A'], (Glyph{"A", false}));
  // The map is read in pairs, a line-drawing name and then the byte that draws it; true in the
  // result marks a byte for the alternate character set.
  GlyphTable acs = glyph_table(ascii_only, "qqxx");
  EXPECT_EQ(acs[196], (Glyph{"q", true}));
  EXPECT_EQ(acs[179], (Glyph{"x", true}));
  EXPECT_EQ(acs[219], (Glyph{"#", false}));  // no block in this map
  // The encoding is asked first: the map offers a horizontal line too, but the UTF-8 glyph wins.
  GlyphTable utf8_table = glyph_table([](char32_t g) { return utf8(g); }, "qq");
  EXPECT_EQ(utf8_table[196], (Glyph{"\xe2\x94\x80", false}));
}

// A painter on the ANSI codes with UTF-8 glyphs, and a screen of grey blanks already shown.
struct PainterFixture {
  // The default of 100 columns is wider than the 80-column screen, so writing column 80 does not
  // reach the terminal's edge. The first paint is spent here, so later ones return only changes,
  // and the hidden cursor keeps its own moves out of the expected strings.
  explicit PainterFixture(int rows = 25, int cols = 100)
      : painter(TerminalCodes::ansi(), glyph_table([](char32_t g) { return utf8(g); }, "")) {
    painter.set_size(rows, cols);
    d.set_cursor_visible(false);
    first = painter.paint(d.memory(), cursor_look(d));
  }
  // Each cell is two bytes in screen memory, the character and then its attribute.
  void put(int row, int col, int ch, int attr) {
    d.write_byte(Display::offset(row, col), ch);
    d.write_byte(Display::offset(row, col) + 1, attr);
  }
  std::string paint() { return painter.paint(d.memory(), cursor_look(d)); }
  Display d;
  ScreenPainter painter;
  std::string first;
};

std::size_t count(const std::string& s, std::string_view part) {
  std::size_t n = 0;
  for (auto p = s.find(part); p != std::string::npos; p = s.find(part, p + 1)) ++n;
  return n;
}

TEST(ScreenPainter, FirstPaintClearsAndDrawsEveryCellThenOnlyChanges) {
  PainterFixture f;
  EXPECT_TRUE(f.first.starts_with("\x1b[m\x1b[H\x1b[2J\x1b[37;40m"));
  // 25 rows of 80 cells, blanks included, even on the wider terminal.
  EXPECT_EQ(count(f.first, " "), 2000u);
  // The clear's home already stands at row 1, so 24 further moves reach rows 2 to 25.
  EXPECT_EQ(count(f.first, "H"), 25u);  // the clear's home, then one move per row
  EXPECT_TRUE(f.first.ends_with("\x1b[?25l"));
  EXPECT_EQ(f.paint(), "");  // nothing changed: nothing sent

  // A typed character and the two cells that follow it (the position and the ruler): one move
  // and one look per cell that needs it, and no reset at the end.
  f.put(3, 1, 'a', 3);
  f.put(1, 71, '2', 7);
  f.put(23, 2, '-', 10);
  // Output goes in screen order, not in the order of the puts. The 2 needs no look, as grey is
  // still in force from the first paint; attribute 10 is bright green, 90 + 2 = 92.
  EXPECT_EQ(f.paint(), "\x1b[1;71H2\x1b[3;1H\x1b[36ma\x1b[23;2H\x1b[92m-");
  f.put(3, 2, 'b', 10);
  EXPECT_EQ(f.paint(), "\x1b[3;2Hb");  // the look is still in force
}

TEST(ScreenPainter, ShortGapsAreWrittenOverAndTheLastColumnForgetsTheCursor) {
  PainterFixture f(25, 80);
  f.put(5, 1, 'a', 7);
  f.put(5, 4, 'd', 7);
  // Sending the two unchanged blanks again costs 2 bytes, a move to column 4 would cost 6.
  EXPECT_EQ(f.paint(), "\x1b[5;1Ha  d");
  f.put(5, 1, 'x', 7);
  f.put(5, 9, 'y', 7);
  EXPECT_EQ(f.paint(), "\x1b[5;1Hx\x1b[5;9Hy");  // seven columns apart: a move
  f.put(6, 80, 'z', 7);
  f.put(7, 1, 'w', 7);
  EXPECT_EQ(f.paint(), "\x1b[6;80Hz\x1b[7;1Hw");  // after column 80 of an 80-column terminal
}

TEST(ScreenPainter, CursorPlaceVisibilityAndShape) {
  PainterFixture f;
  f.d.set_cursor_visible(true);
  f.d.locate(10, 20);
  // The shape is sent as well, since the first paint hid the cursor without giving one: 4 is a
  // steady underline, 2 a steady block.
  EXPECT_EQ(f.paint(), "\x1b[10;20H\x1b[?25h\x1b[4 q");
  f.d.set_cursor_shape(2, 11);
  EXPECT_EQ(f.paint(), "\x1b[2 q");
  f.put(10, 20, 'k', 7);
  // The cursor is already at 10,20, so no move comes first; writing k pushes it to column 21, and
  // it has to be put back.
  EXPECT_EQ(f.paint(), "k\x1b[10;20H");  // drawn under the cursor, which goes back
  f.d.set_cursor_visible(false);
  EXPECT_EQ(f.paint(), "\x1b[?25l");
}

TEST(ScreenPainter, BottomRightCellIsLeftWhereWritingItScrolls) {
  TerminalCodes codes = TerminalCodes::ansi();
  // Writing the last cell of such a terminal would push the whole screen up a row, so the painter
  // must skip it when the screen fills the terminal.
  codes.last_cell_scrolls = true;
  ScreenPainter p(codes, glyph_table([](char32_t g) { return utf8(g); }, ""));
  p.set_size(25, 80);
  Display d;
  d.set_cursor_visible(false);
  p.paint(d.memory(), cursor_look(d));
  d.write_byte(Display::offset(25, 79), 'a');
  d.write_byte(Display::offset(25, 80), 'b');
  EXPECT_EQ(p.paint(d.memory(), cursor_look(d)), "\x1b[25;79Ha");
  p.set_size(26, 80);  // a row more: it is drawn
  // The a was sent before, so finding it next to b shows that the new size also brings a redraw of
  // unchanged cells.
  EXPECT_NE(p.paint(d.memory(), cursor_look(d)).find("ab"), std::string::npos);
}

TEST(ScreenPainter, NoticeThenEverythingAnew) {
  PainterFixture f;
  const std::string n = f.painter.notice({"too small", "really"});
  EXPECT_EQ(n, "\x1b[m\x1b[H\x1b[2J\x1b[Htoo small\x1b[2;1Hreally");
  // The notice has overwritten the screen, so the painter must forget what it had drawn; an update
  // of changes only would leave the notice standing.
  EXPECT_EQ(count(f.paint(), " "), 2000u);
}

TEST(TerminalRender, CursorFollowsThePrintService) {
  Display d;
  d.locate(5, 12);
  CursorLook c = cursor_look(d);
  EXPECT_EQ(c, (CursorLook{5, 12, true, false}));  // the default 6-7 is an underline
  // Tall spans such as 3-7 and 2-11 count as a block, two-line spans such as 6-7 and 12-13 as an
  // underline, wherever they sit in the cell.
  d.set_cursor_shape(3, 7);
  EXPECT_TRUE(cursor_look(d).block);
  d.set_cursor_shape(12, 13);
  EXPECT_FALSE(cursor_look(d).block);
  d.set_cursor_shape(2, 11);
  EXPECT_TRUE(cursor_look(d).block);
  // Bit 5 of the start line turns the cursor off, although set_cursor_visible() was not called.
  d.set_cursor_shape(0x20, 0);
  EXPECT_FALSE(cursor_look(d).visible);
  // Back to a visible shape first, so that only set_cursor_visible(false) can account for the
  // hidden cursor.
  d.set_cursor_shape(6, 7);
  d.set_cursor_visible(false);
  EXPECT_FALSE(cursor_look(d).visible);
}

}  // namespace
}  // namespace zarn::platform
