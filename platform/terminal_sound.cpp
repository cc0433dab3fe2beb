/*
 * Writes the BEL byte straight to the descriptor.
 */
#include "platform/terminal_sound.h"

#include <unistd.h>

namespace zarn::platform {

void TerminalSound::bell() {
  auto now = std::chrono::steady_clock::now();
  if (rang_ && now - last_ < std::chrono::milliseconds(50)) return;
  rang_ = true;
  // Dropped bells do not move last_: calls at 0, 30 and 60 ms ring at 0 and 60.
  last_ = now;
  [[maybe_unused]] ssize_t n = ::write(fd_, "\a", 1);
}

void TerminalSound::tone(int /*frequency*/, double /*ticks*/) { bell(); }

}  // namespace zarn::platform
