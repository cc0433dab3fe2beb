/*
 * Finds and locks the data file a reorganization works on, and handles the files made on the way.
 * find_target() goes from the dictionary to an application slot, then to a path, a lock and a
 * header check; whatever stops it is returned as a refusal text. The other functions size and copy
 * the data in batches, name the work file and draft, put a draft in place, and remove what earlier
 * runs left behind.
 */
#include "reorg/work_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/dictionary.h"
#include "engine/layouts.h"
#include "platform/file_layer.h"
#include "screen/form_database.h"

namespace zarn::reorg {

namespace fs = std::filesystem;
using namespace engine::layout;

namespace {

constexpr int kBatch = 100;
constexpr int kMostRecords = 32767;

}  // namespace

// A slot_record of 0 means the current application of the system record; another value names the
// slot directly. The lock in held is used up either way: it moves into the target when it is for
// the same file, and is otherwise released when this returns.
Target find_target(const std::function<Text(int)>& read_record, const platform::Dos& dos,
                   int slot_record, std::unique_ptr<platform::FileLock> held) {
  Target t;
  if (slot_record == 0) {
    SystemRecord sys = SystemRecord::parse(read_record(kSystemRecord));
    if (sys.current_slot < kFirstAppSlot || sys.current_slot > kLastAppSlot) {
      t.refusal = "there is no current application; choose one in ZARN first";
      return t;
    }
    slot_record = sys.current_slot;
  }
  AppSlot slot = AppSlot::parse(read_record(slot_record));
  if (slot.empty() || trimmed(slot.name).empty()) {
    t.refusal = "there is no current application; choose one in ZARN first";
    return t;
  }
  t.slot = slot_record;
  t.app_name = trimmed(slot.name);
  if (Text drive = trimmed(chr(slot.drive)); !drive.empty()) t.app_name = drive + ":" + t.app_name;

  fs::path file, forms;
  try {
    file = dos.resolve(t.app_name + ".T22");
    forms = dos.resolve(Text(screen::kFormDatabaseName) + ".T22");
  } catch (const platform::DosError& e) {
    t.refusal = "the data file of " + t.app_name + " cannot be reached: " + e.what();
    return t;
  }
  std::error_code ec;
  // The plain comparison also catches equal paths when no such file exists, where equivalent()
  // only reports an error; equivalent() catches two paths that lead to one file.
  if (file == forms || fs::equivalent(file, forms, ec)) {
    t.refusal = t.app_name + " is the screen-form database, not an application";
    return t;
  }
  if (!fs::is_regular_file(file, ec)) {
    t.refusal = "the application " + t.app_name + " has no data file yet (" + file.string() + ")";
    // Marks a refusal that only means there is no data so far, so that the caller can tell it from
    // a real obstacle.
    t.fresh = true;
    return t;
  }
  try {
    // Taken before the file is read: a file another ZARN writes is neither read nor rebuilt.
    if (held && fs::equivalent(held->path(), file, ec)) t.lock = std::move(held);
    else t.lock = platform::FileLock::take(file, platform::FileLock::Kind::Exclusive);
    if (!t.lock) {
      t.refusal =
          t.app_name + ".T22 is open in another ZARN (" + file.string() + "); leave it there first";
      return t;
    }
    platform::RandomFile f(file, kDataRecordLength);
    Text header = f.records() > 0 ? f.read(1) : Text();
    if (byte_at(header, kObjectPos) != kMainDataFile) {
      t.refusal = file.string() + " is not a ZARN data file";
    } else if (DataFileHeader::parse(header.substr(0, kRecordLength)).high_water == 0 &&
               f.records() <= 1) {
      t.refusal = "the application " + t.app_name + " holds nothing yet";
      t.fresh = true;
    }
  } catch (const platform::DosError& e) {
    t.refusal = e.what();
  }
  if (!t.refusal.empty()) t.lock.reset();  // a file refused is not held
  return t;
}

Target find_target(const platform::Dos& dos) {
  const Text name = engine::dictionary_name("ZRN");
  if (!dos.exists(name)) {
    Target t;
    t.refusal = "there is no current application; ZARN has not been set up in " +
                dos.home().string() + " yet";
    return t;
  }
  auto dict = dos.open_random(name, kDictionaryRecordLength);
  if (std::string fault = engine::dictionary_fault(*dict); !fault.empty()) {
    Target t;
    t.refusal = "the dictionary " + dict->path().string() + " is damaged: " + fault;
    return t;
  }
  // The lambda reads through dict, which stays open until the search has returned.
  return find_target([&](int n) { return dict->read(n); }, dos);
}

Text draft_app_name(const Text& app_name) { return app_name + ".REORG-DRAFT"; }

// The larger of the header's high-water mark and the records present: a mark of 40 in a file of 52
// records gives 52. An empty file gives 0, and the result never exceeds kMostRecords.
int records_to_copy(const platform::RandomFile& data) {
  long in_file = data.records();
  int high_water = in_file > 0 ? int_at(data.read(1), 5) : 0;
  return static_cast<int>(std::clamp<long>(std::max<long>(high_water, in_file), 0, kMostRecords));
}

// Both files need the same record length. With last at 250 the batches start at records 1, 101 and
// 201 and hold 100, 100 and 50; the buffer shrinks for the last one, so that no stale records are
// written after it.
void copy_records(const platform::RandomFile& from, platform::RandomFile& to, int last) {
  // One read and one write for each batch.
  const auto len = static_cast<std::size_t>(from.record_length());
  std::string batch;
  for (int r = 1; r <= last; r += kBatch) {
    const int n = std::min(kBatch, last - r + 1);
    batch.resize(len * static_cast<std::size_t>(n));
    from.read_records(r, n, batch.data());
    to.write_records(r, batch);
  }
}

void sync_file(const fs::path& file) { platform::file_layer::sync_path(file); }

void put_in_place(const fs::path& draft, const fs::path& target) {
  platform::file_layer::put_in_place(draft, target);
}

// True when the file is gone afterwards, which includes one that was never there.
bool remove_if_present(const platform::Dos& dos, const Text& name) {
  try {
    if (dos.exists(name)) dos.remove(name);
    return !dos.exists(name);
  } catch (const platform::DosError&) {
    return false;
  }
}

Text work_file_name(const Text& work_drive) { return work_drive + "WORK.ORG"; }

bool remove_draft(const platform::Dos& dos, const Text& draft_app_name) {
  // Kept in a variable so that the journal is removed even when removing the draft failed.
  const bool file = remove_if_present(dos, draft_app_name + ".T22");
  return remove_if_present(dos, draft_app_name + ".T22J") && file;
}

namespace {

// Must stay in step with draft_app_name() plus the .T22 extension, or tidy_leftovers() no longer
// recognizes drafts.
const std::string kDraftEnd = ".REORG-DRAFT.T22";

// A leftover is removed only when no other process holds its lock.
bool remove_unheld(const fs::path& p) {
  std::error_code ec;
  try {
    // The lock lives until the return, so it is still held while the file is removed.
    const auto lock = platform::FileLock::take(p, platform::FileLock::Kind::Exclusive);
    if (!lock) return false;
    return fs::remove(p, ec);
  } catch (const platform::DosError&) {
    return false;
  }
}

}  // namespace

std::vector<fs::path> tidy_leftovers(const platform::Dos& dos) {
  std::vector<fs::path> folders = {dos.home()};
  for (char d = 'A'; d <= 'Z'; ++d)
    if (auto f = dos.drive_folder(d)) folders.push_back(*f);
  // Several drives may lead to one folder, or to the home folder; each is searched once.
  std::sort(folders.begin(), folders.end());
  folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
  std::vector<fs::path> removed;
  for (const fs::path& folder : folders) {
    std::error_code ec;
    // Paths are collected first and removed after the loop, so that the folder does not change
    // while it is being read.
    std::vector<fs::path> drafts, journals;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
      const std::string name = e.path().filename().string();
      if (name == work_file_name("") || name.ends_with(kDraftEnd)) drafts.push_back(e.path());
      else if (name.ends_with(kDraftEnd + "J")) journals.push_back(e.path());
    }
    // Drafts go before journals: a journal is removed only once its draft is missing, so the
    // journal of a draft still locked elsewhere stays.
    for (const fs::path& p : drafts)
      if (remove_unheld(p)) removed.push_back(p);
    // A draft's journal goes with its draft: one whose draft is still there is that draft's.
    for (const fs::path& j : journals) {
      fs::path draft = j;
      // Only the last extension changes: X.REORG-DRAFT.T22J becomes X.REORG-DRAFT.T22.
      draft.replace_extension(".T22");
      if (!fs::exists(draft, ec) && fs::remove(j, ec)) removed.push_back(j);
    }
  }
  return removed;
}

}  // namespace zarn::reorg
