#include "platform/terminal_keyboard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/support/test_platform.h"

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
  std::string sent() const { return test::waiting_bytes(out[0]); }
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

constexpr std::string_view kQuery = "\x1b[?1036$p\x1b[?1039$p\x1b[?u\x1b[c";

TEST(TerminalKeyboard, KittyProtocolWhenTheTerminalAnswers) {
  PipeTerminal t;
  TerminalKeyboard k(t.in[0], t.out[1], KeyFlavor::xterm);
  t.type("\x1b[?1036;0$y\x1b[?1039;0$y\x1b[?0u\x1b[?62;22c");
  k.start();
  EXPECT_EQ(t.sent(), kQuery);  // start() does not wait for the answer
  EXPECT_TRUE(k.await_answer(kLong));
  EXPECT_TRUE(k.kitty_protocol());
  EXPECT_EQ(t.sent(), "\x1b[>31u");
  EXPECT_EQ(k.modifiers(), (Modifiers{true}));

  t.type("\x1b[57442;5u");  // Ctrl pressed: the wait ends without a key
  EXPECT_EQ(k.wait(kLong), std::nullopt);
  EXPECT_TRUE(k.modifiers().ctrl);
  t.type("\x1b[105;5u");  // Ctrl-I
  EXPECT_EQ(k.wait(kLong), "\t");
  EXPECT_TRUE(k.modifiers().ctrl);
  t.type("\x1b[105;5:3u\x1b[57442;1:3u\x1b[9u");
  EXPECT_EQ(k.poll(), "\t");  // the poll goes past the release to the Tab
  EXPECT_EQ(k.modifiers(), (Modifiers{true}));

  k.stop();
  EXPECT_EQ(t.sent(), "\x1b[<u");
}

// The answer is taken whenever it arrives: keys typed before it come first, as they were typed.
// A Meta mode reported reset is set, and reset again at the end; one already set, or one the
// terminal does not know, is left alone.
TEST(TerminalKeyboard, AnswerTakenWhenItArrivesWithTheMetaModes) {
  PipeTerminal t;
  TerminalKeyboard k(t.in[0], t.out[1], KeyFlavor::xterm);
  int changes = 0;
  k.set_on_modes_changed([&changes] { ++changes; });
  k.start();
  t.type("x");
  EXPECT_EQ(k.poll(), "x");  // no answer yet: nothing waited for it
  EXPECT_EQ(t.sent(), kQuery);
  t.type("\x1b[?1036;2$y\x1b[?1039;1$y\x1b[?62c");
  EXPECT_EQ(k.poll(), std::nullopt);
  EXPECT_FALSE(k.kitty_protocol());
  EXPECT_EQ(t.sent(), "\x1b[?1036h\x1b[>4;1m");
  EXPECT_EQ(k.undo_bytes(), "\x1b[>4m\x1b[?1036l");
  EXPECT_EQ(changes, 2);
  t.type("\x1b[105;5u\x1b[?1036;2$y\x1b[?1u\x1b[?62c");  // answers nobody asked for change nothing
  EXPECT_EQ(k.wait(kLong), "\t");
  EXPECT_EQ(k.modifiers(), (Modifiers{true, false, true}));
  EXPECT_EQ(k.wait(0), std::nullopt);
  EXPECT_FALSE(k.modifiers().known);
  EXPECT_EQ(t.sent(), "");
  k.stop();
  EXPECT_EQ(t.sent(), "\x1b[>4m\x1b[?1036l");
}

// A run that ends before the answer was read still reads it, so that it does not reach the shell,
// and undoes what it turned on.
TEST(TerminalKeyboard, StopReadsAnAnswerStillOnTheWay) {
  PipeTerminal t;
  TerminalKeyboard k(t.in[0], t.out[1], KeyFlavor::xterm);
  k.start();
  t.type("\x1b[?1039;2$y\x1b[?62c");
  k.stop();
  EXPECT_EQ(t.sent(), std::string(kQuery) + "\x1b[?1039h\x1b[>4;1m\x1b[>4m\x1b[?1039l");
  ::fcntl(t.in[0], F_SETFL, O_NONBLOCK);
  char c;
  EXPECT_EQ(::read(t.in[0], &c, 1), -1);  // nothing left unread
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

// While the gate is closed, keys are dropped (each refused) and modifier changes still pass.
TEST(TerminalKeyboard, ClosedGateDropsKeys) {
  PipeTerminal t;
  TerminalKeyboard k(t.in[0], t.out[1], KeyFlavor::xterm);
  bool open = false;
  int refused = 0;
  k.set_key_gate([&open] { return open; }, [&refused] { ++refused; });
  t.type("ab\x1b[A");
  EXPECT_EQ(k.wait(30), std::nullopt);
  EXPECT_EQ(refused, 3);
  open = true;
  t.type("c");
  EXPECT_EQ(k.wait(kLong), "c");
  EXPECT_EQ(refused, 3);
}

// An end request ends a wait that may block, never a poll; before a wait blocks, the hook runs.
TEST(TerminalKeyboard, EndRequestEndsWaitsAndHookRunsBeforeBlocking) {
  PipeTerminal t;
  TerminalKeyboard k(t.in[0], t.out[1], KeyFlavor::xterm);
  int end = 0, hooks = 0;
  k.set_end_check([&end] { return end; });
  k.set_before_block([&hooks] { ++hooks; });
  t.type("a");
  EXPECT_EQ(k.wait(kLong), "a");
  EXPECT_EQ(hooks, 0);  // a key was there: nothing blocked
  EXPECT_EQ(k.wait(10), std::nullopt);
  EXPECT_GE(hooks, 1);
  EXPECT_FALSE(k.input_waiting());
  t.type("b");
  EXPECT_TRUE(k.input_waiting());
  end = 15;
  EXPECT_EQ(k.poll(), "b");
  try {
    k.wait(kLong);
    ADD_FAILURE() << "the wait went on";
  } catch (const EndRequested& e) {
    EXPECT_EQ(e.signal, 15);
  }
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
