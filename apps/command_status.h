// How a shell command ends: one rule for every command, from the status it returns or from any
// failure it throws, to its exit status and the line it leaves on the error stream.
//
//   0  the work was done
//   1  nothing found or nothing to export, faults found, a header in error, a question not answered
//      yes
//   2  bad arguments (a file named that cannot be read among them): nothing was done
//   3  the work could not be done, or not all of it: ZARN not set up, another ZARN running, an
//      application that cannot be opened, a damaged data file (the system-error report, naming
//      the file and the check command), thoughts left out because they could not be read, a
//      disk that failed
//
// A command that returns a status has said what it had to say. Everything else reaches the one
// mapping here: a CommandError with its status and message; the system-error report (the
// transfer that ends the run) with its text; a step not stored, a platform failure or any other
// exception with its words; anything at all besides. Every line on the error stream reads
// "zarn: COMMAND: MESSAGE".
#pragma once

#include <exception>
#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zarn::app {

inline constexpr int kExitOk = 0;
inline constexpr int kExitNone = 1;    // nothing found, faults found, or the user declined
inline constexpr int kExitUsage = 2;   // bad arguments; nothing was done
inline constexpr int kExitCannot = 3;  // the work could not be done (lock, files, drives, damage)

// A command that cannot go on: the message for the error stream and the exit status.
struct CommandError : std::runtime_error {
  CommandError(int status_, const std::string& message)
      : std::runtime_error(message), status(status_) {}
  int status;
};

// The end of a command that failed: its exit status and its message (without the prefix).
struct CommandEnd {
  int status = kExitCannot;
  std::string message;
};

// The one way from a failure to the end of a command.
CommandEnd command_end(const std::exception_ptr& failure);

// A line of the error stream for the command: "zarn: COMMAND: MESSAGE" and a new line, control
// characters of the message shown as codes.
std::string command_line(std::string_view command, std::string_view message);

// Runs a command and gives its exit status; a failure ends it by command_end, its message on err
// after what it wrote on out. Nothing escapes.
int run_command(std::string_view command, const std::function<int()>& run, std::ostream& out,
                std::ostream& err);

}  // namespace zarn::app
