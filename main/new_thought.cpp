#include "main/new_thought.h"

#include <algorithm>

#include "engine/layouts.h"
#include "kernel/module.h"
#include "kernel/module_codes.h"
#include "kernel/system_error.h"
#include "main/categorize.h"
#include "main/zarnm.h"
#include "screen/field_entry.h"
#include "screen/video.h"
#include "thoughts/thought_lists.h"

namespace zarn::main {

namespace {
using engine::layout::kDateIndex;
using engine::layout::kThoughtFile;
}  // namespace

void drop_trailing_empty_lines(Zarnm& m) {
  HandoverBlock& b = m.block();
  b.text_last = std::clamp(b.text_last, 0, kLineLimit);
  while (b.text_last > 0 && b.pool[b.text_last].empty()) --b.text_last;
}

void store_thought_text(Zarnm& m, const Text& record) {
  m.rm.write_text_record(kThoughtFile, record, false);
  m.block().current_thought = m.rm.rec_image;
}

bool room_for_text(Zarnm& m) {
  HandoverBlock& b = m.block();
  b.text_first = 1;
  // The thought record, its continuation records, and room for the nodes its keys may split.
  if (thoughts::room_for_thought(m.rm, Text(engine::layout::kThoughtTextPos, '\0'),
                                 thoughts::kNewThoughtRecords))
    return true;
  Session& s = m.session();
  s.kept_text.assign(b.pool.begin() + 1, b.pool.begin() + 1 + b.text_last);
  s.notice_error = thoughts::full_application_message(b, m.rm);
  s.notice_detail = kTextKept;
  return false;
}

void new_thought(Zarnm& m) {
  HandoverBlock& b = m.block();
  screen::Screen& scr = m.scr;
  scr.screen_label = "NEW-THOUGHT";
  b.mode_title = "NEW-THOUGHT";
  b.text_first = b.text_last = b.edit_top = 1;
  b.text_limit = kLineLimit;
  for (int i = 1; i <= kLineLimit; ++i) b.pool[i].clear();
  // The text of a thought that could not be stored comes back for another try.
  Session& s = m.session();
  const bool kept = !s.kept_text.empty();  // stored even when not edited again
  for (std::size_t i = 0; i < s.kept_text.size() && i < kLineLimit; ++i)
    b.pool[i + 1] = s.kept_text[i];
  if (!s.kept_text.empty())
    b.text_last = static_cast<int>(std::min<std::size_t>(s.kept_text.size(), kLineLimit));
  s.kept_text.clear();

  if (m.edit) m.edit(m);

  drop_trailing_empty_lines(m);
  b.current_thought.clear();
  m.rm.continuation.clear();
  if (b.text_last == 0 || (b.editor_state == 0 && !kept)) return;

  scr.help_context = "CONFIRM-NEW";
  if (screen::confirm(scr) == "N") return;
  if (!room_for_text(m)) return;
  scr.clear_message_rows();
  scr.locate(24, 1);
  scr.print("MEMORIZING THIS NEW THOUGHT");
  s.step_text.assign(b.pool.begin() + 1, b.pool.begin() + 1 + b.text_last);

  m.rm.select_file(kThoughtFile);
  const int r = m.rm.allocate();
  store_thought_text(m, engine::layout::new_thought_start(r, b.today) + int_text(0));

  if (auto label = thoughts::list_switch(m.session(), "G")) scr.screen_label = *label;

  // The key is built from the date written into the record, so that the record and its key
  // always agree (today_key holds the same two bytes).
  m.rm.select_file(kDateIndex);
  if (!m.rm.insert(engine::layout::DateEntry{b.today, r}.bytes()))
    system_error(m.session(), module_err::kNewDateKeyNotFiled, m.rm.cur_object);
  m.rm.release();

  // Categorizing on the thought just stored, shown from its own record.
  b.function_code = fn::kNewThought;
  show_thought_record(m, r);
  b.collected_pos = static_cast<int>(b.collected.size()) - 1;
}

void collect(Zarnm& m) {
  HandoverBlock& b = m.block();
  ThoughtList& list = b.kept_list == thoughts::kMarker ? b.collected : b.kept_list;
  const Text t = mid(b.current_thought, engine::layout::kRecordNumberPos, 2);
  const Text& bytes = list.bytes();
  Text kept;
  kept.reserve(bytes.size() + 2);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    if (bytes.compare(i, 2, t) != 0) kept.append(bytes, i, 2);
  list = kept + t;
  screen::print_at(m.scr.display(), "   >>>>> THOUGHT COLLECTED <<<<<    ", 22, 22,
                   screen::kNormalAttribute);
}

}  // namespace zarn::main
