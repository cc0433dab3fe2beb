// Sound on a terminal: the bell. A terminal has no tones, so every tone rings the bell too (the
// system's short tones mark refused keys and margins, which the user should still notice); a bell
// within 50 ms of the last one is dropped, so that a burst of tones is one bell.
#pragma once

#include <chrono>

#include "platform/services.h"

namespace zarn::platform {

class TerminalSound : public Sound {
 public:
  explicit TerminalSound(int out_fd) : fd_(out_fd) {}
  void bell() override;
  void tone(int frequency, double ticks) override;

 private:
  int fd_;
  std::chrono::steady_clock::time_point last_{};
  bool rang_ = false;
};

}  // namespace zarn::platform
