// The real printer: the place ZARN_PRINTER names. A file name is opened for appending (its writes
// go through platform/file_layer.h, so that tests can make them fail); a setting
// that begins with "|" is a command, run with /bin/sh -c on the rest of the setting exactly as
// the user wrote it, and fed the bytes through a pipe. Each job (the bytes up to a close) is one
// opening of the file or one run of the command.
//
// Nothing waits without bound: a command that stops reading, or does not end after its input is
// closed, is waited for while it makes no progress for `patience`, asking `interrupted` between
// short waits; then it is ended and the printer reported as failed. A command that exits with a
// non-zero status, or is ended by a signal, fails the close.
#pragma once

#include <sys/types.h>
#include <chrono>
#include <string>
#include <string_view>

#include "platform/services.h"

namespace zarn::platform {

// A printer target that names a command ("|COMMAND") rather than a file.
inline bool is_command_target(std::string_view target) { return target.starts_with('|'); }

class SinkPrinter : public Printer {
 public:
  explicit SinkPrinter(std::string target,
                       std::chrono::milliseconds patience = std::chrono::seconds(10));
  ~SinkPrinter() override;
  SinkPrinter(const SinkPrinter&) = delete;
  SinkPrinter& operator=(const SinkPrinter&) = delete;

  bool write(std::string_view bytes, const Interrupted& interrupted = {}) override;
  bool close(const Interrupted& interrupted = {}) override;
  bool delivers_at_close() const override { return is_command(); }
  std::string destination() const override;
  std::string problem() const override { return problem_; }

 private:
  bool is_command() const { return is_command_target(target_); }
  bool open();
  bool close_file();  // true when there was none, or it closed without an error
  bool start_command();
  bool write_pipe(std::string_view bytes, const Interrupted& interrupted);
  // Waits for the command to end; its exit status was 0.
  bool wait_command(const Interrupted& interrupted);
  void end_command();  // ends and reaps the command at once
  void fail();         // gives the job up: nothing more is sent until the next close
  void let_go();       // closes the file or the pipe and ends the command, whichever is open
  void why(std::string problem);  // the first problem of the job is the one the user hears of

  std::string target_;
  std::chrono::milliseconds patience_;
  int file_ = -1;
  int pipe_ = -1;
  pid_t child_ = -1;
  bool failed_ = false;
  std::string problem_;
};

}  // namespace zarn::platform
