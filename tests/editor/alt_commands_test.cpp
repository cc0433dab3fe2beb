// Flow tests of the editor's Alt commands: the alternate key values, the attribute keys on colour
// and monochrome displays, the attribute lock, Alt-P, and the alternate-key screen of Alt-D.
#include "editor/commands.h"

#include <gtest/gtest.h>

#include "tests/editor/editor_flow.h"

namespace zarn::editor::test {
namespace {

namespace scan = platform::scan;
using platform::Sound;

constexpr int kAltP = 25, kAltI = 23, kAltF = 33, kAltC = 46, kAltD = 32, kAltK = 37;
constexpr int kAltR = 19, kAltU = 22, kAltG = 34, kAltB = 48, kAltT = 20, kAltH = 35, kAltN = 49;

TEST_F(EditorFlow, AltDigitsMinusAndEqualsTypeTheAlternateKeyValues) {
  keys.alt(scan::kAlt1);  // with the modifier reported
  for (int sc = scan::kAlt1 + 1; sc <= scan::kAltEquals; ++sc) keys.key(sc);
  run();
  EXPECT_EQ(b.pool[1], seg(3, "ABCDEFGHIJKL"));  // Alt-1 is value 1, Alt-= value 12
  EXPECT_EQ(tones().size(), 0u);
}

// Alt-C gives normal text until the cursor moves onto a character with another attribute, unless
// Alt-K locks the attribute.
TEST_F(EditorFlow, AltCThenTypingAndTheAttributeLock) {
  b.pool[1] = seg(112, "abcd");
  keys.key(kAltC);
  keys.type("XY");
  keys.key(kAltC);
  keys.key(kAltK);
  keys.check([&] {
    EXPECT_EQ(pf.display.char_at(1, 79), 26);
    EXPECT_EQ(pf.display.attr_at(1, 79), 6);
    EXPECT_EQ(pf.display.attr_at(1, 80), 3);
  });
  keys.type("ZW");
  keys.key(kAltK);
  keys.check([&] {
    EXPECT_EQ(pf.display.attr_at(1, 79), 0);
    EXPECT_FALSE(ed.attr_lock);
  });
  run();
  EXPECT_EQ(b.pool[1], seg(3, "X") + more(112, "Y") + more(3, "ZW"));
}

TEST_F(EditorFlow, AttributeKeys) {
  struct Case {
    const char* display_mode;
    int start, scan, want;
  };
  const std::vector<Case> cases = {
      {"C", 3, kAltR, 7},     {"C", 3, kAltG, 1},   {"C", 3, kAltB, 2},   {"C", 3, kAltT, 67},
      {"C", 3, kAltH, 35},    {"C", 3, kAltN, 19},  {"C", 3, kAltI, 11},  {"C", 3, kAltF, 131},
      {"C", 74, kAltC, 3},    {"M", 3, kAltR, 112}, {"M", 112, kAltR, 3}, {"M", 131, kAltR, 240},
      {"M", 3, kAltU, 1},     {"M", 1, kAltU, 3},   {"M", 112, kAltU, 1}, {"M", 10, kAltU, 9},
      {"M", 135, kAltU, 129}, {"M", 3, kAltI, 11},  {"M", 3, kAltG, 3},  // Alt-G: colour only
  };
  for (const Case& c : cases) {
    EditorHarness f;
    f.b.display_mode = c.display_mode;
    f.b.pool[1] = seg(c.start, "x");
    f.keys.key(c.scan);
    f.keys.check([&] {
      EXPECT_EQ(f.ed.cur_attr, c.want) << c.display_mode << " " << c.start << " " << c.scan;
      EXPECT_EQ(f.pf.display.attr_at(1, 80), c.want)
          << c.display_mode << " " << c.start << " " << c.scan;
    });
    f.run();
    const bool refused = c.want == c.start && c.scan != kAltC;
    const std::vector<Sound::Event> want_tones =
        refused ? std::vector<Sound::Event>{{500, 0.5}} : std::vector<Sound::Event>{};
    EXPECT_EQ(f.tones(), want_tones) << c.display_mode << " " << c.scan;
    if (!refused) {
      EXPECT_EQ(f.ed.saved_attr, c.want);
    }
  }
}

TEST_F(EditorFlow, AltPTypesTheCharacterUnderTheCursorAgain) {
  b.pool[1] = "abc";
  keys.key(kAltP);  // overstrike: written over itself, the cursor moves on
  keys.key(scan::kIns);
  keys.key(kAltP);  // insert: doubled
  run();
  EXPECT_EQ(b.pool[1], seg(3, "abbc"));
}

// ---- the alternate-key screen ----

TEST_F(EditorFlow, ReturnAtTheKeyQuestionLeavesTheAlternateKeyScreen) {
  b.pool[1] = "text";
  keys.key(scan::kRight);
  keys.key(scan::kRight);
  keys.key(kAltD);
  keys.check([&] {
    EXPECT_EQ(row(1).substr(0, 14), "Mode:<ALT DEF>");
    EXPECT_EQ(row(4), "ALTERNATE KEY VALUES:");
    EXPECT_EQ(pf.display.attr_at(4, 1), 1);
    EXPECT_EQ(row(6), Text(14, ' ') + "KEY 1" + Text(9, ' ') + "is ASC 65" + Text(5, ' ') + "'A'");
    EXPECT_EQ(row(17),
              Text(14, ' ') + "KEY 12" + Text(8, ' ') + "is ASC 76" + Text(5, ' ') + "'L'");
    EXPECT_EQ(row(19), "Enter key to change (1 to 12 or RETURN)...");
    EXPECT_EQ(row(3), "");
    EXPECT_EQ(row(23), "");
    EXPECT_EQ(cursor_row(), 19);
    EXPECT_EQ(cursor_col(), 44);
  });
  keys.type("\r");
  keys.check([&] {
    EXPECT_EQ(row(1).substr(0, 14), "Mode:<EDIT>   ");
    EXPECT_EQ(row(3), "text");
    EXPECT_EQ(pf.display.char_at(23, 80), 17);
    EXPECT_EQ(row(24), "");
    EXPECT_EQ(cursor_row(), 3);
    EXPECT_EQ(cursor_col(), 3);
  });
  run();
  EXPECT_EQ(b.alt_keys, "ABCDEFGHIJKL");
}

TEST_F(EditorFlow, AlternateKeySetThroughTheChart) {
  keys.key(kAltD);
  keys.type("3\r");
  keys.check([&] {
    EXPECT_EQ(row(20), "Enter ASCII value for key or RETURN .....");
    EXPECT_EQ(cursor_col(), 43);
  });
  keys.type("\r");  // the chart of codes 1-6, 14-27 and 128-255, and the question again below it
  keys.check([&] {
    EXPECT_EQ(pf.display.row_text(6).substr(0, 12), Text(" 1 \x01   2 \x02  "));
    EXPECT_NE(pf.display.row_text(6).find(" 14 \x0e  "), std::string::npos);
    EXPECT_NE(pf.display.row_text(20).find(" 255 \xff"), std::string::npos);
    EXPECT_EQ(pf.display.row_text(6).find(" 7 "), std::string::npos);
    EXPECT_EQ(row(21), "Enter ASCII value for key or RETURN .....");
    EXPECT_EQ(cursor_row(), 21);
  });
  keys.type("196\r");
  keys.check([&] {
    EXPECT_EQ(row(8).substr(28, 10), "is ASC 196");
    EXPECT_EQ(pf.display.row_text(8).substr(42, 3), "'\xc4'");
  });
  keys.type("\r");
  // The new value is on row 25 while Alt is held, and Alt-3 types it in the current attribute.
  keys.push_modifiers({.known = true, .alt = true});
  keys.pause();
  keys.check([&] { EXPECT_EQ(pf.display.char_at(25, 30), 196); });
  keys.key(kAltU);
  keys.key(scan::kAlt1 + 2);
  keys.push_modifiers({});
  run();
  EXPECT_EQ(b.alt_keys,
            "AB\xc4"
            "DEFGHIJKL");
  EXPECT_EQ(b.pool[1], seg(1, "\xc4"));
}

// 255 is refused like an empty answer: the first time the chart shows, the second time the list
// comes back unchanged. An answer that is not a number is asked for again.
TEST_F(EditorFlow, AlternateKeyValue255IsRefused) {
  keys.key(kAltD);
  keys.type("x\r");
  keys.check([&] {
    EXPECT_EQ(row(20), "?Redo from start");
    EXPECT_EQ(row(19), "Enter key to change (1 to 12 or RETURN)...");
    EXPECT_EQ(cursor_col(), 44);
  });
  keys.type("3\r255\r");
  keys.check([&] { EXPECT_EQ(pf.display.row_text(6).substr(0, 4), " 1 \x01"); });
  keys.type("255\r");
  keys.check([&] {
    EXPECT_EQ(row(8).substr(28, 9), "is ASC 67");
    EXPECT_EQ(cursor_row(), 19);
  });
  keys.type("\r");
  run();
  EXPECT_EQ(b.alt_keys, "ABCDEFGHIJKL");
}

}  // namespace
}  // namespace zarn::editor::test
