// DOS services: drive letters mapped to host folders, random-access files of a fixed record length,
// sequential text files, deletion, free space, date and time.
//
// A name may start with a drive letter and a colon ("B:BOOKS.T22"). Without one it lives in the
// home folder (the current drive and directory). Drive X is the folder given for it, else the
// folder X inside the home folder when that exists; any other letter is a drive DOS does not know.
// Backslashes separate folders; names that climb out of their drive are refused.
// Every failure is thrown as DosError, with the host's error number when it has one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "base/bytes.h"
#include "platform/host_text.h"
#include "platform/journal.h"

namespace zarn::platform {

struct DosError : std::runtime_error {
  explicit DosError(const std::string& what, int error_number = 0)
      : std::runtime_error(what), error(error_number) {}
  int error;  // errno of the failure; ENODEV for a drive DOS does not know, EINVAL for a bad name
};

// What went wrong, in the few upper-case words of an error line ("DISK FULL", "NO SUCH FILE").
std::string dos_error_words(const DosError& e);

// A step whose writes could not be stored: the file, the cause, and whether the step is kept in
// the file's journal (it is then completed when the file is opened again) or not stored at all.
struct StepNotStored : std::runtime_error {
  StepNotStored(const DosError& cause, std::filesystem::path file, bool kept);
  std::filesystem::path file;
  int error;
  std::string words;  // dos_error_words of the cause
  bool kept_in_journal;
};

// A file of fixed-length records numbered from 1. Records past the end read as NUL bytes;
// writing past the end extends the file.
//
// Opening replays the journal beside the file, if a run left one, before anything is read.
// Writes go to the file at once unless hold_writes() was called: then they are held (and read
// back) until commit(), which brings them to the file as one unit through the journal
// (platform/journal.h). Held writes not committed are dropped by discard() or the destructor;
// the destructor also syncs the file and removes the journal after what was committed.
class RandomFile {
 public:
  RandomFile(const std::filesystem::path& path, int record_length);
  ~RandomFile();
  RandomFile(const RandomFile&) = delete;
  RandomFile& operator=(const RandomFile&) = delete;

  int record_length() const { return reclen_; }
  const std::filesystem::path& path() const { return path_; }
  // Record n (1-based), exactly record_length bytes.
  Text read(int n) const;
  // Records first to first + count - 1 into out (count x record_length bytes), each as read()
  // gives it, with one read of the file.
  void read_records(int first, int count, char* out) const;
  // Writes data as record n, cut or padded with NULs to record_length.
  void write(int n, std::string_view data);
  // Writes data, whole records of record_length bytes, as records first, first + 1, ..., with one
  // write of the file when its writes are not held.
  void write_records(int first, std::string_view data);
  // Number of whole records in the file, held writes included.
  long records() const;

  void hold_writes(SyncMode mode);
  bool holds_writes() const { return journal_ != nullptr; }
  bool has_held_writes() const { return !held_.empty(); }
  // Brings the held writes to the file as one unit. Throws StepNotStored when a write or sync
  // fails; the held writes are dropped and the file holds only what was committed before.
  void commit();
  // Drops the held writes unstored.
  void discard();
  // Makes what was committed lasting and removes the journal now, as the destructor would, but
  // says when that fails: DosError (the journal is then kept, and the next opening completes the
  // file from it). A file whose commit failed keeps its journal without a word: that failure was
  // told when it happened. Held writes not committed are dropped.
  void close_journal();
  // What a cache of this file's records is valid for: a number no other opening has, renewed
  // whenever held writes are dropped unstored (a cache made before then holds records the file
  // never got).
  std::uint64_t generation() const { return generation_; }
  // Journal units that opening the file replayed.
  int replayed_units() const { return replayed_; }
  // Syncs the file to the disk.
  void sync();
  // True while its path still names the file it opened (not removed, renamed or replaced).
  bool still_at_its_path() const;

 private:
  std::filesystem::path path_;
  int reclen_;
  int fd_ = -1;
  int replayed_ = 0;
  std::unique_ptr<Journal> journal_;
  std::unordered_map<int, Text> held_;  // by record number: found in one step on every write
  int held_last_ = 0;                   // the highest record number held
  bool broken_ = false;                 // a commit failed after its unit reached the journal
  bool created_ = false;                // opening created the file
  std::uint64_t generation_;

  void clear_held() {
    held_.clear();
    held_last_ = 0;
  }
  void renew_generation();
};

// An advisory lock on a file, held while the object lives: flock on a descriptor of its own, so
// that it lasts however often the file itself is opened and closed, and binds every process that
// reaches the same file, whatever path it came by (two installations whose drive folders are one
// folder). An exclusive lock is a writer's: one at a time, and no reader beside it. A shared lock
// is a reader's: many at once, but no writer.
class FileLock {
 public:
  enum class Kind { Shared, Exclusive };
  // Locks the file at path without waiting; nothing when another holder's lock excludes this one.
  // A writer's lock creates the file when it is missing. Throws DosError when the file cannot be
  // opened.
  static std::unique_ptr<FileLock> take(const std::filesystem::path& path, Kind kind);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  FileLock(std::filesystem::path path, int fd) : path_(std::move(path)), fd_(fd) {}
  std::filesystem::path path_;
  int fd_ = -1;
};

// A sequential text file opened for input, read as raw lines: CR LF, LF or a lone CR ends a
// line, Ctrl-Z ends the text (platform/host_text.h converts the characters).
class TextInput {
 public:
  explicit TextInput(const std::filesystem::path& path);
  ~TextInput();
  TextInput(const TextInput&) = delete;
  TextInput& operator=(const TextInput&) = delete;
  bool eof();
  // The next line without its end; empty at the end of the file.
  Text read_line();
  // The next line with the bytes that ended it; empty at the end of the file.
  EndedLine read_ended_line();

 private:
  // Reads on until a line is waiting or the text has ended.
  void fill();
  std::FILE* f_ = nullptr;
  LineSplitter lines_;
  std::optional<EndedLine> next_;
};

// A sequential text file opened for output: every line is written with CR LF.
//
// A new file (not append) is written beside its name and put in place by close() in one step,
// so a write that fails (a full disk) leaves the file as it was; until close() succeeds the
// file is unchanged, and a TextOutput destroyed without close() changes nothing.
class TextOutput {
 public:
  explicit TextOutput(const std::filesystem::path& path, bool append = false);
  ~TextOutput();
  TextOutput(const TextOutput&) = delete;
  TextOutput& operator=(const TextOutput&) = delete;
  void write_line(std::string_view line);
  void write(std::string_view bytes);
  void close();

 private:
  std::FILE* f_ = nullptr;
  std::filesystem::path target_;  // where close() puts the file written
  std::filesystem::path draft_;   // the file being written; empty when writing in place
};

// A host path as a user types it in a shell: the home folder ($HOME) as "~", and the rest quoted
// when it holds anything a shell would take apart.
std::string shell_word(const std::filesystem::path& p);

class Dos {
 public:
  // What free_space asks of a drive's folder: the bytes free there, or nothing when it cannot tell.
  using SpaceProbe =
      std::function<std::optional<std::uintmax_t>(const std::filesystem::path& folder)>;
  // The host's answer: the space its file system has available there.
  static std::optional<std::uintmax_t> host_free_space(const std::filesystem::path& folder);

  // home: the current drive and directory. drives: explicit folders for drive letters.
  explicit Dos(std::filesystem::path home, std::map<char, std::filesystem::path> drives = {});

  const std::filesystem::path& home() const { return home_; }
  // The folder of drive letter d (upper or lower case), or nothing for a drive DOS does not know.
  std::optional<std::filesystem::path> drive_folder(char d) const;
  // The host path of a DOS file name. Throws DosError for an unknown drive or a bad name.
  std::filesystem::path resolve(std::string_view dos_name) const;

  std::unique_ptr<RandomFile> open_random(std::string_view dos_name, int record_length) const;
  std::unique_ptr<TextInput> open_input(std::string_view dos_name) const;
  // FileLock::take on the file of a DOS name.
  std::unique_ptr<FileLock> lock(std::string_view dos_name, FileLock::Kind kind) const;
  std::unique_ptr<TextOutput> open_output(std::string_view dos_name, bool append = false) const;
  bool exists(std::string_view dos_name) const;
  void remove(std::string_view dos_name) const;
  // Free bytes of a drive: 0 = the current drive, 1 = A, 2 = B, ...; nothing for an invalid drive.
  std::optional<std::uintmax_t> free_space(int drive) const;
  // Replaces the question free_space asks (tests give figures of their own per folder).
  void set_space_probe(SpaceProbe probe) { space_probe_ = std::move(probe); }

 private:
  std::filesystem::path home_;
  std::map<char, std::filesystem::path> drives_;
  SpaceProbe space_probe_ = host_free_space;
};

}  // namespace zarn::platform
