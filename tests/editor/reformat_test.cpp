// Flow tests of paragraph reformatting (Ctrl-P): the joins, the pull of words, rows deleted when
// pulled up whole, the end of a paragraph, wrapping a long row, and the wrap beep.
#include "editor/reformat.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/coded_text.h"
#include "editor/key_stand_ins.h"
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
    int left_margin = 1;
    int cursor_col = 1;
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
      {"the cursor left of the left margin: what was pulled goes from the row the rest starts",
       20,
       {"     first", "  ab cccccccccccc"},
       {seg(3, "     first ab "), seg(3, "    cccccccccccc")},
       0,
       5,
       1},
  };
  for (const Case& c : cases) {
    EditorHarness f;
    f.b.right_margin = c.right_margin;
    f.b.left_margin = c.left_margin;
    for (int col = 1; col < c.cursor_col; ++col) f.keys.key(scan::kRight);
    for (std::size_t i = 0; i < c.before.size(); ++i) f.b.pool[i + 1] = c.before[i];
    f.b.text_last = static_cast<int>(c.before.size());
    f.keys.push(kCtrlP);
    f.keys.check([&] { EXPECT_EQ(f.cursor_col(), c.left_margin) << c.what; });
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

// Margins 5 and 45 set with Ctrl-E, text typed left of the left margin on two rows: a row that
// holds text left of the pull column starts a paragraph of its own, so nothing of it is pulled,
// overwritten or run together.
TEST_F(EditorFlow, ReformatKeepsTextLeftOfThePullColumn) {
  const Text ctrl_e = chr(kCtrlMStandIn);
  for (int i = 0; i < 4; ++i) keys.key(scan::kRight);
  keys.push(ctrl_e);
  for (int i = 0; i < 40; ++i) keys.key(scan::kRight);
  keys.push(ctrl_e);
  keys.key(scan::kHome);
  keys.type("aaaa bbbb cccc dddd eeee ffff gggg hhhh iii");
  keys.key(scan::kDown);
  keys.key(scan::kEnd);
  keys.key(scan::kRight);
  keys.type("abc");
  keys.key(scan::kRight);
  keys.type("defg hijk");
  keys.key(scan::kUp);
  keys.key(scan::kHome);
  for (int i = 0; i < 4; ++i) keys.key(scan::kRight);
  keys.push(kCtrlP);
  keys.check([&] {
    EXPECT_EQ(b.left_margin, 5);
    EXPECT_EQ(b.right_margin, 45);
    EXPECT_EQ(row(3), "aaaa bbbb cccc dddd eeee ffff gggg hhhh iii");
    EXPECT_EQ(row(4), " abc defg hijk");
    EXPECT_EQ(cursor_col(), 5);
  });
  run();
}

// The words of a text in order, each line's characters split at blanks and NULs: a reformat may
// move words and break them after punctuation, never lose a character or run two words together.
std::vector<std::string> words_of(const std::vector<Text>& lines) {
  std::vector<std::string> words;
  for (const Text& line : lines) {
    std::string word;
    for (char ch : coded_line_characters(line)) {
      if (blank_cell(static_cast<unsigned char>(ch))) {
        if (!word.empty()) words.push_back(std::exchange(word, {}));
      } else {
        word += ch;
      }
    }
    if (!word.empty()) words.push_back(word);
  }
  return words;
}

// True when `after` is `before` with some words split after a punctuation mark.
bool same_words_or_split(const std::vector<std::string>& before,
                         const std::vector<std::string>& after) {
  std::size_t j = 0;
  for (const std::string& w : before) {
    std::string built;
    while (built.size() < w.size() && j < after.size()) {
      if (!built.empty() && std::string_view(".,?/!;:").find(built.back()) == std::string::npos)
        return false;
      built += after[j++];
    }
    if (built != w) return false;
  }
  return j == after.size();
}

// Random paragraphs with text left of the left margin, indented rows, empty rows, sentence ends
// and punctuation, margins anywhere and the cursor at or left of the left margin: whatever Ctrl-P
// does, every word is still there, in order and apart from its neighbours.
TEST(ReformatWords, NoCharacterAndNoWordBoundaryIsLost) {
  std::mt19937 rng(23);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const char* const ends[] = {"", "", "", ".", ",", "?", ";"};
  for (int round = 0; round < 400; ++round) {
    EditorHarness f;
    const int lm = pick(1, 12), rm = pick(lm + 15, 80);
    f.b.left_margin = lm;
    f.b.right_margin = rm;
    const int n = pick(2, 6);
    std::vector<Text> before;
    for (int i = 0; i < n; ++i) {
      Text line;
      if (pick(0, 5) > 0) {
        line = Text(static_cast<std::size_t>(pick(0, lm + 2)), ' ');
        for (int w = pick(1, 8); w > 0 && line.size() < 70; --w) {
          line += Text(static_cast<std::size_t>(pick(1, 9)), static_cast<char>('a' + pick(0, 25)));
          line += ends[pick(0, 6)];
          line += Text(static_cast<std::size_t>(pick(1, 2)), ' ');
        }
        line = line.substr(0, 80);
        while (!line.empty() && line.back() == ' ') line.pop_back();
      }
      before.push_back(line);
      f.b.pool[static_cast<std::size_t>(i + 1)] = line;
    }
    f.b.text_last = n;
    const int col = pick(1, lm);
    for (int c = 1; c < col; ++c) f.keys.key(scan::kRight);
    f.keys.push(kCtrlP);
    f.run();
    std::ostringstream what;
    what << "margins " << lm << "-" << rm << ", cursor column " << col << ", lines:";
    for (const Text& line : before) what << "\n[" << line << "]";
    what << "\nafter:";
    for (const Text& line : f.lines(1, f.b.text_last))
      what << "\n[" << coded_line_characters(line) << "]";
    EXPECT_TRUE(same_words_or_split(words_of(before), words_of(f.lines(1, f.b.text_last))))
        << what.str();
  }
}

}  // namespace
}  // namespace zarn::editor::test
