// The reorganizer's own file work: which application it works on, the copy to the work file, and
// putting a new data file in place of the old one whole.
//
// The new file is built under a draft name beside the application (a name no application can
// have: it is longer than the eight characters of a name) and takes the old file's place with one
// rename, once it is complete and durable; until then the application's file is never written.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "platform/dos.h"

namespace zarn::reorg {

// The application a reorganization works on: the dictionary record of the current application
// slot and its app_name, or why there is none that can be reorganized (a plain sentence).
struct Target {
  int slot = 0;
  Text app_name;
  std::string refusal;  // empty when the application can be reorganized
  bool fresh = false;   // refused because it holds nothing yet (no data file, or no record in it)
  // The data file's lock, held from the look at it on: no other ZARN opens the file meanwhile.
  std::unique_ptr<platform::FileLock> lock;
};

// Reads the system record and the current slot through read_record (dictionary record n, 64
// bytes), then looks at the application's data file on dos: it must exist, be a ZARN data file,
// have had records and be open in no other ZARN (its lock is taken first). slot_record names
// another slot's dictionary record (6-17) instead of the current one. held is a lock the caller
// already holds, from a look at the file of its own: the target takes it over when it is the
// lock of that file, so that the file is never without its lock (a second lock on it would be
// refused); any other lock held is let go. Never writes anything.
Target find_target(const std::function<Text(int)>& read_record, const platform::Dos& dos,
                   int slot_record = 0, std::unique_ptr<platform::FileLock> held = nullptr);

// The same from the dictionary file of an installation (ZRN20.DB in the home folder of dos),
// for checks made before a run starts.
Target find_target(const platform::Dos& dos);

// The app_name under which the new data file is built: its file is the draft beside the
// application's own.
Text draft_app_name(const Text& app_name);

// The records a copy of the data file takes: up to its high-water mark, or up to its last record
// when the file holds more (a damaged header must not hide the thoughts after it); at most 32767.
int records_to_copy(const platform::RandomFile& data);

// Copies records 1 to last of `from` to the same record numbers of `to` (a file of the same record
// length), in batches of 100 read and written at once, so that the two files take turns as seldom
// as possible.
void copy_records(const platform::RandomFile& from, platform::RandomFile& to, int last);

// Makes the file's contents durable before it is put in place. Throws DosError.
void sync_file(const std::filesystem::path& file);

// Puts `draft` in place of `target` with one rename, and makes the rename durable. Throws
// DosError when the rename fails (target is then as it was).
void put_in_place(const std::filesystem::path& draft, const std::filesystem::path& target);

// Removes a DOS file when it exists; true when it is gone afterwards. Never throws.
bool remove_if_present(const platform::Dos& dos, const Text& name);

// The work file's name on a work drive ("C:"): WORK.ORG.
Text work_file_name(const Text& work_drive);

// Removes a draft left by an interrupted reorganization and its journal (which would otherwise be
// replayed into the next draft); true when both are gone. Never throws.
bool remove_draft(const platform::Dos& dos, const Text& draft_app_name);

// Tidies what interrupted reorganizations left in the home folder and the folder of every drive:
// drafts, their journals and work files, each unless another ZARN holds it (a reorganization of
// another installation that shares the folder). The application files are never touched: a
// reorganization puts its new file in place whole or not at all, so what is left is never the
// only copy of anything. Returns the names removed. Never throws.
std::vector<std::filesystem::path> tidy_leftovers(const platform::Dos& dos);

}  // namespace zarn::reorg
