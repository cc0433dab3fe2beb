// The keyboard of a real terminal: raw bytes read from its descriptor and decoded by KeyDecoder,
// with poll(2) for the timed wait, so nothing spins.
//
// start() asks the terminal, without waiting for the answer, how it sends Meta (xterm's modes 1036
// "send ESC for Meta" and 1039 "send ESC for Alt"), whether it speaks the kitty keyboard protocol
// (CSI ? u), and for its device attributes, which every terminal answers and which close the
// answer. The answers are taken as they arrive, in any later poll or wait, so that a terminal that
// never answers costs no time:
//   - a Meta or Alt mode the terminal reports reset is set, so that Alt with a key arrives as ESC
//     and the key (xterm's default sets bit 7 instead, which loses Alt-3); stop() resets it;
//   - with the kitty protocol, the flags for disambiguated keys, event types, alternate keys, all
//     keys as escape codes and their text are pushed; Ctrl, Alt and Shift presses and releases then
//     update modifiers();
//   - otherwise xterm's modifyOtherKeys is asked for (tmux with extended-keys honours it too), so
//     that keys such as Ctrl-I come apart from Tab.
// stop() undoes what was turned on; undo_bytes() are the same bytes for the restore path of fatal
// signals, and set_on_modes_changed() is told whenever they change.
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
#include <vector>

#include "platform/key_decoder.h"
#include "platform/keyboard.h"

namespace zarn::platform {

// The terminal went away (end of input, or an error reading it).
struct TerminalClosed : EndRequested {
  TerminalClosed() : EndRequested(0, "the terminal was closed") {}
};

class TerminalKeyboard : public Keyboard {
 public:
  // A lone ESC is the Esc key when no further byte follows within this time.
  static constexpr int kEscDelayMs = 25;
  // How long stop() still waits for the answer to a query sent just before, so that it does not
  // reach the shell after the program ended.
  static constexpr int kLateAnswerMs = 100;

  TerminalKeyboard(int in_fd, int out_fd, KeySetting setting);
  ~TerminalKeyboard() override;
  TerminalKeyboard(const TerminalKeyboard&) = delete;
  TerminalKeyboard& operator=(const TerminalKeyboard&) = delete;

  // Sends the start-up query; returns at once.
  void start();
  // Waits up to timeout_ms for the answer to the start-up query (keys typed meanwhile are kept);
  // true when it came.
  bool await_answer(int timeout_ms);
  void stop();
  // The bytes that undo what the answer turned on, for the restore path of fatal signals.
  std::string undo_bytes() const;
  void set_on_modes_changed(std::function<void()> f) { on_modes_changed_ = std::move(f); }
  bool kitty_protocol() const { return kitty_; }
  KeyFlavor flavor() const { return flavor_; }

  void set_alternatives(bool on) { alternatives_ = on; }
  bool alternatives() const { return alternatives_; }

  std::optional<Text> poll() override;
  // Also returns nothing, before the time is up, when the modifier state changed.
  std::optional<Text> wait(int timeout_ms) override;
  Modifiers modifiers() const override;

  // The next event as decoded (no alternatives applied): keys and modifier changes. Waits up to
  // timeout_ms (negative: without limit); nothing when the time is up.
  std::optional<KeyEvent> wait_event(int timeout_ms);

  // True when input is waiting to be read: bytes held by the decoder or readable on the terminal.
  bool input_waiting() const;

  // A descriptor whose readiness wakes a wait (resizes, end requests) and what to do when it does;
  // the wait then goes on.
  void set_wakeup(int fd, std::function<void()> on_wake);
  // Run before every wait that is about to block (the display draws what it held back).
  void set_before_block(std::function<void()> f) { before_block_ = std::move(f); }
  // Asked at every wait that may block: a signal number other than 0 ends the wait with
  // EndRequested.
  void set_end_check(std::function<int()> f) { end_check_ = std::move(f); }
  // While `accept` says no (the screen cannot be seen), keys are dropped and `refused` is run for
  // each; modifier changes still pass.
  void set_key_gate(std::function<bool()> accept, std::function<void()> refused);

 private:
  using Clock = std::chrono::steady_clock;
  std::optional<Text> next_key(int timeout_ms, bool stop_at_modifiers);
  // Handles the terminal's answers to the start-up query; false for any other event.
  bool take_answer(const KeyEvent& e);
  bool read_input();
  void write_out(std::string_view bytes);
  void modes_changed();

  int in_fd_, out_fd_;
  KeyDecoder decoder_;
  KeyFlavor flavor_;
  std::deque<KeyEvent> early_;  // keys typed while await_answer() waited
  Clock::time_point last_input_{};
  bool started_ = false, querying_ = false, kitty_answer_ = false;
  bool kitty_ = false, other_keys_ = false;
  std::vector<int> set_modes_;  // the Meta modes set by us, reset by stop()
  bool alternatives_ = true;
  Modifiers key_mods_;
  int wake_fd_ = -1;
  std::function<void()> on_wake_, before_block_, on_modes_changed_, refused_;
  std::function<int()> end_check_;
  std::function<bool()> accept_;
};

}  // namespace zarn::platform
