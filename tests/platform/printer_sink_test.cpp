/*
 * Sends bytes through SinkPrinter into real files and shell commands, then judges each job by what
 * write() and close() return and by the bytes that arrive. A target that begins with a bar is run
 * as a command with the bytes on its standard input; the other targets here are file paths.
 * close() ends a job and gives its verdict, after which the same object can take another.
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
  // The length 7 counts the NUL; built from the bare literal, the string would stop before it and
  // the NUL would go untested.
  EXPECT_TRUE(p.write(std::string("one\r\n\f\0", 7)));
  EXPECT_TRUE(p.close());
  EXPECT_TRUE(p.write("two"));
  EXPECT_TRUE(p.close());
  // 7 bytes already there, 7 from the first job and 3 from the second make 17, so the second job
  // appended too.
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
  // Early writes may still fit in the pipe before the command exits, so the failure may show at
  // any write or only at close(); the loop stops at the first false.
  for (int i = 0; i < 100 && all; ++i) all = gone.write(std::string(4096, 'x'));
  EXPECT_FALSE(all && gone.close());
}

TEST(SinkPrinter, ACommandThatHangsIsGivenUpAfterItsPatienceOrAtEsc) {
  const auto start = std::chrono::steady_clock::now();
  SinkPrinter stuck("|sleep 30", 300ms);
  // sleep does not read its input, so the write stalls once the pipe is full and the 300 ms run
  // out.
  EXPECT_FALSE(stuck.write(std::string(1 << 20, 'x')));  // more than a pipe holds
  EXPECT_FALSE(stuck.close());
  SinkPrinter lingering("|cat > /dev/null; sleep 30", 300ms);
  EXPECT_TRUE(lingering.write("x"));
  EXPECT_FALSE(lingering.close());
  SinkPrinter interrupted("|sleep 30");
  EXPECT_FALSE(interrupted.write(std::string(1 << 20, 'x'), [] { return true; }));
  // Each command would sleep for 30 s, so waiting for even one of them to finish breaks the 10 s
  // bound.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
}

}  // namespace
}  // namespace zarn::platform
