/*
 * Starts a program with posix_spawnp, reads what it reports through pipes and then collects its
 * exit status. When memory is asked for, run_process starts this same executable again, and main
 * hands that process to measure_child, which runs the program and writes its peak to descriptor 3.
 */
#include "bench/process_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

extern char** environ;

namespace zarn::bench {

ProcessRun run_process(const std::vector<std::string>& given,
                       const std::vector<std::string>& extra_env, int ok_status, bool count_lines,
                       bool measure_memory) {
  int peak[2] = {-1, -1};
  std::vector<std::string> args = given;
  if (measure_memory) {
    // O_CLOEXEC keeps both pipe ends out of the child, apart from the copies made by dup2 below.
    if (::pipe2(peak, O_CLOEXEC) != 0) return {};
    args.insert(args.begin(), {"/proc/self/exe", kMeasureChild, "3"});
  }
  std::vector<std::string> vars;
  for (char** e = environ; *e; ++e) vars.push_back(*e);
  vars.insert(vars.end(), extra_env.begin(), extra_env.end());
  // These pointers lead into the strings of vars, which must not change until the spawn.
  std::vector<char*> envp;
  for (auto& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  int out[2] = {-1, -1};
  if (count_lines && ::pipe2(out, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (count_lines) posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  else posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  if (measure_memory) posix_spawn_file_actions_adddup2(&actions, peak[1], 3);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ProcessRun run;
  // While this process held a write end, the read below would never see the end of the pipe.
  if (measure_memory) ::close(peak[1]);
  if (count_lines) {
    ::close(out[1]);
    // The output is drained before waitpid: a program that filled the pipe would block and never
    // exit.
    if (rc == 0) {
      char buf[1 << 16];
      for (;;) {
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // Counts newlines, so a last line without one is not counted.
        run.lines += std::count(buf, buf + n, '\n');
      }
    }
    ::close(out[0]);
  }
  if (measure_memory) {
    std::string text;
    char buf[64];
    for (ssize_t n; rc == 0 && (n = ::read(peak[0], buf, sizeof buf)) != 0;)
      if (n > 0) text.append(buf, static_cast<std::size_t>(n));
      else if (errno != EINTR) break;
    ::close(peak[0]);
    run.max_rss_kb = std::atol(text.c_str());
  }
  if (rc != 0) return run;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A program ended by a signal is not ok, whatever ok_status is.
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == ok_status;
  return run;
}

int measure_child(int argc, char** argv) {
  // 127 stands for too few arguments, a failed fork and a failed exec alike.
  if (argc < 4) return 127;
  const int fd = std::atoi(argv[2]);
  const pid_t pid = ::fork();
  if (pid < 0) return 127;
  if (pid == 0) {
    ::close(fd);
    ::execvp(argv[3], argv + 3);
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  // wait4 gives the usage of this one child; Linux states ru_maxrss in KB.
  while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  ::dprintf(fd, "%ld", usage.ru_maxrss);
  ::close(fd);
  // A death by signal 9 becomes 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace zarn::bench
