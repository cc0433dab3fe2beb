// Flow tests of the editor's Ctrl commands: the line-count prompt with Insert and Delete lines,
// margins and tab stops, the modes, row and word commands, page jumps, and the messages they
// leave on rows 24-25.
#include "editor/commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/editor/editor_flow.h"

namespace zarn::editor::test {
namespace {

namespace fs = std::filesystem;
namespace scan = platform::scan;
using platform::Modifiers;
using platform::Sound;

constexpr int kCtrlI = 9, kCtrlM = 13;
// Ctrl with a letter as a terminal without modifier reports sends it.
Text ctrl_letter(char letter) { return chr(letter - 64); }

TEST_F(EditorFlow, LineCountPromptMarksTheLineAndOffersTheLastCount) {
  set_lines(1, 5);
  keys.key(scan::kDown);
  keys.ctrl(chr(kCtrlI));  // Ctrl-I, told apart from Tab by the keyboard
  keys.check([&] {
    EXPECT_EQ(row(24), "INSERT:  How many lines?");
    EXPECT_EQ(pf.display.char_at(4, 1), '*');
    EXPECT_EQ(pf.display.attr_at(4, 1), 143);  // blinking bright white
    EXPECT_EQ(cursor_row(), 24);
    EXPECT_EQ(cursor_col(), 26);
  });
  keys.type("2\r");
  keys.check([&] {
    EXPECT_EQ(row(4), "");
    EXPECT_EQ(row(6), "line 2");
    EXPECT_EQ(cursor_row(), 4);
  });
  keys.push(ctrl_letter('D'));
  keys.check([&] {
    EXPECT_EQ(row(24), "DELETE:  How many lines? 2");  // the last answer is offered
    EXPECT_EQ(pf.display.attr_at(24, 26), 112);
  });
  keys.push(chr(27));  // Esc leaves the prompt: nothing is deleted and the mark goes
  keys.check([&] {
    EXPECT_EQ(row(4), "");
    EXPECT_EQ(pf.display.char_at(4, 1), 0);
  });
  keys.push(ctrl_letter('S'));
  keys.check([&] { EXPECT_EQ(row(24), "SAVE:  How many lines?   2"); });  // the field stays at 26
  keys.push(chr(27));
  run();
  EXPECT_EQ(lines(1, 8),
            (std::vector<Text>{"line 1", "", "", "line 2", "line 3", "line 4", "line 5", ""}));
  EXPECT_EQ(b.text_last, 7);
  EXPECT_EQ(tones().size(), 0u);
}

TEST_F(EditorFlow, InsertAndDeleteLines) {
  struct Case {
    char command;
    int line;
    std::string answer;
    std::vector<Text> want;
  };
  const std::vector<Text> five = {"line 1", "line 2", "line 3", "line 4", "line 5"};
  const std::vector<Case> cases = {
      {'N', 2, "2", {"line 1", "", "", "line 2", "line 3", "line 4", "line 5"}},  // Ctrl-I
      {'N', 3, "0", five},  // changes nothing, but counts as a change
      {'D', 2, "2", {"line 1", "line 4", "line 5"}},
      {'D', 5, "5", {"line 1", "line 2", "line 3", "line 4"}},  // cut to the last line
      {'D', 5, "-3", five},
  };
  for (const Case& c : cases) {
    EditorHarness f;
    f.set_lines(1, 5);
    for (int i = 1; i < c.line; ++i) f.keys.key(scan::kDown);
    f.keys.push(ctrl_letter(c.command));
    f.keys.type(c.answer + "\r");
    f.keys.check([&] {
      EXPECT_EQ(f.row(c.line + 2),
                c.want.size() >= static_cast<std::size_t>(c.line) ? c.want[c.line - 1] : "")
          << c.command << c.answer;
    });
    f.run();
    const int n = static_cast<int>(c.want.size());
    EXPECT_EQ(f.lines(1, n), c.want) << c.command << c.answer;
    EXPECT_EQ(f.b.text_last, n) << c.command << c.answer;
    EXPECT_TRUE(f.lines(n + 1, 8) == std::vector<Text>(static_cast<std::size_t>(8 - n), Text()));
    EXPECT_EQ(f.b.editor_state, 2) << c.command << c.answer;
  }
}

TEST_F(EditorFlow, InsertWithoutRoomRingsAndAsksAgain) {
  set_lines(1, 3);
  b.pool[500] = "the end";
  b.text_last = 500;
  keys.key(scan::kDown);
  keys.push(ctrl_letter('N'));  // the stand-in for Ctrl-I
  keys.type("1\r");
  keys.check([&] {
    EXPECT_EQ(pf.sound.bells(), 1);
    EXPECT_EQ(row(24), "INSERT:  How many lines? 1");
    EXPECT_EQ(cursor_col(), 26);
  });
  keys.push(chr(27));
  run();
  EXPECT_EQ(lines(1, 4), (std::vector<Text>{"line 1", "line 2", "line 3", ""}));
  EXPECT_EQ(b.pool[500], "the end");
  EXPECT_EQ(b.editor_state, 0);
}

TEST_F(EditorFlow, CtrlMSetsTheLeftMarginUpToColumn40AndTheRightOneFrom41) {
  for (int i = 0; i < 4; ++i) keys.push(chr(9));  // Tab to column 40
  keys.ctrl(chr(kCtrlM));
  keys.check([&] {
    EXPECT_EQ(b.left_margin, 40);
    EXPECT_EQ(pf.display.char_at(23, 40), 24);  // the tab stop there is drawn over the margin
    EXPECT_EQ(pf.display.row_text(23).substr(0, 9), Text(9, '='));
    EXPECT_EQ(pf.display.char_at(23, 39), '=');
  });
  keys.key(scan::kRight);
  keys.push(ctrl_letter('E'));  // the stand-in for Ctrl-M
  keys.check([&] {
    EXPECT_EQ(b.right_margin, 41);
    EXPECT_EQ(b.left_margin, 40);
    EXPECT_EQ(pf.display.char_at(23, 41), 17);
    EXPECT_EQ(pf.display.char_at(23, 42), '=');
    EXPECT_EQ(pf.display.char_at(23, 80), '=');
  });
  keys.push(chr(13));  // Return goes to the new left margin
  keys.check([&] { EXPECT_EQ(cursor_col(), 40); });
  run();
  EXPECT_EQ(tones().size(), 0u);
}

TEST_F(EditorFlow, CtrlTTwiceLeavesTheTabStopsAsTheyWere) {
  const Text stops = b.tab_stops;
  keys.push(chr(9));
  for (int i = 0; i < 5; ++i) keys.key(scan::kRight);
  keys.push(ctrl_letter('T'));
  keys.check([&] {
    EXPECT_EQ(b.tab_stops, (Text{10, 15, 20, 30, 40, 50, 60, 70}));
    EXPECT_EQ(pf.display.char_at(23, 15), 24);
  });
  keys.push(ctrl_letter('T'));
  keys.check([&] {
    EXPECT_EQ(b.tab_stops, stops);
    EXPECT_EQ(pf.display.char_at(23, 15), '-');
  });
  run();
}

// Ctrl-T is not held to the twelve stops a saved text keeps: the ruler and Tab use them all.
TEST_F(EditorFlow, MoreThanTwelveTabStops) {
  for (int col = 1, stop = 5; stop <= 55; stop += 10) {
    for (; col < stop; ++col) keys.key(scan::kRight);
    keys.push(ctrl_letter('T'));
  }
  keys.key(scan::kHome);
  const Text want = {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 70};
  keys.check([&] {
    EXPECT_EQ(b.tab_stops, want);
    for (char stop : want) EXPECT_EQ(pf.display.char_at(23, stop), 24) << int(stop);
  });
  for (char stop : want) {
    keys.push(chr(9));
    keys.check([&, stop] { EXPECT_EQ(cursor_col(), stop); });
  }
  run();
}

TEST_F(EditorFlow, CtrlWAndCtrlKSwitchTheModes) {
  b.right_margin = 10;
  keys.push(ctrl_letter('W'));
  keys.check([&] {
    EXPECT_EQ(b.edit_mode, "A");
    EXPECT_EQ(pf.display.char_at(1, 80), 'a');
  });
  keys.type("abcdefghijkl");  // no wrap in mode "A"
  keys.push(ctrl_letter('K'));
  keys.check([&] {
    EXPECT_EQ(row(1).substr(0, 14), "Mode:<INSERT> ");
    EXPECT_EQ(pf.display.cursor_shape_start(), 2);
    EXPECT_EQ(pf.display.cursor_shape_end(), 11);
  });
  keys.key(scan::kHome);
  keys.type("X");  // inserted, and insert mode outlasts the command key Home
  keys.push(ctrl_letter('K'));
  keys.check([&] {
    EXPECT_EQ(row(1).substr(0, 14), "Mode:<EDIT>   ");
    EXPECT_EQ(pf.display.cursor_shape_start(), 12);
    EXPECT_EQ(pf.display.cursor_shape_end(), 13);
  });
  keys.type("Y");
  keys.push(ctrl_letter('W'));
  keys.check([&] { EXPECT_EQ(pf.display.char_at(1, 80), 'w'); });
  run();
  EXPECT_EQ(b.pool[1], seg(3, "XYbcdefghijkl"));
  EXPECT_EQ(b.edit_mode, "W");
}

TEST_F(EditorFlow, CtrlEndRestoreAndSplit) {
  b.pool[1] = "hello world";
  b.pool[2] = "second";
  b.text_last = 2;
  for (int i = 0; i < 5; ++i) keys.key(scan::kRight);
  keys.key(scan::kCtrlEnd);
  keys.check([&] {
    EXPECT_EQ(row(3), "hello");
    EXPECT_EQ(b.editor_state, 1);
  });
  keys.push(ctrl_letter('R'));  // the row as stored
  keys.check([&] {
    EXPECT_EQ(row(3), "hello world");
    EXPECT_EQ(cursor_col(), 6);
  });
  keys.push(ctrl_letter('C'));  // split at the cursor, which stays
  keys.check([&] {
    EXPECT_EQ(row(3), "hello");
    EXPECT_EQ(row(4), " world");
    EXPECT_EQ(row(5), "second");
    EXPECT_EQ(cursor_row(), 3);
    EXPECT_EQ(cursor_col(), 6);
  });
  run();
  EXPECT_EQ(lines(1, 3), (std::vector<Text>{seg(3, "hello"), seg(3, " world"), "second"}));
  EXPECT_EQ(b.text_last, 3);
}

TEST_F(EditorFlow, CtrlRightAndCtrlLeftMoveByWords) {
  b.pool[1] = "one  two three";
  b.pool[2] = Text(79, ' ') + "x";
  b.text_last = 2;
  struct Step {
    int key, col;
    bool tone;
  };
  const std::vector<Step> steps = {
      {scan::kCtrlRight, 6, false}, {scan::kCtrlRight, 10, false}, {scan::kCtrlRight, 80, true},
      {scan::kCtrlLeft, 10, false}, {scan::kCtrlLeft, 6, false},   {scan::kCtrlLeft, 1, false},
      {scan::kCtrlLeft, 1, true},
  };
  for (const Step& s : steps) {
    keys.key(s.key);
    keys.check([&, s] { EXPECT_EQ(cursor_col(), s.col) << s.key; });
  }
  keys.key(scan::kDown);
  keys.key(scan::kCtrlRight);  // a word at column 80 is reached without a tone
  keys.check([&] { EXPECT_EQ(cursor_col(), 80); });
  run();
  EXPECT_EQ(tones(), (std::vector<Sound::Event>{{400, 0.5}, {400, 0.5}}));
}

TEST_F(EditorFlow, CtrlPgUpAndCtrlPgDnJumpToTheEnds) {
  set_lines(1, 70);
  keys.key(scan::kCtrlPgDn);
  keys.check([&] {
    EXPECT_EQ(b.edit_top, 51);
    EXPECT_EQ(row(22), "line 70");
    EXPECT_EQ(row(1).substr(44, 12), "Page 3 of 4 ");
  });
  keys.key(scan::kCtrlPgUp);
  keys.check([&] {
    EXPECT_EQ(b.edit_top, 1);
    EXPECT_EQ(row(3), "line 1");
  });
  run();
  // A short text: the last page is the first.
  EditorHarness f;
  f.set_lines(1, 10);
  f.keys.key(scan::kCtrlPgDn);
  f.run();
  EXPECT_EQ(f.b.edit_top, 1);
}

// The three ways a keyboard tells of Ctrl: it reports Ctrl pressed and released (kitty
// protocol); it names Ctrl only in the sequence of the key (tmux extended keys); or it says
// nothing and the control character tells (a legacy terminal).
enum class CtrlReports { PressAndRelease, WithTheKey, None };

struct CtrlKeyboard {
  platform::ScriptKeyboard& keys;
  CtrlReports reports;
  // Ctrl with a letter; with press and release reports Ctrl stays held after it.
  void press(char letter) {
    switch (reports) {
      case CtrlReports::PressAndRelease:
        keys.push_modifiers({.known = true, .ctrl = true});
        keys.push(ctrl_letter(letter));
        break;
      case CtrlReports::WithTheKey: keys.ctrl(ctrl_letter(letter)); break;
      case CtrlReports::None: keys.push(ctrl_letter(letter)); break;
    }
  }
  void release() {
    if (reports == CtrlReports::PressAndRelease) keys.push_modifiers({.known = true});
  }
};

// A Ctrl command's message on rows 24-25 stays until the next key, whether Ctrl is still held,
// let go, or let go to answer the command's prompt; the next key takes it away.
TEST(CtrlMessages, StayUntilTheNextKeyOnEveryKeyboard) {
  for (const CtrlReports reports :
       {CtrlReports::PressAndRelease, CtrlReports::WithTheKey, CtrlReports::None}) {
    SCOPED_TRACE(static_cast<int>(reports));
    EditorHarness f;
    CtrlKeyboard ctrl{f.keys, reports};
    f.pf.memory.set_free_bytes(30000);
    { std::ofstream(f.pf.dos.resolve("NOTES.TXT")) << "a line\r\n"; }
    const auto message_stays = [&](const std::string& row24, const std::string& row25 = "") {
      for (int wake = 0; wake < 3; ++wake) {
        f.keys.check([&, row24, row25] {
          EXPECT_EQ(f.row(24), row24);
          EXPECT_EQ(f.row(25), row25);
        });
        f.keys.pause();
        if (wake == 0) ctrl.release();
      }
    };
    const auto next_key_clears = [&](char typed, int col) {
      f.keys.type(std::string(1, typed));
      f.keys.check([&, typed, col] {
        EXPECT_EQ(f.row(24), "");
        EXPECT_EQ(f.pf.display.char_at(3, col), typed);
      });
    };
    ctrl.press('F');
    message_stays(" 30000 bytes available.");
    next_key_clears('a', 1);
    // Ctrl-U: the prompt answered without Ctrl, a file deleted, the prompt left empty.
    ctrl.press('U');
    ctrl.release();
    f.keys.type("NOTES.TXT\r\r");
    message_stays(pad("UNSAVE:    FILE DELETED.", 34) + "Filename?");
    next_key_clears('b', 2);
    f.run();
    EXPECT_FALSE(fs::exists(f.pf.dos.resolve("NOTES.TXT")));
    EXPECT_EQ(f.b.pool[1], seg(3, "ab"));
  }
}

// Where Ctrl is reported pressed and released: pressed again after a command, its help covers
// the message while it is held and gives it back when it is let go. A command that leaves no
// message leaves the help, which goes with Ctrl.
TEST_F(EditorFlow, CtrlHelpCoversAMessageOnlyWhileCtrlIsHeld) {
  pf.memory.set_free_bytes(30000);
  const Modifiers none{.known = true}, ctrl{.known = true, .ctrl = true};
  keys.push_modifiers(ctrl);
  keys.push(ctrl_letter('F'));
  keys.push_modifiers(none);
  keys.pause();
  keys.push_modifiers(ctrl);
  keys.pause();
  keys.check([&] {
    EXPECT_EQ(row(24), "Ctrl: first help line");
    EXPECT_EQ(row(25), "Ctrl: second help line");
  });
  keys.push_modifiers(none);
  keys.pause();
  keys.check([&] {
    EXPECT_EQ(row(24), " 30000 bytes available.");
    EXPECT_EQ(row(25), "");
  });
  keys.push_modifiers(ctrl);
  keys.push(ctrl_letter('K'));
  keys.check([&] { EXPECT_EQ(row(24), "Ctrl: first help line"); });
  keys.push_modifiers(none);
  keys.pause();
  keys.check([&] {
    EXPECT_EQ(row(24), "");
    EXPECT_EQ(row(1).substr(0, 13), "Mode:<INSERT>");
  });
  run();
}

// A character typed at the margin waits to wrap; a Ctrl command moving the cursor away drops
// that, so the next character is typed where the cursor now is.
TEST_F(EditorFlow, ACtrlCommandEndsAPendingWrap) {
  b.right_margin = 10;
  keys.type("abcd efghi");
  keys.key(scan::kCtrlLeft);
  keys.type("X");
  run();
  EXPECT_EQ(b.pool[1], seg(3, "abcd Xfghi"));
  EXPECT_EQ(b.text_last, 1);
}

}  // namespace
}  // namespace zarn::editor::test
