/*
 * Starts a program with a built environment, feeds it input from a temporary file and gathers its
 * output and error streams through two pipes. run_zarn_process finds the executable and hands over
 * to run_process, which gets the variables from child_environment, spawns, lets collect drain the
 * pipes and then reaps the child. The parent closes its writing ends before collect reads, since a
 * pipe ends only when no writer is left.
 */
#include "tests/support/zarn_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "tests/support/temp_dir.h"

extern char** environ;

namespace zarn::test {

namespace {

// The "=" makes the exception exact: ZARN_BINARY=/x is kept, while ZARN_BINARY_DIR=/x still counts
// as a setting to drop.
bool caller_setting(const std::string& v) {
  return v.starts_with("ZARN_") && !v.starts_with("ZARN_BINARY=");
}

// Reads the child's output and error streams until both end, the time runs out or the output
// passes its limit.
void collect(pid_t pid, int out_fd, int err_fd, const ProcessLimits& limits, ProcessResult& r) {
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(limits.seconds));
  // Both streams are watched together: reading one to its end first could hang when the child
  // fills the other pipe and waits.
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string* into[2] = {&r.out, &r.err};
  int open = 2;
  char buf[65536];
  while (open > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) {
      r.timed_out = true;
      break;
    }
    if (::poll(fds, 2, static_cast<int>(left)) < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      // A closed pipe may report POLLHUP without POLLIN; it must still be read, since the read of
      // 0 bytes is what ends the stream.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        into[i]->append(buf, static_cast<std::size_t>(n));
        continue;
      }
      // poll ignores an entry with a negative descriptor, so a finished stream no longer wakes the
      // loop.
      fds[i].fd = -1;
      --open;
    }
    // Checked after the append, so r.out can end up to one buffer (65536 bytes) past the limit.
    if (r.out.size() > limits.output_bytes) {
      r.cut = true;
      break;
    }
  }
  if (r.timed_out || r.cut) ::kill(pid, SIGKILL);
}

}  // namespace

std::vector<std::string> child_environment(const Variables& vars) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    bool given = caller_setting(v);
    // Inherited copies of the names in vars are dropped, so that the child never sees two values
    // for one name.
    for (const auto& [name, value] : vars) given = given || v.starts_with(name + "=");
    if (!given) env.push_back(v);
  }
  for (const auto& [name, value] : vars) env.push_back(name + "=" + value);
  return env;
}

ProcessResult run_zarn_process(const std::vector<std::string>& args, const Variables& env,
                               const std::string& input, const ProcessLimits& limits) {
  const char* binary = std::getenv("ZARN_BINARY");
  if (!binary || !*binary) throw std::runtime_error("ZARN_BINARY is not set");
  return run_process(binary, args, env, input, limits);
}

ProcessResult run_process(const std::string& program, const std::vector<std::string>& args,
                          const Variables& env, const std::string& input,
                          const ProcessLimits& limits) {
  const char* binary = program.c_str();

  std::vector<std::string> vars = child_environment(env);
  std::vector<char*> argv{const_cast<char*>(binary)};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  // envp points into the strings of vars, which must stay unchanged until the spawn.
  for (auto& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);

  // The input from a file: a child that does not read it never blocks the test.
  TempDir dir;
  const auto in = dir.path() / "in";
  std::ofstream(in, std::ios::binary) << input;
  int out[2], err[2];
  // The copies made by dup2 lose O_CLOEXEC, so the child keeps descriptors 1 and 2 but not the
  // pipes' original ends.
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
    throw std::runtime_error("cannot make a pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, binary, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ::close(err[1]);
  if (rc != 0) {
    ::close(out[0]);
    ::close(err[0]);
    throw std::runtime_error(std::string("cannot start ") + binary);
  }
  ProcessResult r;
  collect(pid, out[0], err[0], limits, r);
  ::close(out[0]);
  ::close(err[0]);
  int wstatus = 0;
  while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  // A child killed by collect gives status -1 and signal 9 (SIGKILL).
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  r.signal = WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : 0;
  return r;
}

}  // namespace zarn::test
