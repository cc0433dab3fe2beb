/*
 * Carries out an export from the command line. The arguments are gathered into a choice of
 * thoughts, an option set and a destination, and are checked before the session is opened. The
 * application is then opened for reading, its saved state or a query prepares the thoughts, and
 * export_thoughts does the writing. Its result is turned into messages and an exit status, with
 * failures leaving as a CommandError.
 */
#include "apps/export_command.h"

#include <filesystem>
#include <optional>
#include <ostream>

#include "apps/arguments.h"
#include "apps/left_out.h"
#include "apps/query_arguments.h"
#include "apps/shell_session.h"
#include "apps/utility_command_session.h"
#include "engine/layouts.h"
#include "screen/screen.h"
#include "utility/app_state.h"
#include "utility/export.h"
#include "utility/im_export_options.h"

namespace zarn::app {

// ZARN_CHOICE_HELP is joined in as a neighbouring string literal, so it must stay a macro that
// expands to one. The exit statuses told here have to agree with those run_export_command gives.
const char kExportHelp[] =
    "Usage: zarn export [--app NAME] [--format FORMAT] [--collection | --current | QUERY]\n"
    "                   [--no-headers] [--backslash-lines] [--include] [--lines A-B] [--plain]\n"
    "                   [-o FILE|FOLDER]\n"
    "Exports thoughts in the exchange format, as the export screen does: each thought a\n"
    "\"NEW-THOUGHT:\" header line with its date and categorizations, then its text lines, coded\n"
    "lines in run notation (\"\\^\"). zarn import reads it back. Without --collection,\n"
    "--current or a query every thought is exported, oldest first. The text is encoded as\n"
    "ZARN_TEXT_ENCODING says (cp437 by default, or utf-8), on the standard output too; lines\n"
    "end in CR LF.\n"
    "\n"
    "  --format FORMAT   exchange (the default), or a format other tools read, always UTF-8:\n"
    "                    json      an array of thoughts, one a line, as zarn find --json writes\n"
    "                              them: record, date, title, categorizations as {category,\n"
    "                              type, value} with numbers as numbers and dates as\n"
    "                              YYYY-MM-DD, the text lines, and per line its runs of\n"
    "                              display attributes (null for a plain line)\n"
    "                    jsonl     the same objects, one a line, for streaming\n"
    "                    csv       RFC 4180: a row per thought with date, category1, type1,\n"
    "                              value1 ... value5, text and runs\n"
    "                    markdown  a heading per thought with its categorizations and text\n"
    "                              (bright text strong, reverse text emphasised); with -o\n"
    "                              FOLDER (new or empty) a file per thought named from its\n"
    "                              date and title, with YAML front matter, and index.md\n"
    "                    zarn import --format reads json, jsonl and csv back\n" ZARN_CHOICE_HELP
    "  --no-headers      no header lines: the text lines alone (exchange format)\n"
    "  --backslash-lines also the lines beginning with \"\\\\\" (remarks), left out otherwise\n"
    "  --include         \"\\INCLUDE\" lines give the text of the thought they name\n"
    "  --lines A-B       only text lines A to B of each thought (A 1-255, B from A to 999)\n"
    "  --plain           coded lines as their characters alone, without run notation\n"
    "                    (exchange format)\n"
    "  -o, --output FILE write FILE (put in place once complete) instead of the standard\n"
    "                    output, or the FOLDER of --format markdown; prints the number of\n"
    "                    thoughts exported\n"
    "  --help            show this help\n"
    "\n"
    "A categorization import could not read back (a name holding \";\" or \",\", a value\n"
    "holding \";\") is left out of its header, and the error stream says so.\n"
    "\n"
    "Exit status: 0 when thoughts were exported, 1 when there was none (or no current\n"
    "thought, or the application holds nothing yet), 2 for bad arguments (nothing is\n"
    "written), 3 when the application cannot be read, the file cannot be written (or another\n"
    "ZARN runs on ZARN_HOME). On a damaged data file the thoughts that can be read are\n"
    "exported, the others left out and counted, and the status is 3 with the file and zarn\n"
    "check named.\n";

namespace {

using namespace utility;

constexpr char kNothingToExport[] = "nothing to export";
constexpr int kMostLines = 999;  // the last line the export's line range takes

// "A-B" of --lines.
void take_lines(const Arguments& a, const std::string& v, ImExportOptions& o) {
  // Splits at the first dash. "5", "-5" and "3-" fail because a part is missing, and "1-2-3"
  // because "2-3" is not a number.
  const std::size_t dash = v.find('-');
  // A number of any length: past four digits every bound is exceeded anyway.
  auto number = [](const std::string& t) -> std::optional<int> {
    // Empty text, signs and blanks are turned away here, so std::stoi below sees digits alone and
    // has no cause to throw.
    if (t.empty() || t.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    // Leading zeros do not count: "0012" has size 4 and its first other digit at 2, leaving 2
    // digits and the value 12. For "000" the search gives npos, which min cuts to the size, so 0
    // digits remain and the value is 0.
    const std::size_t digits = t.size() - std::min(t.size(), t.find_first_not_of('0'));
    return digits > 4 ? 99999 : std::stoi(t);
  };
  const std::optional<int> first =
      dash == std::string::npos ? std::nullopt : number(v.substr(0, dash));
  // The test for a missing dash matters here: npos + 1 wraps to 0, and the whole text would be
  // taken as the last line.
  const std::optional<int> last =
      dash == std::string::npos ? std::nullopt : number(v.substr(dash + 1));
  if (!first || !last) a.fail("--lines " + v + ": write the first and the last line as A-B");
  if (*first > 255) a.fail("--lines " + v + ": MUST BE LESS THAN 255");
  const int from = std::max(1, *first);
  if (*last < from) a.fail("--lines " + v + ": CANNOT BE LESS THAN LINE " + std::to_string(from));
  if (*last > kMostLines) a.fail("--lines " + v + ": the last line is at most 999");
  o[kOptionFirstLine] = from;
  o.last_line = *last;
}

// The folder of a Markdown export must be new or empty: nothing of the user's is overwritten.
void check_new_folder(const Arguments& a, const std::string& v) {
  // With an error code these calls do not throw. If the folder's contents cannot be listed,
  // is_empty gives false and the folder is refused. Nothing is created here.
  std::error_code ec;
  const std::filesystem::path p(v);
  if (!std::filesystem::exists(p, ec)) return;
  if (!std::filesystem::is_directory(p, ec)) a.fail("-o " + v + ": not a folder");
  if (!std::filesystem::is_empty(p, ec)) a.fail("-o " + v + ": the folder is not empty");
}

}  // namespace

int run_export_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Arguments a("zarn export", args);
  // Without a file the export goes to the standard output.
  std::optional<std::string> app_name, file;
  utility::ThoughtFormat format = utility::ThoughtFormat::Exchange;
  bool exchange_only = false;  // an option of the exchange format alone was given
  Choice choice;
  ImExportOptions o;
  o[kOptionExport] = 1;
  o[kOptionRemarks] = 0;
  // Shared by -o and --output; when both are given, the later one holds. The name is checked as it
  // is read, before the format is necessarily known.
  auto output = [&](const std::string& v) {
    if (v.empty()) a.fail("-o needs a file name");
    check_exchange_file(a, v);
    file = v;
  };
  // The handlers refer to the locals above, which therefore have to outlive parse_options.
  std::vector<Arguments::Option> options = choice_options(a, choice);
  options.insert(
      options.end(),
      {
          {"--app", true, [&](const std::string& v) { app_name = v; }},
          {"--format", true,
           [&](const std::string& v) {
             const auto f = thought_format_named(v);
             if (!f) a.fail("--format " + v + ": exchange, json, jsonl, csv or markdown");
             format = *f;
           }},
          {"--no-headers", false,
           [&](const std::string&) {
             o[kOptionHeader] = 0;
             // Only noted here, since --format may still follow on the command line; the two are
             // compared once all options are read.
             exchange_only = true;
           }},
          {"--backslash-lines", false, [&](const std::string&) { o[kOptionRemarks] = 1; }},
          {"--include", false, [&](const std::string&) { o[kOptionIncludes] = 1; }},
          {"--lines", true, [&](const std::string& v) { take_lines(a, v, o); }},
          {"--plain", false,
           [&](const std::string&) {
             o[kOptionRuns] = 0;
             exchange_only = true;
           }},
          {"-o", true, output},
          {"--output", true, output},
      });
  if (a.parse_options(std::move(options), kExportHelp, out)) return kExitOk;
  check_choice(a, choice);
  const int what = choice.what;
  // Done before the folder test, so that "-o - --format markdown" writes to the standard output
  // and not to a folder named "-".
  if (file == "-") file.reset();
  if (exchange_only && format != ThoughtFormat::Exchange)
    a.fail("--no-headers and --plain are options of the exchange format");
  const bool folder = file && format == ThoughtFormat::Markdown;
  if (folder) check_new_folder(a, *file);
  // Sets one of the three source options: 'A' the current thought, 'C' the collection, anything
  // else the selection a query or the lack of one makes.
  o[what == 'A' ? kOptionCurrent : what == 'C' ? kOptionCollection : kOptionSelection] = 1;

  // The references below name members of u, so u has to live to the end of the command.
  UtilityCommandSession u(app_name);
  Session& s = u.s;
  engine::RecordManager& rm = u.rm;
  screen::Screen& scr = u.scr;
  const ChosenApp& app = u.app;
  if (!open_for_reading(s, rm, app)) throw CommandError(kExitNone, kNothingToExport);
  // The collection and the current thought are the application's saved state; one that has
  // none yet is left without it rather than written.
  rm.select_file(engine::layout::kAppStateFile);
  if (rm.first_record()) load_application_state(scr);
  // Comes after the saved state is loaded, so that loading cannot replace what the query sets up.
  // The collection and the current thought need no query.
  if (what == 'S') begin_query(s, rm, a, choice.query);

  // export_thoughts is not handed o; the options reach it through the session block. They are
  // stored after the state is loaded, which might otherwise put saved options over them.
  s.block.ie_options = o.bytes();
  ExportSetting setting;
  setting.format = format;
  setting.shows_progress = false;  // the command has no screen to show it on
  // One destination is set: a folder for Markdown with -o, a file for another format with -o, the
  // stream otherwise.
  if (folder) setting.folder = *file;
  else if (file) setting.host_file = *file;
  else setting.stream = &out;
  // A thought that cannot be read is passed over, counted, and told of at the end.
  LeftOut left_out;
  // The handler keeps a reference to left_out, which is declared first so that it is there for the
  // whole export.
  setting.on_passed_over = [&](int r, thoughts::PassedOver why) { left_out.passed_over(r, why); };
  const ExportResult r = export_thoughts(scr, setting);
  // The two failure codes are dealt with before any count is told, so no success line precedes
  // them.
  if (r.code == 1)
    throw CommandError(kExitCannot,
                       (file ? *file : std::string("the standard output")) + ": cannot be written");
  if (r.code == 8)
    throw CommandError(kExitNone, "there is no current thought in " + terminal_text(app.app_name));
  // These thoughts were exported, only with a categorization missing from the header, so this note
  // by itself leaves the exit status alone.
  if (r.unreadable > 0)
    err << command_line("export", std::to_string(r.unreadable) +
                                      " thought(s) written without a categorization holding \";\" "
                                      "or \",\" (import could not read it back)");
  left_out.categorizations(r.without_category);
  // Told only when writing to a file or folder; otherwise out carries the exported text itself,
  // and a count would be mixed into it.
  if (file && r.exported > 0)
    out << r.exported << " thought(s) exported to " << *file << (folder ? "/" : "") << "\n";
  // Stands after the count, so that what was exported is still told, and before the test for zero,
  // so that thoughts left out are reported rather than passed off as "nothing to export".
  left_out.end_if_any(s, app.app_name);
  if (r.exported == 0) throw CommandError(kExitNone, kNothingToExport);
  return kExitOk;
}

}  // namespace zarn::app
