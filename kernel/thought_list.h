// A thought list as the hand-over block keeps it: a byte string of 2-byte thought record numbers
// (low byte first), two zero bytes being the tombstone of a deleted thought; or, in the home field
// of the active list, the one-character marker "A".
//
// Beside the bytes a list of more than a few entries keeps a count of each record number it holds,
// made the first time it is asked whether it holds one and kept in step by every change after
// that, so that the question costs the same however long the list is (a short one is looked
// through). Only whole 2-byte entries count; the marker holds none.
// A copy takes the bytes only (it counts again when asked).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

#include "base/bytes.h"

namespace zarn {

class ThoughtList {
 public:
  ThoughtList() = default;
  ThoughtList(Text bytes) : bytes_(std::move(bytes)) {}  // NOLINT: a list is its bytes
  ThoughtList(const char* bytes) : bytes_(bytes) {}      // NOLINT
  ThoughtList(const ThoughtList& other) : bytes_(other.bytes_) {}
  ThoughtList(ThoughtList&&) noexcept;
  ThoughtList& operator=(const ThoughtList& other);
  ThoughtList& operator=(ThoughtList&&) noexcept;
  ThoughtList& operator=(Text bytes);
  ThoughtList& operator=(const char* bytes) { return *this = Text(bytes); }
  ~ThoughtList();

  const Text& bytes() const { return bytes_; }
  operator const Text&() const { return bytes_; }       // NOLINT: read as its bytes
  operator std::string_view() const { return bytes_; }  // NOLINT
  std::size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  bool operator==(std::string_view t) const { return bytes_ == t; }
  bool operator==(const Text& t) const { return bytes_ == t; }
  bool operator==(const char* t) const { return bytes_ == t; }
  bool operator==(const ThoughtList& o) const { return bytes_ == o.bytes_; }

  // True when an entry of the list is thought number r (2 bytes, low byte first, as an entry
  // holds it; 0 asks for a tombstone).
  bool contains(int r) const;

  // Changes, each keeping the counts in step.
  void append(int r);
  void prepend(int r);
  // Appends bytes (whole entries, or the marker to an empty list).
  ThoughtList& operator+=(std::string_view bytes);
  // Removes the entry at the 0-based byte offset.
  void erase_entry(std::size_t offset);
  // The entry at the 0-based byte offset becomes thought number r (0: a tombstone).
  void set_entry(std::size_t offset, int r);
  void clear();

 private:
  // Lists shorter than this (in bytes) are looked through rather than counted.
  static constexpr std::size_t kWalkedBytes = 256;
  // Counts by the entry's 16-bit value.
  struct Counts {
    std::array<std::uint16_t, 65536> of{};
  };
  static std::uint16_t value_at(const Text& bytes, std::size_t offset);
  void count(std::uint16_t v, int change);
  void forget_counts() { counts_.reset(); }

  Text bytes_;
  mutable std::unique_ptr<Counts> counts_;  // none until asked
};

}  // namespace zarn
