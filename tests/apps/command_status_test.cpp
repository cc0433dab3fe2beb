// The one way from any failure of a shell command to its exit status and its message, as a table;
// and run_command, which nothing escapes.
#include "apps/command_status.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <sstream>

#include "kernel/module.h"
#include "kernel/system_error.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "tests/support/engine_fixture.h"

namespace zarn::app {
namespace {

TEST(CommandStatus, EveryFailureHasItsStatusAndMessage) {
  // The system-error report as a command meets it, from the report itself.
  test::EngineSession es;
  // Filled by the catch below, because system_error() leaves by throwing. The copy lets a table
  // row throw the same report again and take its expected message from final_message.
  Transfer report;
  try {
    system_error(es.session, 6050, 69);
  } catch (const Transfer& t) {
    report = t;
  }
  // Stops the test before the table is built when no report with code 6050 was caught.
  ASSERT_EQ(report.error_code, 6050);
  // Two rows use this error, once wrapped in StepNotStored and once thrown bare. Their lambdas
  // hold it by reference, so it must outlive the loop.
  const platform::DosError full("No space left on device", ENOSPC);
  struct Case {
    const char* what;
    std::function<void()> fail;
    int status;
    std::string message;
  };
  // Statuses are written as numbers, so a changed constant shows up here. The signal row expects
  // 128 + 15 = 143, and the thrown 42 is no std::exception, so only a catch-all can meet it.
  const std::vector<Case> cases = {
      {"a command's own end", [] { throw CommandError(kExitNone, "nothing found"); }, 1,
       "nothing found"},
      {"bad arguments", [] { throw CommandError(kExitUsage, "--to yesterday: is not a date"); }, 2,
       "--to yesterday: is not a date"},
      {"the system-error report", [&] { throw report; }, 3, report.final_message},
      {"a module's end with a message", [] { end_run(1, "cannot reorganize: no file"); }, 3,
       "cannot reorganize: no file"},
      {"an end without words", [] { end_run(0); }, 3, "the command ended before its work was done"},
      {"a hand-over", [] { hand_over(ModuleKind::O); }, 3,
       "the command ended before its work was done"},
      {"a step not stored", [&] { throw platform::StepNotStored(full, "/h/BOOKS.T22", false); }, 3,
       "DISK FULL writing BOOKS.T22: the last step was not stored"},
      {"a platform failure", [&] { throw full; }, 3, "No space left on device"},
      {"a signal", [] { throw platform::EndRequested(15); }, 143, "the run was asked to end"},
      {"no memory", [] { throw std::bad_alloc(); }, 3, "out of memory"},
      {"any other exception", [] { throw std::out_of_range("basic_string::substr"); }, 3,
       "basic_string::substr"},
      {"anything at all", [] { throw 42; }, 3, "the command ended before its work was done"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Fresh streams for each row, since both are compared whole.
    std::ostringstream out, err;
    const int status = run_command(
        "find",
        [&] {
          // Written before the failure, to show that earlier output survives and the message goes
          // to err alone.
          out << "listed before it\n";
          c.fail();
          return kExitOk;
        },
        out, err);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(err.str(), "zarn: find: " + c.message + "\n");
    EXPECT_EQ(out.str(), "listed before it\n");
  }
}

TEST(CommandStatus, AReturnedStatusStandsAndAFailedOutputIsAFailure) {
  std::ostringstream out, err;
  // Returned, not thrown as in the table's first row, so the status passes through without a
  // message.
  EXPECT_EQ(run_command(
                "export", [] { return kExitNone; }, out, err),
            kExitNone);
  EXPECT_EQ(err.str(), "");
  std::ostringstream broken;
  // The body writes nothing and returns kExitOk, so kExitCannot can only come from run_command
  // testing the stream's state.
  broken.setstate(std::ios::badbit);
  EXPECT_EQ(run_command(
                "find", [] { return kExitOk; }, broken, err),
            kExitCannot);
  EXPECT_EQ(err.str(), "zarn: find: the standard output could not be written\n");
}

TEST(CommandStatus, ControlCharactersOfAMessageAreShownAsCodes) {
  // The escape byte becomes the four visible characters \x1b, while the closing newline stays a
  // real one.
  EXPECT_EQ(command_line("import", "a\x1b[2Jb"), "zarn: import: a\\x1b[2Jb\n");
}

}  // namespace
}  // namespace zarn::app
