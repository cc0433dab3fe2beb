// The journal beside a data file: how the writes of one step reach the file all or nothing.
//
// The journal of FILE is the file FILE + "J" in the same folder ("BOOKS.T22J", "ZRN20.DBJ"). It
// exists only while the data file is open or after a run that ended without closing it; a data
// file without a journal is exactly the plain file of records.
//
// A commit writes the unit to the journal, then into the data file:
//   unit    = "ZJU1", salt, sequence, record length, count (each 4 bytes, low byte first),
//             count x (record number as 4 bytes, then the record's bytes),
//             "ZJC1" and the CRC-32 of everything before it in the unit.
// Units follow one another; the salt is the same for every unit since the journal was last
// emptied and the sequence counts from 0, so a unit left over from before an emptying is never
// taken for a new one. Replaying applies every complete unit in order and stops at the first one
// torn (short, a wrong mark or checksum, a salt or sequence out of line).
//
// Syncing (the file layer's sync, ZARN_SYNC):
//   off     nothing is synced; a killed run loses nothing, a power cut may lose the last steps
//           and, rarely, leave the file unsound;
//   normal  the journal is synced before the data file is written; the data file is synced
//           before the journal is emptied (when it has grown past kCheckpointBytes, or the file
//           is closed); a power cut may lose nothing that was committed;
//   full    as normal, and the data file is synced and the journal emptied after every step.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "base/bytes.h"

namespace zarn::platform {

enum class SyncMode { Off, Normal, Full };

// "off", "normal", "full"; nothing for any other text.
bool parse_sync_mode(std::string_view text, SyncMode& mode);

std::filesystem::path journal_path(const std::filesystem::path& data_file);

class Journal {
 public:
  static constexpr off_t kCheckpointBytes = 4 << 20;

  // Replays the journal beside the data file open on data_fd (if there is one), syncs the data
  // file and removes the journal. Returns the number of units applied.
  static int replay(int data_fd, const std::filesystem::path& data_file);

  // The bytes of one unit (for tests that build journals by hand).
  static std::string unit_bytes(std::uint32_t salt, std::uint32_t seq, int record_length,
                                const std::map<int, Text>& records);

  Journal(std::filesystem::path data_file, SyncMode mode);
  ~Journal();
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  SyncMode mode() const { return mode_; }
  // Writes the unit to the journal (synced unless off). On failure the journal is cut back to
  // what it held before and DosError is thrown: the data file is untouched.
  void append(int data_fd, const std::filesystem::path& data_file, int record_length,
              const std::map<int, Text>& records);
  // The unit's records are in the data file: with full syncing, or once the journal has grown
  // past the bound, the data file is synced and the journal emptied.
  void applied(int data_fd, const std::filesystem::path& data_file);
  // The data file is being closed: synced (unless off), then the journal removed.
  void close(int data_fd, const std::filesystem::path& data_file);

 private:
  void open();
  void empty(int data_fd, const std::filesystem::path& data_file);

  std::filesystem::path path_;
  SyncMode mode_;
  int fd_ = -1;
  off_t end_ = 0;
  std::uint32_t salt_ = 0, seq_ = 0;
};

}  // namespace zarn::platform
