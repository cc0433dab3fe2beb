// The resources compiled into the binary: every screen form and message line the programs draw is
// there, and leaves free the cells the programs fill. The cells are checked on a screen drawn from
// the coded lines, independently of the compiler's own checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>

#include "kernel/module_codes.h"
#include "screen/resource_notation.h"

namespace zarn::screen {
namespace {

// A cell with code 0 has not been drawn on or was filled at the end of a row; expect_blank()
// accepts it like a space.
struct Cell {
  int ch = 0, attr = 3;
};
using Screen = std::array<std::array<Cell, 81>, 26>;  // 1-based rows and columns

// Draws a coded line at (row, col) the way the screen does, fill included.
void draw(Screen& s, int row, int col, const Text& line) {
  // Codes above 127 would turn negative where char is signed, so bytes are read as unsigned.
  auto b = [&](std::size_t i) { return static_cast<unsigned char>(line[i]); };
  if (!line.empty() && line[0] != 0) {
    for (std::size_t i = 0; i < line.size() && col <= 80; ++i) s[row][col++] = {b(i), 3};
  } else {
    // p stands on the attribute of a segment, with its length next and its characters after that.
    // A line of a single 0 has no segments and goes straight to the fill.
    std::size_t p = 1;
    while (p + 1 < line.size() && col <= 80) {
      int attr = b(p), n = b(p + 1);
      // Cuts a segment at the right edge: with col 79 and n 5, two columns remain. The shortened n
      // also goes into p below, which does no harm because col is then 81 and the loop ends.
      if (col + n > 81) n = 81 - col;
      for (int k = 0; k < n; ++k) {
        std::size_t at = p + 2 + static_cast<std::size_t>(k);
        if (at < line.size()) s[row][col + k] = {b(at), attr};
      }
      col += n;
      p += static_cast<std::size_t>(n) + 2;
    }
  }
  // The rest of the row is overwritten too, so a short line wipes what stood to its right.
  for (; col <= 80; ++col) s[row][col] = {0, 3};
}

// Width in columns of a coded line.
int width(const Text& line) {
  if (line.empty()) return 0;
  if (line[0] != 0) return static_cast<int>(line.size());
  int w = 0;
  // Each step skips attribute, length and text. For 0, 3, 2, "ab", 10, 2, "cd" p goes from 1 to 5
  // to 9, and the width is 2 + 2 = 4.
  for (std::size_t p = 1; p + 1 < line.size(); p += static_cast<unsigned char>(line[p + 1]) + 2u)
    w += static_cast<unsigned char>(line[p + 1]);
  return w;
}

struct Spot {
  int row, col, len;
};

// The spots index the screen directly, so they must lie within rows 1 to 25 and columns 1 to 80.
void expect_blank(const Screen& s, const std::string& what, const std::vector<Spot>& spots) {
  for (const Spot& f : spots)
    for (int c = f.col; c < f.col + f.len; ++c)
      EXPECT_TRUE(s[f.row][c].ch == 0 || s[f.row][c].ch == ' ')
          << what << ": row " << f.row << ", column " << c << " holds code " << s[f.row][c].ch;
}

// The field is recorded with @field (so the source documents it).
void expect_recorded(const std::vector<ResourceField>& fields, const std::string& what,
                     const Spot& f) {
  // Row, column and length must all match exactly. A recorded field that merely covers the spot
  // does not count, and its name is not compared.
  bool found = false;
  for (const ResourceField& r : fields) found |= r.row == f.row && r.col == f.col && r.len == f.len;
  EXPECT_TRUE(found) << what << ": no @field " << f.row << " " << f.col << " " << f.len;
}

const ResourceSet& resources() {
  // Compiled once, on first use, and shared by the tests. If the resources are refused, the error
  // is reported in the test that asked first, and the empty set returned then is what later tests
  // get.
  static const ResourceSet set = [] {
    try {
      return compile_embedded_resources();
    } catch (const ResourceError& e) {
      ADD_FAILURE() << e.what();
      return ResourceSet();
    }
  }();
  return set;
}

struct FormCase {
  const char* name;
  int start, last;  // the first row and the last row the form may draw
  std::vector<Spot> fields;
};

// Lists the cells the programs fill in each form, as row, column and length. Repeated rows are
// generated: k from 1 to 12 gives rows 8 to 19 in the first loop, and 20 + 4 * j gives the twelve
// columns 20 to 64 further down.
std::vector<FormCase> form_cases() {
  std::vector<Spot> app, imex, print, env1, env2;
  for (int k = 1; k <= 12; ++k)
    app.insert(app.end(), {{k + 7, 3, 8}, {k + 7, 15, 1}, {k + 7, 23, 53}});
  for (int r = 7; r <= 9; ++r) imex.push_back({r, 16, 3});
  for (int r = 10; r <= 17; ++r) imex.push_back({r, 19, 3});
  imex.insert(imex.end(), {{13, 39, 3}, {13, 46, 3}, {19, 35, 27}});
  print = {{3, 10, 65}, {5, 18, 60}, {12, 61, 3}, {12, 68, 3}, {13, 22, 2}, {14, 24, 2},
           {15, 24, 2}, {16, 25, 2}, {17, 17, 1}, {18, 30, 2}, {18, 36, 4}, {20, 7, 1}};
  for (int r = 9; r <= 11; ++r) print.push_back({r, 3, 3});
  for (int r = 9; r <= 15; ++r) print.push_back({r, 42, 3});
  for (int k = 1; k <= 9; ++k)
    env1.insert(env1.end(), {{8 + k, 2, 12}, {8 + k, 16, 50}, {8 + k, 73, 1}});
  env2 = {{4, 21, 12}, {4, 79, 1}, {5, 21, 50}, {23, 18, 3}, {23, 29, 1}, {23, 57, 3}, {23, 67, 1}};
  for (int r = 8; r <= 11; ++r)
    for (int c : {33, 37, 41, 45, 49, 53}) env2.push_back({r, c, 3});
  for (int r = 14; r <= 20; ++r) {
    env2.push_back({r, 2, 12});
    for (int j = 0; j < 12; ++j) env2.push_back({r, 20 + 4 * j, 3});
    env2.push_back({r, 74, 3});
  }
  // The values are name, first row, last row allowed and fields. The MENU1 field is on row 1,
  // above the form's first row, so for it the @field record is the check that matters.
  return {
      {"MENU1-M", 3, 22, {{1, 25, 41}}},
      {"MENU1-C", 3, 22, {{1, 25, 41}}},
      {"MOUNT", 4, 23, {}},
      {"APPLICATION", 3, 23, app},
      {"IM/EXPORT", 3, 20, imex},
      {"PRINT-M", 3, 21, print},
      {"PRINT-C", 3, 21, print},
      {"ENVIRONMENT1", 2, 23, env1},
      {"ENVIRONMENT2", 2, 23, env2},
      {"REORG", 1, 23, {{10, 24, 10}, {10, 44, 1}, {17, 39, 7}}},
  };
}

TEST(ResourcesContent, EveryFormIsThereAndLeavesItsFieldsFree) {
  const ResourceSet& set = resources();
  for (const FormCase& fc : form_cases()) {
    const ResourceText* t = set.find(kFormKind, fc.name);
    ASSERT_NE(t, nullptr) << fc.name;
    EXPECT_EQ(t->start_row, fc.start) << fc.name;
    const auto& lines = t->text.lines;
    EXPECT_FALSE(lines.empty()) << fc.name;
    // A form of 20 lines from row 3 ends on row 3 + 20 - 1 = 22.
    EXPECT_LE(fc.start + static_cast<int>(lines.size()) - 1, fc.last)
        << fc.name << " draws on rows it must leave";
    // Each form gets an empty screen, so nothing left by the one before can cover a field.
    Screen s{};
    for (std::size_t i = 0; i < lines.size(); ++i)
      draw(s, fc.start + static_cast<int>(i), 1, lines[i]);
    expect_blank(s, fc.name, fc.fields);
    for (const Spot& f : fc.fields) expect_recorded(t->fields, fc.name, f);
  }
}

// A run of consecutive messages drawn on consecutive rows from the same column, with the cells
// that must stay free once all of them are drawn.
struct MessageCase {
  int first, last;  // message numbers
  int row, col;     // where the first of them is drawn
  std::vector<Spot> fields;
};

std::vector<MessageCase> message_cases() {
  std::vector<Spot> area = {{13, 41, 1}, {14, 57, 14}}, state, altrow;
  for (int c : {6, 21, 36, 51, 66}) area.insert(area.end(), {{16, c, 12}, {19, c, 12}});
  for (int r : {5, 7, 9, 11, 13}) state.insert(state.end(), {{r, 35, 12}, {r, 52, 2}, {r, 59, 12}});
  state.insert(state.end(), {{17, 36, 10}, {17, 60, 10}, {21, 29, 12}, {21, 47, 12}, {21, 65, 12}});
  // Twelve single cells on row 25, in columns 20, 25 and so on up to 75.
  for (int k = 1; k <= 12; ++k) altrow.push_back({25, 15 + 5 * k, 1});
  return {
      {1, 1, 24, 1, {}},
      {2, 2, 24, 1, {}},
      {4, 4, 23, 1, {{23, 10, 10}, {23, 60, 8}}},
      {5, 5, 21, 5, {{21, 2, 1}}},
      {6, 6, 21, 5, {{21, 2, 1}}},
      {7, 7, 22, 5, {{22, 2, 1}}},
      {10, 11, 24, 1, {}},
      {13, 14, 24, 1, {}},
      {16, 17, 24, 1, {}},
      {19, 20, 24, 1, {}},
      {31, 40, 13, 1, area},
      {41, 60, 3, 1, state},
      {61, 61, 5, 12, {}},
      {67, 67, 5, 12, {}},
      {62, 64, 6, 12, {{7, 21, 12}}},
      {65, 65, 19, 12, {}},
      {66, 66, 21, 12, {}},
      {76, 77, 24, 1, altrow},
      {79, 80, 24, 1, {}},
      {81, 84, 3, 1, {{5, 3, 76}}},
      {86, 89, 3, 1, {}},
      {91, 94, 7, 1, {}},
  };
}

TEST(ResourcesContent, EveryMessageLineInUseIsThereAndLeavesItsFieldsFree) {
  const ResourceSet& set = resources();
  const std::vector<Text> lines = set.message_lines();
  ASSERT_EQ(lines.size(), 121u);
  // Message 3 is in use but has no place in the table: its characters serve as key values and have
  // a test of their own below.
  std::set<int> used = {3};
  for (const MessageCase& mc : message_cases()) {
    Screen s{};
    std::vector<ResourceField> recorded;
    for (int n = mc.first; n <= mc.last; ++n) {
      used.insert(n);
      const Text& line = lines[static_cast<std::size_t>(n)];
      EXPECT_FALSE(line.empty()) << "message line " << n;
      // The columns to the left of the message count too: one drawn at column 5 may be at most 76
      // wide.
      EXPECT_LE(mc.col - 1 + width(line), 80) << "message line " << n;
      EXPECT_EQ(set.messages[static_cast<std::size_t>(n)].column, mc.col) << "message line " << n;
      // The row advances with the number, so messages 41 to 60 fill rows 3 to 22.
      draw(s, mc.row + n - mc.first, mc.col, line);
      const auto& f = set.messages[static_cast<std::size_t>(n)].fields;
      recorded.insert(recorded.end(), f.begin(), f.end());
    }
    std::string what = "message lines " + std::to_string(mc.first) + "-" + std::to_string(mc.last);
    expect_blank(s, what, mc.fields);
    for (const Spot& f : mc.fields) {
      if (f.col < mc.col) continue;  // left of the line: the program's answer cell
      expect_recorded(recorded, what, f);
    }
  }
  // The reverse check: a number outside the table must be empty, so a new message has to be
  // entered in message_cases() as well.
  for (int n = 0; n < 121; ++n) {
    if (used.count(n)) continue;
    EXPECT_EQ(lines[static_cast<std::size_t>(n)], "") << "message line " << n << " is not in use";
  }
}

TEST(ResourcesContent, PickListBoxIsAsWideAsItsItems) {
  // The items and the prompt row are 46 columns from column 12; the box lines match them.
  const std::vector<Text> lines = resources().message_lines();
  for (int n = 61; n <= 67; ++n)
    EXPECT_EQ(width(lines[static_cast<std::size_t>(n)]), 46) << "message line " << n;
}

TEST(ResourcesContent, DefaultAlternateKeysAreTwelveTypableCharacters) {
  const Text line = resources().message_lines()[3];
  ASSERT_FALSE(line.empty());
  // In a coded line the attribute and length bytes would be mixed in with the keys.
  ASSERT_NE(line[0], '\0') << "must be a plain line: its bytes are the key values";
  // The keys begin at the fourth character, and exactly 12 must follow to the end of the line.
  Text keys = line.substr(3);
  ASSERT_EQ(keys.size(), 12u);
  for (unsigned char c : keys) {
    // Leaves out control codes, the space, 127, and 255, which looks like a blank in the PC
    // character set.
    EXPECT_TRUE(c > 32 && c != 127 && c != 255) << "code " << int(c);
    EXPECT_TRUE(c != 26) << "code 26 ends a DOS text file";
  }
}

// Every attribute of a coded line (a plain line is all attribute 3).
std::set<int> attributes(const Text& line) {
  // An empty line counts as plain. A line of a single 0 has no segments and so gives an empty set.
  if (line.empty() || line[0] != 0) return {3};
  std::set<int> out;
  for (std::size_t p = 1; p + 1 < line.size(); p += static_cast<unsigned char>(line[p + 1]) + 2u)
    out.insert(static_cast<unsigned char>(line[p]));
  return out;
}

// The mask 0x77 drops the intensity and blink bits, leaving the foreground and background colours.
// 8 and 136 both become 0 and are invisible, while 1 stays 1.
TEST(ResourcesContent, WhatAMonochromeDisplayShowsIsVisibleThere) {
  // A monochrome adapter shows nothing for foreground and background 0 (attributes 0, 8, 128, 136).
  // Only the -C forms are drawn on colour displays alone.
  auto visible_on_mono = [](int a) { return (a & 0x77) != 0; };
  const ResourceSet& set = resources();
  for (const ResourceText& t : set.texts) {
    // The length is tested first because size() - 2 would wrap round for a name shorter than two
    // characters.
    if (t.text.kind == kFormKind && t.text.name.size() > 2 &&
        t.text.name.substr(t.text.name.size() - 2) == "-C")
      continue;
    for (const Text& line : t.text.lines)
      for (int a : attributes(line))
        EXPECT_TRUE(visible_on_mono(a)) << t.text.name << ": attribute " << a;
  }
  for (int n = 1; n < kMessageLines; ++n)
    for (int a : attributes(set.messages[static_cast<std::size_t>(n)].line))
      EXPECT_TRUE(visible_on_mono(a)) << "message line " << n << ": attribute " << a;
}

// The characters of a text's lines, one line each ("\n" between), without attributes.
std::string characters(const std::vector<Text>& lines) {
  std::string out;
  for (const Text& line : lines) {
    if (line.empty() || line[0] != 0) {
      out += line;
    } else {
      for (std::size_t p = 1; p + 1 < line.size();
           p += static_cast<unsigned char>(line[p + 1]) + 2u)
        out += line.substr(p + 2, static_cast<unsigned char>(line[p + 1]));
    }
    out += '\n';
  }
  return out;
}

// Field entry takes the first Esc after a change as "undo": every help text and hint of a screen
// of fields that names Esc says so, beside what Esc does otherwise.
TEST(ResourcesContent, EscInAFieldSaysThatItFirstUndoesAChange) {
  const ResourceSet& set = resources();
  auto says_undo = [](const std::string& t) {
    return t.find("undo") != std::string::npos || t.find("old value back") != std::string::npos ||
           t.find("old one back") != std::string::npos;
  };
  for (const char* topic :
       {"STATEofMIND", "CATopVAL",     "DateRange", "MatchingText", "CATEGORY",    "CONTENT",
        "APPLICATION", "INSERT",       "DELETE",    "SAVE",         "FILENAME",    "FIELD-KEYS",
        "P.TITLE",     "P.OPTIONS",    "P.COMMAND", "IE.OPTIONS",   "ENVIRONMENT", "TOPofFORM",
        "DESCRIPTION", "E.ATTRIBUTES", "COMMANDS",  "CMD-SEQUENCE", "CHAR-SET"}) {
    const ResourceText* t = set.find(kHelpKind, topic);
    ASSERT_NE(t, nullptr) << topic;
    EXPECT_TRUE(says_undo(characters(t->text.lines))) << topic;
  }
  EXPECT_TRUE(says_undo(characters({set.messages[line::kStateOfMindFormLast].line})));
  for (const char* form : {"APPLICATION", "ENVIRONMENT2"}) {
    const ResourceText* f = set.find(kFormKind, form);
    ASSERT_NE(f, nullptr) << form;
    EXPECT_TRUE(says_undo(characters(f->text.lines))) << form;
  }
}

// The editor's first help page, which says that typing overwrites and Backspace erases nothing,
// names the way back beside them: Ctrl-R.
TEST(ResourcesContent, TheEditorsFirstHelpPageNamesCtrlR) {
  const ResourceText* t = resources().find(kHelpKind, "SCREEN-EDIT");
  ASSERT_NE(t, nullptr);
  const std::vector<Text> first_page(
      t->text.lines.begin(),
      t->text.lines.begin() + std::min<std::size_t>(kHelpPageLines, t->text.lines.size()));
  const std::string page = characters(first_page);
  const auto overwrites = page.find("Typing overwrites");
  ASSERT_NE(overwrites, std::string::npos);
  EXPECT_NE(page.substr(overwrites, 200).find("Ctrl-R"), std::string::npos);
  const auto backspace = page.find("Backspace");
  ASSERT_NE(backspace, std::string::npos);
  EXPECT_NE(page.substr(backspace, 120).find("Ctrl-R"), std::string::npos);
}

// The application menu shows each slot's description from column 23, one blank after the
// frame's column line, so that a description does not seem to begin with blanks.
TEST(ResourcesContent, TheDescriptionColumnStartsRightAfterItsFrameLine) {
  const ResourceText* t = resources().find(kFormKind, "APPLICATION");
  ASSERT_NE(t, nullptr);
  Screen s{};
  for (std::size_t i = 0; i < t->text.lines.size(); ++i)
    draw(s, t->start_row + static_cast<int>(i), 1, t->text.lines[i]);
  constexpr int kVerticalLine = 179, kDescriptionCol = 23;
  for (int row = 8; row <= 19; ++row) {
    EXPECT_EQ(s[row][kDescriptionCol - 2].ch, kVerticalLine) << "row " << row;
    EXPECT_EQ(s[row][kDescriptionCol - 1].ch, ' ') << "row " << row;
  }
}

TEST(ResourcesContent, HelpTextsEndOnRow22AndEveryLineFits) {
  for (const ResourceText& t : resources().texts) {
    for (const Text& line : t.text.lines) EXPECT_LE(width(line), 80) << t.text.name;
    if (t.text.kind != kHelpKind) continue;
    // Pages are filled from row 3 to row 22, so a whole number of pages puts the last line, the
    // links, on row 22.
    EXPECT_EQ(t.text.lines.size() % kHelpPageLines, 0u) << t.text.name;
    EXPECT_FALSE(t.links.empty()) << t.text.name;
  }
  // Two calls must agree: the version may depend only on the embedded resources.
  EXPECT_EQ(embedded_resource_version(), embedded_resource_version());
}

}  // namespace
}  // namespace zarn::screen
