/*
 * Shows twelve application slots as an editable form, after saving the state of an application
 * still open. The slots are read from the dictionary into a working copy, edited row by row, and
 * written back together when Esc ends the editing. Leaving on a filled slot also records it as the
 * current one and clears the category table and thought lists in the hand-over block. The closing
 * path saves the open application's state and the system record before the run ends.
 */
#include "utility/application_menu.h"

#include <array>

#include "engine/dictionary.h"
#include "engine/layouts.h"
#include "kernel/module.h"
#include "kernel/module_codes.h"
#include "screen/field_entry.h"
#include "screen/forms.h"
#include "utility/app_state.h"
#include "utility/open_application.h"

namespace zarn::utility {

namespace {

using namespace engine::layout;

constexpr int kFirstRow = 8, kLastRow = 19;  // slot k is shown on row k + 7
constexpr int kNameCol = 3, kDriveCol = 15, kDescCol = 23;
constexpr int kNameLen = kAppNameLength;
constexpr int kSlotAttribute = 10;

struct SlotField {
  int col, length, pos;  // screen column, field length, first byte in the slot record
};
constexpr SlotField kName{kNameCol, kAppNameLength, 1};
constexpr SlotField kDrive{kDriveCol, 1, kAppDrivePos};
constexpr SlotField kDesc{kDescCol, kAppDescriptionLength, kAppDescriptionPos};

class Menu {
 public:
  explicit Menu(screen::Screen& scr) : scr_(scr), s_(scr.session) {}

  void run() {
    for (int k = 1; k <= 12; ++k) {
      Text& slot = slots_[static_cast<std::size_t>(k - 1)];
      slot = engine::read_dictionary(s_, k + 5);
      if (byte_at(slot, 1) == kEmptySlotMark) continue;
      for (const SlotField& f : {kName, kDrive, kDesc}) show(k + 7, f, mid(slot, f.pos, f.length));
    }
    show_refusal(scr_);
    SystemRecord sys = SystemRecord::parse(engine::read_dictionary(s_, kSystemRecord));
    // Slot k is dictionary record k + 5 and row k + 7, hence the 2: record 6 puts the cursor on
    // row 8. A number outside the slot range falls back to the first row.
    int row = (sys.current_slot >= kFirstAppSlot && sys.current_slot <= kLastAppSlot)
                  ? sys.current_slot + 2
                  : kFirstRow;
    edit_rows(row);
  }

 private:
  Text& slot_of(int row) { return slots_[static_cast<std::size_t>(row - kFirstRow)]; }

  void show(int row, const SlotField& f, const Text& value) {
    scr_.row = row;
    scr_.col = f.col;
    scr_.attr = kSlotAttribute;
    scr_.text = pad(value, static_cast<std::size_t>(f.length));
    scr_.draw_text();
    scr_.attr = scr_.normal_attr;
  }

  // Edits one field of a slot; returns the field entry's result code. The value is stored in the
  // working copy only when accepted and changed.
  int edit(int row, const SlotField& f) {
    Text& slot = slot_of(row);
    bool empty = byte_at(slot, 1) == kEmptySlotMark;
    Text old = empty ? Text() : mid(slot, f.pos, f.length);
    for (;;) {
      screen::Field fe;
      fe.value = old;
      fe.row = row;
      fe.col = f.col;
      fe.length = f.length;
      fe.flags = 0;
      scr_.help_context = "APPLICATION";
      screen::field_entry(scr_, fe);
      if (fe.result != screen::kAccepted) return fe.result;
      Text v = fe.value;
      if (f.pos == kDrive.pos) {
        v = trimmed(v);
        // A blank drive is stored as one space. A and B are taken without a probe, another drive
        // that fails it reopens the field with the old value, and c is stored as C.
        if (v.empty()) {
          v = " ";
        } else {
          char d = v[0];
          if (d != 'A' && d != 'a' && d != 'B' && d != 'b' && !drive_probe(scr_, d)) continue;
          if (static_cast<unsigned char>(d) > 90 && d >= 'a' && d <= 'z')
            v[0] = static_cast<char>(d - 32);
        }
      }
      if (f.pos == kName.pos && !trimmed(v).empty()) {
        // The name is tried in a copy, so a refused one never reaches the slot.
        Text named = empty ? Text(64, '\0') : slot;
        put(named, f.pos, pad(v, static_cast<std::size_t>(f.length)));
        if (is_form_database(s_, slot_app_name(named))) {
          scr_.error_line(kFormDatabaseTaken);
          continue;
        }
      }
      if (v != old) {
        if (empty)
          slot = Text(kDictionaryRecordLength,
                      '\0');  // a named empty slot keeps its NUL drive and description
        put(slot, f.pos, pad(v, static_cast<std::size_t>(f.length)));
        // A changed name sets the stamp to 0; an unchanged one never gets here and keeps it.
        if (f.pos == kName.pos) set_int(slot, kAppStampPos, 0);
      }
      return screen::kAccepted;
    }
  }

  // Only Esc ends the loop. Up and down wrap between the first and last rows, but only from the
  // name field; in the drive and description fields any result but Esc moves on, and after the
  // description the same row's name comes up again.
  void edit_rows(int row) {
    for (;;) {
      int rc = edit(row, kName);
      if (rc == screen::kEscaped) return leave(row);
      if (rc == screen::kCursorUp) {
        row = row == kFirstRow ? kLastRow : row - 1;
        continue;
      }
      if (rc == screen::kCursorDown) {
        row = row == kLastRow ? kFirstRow : row + 1;
        continue;
      }
      // Without a name the slot is not asked for a drive or description.
      if (byte_at(slot_of(row), 1) == kEmptySlotMark ||
          trimmed(mid(slot_of(row), 1, kNameLen)).empty())
        continue;
      if (edit(row, kDrive) == screen::kEscaped) return leave(row);
      if (edit(row, kDesc) == screen::kEscaped) return leave(row);
    }
  }

  // Esc does not discard accepted edits: all twelve slots are written back, whichever row was
  // left. A slot with an all-blank name becomes an empty slot again.
  void leave(int row) {
    HandoverBlock& b = s_.block;
    for (int k = 1; k <= 12; ++k) {
      Text& slot = slots_[static_cast<std::size_t>(k - 1)];
      if (byte_at(slot, 1) != kEmptySlotMark && mid(slot, 1, kNameLen) == Text(kNameLen, ' '))
        slot = AppSlot::empty_slot().bytes();
      engine::write_dictionary(s_, k + 5, slot);
    }
    int k = row - 7;
    // Leaving on an empty row keeps the previous current slot and the lists in the block. The test
    // follows the loop above, which may just have emptied this slot.
    if (byte_at(slot_of(row), 1) == kEmptySlotMark) return;
    SystemRecord sys = SystemRecord::parse(engine::read_dictionary(s_, kSystemRecord));
    sys.current_slot = k + 5;
    engine::write_dictionary(s_, kSystemRecord, sys.bytes());
    for (int c = 1; c <= b.category_count && c <= 255; ++c) b.category_table[c].clear();
    b.category_count = 0;
    b.kept_list.clear();
    b.prior_list.clear();
    b.collected = "A";
    b.collected_pos = 0;
  }

  screen::Screen& scr_;
  Session& s_;
  std::array<Text, 12> slots_;
};

}  // namespace

void save_on_leaving(screen::Screen& scr) {
  Session& s = scr.session;
  if (!s.block.app_name.empty() && s.application_open) save_application_state(scr);
  SystemRecord sys = SystemRecord::parse(engine::read_dictionary(s, kSystemRecord));
  sys.left_mark = 'C';
  sys.aux_file_name = pad(s.block.aux_file_name, 14);
  engine::write_dictionary(s, kSystemRecord, sys.bytes());
}

void close_and_end(screen::Screen& scr) {
  Session& s = scr.session;
  save_on_leaving(scr);
  scr.clear_screen();
  scr.locate(1, 1);
  scr.print("RETURN TO DOS");
  s.display().present();
  s.close_all_files();
  end_run(0);
}

void application_menu(screen::Screen& scr) {
  Session& s = scr.session;
  scr.help_context = "APPLICATION";
  // Saving marks the application closed, so the save in close_and_end does not write its state a
  // second time.
  if (!s.block.app_name.empty() && s.application_open) save_application_state(scr);
  if (s.block.function_code == fn::kClose) close_and_end(scr);
  scr.clear_screen();
  scr.row = 2;
  screen::draw_form(scr, screen::form_name("APPLICATION"));
  Menu(scr).run();
}

}  // namespace zarn::utility
