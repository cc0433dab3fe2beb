// Fuzz target: a thought printed as the print job prints it, through the page formatter and its
// dot commands. The input is the job: a flags byte (bit 0 a page printer instead of a byte
// printer, and with bit 5 the PDF printer itself; bit 1 form feeds, bit 2 a printer command
// CONDENSED, bit 3 a title, bit 4 two copies), the 18 bytes of the print options, then the
// thought's lines, one per "\n". The
// thought can include two others: NOTES(Q1), which includes it back, and a numeric category's.
// Whatever the numbers, the job must end and its output stay bounded.
#include <cstdint>
#include <cstdlib>

#include "engine/layouts.h"
#include "kernel/module_setting.h"
#include "platform/pdf_printer.h"
#include "screen/screen.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/app_builder.h"
#include "utility/open_application.h"
#include "utility/print_job.h"

namespace zarn {
namespace {

using namespace engine::layout;

constexpr const char* kApp = "FUZZ";
// A line of the editor: 80 characters, each in a run of its own as a coded line at most.
constexpr std::size_t kMostLines = 500, kLongestLine = 1 + 3 * 80;
// Far more than any job of 500 lines, 25 includes deep and 2 copies can print.
constexpr std::size_t kMostOutput = std::size_t{64} << 20;

Settings unsynced() {
  Settings settings;
  settings.sync = platform::SyncMode::Off;
  return settings;
}

// The thought printed (record number), made once for the process with the thoughts it may include.
int printed_thought() {
  static const int r = [] {
    fuzz::Services pf;
    Session s(pf.platform(), unsynced());
    test::open_installation(s, kApp);
    test::AppBuilder app(s, ModuleKind::O);
    const int date = 14000;
    const int me = app.add_thought(date, {"me"}, {{"NOTES", 'D', "ME"}});
    app.add_thought(date, {"quarter one", "\\INCLUDE NOTES(ME)"}, {{"NOTES", 'D', "Q1"}});
    app.add_thought(date, {"a number"}, {{"COUNT", 'C', "12"}});
    app.close();
    s.close_all_files();
    return me;
  }();
  return r;
}

std::vector<Text> lines_of(std::string_view text) {
  std::vector<Text> lines;
  while (!text.empty() && lines.size() < kMostLines) {
    const std::size_t end = text.find('\n');
    lines.emplace_back(text.substr(0, std::min({end, text.size(), kLongestLine})));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace
}  // namespace zarn

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zarn;
  if (size < 19) return 0;
  const std::string_view input = fuzz::bytes_of(data, size);
  const int flags = static_cast<unsigned char>(input[0]);
  PrintOptions options = PrintOptions::parse(input.substr(1, 18));
  options.which = 'A';
  const int r = printed_thought();

  fuzz::Services pf;
  platform::RecordingPages pages;
  platform::PdfPrinter pdf((fuzz::home() / "out.pdf").string(), {});
  if (flags & 1) pf.printer.page_printer = &pages;
  if ((flags & 1) && (flags & 32)) pf.printer.through = &pdf;
  Session s(pf.platform(), unsynced());
  test::open_installation(s, kApp);
  {
    test::AppBuilder app(s, ModuleKind::O);
    app.rewrite_text(r, lines_of(input.substr(19)));
    app.close();
  }
  PrinterEnvironment env = PrinterEnvironment::zero();
  env.top_of_form = flags & 2 ? 'Y' : 'N';
  env.effects = Text{27, 1, 2, 27, 3, 4} + Text(18, '\1');
  if (flags & 4)
    env.commands[0] = {pad("CONDENSED", kCommandNameLength, '\0'),
                       pad(Text{15}, kCommandSequenceLength, '\0'),
                       static_cast<int>(input[1] & 0xFF)};
  if (flags & 8) s.block.print_title = "Fuzzed pages";

  engine::RecordManager rm(s, module_setting(ModuleKind::O).records);
  screen::Screen scr(s, rm, module_setting(ModuleKind::O).screen);
  fuzz::run_to_an_end([&] {
    rm.file_id = kMainDataFile;
    rm.open_file();
    utility::load_category_table(s, rm);
    rm.select_file(kThoughtFile);
    rm.read_record(r);
    s.block.current_thought = rm.rec_image;
    s.block.collected = int_text(r);
    const utility::PrintResult result = utility::print_job(
        scr, rm, options, flags & 16 ? 2 : 1, env, {.questions = false, .on_passed_over = {}});
    if (result.printer_failed) std::abort();  // these printers never fail
  });
  s.close_all_files();
  if (pf.printer.output.size() > kMostOutput) std::abort();
  if (!pf.printer.output.empty() && (flags & 1)) std::abort();  // a page printer gets no bytes
  for (const auto& page : pages.pages)
    for (const auto& line : page.lines)
      if (line.number < 1 || line.runs.empty()) std::abort();
  return 0;
}
