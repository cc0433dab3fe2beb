#include "platform/terminal_keyboard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace zarn::platform {
namespace {

// A keyboard reading from one pipe and writing its queries to another, as a terminal would see.
struct PipeTerminal {
  PipeTerminal() {
    EXPECT_EQ(::pipe(in), 0);
    EXPECT_EQ(::pipe(out), 0);
    ::fcntl(out[0], F_SETFL, O_NONBLOCK);
  }
  ~PipeTerminal() {
    for (int fd : {in[0], in[1], out[0], out[1]}) {
      if (fd >= 0) ::close(fd);
    }
  }
  void type(std::string_view bytes) const {
    ASSERT_EQ(::write(in[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Everything the keyboard has written so far.
  std::string sent() const {
    std::string s;
    char buf[256];
    ssize_t n;
    while ((n = ::read(out[0], buf, sizeof buf)) > 0) s.append(buf, static_cast<std::size_t>(n));
    return s;
  }
  int in[2] = {-1, -1};
  int out[2] = {-1, -1};
};

constexpr int kLong = 5000;  // a wait that only ends early because a key is there

TEST(TerminalKeyboard, KeysWithAndWithoutAlternatives) {
  PipeTerminal t;
  TerminalKeyboard k(t.in[0], t.out[1], KeyFlavor::xterm);
  t.type("\x1b[1;2P\x1b[24~a");
  EXPECT_EQ(k.wait(kLong), ext_key(scan::kAltF1));  // Shift-F1 stands for Alt-F1
  EXPECT_EQ(k.modifiers(), (Modifiers{true, true}));
  EXPECT_EQ(k.wait(kLong), ext_key(scan::kF1 + 9));  // F12 for F10
  EXPECT_FALSE(k.modifiers().known);
  EXPECT_EQ(k.poll(), "a");
  k.set_alternatives(false);
  t.type("\x1b[1;2P");
  EXPECT_EQ(k.wait(kLong), ext_key(scan::kShiftF1));
  EXPECT_EQ(k.poll(), std::nullopt);
  EXPECT_FALSE(k.modifiers().known);  // nothing returned: unknown again
}

TEST(TerminalKeyboard, LoneEscIsEscAfterTheDelayAndSequencesStayWhole) {
  PipeTerminal t;
  TerminalKeyboard k(t.in[0], t.out[1], KeyFlavor::xterm);
  t.type("\x1b");
  EXPECT_EQ(k.wait(kLong), "\x1b");
  t.type("\x1b[A\x1b");
  EXPECT_EQ(k.wait(kLong), ext_key(scan::kUp));
  EXPECT_EQ(k.wait(kLong), "\x1b");
  EXPECT_EQ(k.wait(20), std::nullopt);  // the time runs out
}

TEST(TerminalKeyboard, KittyProtocolWhenTheTerminalAnswers) {
  PipeTerminal t;
  TerminalKeyboard k(t.in[0], t.out[1], KeyFlavor::xterm);
  t.type("\x1b[?0u\x1b[?62;22c");
  k.start();
  EXPECT_TRUE(k.kitty_protocol());
  EXPECT_EQ(t.sent(), "\x1b[?u\x1b[c\x1b[>31u");
  EXPECT_EQ(k.modifiers(), (Modifiers{true}));

  t.type("\x1b[57442;5u");                  // Ctrl pressed: the wait ends without a key
  EXPECT_EQ(k.wait(kLong), std::nullopt);
  EXPECT_TRUE(k.modifiers().ctrl);
  t.type("\x1b[105;5u");                    // Ctrl-I
  EXPECT_EQ(k.wait(kLong), "\t");
  EXPECT_TRUE(k.modifiers().ctrl);
  t.type("\x1b[105;5:3u\x1b[57442;1:3u\x1b[9u");
  EXPECT_EQ(k.poll(), "\t");                // the poll goes past the release to the Tab
  EXPECT_EQ(k.modifiers(), (Modifiers{true}));

  k.stop();
  EXPECT_EQ(t.sent(), "\x1b[<u");
}

TEST(TerminalKeyboard, OtherKeysWithoutKittyAndKeysTypedDuringTheQuery) {
  PipeTerminal t;
  TerminalKeyboard k(t.in[0], t.out[1], KeyFlavor::xterm);
  t.type("x\x1b[?62c");
  k.start();
  EXPECT_FALSE(k.kitty_protocol());
  EXPECT_EQ(t.sent(), "\x1b[?u\x1b[c\x1b[>4;1m");
  EXPECT_EQ(k.undo_bytes(), "\x1b[>4m");
  EXPECT_EQ(k.poll(), "x");
  t.type("\x1b[105;5u");
  EXPECT_EQ(k.wait(kLong), "\t");
  EXPECT_EQ(k.modifiers(), (Modifiers{true, false, true}));
  EXPECT_EQ(k.wait(0), std::nullopt);
  EXPECT_FALSE(k.modifiers().known);
  k.stop();
  EXPECT_EQ(t.sent(), "\x1b[>4m");
}

TEST(TerminalKeyboard, LinuxConsoleIsNotQueried) {
  PipeTerminal t;
  TerminalKeyboard k(t.in[0], t.out[1], KeyFlavor::linux_console);
  k.start();
  EXPECT_EQ(t.sent(), "");
  EXPECT_EQ(k.undo_bytes(), "");
}

TEST(TerminalKeyboard, WakeupRunsItsHandlerAndTheWaitGoesOn) {
  PipeTerminal t;
  int wake[2];
  ASSERT_EQ(::pipe(wake), 0);
  ::fcntl(wake[0], F_SETFL, O_NONBLOCK);
  TerminalKeyboard k(t.in[0], t.out[1], KeyFlavor::xterm);
  int woken = 0;
  k.set_wakeup(wake[0], [&woken] { ++woken; });
  ASSERT_EQ(::write(wake[1], "r", 1), 1);
  EXPECT_EQ(k.wait(30), std::nullopt);
  EXPECT_EQ(woken, 1);
  ASSERT_EQ(::write(wake[1], "r", 1), 1);
  t.type("q");
  EXPECT_EQ(k.wait(kLong), "q");
  ::close(wake[0]);
  ::close(wake[1]);
}

TEST(TerminalKeyboard, EndOfInputIsAClosedTerminal) {
  PipeTerminal t;
  TerminalKeyboard k(t.in[0], t.out[1], KeyFlavor::xterm);
  t.type("z");
  ::close(t.in[1]);
  t.in[1] = -1;
  EXPECT_EQ(k.wait(kLong), "z");
  EXPECT_THROW(k.wait(kLong), TerminalClosed);
}

}  // namespace
}  // namespace zarn::platform
