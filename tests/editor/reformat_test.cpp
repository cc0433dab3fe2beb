// Flow tests of paragraph reformatting (Ctrl-P): the joins, the pull of words, rows deleted when
// pulled up whole, the end of a paragraph, wrapping a long row, and the wrap beep.
#include "editor/reformat.h"

#include <gtest/gtest.h>

#include "tests/editor/editor_flow.h"

namespace zarn::editor::test {
namespace {

namespace scan = platform::scan;

const Text kCtrlP = chr(16);

TEST_F(EditorFlow, ReformatParagraph) {
  struct Case {
    const char* what;
    int right_margin;
    std::vector<Text> before;
    std::vector<Text> after;
    int bells;
  };
  const std::vector<Case> cases = {
      {"two blanks after a sentence, one after a word",
       80,
       {"One.", "Two words", "three?", "four", "", "next"},
       {seg(3, "One.  Two words three?  four"), "", "next"},
       0},
      {"one blank after other punctuation", 80, {"a,", "b;", "c"}, {seg(3, "a, b; c")}, 0},
      {"a word that does not fit starts the next row",
       20,
       {"aaaa", "bbbbbbbb cccccccc dddd"},
       {seg(3, "aaaa bbbbbbbb "), seg(3, "cccccccc dddd")},
       0},
      {"the paragraph ends at a row beginning with a blank",
       80,
       {"one", "two", "  three"},
       {seg(3, "one two"), "  three"},
       0},
      {"the first row below is pulled even when it begins with a blank",
       80,
       {"one", "  two", "three"},
       {seg(3, "one two three")},
       0},
      {"several blanks are kept", 80, {"x", "a   b"}, {seg(3, "x a   b")}, 0},
      {"attributes go with the words",
       80,
       {seg(112, "ab"), seg(3, "cd ") + more(10, "ef")},
       {seg(112, "ab") + more(3, " cd ") + more(10, "ef")},
       0},
      {"a row past the margin is wrapped first",
       20,
       {"aaaa bbbb cccc dddd eeee ffff"},
       {seg(3, "aaaa bbbb cccc dddd "), seg(3, "eeee ffff")},
       0},
      {"no break point within 20 columns: the wrap beep, nothing changes",
       20,
       {Text(30, 'a'), "b"},
       {Text(30, 'a'), "b"},
       1},
  };
  for (const Case& c : cases) {
    EditorHarness f;
    f.b.right_margin = c.right_margin;
    for (std::size_t i = 0; i < c.before.size(); ++i) f.b.pool[i + 1] = c.before[i];
    f.b.text_last = static_cast<int>(c.before.size());
    f.keys.push(kCtrlP);
    f.keys.check([&] { EXPECT_EQ(f.cursor_col(), 1) << c.what; });
    f.run();
    const int n = static_cast<int>(c.after.size());
    EXPECT_EQ(f.lines(1, n), c.after) << c.what;
    EXPECT_EQ(f.b.text_last, n) << c.what;
    EXPECT_EQ(f.b.pool[n + 1], "") << c.what;
    EXPECT_EQ(f.pf.sound.bells(), c.bells) << c.what;
  }
}

// The empty row below is deleted and nothing is joined; pressed again, Ctrl-P joins the next
// paragraph.
TEST_F(EditorFlow, ReformatDeletesAnEmptyRowBelowThenJoins) {
  b.pool[1] = "first";
  b.pool[3] = "second paragraph";
  b.pool[4] = "goes on";
  b.text_last = 4;
  keys.push(kCtrlP);
  keys.check([&] {
    EXPECT_EQ(row(3), "first");
    EXPECT_EQ(row(4), "second paragraph");
    EXPECT_EQ(b.text_last, 3);
    EXPECT_EQ(b.editor_state, 2);
  });
  keys.push(kCtrlP);
  keys.check([&] {
    EXPECT_EQ(row(3), "first second paragraph goes on");
    EXPECT_EQ(row(4), "");
  });
  run();
  EXPECT_EQ(b.pool[1], seg(3, "first second paragraph goes on"));
  EXPECT_EQ(b.text_last, 1);
}

// At the bottom row the page scrolls first, so that the row below can be pulled from; the cursor
// ends at the left margin of the last row worked on.
TEST_F(EditorFlow, ReformatOnTheBottomRowScrollsFirst) {
  set_lines(1, 19);
  b.pool[20] = "twenty";
  b.pool[21] = "and more words";
  b.pool[22] = "";
  b.pool[23] = "after";
  b.text_last = 23;
  b.right_margin = 20;
  for (int i = 0; i < 19; ++i) keys.key(scan::kDown);
  keys.key(scan::kEnd);
  keys.push(kCtrlP);
  keys.check([&] {
    EXPECT_EQ(b.edit_top, 3);
    EXPECT_EQ(cursor_row(), 21);
    EXPECT_EQ(cursor_col(), 1);
    EXPECT_EQ(row(20), "twenty and more");
    EXPECT_EQ(row(21), "words");
  });
  run();
  EXPECT_EQ(lines(20, 23),
            (std::vector<Text>{seg(3, "twenty and more "), seg(3, "words"), "", "after"}));
}

}  // namespace
}  // namespace zarn::editor::test
