#include "platform/terminal_session.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace zarn::platform {
namespace {

TEST(TerminalSession, RefusesToRunWithoutATerminal) {
  if (::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO)) GTEST_SKIP() << "run from a terminal";
  EXPECT_THROW(TerminalSession{}, NotATerminal);
}

TEST(TerminalSound, RingsTheTerminalBell) {
  int p[2];
  ASSERT_EQ(::pipe(p), 0);
  {
    TerminalSound s(p[1]);
    s.bell();
  }
  char buf[8] = {};
  ASSERT_EQ(::read(p[0], buf, sizeof buf), 1);
  EXPECT_EQ(buf[0], '\a');
  ::close(p[0]);
  ::close(p[1]);
}

}  // namespace
}  // namespace zarn::platform
