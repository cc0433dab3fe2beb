// Record input and output of the files open on file numbers 1-4: the one place every record of a
// data file passes through, so that range checks (and later locking, journalling or fault
// injection) live in one class.
//
// A read fills the file's record buffer field_buffer(f) (its buffer length: the record length, or
// 255 for 256-byte records) and returns it. Record numbers below 1 or past the end of the file are
// refused through the failure callback, as is a transfer on a file number with no file open.
#pragma once

#include <array>
#include <functional>
#include <string_view>

#include "kernel/session.h"

namespace zarn::engine {

class RecordIo {
 public:
  enum class Op { Read, Write };

  // fail(code) must not return (it ends the module through the system-error report).
  RecordIo(Session& s, std::function<void(int code)> fail);

  // Buffer length of file number f.
  int buffer_length(int f);
  // Number of whole records of file f.
  int records(int f);
  // True when record r lies inside file f.
  bool in_file(int f, int r);
  // Record r of file f into field_buffer(f).
  const Text& read(int f, int r);
  // Writes data as record r of file f: cut to the buffer length and padded with fill. The record
  // buffer then holds what was written.
  void write(int f, int r, std::string_view data, char fill);
  // The one transfer both go through; any other op is refused with 6290.
  const Text& transfer(Op op, int f, int r, std::string_view data = {}, char fill = '\0');
  // Forgets what is known about file f (after it was opened or closed).
  void forget(int f);
  // Records transferred so far (for tests and benchmarks).
  long reads() const { return reads_; }
  long writes() const { return writes_; }

 private:
  platform::RandomFile& file(int f);

  Session& s_;
  std::function<void(int)> fail_;
  struct Known {
    const platform::RandomFile* file = nullptr;
    int records = 0;
  };
  std::array<Known, 5> known_{};
  long reads_ = 0, writes_ = 0;
};

}  // namespace zarn::engine
