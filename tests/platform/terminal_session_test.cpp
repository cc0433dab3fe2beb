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

// Keys are read raw: no flow control (Ctrl-S and Ctrl-Q are keys), all eight bits, no signals
// from keys, a byte at a time; output processing only where asked for.
TEST(TerminalSession, RawModesLeaveEveryKeyToTheProgram) {
  termios cooked{};
  cooked.c_iflag = ICRNL | IXON | IXOFF | IXANY | ISTRIP;
  cooked.c_oflag = OPOST | ONLCR;
  cooked.c_lflag = ICANON | ECHO | ISIG | IEXTEN;
  cooked.c_cflag = CS7 | CREAD;
  termios raw = raw_terminal_modes(cooked, false);
  EXPECT_EQ(raw.c_iflag & (IXON | IXOFF | IXANY | ISTRIP | ICRNL), 0u);
  EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  EXPECT_EQ(raw.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(raw.c_oflag & OPOST, 0u);
  EXPECT_EQ(raw.c_cc[VMIN], 1);
  EXPECT_EQ(raw.c_cc[VTIME], 0);
  EXPECT_EQ(raw_terminal_modes(cooked, true).c_oflag & (OPOST | ONLCR),
            static_cast<tcflag_t>(OPOST | ONLCR));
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
