// The keyboard of a real terminal: raw bytes read from its descriptor (never through curses'
// keypad decoding) and decoded by KeyDecoder, with poll(2) for the timed wait, so nothing spins.
//
// start() asks the terminal whether it speaks the kitty keyboard protocol (CSI ? u, followed by
// a device-attributes query that every terminal answers) and, if it does, pushes the flags for
// disambiguated keys, event types, alternate keys, all keys as escape codes and their text; Ctrl,
// Alt and Shift presses and releases then update modifiers(). Otherwise it asks for xterm's
// modifyOtherKeys (which tmux with extended-keys also honours) so that keys such as Ctrl-I come
// apart from Tab, and the modifier state is not known. stop() undoes what start() turned on.
//
// modifiers(): with the kitty protocol, the state it reports. Otherwise the modifiers that came
// with the key last returned when its sequence named them (Ctrl-I as CSI 105;5u, Ctrl-F1 as
// CSI 1;5P), else unknown; a poll or wait that returns no key makes them unknown again.
//
// The key alternatives of key_alternative() apply to what poll() and wait() return unless
// switched off.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/key_decoder.h"
#include "platform/keyboard.h"

namespace zarn::platform {

// The terminal went away (end of input, or an error reading it).
struct TerminalClosed : std::runtime_error {
  TerminalClosed() : std::runtime_error("the terminal was closed") {}
};

class TerminalKeyboard : public Keyboard {
 public:
  // A lone ESC is the Esc key when no further byte follows within this time.
  static constexpr int kEscDelayMs = 25;
  // How long start() waits for the terminal's answer.
  static constexpr int kQueryTimeoutMs = 400;

  TerminalKeyboard(int in_fd, int out_fd, KeyFlavor flavor);
  ~TerminalKeyboard() override;
  TerminalKeyboard(const TerminalKeyboard&) = delete;
  TerminalKeyboard& operator=(const TerminalKeyboard&) = delete;

  void start();
  void stop();
  // The bytes that undo start(), for the restore path of fatal signals.
  std::string undo_bytes() const;
  bool kitty_protocol() const { return kitty_; }

  void set_alternatives(bool on) { alternatives_ = on; }
  bool alternatives() const { return alternatives_; }

  std::optional<Text> poll() override;
  // Also returns nothing, before the time is up, when the modifier state changed.
  std::optional<Text> wait(int timeout_ms) override;
  Modifiers modifiers() const override;

  // The next event as decoded (no alternatives applied): keys and modifier changes. Waits up to
  // timeout_ms (negative: without limit); nothing when the time is up.
  std::optional<KeyEvent> wait_event(int timeout_ms);

  // A descriptor whose readiness wakes a wait (the resize notifier) and what to do when it does;
  // the wait then goes on.
  void set_wakeup(int fd, std::function<void()> on_wake);

 private:
  using Clock = std::chrono::steady_clock;
  std::optional<Text> next_key(int timeout_ms, bool stop_at_modifiers);
  bool read_input();
  void write_out(std::string_view bytes);

  int in_fd_, out_fd_;
  KeyDecoder decoder_;
  KeyFlavor flavor_;
  std::deque<KeyEvent> early_;  // keys typed while start() waited for the answer
  Clock::time_point last_input_{};
  bool started_ = false, kitty_ = false, other_keys_ = false;
  bool alternatives_ = true;
  Modifiers key_mods_;
  int wake_fd_ = -1;
  std::function<void()> on_wake_;
};

}  // namespace zarn::platform
