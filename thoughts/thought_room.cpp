#include "thoughts/thought_room.h"

#include "engine/layouts.h"

namespace zarn::thoughts {

Text full_application_message(const Text& app_name) {
  return app_name + " is full: reorganize it or start another application";
}

int thoughts_left(engine::RecordManager& rm) {
  rm.select_file(engine::layout::kThoughtFile);
  const int beyond = rm.records_left() - kNewThoughtRecords;
  return beyond < 0 ? 0 : 1 + beyond / 2;
}

bool room_for_thought(engine::RecordManager& rm, const Text& record, int more) {
  rm.select_file(engine::layout::kThoughtFile);
  rm.start_text = record;
  rm.link_pos = engine::layout::kThoughtLinkPos;
  rm.text_pos = engine::layout::kThoughtTextPos;
  return rm.records_left() >= rm.records_for_text() + more;
}

}  // namespace zarn::thoughts
