// Keyboard: key reports as the modules expect them (one character, or NUL followed by the
// scan code of an extended key), a non-blocking poll, a timed wait, and the modifier state where the
// device reports it.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <variant>

#include "base/bytes.h"

namespace zarn::platform {

// Extended-key scan codes used across the system (the key report is NUL followed by one of these).
namespace scan {
inline constexpr int kShiftTab = 15;
inline constexpr int kF1 = 59;  // F1..F10 = 59..68
inline constexpr int kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77;
inline constexpr int kEnd = 79, kDown = 80, kPgDn = 81, kIns = 82, kDel = 83;
inline constexpr int kShiftF1 = 84;  // Shift-F1..F10 = 84..93
inline constexpr int kCtrlF1 = 94;   // Ctrl-F1..F10 = 94..103
inline constexpr int kAltF1 = 104;   // Alt-F1..F10 = 104..113
inline constexpr int kCtrlLeft = 115, kCtrlRight = 116, kCtrlEnd = 117, kCtrlPgDn = 118;
inline constexpr int kCtrlHome = 119;
inline constexpr int kAlt1 = 120;  // Alt-1..Alt-9, Alt-0 = 120..129
inline constexpr int kAltMinus = 130, kAltEquals = 131, kCtrlPgUp = 132;
}  // namespace scan

// The key report of an extended key.
inline Text ext_key(int scan_code) { return Text(1, '\0') + chr(scan_code); }

struct Modifiers {
  bool known = false;  // false when the device does not report modifier state
  bool shift = false, ctrl = false, alt = false, caps_lock = false;
  bool operator==(const Modifiers&) const = default;
};

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // The next key report, or nothing when no key is waiting. Never blocks.
  virtual std::optional<Text> poll() = 0;
  // Waits up to timeout_ms (negative: without limit) for the next key report.
  virtual std::optional<Text> wait(int timeout_ms) = 0;
  // Modifier state as last reported.
  virtual Modifiers modifiers() const = 0;
};

// A keyboard at which nobody types: a look finds no key, a wait gets Esc. For work without a
// screen (the shell's commands, the benchmarks).
class IdleKeyboard : public Keyboard {
 public:
  std::optional<Text> poll() override { return std::nullopt; }
  std::optional<Text> wait(int) override { return Text("\x1b"); }
  Modifiers modifiers() const override { return {}; }
};

// Thrown by the script keyboard when a wait finds its script used up: it ends a flow test.
struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("key script exhausted") {}
};

// The run is asked to end from outside: SIGTERM, SIGHUP or SIGINT (`signal`), thrown by the next wait for
// a key and never by a poll, so that it arrives between the user's steps; or the terminal went
// away (signal 0, see TerminalClosed), found by whichever read comes first. The driver loop keeps
// what the user would lose and ends the run.
struct EndRequested : std::runtime_error {
  explicit EndRequested(int sig, const char* what = "the run was asked to end")
      : std::runtime_error(what), signal(sig) {}
  int signal;
};

// Plays a script of key reports and modifier changes, for tests.
class ScriptKeyboard : public Keyboard {
 public:
  struct EndSignal {
    int signal;
  };
  using Check = std::function<void()>;
  using Step = std::variant<Text, Modifiers, EndSignal, Check>;

  void push(Text report) { script_.emplace_back(std::move(report)); }
  void push_modifiers(Modifiers m) { script_.emplace_back(m); }
  // A key pressed with Ctrl (or Alt), as a terminal reports a key whose sequence names its
  // modifiers: known with that key, unknown again after it.
  void ctrl(Text report);
  void alt(int scan_code);
  // Types each byte of s as its own key report.
  void type(std::string_view s);
  void key(int scan_code) { push(ext_key(scan_code)); }
  bool empty() const { return script_.empty(); }
  std::size_t pending() const { return script_.size(); }
  // One poll or wait that finds no key (a timed-out wait).
  void pause() { script_.emplace_back(Text()); }
  // The next wait throws EndRequested with this signal (polls pass it by).
  void end_request(int signal) { script_.emplace_back(EndSignal{signal}); }
  // Runs when the program next looks for a key, on the screen as it then is.
  void check(Check c) { script_.emplace_back(std::move(c)); }

  std::optional<Text> poll() override;
  std::optional<Text> wait(int timeout_ms) override;
  Modifiers modifiers() const override { return mods_; }

 private:
  std::optional<Text> next(bool blocking);

  static constexpr int kMaxEmptyPolls = 100000;
  std::deque<Step> script_;
  Modifiers mods_;
  int empty_polls_ = 0;
};

}  // namespace zarn::platform
