/*
 * Prints one tab-separated line for each application slot, reading the slots from the dictionary
 * through a shell session. The loop parses a slot's record, resolves its data file's path and asks
 * thought_count for the size; an error in either of the last two fills a column instead of ending
 * the list. The main session serves the dictionary reads, while each count runs in a side session
 * that ends with the call.
 */
#include "apps/apps_command.h"

#include <ostream>
#include <system_error>

#include "apps/arguments.h"
#include "apps/shell_session.h"
#include "engine/dictionary.h"
#include "engine/index_calls.h"
#include "kernel/system_error.h"
#include "platform/dos.h"
#include "utility/open_application.h"

namespace zarn::app {

// The columns named here follow the output statement at the end of run_apps_command; change the
// two together.
const char kAppsHelp[] =
    "Usage: zarn apps\n"
    "The twelve application slots, one line each, tab-separated: \"*\" for the current\n"
    "application, the slot number (1-12), the name as the application menu shows it (B:BOOKS),\n"
    "the data file, the number of thoughts (\"-\" when the file cannot be read, 0 for a new\n"
    "application) and the description. Empty slots show \"(empty)\".\n"
    "\n"
    "  --help   show this help\n"
    "\n"
    "Exit status: 0, or 2 for bad arguments, 3 when ZARN_HOME holds no ZARN (or another\n"
    "ZARN runs on it).\n";

namespace {

using namespace engine::layout;

// The thoughts of the application: the entries of its date index. Nothing when the file cannot be
// read: not opened, or damaged so that its date index cannot be walked. It is read in a session of
// its own, so that a damaged file leaves nothing behind for the next application.
std::optional<int> thought_count(ShellSession& shell, const ChosenApp& app) {
  const std::unique_ptr<Session> side = shell.side_session();
  Session& s = *side;
  engine::RecordManager rm(s, module_setting(ModuleKind::Launcher).records);
  int n = 0;
  try {
    const auto failed = trap_system_error([&] {
      // A false result leaves n at 0, the count the help promises for a new application. Only a
      // trapped error or a CommandError gives nothing, printed as "-".
      if (!open_for_reading(s, rm, app)) return;
      n = static_cast<int>(engine::index_entries(rm, kDateIndex).size());
      rm.file_id = kMainDataFile;
      rm.release();
    });
    if (failed) return std::nullopt;
  } catch (const CommandError&) {
    return std::nullopt;
  }
  return n;
}

}  // namespace

int run_apps_command(const std::vector<std::string>& args, std::ostream& out) {
  Arguments a("zarn apps", args);
  // Arguments come before the session, so --help and a bad option are dealt with before the
  // environment is read.
  if (a.parse_options({}, kAppsHelp, out)) return kExitOk;
  ShellSession shell(read_environment());
  Session& s = shell.session();
  const int current = SystemRecord::parse(engine::read_dictionary(s, kSystemRecord)).current_slot;
  for (int r = kFirstAppSlot; r <= kLastAppSlot; ++r) {
    const std::string mark = r == current ? "*" : " ";
    // Numbered by distance from the first record: kFirstAppSlot prints as 1, the next record as 2.
    const std::string number = std::to_string(r - kFirstAppSlot + 1);
    const Text rec = engine::read_dictionary(s, r);
    const AppSlot slot = AppSlot::parse(rec);
    if (slot.empty()) {
      out << " \t" << number << "\t(empty)\n";
      continue;
    }
    ChosenApp app;
    app.slot_record = r;
    app.slot = slot;
    app.app_name = utility::slot_app_name(rec);
    std::string file;
    try {
      // A name that cannot be resolved puts the error text in the file column, in parentheses, and
      // the slot is still listed.
      file = s.dos().resolve(app.app_name + ".T22").string();
    } catch (const platform::DosError& e) {
      file = std::string("(") + e.what() + ")";
    }
    const std::optional<int> count = thought_count(shell, app);
    out << mark << '\t' << number << '\t' << terminal_text(app.app_name) << '\t'
        << terminal_text(file) << '\t' << (count ? std::to_string(*count) : "-") << '\t'
        << terminal_text(trimmed(slot.description)) << '\n';
  }
  return kExitOk;
}

}  // namespace zarn::app
