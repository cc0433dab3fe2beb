// ZARN from the shell: a session without the screen for the commands that scripts run (zarn apps,
// zarn find, zarn reorganize). It holds the run lock of the home folder for its whole life, so a
// command refuses while a screen run works on the data files and a screen run refuses while a
// command does; the screen is kept in memory and nobody types at its keyboard.
//
// Nothing is created: a home folder or dictionary that is not there yet is an error, and the
// applications' data files are only read unless a command is there to change them.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "apps/command_status.h"
#include "apps/environment.h"
#include "apps/run_lock.h"
#include "engine/layouts.h"
#include "engine/record_manager.h"
#include "kernel/session.h"
#include "platform/display.h"
#include "platform/dos.h"
#include "platform/services.h"

namespace zarn::app {

class ShellSession {
 public:
  // Takes the run lock and opens the dictionary as the launcher does; CommandError when ZARN is
  // not set up in the home folder, the dictionary is damaged or another run holds the lock. A
  // command that prints gives its printer; the others print nowhere.
  explicit ShellSession(const Environment& env, Settings settings = {},
                        platform::Printer* printer = nullptr);
  ~ShellSession();

  Session& session() { return session_; }
  platform::Dos& dos() { return dos_; }
  // A session of its own under the same lock, its dictionary open, for work whose failure must
  // leave this session's files and caches alone (the apps list reads each application in one).
  std::unique_ptr<Session> side_session();

 private:
  RunLock lock_;
  platform::Display display_;
  platform::IdleKeyboard keys_;
  platform::RecordingSound sound_;
  platform::SystemClock clock_;
  platform::Memory memory_;
  platform::RecordingPrinter idle_printer_;
  platform::Dos dos_;
  Session session_;
};

// An application slot chosen on the command line.
struct ChosenApp {
  int slot_record = 0;  // dictionary record 6-17
  Text app_name;        // as the application menu shows it: "B:BOOKS", or "BOOKS" without a drive
  engine::layout::AppSlot slot;
};

// The slot `name` names ("B:BOOKS" or "BOOKS", in any case), or the current application when
// there is no name. CommandError (kExitUsage) for a name no slot has, or one that several slots
// have on different drives; (kExitCannot) when there is no current application.
ChosenApp choose_app(Session& s, const std::optional<std::string>& name);

// Opens the chosen application's data file for reading (no mount prompt, nothing created) and
// loads its category table; b.app_name names it. False, with nothing opened, when the application
// holds nothing yet (its data file not there, or never written): a command then finds nothing.
// CommandError (kExitCannot) when the file cannot be opened, is not one of ours or is damaged.
bool open_for_reading(Session& s, engine::RecordManager& rm, const ChosenApp& app);

// The same for a command that writes: an application that holds nothing yet (its data file not
// there, or never written) is created, as the application menu creates it when the user agrees.
void open_for_writing(Session& s, engine::RecordManager& rm, const ChosenApp& app);

// Text of the system (code page 437) for the terminal: UTF-8, as the screen shows it.
std::string terminal_text(std::string_view text);

}  // namespace zarn::app
