// Private state of the record manager shared by its two implementation files (record operations
// and index operations). Module state only: everything that outlives a module is in the block.
#pragma once

#include <vector>

#include "engine/layouts.h"
#include "engine/record_io.h"
#include "engine/record_manager.h"

namespace zarn::engine {

// Positions of the description working copies the record manager keeps in the pool.
namespace pos = layout::description_pos;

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
  int selected = 0;    // the object number select-file was given

  // Path state of the index operations: level and position where the last operation stopped
  // (its node is the cached node of that level), and the cursor owner: the description index of
  // the object whose path state is valid, 0 or -1 when none is.
  int level = 0;
  int pos = 0;
  int owner = 0;

  // Resume state of read-text-lines beyond the continuation text itself.
  bool resume_known = false;
  int resume_link = 0;           // link position in the record the read stopped in
  int resume_line = 0;           // pool index of the line not taken
  std::vector<bool> read_seen;   // records of the chain being read (loop guard)
  std::vector<bool> write_seen;  // records of the chain being written
  Text work;                     // the record the text reader is in
};

}  // namespace zarn::engine
