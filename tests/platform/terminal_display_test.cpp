#include "platform/terminal_display.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

#include "platform/cp437.h"
#include "tests/support/test_platform.h"

namespace zarn::platform {
namespace {

// A display writing to a pipe (no terminal: the size stays 80 x 25).
struct PipeDisplay {
  PipeDisplay() {
    EXPECT_EQ(::pipe(fd), 0);
    ::fcntl(fd[0], F_SETFL, O_NONBLOCK);
    d = std::make_unique<TerminalDisplay>(fd[1], TerminalCodes::ansi(),
                                          glyph_table([](char32_t g) { return utf8(g); }, ""), 256);
    d->set_input_waiting([this] { return keys_waiting; });
  }
  ~PipeDisplay() {
    d.reset();
    ::close(fd[0]);
    ::close(fd[1]);
  }
  std::string sent() { return test::waiting_bytes(fd[0]); }
  int fd[2] = {-1, -1};
  bool keys_waiting = false;
  std::unique_ptr<TerminalDisplay> d;
};

// While keys wait, frames are held back and drawn once when the keyboard would block, or after
// the frame bound during a long run of keys; the held frame holds every change.
TEST(TerminalDisplay, FramesWaitForTheKeysWaiting) {
  PipeDisplay p;
  p.d->present();
  EXPECT_FALSE(p.sent().empty());  // the first frame
  p.keys_waiting = true;
  for (char c : std::string("abc")) {
    p.d->print(std::string(1, c));
    p.d->present();
  }
  EXPECT_EQ(p.sent(), "");
  p.d->draw_held();
  const std::string frame = p.sent();
  EXPECT_NE(frame.find("abc"), std::string::npos) << frame;
  p.d->draw_held();
  EXPECT_EQ(p.sent(), "");  // nothing held any more

  p.d->print("d");
  p.d->present();
  EXPECT_EQ(p.sent(), "");
  std::this_thread::sleep_for(std::chrono::milliseconds(TerminalDisplay::kFrameMs + 10));
  p.d->print("e");
  p.d->present();  // keys still waiting, but the frame bound is past
  EXPECT_NE(p.sent().find("de"), std::string::npos);
}

}  // namespace
}  // namespace zarn::platform
