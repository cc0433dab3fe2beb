#include "main/thought_text.h"

#include <algorithm>

#include "engine/layouts.h"

namespace zarn::main {

namespace layout = engine::layout;

namespace {

// Calls f for each line of one block of packed lines; false when f asked to stop or the block is
// damaged.
bool each_of(const layout::UnpackedLines& block, const std::function<bool(const Text&)>& f) {
  for (const Text& line : block.lines)
    if (!f(line)) return false;
  return block.fault.empty();
}

}  // namespace

void for_each_line(engine::RecordManager& rm, std::string_view thought,
                   const std::function<bool(const Text&)>& f) {
  if (!each_of(layout::unpack_lines(mid(thought, layout::kThoughtTextPos), layout::kThoughtRoom), f)) return;
  int link = int_at(thought, layout::kThoughtLinkPos);
  // A text holds at most one record per line of the line store, so a longer chain is a loop.
  for (int hops = 0; link >= 1 && hops < 500; ++hops) {
    const Text rec = rm.read_raw(link);
    if (byte_at(rec, 1) != 0) return;
    const layout::UnpackedLines block =
        layout::unpack_lines(mid(rec, layout::kContinuationTextPos), layout::kContinuationRoom);
    if (block.lines.empty() || !each_of(block, f)) return;
    link = int_at(rec, layout::kContinuationLinkPos);
  }
}

Text line_characters(std::string_view line) {
  if (line.empty() || byte_at(line, 1) != 0) return Text(line);
  Text chars;
  for (int p = 2; p + 1 <= static_cast<int>(line.size()); p += 2 + byte_at(line, p + 1))
    chars += mid(line, p + 2, byte_at(line, p + 1));
  return chars;
}

Text cut_line(std::string_view line, int n) {
  if (line.empty() || byte_at(line, 1) != 0) return mid(line, 1, n);
  Text cut(1, '\0');
  int shown = 0;
  for (int p = 2; p + 1 <= static_cast<int>(line.size()) && shown < n; p += 2 + byte_at(line, p + 1)) {
    const Text chars = mid(line, p + 2, std::min(byte_at(line, p + 1), n - shown));
    cut += chr(byte_at(line, p)) + chr(static_cast<int>(chars.size())) + chars;
    shown += static_cast<int>(chars.size());
  }
  return cut;
}

}  // namespace zarn::main
