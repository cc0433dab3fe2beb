// Export: writes thoughts to the exchange file (ie_file_name): the current thought, the IDEAprobe
// selection (its search completed on the way) or the collection, each with a header line and its
// text lines as the options shape them (ie_options). "\INCLUDE" lines can be expanded to the text
// of the thought they name. Esc pauses between lines. Afterwards the current thought and the
// active list with its position are as they were; the database is not changed.
//
// The file is a host text file in the encoding of ZARN_TEXT_ENCODING (code page 437 by default).
// From the command line the same thoughts can be written in the formats other tools read
// (utility/thought_formats.h), always in UTF-8.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>

#include "screen/screen.h"
#include "utility/job_thoughts.h"
#include "utility/thought_formats.h"

namespace zarn::utility {

// Where an export writes. The default is the screen's: the exchange file ie_file_name on its
// drive. A host file is written whole or not at all, as the exchange file is; a stream takes the
// lines, each ended by CR LF, in batches of some tens of KB as they are written.
struct ExportSetting {
  std::optional<std::filesystem::path> host_file;
  std::ostream* stream = nullptr;
  // The format; the exchange format's header and run options apply to it alone.
  ThoughtFormat format = ThoughtFormat::Exchange;
  // Markdown only: a file per thought into this folder (new or empty) instead.
  std::optional<std::filesystem::path> folder;
  // The thought being exported is shown on the screen; a command that shows no screen says no.
  bool shows_progress = true;
  // The shell command: a thought of the job that cannot be read is passed over and told here.
  thoughts::OnPassedOver on_passed_over;
};

struct ExportResult {
  int code = 0;        // 0 done, 1 the file did not open, 8 no current thought or terminated
  int exported = 0;    // thoughts written (included ones not counted)
  int unreadable = 0;  // thoughts with a categorization import could not read back: left out
  int without_category = 0;  // categorizations left out: their category does not exist
};

ExportResult export_thoughts(screen::Screen& scr, const ExportSetting& setting = {});

}  // namespace zarn::utility
