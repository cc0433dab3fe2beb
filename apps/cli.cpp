/*
 * Chooses what the program does from its arguments and runs it. main hands over to run_arguments,
 * which first offers the leading word to run_shell_command; when no command has that name, a loop
 * reads the options, and if none of them ends the run, run_interactive starts the screens.
 * Commands report failure by exception, which run_command turns into a line and a status.
 * run_interactive builds its objects in order of dependence, from the settings and the home folder
 * through the run lock and the terminal to the session. Its exceptions end in status 1; others
 * reach main, where command_end picks the status.
 */
#include "apps/cli.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "apps/apps_command.h"
#include "apps/check_command.h"
#include "apps/command_status.h"
#include "apps/environment.h"
#include "apps/export_command.h"
#include "apps/find_command.h"
#include "apps/import_command.h"
#include "apps/keys_command.h"
#include "apps/modules.h"
#include "apps/orderly_end.h"
#include "apps/print_command.h"
#include "apps/reorganize_command.h"
#include "apps/resource_view_command.h"
#include "apps/run_lock.h"
#include "apps/screen_test_command.h"
#include "apps/shell_session.h"
#include "engine/dictionary.h"
#include "kernel/session.h"
#include "platform/console_text.h"
#include "platform/file_layer.h"
#include "platform/pdf_printer.h"
#include "platform/services.h"
#include "platform/terminal_session.h"
#include "platform/terminal_signals.h"
#include "reorg/work_files.h"

namespace zarn::app {

namespace {

// Written only by the bare program's --help: "zarn find --help" goes to the command, since command
// names are tried first. The statuses and defaults listed here restate what the commands and
// settings do, so a change to those needs one here.
const char* kHelp =
    "Usage: zarn [OPTION]\n"
    "       zarn COMMAND [ARGUMENT]...\n"
    "ZARN, a personal text database of thoughts on an 80 x 25 text screen.\n"
    "\n"
    "Commands, for the shell and scripts (zarn COMMAND --help tells more):\n"
    "  apps           list the twelve application slots, the current one marked\n"
    "  find           the thoughts IDEAprobe finds: criteria, a date range and texts;\n"
    "                 one line each, or JSON\n"
    "  import FILE    import an exchange file as the import screen does (- the standard input)\n"
    "  export         write thoughts in the exchange format: a query's, the collection or the\n"
    "                 current thought, to the standard output or a file\n"
    "  print          print thoughts as the print screen does: a query's, the collection or\n"
    "                 the current thought, to ZARN_PRINTER or a PDF file\n"
    "  reorganize     rebuild an application's data file without the screen\n"
    "  check FILE     verify a data file or the dictionary, as --check does\n"
    "  (--app NAME names an application as the application menu shows it, B:BOOKS or\n"
    "  BOOKS; without it a command works on the current application)\n"
    "\n"
    "Options:\n"
    "  --mono         use the monochrome screen variants\n"
    "  --reorganize   rebuild the current application's data file first: deleted thoughts\n"
    "                 give their space back and every index is built afresh; then start as\n"
    "                 usual (refused while another ZARN runs on ZARN_HOME or has the\n"
    "                 application open)\n"
    "  --keys         list the key stand-ins, then show the key reports the terminal sends,\n"
    "                 one line per key with the bytes that came (Ctrl-C ends)\n"
    "  --check FILE   verify a data file (an application's .T22 file, ZARN-SCR.T22) or the\n"
    "                 dictionary ZRN20.DB; exit status 0 when sound (a data file that a\n"
    "                 ZARN has open is not read: exit status 2)\n"
    "  --help         show this help and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "Diagnostics:\n"
    "  --show-form NAME   draw the screen form NAME from ZARN-SCR.T22; Esc ends\n"
    "  --show-help TOPIC  show the help text TOPIC as F10 does; Esc ends\n"
    "                     (both build ZRN20.DB and ZARN-SCR.T22 in ZARN_HOME when missing;\n"
    "                     exit status 1 when nothing is filed under the name)\n"
    "  --show-codes       show every character code and a few attributes; Esc ends\n"
    "\n"
    "Environment:\n"
    "  ZARN_HOME      ZARN's current drive and directory: the dictionary ZRN20.DB, the\n"
    "                 screen-form database ZARN-SCR.T22 and applications without a drive\n"
    "                 (default $XDG_DATA_HOME/zarn, else ~/.local/share/zarn)\n"
    "  ZARN_DRIVE_X   the folder of drive letter X (default ZARN_HOME/X; A, B and C are\n"
    "                 created on first run)\n"
    "  ZARN_ZARNG     the command Alt-F7 in the main menu starts\n"
    "  ZARN_PRINTER   where printing goes: a file name, or |command, fed the printer's bytes\n"
    "                 (default ZARN_HOME/LPT1.PRN); pdf:FILE or pdf:|COMMAND for PDF pages\n"
    "  ZARN_PAPER     the PDF printer's paper: A4 (the default) or Letter\n"
    "  ZARN_PDF_PITCH printer commands that set the PDF printer's characters per inch\n"
    "                 (default CONDENSED=17 NORMAL=10)\n"
    "  ZARN_TEXT_ENCODING\n"
    "                 how the plain text files ZARN writes are encoded: cp437, the PC's\n"
    "                 own characters as DOS wrote them (the default), or utf-8; lines end\n"
    "                 in CR LF either way; zarn export writes the standard output so too.\n"
    "                 Reading tells the two apart by itself\n"
    "  ZARN_SYNC      how each step (what is written between two waits for a key) is made\n"
    "                 lasting; a step always reaches a data file whole or not at all,\n"
    "                 through the journal beside the file (FILE + \"J\"):\n"
    "                   off     nothing is synced: a killed ZARN loses nothing, a power cut\n"
    "                           may lose the last steps and can leave a file unsound\n"
    "                   normal  the journal is synced before the file is written (the default):\n"
    "                           a power cut loses at most the step under way\n"
    "                   full    the file is synced after every step too: the same promise,\n"
    "                           and no journal is left to replay\n"
    "  ZARN_LATIN1_ALT\n"
    "                 on: read Latin-1 characters (á, ä, ±) as Alt keys, for a terminal that\n"
    "                 sends Alt by setting bit 7 where ZARN cannot turn that off (xterm's\n"
    "                 default behind tmux or screen); accented letters then cannot be typed.\n"
    "                 off (the default): only those without a PC glyph are (³ of Alt-3)\n"
    "  NO_COLOR       show the screen without colours\n"
    "\n"
    "Exit status: 0 on success; 1 when a command finds nothing, a file has faults or the\n"
    "question was not answered yes; 2 for bad arguments (nothing is done); 3 when a command\n"
    "cannot do its work (another ZARN runs on ZARN_HOME, an application cannot be read).\n"
    "zarn --check and zarn check give 2 for a file that cannot be read.\n"
    "\n"
    "Keys desktops take for themselves: Shift-F1 ... Shift-F10 work as Alt-F1 ... Alt-F10,\n"
    "and F12 works as F10 (help), except in rxvt-unicode, which sends F11 and F12 as Shift-F1\n"
    "and Shift-F2 and leaves F10 free; zarn --keys lists the stand-ins as they hold in the\n"
    "terminal it runs in, and the editor's too.\n";

// Returns the exit status; a start that fails throws instead, and run_arguments prints the reason.
// The checks are ordered so that refusals come before the terminal session exists.
int run_interactive(bool mono, bool reorganize) {
  // These settings are read before the home folder is prepared or locked, so a value that makes
  // one of the calls throw leaves nothing half started.
  const platform::TextEncoding text_encoding = text_encoding_setting();
  const platform::SyncMode sync = sync_setting();
  const platform::PdfSettings pdf = pdf_setting();
  const bool latin1_alt = latin1_alt_setting();
  Environment env = read_environment();
  const std::string printer_target = printer_setting(env);
  check_home(env);
  // A terminal that cannot show the screen is refused before anything is touched; a reorganization
  // first checks whether it can start at all, so that a script without a terminal hears why not.
  if (!reorganize) platform::check_terminal();
  prepare_home(env);
  // A local that lives until the function returns: dos and the session, declared later, are
  // destroyed before it, and the command in exec_after runs while it still exists.
  RunLock lock(env.home);
  platform::Dos dos(env.home, env.drives);
  // What an interrupted reorganization left goes, now that no other run of this home can use it.
  reorg::tidy_leftovers(dos);
  // A damaged dictionary is reported before the screen is taken over, and left as it is.
  const std::string dict = engine::dictionary_name("ZRN");
  // No dictionary is no fault here: the check is skipped and the start goes on.
  if (dos.exists(dict)) {
    auto f = dos.open_random(dict, engine::layout::kDictionaryRecordLength);
    if (std::string fault = engine::dictionary_fault(*f); !fault.empty())
      throw std::runtime_error(engine::dictionary_refusal(f->path(), fault));
  }
  // A reorganization that cannot start says so before the screen is taken over.
  if (reorganize) {
    // An empty refusal means the reorganization can start; otherwise its text becomes the error's
    // message, given even where the terminal would have been refused.
    if (std::string why = reorg::find_target(dos).refusal; !why.empty())
      throw std::runtime_error("cannot reorganize: " + why);
    platform::check_terminal();
  }

  Settings settings;
  // A first value only: a terminal without colours sets it to true further down, before the
  // session receives the settings.
  settings.mono = mono;
  settings.zarng_command = env.zarng_command;
  settings.printer_target = printer_target;
  settings.pdf = pdf;
  settings.text_encoding = text_encoding;
  settings.sync = sync;
  platform::SystemClock clock;
  platform::Memory memory;
  const std::unique_ptr<platform::Printer> printer =
      platform::printer_for(settings.printer_target, settings.pdf);

  platform::TerminalSession ts({.latin1_alt = latin1_alt});
  // A terminal without colours gets the monochrome screens, as a monochrome adapter would.
  if (ts.display().color_depth() == platform::ColorDepth::none) settings.mono = true;
  // The flag and a terminal without colours meet here, so the display mode and settings.mono agree
  // when the session is built.
  if (settings.mono) ts.display().set_display_mode("M");
  // ts, dos, clock, memory and printer are all declared earlier, so they are destroyed after the
  // session that was handed them. Keep this order.
  Session s({ts.display(), ts.keyboard(), dos, ts.sound(), clock, memory, *printer}, settings);
  // Stays 1 when EndRequested cuts the try block short, since the assignment from the run is then
  // not reached.
  int status = 1;
  try {
    show_recovery_notice(s);
    status = reorganize ? run_reorganizer(s) : run_zarn(s);
  } catch (const platform::EndRequested& e) {  // during the notice: nothing to keep yet
    s.end_signal = e.signal;
  }
  // The terminal session ends before anything goes to standard error, before die_of and before
  // another command starts, so that none of these meets a terminal still in the session's use.
  ts.end();
  if (!s.end_message.empty()) platform::print_error(s.end_message);
  std::fputs(s.end_text.c_str(), stderr);
  if (s.end_signal) platform::terminal_guard::die_of(s.end_signal);
  if (!s.exec_after.empty()) {
    // On POSIX the result is a wait status: a command that exits with 1 gives 256, and -1 means no
    // child could be made. Any non-zero value becomes 1, while zero leaves the session's own
    // status, which may itself be a failure.
    int rc = std::system(s.exec_after.c_str());
    if (rc != 0) status = 1;
  }
  return status;
}

const char kCheckHelp[] =
    "Usage: zarn check FILE\n"
    "Verifies a data file (an application's .T22 file, ZARN-SCR.T22) or the dictionary\n"
    "ZRN20.DB: each fault on a line, then a summary. Nothing is written.\n"
    "\n"
    "Exit status: 0 when the file is sound, 1 when it has faults, 2 when it cannot be read\n"
    "or the arguments are bad.\n";

// Takes exactly one argument, and --help counts only when it stands alone: "zarn check --help
// FILE" is a usage error.
int run_check_subcommand(const std::vector<std::string>& args, std::ostream& out,
                         std::ostream& err) {
  if (args.size() == 1 && args[0] == "--help") {
    out << kCheckHelp;
    return kExitOk;
  }
  // A lone "-" passes as a file name, as its size is 1. Longer words with a leading hyphen are
  // refused, so such a file has to be given with a path, as in ./-name. run_command turns the
  // exception into a message and the usage status.
  if (args.size() != 1 || (args[0].size() > 1 && args[0][0] == '-'))
    throw CommandError(kExitUsage, "check needs one file name (try zarn check --help)");
  return run_check_command(args[0], out, err);
}

// The subcommands, by name. Each parses its own arguments, says its own --help and gives its own
// exit status.
struct Subcommand {
  const char* name;
  // One signature for every command, so that one table can hold them; each entry passes on just
  // the streams its command takes, and reorganize alone gets the input.
  std::function<int(const std::vector<std::string>&, std::istream&, std::ostream&, std::ostream&)>
      run;
};

const std::vector<Subcommand>& subcommands() {
  using Args = const std::vector<std::string>&;
  // Built on the first call and kept for the rest of the run, so the returned reference stays
  // valid. A new command needs an entry here and a line in kHelp.
  static const std::vector<Subcommand> table = {
      {"apps", [](Args a, std::istream&, std::ostream& out,
                  std::ostream&) { return run_apps_command(a, out); }},
      {"find", [](Args a, std::istream&, std::ostream& out,
                  std::ostream&) { return run_find_command(a, out); }},
      {"import", [](Args a, std::istream&, std::ostream& out,
                    std::ostream& err) { return run_import_command(a, out, err); }},
      {"export", [](Args a, std::istream&, std::ostream& out,
                    std::ostream& err) { return run_export_command(a, out, err); }},
      {"print", [](Args a, std::istream&, std::ostream& out,
                   std::ostream&) { return run_print_command(a, out); }},
      {"reorganize", [](Args a, std::istream& in, std::ostream& out,
                        std::ostream&) { return run_reorganize_command(a, in, out); }},
      {"check", [](Args a, std::istream&, std::ostream& out,
                   std::ostream& err) { return run_check_subcommand(a, out, err); }},
  };
  return table;
}

int run_arguments(int argc, char** argv) {
  // Test faults (ZARN_TEST_FAULTS) hold for the screens and the shell commands alike.
  platform::file_layer::arm_from_environment();
  // Only the first argument can name a command: "zarn --mono apps" gets to the option loop and
  // ends as an unknown command.
  if (argc > 1) {
    // The condition tests whether a status came back, not its value, so a command that ends with 0
    // returns here too. With argc 2, argv + 2 equals argv + argc and the command gets an empty
    // list.
    if (auto status = run_shell_command(argv[1], std::vector<std::string>(argv + 2, argv + argc),
                                        std::cin, std::cout, std::cerr))
      return *status;
  }
  bool mono = false, reorganize = false;
  // Arguments act in the order given. --mono and --reorganize only set a flag and go on; every
  // other branch returns, so the loop does not reach what follows it.
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (a == "--version") {
      std::printf("zarn %s\n", ZARN_VERSION);
      return 0;
    }
    if (a == "--keys") return run_keys_command();
    if (a == "--show-codes") {
      // The bound matters because argv[argc] is a null pointer, which strcmp must not be given.
      bool m = i + 1 < argc && std::strcmp(argv[i + 1], "--mono") == 0;
      return run_screen_test_command(m ? "M" : "C");
    }
    // mono has the value set so far, so --mono counts only when it comes before --show-form. A
    // missing name is passed as a null pointer.
    if (a == "--show-form")
      return run_resource_view_command(ResourceView::Form, i + 1 < argc ? argv[i + 1] : nullptr,
                                       mono);
    if (a == "--show-help")
      return run_resource_view_command(ResourceView::Help, i + 1 < argc ? argv[i + 1] : nullptr,
                                       mono);
    if (a == "--check") {
      if (i + 1 >= argc) {
        platform::print_error("--check needs a file name (try zarn --help)");
        return 2;
      }
      return run_check_command(argv[i + 1]);
    }
    if (a == "--mono") {
      mono = true;
      continue;
    }
    if (a == "--reorganize") {
      reorganize = true;
      continue;
    }
    // An empty word, or one without a leading hyphen, is called a command, so "foo" and "-x" get
    // different messages. The screens have not been started when 2 is returned.
    platform::print_error((a.empty() || a[0] != '-' ? "unknown command " : "unknown option ") + a +
                          " (try zarn --help)");
    return 2;
  }
  try {
    // Reached only when the loop ran to its end: with no arguments, or with just --mono and
    // --reorganize.
    return run_interactive(mono, reorganize);
  } catch (...) {
    // A screen run that cannot start, or fails past its driver loop, says why as a command would;
    // its status is 1.
    platform::print_error(command_end(std::current_exception()).message);
    return 1;
  }
}

}  // namespace

std::optional<int> run_shell_command(std::string_view name, const std::vector<std::string>& args,
                                     std::istream& in, std::ostream& out, std::ostream& err) {
  // Names are compared exactly, case included. run_command calls the lambda before it returns, so
  // capturing c and the parameters by reference holds.
  for (const Subcommand& c : subcommands())
    if (c.name == name)
      return run_command(
          c.name, [&] { return c.run(args, in, out, err); }, out, err);
  // Nothing, rather than an error, so that run_arguments can go on to the options.
  return std::nullopt;
}

int main(int argc, char** argv) {
  try {
    return run_arguments(argc, argv);
  } catch (...) {
    // Nothing leaves as an abort: whatever escaped is said, as a command's failure would be.
    const CommandEnd end = command_end(std::current_exception());
    platform::print_error(end.message);
    // For EndRequested with signal 15 this is 128 + 15 = 143; a CommandError brings its own
    // status.
    return end.status;
  }
}

}  // namespace zarn::app
