// The reorganizer ZARNR: rebuilds the main data file of the current application, so that it holds
// only the thoughts with their texts and categorizations, with every index built afresh; the space
// of deleted thoughts, emptied text records and replaced index nodes is given back.
//
// It is started, never handed over to: it builds its hand-over block itself, opens the dictionary
// and the screen-form database, preloads the descriptions it needs (a further load halts it with
// 7050), shows the form "REORG" and asks for a work drive and a confirmation. It then copies the
// data file record for record to WORK.ORG on the work drive in batches of 100, builds the new file
// from that copy (reorg/rebuild.h) under a draft name beside the application, has the data-file
// checker verify it, and puts it in place with one rename; only then is WORK.ORG deleted. Should
// anything fail on the way (a damaged file the checker refuses, a full disk, a system error), the
// application's file is as it was: the draft and the work file are removed, the user is told what
// happened and that nothing was changed, and the run ends. At the end, also when the user gives
// up at a prompt, the system record gets its "C" mark and the launcher starts.
#pragma once

#include <functional>
#include <memory>

#include "engine/record_manager.h"
#include "kernel/module.h"
#include "reorg/rebuild.h"
#include "screen/screen.h"

namespace zarn::reorg {

// The file steps of a reorganization, in the order they are taken.
enum class FileStep {
  Copy,            // the data file to WORK.ORG
  Build,           // the new file under the draft name, from WORK.ORG
  Check,           // the data-file checker on the draft
  Replace,         // the draft put in place of the data file
  RemoveWorkFile,  // WORK.ORG deleted
};

// How a reorganization runs. On the screen the user names the work drive and confirms each step;
// unattended (from the shell) nothing is asked: WORK.ORG goes to the application's own drive (its
// folder when it has no drive letter), and `done` hears the counts once the new file is in place.
struct ZarnrSetting {
  int slot = 0;  // dictionary record (6-17) of the application's slot; 0 = the current one
  bool unattended = false;
  std::function<void(const RebuildCounts&)> done;
  // The data file's lock when the caller took it already (looking at the file before the run):
  // the run holds it on instead of locking the file again, so the file is never without it.
  std::unique_ptr<platform::FileLock> held_lock;
};

class Zarnr : public Module {
 public:
  explicit Zarnr(Session& s, ZarnrSetting setting = {});

  // Called before each file step. A test makes a step fail by throwing platform::DosError from
  // it; this stands in for a file layer that can be told to fail.
  std::function<void(FileStep)> before_step;

 protected:
  void body() override;

 private:
  void start_up();
  void find_application();
  void preload();
  bool ask_work_drive();
  bool confirm_start();
  void reorganize();
  void build_in_place(const Text& work, const Text& draft);
  void load_category_table();
  void close_data_files();
  void show_counts();
  void wait_for_return(const Text& line);
  void step(FileStep k);
  void finish();

  ZarnrSetting setting_;
  engine::RecordManager rm_;
  screen::Screen scr_;
  int slot_ = 0;     // dictionary record of the current application slot
  Text app_;         // app_name of the application being reorganized
  Text work_drive_;  // "C:"
  // The application's data file and the draft that replaces it, locked for the whole run.
  std::unique_ptr<platform::FileLock> lock_, draft_lock_, work_lock_;
  RebuildCounts counts_;
};

std::unique_ptr<Module> make_zarnr(Session& s, ZarnrSetting setting = {});

}  // namespace zarn::reorg
