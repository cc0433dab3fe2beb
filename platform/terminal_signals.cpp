/*
 * Puts the terminal back when a signal or std::exit ends the process, and turns resizes and end
 * requests into bytes on a pipe. arm() saves the modes and hooks the signals; g_armed then tells
 * whether a restore is still due. Code woken by the pipe asks take_resize() and end_signal() what
 * happened.
 */
#include "platform/terminal_signals.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace zarn::platform::terminal_guard {

namespace {

// Everything the handlers touch is plain static data.
constexpr std::size_t kUndoMax = 1024;
char g_undo[kUndoMax];
volatile std::size_t g_undo_len = 0;
termios g_saved{};
int g_fd = -1;
volatile sig_atomic_t g_armed = 0;
bool g_handlers_installed = false;
int g_wake_pipe[2] = {-1, -1};
volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_orderly = 0;
volatile sig_atomic_t g_end_signal = 0;

constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL,
                                 SIGTERM, SIGHUP,  SIGINT, SIGQUIT};

void restore_now() {
  if (!g_armed) return;
  // Cleared before writing, so that a signal arriving midway, or the exit hook later, does not
  // send the undo bytes twice.
  g_armed = 0;
  std::size_t done = 0;
  while (done < g_undo_len) {
    ssize_t n = ::write(g_fd, g_undo + done, g_undo_len - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::tcsetattr(g_fd, TCSANOW, &g_saved);
}

// The pipe does not block: when it is full the byte is lost, but the descriptor is readable
// already.
void wake() {
  if (g_wake_pipe[1] >= 0) {
    char b = 'w';
    [[maybe_unused]] ssize_t n = ::write(g_wake_pipe[1], &b, 1);
  }
}

void on_fatal_signal(int sig) {
  if ((sig == SIGTERM || sig == SIGHUP || sig == SIGINT) && g_orderly && g_end_signal == 0) {
    int saved_errno = errno;
    g_end_signal = sig;
    wake();
    errno = saved_errno;
    return;
  }
  restore_now();
  std::signal(sig, SIG_DFL);
  std::raise(sig);  // delivered with the default action once this handler returns
}

void on_exit() { restore_now(); }

void on_resize(int) {
  int saved_errno = errno;
  g_resized = 1;
  wake();
  errno = saved_errno;
}

}  // namespace

void arm(int fd) {
  g_fd = fd;
  if (::tcgetattr(fd, &g_saved) != 0) return;
  g_armed = 1;
  if (g_handlers_installed) return;
  g_handlers_installed = true;
  for (int sig : kFatalSignals) {
    struct sigaction sa {};
    sa.sa_handler = on_fatal_signal;
    sigemptyset(&sa.sa_mask);
    struct sigaction old {};
    ::sigaction(sig, nullptr, &old);
    if (old.sa_handler == SIG_IGN)
      continue;  // keep a signal ignored that the caller ignores (nohup)
    ::sigaction(sig, &sa, nullptr);
  }
  std::atexit(on_exit);
}

void set_undo_bytes(std::string_view bytes) {
  std::size_t n = bytes.size() < kUndoMax ? bytes.size() : kUndoMax;
  // Zero during the copy, so that a handler interrupting it finds nothing to write rather than
  // half-replaced bytes.
  g_undo_len = 0;
  std::memcpy(g_undo, bytes.data(), n);
  g_undo_len = n;
}

void restore() { restore_now(); }

void disarm() { g_armed = 0; }

bool armed() { return g_armed != 0; }

int wake_fd() {
  if (g_wake_pipe[0] < 0) {
    if (::pipe2(g_wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) return -1;
    struct sigaction sa {};
    sa.sa_handler = on_resize;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGWINCH, &sa, nullptr);
  }
  return g_wake_pipe[0];
}

// Clears only the flag; bytes in the pipe stay until the user of wake_fd() reads them.
bool take_resize() {
  if (!g_resized) return false;
  g_resized = 0;
  return true;
}

void set_orderly_end(bool on) {
  g_orderly = on ? 1 : 0;
  if (!on) g_end_signal = 0;
}

int end_signal() { return g_end_signal; }

void die_of(int sig) {
  std::signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  std::raise(sig);
  // Reached only when the raised signal did not end the process: SIGTERM (15) gives status 143.
  // _Exit runs no atexit hooks, so nothing restores the terminal here.
  std::_Exit(128 + sig);
}

}  // namespace zarn::platform::terminal_guard
