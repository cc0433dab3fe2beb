#include "engine/record_io.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "engine/engine_errors.h"
#include "platform/block_memory.h"

namespace zarn::engine {

// What the record managers of one session know about the files open on file numbers 1-4: the
// record count, and for the data files the records read or written, up to a bound. Records are
// read from the file in blocks of kBlockRecords (one read of the file for all of them) and kept
// block by block, so that a scan costs one read of the file per block and no allocation per
// record; a write goes into the block that holds the record, when it is kept. A file released
// while its records can be trusted is parked with what is known of it, by its generation, and
// taken back when the same host file is opened again on any number.
class RecordCache {
 public:
  static constexpr int kBlockRecords = 64;
  // Enough for the largest data file (32,767 records of 256 bytes) and the screen-form database.
  static constexpr std::size_t kMaxBytes = 12u << 20;
  static constexpr std::size_t kMaxParked = 3;
  // A file of this size or more is kept in large pages (platform/block_memory.h).
  static constexpr std::size_t kLargeFile = 4u << 20;

  static constexpr int kBlocks = 32768 / kBlockRecords;  // of the largest file

  struct File {
    std::uint64_t generation = 0;  // of the host file these records are of; 0 for none
    int records = 0;
    int reclen = 0;  // the bytes of a record in a block: the file's record length
    // Room for every block of the file, backed where a block was read; which blocks are there.
    std::unique_ptr<platform::BlockMemory> memory;
    std::vector<bool> kept;
    std::size_t bytes = 0;
  };

  // The entry of file number f, emptied when another file (or another generation of it) is
  // open there now.
  File& at(int f, const platform::RandomFile& rf) {
    File& k = files_[static_cast<std::size_t>(f)];
    if (k.generation != rf.generation()) {
      forget(f);
      k.generation = rf.generation();
      k.records = count(rf);
      k.reclen = rf.record_length();
    }
    return k;
  }

  // Lets go of every cached record.
  void drop_records() {
    if (total_ == 0) return;
    for (auto& k : files_) drop(k);
    for (auto& k : parked_) drop(k);
  }

  void forget(int f) {
    File& k = files_[static_cast<std::size_t>(f)];
    total_ -= k.bytes;
    k = File{};
  }

  // File number f is let go of while its host file stays open: what is known of it is kept for
  // the next opening of that file.
  void park(int f) {
    File& k = files_[static_cast<std::size_t>(f)];
    if (k.generation == 0) return;
    if (parked_.size() == kMaxParked) {
      total_ -= parked_.front().bytes;
      parked_.erase(parked_.begin());
    }
    parked_.push_back(std::move(k));
    k = File{};
  }

  // File rf was just opened on number f: what was parked of it comes back when it is the same
  // generation and has neither grown nor shrunk since; otherwise f starts empty.
  void opened(int f, const platform::RandomFile& rf) {
    forget(f);
    auto i = std::find_if(parked_.begin(), parked_.end(),
                          [&](const File& k) { return k.generation == rf.generation(); });
    if (i == parked_.end()) return;
    File kept = std::move(*i);
    parked_.erase(i);
    if (kept.records != count(rf)) {
      total_ -= kept.bytes;
      return;
    }
    files_[static_cast<std::size_t>(f)] = std::move(kept);
  }

  // Record r of file f (reclen bytes), its block read from the file when it is not kept.
  const char* record(int f, File& k, int r, const platform::RandomFile& rf, long& file_reads) {
    const auto b = static_cast<std::size_t>(r / kBlockRecords);
    if (!k.memory) {
      const std::size_t file_bytes =
          static_cast<std::size_t>(k.records) * static_cast<std::size_t>(k.reclen);
      k.memory = std::make_unique<platform::BlockMemory>(
          static_cast<std::size_t>(kBlocks) * block_size(k), file_bytes >= kLargeFile);
      k.kept.assign(kBlocks, false);
    }
    if (!k.kept[b]) {
      make_room(f, block_size(k));
      // Record numbers start at 1: block 0 holds records 1 to kBlockRecords - 1 from its second
      // place on.
      const int first = std::max(1, static_cast<int>(b) * kBlockRecords);
      rf.read_records(first, static_cast<int>(b + 1) * kBlockRecords - first, slot(k, first));
      ++file_reads;
      k.kept[b] = true;
      k.bytes += block_size(k);
      total_ += block_size(k);
    }
    return slot(k, r);
  }

  // A record written: the block that holds it, when it is kept, holds it too.
  void store(File& k, int r, std::string_view rec) {
    if (!k.memory || !k.kept[static_cast<std::size_t>(r / kBlockRecords)]) return;
    char* at = slot(k, r);
    const std::size_t n = std::min(rec.size(), static_cast<std::size_t>(k.reclen));
    std::memcpy(at, rec.data(), n);
    std::memset(at + n, 0, static_cast<std::size_t>(k.reclen) - n);
  }

 private:
  static int count(const platform::RandomFile& rf) {
    return static_cast<int>(std::min<long>(rf.records(), 32767));
  }

  static std::size_t block_size(const File& k) {
    return static_cast<std::size_t>(kBlockRecords) * static_cast<std::size_t>(k.reclen);
  }
  static char* slot(File& k, int r) {
    return k.memory->at(static_cast<std::size_t>(r) * static_cast<std::size_t>(k.reclen));
  }

  // Lets go of what is kept, parked files first, then the other files, until size more fits.
  void make_room(int f, std::size_t size) {
    if (total_ + size <= kMaxBytes) return;
    for (auto& p : parked_) drop(p);
    for (int g = 0; g < static_cast<int>(files_.size()) && total_ + size > kMaxBytes; ++g)
      if (g != f) drop(files_[static_cast<std::size_t>(g)]);
    if (total_ + size > kMaxBytes) drop(files_[static_cast<std::size_t>(f)]);
  }

  // Empties the cached records of one file, keeping what is known of it otherwise.
  void drop(File& k) {
    total_ -= k.bytes;
    k.bytes = 0;
    if (k.memory) k.memory->give_back(0, k.memory->size());
    k.kept.assign(k.kept.size(), false);
  }

  std::array<File, 5> files_{};
  std::vector<File> parked_;  // oldest first
  std::size_t total_ = 0;
};

namespace {

// One cache per session, shared by the record managers alive on it.
std::shared_ptr<RecordCache> cache_of(const Session& s) {
  static std::map<const Session*, std::weak_ptr<RecordCache>> caches;
  for (auto i = caches.begin(); i != caches.end();)
    i = i->second.expired() ? caches.erase(i) : std::next(i);
  auto& w = caches[&s];
  auto c = w.lock();
  if (!c) {
    c = std::make_shared<RecordCache>();
    w = c;
  }
  return c;
}

}  // namespace

RecordIo::RecordIo(Session& s, std::function<void(int)> fail)
    : s_(s), fail_(std::move(fail)), cache_(cache_of(s)) {}

RecordIo::~RecordIo() = default;

platform::RandomFile& RecordIo::file(int f) {
  if (f < 1 || f > 4 || !s_.files[static_cast<std::size_t>(f)]) fail_(err::kNoFileOpen);
  return *s_.files[static_cast<std::size_t>(f)];
}

int RecordIo::buffer_length(int f) {
  int reclen = file(f).record_length();
  return reclen == 256 ? 255 : reclen;
}

int RecordIo::records(int f) {
  auto& rf = file(f);
  return cache_->at(f, rf).records;
}

bool RecordIo::in_file(int f, int r) {
  if (r < 1) return false;
  auto& rf = file(f);
  auto& k = cache_->at(f, rf);
  if (r <= k.records) return true;
  // The file may have grown through another path: look again before refusing.
  k.records = static_cast<int>(std::min<long>(rf.records(), 32767));
  return r <= k.records;
}

const Text& RecordIo::read(int f, int r) { return transfer(Op::Read, f, r); }

void RecordIo::write(int f, int r, std::string_view data, char fill) {
  transfer(Op::Write, f, r, data, fill);
}

const Text& RecordIo::transfer(Op op, int f, int r, std::string_view data, char fill) {
  auto& rf = file(f);
  Text& buf = s_.block.field_buffer[f];
  int reclen = rf.record_length();
  auto len = static_cast<std::size_t>(reclen == 256 ? 255 : reclen);
  auto& k = cache_->at(f, rf);
  // Without trusted caches nothing is trusted that the file may have changed behind: every read
  // goes to the file, and what was cached before is let go.
  const bool cached = trusts_cache(f);
  if (!cached) cache_->drop_records();
  switch (op) {
    case Op::Read: {
      if (r < 1) fail_(err::kRecordRange);
      if (r > k.records) {
        // The file may have grown through another path: look again before refusing.
        k.records = static_cast<int>(std::min<long>(rf.records(), 32767));
        if (r > k.records) fail_(err::kRecordRange);
      }
      ++reads_;
      if (cached) {
        buf.assign(cache_->record(f, k, r, rf, file_reads_), len);
        return buf;
      }
      buf.resize(static_cast<std::size_t>(reclen));
      rf.read_records(r, 1, buf.data());
      ++file_reads_;
      buf.resize(len);
      return buf;
    }
    case Op::Write: {
      if (r < 1 || r > 32767) fail_(err::kRecordRange);
      buf.assign(data.substr(0, len));
      buf.resize(len, fill);
      rf.write(r, buf);
      ++writes_;
      k.records = std::max(k.records, r);
      if (cached) cache_->store(k, r, buf);
      return buf;
    }
  }
  fail_(err::kTransfer);
  return buf;
}

void RecordIo::forget(int f) {
  if (f >= 0 && f <= 4) cache_->forget(f);
}

bool RecordIo::trusts_cache(int f) const {
  return f >= 2 && f <= 4 && s_.block.engine_options.trusts_caches;
}

void RecordIo::released(int f) {
  // Only the holder of the file's lock writes it, so its records stay as cached until it is
  // opened again; any other file may be written by others meanwhile.
  const auto& rf = s_.files[static_cast<std::size_t>(f >= 0 && f <= 4 ? f : 0)];
  const auto& lock = s_.application_lock;
  if (trusts_cache(f) && rf && lock && lock->path() == rf->path()) cache_->park(f);
  else forget(f);
}

void RecordIo::opened(int f) {
  if (trusts_cache(f)) cache_->opened(f, file(f));
  else forget(f);
}

}  // namespace zarn::engine
