/*
 * Reads thoughts from a file or the standard input into an application. Arguments and file are
 * checked before the session opens, so a refusal there leaves the data alone. The application is
 * opened for writing, its state loaded, and import_thoughts run with handlers that report errors
 * and follow how many thoughts are stored. After a normal return the state is saved and the files
 * closed before the count is printed; a step that could not be stored drops the open files and
 * skips the save.
 */
#include "apps/import_command.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <ostream>

#include "apps/arguments.h"
#include "apps/shell_session.h"
#include "apps/utility_command_session.h"
#include "kernel/module.h"
#include "main/new_thought.h"
#include "platform/dos.h"
#include "screen/screen.h"
#include "utility/app_state.h"
#include "utility/import.h"

namespace zarn::app {

const char kImportHelp[] =
    "Usage: zarn import [--app NAME] [--format FORMAT] [--strict] FILE|-\n"
    "Imports an exchange file (- reads the standard input) as the import screen does: each\n"
    "\"NEW-THOUGHT:\" header line starts a thought with its date and categorizations, the\n"
    "lines after it are its text (\"\\^\" lines in run notation keep their display attributes),\n"
    "a longer line is cut into rows of 80 and a thought of more than 500 lines goes on as\n"
    "another. Categories not defined yet are created. The thoughts go in front of the\n"
    "collection. The file may be in code page 437 or UTF-8, its lines ending in CR LF or LF.\n"
    "Prints the number of thoughts created.\n"
    "\n"
    "  --app NAME   the application as the application menu shows it (B:BOOKS or BOOKS);\n"
    "               default the current application. One that holds nothing yet is created\n"
    "  --format FORMAT\n"
    "               exchange (the default), or json, jsonl or csv as zarn export --format\n"
    "               writes them (UTF-8): also an array of objects with a \"date\"\n"
    "               (YYYY-MM-DD or null), \"categorizations\" ({category, type, value}) and a\n"
    "               \"text\" (a string or a list of lines) that another tool wrote, or a CSV\n"
    "               with a header row naming any of the columns date, categoryN, typeN,\n"
    "               valueN, text and runs. A thought that cannot be read whole is refused:\n"
    "               nothing of it is stored\n"
    "  --strict     stop at the first header in error; nothing of that thought is stored\n"
    "               (without it the thought is kept, dated today and without categorizations)\n"
    "  --help       show this help\n"
    "\n"
    "Each header in error (or thought refused) is reported on the error stream as\n"
    "FILE:LINE: MESSAGE.\n"
    "\n"
    "Exit status: 0 when imported, 1 when a header had an error, 2 when nothing could be\n"
    "imported, the file cannot be read or the arguments are bad (nothing is then written), 3\n"
    "when the application cannot be opened (or another ZARN runs on ZARN_HOME), or when the\n"
    "disk or the application's file filled up: thoughts are stored in batches of 100, and\n"
    "those of the batches before stay stored.\n";

int run_import_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Arguments a("zarn import", args);
  bool strict = false, help = false;
  std::optional<std::string> app_name;
  utility::ThoughtFormat format = utility::ThoughtFormat::Exchange;
  const std::vector<std::string> words =
      a.parse({{"--app", true, [&](const std::string& v) { app_name = v; }},
               {"--format", true,
                [&](const std::string& v) {
                  const auto f = utility::thought_format_named(v);
                  // Markdown is a known format name but can only be written, so it is refused
                  // along with unknown names.
                  if (!f || *f == utility::ThoughtFormat::Markdown)
                    a.fail("--format " + v + ": exchange, json, jsonl or csv");
                  format = *f;
                }},
               {"--strict", false, [&](const std::string&) { strict = true; }},
               {"--help", false, [&](const std::string&) { help = true; }}});
  // Looked at before the file name is asked for, so that --help works alone.
  if (help) {
    out << kImportHelp;
    return kExitOk;
  }
  if (words.empty()) a.fail("import needs a file name, or - for the standard input");
  if (words.size() > 1) a.fail("unexpected argument " + words[1]);
  const std::string file = words.front();
  const bool from_stdin = file == "-";
  if (!from_stdin) {
    check_exchange_file(a, file);
    // Tested before anything is opened, so an unreadable file counts as a bad argument with status
    // 2, and errno can give the reason.
    if (::access(file.c_str(), R_OK) != 0)
      a.fail(file + ": cannot be read (" + std::strerror(errno) + ")");
    std::error_code ec;
    // A folder can pass the read test above, so it is refused separately.
    if (std::filesystem::is_directory(file, ec)) a.fail(file + ": is a folder, not a file");
  }
  const std::string shown = from_stdin ? "(standard input)" : file;

  UtilityCommandSession u(app_name);
  Session& s = u.s;
  engine::RecordManager& rm = u.rm;
  screen::Screen& scr = u.scr;
  const ChosenApp& app = u.app;
  // The state can be loaded only once the application is open, and save_application_state below
  // writes it back after the import.
  open_for_writing(s, rm, app);
  utility::load_application_state(scr);

  utility::ImportSetting setting;
  setting.format = format;
  // The setting takes a path, not a stream, so the standard input is named by its device.
  setting.host_file =
      from_stdin ? std::filesystem::path("/dev/stdin") : std::filesystem::path(file);
  // Gives lines such as "zarn: import: notes.txt:12: MESSAGE", with then telling what became of
  // the thought.
  auto notice = [&](const utility::ImportNotice& n, std::string_view then) {
    err << command_line("import", shown + ":" + std::to_string(n.line) + ": " +
                                      terminal_text(n.message) + std::string(then));
  };
  setting.on_error = [&](const utility::ImportNotice& n) {
    // Strict is tested first: the import stops whatever the error was. Otherwise a refused thought
    // is lost and any other is kept without its header data.
    notice(n, strict      ? " (stopped: nothing of this thought stored)"
              : n.refused ? " (this thought is not stored)"
                          : " (the thought is kept, dated today and without categorizations)");
    // The answer tells the import whether to go on: true continues with the next thought, false
    // stops.
    return !strict;
  };
  setting.on_warning = [&](const utility::ImportNotice& n) { notice(n, ""); };
  int stored = 0;
  // Kept outside the result because r is not assigned when import_thoughts throws. Each call
  // replaces the number, so it has to be the total so far and not the size of one batch.
  setting.on_stored = [&](int created) { stored = created; };
  utility::ImportResult r;
  try {
    r = utility::import_thoughts(scr, setting);
  } catch (const platform::StepNotStored& e) {
    // The batch under way is dropped whole, or, when it reached the journal whole, completed at
    // the next opening; the batches before it are in the file.
    s.drop_all_files();
    // Opens a bracket that the message below closes. A batch that is whole in the journal is
    // promised for the next opening; for one that was dropped only the earlier thoughts are told.
    const std::string batch = e.kept_in_journal
                                  ? " (the thoughts of this batch are stored when " +
                                        terminal_text(app.app_name) + " is opened again, "
                                  : " (";
    // With batches of 100, a failure in the third tells of 200 thoughts. The state is as it was
    // because this throw passes over save_application_state.
    throw CommandError(kExitCannot, step_failure_message(e) + batch + std::to_string(stored) +
                                        " thought(s) stored before it; the application state "
                                        "is as it was)");
  }
  // created doubles as a failure code, so it is tested before it is used as a count and before the
  // state is saved.
  if (r.created == utility::kImportNotOpened)
    throw CommandError(kExitCannot, shown + ": cannot be read");
  utility::save_application_state(scr);
  // What a full application is told depends on its file, read while it is open.
  const Text full = r.full ? thoughts::full_application_message(s.block, rm) : Text();
  // Made lasting before the count is told: a file that cannot be is a failure of the command.
  s.close_all_files();
  // Printed before the checks below, so that the user learns how many thoughts went in even when
  // the command then ends with an error.
  out << r.created << " thought(s) created in " << terminal_text(app.app_name) << "\n";
  if (r.full)
    throw CommandError(kExitCannot,
                       terminal_text(full) + " (the import stopped before the next thought)");
  // Follows the test for a full application, so that an import stopped at its first thought for
  // want of room gives status 3 and not 2.
  if (r.created == 0) throw CommandError(kExitUsage, shown + ": nothing could be imported");
  // Header errors give status 1 even though thoughts were stored: 10 created with one bad header
  // prints the count of 10 and ends with 1.
  return r.header_errors > 0 ? kExitNone : kExitOk;
}

}  // namespace zarn::app
