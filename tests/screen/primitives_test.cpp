/*
 * Exercises the low-level drawing calls on a screen of 25 rows by 80 columns with two bytes for a
 * cell. The screen object's row, col, attr and text are separate from the display's cursor, so the
 * tests set the former, make a call, and check both the cells and which of the two positions
 * moved. Other calls take the display and explicit positions or byte offsets instead.
 */
#include "screen/video.h"
#include "tests/screen/screen_test_support.h"

namespace zarn::screen::test {
namespace {

using platform::Display;

class Primitives : public ScreenTest {};

TEST_F(Primitives, EmptyTextDrawsNothingAndLeavesTheCursor) {
  d().locate(7, 9);
  auto before = d().memory();
  scr->row = 3;
  scr->col = 5;
  scr->text = "";
  scr->draw_text();
  EXPECT_EQ(d().memory(), before);
  EXPECT_EQ(d().cursor_row(), 7);
  EXPECT_EQ(d().cursor_col(), 9);
}

TEST_F(Primitives, DrawTextRunsOnToTheNextRowWithoutMovingTheCursor) {
  d().locate(10, 10);
  scr->row = 1;
  scr->col = 75;
  scr->attr = 12;
  scr->text = "ABCDEFGHIJ";
  scr->draw_text();
  // Columns 75 to 80 take six of the ten characters; the other four continue in column 1 of row 2.
  EXPECT_EQ(cells(1, 75, 6), "ABCDEF");
  EXPECT_EQ(cells(2, 1, 4), "GHIJ");
  EXPECT_TRUE(attrs(1, 75, 6, 12));
  EXPECT_TRUE(attrs(2, 1, 4, 12));
  EXPECT_EQ(d().char_at(2, 5), ' ');
  EXPECT_EQ(d().cursor_row(), 10);
  EXPECT_EQ(d().cursor_col(), 10);
}

TEST_F(Primitives, PrintAtStopsAtTheEndOfScreenMemory) {
  auto before = d().memory();
  print_at(d(), "XYZUVW", 25, 78, 5);
  // Only three cells are left from column 78 of the last row, so "UVW" is dropped.
  EXPECT_EQ(cells(25, 78, 3), "XYZ");
  auto after = d().memory();
  // Everything before the first printed cell is unchanged, so the surplus did not wrap to the top.
  EXPECT_TRUE(std::equal(after.begin(), after.begin() + Display::offset(25, 78), before.begin()));
}

TEST_F(Primitives, ClearToEndOfLineLeavesAttributeThree) {
  print_at(d(), Text(80, 'x'), 5, 1, 7);
  scr->row = 5;
  scr->col = 30;
  scr->attr = 112;
  scr->clear_to_end_of_line();
  // The attribute of 112 set above is neither used nor kept: clearing draws with 3 and leaves 3
  // behind.
  EXPECT_EQ(scr->attr, 3);
  EXPECT_EQ(cells(5, 29, 2), "x ");
  EXPECT_EQ(cells(5, 30, 51), Text(51, ' '));
  EXPECT_TRUE(attrs(5, 30, 51, 3));
  EXPECT_EQ(d().cursor_row(), 5);
  EXPECT_EQ(d().cursor_col(), 30);
}

TEST_F(Primitives, ClearToEndOfScreenKeepsTheRowsAbove) {
  for (int r = 1; r <= 25; ++r) print_at(d(), Text(80, 'x'), r, 1, 7);
  scr->row = 20;
  scr->col = 7;
  scr->clear_to_end_of_screen();
  EXPECT_EQ(row(19), Text(80, 'x'));
  // Row 20 is cleared from column 1 although the position was column 7, and that position is kept.
  for (int r = 20; r <= 25; ++r) {
    EXPECT_EQ(row(r), "");
    EXPECT_TRUE(attrs(r, 1, 80, 3));
  }
  EXPECT_EQ(scr->row, 20);
  EXPECT_EQ(scr->col, 7);
  EXPECT_EQ(d().cursor_row(), 20);
  EXPECT_EQ(d().cursor_col(), 7);
}

TEST_F(Primitives, ClearMessageRowsLeavesColumnEighty) {
  print_at(d(), Text(80, 'm'), 24, 1, 7);
  print_at(d(), Text(80, 'n'), 25, 1, 7);
  scr->row = 4;
  scr->col = 9;
  scr->attr = 10;
  scr->clear_message_rows();
  // Clearing stops at column 79, so the last cell of both rows keeps its character and attribute.
  EXPECT_EQ(cells(24, 1, 80), Text(79, ' ') + "m");
  EXPECT_EQ(cells(25, 1, 80), Text(79, ' ') + "n");
  EXPECT_TRUE(attrs(24, 1, 79, 3));
  EXPECT_EQ(d().attr_at(25, 80), 7);
  EXPECT_EQ(scr->attr, 3);
  EXPECT_EQ(scr->row, 4);
  EXPECT_EQ(scr->col, 9);
  EXPECT_EQ(d().cursor_row(), 24);
  EXPECT_EQ(d().cursor_col(), 1);
}

TEST_F(Primitives, ErrorLine) {
  print_at(d(), "old message", 25, 1, 7);
  scr->error_line("ENTRY REQUIRED");
  EXPECT_EQ(row(24), "ERROR >>> ENTRY REQUIRED");
  EXPECT_EQ(row(25), "");
  EXPECT_EQ(bells(), 1);
}

TEST_F(Primitives, MoveScreenScrollsRowsUpAndDown) {
  auto fill = [&] {
    for (int r = 1; r <= 25; ++r) print_at(d(), Text(80, static_cast<char>('A' + r - 1)), r, 1, r);
  };
  // Rows 4 to 22 up one row.
  fill();
  // The arguments are source, destination and byte count. A row is 160 bytes, so 480 is the start
  // of row 4, 320 the start of row 3, and 3040 is 19 rows.
  move_screen(d(), 480, 320, 3040);
  for (int r = 3; r <= 21; ++r) {
    EXPECT_EQ(row(r), Text(80, static_cast<char>('A' + r))) << r;
    EXPECT_TRUE(attrs(r, 1, 80, r + 1)) << r;
  }
  EXPECT_EQ(row(2), Text(80, 'B'));
  EXPECT_EQ(row(22), Text(80, 'V'));
  // Rows 3 to 21 down one row: a downward copy from the last bytes.
  fill();
  // 3359 and 3519 are the last bytes of rows 21 and 22. Copying forwards would overwrite rows
  // before they were read, because the two areas overlap.
  move_screen(d(), 3359, 3519, 3040);
  for (int r = 4; r <= 22; ++r) {
    EXPECT_EQ(row(r), Text(80, static_cast<char>('A' + r - 2))) << r;
    EXPECT_TRUE(attrs(r, 1, 80, r - 1)) << r;
  }
  EXPECT_EQ(row(3), Text(80, 'C'));
  EXPECT_EQ(row(23), Text(80, 'W'));
}

TEST_F(Primitives, ScreenSaveAndRestoreAreExact) {
  // The factor 7 is odd, so the low byte of i * 7 passes through all 256 values.
  for (int i = 0; i < Display::kBytes; ++i) write_screen_byte(d(), i, i * 7);
  Text copy = scr->save_screen();
  ASSERT_EQ(copy.size(), 4000u);
  auto before = d().memory();
  scr->clear_screen();
  // Without a visible change here, the comparison after the restore would prove nothing.
  EXPECT_NE(d().memory(), before);
  scr->restore_screen(copy);
  EXPECT_EQ(d().memory(), before);
  EXPECT_EQ(read_screen_byte(d(), 1), 7);
  // Offsets run from 0 to 3999; a read just past the end gives 0.
  EXPECT_EQ(read_screen_byte(d(), 4000), 0);
}

TEST_F(Primitives, FreeDiskSpace) {
  EXPECT_TRUE(free_disk_space(ts.session, 0).has_value());
  EXPECT_TRUE(free_disk_space(ts.session, 1).has_value());    // A
  EXPECT_FALSE(free_disk_space(ts.session, 26).has_value());  // Z is no drive
}

}  // namespace
}  // namespace zarn::screen::test
