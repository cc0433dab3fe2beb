/*
 * Puts each step's records into a journal as one checksummed unit before the data file is touched,
 * and after an unfinished run writes the complete units into the data file again. A step goes
 * through append, then the caller's own writes to the data file, then applied; close ends the
 * series. Replay has to run before the first append, because opening a journal that is already
 * there cuts it to nothing. The end offset, sequence and salt move together: they describe where
 * the next unit goes and how it is told from stale ones.
 */
#include "platform/journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <random>

#include "platform/dos.h"
#include "platform/file_layer.h"

namespace zarn::platform {

namespace fs = std::filesystem;

namespace {

constexpr char kUnitMark[] = "ZJU1";
constexpr char kCommitMark[] = "ZJC1";
// Head: the mark and four numbers, 4 + 4 x 4 = 20 bytes. Tail: the mark and the checksum, 4 + 4 =
// 8.
constexpr std::size_t kHeadBytes = 20, kTailBytes = 8;

// The CRC-32 of zip and PNG (reflected polynomial 0xEDB88320), eight bytes a step through
// eight tables: every step a commit takes passes its whole unit through here.
std::uint32_t crc32(std::string_view bytes) {
  using Tables = std::array<std::array<std::uint32_t, 256>, 8>;
  static const Tables t = [] {
    Tables made{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      made[0][i] = c;
    }
    // Table k holds a byte's effect after k further zero bytes have passed, so eight lookups can
    // be combined with XOR in one step.
    for (std::size_t k = 1; k < 8; ++k)
      for (std::size_t i = 0; i < 256; ++i)
        made[k][i] = (made[k - 1][i] >> 8) ^ made[0][made[k - 1][i] & 0xFF];
    return made;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t n = bytes.size();
  for (; n >= 8; p += 8, n -= 8) {
    // The running value is folded into the first four bytes only. p[0] has seven bytes after it in
    // the step, hence table 7. The cast keeps the shift by 24 out of the sign bit of int.
    const std::uint32_t lo =
        c ^ (p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24);
    c = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
        t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
  }
  for (; n > 0; ++p, --n) c = t[0][(c ^ *p) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void put32(std::string& out, std::uint32_t v) {
  const char b[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                     static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
  out.append(b, 4);
}

// Does no bounds check of its own: the caller makes sure that at + 4 lies within s.
std::uint32_t get32(std::string_view s, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i)
    v = (v << 8) | static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)]);
  return v;
}

std::string read_all(int fd) {
  std::string out;
  char buf[1 << 16];
  for (off_t at = 0;;) {
    ssize_t n = ::pread(fd, buf, sizeof buf, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
    at += n;
  }
  return out;
}

[[noreturn]] void fail(const char* what, const fs::path& p, int e) {
  throw DosError(std::string(what) + " " + p.string() + ": " + std::strerror(e), e);
}

}  // namespace

bool parse_sync_mode(std::string_view text, SyncMode& mode) {
  if (text == "off") mode = SyncMode::Off;
  else if (text == "normal") mode = SyncMode::Normal;
  else if (text == "full") mode = SyncMode::Full;
  else return false;
  return true;
}

fs::path journal_path(const fs::path& data_file) {
  // Appends to the name itself; the / operator would make a path inside a folder.
  fs::path j = data_file;
  j += "J";
  return j;
}

std::string Journal::unit_bytes(std::uint32_t salt, std::uint32_t seq, int record_length,
                                const std::map<int, Text>& records) {
  std::string u;
  u.reserve(kHeadBytes + kTailBytes +
            records.size() * (4 + static_cast<std::size_t>(record_length)));
  u += kUnitMark;
  put32(u, salt);
  put32(u, seq);
  put32(u, static_cast<std::uint32_t>(record_length));
  put32(u, static_cast<std::uint32_t>(records.size()));
  for (const auto& [r, rec] : records) {
    put32(u, static_cast<std::uint32_t>(r));
    // A longer record is cut and a shorter one filled with zeros. With length 10, 7 bytes get 3
    // zeros; 12 bytes lose 2, and the min keeps the fill at 0 instead of wrapping.
    u.append(rec, 0, static_cast<std::size_t>(record_length));
    u.append(static_cast<std::size_t>(record_length) -
                 std::min(rec.size(), static_cast<std::size_t>(record_length)),
             '\0');
  }
  u += kCommitMark;
  put32(u, crc32(u));
  return u;
}

int Journal::replay(int data_fd, const fs::path& data_file) {
  const fs::path jp = journal_path(data_file);
  const int jfd = ::open(jp.c_str(), O_RDONLY | O_CLOEXEC);
  if (jfd < 0) {
    if (errno == ENOENT) return 0;
    fail("cannot open the journal", jp, errno);
  }
  const std::string j = read_all(jfd);
  ::close(jfd);
  int units = 0;
  std::uint32_t salt = 0;
  // A break skips the increment, so units counts only whole units and is also the sequence number
  // expected next.
  for (std::size_t at = 0; at + kHeadBytes + kTailBytes <= j.size(); ++units) {
    if (j.compare(at, 4, kUnitMark) != 0) break;
    const std::uint32_t s = get32(j, at + 4), seq = get32(j, at + 8);
    const std::size_t reclen = get32(j, at + 12), count = get32(j, at + 16);
    if (units == 0) salt = s;
    if (s != salt || seq != static_cast<std::uint32_t>(units) || reclen == 0 || reclen > 65536)
      break;
    const std::size_t body = count * (4 + reclen);
    // With count 2 and record length 100 the body is 2 x 104 = 208 bytes, the tail starts at 228
    // and the next unit at 236, counted from this one's start.
    if (count > j.size() || at + kHeadBytes + body + kTailBytes > j.size()) break;
    const std::size_t tail = at + kHeadBytes + body;
    // The whole unit is checked before its first record is written, so a torn one changes nothing
    // in the data file.
    if (j.compare(tail, 4, kCommitMark) != 0 ||
        get32(j, tail + 4) != crc32(std::string_view(j).substr(at, tail + 4 - at)))
      break;
    for (std::size_t i = 0, p = at + kHeadBytes; i < count; ++i, p += 4 + reclen) {
      const std::uint32_t r = get32(j, p);
      // Records count from 1: record 3 of length 100 goes to offset 200, and 0 has no place in the
      // file.
      if (r < 1) continue;
      file_layer::write_at(data_fd, data_file, std::string_view(j).substr(p + 4, reclen),
                           static_cast<off_t>(r - 1) * static_cast<off_t>(reclen));
    }
    at = tail + kTailBytes;
  }
  // What was replayed is made lasting before the journal that held it goes.
  if (units > 0) file_layer::sync(data_fd, data_file);
  // An exception from the writes or the sync skips this removal, so the journal can be replayed
  // again.
  file_layer::remove(jp);
  return units;
}

Journal::Journal(fs::path data_file, SyncMode mode) : path_(journal_path(data_file)), mode_(mode) {}

// Leaves the journal file in place: only close removes it.
Journal::~Journal() {
  if (fd_ >= 0) {
    file_layer::forget(fd_);
    ::close(fd_);
  }
}

void Journal::open() {
  if (fd_ >= 0) return;
  fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd_ >= 0) {
    // A new journal must keep its name once its units are synced: its folder is synced now.
    file_layer::created(path_);
    if (mode_ != SyncMode::Off) {
      try {
        file_layer::sync_path(file_layer::folder_of(path_));
      } catch (...) {
        ::close(fd_);
        // Back to the unopened state, so that the next append creates the file and syncs the
        // folder afresh.
        fd_ = -1;
        ::unlink(path_.c_str());
        throw;
      }
    }
  } else {
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  }
  if (fd_ < 0) fail("cannot create the journal", path_, errno);
  end_ = 0;
  seq_ = 0;
  salt_ = static_cast<std::uint32_t>(std::random_device{}());
}

void Journal::append(int data_fd, const fs::path& data_file, int record_length,
                     const std::map<int, Text>& records) {
  open();
  // A negative end means an earlier failed append could not be cut back.
  if (end_ < 0) empty(data_fd, data_file);
  const std::string unit = unit_bytes(salt_, seq_, record_length, records);
  try {
    file_layer::write_at(fd_, path_, unit, end_);
    if (mode_ != SyncMode::Off) file_layer::sync(fd_, path_);
  } catch (const DosError&) {
    // A torn unit at the end is never replayed, but it would hide every unit after it.
    try {
      file_layer::resize(fd_, path_, end_);
    } catch (const DosError&) {
      end_ = -1;  // the next append starts a fresh journal
    }
    throw;
  }
  // Moves only after the write and sync succeeded, so on failure end_ still marks the last good
  // unit.
  end_ += static_cast<off_t>(unit.size());
  ++seq_;
}

void Journal::empty(int data_fd, const fs::path& data_file) {
  // Must come before the cut: until the data file is lasting, the journal holds the only lasting
  // copy of its steps.
  if (mode_ != SyncMode::Off) file_layer::sync(data_fd, data_file);
  file_layer::resize(fd_, path_, 0);
  end_ = 0;
  seq_ = 0;
  // Units from before the emptying now carry another salt and fail replay's comparison with the
  // first unit.
  ++salt_;
}

void Journal::applied(int data_fd, const fs::path& data_file) {
  if (fd_ < 0) return;
  // The bound is 4 x 1048576 = 4194304 bytes; a journal of exactly that size is kept.
  if (mode_ == SyncMode::Full || end_ > kCheckpointBytes || end_ < 0) empty(data_fd, data_file);
}

void Journal::close(int data_fd, const fs::path& data_file) {
  if (fd_ < 0) return;
  // An empty journal covers nothing the file has not made lasting already.
  if (mode_ != SyncMode::Off && end_ != 0) file_layer::sync(data_fd, data_file);
  file_layer::forget(fd_);
  ::close(fd_);
  fd_ = -1;
  file_layer::remove(path_);
}

}  // namespace zarn::platform
