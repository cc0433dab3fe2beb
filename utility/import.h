// Import: reads an exchange file (ie_file_name) and stores its thoughts as new thoughts, each put
// in front of the collection, which becomes the active list. Header lines give a thought its date
// and categorizations (categories not defined yet are created); the other lines are its text,
// plain lines longer than a row cut into rows and a thought of more than 500 lines going on as a
// further thought. A header in error is shown with an arrow under its place, and the user goes on
// with the thought dated today and without categorizations, or ends the import. Esc pauses at the
// next header. Each thought is checked for room in the file before it is written; the first that
// finds none ends the import, with the thoughts before it stored.
//
// The file is a host text file: code page 437 or UTF-8, CR LF or LF (platform/host_text.h).
// From the command line it may also be JSON, JSON lines or CSV (utility/thought_formats.h): a
// thought that cannot be read whole is refused, and nothing of it stored.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "screen/screen.h"
#include "utility/thought_formats.h"

namespace zarn::utility {

inline constexpr int kImportNotOpened = -1;

// A header in error, or a warning about one: the line of the file it is on (1-based) and the
// message the screen shows for it.
struct ImportNotice {
  int line = 0;
  Text message;
  // The thought is not stored at all (a format that carries thoughts whole refuses one it
  // cannot read whole), rather than kept without its header.
  bool refused = false;
};

// How an import meets its file and its errors. The defaults are the screen's: the exchange file
// ie_file_name on its drive, and the pause question after a header error.
struct ImportSetting {
  // A host file read instead ("/dev/stdin" reads the standard input: the file is read once).
  std::optional<std::filesystem::path> host_file;
  // The file's format; the others than the exchange format are read from a host file only.
  ThoughtFormat format = ThoughtFormat::Exchange;
  // Called for a header in error instead of the question: true goes on with the thought dated
  // today and without categorizations, false ends the import.
  std::function<bool(const ImportNotice&)> on_error;
  // Called for each warning the message rows show ("WARNING: Host Content Type used.").
  std::function<void(const ImportNotice&)> on_warning;
  // Called when a batch of thoughts has reached the file, with the thoughts stored so far.
  std::function<void(int created)> on_stored;
};

struct ImportResult {
  int created = 0;        // thoughts created, or kImportNotOpened
  int header_errors = 0;  // headers in error, also the one that ended the import
  // The application's file had no room for the next thought: the import stopped before it.
  bool full = false;
};

ImportResult import_thoughts(screen::Screen& scr, const ImportSetting& setting);

// Thoughts stored as one step of a long import: a kill or a full disk loses at most this many, and
// the journal holds no more than their records.
inline constexpr int kThoughtsPerStep = 100;

// Imports the file; the number of thoughts created, or kImportNotOpened when the file could not
// be opened ("***BAD FILE NAME***" on row 25).
int import_thoughts(screen::Screen& scr);

}  // namespace zarn::utility
