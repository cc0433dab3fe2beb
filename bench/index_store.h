// The index work the benchmarks measure, behind one small interface so that our engine and SQLite
// run exactly the same workloads on the same key bytes.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zarn::bench {

using Key = std::string;

// The shape of one of the application's indexes: its object and key length.
struct IndexShape {
  const char* name;  // "alpha-index", "date-index"
  int object;
  int key_length;
};

class IndexStore {
 public:
  virtual ~IndexStore() = default;
  // Starts from an empty index in a new file in folder.
  virtual void create(const std::filesystem::path& folder) = 0;
  virtual void insert(const Key& key) = 0;
  // Called after the last insert of a run (SQLite commits its one transaction there).
  virtual void finish_inserts() {}
  // Around a pass of finds or a scan.
  virtual void begin_reads() {}
  virtual void end_reads() {}
  virtual bool find(const Key& key) = 0;
  // Reads every key in order; returns how many there were.
  virtual std::size_t scan() = 0;
  virtual void close() = 0;
};

}  // namespace zarn::bench
