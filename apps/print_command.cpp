/*
 * Prints the chosen thoughts of one application from the shell, through the same print job and
 * saved options that the print screen uses. Arguments and printer settings are settled first, then
 * a session is opened on the application, its saved state loaded into the hand-over block, and the
 * choice turned into list switches and a collected record. The print job reads all of that from
 * the block, so the order of these steps matters. Its result is then sorted into a printed count
 * or a CommandError carrying the exit status.
 */
#include "apps/print_command.h"

#include <memory>
#include <optional>
#include <ostream>

#include "apps/arguments.h"
#include "apps/left_out.h"
#include "apps/query_arguments.h"
#include "apps/shell_session.h"
#include "apps/utility_command_session.h"
#include "engine/app_state_rules.h"
#include "engine/layouts.h"
#include "platform/console_text.h"
#include "platform/pdf_printer.h"
#include "thoughts/thought_lists.h"
#include "utility/app_state.h"
#include "utility/environment_records.h"
#include "utility/print_job.h"

namespace zarn::app {

const char kPrintHelp[] =
    "Usage: zarn print [--app NAME] [--collection | --current | QUERY] [-o FILE.pdf]\n"
    "Prints thoughts as the print screen does, with the application's print options and title\n"
    "(kept when the print screen is left with Esc) and the current printer environment, dot\n"
    "commands included. Nobody is asked to ready the printer or a sheet. Without\n"
    "--collection, --current or a query every thought is printed, oldest first.\n"
    "\n" ZARN_CHOICE_HELP
    "  -o, --output FILE a PDF file (written whole, then put in place) instead of the printer\n"
    "                    ZARN_PRINTER names (default ZARN_HOME/LPT1.PRN); ZARN_PAPER and\n"
    "                    ZARN_PDF_PITCH shape it as they shape ZARN_PRINTER=pdf:FILE\n"
    "  --help            show this help\n"
    "\n"
    "Prints the number of thoughts printed and where the pages went.\n"
    "\n"
    "Exit status: 0 when thoughts were printed, 1 when there was none (or no current\n"
    "thought), 2 for bad arguments (nothing is printed), 3 when the application cannot be read\n"
    "or the printer did not take the pages (PRINTER NOT AVAILABLE), or another ZARN runs on\n"
    "ZARN_HOME. On a damaged data file the thoughts that can be read are printed, the others\n"
    "left out and counted, and the status is 3 with the file and zarn check named.\n";

int run_print_command(const std::vector<std::string>& args, std::ostream& out) {
  Arguments a("zarn print", args);
  std::optional<std::string> app_name, file;
  Choice choice;
  // Shared by -o and --output, so the two spellings follow one rule. An empty name is refused
  // here, before it could become the bare target "pdf:".
  auto output = [&](const std::string& v) {
    if (v.empty()) a.fail("-o needs a file name");
    file = v;
  };
  std::vector<Arguments::Option> options = choice_options(a, choice);
  options.insert(options.end(), {
                                    {"--app", true, [&](const std::string& v) { app_name = v; }},
                                    {"-o", true, output},
                                    {"--output", true, output},
                                });
  if (a.parse_options(std::move(options), kPrintHelp, out)) return kExitOk;
  check_choice(a, choice);
  const int what = choice.what;

  // Checked before anything is touched, as a screen run checks them.
  const platform::PdfSettings pdf = pdf_setting();
  // A file given with -o takes the place of the configured printer: "-o out.pdf" makes the target
  // "pdf:out.pdf", and the printer setting is then not read.
  const std::string target = file ? "pdf:" + *file : printer_setting(read_environment());
  const std::unique_ptr<platform::Printer> printer = platform::printer_for(target, pdf);

  // The session gets only a plain pointer; the printer is declared before it and so outlives it,
  // as locals are destroyed in reverse order.
  UtilityCommandSession u(app_name, printer.get());
  Session& s = u.s;
  HandoverBlock& b = s.block;
  engine::RecordManager& rm = u.rm;
  if (!open_for_reading(s, rm, u.app)) throw CommandError(kExitNone, "nothing to print");
  // The print options, title, collection and current thought are the application's saved
  // state; one that has none yet prints with the defaults.
  rm.select_file(engine::layout::kAppStateFile);
  if (rm.first_record()) utility::load_application_state(u.scr);
  else b.print_options = engine::default_print_options();
  if (what == 'S') begin_query(s, rm, a, choice.query);

  engine::layout::PrintOptions o = engine::layout::PrintOptions::parse(b.print_options);
  // The choice on the command line replaces the one in the saved options; the other options stay
  // as parsed.
  o.which = what;
  // Switched to the empty value first, so that nothing is left over from the loaded state when no
  // later line sets a switch.
  thoughts::list_switch(s, "");
  if (what == 'S') thoughts::list_switch(s, "I");
  if (what == 'C') thoughts::list_switch(s, "G");
  // Fewer than two bytes cannot hold a record number, so collected is then left empty, which the
  // check after printing reads as "no current thought".
  if (what == 'A')
    b.collected = b.current_thought.size() < 2
                      ? Text()
                      : int_text(int_at(b.current_thought, engine::layout::kRecordNumberPos));
  const auto env = utility::read_environment(s, utility::current_environment_record(s));
  // A thought that cannot be read is passed over, counted, and told of at the end.
  LeftOut left_out;
  const utility::PrintResult r = utility::print_job(
      u.scr, rm, o, 1, env,
      {.questions = false, .on_passed_over = [&](int rec, thoughts::PassedOver why) {
         left_out.passed_over(rec, why);
       }});

  // Tested before the other outcomes, so a failed printer is reported as such and not as an empty
  // selection. The printer's own explanation is added only when it has one.
  if (r.printer_failed) {
    const std::string why = printer->problem();
    throw CommandError(kExitCannot, std::string(utility::kPrinterNotAvailable) +
                                        (why.empty() ? "" : ": " + why) + " (" +
                                        printer->destination() + ")");
  }
  if (what == 'A' && b.collected.empty())
    throw CommandError(kExitNone,
                       "there is no current thought in " + terminal_text(u.app.app_name));
  // Written before end_if_any can throw: with 8 thoughts printed and 2 unreadable, the user still
  // sees the count of 8 and then gets the error about the 2.
  if (r.thoughts > 0)
    out << r.thoughts << " thought(s) printed, sent to "
        << platform::escape_controls(printer->destination()) << "\n";
  // Comes before the test for zero, so a file in which every chosen thought was unreadable ends
  // with kExitCannot and names the damage, instead of saying there was nothing to print.
  left_out.end_if_any(s, u.app.app_name);
  if (r.thoughts == 0) throw CommandError(kExitNone, "nothing to print");
  return kExitOk;
}

}  // namespace zarn::app
