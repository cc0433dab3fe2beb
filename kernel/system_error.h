// The system-error report and the protection of platform operations.
//
// Every internal consistency check ends in system_error(): the bell and "SYSTEM ERROR:  CODE ="
// with the check's code and the current object on row 24, then the module ends with nothing
// saved. Code -9 ends the module silently. Platform failures (DosError) are caught only inside
// protect(), around the few operations that fail in normal use; each caller does its own recovery.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "kernel/session.h"
#include "kernel/transfer.h"
#include "platform/dos.h"

namespace zarn {

// Shows the report for (code, object) and ends the module. Never returns.
[[noreturn]] void system_error(Session& s, int code, int object);

// The text of row 24 for a report (without the bell).
std::string system_error_text(int code, int object);

// Runs op with the platform-failure handler armed. Returns true when op completed, false when the
// platform reported a failure (the handler is disarmed either way); the caller then recovers.
// Also gives the platform's own words for a failure in `failure`, for a recovery that says what
// could not be done.
template <class Op>
bool protect(Op&& op, std::string& failure) {
  try {
    op();
    return true;
  } catch (const platform::DosError& e) {
    failure = e.what();
    return false;
  }
}

template <class Op>
bool protect(Op&& op) {
  std::string failure;
  return protect(std::forward<Op>(op), failure);
}

// A system-error report as a value: the check's code, the object and the text it ends the run with.
struct SystemErrorReport {
  int code = 0;
  int object = 0;
  std::string text;
};

// For work that can go on past a part it could not do (a shell command passing over a thought it
// cannot read): runs op and gives the report of a system error that ended it, instead of ending
// the run; nothing when op completed. The report has dropped the step under way, as always; any
// other transfer or failure passes on.
template <class Op>
std::optional<SystemErrorReport> trap_system_error(Op&& op) {
  try {
    op();
    return std::nullopt;
  } catch (const Transfer& t) {
    if (t.error_code == 0) throw;
    return SystemErrorReport{t.error_code, t.error_object, t.final_message};
  }
}

}  // namespace zarn
