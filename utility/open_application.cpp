#include "utility/open_application.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "engine/checker.h"
#include "engine/dictionary.h"
#include "engine/index_calls.h"
#include "engine/layouts.h"
#include "engine/record_manager.h"
#include "kernel/module.h"
#include "kernel/module_codes.h"
#include "kernel/system_error.h"
#include "screen/field_entry.h"
#include "screen/form_database.h"
#include "screen/forms.h"
#include "utility/app_state.h"

namespace zarn::utility {

namespace {

using namespace engine::layout;
namespace fs = std::filesystem;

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

constexpr std::size_t kRowWidth = 79;  // the message rows, short of the last column

// A lead and a file's path on one line of the message rows: a path too long loses its beginning.
Text lead_and_path(const Text& lead, const fs::path& file) {
  Text path = platform::shell_word(file);
  if (lead.size() + path.size() > kRowWidth)
    path = "..." + path.substr(path.size() - (kRowWidth - lead.size() - 3));
  return lead + path;
}

// "How to see what is wrong" for a file refused as it is.
Text check_hint(const fs::path& file) {
  return lead_and_path("Nothing was changed. To see why: zarn --check ", file);
}

// Which drive, name or file could not be opened, in a line of the message rows.
Text unavailable_detail(Session& s, const Text& dos_name, const std::string& failure) {
  Text why = failure;
  if (dos_name.size() >= 2 && dos_name[1] == ':') {
    const char d = static_cast<char>(std::toupper(static_cast<unsigned char>(dos_name[0])));
    const auto folder = s.dos().drive_folder(d);
    std::error_code ec;
    if (!folder)
      why = Text("Drive ") + d + ": is not known here: ZARN_DRIVE_" + d + " names its folder";
    else if (!fs::is_directory(*folder, ec))
      why = Text("Drive ") + d + ": is the folder " + platform::shell_word(*folder) +
            ", which is not there";
  }
  if (why == failure && !protect([&] { s.dos().resolve(dos_name); }))
    why = "\"" + dos_name + "\" cannot be the name of a file";
  if (why.size() > kRowWidth) why = why.substr(0, kRowWidth - 3) + "...";
  return why;
}

}  // namespace

void back_to_application_menu(Session& s) {
  s.application_lock.reset();  // nothing is open
  s.block.function_code = fn::kApplicationSelection;
  s.block.app_name.clear();
  hand_over(ModuleKind::O);
}

void refuse_application(Session& s, Text error, Text detail) {
  s.notice_error = std::move(error);
  s.notice_detail = std::move(detail);
  back_to_application_menu(s);
}

void show_refusal(screen::Screen& scr) {
  Session& s = scr.session;
  if (s.notice_error.empty()) return;
  scr.error_line(s.notice_error);
  scr.locate(25, 1);
  scr.print(s.notice_detail);
  s.notice_error.clear();
  s.notice_detail.clear();
}

Text slot_app_name(const Text& slot_record) {
  Text name = trimmed(mid(slot_record, 1, engine::layout::kAppNameLength));
  Text drive = trimmed(mid(slot_record, engine::layout::kAppDrivePos, 1));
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
  if (is_form_database(s, slot_app_name(slot))) refuse_application(s, kFormDatabaseTaken, {});
  b.app_name = slot_app_name(slot);
  if (b.app_name.size() > 1 && b.app_name[1] == ':' &&
      (b.app_name[0] == 'A' || b.app_name[0] == 'B'))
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

  // The file as it is on the disk, before the record manager, which writes a header into a file
  // it does not know: one that is not ours, or is damaged, is left as it is, here and at every
  // later start, and the user chooses again.
  //
  // The file is locked before anything reads it, and stays locked until the application's state
  // is saved: one writer per data file, whichever installation started it. The journal beside
  // the data file is written only by the holder of this lock, so it needs no lock of its own.
  const Text file_name = b.app_name + ".T22";
  std::string failure, fault;
  fs::path path;
  s.application_lock.reset();
  if (!protect(
          [&] {
            path = s.dos().resolve(file_name);
            s.application_lock = s.dos().lock(file_name, platform::FileLock::Kind::Exclusive);
            if (!s.application_lock) return;
            auto f = s.dos().open_random(file_name, kRecordLength + 1);
            fault = engine::opening_fault(*f, kMainDataFile);
          },
          failure))
    refuse_application(s, kDiskNotAvailable, unavailable_detail(s, file_name, failure));
  if (!s.application_lock)
    refuse_application(s, file_name + kOpenElsewhere, lead_and_path(kOneAtATime, path));
  if (!fault.empty()) refuse_application(s, file_name + " " + fault, check_hint(path));

  Text header;
  if (!protect(
          [&] {
            rm.file_id = kMainDataFile;
            rm.open_file();
            header = rm.read_raw(1);
          },
          failure))
    refuse_application(s, kDiskNotAvailable, unavailable_detail(s, file_name, failure));
  if (int_at(header, engine::layout::kHighWaterPos) == 0) {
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

  load_category_table(s, rm);
}

void load_category_table(Session& s, engine::RecordManager& rm) {
  HandoverBlock& b = s.block;
  b.category_count = 0;
  for (const Text& d : engine::index_entries(rm, kCategoryIndex)) {
    const int c = engine::layout::def_number(d);
    b.category_table[c] = engine::layout::table_definition(d);
    if (c > b.category_count) b.category_count = c;
  }
}

}  // namespace zarn::utility
