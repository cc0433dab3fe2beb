/*
 * Checks inserting and deleting lines directly on a block of five short lines, comparing the
 * stored text and text_last after each call, with no display or key script.
 */
#include "editor/line_store.h"

#include <gtest/gtest.h>

#include "editor/editor.h"

namespace zarn::editor {
namespace {

struct LineStore : ::testing::Test {
  HandoverBlock b;
  LineStore() {
    b.pool[0] = "TOP";
    for (int i = 1; i <= 5; ++i) b.pool[i] = "L" + std::to_string(i);
    b.text_first = 1;
    b.text_last = 5;
  }
  // Brackets make empty lines visible, so a shifted or cleared line shows up in the comparison.
  std::string lines(int from, int to) const {
    std::string t;
    for (int i = from; i <= to; ++i) t += "[" + b.pool[i] + "]";
    return t;
  }
};

TEST_F(LineStore, InsertShiftsTheLinesDown) {
  EXPECT_TRUE(insert_lines(b, 2, 2));
  EXPECT_EQ(lines(1, 8), "[L1][][][L2][L3][L4][L5][]");
  EXPECT_EQ(b.text_last, 7);
  EXPECT_TRUE(insert_lines(b, 1, 0));
  EXPECT_EQ(lines(1, 8), "[L1][][][L2][L3][L4][L5][]");
  EXPECT_EQ(b.pool[0], "TOP");
}

TEST_F(LineStore, InsertNeedsEmptyLinesAtTheEnd) {
  b.pool[499] = "near the end";
  EXPECT_TRUE(insert_lines(b, 3, 1));
  // Text beyond text_last still counts: it blocks this insert, and the refusal leaves the single
  // blank line at 3 as it was.
  EXPECT_FALSE(insert_lines(b, 3, 2));  // line 499 moved to 500
  EXPECT_EQ(b.pool[500], "near the end");
  EXPECT_EQ(lines(1, 4), "[L1][L2][][L3]");
  // Lines past the store are not asked for: n is cut at line 500.
  b.pool[500].clear();
  b.text_last = 500;
  EXPECT_TRUE(insert_lines(b, 500, 3));
  EXPECT_EQ(b.text_last, 500);
}

TEST_F(LineStore, DeleteIsCutAtTheLastLine) {
  delete_lines(b, 2, 2);
  EXPECT_EQ(lines(1, 5), "[L1][L4][L5][][]");
  EXPECT_EQ(b.text_last, 3);
  // With text_last at 3, the count of 5 is cut to 1.
  delete_lines(b, 3, 5);  // only the last line goes
  EXPECT_EQ(lines(1, 4), "[L1][L4][][]");
  EXPECT_EQ(b.text_last, 2);
  delete_lines(b, 3, 1);  // below the last line: nothing
  EXPECT_EQ(b.text_last, 2);
  EXPECT_TRUE(b.pool[500].empty());
}

}  // namespace
}  // namespace zarn::editor
