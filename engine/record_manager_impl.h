// Private state of the record manager shared by its two implementation files (record operations
// and index operations). Module state only: everything that outlives a module is in the block.
#pragma once

#include <vector>

#include "engine/record_io.h"
#include "engine/record_manager.h"

namespace zarn::engine {

// Description positions.
namespace pos {
inline constexpr int kObject = 1;
inline constexpr int kFileId = 16;
inline constexpr int kCapacity = 20;
inline constexpr int kEntryLength = 21;  // data file: record length (int at 21-22)
inline constexpr int kKeyLength = 22;
inline constexpr int kLevels = 23;       // data file: initial allocation (int at 23-24)
inline constexpr int kRoot = 25;         // data file: extension size (int at 25-26)
inline constexpr int kCacheOffset = 27;  // data file: file number it is open on
inline constexpr int kCursor = 29;
inline constexpr int kHeight = 30;
inline constexpr int kDescriptionLength = 34;
}  // namespace pos

// Node positions.
inline constexpr int kNodeLevel = 3;
inline constexpr int kNodeLink = 4;  // leaf: next leaf (int); inner: saved cursor (byte)
inline constexpr int kNodeEnd = 6;
inline constexpr int kFirstEntry = 7;

// Room of packed lines in a continuation record, and its first line position.
inline constexpr int kContinuationRoom = 249;
inline constexpr int kContinuationText = 5;
inline constexpr int kContinuationLink = 3;
inline constexpr int kEndOfLines = 255;

inline constexpr int kLastPoolIndex = 800;

struct RecordManager::Geometry {
  int capacity = 0;
  int entry = 0;   // leaf entry length
  int key = 0;     // key length
  int levels = 0;  // greatest number of levels
  int length(int level) const { return level == 1 ? entry : key + 2; }
};

struct RecordManager::Impl {
  Impl(Session& s, std::function<void(int)> fail) : io(s, std::move(fail)) {}

  RecordIo io;
  int base = 0;        // descriptor base at the last select-file or open-file
  int desc_index = 0;  // pool index of the current object's description; 0 = none selected

  // Path state of the index operations: level and position where the last operation stopped
  // (its node is the cached node of that level), and the cursor owner: the description index of
  // the object whose path state is valid, 0 or -1 when none is.
  int level = 0;
  int pos = 0;
  int owner = 0;

  // Resume state of read-text-lines beyond the continuation text itself.
  bool resume_known = false;
  int resume_link = 0;  // link position in the record the read stopped in
  int resume_line = 0;  // pool index of the line not taken
  std::vector<bool> read_seen;   // records of the chain being read (loop guard)
  std::vector<bool> write_seen;  // records of the chain being written
  Text work;                     // the record the text reader is in
};

}  // namespace zarn::engine
