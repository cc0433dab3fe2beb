/*
 * Sends a job's bytes to a file or to the standard input of a shell command, and reports whether
 * they got there. The first write after a close opens the file or starts the command; later writes
 * reuse it through file_, or through pipe_ and child_, until close ends the job. A failed write
 * sets failed_, which turns further writes away until a close clears it, while problem_ keeps the
 * reason. Feeding the command and waiting for its end both go in short steps measured against
 * patience_, and a command that outlasts it is killed.
 */
#include "platform/printer_sink.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "platform/dos.h"
#include "platform/file_layer.h"

extern char** environ;

namespace zarn::platform {

namespace {

using Steady = std::chrono::steady_clock;
constexpr int kWaitStepMs = 100;

// Writes to a pipe with SIGPIPE held back, so that a command that went away fails the write
// instead of ending ZARN; a SIGPIPE raised by this write is taken off again.
ssize_t write_without_sigpipe(int fd, const char* data, std::size_t n) {
  sigset_t pipe_set, old;
  sigemptyset(&pipe_set);
  sigaddset(&pipe_set, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_set, &old);
  ssize_t w = ::write(fd, data, n);
  // The calls below may change errno, and write_pipe decides from it whether to wait or give up,
  // so the write's own value is put back before the return.
  const int err = errno;
  if (w < 0 && err == EPIPE) {
    const timespec none{0, 0};
    // The pending signal has to be taken before the old mask returns; unblocking first would
    // deliver it.
    while (sigtimedwait(&pipe_set, nullptr, &none) > 0) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  errno = err;
  return w;
}

}  // namespace

SinkPrinter::SinkPrinter(std::string target, std::chrono::milliseconds patience)
    : target_(std::move(target)), patience_(patience) {}

// A job not closed by now is dropped: its command is killed rather than waited for.
SinkPrinter::~SinkPrinter() { let_go(); }

std::string SinkPrinter::destination() const {
  return is_command() ? "the command " + target_.substr(1) : "the file " + shell_word(target_);
}

void SinkPrinter::why(std::string problem) {
  if (problem_.empty()) problem_ = std::move(problem);
}

bool SinkPrinter::open() {
  if (failed_) return false;
  if (file_ >= 0 || pipe_ >= 0) return true;
  // Cleared only when a new job opens, so the reason can still be read after the close that
  // reported the failure.
  problem_.clear();
  if (is_command()) {
    if (start_command()) return true;
    why("the command cannot be started");
    return false;
  }
  file_ = ::open(target_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (file_ < 0) why(std::string("cannot open the file: ") + std::strerror(errno));
  return file_ >= 0;
}

bool SinkPrinter::close_file() {
  if (file_ < 0) return true;
  // Done while the number still belongs to this file, since close frees it for reuse.
  file_layer::forget(file_);
  const bool ok = ::close(file_) == 0;
  file_ = -1;
  return ok;
}

bool SinkPrinter::start_command() {
  int fds[2];
  // Close-on-exec keeps the write end out of the command; holding a copy of it, the command would
  // never see the end of its input.
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
  // The command's output would land on ZARN's screen: it goes nowhere.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const std::string command = target_.substr(1);
  char sh[] = "/bin/sh", dash_c[] = "-c";
  char* argv[] = {sh, dash_c, const_cast<char*>(command.c_str()), nullptr};
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, "/bin/sh", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[0]);
  // This catches only a shell that could not be started. A mistyped command name starts well, and
  // shows up at close as exit status 127 from the shell.
  if (rc != 0) {
    ::close(fds[1]);
    return false;
  }
  child_ = pid;
  // The write end becomes non-blocking, so that a full pipe returns EAGAIN to write_pipe instead
  // of hanging in the write.
  pipe_ = fds[1];
  ::fcntl(pipe_, F_SETFL, ::fcntl(pipe_, F_GETFL) | O_NONBLOCK);
  return true;
}

bool SinkPrinter::write(std::string_view bytes, const Interrupted& interrupted) {
  if (!open()) {
    failed_ = true;
    return false;
  }
  // An empty write has still opened the file or started the command.
  if (bytes.empty()) return true;
  if (file_ >= 0) {
    try {
      file_layer::append(file_, target_, bytes);
      return true;
    } catch (const DosError& e) {
      why(std::string("cannot write the file: ") + std::strerror(e.error ? e.error : EIO));
      fail();
      return false;
    }
  }
  if (write_pipe(bytes, interrupted)) return true;
  why("the command did not take the pages");
  fail();
  return false;
}

bool SinkPrinter::write_pipe(std::string_view bytes, const Interrupted& interrupted) {
  // Patience counts from the last bytes taken, not from the start: with 10 seconds, a command that
  // takes some bytes every 9 seconds is never given up.
  auto last_progress = Steady::now();
  while (!bytes.empty()) {
    const ssize_t w = write_without_sigpipe(pipe_, bytes.data(), bytes.size());
    if (w > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(w));
      last_progress = Steady::now();
      continue;
    }
    if (w < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
    if (Steady::now() - last_progress > patience_) return false;
    pollfd p{pipe_, POLLOUT, 0};
    // If the command goes away, poll returns at once with an error event, and the next write ends
    // the loop with EPIPE.
    if (::poll(&p, 1, kWaitStepMs) == 0 && interrupted && interrupted()) return false;
  }
  return true;
}

// The pipe must be closed before this is called, as a command that reads to the end of its input
// would otherwise not finish.
bool SinkPrinter::wait_command(const Interrupted& interrupted) {
  const auto start = Steady::now();
  for (bool waited = false;; waited = true) {
    int status = 0;
    const pid_t r = ::waitpid(child_, &status, WNOHANG);
    if (r == child_) {
      child_ = -1;
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
      why(WIFEXITED(status)
              ? "the command exited with status " + std::to_string(WEXITSTATUS(status))
              : "the command was ended by signal " + std::to_string(WTERMSIG(status)));
      return false;
    }
    // There is no such child to wait for, so its number is dropped and cannot be killed later.
    if (r < 0 && errno != EINTR) {
      child_ = -1;
      return false;
    }
    if ((waited && interrupted && interrupted()) || Steady::now() - start > patience_) {
      why("the command did not end");
      end_command();
      return false;
    }
    ::poll(nullptr, 0, kWaitStepMs);
  }
}

void SinkPrinter::end_command() {
  ::kill(child_, SIGKILL);
  int status = 0;
  while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
  }
  child_ = -1;
}

void SinkPrinter::fail() {
  failed_ = true;
  let_go();
}

void SinkPrinter::let_go() {
  close_file();
  if (pipe_ >= 0) ::close(pipe_);
  pipe_ = -1;
  // The test matters: kill with -1 would signal every process ZARN may signal.
  if (child_ > 0) end_command();
}

bool SinkPrinter::close(const Interrupted& interrupted) {
  bool ok = !failed_;
  failed_ = false;
  if (!close_file()) {
    why(std::string("cannot write the file: ") + std::strerror(errno));
    ok = false;
  }
  if (pipe_ >= 0) {
    ::close(pipe_);
    pipe_ = -1;
    // wait_command stands first so that the command is reaped whatever ok holds.
    ok = wait_command(interrupted) && ok;
  }
  return ok;
}

}  // namespace zarn::platform
