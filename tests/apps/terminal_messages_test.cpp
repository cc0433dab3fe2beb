// What zarn prints on the terminal outside its screen (before it takes the screen, after it gives
// it back, and the command-line tools' lines) shows every control byte escaped: names and paths
// come from the command line, the environment and files, and raw they would reach the terminal
// as commands.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/test_platform.h"
#include "tests/support/zarn_process.h"

namespace zarn {
namespace {

namespace fs = std::filesystem;

// An escape sequence that sets the terminal window's title, and how it must be shown.
const std::string kTitle = "\x1b]2;OWNED\x07";
const std::string kTitleShown = "\\x1b]2;OWNED\\x07";

// True when the text holds no control byte but the new lines that end its lines.
bool no_controls(const std::string& text) {
  for (unsigned char c : text)
    if ((c < 0x20 && c != '\n') || c == 0x7f) return false;
  return true;
}

TEST(TerminalMessages, NamesAndPathsReachStderrEscaped) {
  test::TempDir dir;
  const fs::path not_a_folder = dir.path() / ("home" + kTitle);
  std::ofstream(not_a_folder) << "a file";
  const std::string dir_shown = dir.path().string();
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> env;
    int status;
    std::string message;
  };
  const Case cases[] = {
      {"an unknown option",
       {"--x" + kTitle},
       {},
       2,
       "zarn: unknown option --x" + kTitleShown + " (try zarn --help)\n"},
      {"a ZARN_HOME that is not a folder",
       {},
       {{"ZARN_HOME", not_a_folder.string()}},
       1,
       "zarn: cannot create ZARN_HOME " + dir_shown + "/home" + kTitleShown + ": "},
      {"a file to check that cannot be read",
       {"--check", (dir.path() / ("NO" + kTitle + ".T22")).string()},
       {{"ZARN_HOME", dir.path().string()}},
       2,
       "zarn: " + dir_shown + "/NO" + kTitleShown + ".T22: cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::ProcessResult r = test::run_zarn_process(c.args, c.env);
    EXPECT_EQ(r.status, c.status);
    EXPECT_TRUE(no_controls(r.err)) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
}  // namespace zarn
