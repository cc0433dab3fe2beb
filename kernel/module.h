// Module start-up and transfer. A module object is constructed fresh for each start, so all of its
// own state is fresh by construction; only the session (block, open files) carries over.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "kernel/module_setting.h"
#include "kernel/session.h"
#include "kernel/transfer.h"
#include "platform/dos.h"

namespace zarn {

class Module {
 public:
  Module(Session& s, ModuleKind kind);
  virtual ~Module() = default;
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  ModuleKind kind() const { return kind_; }
  // The module's row of settings: its record manager and screen are made with it.
  const ModuleSetting& setting() const { return module_setting(kind_); }
  // Runs the module from its beginning: the common start-up, then body(). Ends by throwing
  // Transfer, or by returning, which ends the run.
  void start();

 protected:
  // The module's own work after the common start-up.
  virtual void body() = 0;
  // Start-up common to ZARNM and ZARNO; false when the module must end ("Must first run ZARN!").
  bool common_startup();

  Session& s;
  HandoverBlock& b;

  // Module constants of the start-up.
  static constexpr char kBell = 7;
  static constexpr int kNormalAttribute = 3;
  static constexpr int kSequentialFile = 4;
  int text_ceiling = 500;

 private:
  ModuleKind kind_;
};

// Hand over to module m: block and open files kept; m starts from its beginning.
[[noreturn]] void hand_over(ModuleKind m);
// Start program p ("ZARN.EXE", "ZARNG"): nothing kept.
[[noreturn]] void start_program(std::string_view p);
// What the user is told when ZARNG is asked for and no command is configured for it.
inline constexpr char kZarngNotInstalled[] =
    "ZARNG is not installed: set ZARN_ZARNG to the command that runs it.";
// End the run (back to DOS) with an exit status and a message for the restored terminal.
[[noreturn]] void end_run(int status = 0, std::string message = {});

// The error line for a step that could not be stored ("DISK FULL writing BOOKS.T22: the last
// step was not stored", or, when the step reached its journal whole and the next opening
// completes it, "... the last step is kept in its journal"), and the line below it when the text
// of a new thought was kept.
std::string step_failure_message(const platform::StepNotStored& e);
inline constexpr char kTextKept[] =
    "Its text is kept: F1 (New Thought) brings it back into the editor.";

using ModuleFactory = std::function<std::unique_ptr<Module>(Session&, ModuleKind)>;

// What a run does when it is asked to end from outside (SIGTERM, SIGHUP, SIGINT, the terminal
// gone) while a module waits for a key: keeps what the user would lose, and says in end_message
// what it could not keep. Runs while that module still exists.
using EndRequestHandler = std::function<void(Session&)>;

// The driver loop: starts `first` and follows every transfer until the run ends. Returns the
// process exit status. A platform failure that no protected operation caught ends the module with
// its message; a step that could not be stored (platform::StepNotStored) drops what the files
// hold, restarts the launcher (which opens the application again from its file) and leaves the
// message in session.notice_error for the menu that comes up. An end requested from outside runs on_end_request, closes every file and ends the
// run with 128 + the signal (session.end_signal tells which), or 1 when the terminal went away.
int run_modules(Session& s, ModuleKind first, const ModuleFactory& make,
                const EndRequestHandler& on_end_request = {});

}  // namespace zarn
