#include "apps/export_command.h"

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

const char kExportHelp[] =
    "Usage: zarn export [--app NAME] [--collection | --current | QUERY] [--no-headers]\n"
    "                   [--backslash-lines] [--include] [--lines A-B] [--plain] [-o FILE]\n"
    "Exports thoughts in the exchange format, as the export screen does: each thought a\n"
    "\"NEW-THOUGHT:\" header line with its date and categorizations, then its text lines, coded\n"
    "lines in run notation (\"\\^\"). zarn import reads it back. Without --collection,\n"
    "--current or a query every thought is exported, oldest first. The text is encoded as\n"
    "ZARN_TEXT_ENCODING says (cp437 by default, or utf-8), on the standard output too; lines\n"
    "end in CR LF.\n"
    "\n"
    "  --app NAME        the application as the application menu shows it (B:BOOKS or\n"
    "                    BOOKS); default the current application\n"
    "  --collection      the collection, in its order\n"
    "  --current         the current thought\n"
    "  QUERY             the thoughts IDEAprobe finds, as zarn find takes them:\n"
    "                    --where 'CATEGORY OP VALUE' (up to five), --from DATE, --to DATE,\n"
    "                    --text TEXT (up to three); zarn find --help tells more\n"
    "  --no-headers      no header lines: the text lines alone\n"
    "  --backslash-lines also the lines beginning with \"\\\\\" (remarks), left out otherwise\n"
    "  --include         \"\\INCLUDE\" lines give the text of the thought they name\n"
    "  --lines A-B       only text lines A to B of each thought (A 1-255, B from A to 999)\n"
    "  --plain           coded lines as their characters alone, without run notation\n"
    "  -o, --output FILE write FILE (put in place once complete) instead of the standard\n"
    "                    output; prints the number of thoughts exported\n"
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
  const std::size_t dash = v.find('-');
  // A number of any length: past four digits every bound is exceeded anyway.
  auto number = [](const std::string& t) -> std::optional<int> {
    if (t.empty() || t.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    const std::size_t digits = t.size() - std::min(t.size(), t.find_first_not_of('0'));
    return digits > 4 ? 99999 : std::stoi(t);
  };
  const std::optional<int> first =
      dash == std::string::npos ? std::nullopt : number(v.substr(0, dash));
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

}  // namespace

int run_export_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Arguments a("zarn export", args);
  std::optional<std::string> app_name, file;
  Query query;
  ImExportOptions o;
  o[kOptionExport] = 1;
  o[kOptionRemarks] = 0;
  int what = 0;
  auto choose = [&](int letter) {
    return [&, letter](const std::string&) {
      if (what && what != letter) a.fail("--collection and --current exclude each other");
      what = letter;
    };
  };
  auto output = [&](const std::string& v) {
    if (v.empty()) a.fail("-o needs a file name");
    check_exchange_file(a, v);
    file = v;
  };
  std::vector<Arguments::Option> options = query_options(a, query);
  options.insert(
      options.end(),
      {
          {"--app", true, [&](const std::string& v) { app_name = v; }},
          {"--collection", false, choose('C')},
          {"--current", false, choose('A')},
          {"--no-headers", false, [&](const std::string&) { o[kOptionHeader] = 0; }},
          {"--backslash-lines", false, [&](const std::string&) { o[kOptionRemarks] = 1; }},
          {"--include", false, [&](const std::string&) { o[kOptionIncludes] = 1; }},
          {"--lines", true, [&](const std::string& v) { take_lines(a, v, o); }},
          {"--plain", false, [&](const std::string&) { o[kOptionRuns] = 0; }},
          {"-o", true, output},
          {"--output", true, output},
      });
  if (a.parse_options(std::move(options), kExportHelp, out)) return kExitOk;
  check_query(a, query);
  if (what && query.any())
    a.fail(std::string(what == 'C' ? "--collection" : "--current") +
           " and a query exclude each other");
  if (file == "-") file.reset();
  if (!what) what = 'S';
  o[what == 'A' ? kOptionCurrent : what == 'C' ? kOptionCollection : kOptionSelection] = 1;

  UtilityCommandSession u(app_name);
  Session& s = u.s;
  engine::RecordManager& rm = u.rm;
  screen::Screen& scr = u.scr;
  const ChosenApp& app = u.app;
  if (!open_for_reading(s, rm, app)) throw CommandError(kExitNone, kNothingToExport);
  // The collection and the current thought are the application's saved state; one that has
  // none yet is left without it rather than written.
  rm.select_file(engine::layout::kAppStateFile);
  rm.read_first_record();
  if (rm.rec_no > 0) load_application_state(scr);
  if (what == 'S') begin_query(s, rm, a, query);

  s.block.ie_options = o.bytes();
  ExportSetting setting;
  if (file) setting.host_file = *file;
  else setting.stream = &out;
  // A thought that cannot be read is passed over, counted, and told of at the end.
  LeftOut left_out;
  setting.on_passed_over = [&](int r, thoughts::PassedOver why) { left_out.passed_over(r, why); };
  const ExportResult r = export_thoughts(scr, setting);
  if (r.code == 1)
    throw CommandError(kExitCannot,
                       (file ? *file : std::string("the standard output")) + ": cannot be written");
  if (r.code == 8)
    throw CommandError(kExitNone, "there is no current thought in " + terminal_text(app.app_name));
  if (r.unreadable > 0)
    err << command_line("export", std::to_string(r.unreadable) +
                                      " thought(s) written without a categorization holding \";\" "
                                      "or \",\" (import could not read it back)");
  left_out.categorizations(r.without_category);
  if (file && r.exported > 0) out << r.exported << " thought(s) exported to " << *file << "\n";
  left_out.end_if_any(s, app.app_name);
  if (r.exported == 0) throw CommandError(kExitNone, kNothingToExport);
  return kExitOk;
}

}  // namespace zarn::app
