#include "platform/terminal_keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace zarn::platform {

namespace {

constexpr std::string_view kQuery = "\x1b[?u\x1b[c";      // kitty flags, then device attributes
constexpr std::string_view kKittyPush = "\x1b[>31u";      // 1+2+4+8+16: see the header
constexpr std::string_view kKittyPop = "\x1b[<u";
constexpr std::string_view kOtherKeysOn = "\x1b[>4;1m";
constexpr std::string_view kOtherKeysOff = "\x1b[>4m";

int ms_until(std::chrono::steady_clock::time_point t, std::chrono::steady_clock::time_point now) {
  auto us = std::chrono::duration_cast<std::chrono::microseconds>(t - now).count();
  if (us <= 0) return 0;
  return static_cast<int>((us + 999) / 1000);
}

}  // namespace

TerminalKeyboard::TerminalKeyboard(int in_fd, int out_fd, KeyFlavor flavor)
    : in_fd_(in_fd), out_fd_(out_fd), decoder_(flavor), flavor_(flavor) {}

TerminalKeyboard::~TerminalKeyboard() {
  try {
    stop();
  } catch (...) {
  }
}

void TerminalKeyboard::write_out(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(out_fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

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
  auto deadline = Clock::now() + std::chrono::milliseconds(kQueryTimeoutMs);
  bool kitty_answer = false, answered = false;
  while (!answered) {
    while (auto e = decoder_.next()) {
      if (e->kind == KeyEvent::Kind::kitty_flags) {
        kitty_answer = true;
      } else if (e->kind == KeyEvent::Kind::device_attributes) {
        answered = true;
      } else {
        early_.push_back(*e);
      }
    }
    if (answered) break;
    int left = ms_until(deadline, Clock::now());
    if (left <= 0) break;
    pollfd p{in_fd_, POLLIN, 0};
    int r = ::poll(&p, 1, left);
    if (r < 0 && errno != EINTR) break;
    if (r > 0) read_input();
  }
  if (kitty_answer) {
    write_out(kKittyPush);
    kitty_ = true;
    decoder_.set_kitty_mode(true);
  } else if (flavor_ == KeyFlavor::xterm) {
    write_out(kOtherKeysOn);
    other_keys_ = true;
  }
}

std::string TerminalKeyboard::undo_bytes() const {
  std::string s;
  if (kitty_) s += kKittyPop;
  if (other_keys_) s += kOtherKeysOff;
  return s;
}

void TerminalKeyboard::stop() {
  if (!started_) return;
  write_out(undo_bytes());
  started_ = kitty_ = other_keys_ = false;
  decoder_.set_kitty_mode(false);
}

void TerminalKeyboard::set_wakeup(int fd, std::function<void()> on_wake) {
  wake_fd_ = fd;
  on_wake_ = std::move(on_wake);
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
    while (auto e = decoder_.next()) {
      if (e->kind == KeyEvent::Kind::kitty_flags || e->kind == KeyEvent::Kind::device_attributes) {
        continue;  // a late answer to the query
      }
      return e;
    }
    auto now = Clock::now();
    const auto esc_due = last_input_ + std::chrono::milliseconds(kEscDelayMs);
    if (decoder_.pending() && now >= esc_due) {
      decoder_.flush();
      continue;
    }
    int wait_ms = -1;
    if (timeout_ms >= 0) wait_ms = ms_until(start + std::chrono::milliseconds(timeout_ms), now);
    if (decoder_.pending()) {
      int due = ms_until(esc_due, now);
      if (wait_ms < 0 || due < wait_ms) wait_ms = due;
    }
    pollfd fds[2] = {{in_fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
    int r = ::poll(fds, wake_fd_ >= 0 ? 2 : 1, wait_ms);
    if (r < 0) {
      if (errno == EINTR) continue;
      throw TerminalClosed();
    }
    if (r > 0) {
      if (fds[0].revents & POLLNVAL) throw TerminalClosed();
      if (fds[0].revents) {
        read_input();
        continue;
      }
      if (wake_fd_ >= 0 && fds[1].revents) {
        char buf[64];
        while (::read(wake_fd_, buf, sizeof buf) > 0) {
        }
        if (on_wake_) on_wake_();
        continue;
      }
    }
    now = Clock::now();
    if (decoder_.pending() && now >= esc_due) continue;
    if (timeout_ms >= 0 && now >= start + std::chrono::milliseconds(timeout_ms)) return std::nullopt;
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
    key_mods_ = e->mods;
    Text report = e->report;
    if (alternatives_) {
      if (auto alt = key_alternative(report)) report = *alt;
    }
    return report;
  }
}

std::optional<Text> TerminalKeyboard::poll() { return next_key(0, false); }

std::optional<Text> TerminalKeyboard::wait(int timeout_ms) { return next_key(timeout_ms, true); }

}  // namespace zarn::platform
