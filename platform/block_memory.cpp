#include "platform/block_memory.h"

#include <sys/mman.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdint>
#include <new>

namespace zarn::platform {

namespace {

constexpr std::size_t kLargePage = 2u << 20;

}  // namespace

BlockMemory::BlockMemory(std::size_t size, bool large_pages) : size_(size) {
  // Aligned to a large page, so that the host can back it with large pages.
  mapped_ = size + kLargePage;
  void* m = ::mmap(nullptr, mapped_, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (m == MAP_FAILED) throw std::bad_alloc();
  map_ = static_cast<char*>(m);
  const auto a = reinterpret_cast<std::uintptr_t>(map_);
  base_ =
      reinterpret_cast<char*>((a + kLargePage - 1) & ~static_cast<std::uintptr_t>(kLargePage - 1));
#ifdef MADV_HUGEPAGE
  if (large_pages) ::madvise(base_, size_, MADV_HUGEPAGE);  // a hint: it works as well without
#endif
}

BlockMemory::~BlockMemory() {
  if (map_) ::munmap(map_, mapped_);
}

void BlockMemory::give_back(std::size_t offset, std::size_t size) {
  if (offset >= size_) return;
  if (size > size_ - offset) size = size_ - offset;
  ::madvise(base_ + offset, size, MADV_DONTNEED);
}

void give_back_free_memory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace zarn::platform
