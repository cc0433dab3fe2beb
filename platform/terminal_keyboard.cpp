/*
 * Turns raw terminal bytes into keys, and switches on the richer key reporting that the terminal
 * says it supports. Bytes read from the descriptor go into the decoder, and wait_event() takes
 * events out, keeps back answers to the start-up query and gives the rest to next_key(), which
 * applies the gate and the alternatives. start() sends the query, and whatever its answers turn on
 * is recorded so that stop() and undo_bytes() can reverse it. Keys that arrive during
 * await_answer() are queued and handed out before newer ones.
 */
#include "platform/terminal_keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>

namespace zarn::platform {

namespace {

// The Meta modes asked about and set while the program owns the terminal: xterm's "send ESC when
// Meta modifies a key" and "send ESC when Alt modifies a key".
constexpr int kMetaModes[] = {1036, 1039};
// The mode queries, the kitty flags, then the device attributes that close the answer.
constexpr std::string_view kQuery = "\x1b[?1036$p\x1b[?1039$p\x1b[?u\x1b[c";
constexpr std::string_view kKittyPush = "\x1b[>31u";  // 1+2+4+8+16: see the header
constexpr std::string_view kKittyPop = "\x1b[<u";
constexpr std::string_view kOtherKeysOn = "\x1b[>4;1m";
constexpr std::string_view kOtherKeysOff = "\x1b[>4m";

std::string private_mode(int mode, bool on) {
  return "\x1b[?" + std::to_string(mode) + (on ? "h" : "l");
}

// Rounds up to whole milliseconds: 1 microsecond left gives 1, 1001 give 2. Rounding down would
// give poll(2) a zero timeout just before the deadline and make the callers spin.
int ms_until(std::chrono::steady_clock::time_point t, std::chrono::steady_clock::time_point now) {
  auto us = std::chrono::duration_cast<std::chrono::microseconds>(t - now).count();
  if (us <= 0) return 0;
  return static_cast<int>((us + 999) / 1000);
}

}  // namespace

TerminalKeyboard::TerminalKeyboard(int in_fd, int out_fd, KeySetting setting)
    : in_fd_(in_fd), out_fd_(out_fd), decoder_(setting), flavor_(setting.flavor) {}

TerminalKeyboard::~TerminalKeyboard() {
  try {
    stop();
  } catch (...) {
  }
}

// A short write continues with the remaining bytes and an interrupted one is repeated; on any
// other error the rest is dropped without a report.
void TerminalKeyboard::write_out(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(out_fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Called once poll(2) reports the descriptor ready. True means bytes were fed to the decoder,
// which also restarts the Esc delay; end of input or a real error throws.
bool TerminalKeyboard::read_input() {
  char buf[4096];
  ssize_t n = ::read(in_fd_, buf, sizeof buf);
  if (n > 0) {
    decoder_.feed(std::string_view(buf, static_cast<std::size_t>(n)));
    last_input_ = Clock::now();
    return true;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
  throw TerminalClosed();
}

void TerminalKeyboard::start() {
  if (started_) return;
  started_ = true;
  if (flavor_ == KeyFlavor::linux_console) return;  // the console speaks neither protocol
  write_out(kQuery);
  querying_ = true;
}

void TerminalKeyboard::modes_changed() {
  if (on_modes_changed_) on_modes_changed_();
}

// True means the event was an answer and must not reach the caller as a key. The kitty reply is
// only noted here; the choice of protocol waits for the device attributes, which end the query.
bool TerminalKeyboard::take_answer(const KeyEvent& e) {
  switch (e.kind) {
    case KeyEvent::Kind::mode_report:
      // Only a mode the terminal knows and reports reset is set (and reset again by stop()).
      if (querying_ && e.setting == 2 &&
          std::find(std::begin(kMetaModes), std::end(kMetaModes), e.value) !=
              std::end(kMetaModes)) {
        write_out(private_mode(e.value, true));
        set_modes_.push_back(e.value);
        // Told at once, so that the owner's copy of the undo bytes includes the mode just set.
        modes_changed();
      }
      return true;
    case KeyEvent::Kind::kitty_flags:
      if (querying_) kitty_answer_ = true;
      return true;
    case KeyEvent::Kind::device_attributes:
      if (!querying_) return true;  // a late or foreign answer
      querying_ = false;
      if (kitty_answer_) {
        write_out(kKittyPush);
        kitty_ = true;
        decoder_.set_kitty_mode(true);
      } else if (flavor_ == KeyFlavor::xterm) {
        write_out(kOtherKeysOn);
        other_keys_ = true;
      }
      modes_changed();
      return true;
    case KeyEvent::Kind::key:
    case KeyEvent::Kind::modifiers: return false;
  }
  return false;
}

// Stops decoding as soon as the query is closed, so later keys stay in the decoder, behind those
// queued in early_.
bool TerminalKeyboard::await_answer(int timeout_ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (querying_) {
    while (querying_) {
      auto e = decoder_.next();
      if (!e) break;
      if (!take_answer(*e)) early_.push_back(*e);
    }
    if (!querying_) break;
    int left = ms_until(deadline, Clock::now());
    if (left <= 0) break;
    pollfd p{in_fd_, POLLIN, 0};
    int r = ::poll(&p, 1, left);
    if (r < 0 && errno != EINTR) break;
    if (r > 0) read_input();
  }
  return !querying_;
}

std::string TerminalKeyboard::undo_bytes() const {
  std::string s;
  if (kitty_) s += kKittyPop;
  if (other_keys_) s += kOtherKeysOff;
  for (int mode : set_modes_) s += private_mode(mode, false);
  return s;
}

// An outstanding answer is awaited first, and it may still turn modes on; the undo bytes are
// therefore built only afterwards. A closed terminal does not prevent the reset, and start() may
// be called again.
void TerminalKeyboard::stop() {
  if (!started_) return;
  if (querying_) {
    try {
      await_answer(kLateAnswerMs);
    } catch (const TerminalClosed&) {
    }
  }
  write_out(undo_bytes());
  started_ = querying_ = kitty_answer_ = kitty_ = other_keys_ = false;
  set_modes_.clear();
  decoder_.set_kitty_mode(false);
}

void TerminalKeyboard::set_wakeup(int fd, std::function<void()> on_wake) {
  wake_fd_ = fd;
  on_wake_ = std::move(on_wake);
}

void TerminalKeyboard::set_key_gate(std::function<bool()> accept, std::function<void()> refused) {
  accept_ = std::move(accept);
  refused_ = std::move(refused);
}

bool TerminalKeyboard::input_waiting() const {
  if (!early_.empty() || decoder_.pending()) return true;
  pollfd p{in_fd_, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0;
}

Modifiers TerminalKeyboard::modifiers() const { return kitty_ ? decoder_.modifiers() : key_mods_; }

std::optional<KeyEvent> TerminalKeyboard::wait_event(int timeout_ms) {
  if (!early_.empty()) {
    KeyEvent e = early_.front();
    early_.pop_front();
    return e;
  }
  const auto start = Clock::now();
  for (;;) {
    // A timeout of 0 skips this check, so a mere poll does not end the run.
    if (timeout_ms != 0 && end_check_) {
      if (int sig = end_check_()) throw EndRequested(sig);
    }
    while (auto e = decoder_.next()) {
      if (!take_answer(*e)) return e;
    }
    auto now = Clock::now();
    const auto esc_due = last_input_ + std::chrono::milliseconds(kEscDelayMs);
    // No byte followed within the delay, so what the decoder holds is flushed as it stands and the
    // loop decodes it.
    if (decoder_.pending() && now >= esc_due) {
      decoder_.flush();
      continue;
    }
    int wait_ms = -1;
    if (timeout_ms >= 0) wait_ms = ms_until(start + std::chrono::milliseconds(timeout_ms), now);
    // The nearer deadline wins: with 100 ms allowed and an ESC read 10 ms ago, the wait is 15 ms.
    if (decoder_.pending()) {
      int due = ms_until(esc_due, now);
      if (wait_ms < 0 || due < wait_ms) wait_ms = due;
    }
    pollfd fds[2] = {{in_fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
    const nfds_t nfds = wake_fd_ >= 0 ? 2 : 1;
    // A first look without waiting shows whether the real wait would block, so the hook runs only
    // then.
    int r = ::poll(fds, nfds, 0);
    if (r == 0 && wait_ms != 0) {
      if (before_block_) before_block_();
      r = ::poll(fds, nfds, wait_ms);
    }
    if (r < 0) {
      // Going round again lets the end check see the signal that interrupted the wait.
      if (errno == EINTR) continue;
      throw TerminalClosed();
    }
    if (r > 0) {
      // A resize first: keys typed after it are then judged by the new size.
      if (wake_fd_ >= 0 && fds[1].revents) {
        char buf[64];
        // Empties the descriptor, which must be non-blocking, since otherwise the last read would
        // hang.
        while (::read(wake_fd_, buf, sizeof buf) > 0) {
        }
        if (on_wake_) on_wake_();
        continue;
      }
      if (fds[0].revents & POLLNVAL) throw TerminalClosed();
      if (fds[0].revents) {
        read_input();
        continue;
      }
    }
    now = Clock::now();
    // Tested before the caller's timeout, so an Esc due at the same moment is still returned.
    if (decoder_.pending() && now >= esc_due) continue;
    if (timeout_ms >= 0 && now >= start + std::chrono::milliseconds(timeout_ms))
      return std::nullopt;
  }
}

std::optional<Text> TerminalKeyboard::next_key(int timeout_ms, bool stop_at_modifiers) {
  for (;;) {
    auto e = wait_event(timeout_ms);
    if (!e) {
      key_mods_ = {};
      return std::nullopt;
    }
    if (e->kind == KeyEvent::Kind::modifiers) {
      if (stop_at_modifiers) {
        key_mods_ = {};
        return std::nullopt;
      }
      continue;
    }
    if (accept_ && !accept_()) {
      if (refused_) refused_();
      continue;
    }
    // Taken from the key as pressed, before an alternative replaces its report.
    key_mods_ = e->mods;
    Text report = e->report;
    if (alternatives_) {
      if (auto alt = key_alternative(report)) report = *alt;
    }
    return report;
  }
}

// Modifier changes are skipped here, so a key queued behind one is still found.
std::optional<Text> TerminalKeyboard::poll() { return next_key(0, false); }

std::optional<Text> TerminalKeyboard::wait(int timeout_ms) { return next_key(timeout_ms, true); }

}  // namespace zarn::platform
