// The host file operations under every data file and journal (and the printer's file): positioned
// writes, syncs, size changes, renames and removals, each counted and each able to fail on
// request.
//
// Tests (and, through ZARN_TEST_FAULTS, the end-to-end tests) arm a fault plan: the Nth write,
// sync or rename from the moment of arming fails with a chosen errno, or the power goes at the
// Nth write. A power cut keeps or drops each write made since its file was last synced, at random
// (the write at the cut itself may land half), loses every file created since its folder was last
// synced (its name never reached the disk), and every later operation throws PowerCut until the
// plan is disarmed; the files are then as a machine would find them after the cut.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zarn::platform::file_layer {

enum class Op { Write, Sync, Rename, Remove };

struct FaultPlan {
  Op op = Op::Write;
  long nth = 0;            // 1 = the first such operation after arming; 0 = no fault
  int error = 0;           // errno of the failure
  bool power_cut = false;  // at the nth write the power goes instead
  unsigned seed = 1;       // decides which unsynced writes a power cut keeps
  std::string only_file;   // when set, only operations on the file of this name count

  static FaultPlan fail_at(Op op, long n, int error, std::string only_file = {}) {
    FaultPlan p;
    p.op = op;
    p.nth = n;
    p.error = error;
    p.only_file = std::move(only_file);
    return p;
  }
  static FaultPlan power_cut_at(long n, unsigned seed) {
    FaultPlan p;
    p.nth = n;
    p.power_cut = true;
    p.seed = seed;
    return p;
  }
};

// Thrown by every file operation once the power is gone.
struct PowerCut : std::runtime_error {
  PowerCut() : std::runtime_error("the power was cut") {}
};

struct Counts {
  long writes = 0, syncs = 0, renames = 0, removals = 0;
};

void arm(const FaultPlan& plan);
// No more faults; the counts go on.
void disarm();
// Operations done since the layer was last armed.
Counts counts();
bool power_is_cut();
// Arms the plan ZARN_TEST_FAULTS describes ("write:N:ENOSPC", "sync:N:EIO", "rename:N:EROFS",
// "remove:N:EACCES", "cut:N:SEED", each optionally followed by ":FILE" for only_file); nothing when it is unset. Test-only: the end-to-end tests switch faults on with it.
void arm_from_environment();

// The operations. Failures throw DosError naming the file and the cause.
void write_at(int fd, const std::filesystem::path& p, std::string_view bytes, off_t at);
// Writes bytes at the end of the file (one opened with O_APPEND stays appended to whoever else
// writes it).
void append(int fd, const std::filesystem::path& p, std::string_view bytes);
void sync(int fd, const std::filesystem::path& p);
void resize(int fd, const std::filesystem::path& p, off_t size);
void rename(const std::filesystem::path& from, const std::filesystem::path& to);
// Removes a file; one that is not there is no failure.
void remove(const std::filesystem::path& p);
// The file was just created: until its folder is synced (sync_path of the folder), a power cut
// loses it. Whoever creates a file that must outlast a power cut syncs its folder.
void created(const std::filesystem::path& p);
// The folder a file's name is in ("." for a bare name).
std::filesystem::path folder_of(const std::filesystem::path& file);
// Syncs a file, or a folder (the names created and renamed in it), by its path.
void sync_path(const std::filesystem::path& p);
// Puts a finished, synced draft in place of target: renamed over the target (whose journal, which
// belongs to the file replaced, goes first), then the folder synced, so that the target is the
// old file or the whole new one whatever happens. Throws DosError when the rename fails.
void put_in_place(const std::filesystem::path& draft, const std::filesystem::path& target);
// The file's descriptor is going away: what the layer remembers of it is let go (a power cut
// still undoes its unsynced writes through its path).
void forget(int fd);

}  // namespace zarn::platform::file_layer
