#include "main/next_match.h"

#include "main/thought_lists.h"

namespace zarn::main {

// Steps the active list over its live entries; the selection scan is not built yet, so the end
// of a list is the end.
int next_match(Session& s, engine::RecordManager& rm, MatchSetting /*setting*/) {
  HandoverBlock& b = s.block;
  Text& list = b.collected;
  int p = b.collected_pos;
  while (list != kMarker) {
    int next = p < 1 ? 1 : p + 2;
    if (next + 1 > static_cast<int>(list.size())) break;
    auto at = static_cast<std::size_t>(next - 1);
    if (list[at] == '\0' && list[at + 1] == '\0') {
      list.erase(at, 2);  // a tombstone: cut out, the same position is tried again
      p = next - 2;
      continue;
    }
    b.collected_pos = next;
    rm.rec_no = kMatchFound;
    return kMatchFound;
  }
  rm.rec_no = kMatchNone;
  return kMatchNone;
}

}  // namespace zarn::main
