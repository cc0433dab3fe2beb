// A session owns what outlives a module: the hand-over block, the files open on file numbers 1-4,
// the platform services and the run's settings. Modules are built fresh for each start and work
// on the session.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/handover.h"
#include "kernel/transfer.h"
#include "platform/host_text.h"
#include "platform/journal.h"
#include "platform/pdf_printer.h"
#include "platform/platform.h"

namespace zarn {

// Run-wide settings from the command line and the environment.
struct Settings {
  bool mono = false;           // --mono: display_mode "M"
  std::string zarng_command;   // ZARN_ZARNG: what "start ZARNG" runs; empty = not installed
  std::string printer_target;  // ZARN_PRINTER: file, |command, pdf:FILE or pdf:|command
  platform::PdfSettings pdf;   // ZARN_PAPER, ZARN_PDF_PITCH: the PDF printer's paper and pitches
  // ZARN_TEXT_ENCODING: how the text files the system writes are encoded (reading tells by itself)
  platform::TextEncoding text_encoding = platform::TextEncoding::Cp437;
  // ZARN_SYNC: how far a step is synced to the disk before the next one (platform/journal.h)
  platform::SyncMode sync = platform::SyncMode::Normal;
};

// Steps. Everything the run writes between two waits for a key is one step, and it reaches each
// data file (the dictionary and the files on numbers 2-4) as one unit through that file's journal:
// inkey() and wait_key() commit before they wait. Long work that does not wait (an import, the
// reorganizer's rebuild) commits at its own boundaries through commit_step(). Closing a file
// commits what it holds; a failure drops what is held (drop_all_files()).
class Session {
 public:
  Session(platform::Platform p, Settings settings = {});
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  HandoverBlock block;
  // The random-access file open on each file number 1-4 (index 0 unused).
  std::array<std::unique_ptr<platform::RandomFile>, 5> files;
  // The DOS name the record manager opened each data file under, so that it can tell whether the
  // file open on a number is still the one its description names.
  std::array<Text, 5> file_names;
  platform::Platform pf;
  Settings settings;
  // True from loading an application's state until it is saved again: only then is there a state
  // to save when the system is left.
  bool application_open = false;
  // The lock on the open application's data file, held from the new-application check until the
  // application's state is saved (or the application is declined, or the run ends): while it is
  // held no other ZARN, of this installation or another, opens the file.
  std::unique_ptr<platform::FileLock> application_lock;
  // Why the application chosen could not be opened, for the application menu that the hand-over
  // brings back and that would otherwise draw over it: the error line's message and a second
  // line for row 25. The menu shows them once it is drawn, and empties them.
  Text notice_error;
  Text notice_detail;
  // Set when the run ends: a message for the restored terminal, and a command to run after it.
  std::string end_message;
  std::string exec_after;
  // Lines the restored terminal's standard error gets after end_message (UTF-8, each ending in a
  // new line): the text being edited when an end from outside could not keep it in a file.
  std::string end_text;
  // The signal that asked the run to end (SIGTERM, SIGHUP, SIGINT), 0 when none did; the process then
  // ends of it once the terminal is restored.
  int end_signal = 0;
  // While a text is being edited: stores what the screen holds of it (the cursor row's changes)
  // into the line store, so that a run asked to end from outside keeps the whole text. Set by the
  // editor for the time of an edit; the driver loop empties it when a module ends.
  std::function<void()> store_edit;

  platform::Display& display() { return pf.display; }
  platform::Keyboard& keyboard() { return pf.keyboard; }
  platform::Dos& dos() { return pf.dos; }
  platform::Sound& sound() { return pf.sound; }

  // Shows the screen, then waits up to timeout_ms (negative: without limit) for a key report.
  std::optional<Text> inkey(int timeout_ms);
  // Shows the screen, then waits for the next key report.
  Text wait_key();
  // Returns a key report if one is waiting, without showing the screen or waiting.
  std::optional<Text> poll_key();
  // A look at the keyboard during long work, without waiting: true when the key waiting is Esc.
  // Any other key is kept and is the next one read, so that nothing typed ahead is lost.
  bool esc_pending();

  // Brings the writes held for every open file to the disk, one unit per file. Throws
  // platform::StepNotStored when that fails (the step is then not stored, or, when the failure
  // came after the unit reached the journal, completed when the file is opened again).
  void commit_step();
  // Drops what the files hold of the step under way (a system error ends it unstored).
  void discard_step();
  // Text of a step under way that the user must not lose if the step cannot be stored (the lines
  // of a new thought); emptied when a step is committed.
  std::vector<Text> step_text;
  // The text of a step that could not be stored, for the next new thought to start with.
  std::vector<Text> kept_text;

  // Opens an application's data file by its DOS name with its writes held in steps, or takes
  // back the file released under that name when it is still the same file on disk.
  std::unique_ptr<platform::RandomFile> open_data_file(std::string_view dos_name,
                                                       int record_length);
  // Closes the file on a number as far as the engine is concerned (its step committed), keeping
  // the host file open for open_data_file.
  void release_file(int file_number);
  // Closes the host file released under a DOS name, if it is kept, with its journal.
  void close_released_file(std::string_view dos_name);

  void close_file(int file_number);
  // Closes every file and lets go of the application's lock. Throws platform::StepNotStored when
  // the step under way cannot be committed, and platform::DosError when a file cannot be made
  // lasting or its journal removed (the journal then completes it at the next opening).
  void close_all_files();
  // After a failure: every file closed with what it holds not stored.
  void drop_all_files();
  // "Start a program": nothing is kept. The block is emptied and every file closed.
  void reset();

 private:
  static constexpr std::size_t kTypeAhead = 15;
  std::optional<Text> poll_typed_ahead();
  // Keys seen by esc_pending() and not yet read.
  std::deque<Text> typed_ahead_;
  // Files released and kept open, by host path.
  std::map<std::string, std::unique_ptr<platform::RandomFile>> released_;
};

}  // namespace zarn
