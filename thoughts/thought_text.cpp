#include "thoughts/thought_text.h"

#include <algorithm>

#include "base/coded_text.h"
#include "engine/layouts.h"

namespace zarn::thoughts {

namespace layout = engine::layout;

namespace {

enum class Block { Ended, Stopped, Damaged };

// Calls f for each line of a block of packed lines (a length byte and the characters, a length
// byte of 255 after the last), never reading past the block.
Block each_of(std::string_view area, const std::function<bool(std::string_view)>& f) {
  std::size_t q = 0;
  while (q < area.size()) {
    const std::size_t n = static_cast<unsigned char>(area[q]);
    if (n == layout::kEndOfLines) return Block::Ended;
    if (q + n >= area.size()) return Block::Damaged;
    if (!f(area.substr(q + 1, n))) return Block::Stopped;
    q += 1 + n;
  }
  return Block::Damaged;
}

}  // namespace

void for_each_line(engine::RecordManager& rm, std::string_view thought,
                   const std::function<bool(std::string_view)>& f) {
  if (each_of(thought.substr(std::min(thought.size(), std::size_t{layout::kThoughtTextPos - 1})),
              f) != Block::Ended)
    return;
  int link = int_at(thought, layout::kThoughtLinkPos);
  // A text holds at most one record per line of the line store, so a longer chain is a loop.
  for (int hops = 0; link >= 1 && hops < 500 && rm.in_file(link); ++hops) {
    const Text rec = rm.read_raw(link);
    // A record that is no continuation record, or one emptied, ends the text.
    if (byte_at(rec, layout::kObjectPos) != 0 ||
        byte_at(rec, layout::kContinuationTextPos) == layout::kEndOfLines)
      return;
    if (each_of(std::string_view(rec).substr(layout::kContinuationTextPos - 1), f) != Block::Ended)
      return;
    link = int_at(rec, layout::kContinuationLinkPos);
  }
}

Text cut_line(std::string_view line, int n) {
  if (line.empty() || byte_at(line, 1) != 0) return mid(line, 1, n);
  Text cut(1, '\0');
  int shown = 0;
  for (int p = 2; p + 1 <= static_cast<int>(line.size()) && shown < n;
       p += 2 + byte_at(line, p + 1)) {
    const Text chars = mid(line, p + 2, std::min(byte_at(line, p + 1), n - shown));
    cut += chr(byte_at(line, p)) + chr(static_cast<int>(chars.size())) + chars;
    shown += static_cast<int>(chars.size());
  }
  return cut;
}

TextSearch::TextSearch(const std::vector<Text>& texts) {
  for (const Text& t : texts) {
    if (t.empty()) continue;
    texts_.push_back(t);
    carried_ = std::max(carried_, t.size() - 1);
  }
}

bool TextSearch::in(std::string_view chars) const {
  for (const Text& t : texts_)
    if (chars.find(t) != std::string_view::npos) return true;
  return false;
}

bool TextSearch::found_in(engine::RecordManager& rm, std::string_view thought) {
  if (texts_.empty()) return false;
  bool found = false, first = true;
  tail_.clear();
  for_each_line(rm, thought, [&](std::string_view line) {
    std::string_view chars = line;
    if (!line.empty() && line[0] == '\0') {
      coded_.clear();
      add_coded_line_characters(coded_, line);
      chars = coded_;
    }
    if (!first) {
      // What runs across the line end: the end of the text before, the blank, this line's start.
      join_.assign(tail_);
      join_ += ' ';
      join_.append(chars.substr(0, carried_));
      found = in(join_);
    }
    found = found || in(chars);
    if (found) return false;
    // The characters a text found across the next line end may begin with.
    if (chars.size() >= carried_) {
      tail_.assign(chars.substr(chars.size() - carried_));
    } else {
      if (!first) tail_ += ' ';
      tail_.append(chars);
      if (tail_.size() > carried_) tail_.erase(0, tail_.size() - carried_);
    }
    first = false;
    return true;
  });
  return found;
}

}  // namespace zarn::thoughts
