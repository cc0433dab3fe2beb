/*
 * Sends bytes through SinkPrinter to a file or, when the destination begins with '|', to the input
 * of a shell command, and checks what arrives. write() hands over bytes and close() ends the job;
 * a command's exit status counts only then, so a write() that returned true can still be followed
 * by a failed close(). Waits on a command are cut short by the patience given to the constructor
 * or by a callback that returns true.
 */
#include "platform/printer_sink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "tests/support/test_platform.h"

namespace zarn::platform {
namespace {

using namespace std::chrono_literals;

TEST(SinkPrinter, AFileIsAppendedToByteForByte) {
  test::TempDir dir;
  const auto file = dir.path() / "LPT1.PRN";
  { std::ofstream(file, std::ios::binary) << "before|"; }
  SinkPrinter p(file.string());
  // The length is given because a plain literal would end at the NUL; 7 bytes before, 7 here and 3
  // more make the 17 checked below.
  EXPECT_TRUE(p.write(std::string("one\r\n\f\0", 7)));
  EXPECT_TRUE(p.close());
  EXPECT_TRUE(p.write("two"));
  EXPECT_TRUE(p.close());
  EXPECT_EQ(test::file_contents(file), std::string("before|one\r\n\f\0two", 17));
}

TEST(SinkPrinter, AFileThatCannotBeWrittenIsNotAvailable) {
  test::TempDir dir;
  SinkPrinter p((dir.path() / "no-such-folder" / "LPT1.PRN").string());
  EXPECT_FALSE(p.write("text"));
  EXPECT_FALSE(p.close());
  EXPECT_TRUE(p.close());  // a new job begins afresh
}

TEST(SinkPrinter, ACommandIsFedThroughAPipeAndItsExitStatusCounts) {
  test::TempDir dir;
  const auto out = dir.path() / "out";
  SinkPrinter ok("|cat > '" + out.string() + "'");
  EXPECT_TRUE(ok.write("through the pipe\f"));
  EXPECT_TRUE(ok.close());
  EXPECT_EQ(test::file_contents(out), "through the pipe\f");

  SinkPrinter failing("|cat > /dev/null; exit 3");
  EXPECT_TRUE(failing.write("x"));
  EXPECT_FALSE(failing.close());

  SinkPrinter gone("|exit 0");  // ends without reading: the writes fail, ZARN goes on
  bool all = true;
  // Up to 400 KiB are offered, as the first writes may still fit into the pipe before the command
  // ends; the failure may therefore show in a write() or only in close().
  for (int i = 0; i < 100 && all; ++i) all = gone.write(std::string(4096, 'x'));
  EXPECT_FALSE(all && gone.close());
}

TEST(SinkPrinter, ACommandThatHangsIsGivenUpAfterItsPatienceOrAtEsc) {
  const auto start = std::chrono::steady_clock::now();
  SinkPrinter stuck("|sleep 30", 300ms);
  EXPECT_FALSE(stuck.write(std::string(1 << 20, 'x')));  // more than a pipe holds
  EXPECT_FALSE(stuck.close());
  SinkPrinter lingering("|cat > /dev/null; sleep 30", 300ms);
  EXPECT_TRUE(lingering.write("x"));
  EXPECT_FALSE(lingering.close());
  SinkPrinter interrupted("|sleep 30");
  EXPECT_FALSE(interrupted.write(std::string(1 << 20, 'x'), [] { return true; }));
  // Each command sleeps for 30 seconds, so a total below 10 shows that none was waited for to its
  // end.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
}

TEST(SinkPrinter, OnlyAWaitWithoutProgressAsksWhetherToGiveUp) {
  test::TempDir dir;
  int asked = 0;
  auto ask = [&] {
    ++asked;
    return false;
  };
  SinkPrinter quick("|cat > /dev/null");
  EXPECT_TRUE(quick.write("x", ask));
  EXPECT_TRUE(quick.close(ask));
  EXPECT_EQ(asked, 0);
  SinkPrinter slow("|cat > /dev/null; sleep 0.5");
  EXPECT_TRUE(slow.write("x", ask));
  EXPECT_TRUE(slow.close(ask));
  // A lower bound only, since the number of asks within half a second depends on timing.
  EXPECT_GE(asked, 2);
}

TEST(SinkPrinter, SaysWhereThePagesGoAndWhyTheyDidNot) {
  test::TempDir dir;
  const auto file = dir.path() / "LPT1.PRN";
  SinkPrinter to_file(file.string());
  EXPECT_EQ(to_file.destination(), "the file " + file.string());
  EXPECT_FALSE(to_file.delivers_at_close());
  SinkPrinter to_command("|cat > /dev/null; exit 4");
  EXPECT_EQ(to_command.destination(), "the command cat > /dev/null; exit 4");
  EXPECT_TRUE(to_command.delivers_at_close());
  EXPECT_TRUE(to_command.write("x"));
  EXPECT_FALSE(to_command.close());
  EXPECT_EQ(to_command.problem(), "the command exited with status 4");
  SinkPrinter nowhere((dir.path() / "no-such-folder" / "LPT1.PRN").string());
  EXPECT_FALSE(nowhere.write("x"));
  // The part after the colon is the system's text for ENOENT.
  EXPECT_EQ(nowhere.problem(), "cannot open the file: No such file or directory");
}

}  // namespace
}  // namespace zarn::platform
