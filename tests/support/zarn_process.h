// The real zarn executable (ZARN_BINARY, set by the test runner) run as a child process, for what
// it prints outside its screen: its standard input from a text, its output and error streams
// captured. The child's environment is the test's without any ZARN_ setting of whoever runs the
// tests: a test sets the ones it means. Other programs the tests read files with are run the same
// way.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace zarn::test {

using Variables = std::vector<std::pair<std::string, std::string>>;

// What a child may take before it is stopped: it is killed past either.
struct ProcessLimits {
  double seconds = 120;
  std::size_t output_bytes = std::size_t{256} << 20;  // of the standard output
};

struct ProcessResult {
  int status = -1;         // exit status; -1 when it did not exit normally
  int signal = 0;          // the signal that ended it, when one did
  bool timed_out = false;  // killed at the time limit
  bool cut = false;        // killed because its output passed the limit
  std::string out, err;
};

// The environment for a child: this process's, every ZARN_ variable but ZARN_BINARY left out, and
// `vars` set.
std::vector<std::string> child_environment(const Variables& vars);

// Runs a program (looked for on PATH) with the arguments, the variables set in its environment,
// and `input` on its standard input.
ProcessResult run_process(const std::string& program, const std::vector<std::string>& args,
                          const Variables& env = {}, const std::string& input = {},
                          const ProcessLimits& limits = {});

// Runs zarn with the arguments, the variables set in its environment, and `input` (nothing by
// default) on its standard input.
ProcessResult run_zarn_process(const std::vector<std::string>& args, const Variables& env = {},
                               const std::string& input = {}, const ProcessLimits& limits = {});

}  // namespace zarn::test
