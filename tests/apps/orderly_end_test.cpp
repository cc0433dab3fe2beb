// A run asked to end from outside (SIGTERM, SIGHUP) while it waits for a key: the text being
// edited goes to a recovery file in ZARN_HOME, the application state is saved as leaving saves
// it, and the next start names the recovery file.
#include "apps/orderly_end.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/layouts.h"
#include "tests/support/flow.h"
#include "tests/support/full_disk.h"

namespace zarn {
namespace {

using namespace engine::layout;

struct OrderlyEnd : ::testing::Test {
  test::Flow f;
  platform::ScriptKeyboard& keys = f.keys();

  std::string home_file(const std::string& name) const {
    std::ifstream in(f.t.pf.home.path() / name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  bool home_has(const std::string& name) const {
    return std::filesystem::exists(f.t.pf.home.path() / name);
  }
  // A fresh home: the application BOOKS created on slot 1, then the main menu.
  void create_books() { keys.type("BOOKS\r\r\r\x1b\r"); }
  SystemRecord system_record() {
    platform::RandomFile d(f.t.pf.home.path() / "ZRN20.DB", 64);
    return SystemRecord::parse(d.read(kSystemRecord));
  }
};

TEST_F(OrderlyEnd, TextBeingEditedGoesToARecoveryFileAndTheStateIsSaved) {
  create_books();
  keys.key(platform::scan::kF1);
  keys.type("First line\r");
  keys.type("second, not yet stored");  // the cursor row's changes are still on the screen only
  keys.end_request(SIGHUP);
  EXPECT_EQ(f.run(), 128 + SIGHUP);
  EXPECT_EQ(f.t.session.end_signal, SIGHUP);
  EXPECT_EQ(home_file("RECOV001.TXT"), "First line\r\nsecond, not yet stored\r\n");
  EXPECT_EQ(home_file(app::kRecoveryNote), "RECOV001.TXT\r\n");
  EXPECT_NE(f.t.session.end_message.find(
                "ended by SIGHUP: the application state was saved; the text being "
                "edited is in "),
            std::string::npos)
      << f.t.session.end_message;
  EXPECT_EQ(system_record().left_mark, 'C');
  for (const auto& file : f.t.session.files) EXPECT_EQ(file, nullptr);

  // The next start names the file until a key is pressed, then goes on as usual; the note is
  // used up, the file stays.
  test::Flow next;
  std::filesystem::copy(
      f.t.pf.home.path(), next.t.pf.home.path(),
      std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  next.keys().type("x");
  EXPECT_EQ(app::show_recovery_notice(next.t.session), (std::vector<std::string>{"RECOV001.TXT"}));
  EXPECT_EQ(next.t.row(3), "    RECOV001.TXT");
  EXPECT_TRUE(next.row_has(1, "ZARN was ended from outside while a text was being edited."));
  EXPECT_FALSE(std::filesystem::exists(next.t.pf.home.path() / app::kRecoveryNote));
  EXPECT_TRUE(std::filesystem::exists(next.t.pf.home.path() / "RECOV001.TXT"));
  EXPECT_EQ(app::show_recovery_notice(next.t.session), std::vector<std::string>{});
}

TEST_F(OrderlyEnd, OutsideTheEditorOnlyTheStateIsKept) {
  create_books();
  keys.end_request(SIGTERM);  // in the main menu
  EXPECT_EQ(f.run(), 128 + SIGTERM);
  EXPECT_FALSE(home_has("RECOV001.TXT"));
  EXPECT_FALSE(home_has(app::kRecoveryNote));
  EXPECT_EQ(f.t.session.end_message, "ended by SIGTERM: the application state was saved");
  EXPECT_EQ(system_record().left_mark, 'C');
}

// A full disk: neither the recovery file nor the state can be written. The run still ends at once
// and says so, the text going to the terminal instead; it used to start again and retry for ever.
TEST_F(OrderlyEnd, OnAFullDiskTheRunEndsAtOnceAndTheTextGoesToTheTerminal) {
  create_books();
  keys.key(platform::scan::kF1);
  keys.type("First line\r");
  keys.type("typed on a full disk");
  std::unique_ptr<test::FullDisk> full;
  keys.check([&] { full = std::make_unique<test::FullDisk>(1); });
  keys.end_request(SIGTERM);
  EXPECT_EQ(f.run(), 128 + SIGTERM);
  full.reset();
  const std::string& said = f.t.session.end_message;
  EXPECT_EQ(said.rfind("ended by SIGTERM: the application state could not be saved (DISK FULL "
                       "writing ",
                       0),
            0u)
      << said;
  EXPECT_NE(said.find("; the text being edited could not be kept in a file ("), std::string::npos)
      << said;
  EXPECT_TRUE(said.ends_with("), so here it is:")) << said;
  EXPECT_EQ(f.t.session.end_text, "First line\ntyped on a full disk\n");
  EXPECT_FALSE(home_has("RECOV001.TXT"));
  for (const auto& file : f.t.session.files) EXPECT_EQ(file, nullptr);
}

TEST_F(OrderlyEnd, RecoveryFilesAreNeverOverwrittenAndKeepTheGlyphs) {
  HandoverBlock& b = f.t.block();
  b.text_first = 1;
  b.text_last = 3;
  b.pool[1] = Text(
      "\0\x03\x02"
      "ab"
      "\x70\x01\x82",
      8);  // segmented: "ab" and an é in reverse
  b.pool[2] = "plain \x01";
  b.pool[3] = "";  // trailing empty lines are left out
  EXPECT_EQ(app::write_recovery_text(f.t.session), "RECOV001.TXT");
  EXPECT_EQ(app::write_recovery_text(f.t.session), "RECOV002.TXT");
  EXPECT_EQ(home_file("RECOV002.TXT"), "ab\xc3\xa9\r\nplain \xe2\x98\xba\r\n");
  EXPECT_EQ(home_file(app::kRecoveryNote), "RECOV001.TXT\r\nRECOV002.TXT\r\n");
  b.text_last = 0;
  EXPECT_EQ(app::write_recovery_text(f.t.session), "");
}

}  // namespace
}  // namespace zarn
