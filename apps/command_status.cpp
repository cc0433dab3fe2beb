#include "apps/command_status.h"

#include <new>
#include <ostream>

#include "kernel/module.h"
#include "kernel/transfer.h"
#include "platform/console_text.h"
#include "platform/dos.h"
#include "platform/keyboard.h"

namespace zarn::app {

namespace {

constexpr char kEndedEarly[] = "the command ended before its work was done";

CommandEnd transfer_end(const Transfer& t) {
  // The system-error report's text names the check, and the file and the command that tell
  // whether it is damaged.
  if (t.kind == Transfer::Kind::End && !t.final_message.empty())
    return {kExitCannot, t.final_message};
  return {kExitCannot, kEndedEarly};
}

}  // namespace

CommandEnd command_end(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const CommandError& e) {
    return {e.status, e.what()};
  } catch (const Transfer& t) {
    return transfer_end(t);
  } catch (const platform::StepNotStored& e) {
    return {kExitCannot, step_failure_message(e)};
  } catch (const platform::EndRequested& e) {
    return {e.signal ? 128 + e.signal : kExitCannot, e.what()};
  } catch (const std::bad_alloc&) {
    return {kExitCannot, "out of memory"};
  } catch (const std::exception& e) {
    return {kExitCannot, e.what()};
  } catch (...) {
    return {kExitCannot, kEndedEarly};
  }
}

std::string command_line(std::string_view command, std::string_view message) {
  return platform::error_message(std::string(command) + ": " + std::string(message));
}

int run_command(std::string_view command, const std::function<int()>& run, std::ostream& out,
                std::ostream& err) {
  CommandEnd end;
  try {
    const int status = run();
    out.flush();
    if (out) return status;
    end = {kExitCannot, "the standard output could not be written"};
  } catch (...) {
    end = command_end(std::current_exception());
  }
  // What the command wrote comes before the line that says why it stopped. A stream that fails to
  // flush says nothing more here: the status tells.
  try {
    out.flush();
  } catch (...) {
  }
  err << command_line(command, end.message) << std::flush;
  return end.status;
}

}  // namespace zarn::app
