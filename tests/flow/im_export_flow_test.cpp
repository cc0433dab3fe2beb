// The im/export options screen driven from the main menu (Alt-F6) as a user would.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/keyboard.h"
#include "tests/support/flow.h"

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
  std::string marker(int row, int col) const { return f.t.row(row).substr(static_cast<std::size_t>(col - 1), 3); }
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

}  // namespace
}  // namespace zarn
