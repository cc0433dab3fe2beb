/*
 * Runs the reorganizer as a module without its screen and reports what it did. The shell session
 * holds the run lock while the target is found and the question asked; the target's own lock then
 * passes to the reorganizer together with its settings. The rebuild's counts come back through a
 * callback, and their arrival, together with a zero status from the module loop, is what counts as
 * success.
 */
#include "apps/reorganize_command.h"

#include <filesystem>
#include <istream>
#include <ostream>
#include <system_error>

#include "apps/arguments.h"
#include "apps/launcher.h"
#include "apps/shell_session.h"
#include "engine/dictionary.h"
#include "kernel/module.h"
#include "reorg/work_files.h"
#include "reorg/zarnr.h"

namespace zarn::app {

const char kReorganizeHelp[] =
    "Usage: zarn reorganize [--app NAME] [--yes]\n"
    "Rebuilds an application's data file as the reorganizer does: deleted thoughts give their\n"
    "space back and every index is built afresh. The work file WORK.ORG is kept on the\n"
    "application's own drive; the new file is checked before it replaces the old one, and\n"
    "should anything fail the old file stays as it was. Prints the counts and the sizes.\n"
    "\n"
    "  --app NAME   the application as the application menu shows it (B:BOOKS or BOOKS);\n"
    "               default the current application\n"
    "  --yes        do not ask before starting\n"
    "  --help       show this help\n"
    "\n"
    "Exit status: 0 when rebuilt, 1 when the question was not answered yes, 2 for bad\n"
    "arguments, 3 when the application cannot be reorganized or the rebuild failed (the\n"
    "file is then as it was).\n";

namespace {

namespace fs = std::filesystem;

// The launcher that ZARNR starts at its end: the command's run ends there.
class EndOfRun : public Module {
 public:
  explicit EndOfRun(Session& session) : Module(session, ModuleKind::Launcher) {}

 protected:
  void body() override {}
};

// A size that cannot be read counts as 0 instead of throwing, so that the report's figures cannot
// turn a finished rebuild into a failure.
std::uintmax_t size_of(const fs::path& p) {
  std::error_code ec;
  const std::uintmax_t n = fs::file_size(p, ec);
  return ec ? 0 : n;
}

}  // namespace

int run_reorganize_command(const std::vector<std::string>& args, std::istream& answer,
                           std::ostream& out) {
  Arguments a("zarn reorganize", args);
  bool yes = false;
  std::optional<std::string> app_name;
  // Help ends the command here, before the run lock is taken or a file is looked at.
  if (a.parse_options({{"--app", true, [&](const std::string& v) { app_name = v; }},
                       {"--yes", false, [&](const std::string&) { yes = true; }}},
                      kReorganizeHelp, out))
    return kExitOk;
  ShellSession shell(read_environment());
  Session& s = shell.session();
  reorg::tidy_leftovers(shell.dos());
  const ChosenApp app = choose_app(s, app_name);
  // t keeps the lock from this look while the question waits for its answer, so what was found
  // still holds when the rebuild starts.
  reorg::Target t = reorg::find_target([&](int n) { return engine::read_dictionary(s, n); },
                                       s.dos(), app.slot_record);
  if (!t.refusal.empty()) throw CommandError(kExitCannot, "cannot reorganize: " + t.refusal);
  const fs::path file = s.dos().resolve(t.app_name + ".T22");
  if (!yes) {
    out << "Reorganize " << terminal_text(t.app_name) << " (" << file.string() << ")? [y/N] "
        << std::flush;
    std::string reply;
    std::getline(answer, reply);
    // An empty line or the end of the input leaves reply empty and counts as no, so a script
    // without --yes changes nothing. The comparison is exact: YES in capitals is also a no.
    if (reply != "y" && reply != "Y" && reply != "yes") {
      out << "Nothing was changed.\n";
      return kExitNone;
    }
  }
  // Measured now because the rebuilt file takes the same path; the report below measures that path
  // again.
  const std::uintmax_t before = size_of(file);

  // Stays empty unless the reorganizer calls done. It is declared outside the module loop because
  // the callback writes to it by reference.
  std::optional<reorg::RebuildCounts> counts;
  reorg::ZarnrSetting setting;
  setting.slot = app.slot_record;
  setting.unattended = true;
  setting.done = [&](const reorg::RebuildCounts& c) { counts = c; };
  // The reorganizer takes over the lock of this look at the file, so that no other ZARN gets in
  // between.
  setting.held_lock = std::move(t.lock);
  // The session lets go of its own files, the dictionary among them, before the reorganizer starts
  // work.
  s.close_all_files();
  prepare_installation(s);
  const int status =
      run_modules(s, ModuleKind::R, [&](Session& session, ModuleKind k) -> std::unique_ptr<Module> {
        // The settings, lock included, are moved into the module, so this branch can serve one
        // reorganizer per run. Any other kind asked for gets the module that does nothing.
        if (k == ModuleKind::R) return reorg::make_zarnr(session, std::move(setting));
        return std::make_unique<EndOfRun>(session);
      });
  // Both tests are needed: a run can end with status 0 without having delivered counts, and that
  // is no rebuild. The session's end message, when there is one, gives the more exact reason.
  if (!counts || status != 0)
    throw CommandError(kExitCannot, s.end_message.empty()
                                        ? "the reorganization of " + t.app_name + " stopped"
                                        : s.end_message);
  out << terminal_text(t.app_name) << ": " << counts->thoughts << " thoughts rebuilt, "
      << counts->not_recovered << " categorizations not recovered, " << counts->duplicates
      << " duplicate entries skipped; " << before << " bytes before, " << size_of(file)
      << " after\n";
  return kExitOk;
}

}  // namespace zarn::app
