// Record input and output of the files open on file numbers 1-4: the one place every record of a
// data file passes through, so that range checks live in one class. Below it each file holds the
// writes of the step under way and brings them to the disk through its journal when the session
// commits the step (platform/dos.h, platform/journal.h); the host operations under that can be
// made to fail in tests (platform/file_layer.h).
//
// A read fills the file's record buffer field_buffer(f) (its buffer length: the record length, or
// 255 for 256-byte records) and returns it. Record numbers below 1 or past the end of the file are
// refused through the failure callback, as is a transfer on a file number with no file open.
//
// While engine_options trusts caches (one process owns the files), records of the data files (file
// numbers 2-4) are kept in a bounded write-through cache: a read of a record known is served from
// memory, every write still goes to the file (to the step it holds) at once, so the cache is what
// the file will hold once the step is committed. All record managers of one session share it, so
// what one writes the others read. It is emptied for a file number when another file, or the same
// one after its held writes were dropped unstored, is open there. A file released while the run
// holds its lock keeps its cache until it is opened again, as long as it is the same host file
// (same device and inode, no writes dropped) of the same size; any other release forgets it.
// Without that the cache is let go and every read goes to the file, so a file changed behind the
// engine is seen. The dictionary (file 1) is written directly by other code and is never cached.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string_view>

#include "kernel/session.h"

namespace zarn::engine {

class RecordCache;

class RecordIo {
 public:
  enum class Op { Read, Write };

  // fail(code) must not return (it ends the module through the system-error report).
  RecordIo(Session& s, std::function<void(int code)> fail);
  ~RecordIo();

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
  // Forgets what is known about file f (after it was closed), cached records included.
  void forget(int f);
  // File f is about to be released with its host file kept open (Session::release_file). While
  // the run trusts its caches and holds the file's lock, what is cached of it is kept for the
  // next opening; otherwise it is forgotten.
  void released(int f);
  // File f was just opened: it takes back what was kept of the same host file at its release,
  // when that is still the file's generation and size; otherwise it starts with nothing known.
  void opened(int f);
  // Records transferred so far (for tests and benchmarks); reads count cached reads too.
  long reads() const { return reads_; }
  long writes() const { return writes_; }
  // Reads that went to the file.
  long file_reads() const { return file_reads_; }

 private:
  platform::RandomFile& file(int f);
  // True when records of file f are cached: a data file, and engine_options trusting caches.
  bool trusts_cache(int f) const;

  Session& s_;
  std::function<void(int)> fail_;
  std::shared_ptr<RecordCache> cache_;
  long reads_ = 0, writes_ = 0, file_reads_ = 0;
};

}  // namespace zarn::engine
