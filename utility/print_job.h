// The print job: the current thought, the IDEAprobe selection (its search completed as the job
// goes) or the collection, each thought's lines handed to the page formatter, in any number of
// copies. Esc between lines pauses the job; "\INCLUDE" lines put the named thought's text in
// place, up to the include stack's depth.
//
// The job works on the active list as the caller has set it up (the selection or the collection
// active; for the current thought, a list of that thought alone), and leaves in current_thought
// the last thought it read; the caller gives the user's current thought and lists back.
#pragma once

#include "engine/layouts.h"
#include "engine/record_manager.h"
#include "screen/screen.h"
#include "thoughts/next_match.h"

namespace zarn::utility {

inline constexpr int kJobDone = 0;    // done, or ended by the user
inline constexpr int kJobFailed = 8;  // no current thought, the printer failed, or terminated

inline constexpr const char* kPrinterNotAvailable = "PRINTER NOT AVAILABLE";

// How a job runs. Without questions (zarn print) nobody is asked to ready the printer or a sheet:
// the job prints through. A shell command's job passes over the thoughts it cannot read, telling
// on_passed_over; without it such a thought ends the module through the system-error report.
struct PrintSetting {
  bool questions = true;
  thoughts::OnPassedOver on_passed_over;
};

struct PrintResult {
  int code = kJobDone;
  int thoughts = 0;             // thoughts printed in a copy, the included ones not counted
  bool printer_failed = false;  // "PRINTER NOT AVAILABLE"
};

PrintResult print_job(screen::Screen& scr, engine::RecordManager& rm,
                      const engine::layout::PrintOptions& options, int copies,
                      const engine::layout::PrinterEnvironment& env,
                      const PrintSetting& setting = {});

// "PRINTER NOT AVAILABLE" at row 25 of the cleared message rows, with the bell.
void show_printer_not_available(screen::Screen& scr);

}  // namespace zarn::utility
