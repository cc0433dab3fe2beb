#include "reorg/zarnr.h"

#include <chrono>
#include <exception>
#include <string>

#include "base/dates.h"
#include "engine/checker.h"
#include "engine/dictionary.h"
#include "engine/index_calls.h"
#include "engine/layouts.h"
#include "kernel/system_error.h"
#include "platform/block_memory.h"
#include "reorg/work_files.h"
#include "screen/field_entry.h"
#include "screen/form_database.h"
#include "screen/forms.h"
#include "screen/video.h"

namespace zarn::reorg {

namespace {

using namespace engine::layout;
namespace fs = std::filesystem;

constexpr char kDiskNotAvailable[] = "Disk Requested is Not Available Please Change ID !";
constexpr int kBright = screen::kBrightAttribute;
// Where the form "REORG" leaves room: the application and the work drive on row 10, the count of
// thoughts rebuilt on row 17.
constexpr int kAppRow = 10, kAppCol = 24, kDriveCol = 44;
constexpr int kCountRow = 17, kCountCol = 39;
constexpr auto kRedrawEvery = std::chrono::milliseconds(100);
// As the launcher sets them for a run: updates trust the node cache, since the run lock keeps
// every other run away from the files.
constexpr EngineOptions kEngineOptions{.trusts_caches = true};

// The objects whose descriptions the reorganizer loads before it starts, and no others.
constexpr int kFirstObject = 64, kLastObject = 73;

bool diskette(const Text& drive) { return drive == "A:" || drive == "B:"; }

// A text cut to fit the message row from column `col`.
Text fitted(std::string_view t, int col) {
  return Text(t.substr(0, static_cast<std::size_t>(std::max(0, 80 - col))));
}

}  // namespace

Zarnr::Zarnr(Session& session, ZarnrSetting setting)
    : Module(session, ModuleKind::R),
      setting_(std::move(setting)),
      rm_(session, Module::setting().records),
      scr_(session, rm_, Module::setting().screen) {}

void Zarnr::body() {
  start_up();
  find_application();
  scr_.clear_screen();
  scr_.row = 0;
  screen::draw_form(scr_, screen::form_name("REORG"));
  preload();
  screen::print_at(s.display(), b.app_name, kAppRow, kAppCol, kBright);
  if (ask_work_drive() && confirm_start()) reorganize();
  finish();
}

// The block built as the launcher would, and the screen-form database opened.
void Zarnr::start_up() {
  s.close_all_files();
  s.application_open = false;
  b = HandoverBlock{};
  scr_.clear_screen();
  b.system_prefix = "ZRN";
  platform::DateTime now = s.pf.clock.now();
  b.today = date_code(now.year, now.month, now.day);
  b.today_key = int_hi_text(b.today);
  engine::open_dictionary(s);
  b.video_segment = s.settings.mono ? 0xB000 : 0xB800;
  b.pool[0] = "TOP";
  b.engine_options = kEngineOptions;
  screen::open_form_database(s, rm_);
}

// The current application from the dictionary; the run ends, saying why, when there is none that
// can be reorganized.
void Zarnr::find_application() {
  Target t = find_target([&](int n) { return engine::read_dictionary(s, n); }, s.dos(),
                         setting_.slot, std::move(setting_.held_lock));
  if (!t.refusal.empty()) end_run(1, "cannot reorganize: " + t.refusal);
  slot_ = t.slot;
  app_ = b.app_name = t.app_name;
  lock_ = std::move(t.lock);
  Text rec = engine::read_dictionary(s, slot_);
  Text stamp = mid(rec, kAppStampPos, kAppStampLength);
  if (stamp != Text(kAppStampLength, '\0') && stamp != "  ") {
    put(rec, kAppStampPos, Text(kAppStampLength, '\0'));
    engine::write_dictionary(s, slot_, rec);
  }
}

void Zarnr::preload() {
  rm_.preload_description(kMainDataFile, false);
  for (int n = kFirstObject; n <= kLastObject; ++n) rm_.preload_description(n, true);
  rm_.descriptions_locked = true;
}

// The work drive, asked for until it is available; false when the user gives up.
bool Zarnr::ask_work_drive() {
  const Text proposed = app_.size() > 1 && app_[1] == ':' ? app_.substr(0, 1) : Text();
  if (setting_.unattended) {
    work_drive_ = proposed.empty() ? Text() : proposed + ":";
    return true;
  }
  for (;;) {
    screen::Field f;
    f.value = proposed;
    f.row = kAppRow;
    f.col = kDriveCol;
    f.length = 1;
    f.flags = screen::kAutoAccept | screen::kEntryRequired | screen::kFullEntry;
    scr_.help_context = "DISK.ID";
    screen::field_entry(scr_, f);
    if (f.result != screen::kAccepted) return false;
    // A drive letter names the same drive in either case.
    char letter = f.value[0];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 32);
    work_drive_ = Text(1, letter) + ":";
    if (diskette(work_drive_)) return true;
    const Text probe = work_drive_ + "ERR.TTT";
    if (protect([&] {
          s.dos().open_random(probe, kDictionaryRecordLength);
          s.dos().remove(probe);
        }))
      return true;
    scr_.error_line(kDiskNotAvailable);
  }
}

// The mount prompt for a work diskette, or the confirmation of the rebuild; false on Esc.
bool Zarnr::confirm_start() {
  if (setting_.unattended) return true;
  screen::Field f;
  f.row = 24;
  f.length = 1;
  scr_.locate(24, 1);
  if (work_drive_ != app_.substr(0, 2) && diskette(work_drive_)) {
    scr_.print("Mount Work Diskette in Drive " + work_drive_ + " and press RETURN else ESC...");
    f.col = 60;
    screen::field_entry(scr_, f);
    if (f.result != screen::kAccepted) return false;
    scr_.clear_message_rows();
    return true;
  }
  scr_.print("Press RETURN to begin rebuild, else ESC... ");
  f.col = 45;
  scr_.help_context = "REBUILD";
  screen::field_entry(scr_, f);
  return f.result == screen::kAccepted;
}

// The copy, the rebuild and the new file put in place; on a failure nothing is changed.
void Zarnr::reorganize() {
  scr_.clear_message_rows();
  const Text work = work_file_name(work_drive_);
  scr_.print("*** COPYING " + app_ + ".T22 to " + work);
  s.display().present();

  const Text draft = draft_app_name(app_);
  std::string failure;
  bool failed = true;
  try {
    build_in_place(work, draft);
    failed = false;
  } catch (const Transfer& t) {
    // A system error of the engine: its report is on row 24.
    if (t.kind != Transfer::Kind::End) throw;
    failure = t.final_message;
  } catch (const std::exception& e) {
    failure = e.what();
    scr_.error_line(fitted("THE REBUILD STOPPED: " + failure, 11));
  }
  if (failed) {
    close_data_files();
    b.app_name = app_;
    remove_draft(s.dos(), draft);
    remove_if_present(s.dos(), work);
    wait_for_return("Nothing was changed: " + app_ + ".T22 is as it was.  Press RETURN..");
    end_run(1, "the reorganization of " + app_ + " stopped: " + failure +
                   ". Nothing was changed: " + app_ + ".T22 is as it was.");
  }

  show_counts();
  if (setting_.done) setting_.done(counts_);
  bool removed = protect([&] {
    step(FileStep::RemoveWorkFile);
    s.dos().remove(work);
  });
  wait_for_return("*** " + app_ + ".T22 REBUILT." +
                  (removed ? Text() : Text("  " + work + " could not be deleted.")) +
                  "  Press RETURN..");
}

void Zarnr::build_in_place(const Text& work, const Text& draft) {
  platform::Dos& dos = s.dos();
  load_category_table();
  step(FileStep::Copy);
  close_data_files();
  int last = 0;
  if (!remove_if_present(dos, work)) throw platform::DosError("cannot replace the old " + work);
  {
    auto data = dos.open_random(app_ + ".T22", kDataRecordLength);
    auto copy = dos.open_random(work, kDataRecordLength);
    // Held while it is used: another installation sharing the drive does not tidy it away.
    work_lock_ = dos.lock(work, platform::FileLock::Kind::Exclusive);
    last = records_to_copy(*data);
    copy_records(*data, *copy, last);
  }

  step(FileStep::Build);
  // A draft left by an interrupted reorganization is no part of this one, nor is its journal,
  // which opening the new draft would replay into it.
  if (!remove_draft(dos, draft))
    throw platform::DosError("cannot replace the old draft " + draft + ".T22");
  // The draft is locked from its creation: the rename that puts it in place takes its lock along,
  // so the application's file is never unlocked while the run lasts.
  draft_lock_ = dos.lock(draft + ".T22", platform::FileLock::Kind::Exclusive);
  if (!draft_lock_) throw platform::DosError(draft + ".T22 is open in another ZARN");
  scr_.clear_message_rows();
  scr_.print("--- BUILDING " + app_ + ".T22");
  s.display().present();
  // The new file is built and checked with the very descriptions preloaded.
  engine::Descriptions descriptions;
  auto describe = [&](int n) {
    const Text& d = b.pool[b.descriptor_base() + n];
    if (!d.empty()) descriptions.add(ObjectDescription::from_working_copy(d));
  };
  describe(kMainDataFile);
  for (int n = kFirstObject; n <= kLastObject; ++n) describe(n);
  {
    auto copy = dos.open_random(work, kDataRecordLength);
    auto built = dos.open_random(draft + ".T22", kDataRecordLength);
    auto shown = std::chrono::steady_clock::now();
    counts_ = rebuild(s, rm_, descriptions, *copy, last, *built, [&](int n) {
      screen::print_at(s.display(), number_text(n), kCountRow, kCountCol, kBright);
      if (auto now = std::chrono::steady_clock::now(); now - shown >= kRedrawEvery) {
        s.display().present();
        shown = now;
      }
    });
  }
  s.display().present();

  step(FileStep::Check);
  // What the build held is freed: the check, which holds the whole new file, takes its place.
  platform::give_back_free_memory();
  const fs::path draft_file = dos.resolve(draft + ".T22");
  engine::CheckOptions options;
  options.kind = engine::FileKind::Application;
  options.file_id = kMainDataFile;
  engine::CheckReport report = engine::check_data_file(draft_file, descriptions, options);
  if (!report.sound())
    throw std::runtime_error("the new file failed its check: " +
                             (report.faults.empty() ? report.error : report.faults.front()));
  sync_file(draft_file);

  step(FileStep::Replace);
  put_in_place(draft_file, dos.resolve(app_ + ".T22"));
}

// The category table of the application, as an opening loads it. An application whose category
// index was never used has none; its first search would give it a root, and the application's
// file is not written before the new one is in place.
void Zarnr::load_category_table() {
  b.category_count = 0;
  rm_.file_id = kMainDataFile;
  rm_.open_file();
  if (!DataFileHeader::parse(rm_.read_raw(1)).find(kCategoryIndex)) return;
  for (const Text& d : engine::index_entries(rm_, kCategoryIndex)) {
    const int c = def_number(d);
    b.category_table[c] = table_definition(d);
    if (c > b.category_count) b.category_count = c;
  }
}

// Every data file the record manager holds open is closed, and what it knew of them forgotten.
void Zarnr::close_data_files() {
  for (int f = 2; f <= 4; ++f) {
    if (b.slot_table[f] != 0) {
      b.current_slot = f;
      rm_.release();
    }
    s.close_file(f);
  }
}

// The categorizations not recovered and the duplicate entries skipped, on row 24.
void Zarnr::show_counts() {
  Text line;
  if (counts_.not_recovered > 0)
    line = "UNABLE TO RECOVER" + number_text(counts_.not_recovered) + "CATEGORIZATIONS";
  if (counts_.duplicates > 0)
    line +=
        (line.empty() ? "" : "  ") + number_text(counts_.duplicates) + "DUPLICATE ENTRIES SKIPPED";
  if (line.empty()) return;
  scr_.clear_message_rows();
  scr_.bell();
  scr_.print(line);
}

// A line on row 25 and a field after it, so that the user reads the screen before it goes.
void Zarnr::wait_for_return(const Text& line) {
  if (setting_.unattended) return;
  const Text shown = fitted(line, 4);
  scr_.locate(25, 1);
  scr_.print(shown);
  screen::Field f;
  f.row = 25;
  f.col = static_cast<int>(shown.size()) + 2;
  f.length = 1;
  screen::field_entry(scr_, f);
}

void Zarnr::step(FileStep k) {
  if (before_step) before_step(k);
}

// The "C" mark, the diskette of ZARN back in drive A, and the launcher.
void Zarnr::finish() {
  SystemRecord sys = SystemRecord::parse(engine::read_dictionary(s, kSystemRecord));
  sys.left_mark = 'C';
  engine::write_dictionary(s, kSystemRecord, sys.bytes());
  s.close_all_files();
  if (work_drive_ == "A:" && !setting_.unattended) {
    scr_.clear_message_rows();
    scr_.print("Mount ZARN diskette in Drive A (if applicable) and press RETURN..");
    screen::Field f;
    f.row = 24;
    f.col = 68;
    f.length = 1;
    screen::field_entry(scr_, f);
    scr_.clear_message_rows();
  }
  scr_.locate(1, 1);
  start_program("ZARN.EXE");
}

std::unique_ptr<Module> make_zarnr(Session& s, ZarnrSetting setting) {
  return std::make_unique<Zarnr>(s, std::move(setting));
}

}  // namespace zarn::reorg
