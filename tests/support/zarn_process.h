// The real zarn executable (ZARN_BINARY, set by the test runner) run as a child process, for what
// it prints outside its screen: stdin from /dev/null, stdout and stderr captured. Other programs
// the tests read files with are run the same way.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zarn::test {

struct ProcessResult {
  int status = -1;  // exit status; -1 when it did not exit normally
  std::string out, err;
};

// Runs a program (looked for on PATH) with the arguments, the test's environment with the given
// variables set in it, and `input` on its standard input.
ProcessResult run_process(const std::string& program, const std::vector<std::string>& args,
                          const std::vector<std::pair<std::string, std::string>>& env = {},
                          const std::string& input = {});

// Runs zarn with the arguments, the test's environment with the given variables set in it, and
// `input` (nothing by default) on its standard input.
ProcessResult run_zarn_process(const std::vector<std::string>& args,
                               const std::vector<std::pair<std::string, std::string>>& env = {},
                               const std::string& input = {});

}  // namespace zarn::test
