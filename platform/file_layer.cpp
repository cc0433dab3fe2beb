#include "platform/file_layer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <vector>

#include "platform/dos.h"

namespace zarn::platform::file_layer {

namespace fs = std::filesystem;

namespace {

// A change made since its file was last synced, with what it replaced, so that a power cut can
// take it back.
struct Change {
  bool resize = false;
  off_t at = 0;       // write: where; resize: the new size
  std::string bytes;  // write: what was written
  std::string old;    // write: the bytes it covered; resize: the bytes it cut off
  off_t old_size = 0;
};

struct State {
  std::mutex m;
  FaultPlan plan;
  Counts counts;
  bool cut = false;
  std::map<std::string, std::vector<Change>> unsynced;  // by path, only while a cut is planned
  std::set<std::string> new_entries;  // files created since their folder was synced, likewise
  std::map<int, std::string> paths;   // fd -> path of the changes above
};

// Never destroyed: files closed while the process ends still reach it.
State& state() {
  static State* s = new State;
  return *s;
}

[[noreturn]] void fail(const char* what, const fs::path& p, int e) {
  throw DosError(std::string(what) + " " + p.string() + ": " + std::strerror(e), e);
}

off_t size_of(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 ? st.st_size : 0;
}

std::string read_range(int fd, off_t at, off_t size) {
  std::string out;
  if (at >= size) return out;
  out.resize(static_cast<std::size_t>(size - at));
  ssize_t got = ::pread(fd, out.data(), out.size(), at);
  out.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return out;
}

// Writes bytes at offset at, or where the descriptor stands when at is negative (the end of a file
// opened for appending; a device or a pipe, which have no offsets).
void raw_write(int fd, const fs::path& p, std::string_view bytes, off_t at) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t w = at < 0 ? ::write(fd, bytes.data() + done, bytes.size() - done)
                       : ::pwrite(fd, bytes.data() + done, bytes.size() - done,
                                  at + static_cast<off_t>(done));
    if (w < 0) {
      if (errno == EINTR) continue;
      fail("cannot write", p, errno);
    }
    done += static_cast<std::size_t>(w);
  }
}

// Takes the changes of one file back to its last synced state, then lets each change (and the
// write at the cut, possibly torn) land or not at random.
void cut_power(State& st, std::mt19937& rng, const std::string* cut_path, const Change* at_cut) {
  for (auto& [path, changes] : st.unsynced) {
    std::vector<Change> all = changes;
    if (cut_path && *cut_path == path && at_cut) all.push_back(*at_cut);
    if (all.empty()) continue;
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) continue;
    for (auto c = all.rbegin(); c != all.rend(); ++c) {
      if (c->resize) {
        if (::ftruncate(fd, c->old_size) != 0) break;
        raw_write(fd, path, c->old, c->at);
      } else {
        raw_write(fd, path, c->old, c->at);
        if (::ftruncate(fd, c->old_size) != 0) break;
      }
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
      const unsigned fate = rng() % 4;  // 0 dropped, 1 torn (the last only), else kept
      if (fate == 0) continue;
      const Change& c = all[i];
      if (c.resize) {
        if (::ftruncate(fd, c.at) != 0) break;
      } else if (fate == 1 && i + 1 == all.size()) {
        raw_write(fd, path, std::string_view(c.bytes).substr(0, c.bytes.size() / 2), c.at);
      } else {
        raw_write(fd, path, c.bytes, c.at);
      }
    }
    ::close(fd);
  }
  // A name its folder never made lasting is gone, whatever its file held.
  for (const std::string& path : st.new_entries) ::unlink(path.c_str());
  st.new_entries.clear();
  st.unsynced.clear();
  st.cut = true;
}

// Counts an operation and tells whether the plan makes it fail.
bool planned_failure(State& st, Op op, const fs::path& p) {
  if (!st.plan.only_file.empty() && p.filename() != st.plan.only_file) return false;
  long n = 0;
  switch (op) {
    case Op::Write: n = ++st.counts.writes; break;
    case Op::Sync: n = ++st.counts.syncs; break;
    case Op::Rename: n = ++st.counts.renames; break;
    case Op::Remove: n = ++st.counts.removals; break;
  }
  return st.plan.nth > 0 && st.plan.op == op && n == st.plan.nth;
}

}  // namespace

namespace {

void set_plan(const FaultPlan& plan, bool count_afresh) {
  State& st = state();
  std::lock_guard lock(st.m);
  st.plan = plan;
  if (count_afresh) st.counts = {};
  st.cut = false;
  st.unsynced.clear();
  st.new_entries.clear();
}

}  // namespace

void arm(const FaultPlan& plan) { set_plan(plan, true); }

void disarm() { set_plan({}, false); }

Counts counts() {
  State& st = state();
  std::lock_guard lock(st.m);
  return st.counts;
}

bool power_is_cut() {
  State& st = state();
  std::lock_guard lock(st.m);
  return st.cut;
}

void arm_from_environment() {
  const char* v = std::getenv("ZARN_TEST_FAULTS");
  if (!v || !*v) return;
  std::string s = v;
  std::vector<std::string> parts;
  for (std::size_t at = 0;;) {
    const auto c = s.find(':', at);
    parts.push_back(s.substr(at, c == std::string::npos ? std::string::npos : c - at));
    if (c == std::string::npos) break;
    at = c + 1;
  }
  if (parts.size() < 2) return;
  const std::string& kind = parts[0];
  FaultPlan p;
  p.nth = std::atol(parts[1].c_str());
  const std::string last = parts.size() > 2 ? parts[2] : "";
  if (parts.size() > 3) p.only_file = parts[3];
  static const std::map<std::string, int> errors = {
      {"ENOSPC", ENOSPC}, {"EIO", EIO}, {"EDQUOT", EDQUOT}, {"EROFS", EROFS}, {"EACCES", EACCES}};
  const auto e = errors.find(last);
  p.error = e != errors.end() ? e->second : EIO;
  if (kind == "write") p.op = Op::Write;
  else if (kind == "sync") p.op = Op::Sync;
  else if (kind == "rename") p.op = Op::Rename;
  else if (kind == "remove") p.op = Op::Remove;
  else if (kind == "cut") {
    p.power_cut = true;
    p.seed = static_cast<unsigned>(std::atol(last.c_str()));
  } else {
    return;
  }
  arm(p);
}

namespace {

// A write at offset at, or at the end when at is negative.
void write_bytes(int fd, const fs::path& p, std::string_view bytes, off_t at) {
  State& st = state();
  std::unique_lock lock(st.m);
  if (st.cut) throw PowerCut();
  const bool fails = planned_failure(st, Op::Write, p);
  if (fails && !st.plan.power_cut) fail("cannot write", p, st.plan.error);
  if (st.plan.power_cut) {
    const off_t size = size_of(fd);
    const off_t c_at = at < 0 ? size : at;
    Change c{false, c_at, std::string(bytes),
             read_range(fd, c_at, std::min<off_t>(size, c_at + static_cast<off_t>(bytes.size()))),
             size};
    st.paths[fd] = p.string();
    if (fails) {
      std::mt19937 rng(st.plan.seed);
      const std::string path = p.string();
      cut_power(st, rng, &path, &c);
      throw PowerCut();
    }
    st.unsynced[p.string()].push_back(std::move(c));
  }
  lock.unlock();
  raw_write(fd, p, bytes, at);
}

}  // namespace

void write_at(int fd, const fs::path& p, std::string_view bytes, off_t at) {
  if (at < 0) fail("cannot write", p, EINVAL);
  write_bytes(fd, p, bytes, at);
}

void append(int fd, const fs::path& p, std::string_view bytes) { write_bytes(fd, p, bytes, -1); }

void sync(int fd, const fs::path& p) {
  State& st = state();
  {
    std::lock_guard lock(st.m);
    if (st.cut) throw PowerCut();
    if (planned_failure(st, Op::Sync, p) && !st.plan.power_cut)
      fail("cannot sync", p, st.plan.error);
    st.unsynced.erase(p.string());
  }
  if (::fsync(fd) != 0) fail("cannot sync", p, errno);
}

void resize(int fd, const fs::path& p, off_t size) {
  State& st = state();
  {
    std::lock_guard lock(st.m);
    if (st.cut) throw PowerCut();
    if (st.plan.power_cut) {
      const off_t old = size_of(fd);
      st.unsynced[p.string()].push_back(Change{true, size, {}, read_range(fd, size, old), old});
    }
  }
  if (::ftruncate(fd, size) != 0) fail("cannot write", p, errno);
}

void rename(const fs::path& from, const fs::path& to) {
  State& st = state();
  {
    std::lock_guard lock(st.m);
    if (st.cut) throw PowerCut();
    if (planned_failure(st, Op::Rename, from) && !st.plan.power_cut)
      fail("cannot rename", from, st.plan.error);
    // A file renamed is taken as synced: what is renamed into place was synced first, and its
    // folder is synced after.
    st.unsynced.erase(from.string());
    st.unsynced.erase(to.string());
    st.new_entries.erase(from.string());
  }
  if (::rename(from.c_str(), to.c_str()) != 0) fail("cannot rename", from, errno);
}

void remove(const fs::path& p) {
  State& st = state();
  {
    std::lock_guard lock(st.m);
    if (st.cut) throw PowerCut();
    if (planned_failure(st, Op::Remove, p) && !st.plan.power_cut)
      fail("cannot remove", p, st.plan.error);
    st.unsynced.erase(p.string());
    st.new_entries.erase(p.string());
  }
  if (::unlink(p.c_str()) != 0 && errno != ENOENT) fail("cannot remove", p, errno);
}

void created(const fs::path& p) {
  State& st = state();
  std::lock_guard lock(st.m);
  if (st.plan.power_cut) st.new_entries.insert(p.string());
}

fs::path folder_of(const fs::path& file) {
  return file.parent_path().empty() ? fs::path(".") : file.parent_path();
}

void sync_path(const fs::path& p) {
  std::error_code ec;
  const int flags = fs::is_directory(p, ec) ? O_RDONLY | O_DIRECTORY : O_RDONLY;
  const int fd = ::open(p.c_str(), flags | O_CLOEXEC);
  if (fd < 0) fail("cannot open", p, errno);
  try {
    sync(fd, p);
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
  if (flags & O_DIRECTORY) {
    // The names of the files created in the folder are lasting now.
    State& st = state();
    std::lock_guard lock(st.m);
    for (auto i = st.new_entries.begin(); i != st.new_entries.end();)
      i = folder_of(*i) == p ? st.new_entries.erase(i) : std::next(i);
  }
}

void put_in_place(const fs::path& draft, const fs::path& target) {
  fs::path journal = target;
  journal += "J";
  file_layer::remove(journal);
  file_layer::rename(draft, target);
  // The rename itself lasts once the folder is synced; a failure here leaves the new file in place.
  try {
    sync_path(folder_of(target));
  } catch (const DosError&) {
  }
}

void forget(int fd) {
  State& st = state();
  std::lock_guard lock(st.m);
  st.paths.erase(fd);
}

}  // namespace zarn::platform::file_layer
