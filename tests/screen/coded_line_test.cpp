/*
 * Checks how a coded line is drawn on a row and how its bare characters are extracted. A line
 * starting with a zero byte is a run of segments, each an attribute byte, a length byte and the
 * characters; other lines are plain text in attribute 3. Drawing tests go through draw(), which
 * also checks the cursor and attribute left behind, then compare cells and attributes. The
 * extraction test needs no screen.
 */
#include "screen/coded_line.h"
#include "base/coded_text.h"

#include <vector>

#include "screen/video.h"
#include "tests/screen/screen_test_support.h"

namespace zarn::screen::test {
namespace {

class CodedLine : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // Dots in attribute 7 differ from the NUL fill in attribute 3, so cells the drawing skipped
    // stay recognizable.
    for (int r = 1; r <= 25; ++r) print_at(d(), Text(80, '.'), r, 1, 7);
  }
  void draw(const Text& line, int r = 5, int c = 1) {
    scr->row = r;
    scr->col = c;
    // No test expects 99 in a cell, so an attribute leaking from the screen state into the drawing
    // would show.
    scr->attr = 99;
    draw_coded_line(*scr, line);
    EXPECT_EQ(scr->col, 1);
    EXPECT_EQ(scr->attr, scr->normal_attr);
    EXPECT_EQ(scr->row, r);
  }
  static Text seg(int attr, std::string_view chars) {
    return chr(attr) + chr(static_cast<int>(chars.size())) + Text(chars);
  }
};

TEST_F(CodedLine, SingleZeroByteFillsTheRowWithNuls) {
  draw(Text(1, '\0'));
  EXPECT_EQ(cells(5, 1, 80), Text(80, '\0'));
  EXPECT_TRUE(attrs(5, 1, 80, 3));
  EXPECT_EQ(row(6), Text(80, '.'));
}

TEST_F(CodedLine, EmptyLineIsOnlyTheFill) {
  draw("", 5, 41);
  EXPECT_EQ(cells(5, 1, 40), Text(40, '.'));
  EXPECT_EQ(cells(5, 41, 40), Text(40, '\0'));
}

TEST_F(CodedLine, PlainLineDrawsItsFirstEightyInAttributeThree) {
  Text line;
  for (int i = 0; i < 100; ++i) line += static_cast<char>('A' + i % 26);
  draw(line);
  EXPECT_EQ(cells(5, 1, 80), line.substr(0, 80));
  EXPECT_TRUE(attrs(5, 1, 80, 3));
  EXPECT_EQ(row(6), Text(80, '.'));
}

TEST_F(CodedLine, ShortPlainLineIsFilledToColumnEighty) {
  draw("Hello", 5, 3);
  EXPECT_EQ(cells(5, 1, 7), "..Hello");
  // Five characters from column 3 end at column 7, so the fill covers columns 8 to 80, 73 cells.
  EXPECT_EQ(cells(5, 8, 73), Text(73, '\0'));
  EXPECT_TRUE(attrs(5, 3, 78, 3));
}

TEST_F(CodedLine, Segments) {
  // A zero-length segment draws nothing; the next one follows its header directly.
  draw(Text(1, '\0') + seg(10, "") + seg(112, "AB") + seg(4, "CDE"));
  EXPECT_EQ(cells(5, 1, 6), Text("ABCDE") + '\0');
  EXPECT_TRUE(attrs(5, 1, 2, 112));
  EXPECT_TRUE(attrs(5, 3, 3, 4));
  EXPECT_TRUE(attrs(5, 6, 75, 3));
}

TEST_F(CodedLine, SegmentReachingPastColumnEightyIsCutAndEndsTheLine) {
  draw(Text(1, '\0') + seg(4, "1234567890") + seg(10, "XY"), 7, 75);
  // Six cells remain from column 75: 7890 is dropped, XY is never drawn, and nothing wraps onto
  // row 8.
  EXPECT_EQ(cells(7, 75, 6), "123456");
  EXPECT_TRUE(attrs(7, 75, 6, 4));
  EXPECT_EQ(row(8), Text(80, '.'));
  EXPECT_EQ(cells(7, 1, 74), Text(74, '.'));
}

TEST_F(CodedLine, ShortSegmentStillAdvancesAndALoneTrailingByteIsIgnored) {
  // Header says 5 characters but only 2 follow: they are drawn and the column advances by 5.
  draw(Text(1, '\0') + chr(12) + chr(5) + "AB");
  // Columns 3 to 5 are passed over and keep their dots; the fill starts at column 6.
  EXPECT_EQ(cells(5, 1, 6), Text("AB...") + '\0');
  EXPECT_TRUE(attrs(5, 1, 2, 12));
  // A lone byte after a full segment is no header.
  draw(Text(1, '\0') + seg(12, "AB") + chr(14), 6);
  EXPECT_EQ(cells(6, 1, 3), Text("AB") + '\0');
  EXPECT_TRUE(attrs(6, 3, 78, 3));
}

TEST(CodedLineCharacters, AttributesAreDroppedAndTheCharactersKept) {
  // The fixture's seg is a protected member, out of reach of a plain TEST.
  const auto seg = [](int attr, std::string_view chars) {
    return chr(attr) + chr(static_cast<int>(chars.size())) + Text(chars);
  };
  struct Case {
    Text line, characters;
  };
  const std::vector<Case> cases = {
      {"", ""},
      {"plain \xC4 line", "plain \xC4 line"},  // a plain line is its characters
      {Text(1, '\0'), ""},
      {Text(1, '\0') + seg(3, "caf") + seg(112, "\x82") + seg(0x8F, " bright"), "caf\x82 bright"},
      {Text(1, '\0') + seg(10, "") + seg(4, "after an empty segment"), "after an empty segment"},
      {Text(1, '\0') + seg(3, std::string(100, 'w')),
       std::string(100, 'w')},                                           // not cut at column 80
      {Text(1, '\0') + seg(3, "AB") + chr(12) + chr(5) + "CD", "ABCD"},  // a short last segment
      {Text(1, '\0') + seg(3, "AB") + chr(14), "AB"},                    // a lone byte is no header
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.line));
    EXPECT_EQ(coded_line_characters(c.line), c.characters);
  }
}

}  // namespace
}  // namespace zarn::screen::test
