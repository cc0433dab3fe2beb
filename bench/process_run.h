// Running a whole program from the benchmarks, as a script would: its standard output thrown away
// or counted in lines, its exit status checked, and on request the most memory it held.
//
// A process started from the benchmark process is charged the benchmark's own memory: the kernel
// counts the memory of the process an exec replaced, and a spawned child replaces a copy of the
// (large) benchmark. So memory is measured through a helper: the benchmark program started again
// with --measure-child, which forks the program from its own small beginnings, waits for it and
// reports its peak.
#pragma once

#include <string>
#include <vector>

namespace zarn::bench {

struct ProcessRun {
  bool ok = false;      // it ran and ended with the status asked for
  long max_rss_kb = 0;  // the most resident memory it held, when measured
  long lines = 0;       // lines it printed, when they were counted
};

// Runs args[0] (looked up on PATH) with the environment of this process and extra_env added.
// With count_lines its output is read and its lines counted; otherwise it goes to /dev/null.
// With measure_memory it runs under the helper, which costs a start of the benchmark program.
ProcessRun run_process(const std::vector<std::string>& args,
                       const std::vector<std::string>& extra_env, int ok_status,
                       bool count_lines = false, bool measure_memory = false);

// The helper's option, first on its command line: --measure-child FD PROGRAM ARGS...
inline constexpr char kMeasureChild[] = "--measure-child";
// The helper's work: runs PROGRAM ARGS..., writes its peak memory in KB to FD and ends with its
// exit status.
int measure_child(int argc, char** argv);

}  // namespace zarn::bench
