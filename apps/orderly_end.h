// What a run keeps when it is asked to end from outside (SIGTERM, SIGHUP, the terminal gone)
// while it waits for a key, as leaving through the menus would: the text being edited, written to
// a recovery text file in ZARN_HOME, then the application state and the system record. The next
// start shows a notice naming the recovery file.
#pragma once

#include <string>
#include <vector>

#include "kernel/session.h"

namespace zarn::app {

// The recovery files are RECOV001.TXT ... RECOV999.TXT in ZARN_HOME; the note of the ones the
// next start has to mention is RECOVER.NEW.
inline constexpr char kRecoveryNote[] = "RECOVER.NEW";

// The end-request handler of a run (see run_modules).
void keep_work_on_end(Session& s);

// Writes the line store's text (lines text_first..text_last, attributes dropped, each character as
// its code page 437 glyph in UTF-8, CR LF line ends) to the first free recovery file and notes
// it; returns its name, empty when there is no text.
std::string write_recovery_text(Session& s);

// When the last run left recovery files to mention: shows a notice naming them on the display
// until a key is pressed, and forgets the note. Returns the names shown.
std::vector<std::string> show_recovery_notice(Session& s);

}  // namespace zarn::app
