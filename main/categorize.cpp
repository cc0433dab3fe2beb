/*
 * Shows a thought with its categorization area and lets the user change its categories and values
 * slot by slot. Reading a thought fills current_thought and the text lines; drawing the area
 * records the stored category numbers and, for the new-thought and categorize function codes, goes
 * straight into the dialogue. The dialogue gathers its choices in work_list and touches no index
 * until the user confirms. Storing then compares work_list with the stored slots, updates the
 * indexes, rewrites the thought record and draws the area again. The stored numbers must therefore
 * come from the thought being edited before any slot is asked for.
 */
#include "main/categorize.h"

#include "base/dates.h"
#include "kernel/module_codes.h"
#include "kernel/system_error.h"
#include "main/categories.h"
#include "main/new_thought.h"
#include "main/zarnm.h"
#include "screen/coded_line.h"
#include "screen/date_entry.h"
#include "screen/field_entry.h"
#include "screen/forms.h"
#include "screen/video.h"
#include "thoughts/thought_lists.h"

namespace zarn::main {

namespace {

using engine::layout::kSlotCount;
using engine::layout::kSlotLength;
using engine::layout::kThoughtFile;
using engine::layout::slot_bytes;
using engine::layout::slot_category;
using engine::layout::slot_pos;
using engine::layout::slot_value;
constexpr int kLinesShown = 10;

// Slots 1 to 5 start at columns 6, 21, 36, 51 and 66, which leaves three columns between the
// 12-wide fields.
int slot_column(int i) { return 6 + 15 * (i - 1); }

Text& table_entry(Zarnm& m, int n) { return m.block().category_table[n]; }

// The stored name of a category number: the first 12 bytes of its definition (empty for none).
Text name_of(Zarnm& m, int n) { return n ? thoughts::def_name(table_entry(m, n)) : Text(); }

void draw_at(Zarnm& m, std::string_view text, int row, int col) {
  screen::print_at(m.scr.display(), text, row, col, screen::kNormalAttribute);
}

void draw_line(Zarnm& m, const Text& line, int row) {
  m.scr.row = row;
  m.scr.col = 1;
  screen::draw_coded_line(m.scr, line);
}

void prompt_row(Zarnm& m) { draw_line(m, m.block().message_lines[line::kEntryPrompt], 24); }

// The categorization a slot holds as stored (empty for none), as a definition with its value.
Text stored_use(Zarnm& m, int i) {
  // The number comes from the last drawing of the area, but the value comes from current_thought,
  // so both must belong to the same thought.
  const int c = m.stored_numbers[static_cast<std::size_t>(i)];
  if (!c || table_entry(m, c).empty()) return {};
  const Text& d = table_entry(m, c);
  return thoughts::def_head(d) +
         value_key_of_slot(m, thoughts::def_type(d), slot_value(m.block().current_thought, i));
}

// True when storing slots 1 to k inserts a key: a slot given a category or a value it had not.
bool adds_keys(Zarnm& m, int k) {
  // Pure removals do not count, so a thought can still lose categories when the file is nearly
  // full.
  for (int i = 1; i <= k; ++i) {
    const Text& e = m.work_list[static_cast<std::size_t>(i)];
    const Text o = stored_use(m, i);
    if (!e.empty() && (o.empty() || thoughts::def_name(e) != thoughts::def_name(o) ||
                       thoughts::def_value(e) != thoughts::def_value(o)))
      return true;
  }
  return false;
}

// The first use of slots 1 to k: their categorizations go to the thought record, the indexes and
// the category table.
void store(Zarnm& m, int k) {
  HandoverBlock& b = m.block();
  Text& thought = b.current_thought;
  const int t = int_at(thought, engine::layout::kRecordNumberPos);
  m.rm.select_file(kThoughtFile);
  if (adds_keys(m, k) && m.rm.records_left() < engine::kKeyRoom) {
    // New value keys and category entries may split index nodes: near the file's last record
    // nothing is written, and the thought is shown as stored.
    for (auto& w : m.work_list) w.clear();
    // With this code the redraw only shows the area; the categorize code would start the dialogue
    // again from inside store().
    b.function_code = fn::kShowArea;
    show_thought(m);
    const Text full = thoughts::full_application_message(b, m.rm);
    m.rm.release();
    m.scr.error_line(full);
    m.message_standing = true;
    return;
  }
  // Ascending order matters: remove_use spares a value key that an earlier slot now holds, which
  // works only if the earlier slots are already settled.
  for (int i = 1; i <= k; ++i) {
    Text& e = m.work_list[static_cast<std::size_t>(i)];
    const Text o = stored_use(m, i);
    const Text e_name = e.empty() ? Text() : thoughts::def_name(e);
    const Text o_name = o.empty() ? Text() : thoughts::def_name(o);
    if (e_name != o_name) {
      if (!o.empty()) remove_use(m, o, e, i, t);
      // add_use empties e when no category number is left, and the slot then drops out of the new
      // area below.
      if (!e.empty()) add_use(m, e, i, o, t);
    } else if (!e.empty() && thoughts::def_value(e) != thoughts::def_value(o)) {
      remove_use(m, o, e, i, t);
      add_use(m, e, i, o, t);
    }
  }

  // The new slot area: the slots kept, closed up, then the stored slots beyond k unchanged.
  Text area;
  // With k = 3 and slot 2 removed, the area becomes slots 1 and 3, then stored slots 4 and 5, then
  // empty filler. Leaving no gap matters because show_thought_record stops at the first empty
  // slot.
  for (int i = 1; i <= k; ++i) {
    const Text& e = m.work_list[static_cast<std::size_t>(i)];
    if (!e.empty()) area += slot_bytes(thoughts::def_number(e), thoughts::def_value(e));
  }
  area += mid(thought, slot_pos(k + 1), kSlotLength * (kSlotCount - k));
  while (area.size() < kSlotCount * kSlotLength) area += slot_bytes(0, "");
  put(thought, slot_pos(1), area);
  // The index work above selects other files, so the thought file must be selected again before
  // the write.
  m.rm.select_file(kThoughtFile);
  m.rm.rec_image = thought;
  m.rm.write_record();

  // The first category remembers the whole combination: categories 7 and 3 give the bytes 7 3 0 0
  // 0. It is read after the new area is in place, so numbers just given to new categories are
  // included. Table, index and current proposal all receive it.
  if (const int first = slot_category(thought, 1)) {
    Text pattern;
    for (int i = 1; i <= 5; ++i) pattern += chr(slot_category(thought, i));
    Text& d = table_entry(m, first);
    thoughts::set_def_pattern(d, pattern);
    m.rm.select_file(thoughts::kCategoryIndex);
    if (!m.rm.replace(d))
      system_error(m.session(), module_err::kCategoryNotReplaced, m.rm.cur_object);
    b.category_choice = pattern;
  }
  // The area shows the thought as stored (also when every categorization was removed).
  b.function_code = fn::kShowArea;
  show_categorization_area(m);
  m.rm.release();
  for (auto& w : m.work_list) w.clear();
}

// Next also covers a removed slot; Abandoned ends the dialogue but keeps the slots finished before
// it.
enum class SlotEnd { Next, Abandoned };

// The value of slot k at column col for the category resolved into work_list[k]. False when the
// user went back to the name with Up (work_list[k] is then empty and name holds the name).
bool read_value(Zarnm& m, int k, int col, Text& name) {
  HandoverBlock& b = m.block();
  screen::Screen& scr = m.scr;
  Text& w = m.work_list[static_cast<std::size_t>(k)];
  const int type = thoughts::def_type(w);
  const int n = thoughts::def_number(w);
  Text value;
  // The field starts with this slot's stored value if the category is unchanged, else with the
  // value in the category table, else with the one in the resolved definition. A category without
  // a number yet starts empty.
  if (n) {
    Text key;
    if (n == m.stored_numbers[static_cast<std::size_t>(k)]) key = slot_value(b.current_thought, k);
    else if (thoughts::table_holds(b, n, thoughts::def_name(w)))
      key = thoughts::def_value(table_entry(m, n));
    else key = thoughts::def_value(w);
    value = decode_value(m, type, mid(key, 1, thoughts::value_width(type)));
  }
  prompt_row(m);
  for (;;) {
    const screen::Field f =
        screen::read_field(scr, 19, col, 12, value, "CONTENT", type == 'C' ? screen::kNumeric : 0);
    if (f.result == screen::kCursorUp) {
      name = trimmed(thoughts::def_name(w));
      w.clear();
      return false;
    }
    const Text typed = f.value;
    if (byte_at(typed, 1) == '?' || byte_at(typed, 1) == '/') {
      scr.row = 19;
      scr.col = col;
      // The picked value only becomes the field's new default; the user still has to enter it, and
      // it then passes the checks below.
      value = pick_list(m, PickMode::Values, typed, n, k);
      continue;
    }
    Text text = typed;
    if (type == 'B') {
      int rc = 0;
      scr.row = 19;
      scr.col = col;
      text = screen::date_entry(scr, typed, value, rc);
      // A refused date stays in the field for correction, while an empty entry goes on to be
      // encoded.
      if (!typed.empty() && rc != 0) {
        value = typed;
        continue;
      }
    }
    const Text key = encode_value(m, type, text);
    bool duplicate = false;
    // Later slots have not been asked yet, so they are compared as stored. The test on n keeps a
    // new category, numbered 0, from matching empty slots.
    for (int j = k + 1; j <= 5; ++j)
      if (n && slot_category(b.current_thought, j) == n &&
          slot_value(b.current_thought, j).starts_with(key))
        duplicate = true;
    // Earlier slots are compared as chosen, and by name, because two slots with the same new
    // category both still have number 0.
    for (int j = 1; j < k; ++j) {
      const Text& o = m.work_list[static_cast<std::size_t>(j)];
      if (!o.empty() && thoughts::def_name(o) == thoughts::def_name(w) &&
          thoughts::def_value(o) == key)
        duplicate = true;
    }
    if (duplicate) {
      scr.error_line("Attempt at duplicate categorization INVALID");
      value = typed;
      continue;
    }
    w = thoughts::def_head(w) + key;
    return true;
  }
}

// Slot k at column col: its category and value, or its removal. Abandoned when the user leaves
// the name field (Esc, a cursor key, or an empty name where nothing was stored).
SlotEnd categorize_slot(Zarnm& m, int k, int col) {
  HandoverBlock& b = m.block();
  screen::Screen& scr = m.scr;
  Text stored_name = name_of(m, m.stored_numbers[static_cast<std::size_t>(k)]);
  Text working;
  bool fresh = true;  // the field takes its default
  for (;;) {
    if (fresh) {
      // A stored category comes before the proposed one. stored_name stays empty for a mere
      // proposal, so clearing that field leaves the dialogue instead of asking about a removal.
      working = stored_name;
      if (working.empty()) {
        working = name_of(m, byte_at(b.category_choice, k));
        stored_name.clear();
      }
      fresh = false;
    }
    const screen::Field f = screen::read_field(scr, 16, col, 12, working, "CATEGORY");
    if (f.result == screen::kEscaped || f.result == screen::kCursorUp ||
        f.result == screen::kCursorDown || (f.value.empty() && stored_name.empty()))
      return SlotEnd::Abandoned;
    if (f.value.empty()) {
      scr.clear_message_rows();
      scr.locate(24, 1);
      scr.print("OK to remove category from current thought  (Y/N)...?");
      Text answer;
      for (;;) {
        screen::Field q = screen::one_key_answer(scr, 24, 55, "REMOVE-CAT");
        // Esc or an empty answer counts as N, so only an explicit Y removes the category.
        answer = q.result == screen::kEscaped || q.value.empty() ? "N" : q.value;
        if (answer == "Y" || answer == "N") break;
        scr.bell();
      }
      if (answer == "N") {
        prompt_row(m);
        working = stored_name;
        continue;
      }
      m.work_list[static_cast<std::size_t>(k)].clear();
      scr.clear_message_rows();
      return SlotEnd::Next;
    }
    if (byte_at(f.value, 1) == '/' || byte_at(f.value, 1) == '?') {
      working = pick_list(m, PickMode::Categories, f.value, 0, k);
      continue;
    }
    if (!resolve_category(m, f.value, k)) {
      // Cancelling the content-type question discards the typed name and offers the original
      // default again.
      fresh = true;
      continue;
    }
    Text name;
    if (read_value(m, k, col, name)) return SlotEnd::Next;
    working = name;
  }
}

// Categorizing the current thought, slot by slot, then the confirmation and storing.
void categorize_slots(Zarnm& m) {
  HandoverBlock& b = m.block();
  // A thought that already has a category gets no proposals: five zero bytes make name_of return
  // an empty name for each slot.
  if (b.category_choice.empty() || slot_category(b.current_thought, 1) != 0)
    b.category_choice = Text(5, '\0');
  for (auto& w : m.work_list) w.clear();
  int used = 0;
  for (int k = 1; k <= 5; ++k) {
    prompt_row(m);
    // Leaving at slot 3 gives used = 2: slots 1 and 2 are stored, and 3 to 5 keep what the record
    // holds.
    if (categorize_slot(m, k, slot_column(k)) == SlotEnd::Abandoned) break;
    used = k;
  }
  if (used == 0) return;
  m.scr.help_context = "CONFIRM-CATS";
  if (screen::confirm(m.scr) == "N") {
    for (auto& w : m.work_list) w.clear();
    b.function_code = fn::kShowArea;
    show_thought(m);
    return;
  }
  store(m, used);
}

}  // namespace

void show_thought(Zarnm& m) {
  HandoverBlock& b = m.block();
  int r = 0;
  // Depending on the function code, the record is the current thought read afresh or the entry at
  // collected_pos in the collected list. A number below 1, such as a tombstone, leaves the screen
  // and the current thought as they were.
  if (b.function_code <= fn::kNone) r = int_at(b.current_thought, engine::layout::kRecordNumberPos);
  else if (b.collected != thoughts::kMarker && b.collected_pos >= 1)
    r = int_at(b.collected, b.collected_pos);
  if (r < 1) return;
  show_thought_record(m, r);
}

void show_thought_record(Zarnm& m, int r) {
  HandoverBlock& b = m.block();
  m.rm.select_file(kThoughtFile);
  m.rm.read_record(r);
  b.current_thought = m.rm.rec_image;

  // Lines left from a longer thought would otherwise remain below a shorter one.
  for (int i = 1; i <= kLineLimit; ++i) b.pool[i].clear();
  m.rm.start_text = b.current_thought;
  m.rm.link_pos = engine::layout::kThoughtLinkPos;
  m.rm.text_pos = engine::layout::kThoughtTextPos;
  b.text_first = 1;
  b.edit_top = 1;
  b.text_limit = kLinesShown;
  m.rm.read_text_lines();

  if (b.function_code > fn::kNone) {
    screen::draw_title_rows(m.scr);
    for (int i = 1; i <= kLinesShown; ++i) draw_line(m, b.pool[i], 2 + i);
  }
  for (int i = 1; i <= 5; ++i) {
    const int c = slot_category(b.current_thought, i);
    if (!c) break;
    Text& d = table_entry(m, c);
    if (d.empty() || thoughts::def_type(d) == 'F') continue;
    // The table, but not the index, takes over this thought's value, so read_value can offer it as
    // the default when the category is next used. Type F is left alone.
    d = thoughts::def_head(d) +
        thoughts::slot_key(slot_value(b.current_thought, i), thoughts::def_type(d));
  }
  if (b.function_code != fn::kNone) show_categorization_area(m);
}

void show_categorization_area(Zarnm& m) {
  HandoverBlock& b = m.block();
  const Text& thought = b.current_thought;
  for (int i = line::kCategorizationFrame; i <= line::kCategorizationFrameLast; ++i)
    draw_line(m, b.message_lines[i], 13 + i - line::kCategorizationFrame);
  int col = 6;
  for (int i = 1; i <= 5; ++i) {
    const int c = slot_category(thought, i);
    // Empty slots are recorded as 0 too; otherwise stored_use would see a category of the thought
    // shown before.
    m.stored_numbers[static_cast<std::size_t>(i)] = c;
    if (!c) continue;
    const Text& d = table_entry(m, c);
    draw_at(m, thoughts::def_name(d), 16, col);
    draw_at(m, thoughts::shown_slot_value(m.rm, thoughts::def_type(d), slot_value(thought, i)), 19,
            col);
    col += 15;
  }
  const Text date = decode_date(int_at(thought, engine::layout::kThoughtDatePos));
  // Characters 7 and 8 are left out: a date given as 12/31/1987 would show as 12/31/87.
  draw_at(m, "Dated " + mid(date, 1, 6) + mid(date, 9, 2), 14, 57);
  m.summary_shown = true;
  // After storing, or after a refused confirmation, the dialogue has drawn the area itself through
  // a nested call, so this call ends here.
  if (b.function_code == fn::kNewThought || b.function_code == fn::kCategorize) {
    categorize_slots(m);
    return;
  }
  // Character 25, a down arrow on the PC screen, marks text beyond the ten lines shown.
  if (b.text_last > kLinesShown || !m.rm.continuation.empty()) draw_at(m, chr(25), 13, 41);
}

void draw_summary_lines(Zarnm& m) {
  HandoverBlock& b = m.block();
  for (int i = 0; i < kLinesShown; ++i) {
    const int line = b.edit_top + i;
    // A line number outside the pool is drawn as empty text rather than used as an index.
    draw_line(m, line >= 0 && line <= kLineLimit ? b.pool[line] : Text(), 3 + i);
  }
}

void categorize(Zarnm& m) {
  m.scr.screen_label = " CATEGORIZE";
  screen::draw_title_rows(m.scr);
  draw_summary_lines(m);
  // This must come last, since it may start the dialogue, which draws over the rows set up above.
  show_categorization_area(m);
}

}  // namespace zarn::main
