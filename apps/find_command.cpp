/*
 * Searches an application and prints the thoughts found, as tab-separated lines or a JSON array.
 * The query is parsed and checked first; begin_query then sets it up in the session, and
 * next_match is called until it finds no more. Each hit is built in a buffer of its own and copied
 * to the output only once it has been read without failure. Thoughts that fail, in the search or
 * while being shown, are gathered in one LeftOut and reported after the list.
 */
#include "apps/find_command.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <sstream>

#include "apps/arguments.h"
#include "apps/left_out.h"
#include "apps/query_arguments.h"
#include "apps/shell_session.h"
#include "base/coded_text.h"
#include "base/dates.h"
#include "engine/value_coding.h"
#include "kernel/system_error.h"
#include "main/categories.h"
#include "main/selection.h"
#include "thoughts/criteria.h"
#include "thoughts/next_match.h"
#include "thoughts/thought_lists.h"
#include "thoughts/thought_text.h"
#include "thoughts/thought_title.h"
#include "utility/job_thoughts.h"
#include "utility/thought_formats.h"

namespace zarn::app {

const char kFindHelp[] =
    "Usage: zarn find [--app NAME] [--where 'CATEGORY OP VALUE']... [--from DATE] [--to DATE]\n"
    "                 [--text TEXT]... [--json]\n"
    "The thoughts IDEAprobe finds, as the STATEofMIND form would find them, one line each:\n"
    "the date, the title and the first line of the text, separated by tabs.\n"
    "\n"
    "  --app NAME     the application as the application menu shows it (B:BOOKS or BOOKS);\n"
    "                 default the current application\n"
    "  --where 'CATEGORY OP VALUE'\n"
    "                 a criterion, up to five: a category by its name or first letters, then\n"
    "                 one of = < > <= >= <> ^ (begins with; >= for a category that is not\n"
    "                 alpha-numeric) and a value of up to 12 characters; the category alone\n"
    "                 finds the thoughts that have it. Numbers and dates compare by value\n"
    "  --from DATE    only thoughts dated on or after DATE (MM/DD/YYYY or YYYY-MM-DD)\n"
    "  --to DATE      only thoughts dated on or before DATE\n"
    "  --text TEXT    a text of up to 12 characters the thought holds, up to three (any one\n"
    "                 found is enough; case counts; a line end counts as a blank, so\n"
    "                 'red body' is found across two lines and 'redbody' is not)\n"
    "  --json         a JSON array instead, one thought a line, as zarn export --format json\n"
    "                 writes it: its record number, date (YYYY-MM-DD or null), title,\n"
    "                 categorizations with typed values, text lines and their runs\n"
    "  --help         show this help\n"
    "\n"
    "Exit status: 0 when thoughts were found, 1 when none (an application that holds nothing\n"
    "yet too), 2 for bad arguments, 3 when the application cannot be read (or another ZARN\n"
    "runs on ZARN_HOME). On a damaged data file the thoughts that can be read are listed, the\n"
    "others left out and counted, and the status is 3 with the file and zarn check named.\n";

namespace {

using namespace engine::layout;

// What the command line asked for. An app left unset is passed on to choose_app as such; with help
// set, the help has been printed and no search follows.
struct FindArguments {
  std::optional<std::string> app;
  Query query;
  bool json = false;
  bool help = false;
};

FindArguments parse_find(Arguments& a, std::ostream& out) {
  FindArguments f;
  // The option handlers write into f by reference, so they must be used up by parse_options before
  // f is returned.
  std::vector<Arguments::Option> options = query_options(a, f.query);
  options.push_back({"--app", true, [&](const std::string& v) { f.app = v; }});
  options.push_back({"--json", false, [&](const std::string&) { f.json = true; }});
  f.help = a.parse_options(std::move(options), kFindHelp, out);
  check_query(a, f.query);
  return f;
}

// ---- output ----

Text first_line(engine::RecordManager& rm, const Text& thought) {
  Text first;
  // The handler returns false to stop after one line, so a long text is not read through. A
  // thought without lines gives an empty text.
  thoughts::for_each_line(rm, thought, [&](std::string_view line) {
    first = coded_line_characters(line);
    return false;
  });
  return first;
}

// Thought r as zarn export --format json writes it, read as export reads it: its record and its
// text lines (coded, attributes kept), a chain that breaks off ending the read through the
// system-error report. Gives the record.
Text print_json(std::ostream& out, Session& s, engine::RecordManager& rm, int r) {
  utility::read_thought(s, rm, r);
  const HandoverBlock& b = s.block;
  // Text lines start at pool entry 1: with text_last 3, entries 1 to 3 are copied, and with 0
  // none. The count is held to kLineLimit.
  const auto first = b.pool.begin() + 1;
  std::vector<Text> lines(first, first + std::min(b.text_last, kLineLimit));
  out << utility::thought_json(
      utility::thought_view(b, rm, r, b.current_thought, std::move(lines)));
  return b.current_thought;
}

// The line of a thought: its date, title and first line.
void print_line(std::ostream& out, Session& s, engine::RecordManager& rm, const Text& thought) {
  const ThoughtRecord rec = ThoughtRecord::parse(thought);
  out << terminal_text(decode_date(rec.date)) << '\t'
      << terminal_text(thoughts::thought_title(s.block, rm, thought)) << '\t'
      << terminal_text(first_line(rm, thought)) << '\n';
}

}  // namespace

int run_find_command(const std::vector<std::string>& args, std::ostream& out) {
  Arguments a("zarn find", args);
  const FindArguments q = parse_find(a, out);
  if (q.help) return kExitOk;
  // Opened only after the arguments have passed, so a bad argument never gets as far as the data.
  // The record manager uses this session and is declared after it, so it is destroyed first.
  ShellSession shell(read_environment());
  Session& s = shell.session();
  engine::RecordManager rm(s, module_setting(ModuleKind::Launcher).records);
  const ChosenApp app = choose_app(s, q.app);
  // Leaves before the opening bracket is written, so with --json too the output stays empty here.
  if (!open_for_reading(s, rm, app)) throw CommandError(kExitNone, "nothing found");
  begin_query(s, rm, a, q.query);
  thoughts::list_switch(s, "I");
  // A thought that cannot be read is passed over, counted, and told of at the end; the others are
  // listed.
  LeftOut left_out;
  thoughts::MatchSetting setting;
  setting.on_passed_over = [&](int r, thoughts::PassedOver why) { left_out.passed_over(r, why); };
  int found = 0;
  if (q.json) out << "[";
  while (thoughts::next_match(s, rm, setting) == thoughts::kMatchFound) {
    // next_match leaves its hit at collected_pos in the collected list; the record number is taken
    // from there.
    const int r = int_at(s.block.collected, s.block.collected_pos);
    // Shown whole or not at all.
    std::ostringstream shown;
    Text thought;
    // A failure can come halfway, say when the title is written but the text chain breaks off. The
    // trap catches it, and what the buffer holds by then is dropped.
    const auto failed = trap_system_error([&] {
      if (q.json) {
        thought = print_json(shown, s, rm, r);
        return;
      }
      rm.select_file(kThoughtFile);
      rm.read_record(r);
      // Copied because the title and first line are read through the same record manager, which
      // may then hold another record.
      thought = rm.rec_image;
      print_line(shown, s, rm, thought);
    });
    if (failed) {
      left_out.passed_over(r, thoughts::PassedOver::Unreadable);
      // Skips the count as well, so found stands for thoughts really printed and the comma below
      // stays right.
      continue;
    }
    left_out.categorizations(thoughts::categorizations_without_category(s.block, thought));
    // The comma goes before each thought but the first: two give "[", {a}, a comma, {b} and "]" on
    // their lines, and none gives "[]".
    if (q.json) out << (found ? ",\n " : "\n ");
    out << shown.str();
    ++found;
  }
  if (q.json) out << (found ? "\n]\n" : "]\n");
  // Released before the lines below, either of which may end the command.
  rm.release();
  // Comes before the test for nothing found, so that a search whose hits were all unreadable is
  // reported as such.
  left_out.end_if_any(s, app.app_name);
  if (!found) throw CommandError(kExitNone, "nothing found");
  return kExitOk;
}

}  // namespace zarn::app
