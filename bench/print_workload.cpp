/*
 * Times the printing of one collection of 1,000 thoughts to two kinds of printer. Each benchmark
 * first builds a PrintRun, whose constructor writes the application, collects the thought numbers
 * and opens the data file and screen, all outside the timing loop. Each iteration then calls
 * print(), which sends the job to the printer it is given and throws if the job was not complete.
 */
#include "bench/print_workload.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/dates.h"
#include "bench/bench_session.h"
#include "engine/app_state_rules.h"
#include "platform/pdf_printer.h"
#include "platform/printer_sink.h"
#include "screen/screen.h"
#include "tests/support/app_builder.h"
#include "thoughts/thought_lists.h"
#include "utility/print_job.h"

namespace zarn::bench {

namespace fs = std::filesystem;

namespace {

constexpr int kThoughts = 1000;

// Puts a zero character, the attribute and the text's length, one character each, before the text.
// coded(1, "an underlined line") starts with the characters 0, 1 and 18. The length has to fit in
// one character.
Text coded(int attribute, const Text& text) {
  return Text(1, '\0') + chr(attribute) + chr(static_cast<int>(text.size())) + text;
}

// The application with its 1,000 thoughts, the collection holding them all, and ZARNO's screen.
struct PrintRun {
  explicit PrintRun(const fs::path& dir) {
    fs::create_directories(dir);
    bs = fresh_session(dir);
    Session& s = bs->session;
    Text collection;
    {
      // The builder lives only in this block, so it is closed and gone before rm opens the main
      // data file in the same session.
      test::AppBuilder app(s, ModuleKind::O);
      for (int i = 0; i < kThoughts; ++i) {
        std::vector<Text> lines;
        lines.push_back("Thought " + std::to_string(i) + ": caf\x82, cr\x8Ame, na\x8Bve");
        // n counts the first line too: thought 0 has 3 lines, thought 7 has 10. The coded lines
        // come on top, so thought 15 has 10 + 2.
        const int n = 3 + i % 8;
        for (int k = 2; k <= n; ++k)
          lines.push_back(pad("\xB3 line " + std::to_string(k) + " of the thought ", 60, '.'));
        if (i % 5 == 0) {
          lines.push_back(coded(11, "a bold line"));
          lines.push_back(coded(1, "an underlined line"));
        }
        // The collection is the int_text of each new thought's number, joined in the order they
        // were added.
        collection += int_text(app.add_thought(date_code(1990, 1, 1) + i % 300, lines,
                                               {{"TOPIC", 'D', "T" + std::to_string(i % 40)}}));
      }
      app.close();
    }
    HandoverBlock& b = s.block;
    b.kept_list = collection;
    thoughts::list_switch(s, "G");
    b.print_options = engine::default_print_options();
    options = engine::layout::PrintOptions::parse(b.print_options);
    options.which = 'C';
    env.top_of_form = 'Y';
    // The screen is built on the record manager, so rm has to exist first.
    rm = std::make_unique<engine::RecordManager>(s, module_setting(ModuleKind::O).records);
    scr = std::make_unique<screen::Screen>(s, *rm, module_setting(ModuleKind::O).screen);
    rm->file_id = engine::layout::kMainDataFile;
    rm->open_file();
  }

  void print(platform::Printer& printer) {
    // Set on every call, because the byte workload brings a new printer for each iteration.
    bs->printer.through = &printer;
    const utility::PrintResult r =
        utility::print_job(*scr, *rm, options, 1, env, {.questions = false, .on_passed_over = {}});
    // Emptied after each job so that nothing held here carries over into the next iteration.
    bs->printer.output.clear();
    // A job that stopped early would otherwise pass for a fast one.
    if (r.printer_failed || r.thoughts != kThoughts)
      throw std::runtime_error("print: not every thought printed");
  }

  // Members are destroyed in reverse order: scr before the rm it was built on, and both before the
  // session in bs. Keep bs first.
  std::unique_ptr<BenchSession> bs;
  std::unique_ptr<engine::RecordManager> rm;
  std::unique_ptr<screen::Screen> scr;
  engine::layout::PrintOptions options;
  engine::layout::PrinterEnvironment env = engine::layout::PrinterEnvironment::zero();
};

}  // namespace

void register_print_workload(const fs::path& folder) {
  const fs::path dir = folder / "print";
  benchmark::RegisterBenchmark(kPrintPdfName,
                               [=](benchmark::State& state) {
                                 PrintRun run(dir);
                                 platform::PdfPrinter pdf((dir / "print.pdf").string(), {});
                                 for (auto _ : state) run.print(pdf);
                                 state.counters["bytes"] =
                                     static_cast<double>(fs::file_size(dir / "print.pdf"));
                               })
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
  benchmark::RegisterBenchmark(kPrintBytesName,
                               [=](benchmark::State& state) {
                                 PrintRun run(dir);
                                 for (auto _ : state) {
                                   // Removing the old file and opening the new one are not timed.
                                   // The sink is destroyed at the end of the pass, with the clock
                                   // running.
                                   state.PauseTiming();
                                   fs::remove(dir / "LPT1.PRN");
                                   platform::SinkPrinter file((dir / "LPT1.PRN").string());
                                   state.ResumeTiming();
                                   run.print(file);
                                 }
                               })
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
}

}  // namespace zarn::bench
