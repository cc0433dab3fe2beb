#include "editor/line_store.h"

#include <algorithm>
#include <utility>

#include "editor/editor.h"

namespace zarn::editor {

bool insert_lines(HandoverBlock& b, int c, int n) {
  if (n < 0 || c < 1 || c > kLineLimit) return false;
  n = std::min(n, kLineLimit - c + 1);  // lines past the store would only be empty ones
  for (int i = kLineLimit; i > kLineLimit - n; --i)
    if (!b.pool[i].empty()) return false;
  // Exchange from the bottom up, so that the empty lines from the end arrive at c to c + n - 1.
  for (int i = kLineLimit - n; i >= c; --i) std::swap(b.pool[i], b.pool[i + n]);
  b.text_last = std::min(b.text_last + n, kLineLimit);
  return true;
}

void delete_lines(HandoverBlock& b, int c, int n) {
  if (c < 1 || c > kLineLimit) return;
  if (c + n - 1 > b.text_last) n = b.text_last - c + 1;
  if (n <= 0) return;
  for (int i = c; i < c + n; ++i) b.pool[i].clear();
  // Exchange from the top down, so that the emptied lines go to the end.
  for (int i = c + n; i <= kLineLimit; ++i) std::swap(b.pool[i], b.pool[i - n]);
  b.text_last -= n;
}

}  // namespace zarn::editor
