#include "kernel/module.h"

#include <gtest/gtest.h>

#include "kernel/system_error.h"
#include "tests/support/test_platform.h"

namespace zarn {
namespace {

// A module that runs the common start-up and records whether it went on.
class ProbeModule : public Module {
 public:
  ProbeModule(Session& session, ModuleKind k, int* ran) : Module(session, k), ran_(ran) {}
  void body() override {
    if (!common_startup()) end_run(1);
    ++*ran_;
    if (b.function_code == 1) hand_over(ModuleKind::O);
  }

 private:
  int* ran_;
};

TEST(ModuleStartup, WithoutTheLaunchersBlockRingsAndEnds) {
  test::TestSession t;
  int ran = 0;
  auto make = [&](Session& s, ModuleKind k) { return std::make_unique<ProbeModule>(s, k, &ran); };
  EXPECT_EQ(run_modules(t.session, ModuleKind::M, make), 1);
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(t.pf.sound.bells(), 1);
  EXPECT_EQ(t.row(1), "Must first run ZARN!");
}

TEST(ModuleStartup, HandOverKeepsBlockAndFilesAndStartsFresh) {
  test::TestSession t;
  t.block().system_prefix = "ZRN";
  t.block().function_code = 1;
  t.block().edit_top = 7;
  t.session.files[2] = t.pf.dos.open_random("X.T22", 256);
  int ran = 0;
  std::vector<ModuleKind> started;
  auto make = [&](Session& s, ModuleKind k) {
    started.push_back(k);
    if (k == ModuleKind::O) s.block.function_code = 0;  // the second module ends the run
    return std::make_unique<ProbeModule>(s, k, &ran);
  };
  EXPECT_EQ(run_modules(t.session, ModuleKind::M, make), 0);
  EXPECT_EQ(started, (std::vector<ModuleKind>{ModuleKind::M, ModuleKind::O}));
  EXPECT_EQ(ran, 2);
  EXPECT_EQ(t.block().edit_top, 1);
}

TEST(SystemErrorReport, ShowsCodeAndObjectOnRow24) {
  test::TestSession t;
  t.pf.display.locate(5, 5);
  t.pf.display.print("x");
  t.pf.display.write_byte(platform::Display::offset(24, 80), 'Z');
  try {
    system_error(t.session, 6050, 69);
    FAIL() << "system_error returned";
  } catch (const Transfer& tr) {
    EXPECT_EQ(tr.kind, Transfer::Kind::End);
    EXPECT_NE(tr.final_message.find("6050"), std::string::npos);
  }
  EXPECT_EQ(t.row(24).substr(0, 79),
            pad("SYSTEM ERROR:  CODE = 6050   MR = 69  -  Refer to Message Manual", 79));
  EXPECT_EQ(t.row(25), "");
  EXPECT_EQ(t.pf.display.char_at(24, 80), 'Z');  // column 80 of the message rows is not touched
  EXPECT_EQ(t.pf.sound.bells(), 1);
  EXPECT_EQ(t.pf.display.char_at(5, 5), 'x');
}

TEST(SystemErrorReport, TheMessageAfterTheRunSaysHowToCheckTheDataFile) {
  // The report comes from a check on the file open on current_slot: the message for the restored
  // terminal names it and the command that shows whether it is damaged.
  test::TestSession t;
  t.session.files[3] = t.pf.dos.open_random("B:BOOKS.T22", 256);
  t.session.block.current_slot = 3;
  const std::string path = (t.pf.home.path() / "B" / "BOOKS.T22").string();
  try {
    system_error(t.session, 6050, 69);
    FAIL() << "system_error returned";
  } catch (const Transfer& tr) {
    EXPECT_EQ(tr.final_message, system_error_text(6050, 69) +
                                    ". To see whether BOOKS.T22 is damaged: zarn --check " +
                                    platform::shell_word(path));
  }
  EXPECT_EQ(t.row(24), system_error_text(6050, 69)) << "row 24 is the report alone";

  // With no data file in use, the report alone.
  test::TestSession u;
  u.session.block.current_slot = 1;
  try {
    system_error(u.session, 7810, 65);
  } catch (const Transfer& tr) {
    EXPECT_EQ(tr.final_message, system_error_text(7810, 65));
  }
}

TEST(SystemErrorReport, CodeMinus9EndsSilentlyWithFilesClosed) {
  test::TestSession t;
  t.session.files[2] = t.pf.dos.open_random("X.T22", 256);
  t.pf.display.locate(12, 30);
  auto before = t.pf.display.memory();
  EXPECT_THROW(system_error(t.session, -9, 69), Transfer);
  EXPECT_EQ(t.pf.display.memory(), before);
  EXPECT_EQ(t.pf.display.cursor_row(), 1);
  EXPECT_EQ(t.session.files[2], nullptr);
  EXPECT_EQ(t.pf.sound.bells(), 0);
}

TEST(Protect, CatchesPlatformFailuresOnly) {
  test::TestSession t;
  EXPECT_FALSE(protect([&] { t.pf.dos.open_random("Q:NOPE", 64); }));
  EXPECT_TRUE(protect([&] { t.pf.dos.open_random("C:ERR.TTT", 64); }));
}

// A module asked to end from outside while it waits: the handler runs while the module is still
// there, then every file is closed and the run ends with 128 + the signal.
TEST(DriverLoop, EndRequestedRunsTheHandlerWhileTheModuleLives) {
  struct Waiting : Module {
    Waiting(Session& session, bool* alive) : Module(session, ModuleKind::M), alive_(alive) {
      *alive_ = true;
    }
    ~Waiting() override { *alive_ = false; }
    void body() override {
      s.store_edit = [] {};
      s.wait_key();
    }
    bool* alive_;
  };
  test::TestSession t;
  t.session.files[2] = t.pf.dos.open_random("X.T22", 256);
  t.pf.keys.end_request(15);
  bool alive = false, alive_in_handler = false, store_edit_set = false;
  auto make = [&](Session& s, ModuleKind) { return std::make_unique<Waiting>(s, &alive); };
  auto handler = [&](Session& s) {
    alive_in_handler = alive;
    store_edit_set = static_cast<bool>(s.store_edit);
  };
  EXPECT_EQ(run_modules(t.session, ModuleKind::M, make, handler), 128 + 15);
  EXPECT_TRUE(alive_in_handler);
  EXPECT_TRUE(store_edit_set);
  EXPECT_FALSE(alive);
  EXPECT_EQ(t.session.end_signal, 15);
  EXPECT_EQ(t.session.files[2], nullptr);
  EXPECT_FALSE(t.session.store_edit);
}

}  // namespace
}  // namespace zarn
