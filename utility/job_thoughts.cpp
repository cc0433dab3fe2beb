/*
 * Walks the active list on behalf of a job. The first call sets collected_pos to 0 and then runs
 * the same loop as the later calls, which read the thought at the position next_match leaves in
 * the session block. Whether a handler for passed-over thoughts is given decides if a failed read
 * is trapped or goes up to the caller.
 */
#include "utility/job_thoughts.h"

#include "engine/layouts.h"
#include "kernel/system_error.h"
#include "thoughts/next_match.h"
#include "thoughts/thought_lists.h"

namespace zarn::utility {

void read_thought(Session& s, engine::RecordManager& rm, int r) {
  HandoverBlock& b = s.block;
  rm.select_file(engine::layout::kThoughtFile);
  rm.read_record(r);
  b.current_thought = rm.rec_image;
  // The line store emptied: lines 1 to kLineLimit of the pool.
  for (auto line = b.pool.begin() + 1; line != b.pool.begin() + 1 + kLineLimit; ++line)
    if (!line->empty()) line->clear();
  // read_text_lines takes no arguments, so the start text, both positions and the line range must
  // be in place before it.
  rm.start_text = b.current_thought;
  rm.link_pos = engine::layout::kThoughtLinkPos;
  rm.text_pos = engine::layout::kThoughtTextPos;
  b.text_first = 1;
  b.text_limit = kLineLimit;
  rm.read_text_lines();
}

void read_thought_at_list_position(Session& s, engine::RecordManager& rm) {
  const HandoverBlock& b = s.block;
  read_thought(s, rm, int_at(b.collected, b.collected_pos));
}

int first_job_thought(Session& s, engine::RecordManager& rm, screen::Screen& scr,
                      const thoughts::OnPassedOver& on_passed_over) {
  scr.screen_label = thoughts::list_label(s.block);
  s.block.collected_pos = 0;
  return next_job_thought(s, rm, on_passed_over);
}

int next_job_thought(Session& s, engine::RecordManager& rm,
                     const thoughts::OnPassedOver& on_passed_over) {
  const thoughts::MatchSetting setting{.job = true, .on_passed_over = on_passed_over};
  for (;;) {
    const int result = thoughts::next_match(s, rm, setting);
    if (result < 0) return result;
    if (!on_passed_over) {
      read_thought_at_list_position(s, rm);
      return result;
    }
    const int r = int_at(s.block.collected, s.block.collected_pos);
    // A trapped read does not end the loop: the handler gets the record number and the search goes
    // on.
    if (!trap_system_error([&] { read_thought(s, rm, r); })) return result;
    on_passed_over(r, thoughts::PassedOver::Unreadable);
  }
}

}  // namespace zarn::utility
