/*
 * Holds a string of 2-byte record numbers and, on demand, a table of how often each 16-bit value
 * occurs in it. The bytes are the authority: the first contains() on a long list builds the table
 * from them, and the single-entry changes then adjust it through count(). A change that replaces
 * the whole string or may break the pairing at even offsets drops the table, and a later
 * contains() works from the bytes again.
 */
#include "kernel/thought_list.h"

namespace zarn {

ThoughtList::ThoughtList(ThoughtList&&) noexcept = default;
ThoughtList& ThoughtList::operator=(ThoughtList&&) noexcept = default;
ThoughtList::~ThoughtList() = default;

ThoughtList& ThoughtList::operator=(const ThoughtList& other) {
  if (this != &other) {
    bytes_ = other.bytes_;
    forget_counts();
  }
  return *this;
}

ThoughtList& ThoughtList::operator=(Text bytes) {
  bytes_ = std::move(bytes);
  forget_counts();
  return *this;
}

// Bytes 34 12 (hex) give 0x1234. The casts keep bytes above 127 from sign-extending into the high
// half. The caller must ensure that offset + 1 is inside the string.
std::uint16_t ThoughtList::value_at(const Text& bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[offset]) |
                                    static_cast<unsigned char>(bytes[offset + 1]) << 8);
}

bool ThoughtList::contains(int r) const {
  if (!counts_ && bytes_.size() < kWalkedBytes) {
    // A short list is looked through: cheaper than making the counts of every record number.
    const auto v = static_cast<std::uint16_t>(r);
    for (std::size_t i = 0; i + 1 < bytes_.size(); i += 2)
      if (value_at(bytes_, i) == v) return true;
    return false;
  }
  if (!counts_) {
    counts_ = std::make_unique<Counts>();
    for (std::size_t i = 0; i + 1 < bytes_.size(); i += 2) ++counts_->of[value_at(bytes_, i)];
  }
  return counts_->of[static_cast<std::uint16_t>(r)] > 0;
}

void ThoughtList::count(std::uint16_t v, int change) {
  if (counts_) counts_->of[v] = static_cast<std::uint16_t>(counts_->of[v] + change);
}

void ThoughtList::append(int r) {
  // Entries stand at even offsets: after an odd byte (a marker) the counts would be off by one.
  if (bytes_.size() % 2 != 0) forget_counts();
  bytes_ += int_text(r);
  count(static_cast<std::uint16_t>(r), 1);
}

void ThoughtList::prepend(int r) {
  if (bytes_.size() % 2 != 0) forget_counts();
  bytes_.insert(0, int_text(r));
  count(static_cast<std::uint16_t>(r), 1);
}

ThoughtList& ThoughtList::operator+=(std::string_view bytes) {
  const std::size_t from = bytes_.size();
  bytes_ += bytes;
  // An odd length before or after would pair bytes across entries; once the table is dropped, the
  // loop below does not run.
  if (counts_ && (from % 2 != 0 || bytes.size() % 2 != 0)) forget_counts();
  for (std::size_t i = from; counts_ && i + 1 < bytes_.size(); i += 2)
    count(value_at(bytes_, i), 1);
  return *this;
}

void ThoughtList::erase_entry(std::size_t offset) {
  if (offset >= bytes_.size()) return;
  // The value must be read before the erase. Removing two bytes at an even offset keeps all later
  // entries even.
  if (offset % 2 != 0 || offset + 2 > bytes_.size()) forget_counts();
  else count(value_at(bytes_, offset), -1);
  bytes_.erase(offset, 2);
}

void ThoughtList::set_entry(std::size_t offset, int r) {
  // Writing past the end fills any gap with zero entries that were never counted, so the table
  // goes too.
  if (offset % 2 != 0 || offset + 2 > bytes_.size()) {
    forget_counts();
    if (offset + 2 > bytes_.size()) bytes_.resize(offset + 2, '\0');
  } else {
    count(value_at(bytes_, offset), -1);
  }
  bytes_[offset] = static_cast<char>(r & 0xFF);
  bytes_[offset + 1] = static_cast<char>((r >> 8) & 0xFF);
  count(static_cast<std::uint16_t>(r), 1);
}

void ThoughtList::clear() {
  bytes_.clear();
  forget_counts();
}

}  // namespace zarn
