// Memory for the records a cache keeps of one file: address space for the whole file reserved at
// once and backed by the host only where it is written. For a large file it is asked for in large
// pages where the host offers them, so that a scan that brings the whole file into memory takes
// few page faults (a large page is backed whole when any byte of it is written). Parts given back
// read as zero bytes afterwards.
#pragma once

#include <cstddef>

namespace zarn::platform {

class BlockMemory {
 public:
  // Reserves size bytes, in large pages when asked. Throws std::bad_alloc when the host has no
  // address space for them.
  BlockMemory(std::size_t size, bool large_pages);
  ~BlockMemory();
  BlockMemory(const BlockMemory&) = delete;
  BlockMemory& operator=(const BlockMemory&) = delete;

  std::size_t size() const { return size_; }
  char* at(std::size_t offset) { return base_ + offset; }
  // Gives the pages of [offset, offset + size) back to the host.
  void give_back(std::size_t offset, std::size_t size);

 private:
  char* map_ = nullptr;  // the reservation, with room to align base_
  std::size_t mapped_ = 0;
  char* base_ = nullptr;
  std::size_t size_ = 0;
};

// Gives the host back the memory freed since the process took it, where the allocator keeps it
// (after a phase that held much and before one that holds more, so that they do not add up).
void give_back_free_memory();

}  // namespace zarn::platform
