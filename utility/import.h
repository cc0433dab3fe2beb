// Import: reads an exchange file (ie_file_name) and stores its thoughts as new thoughts, each put
// in front of the collection, which becomes the active list. Header lines give a thought its date
// and categorizations (categories not defined yet are created); the other lines are its text,
// plain lines longer than a row cut into rows and a thought of more than 500 lines going on as a
// further thought. A header in error is shown with an arrow under its place, and the user goes on
// with the thought dated today and without categorizations, or ends the import. Esc pauses at the
// next header.
//
// The file is a host text file: code page 437 or UTF-8, CR LF or LF (platform/host_text.h).
#pragma once

#include "screen/screen.h"

namespace zarn::utility {

inline constexpr int kImportNotOpened = -1;

// Imports the file; the number of thoughts created, or kImportNotOpened when the file could not
// be opened ("***BAD FILE NAME***" on row 25).
int import_thoughts(screen::Screen& scr);

}  // namespace zarn::utility
