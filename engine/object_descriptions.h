// The dictionary's object descriptions: one 64-byte dictionary record per object, at the record
// number of the object. Data files (22 the main data file, 25 a saved-text file) give their record
// length, initial allocation and extension size; logical files give their data file and, for
// indexes, node capacity, leaf entry length, key length and greatest number of levels.
//
// The working positions (a logical file's 25, 26, 29, 30, a data file's 27) are 0 in the
// dictionary; the record manager keeps its caches there once a description is loaded.
#pragma once

#include <utility>
#include <vector>

#include "base/bytes.h"
#include "engine/layouts.h"
#include "platform/dos.h"

namespace zarn::engine {

inline constexpr int kMainFileId = layout::kMainDataFile;
inline constexpr int kSavedTextFileId = layout::kSavedTextFile;
// Byte 2 of every record written by write-record; not interpreted.
inline constexpr int kRecordMark = 0;
// Described but not used by any module (ZARNR loads them).
inline constexpr int kUnusedObject64 = 64;
inline constexpr int kUnusedObject72 = 72;

// 64-byte dictionary records.
Text data_file_description(int file_id, int record_length, int initial_allocation, int extension);
Text index_description(int object, int file_id, int capacity, int entry_length, int key_length,
                       int levels);
Text record_kind_description(int object, int file_id);

// Key and leaf entry length of each index of an application.
struct IndexShape {
  int object;
  int key_length;
  int entry_length;
  int levels;  // greatest number of levels at node capacity kNodeCapacity
};
inline constexpr int kNodeCapacity = 255;
const std::vector<IndexShape>& index_shapes();

// Every description the installation's dictionary holds, as (record number, record).
std::vector<std::pair<int, Text>> standard_descriptions();

// Writes the standard descriptions into a dictionary file opened with 64-byte records. Other
// records (system record, application slots, printer environments) are left as they are.
void write_object_descriptions(platform::RandomFile& dictionary);

}  // namespace zarn::engine
