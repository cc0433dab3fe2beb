// The im/export options screen driven from the main menu (Alt-F6) as a user would.
#include <gtest/gtest.h>

#include <fstream>

#include "base/dates.h"
#include "engine/layouts.h"
#include "platform/keyboard.h"
#include "tests/support/app_builder.h"
#include "tests/support/flow.h"
#include "thoughts/thought_lists.h"

namespace zarn {
namespace {

constexpr char kEsc[] = "\x1b";
constexpr char kReturn[] = "\r";

struct ImExportScreen : ::testing::Test {
  test::Flow f;
  platform::ScriptKeyboard& keys = f.keys();

  ImExportScreen() {
    keys.type("BOOKS\r\rMY BOOKS\r");
    keys.type(kEsc);
    keys.type(kReturn);
    keys.key(platform::scan::kAltF1 + 5);  // Alt-F6 in the main menu
  }
  std::string marker(int row, int col) const {
    return f.t.row(row).substr(static_cast<std::size_t>(col - 1), 3);
  }
};

const std::string kOn = "\xCD\xCD\x10";

TEST_F(ImExportScreen, OptionsSwitchOneKeyAtATimeAndRefuseWhatDoesNotFit) {
  keys.type("E");
  keys.type("1");  // header lines off
  keys.type("I");
  keys.type("5");  // refused while importing
  EXPECT_EQ(f.run(), std::nullopt);
  EXPECT_TRUE(f.row_has(1, "IM/EXPORT"));
  EXPECT_EQ(marker(7, 16), kOn);
  EXPECT_EQ(marker(9, 16), "   ");
  EXPECT_TRUE(f.row_has(24, "Export options not valid when importing a file!"));
  keys.type("E");
  EXPECT_EQ(f.run_from(ModuleKind::O), std::nullopt);
}

TEST_F(ImExportScreen, BeginAsksForTheMissingChoicesAndRefusesADataFile) {
  keys.type(kReturn);
  EXPECT_EQ(f.run(), std::nullopt);
  EXPECT_TRUE(f.row_has(24, "Please select option `I' or `E'."));
  keys.type("E");
  keys.type(kReturn);
  EXPECT_EQ(f.run_from(ModuleKind::O), std::nullopt);
  EXPECT_TRUE(f.row_has(24, "Please select option `A' or `S' or `C'."));
  keys.type("F");
  keys.type("BOOKS.T22\r");
  EXPECT_EQ(f.run_from(ModuleKind::O), std::nullopt);
  EXPECT_TRUE(f.row_has(24, "SEQUENTIAL DOS FILES ONLY!"));
}

TEST_F(ImExportScreen, AnImportEndsWithTheCountAndEscStoresTheOptions) {
  {
    std::ofstream in(f.t.pf.home.path() / "C" / "NOTES.TXT", std::ios::binary);
    in << "NEW-THOUGHT: COLOR,A,RED\r\none\r\nNEW-THOUGHT:\r\ntwo\r\n";
  }
  keys.type("I");
  keys.type("F");
  keys.type("BOOKS.T22\r");
  keys.type("C:NOTES.TXT\r");
  keys.type(kReturn);
  keys.type(kReturn);
  EXPECT_EQ(f.run(), std::nullopt);
  EXPECT_EQ(f.t.row(25), "--- END OF IMPORT ---       2  thought(s) created.");
  EXPECT_EQ(f.t.block().ie_file_name, "C:NOTES.TXT");
  EXPECT_TRUE(f.row_has(21, "<<< Select option(s)."));
}

// Export from the main menu of an application with four thoughts, dated in the order they were
// made. The user finds thoughts with the main menu's Right arrow (the next thought of the IDEAprobe
// selection, which searches on as it goes).
struct ExportFromMenu : ::testing::Test {
  test::Flow f;
  Session& s = f.t.session;
  platform::ScriptKeyboard& keys = f.keys();
  std::vector<int> t;
  static constexpr const char* kTexts[] = {"THOUGHT ONE", "THOUGHT TWO", "THOUGHT THREE",
                                           "THOUGHT FOUR"};

  ExportFromMenu() {
    test::open_installation(s, "BOOKS");
    test::AppBuilder app(s);
    for (int i = 0; i < 4; ++i)
      t.push_back(app.add_thought(date_code(1990, 1, i + 1), {kTexts[i]}, {{"COLOR", 'D', "RED"}}));
    app.close();
    s.close_all_files();
  }

  void next_thought() { keys.key(platform::scan::kRight); }
  // Alt-F6, export of the current thought, the selection or the collection to OUT.TXT, begun.
  void export_of(std::string_view what) {
    keys.key(platform::scan::kAltF1 + 5);
    keys.type("E");
    keys.type(what);
    keys.type("F");
    keys.type("OUT.TXT\r");
    keys.type(kReturn);
    keys.type(kReturn);
  }
  // The user waits while the export runs: its looks at the keyboard find no key.
  void idle() {
    for (int i = 0; i < 50; ++i) keys.pause();
  }
  // The exchange file's bytes.
  std::string exported() const { return test::file_contents(f.t.pf.home.path() / "OUT.TXT"); }
  // The bytes export writes for the thoughts of these days of January, with the default options.
  std::string lines_of(std::initializer_list<int> days) const {
    std::string out;
    for (int d : days)
      out += "NEW-THOUGHT: DATED:01/0" + std::to_string(d) + "/1990;COLOR,A,RED;\r\n" +
             kTexts[d - 1] + "\r\n";
    return out;
  }
  const Text& selection() const {
    return s.block.prior_list == thoughts::kMarker ? s.block.collected : s.block.prior_list;
  }
};

TEST_F(ExportFromMenu, TheSelectionIsExportedWithItsSearchCompletedAndTheMenuKeepsItsThought) {
  next_thought();
  next_thought();  // the second thought is current, at the selection's second entry
  export_of("S");
  idle();
  keys.type(kEsc);  // back to the main menu
  keys.key(platform::scan::kPgDn);
  EXPECT_EQ(f.run(), std::nullopt);
  EXPECT_EQ(exported(), lines_of({1, 2, 3, 4}));
  EXPECT_EQ(selection(), int_text(t[0]) + int_text(t[1]) + int_text(t[2]) + int_text(t[3]));
  EXPECT_EQ(int_at(s.block.current_thought, engine::layout::kRecordNumberPos), t[1]);
  EXPECT_NE(f.find_row("THOUGHT TWO"), 0);
  // The position in the selection is where the user left it: the next thought is the third.
  next_thought();
  EXPECT_EQ(f.run_from(ModuleKind::M), std::nullopt);
  EXPECT_NE(f.find_row("THOUGHT THREE"), 0);
  EXPECT_EQ(int_at(s.block.current_thought, engine::layout::kRecordNumberPos), t[2]);
}

TEST_F(ExportFromMenu, TheCollectionIsExportedAndTheSelectionStaysTheActiveList) {
  next_thought();
  keys.key(platform::scan::kF1 + 4);  // F5 collects the first thought
  next_thought();
  next_thought();
  keys.key(platform::scan::kF1 + 4);  // and the third
  export_of("C");
  EXPECT_EQ(f.run(), std::nullopt);
  EXPECT_EQ(exported(), lines_of({1, 3}));
  EXPECT_EQ(f.t.row(25), "*** END OF EXPORT ***         2  thought(s) exported.");
  EXPECT_EQ(thoughts::list_label(s.block), thoughts::kSelectionLabel);
  EXPECT_EQ(s.block.collected_pos, 5);
  EXPECT_EQ(s.block.kept_list, int_text(t[0]) + int_text(t[2]));
  keys.type(kEsc);
  keys.key(platform::scan::kPgDn);
  EXPECT_EQ(f.run_from(ModuleKind::O), std::nullopt);
  EXPECT_EQ(int_at(s.block.current_thought, engine::layout::kRecordNumberPos), t[2]);
  EXPECT_NE(f.find_row("THOUGHT THREE"), 0);
}

TEST_F(ExportFromMenu, EscDuringTheSearchOfTheSelectionAbortsTheExport) {
  next_thought();
  export_of("S");
  keys.pause();     // the export looks for Esc before the first thought's line
  keys.type(kEsc);  // the search looking at the second thought
  EXPECT_EQ(f.run(), std::nullopt);
  EXPECT_EQ(f.t.row(25), "--- EXPORT JOB ABORTED ---");
  EXPECT_EQ(exported(), lines_of({1}));
  EXPECT_EQ(selection(), int_text(t[0]));
  EXPECT_EQ(int_at(s.block.current_thought, engine::layout::kRecordNumberPos), t[0]);
  EXPECT_TRUE(f.row_has(21, "<<< Select option(s)."));
}

}  // namespace
}  // namespace zarn
