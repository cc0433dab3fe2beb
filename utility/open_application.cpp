#include "utility/open_application.h"

#include <filesystem>
#include <system_error>

#include "engine/dictionary.h"
#include "engine/layouts.h"
#include "engine/record_manager.h"
#include "kernel/module.h"
#include "kernel/system_error.h"
#include "screen/field_entry.h"
#include "screen/form_database.h"
#include "screen/forms.h"
#include "utility/app_state.h"

namespace zarn::utility {

namespace {

using namespace engine::layout;

// The mount prompt for a diskette drive: Return (or any ordinary key) goes on, Esc gives up,
// F10 shows the MOUNT form and asks again.
void mount_prompt(screen::Screen& scr) {
  Session& s = scr.session;
  for (;;) {
    scr.clear_message_rows();
    scr.locate(25, 1);
    scr.print("Mount diskette for " + s.block.app_name + " and press RETURN; else press ESC.");
    scr.help_context = "MOUNT";
    for (;;) {
      Text k = s.wait_key();
      if (k == platform::ext_key(platform::scan::kF1 + 9)) {
        scr.clear_screen();
        scr.row = 3;
        screen::draw_form(scr, screen::form_name("MOUNT"));
        break;  // prompt again
      }
      if (k.size() == 2) {
        scr.bell();
        continue;
      }
      if (k == "\x1b") back_to_application_menu(s);
      scr.clear_message_rows();
      return;
    }
  }
}

}  // namespace

void back_to_application_menu(Session& s) {
  s.block.function_code = 9;
  s.block.app_name.clear();
  hand_over(ModuleKind::O);
}

Text slot_app_name(const Text& slot_record) {
  Text name = trimmed(mid(slot_record, 1, 8));
  Text drive = trimmed(mid(slot_record, 9, 1));
  return drive.empty() ? name : drive + ":" + name;
}

bool is_form_database(Session& s, const Text& app_name) {
  std::filesystem::path app, forms;
  if (!protect([&] {
        app = s.dos().resolve(app_name + ".T22");
        forms = s.dos().resolve(Text(screen::kFormDatabaseName) + ".T22");
      }))
    return false;  // a name DOS refuses is no file at all; opening it fails on its own
  std::error_code ec;
  return app == forms || std::filesystem::equivalent(app, forms, ec);
}

void open_application(screen::Screen& scr) {
  Session& s = scr.session;
  HandoverBlock& b = s.block;
  SystemRecord sys = SystemRecord::parse(engine::read_dictionary(s, kSystemRecord));
  int r = sys.current_slot;
  // No current application, or an empty slot: there is nothing to open; let the user choose one.
  if (r < kFirstAppSlot || r > kLastAppSlot) back_to_application_menu(s);
  Text slot = engine::read_dictionary(s, r);
  if (AppSlot::parse(slot).empty()) back_to_application_menu(s);
  if (is_form_database(s, slot_app_name(slot))) back_to_application_menu(s);
  b.app_name = slot_app_name(slot);
  if (b.app_name.size() > 1 && b.app_name[1] == ':' && (b.app_name[0] == 'A' || b.app_name[0] == 'B'))
    mount_prompt(scr);
  new_application_check(scr);
  load_application_state(scr);
}

bool drive_probe(screen::Screen& scr, char d) {
  Session& s = scr.session;
  const Text name = Text(1, d) + ":ERR.TTT";
  bool ok = protect([&] {
    s.dos().open_random(name, 64);  // created, and closed again at once
    s.dos().remove(name);
  });
  if (!ok) scr.error_line(kDiskNotAvailable);
  return ok;
}

void new_application_check(screen::Screen& scr) {
  Session& s = scr.session;
  HandoverBlock& b = s.block;
  engine::RecordManager& rm = scr.records;
  scr.help_context = "CREATE";

  // A file that does not carry the main data file's id is not one of ours (or its header is
  // damaged): it is left as it is and the user chooses again, here and at every later start.
  bool foreign = false;
  if (!protect([&] {
        auto f = s.dos().open_random(b.app_name + ".T22", kRecordLength + 1);
        if (f->records() == 0) return;
        Text h = f->read(1);
        foreign = byte_at(h, 1) != kMainDataFile &&
                  !(f->records() == 1 && h.find_first_not_of('\0') == Text::npos);
      }) ||
      foreign) {
    scr.error_line(foreign ? b.app_name + ".T22 is not a ZARN application" : Text(kDiskNotAvailable));
    back_to_application_menu(s);
  }

  Text header;
  if (!protect([&] {
        rm.file_id = kMainDataFile;
        rm.open_file();
        header = rm.read_raw(1);
      })) {
    scr.error_line(kDiskNotAvailable);
    back_to_application_menu(s);
  }
  if (int_at(header, 5) == 0) {
    for (;;) {
      scr.locate(24, 1);
      scr.print(b.app_name + " is a new application.");
      scr.locate(24, 35);
      scr.print("OK to Create (Y/N)..?");
      screen::Field f = screen::one_key_answer(scr, 24, 57, "CREATE", "Y");
      Text answer = f.result != screen::kAccepted ? Text("N") : f.value;
      if (answer == "N" || answer == "n") {
        rm.release();
        back_to_application_menu(s);
      }
      if (answer == "Y" || answer == "y") break;
      scr.bell();
    }
  }

  rm.select_file(kCategoryIndex);
  b.category_count = 0;
  rm.key_text.clear();
  rm.match_len = -1;
  rm.find_key();
  while (rm.rec_no == 1) {
    int c = byte_at(rm.key_text, 15);
    b.category_table[static_cast<std::size_t>(c)] =
        byte_at(rm.key_text, 20) == 'F' ? rm.key_text.substr(0, 20) : rm.key_text;
    if (c > b.category_count) b.category_count = c;
    rm.next_key();
  }
}

}  // namespace zarn::utility
