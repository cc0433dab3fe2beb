#include "utility/app_state.h"

#include <algorithm>
#include <optional>

#include "engine/app_state_rules.h"
#include "engine/engine_errors.h"
#include "engine/layouts.h"
#include "engine/record_manager.h"
#include "kernel/module_codes.h"
#include "kernel/system_error.h"
#include "thoughts/thought_lists.h"

namespace zarn::utility {

namespace {

using engine::layout::AppStatePart1;
using engine::layout::AppStatePart2;
using engine::layout::kAppStateFile;

using engine::layout::kImExportMark;
using engine::layout::kImExportNameBytes;
using engine::layout::kImExportOptionsBytes;
constexpr auto kCollectionBytes = static_cast<std::size_t>(engine::layout::kCollectionBytes);

Text im_export_tail(const HandoverBlock& b) {
  if (b.ie_options.empty() && b.ie_file_name.empty()) return {};
  const Text name = mid(b.ie_file_name, 1, kImExportNameBytes);
  return kImExportMark + pad(b.ie_options, kImExportOptionsBytes, '\0') +
         chr(static_cast<int>(name.size())) + name;
}

void load_im_export(HandoverBlock& b, const Text& tail) {
  const int n = byte_at(tail, kImExportOptionsBytes + 2);
  if (byte_at(tail, 1) != kImExportMark || tail.size() < kImExportOptionsBytes + 2u ||
      n > kImExportNameBytes)
    return;
  const Text options = mid(tail, 2, kImExportOptionsBytes);
  b.ie_options = options == Text(kImExportOptionsBytes, '\0') ? Text() : options;
  b.ie_file_name = mid(tail, kImExportOptionsBytes + 3, n);
}

// The text part 1 carries after its first four bytes when an application is new: five empty
// conditions, both dates "no date", three empty matching texts and 47 zero bytes.
Text new_state_text() { return Text(5, '\0') + int_text(62) + int_text(62) + Text(50, '\0'); }

// What record r of the open main data file is, for the state that names it.
engine::ThoughtCheck thought_check(engine::RecordManager& rm) {
  using engine::NamedRecord;
  const int high_water = int_at(rm.read_raw(1), engine::layout::kHighWaterPos);
  return [&rm, high_water](int r) -> NamedRecord {
    if (r < 2 || r > high_water) return {NamedRecord::Kind::Other, "which is outside the file"};
    const Text rec = rm.read_raw(r);
    const int object = byte_at(rec, engine::layout::kObjectPos);
    if (object == engine::layout::kThoughtFile) return {};
    if (object == engine::layout::kAbandonedMark && byte_at(rec, engine::layout::kMarkPos) == 0)
      return {NamedRecord::Kind::DeletedThought, {}};
    return {NamedRecord::Kind::Other, "which is no thought"};
  };
}

// Tells the user, once, which saved values were replaced by their defaults, and waits for a key:
// the screen that follows would draw over the message at once.
void tell_repairs(screen::Screen& scr, const std::vector<engine::StateRepair>& repairs) {
  Text fields;
  for (const auto& r : repairs)
    if (fields.find(r.field) == Text::npos) fields += (fields.empty() ? "" : ", ") + r.field;
  Text message = "Saved values of " + scr.session.block.app_name + " were reset: " + fields;
  if (message.size() > 69) message = message.substr(0, 66) + "...";
  scr.error_line(message);
  scr.locate(25, 1);
  scr.print("They could not be right; the defaults are used. Press a key to go on.");
  scr.session.wait_key();
  scr.clear_message_rows();
}

}  // namespace

void load_application_state(screen::Screen& scr) {
  Session& s = scr.session;
  HandoverBlock& b = s.block;
  engine::RecordManager& rm = scr.records;

  rm.select_file(kAppStateFile);
  Text part1;
  if (rm.first_record()) {
    part1 = rm.rec_image;
  } else {
    const int p1 = rm.allocate();
    const int p2 = rm.allocate();
    rm.write_raw(p2, Text{kAppStateFile, 2, 0});
    part1 = Text{kAppStateFile, 1} + int_text(p2) + new_state_text();
    rm.write_raw(p1, part1);
  }
  AppStatePart1 st = AppStatePart1::parse(part1);
  rm.read_record(st.part2);
  AppStatePart2 p2 = AppStatePart2::parse(rm.rec_image);
  const auto repairs = engine::repair_app_state(st, p2.collection, thought_check(rm));

  for (int i = 0; i < 5; ++i)
    b.state_conditions[i + 1] = st.conditions[static_cast<std::size_t>(i)];
  b.date_from = st.date_from;
  b.date_to = st.date_to;
  for (int i = 0; i < 3; ++i) b.match_texts[i + 1] = st.match_texts[i];
  b.edited_conditions.reset();
  b.select_index = st.select_index;
  b.current_thought = st.current_thought == 0 ? Text() : int_text(st.current_thought);
  b.print_options = pad(st.print_options, engine::layout::kPrintOptionsLength, '\0');

  b.left_margin = st.editor.left_margin;
  b.right_margin = st.editor.right_margin;
  b.alt_keys = st.editor.alt_keys;
  b.tab_stops = trimmed(st.editor.tab_stops);
  if (b.alt_keys.find('\0') != Text::npos) b.alt_keys.clear();
  if (b.alt_keys.empty()) b.alt_keys = mid(b.message_lines[line::kAltKeyDefaults], 4);
  if (b.left_margin == 0) {
    b.left_margin = 1;
    b.right_margin = 80;
    b.tab_stops = engine::default_tab_stops();
  }

  b.collected = thoughts::kMarker;
  b.prior_list.clear();
  b.prior_pos = -1;
  b.kept_pos = -1;
  b.kept_list = p2.collection;
  load_im_export(b, p2.tail);
  if (auto label = thoughts::list_switch(s, b.kept_list.empty() ? "I" : "G"))
    scr.screen_label = *label;

  if (b.edit_mode.empty()) b.edit_mode = "W";
  // Options never saved are all NUL; a saved first byte of 0 (option 1 off) is a real setting.
  if (b.print_options == Text(engine::layout::kPrintOptionsLength, '\0'))
    b.print_options = engine::default_print_options();
  s.application_open = true;
  if (!repairs.empty()) tell_repairs(scr, repairs);
}

void save_application_state(screen::Screen& scr) {
  Session& s = scr.session;
  HandoverBlock& b = s.block;
  engine::RecordManager& rm = scr.records;

  thoughts::list_switch(s, "");

  // The conditions as the form shows them: those edited and not yet searched, when there are.
  const SearchConditions kept = b.edited_conditions.value_or(b.search_conditions());
  AppStatePart1 st;
  for (int i = 0; i < 5; ++i) st.conditions[static_cast<std::size_t>(i)] = kept.criteria[i + 1];
  st.date_from = kept.date_from;
  st.date_to = kept.date_to;
  for (int i = 0; i < 3; ++i) st.match_texts[i] = kept.match_texts[i + 1];
  st.editor.left_margin = b.left_margin;
  st.editor.right_margin = b.right_margin;
  st.editor.alt_keys = pad(b.alt_keys, 12, '\0');
  st.editor.tab_stops = pad(b.tab_stops, 12, '\0');
  st.select_index = b.select_index;
  st.current_thought = b.current_thought.size() < 2
                           ? 0
                           : int_at(b.current_thought, engine::layout::kRecordNumberPos);
  st.print_options = pad(b.print_options, engine::layout::kPrintOptionsLength, '\0');
  // The nine texts must leave room for the fixed fields; cut the longest until the record fits
  // rather than lose the print options at the end of the record.
  while (!st.fits()) {
    std::vector<Text*> texts;
    for (auto& t : st.conditions) texts.push_back(&t);
    for (auto& t : st.match_texts) texts.push_back(&t);
    Text* longest = *std::max_element(texts.begin(), texts.end(), [](const Text* x, const Text* y) {
      return x->size() < y->size();
    });
    longest->pop_back();
  }

  rm.select_file(kAppStateFile);
  const std::optional<int> first = rm.first_record();
  if (!first) system_error(s, module_err::kNoAppState, rm.cur_object);
  const int p1 = *first;
  st.part2 = AppStatePart1::parse(rm.rec_image).part2;
  // The record linked as part 2 must be one before either part is written: a damaged link could
  // name the file header, part 1 itself or a record of another object.
  Text old2 = rm.read_raw(st.part2);
  const AppStatePart2 was2 = AppStatePart2::parse(old2);
  if (st.part2 == p1 || was2.object != kAppStateFile || was2.part != 2)
    system_error(s, engine::err::kWrongObject, kAppStateFile);
  rm.write_raw(p1, st.bytes());

  Text collection = b.kept_list.bytes().substr(0, std::min(b.kept_list.size(), kCollectionBytes));
  rm.write_raw(st.part2, Text{kAppStateFile, 2, static_cast<char>(collection.size())} + collection +
                             im_export_tail(b));

  rm.release();
  for (int i = b.pool_bounds[kNodeCacheBase] + 1; i <= b.pool_bounds[kNodeCacheEnd]; ++i)
    b.pool[i].clear();
  s.application_open = false;
  s.application_lock.reset();  // the application is closed: another ZARN may open it now
}

}  // namespace zarn::utility
