#include "platform/dos.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

#include "platform/file_layer.h"

namespace zarn::platform {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(const std::string& what, const fs::path& p, int e = errno) {
  throw DosError(what + " " + p.string() + ": " + std::strerror(e), e);
}

// The files of this process whose journal is in use (by device and inode): a second opening of
// one of them (a check, a look at its header) leaves that journal to its owner.
// Never destroyed, like the file layer's state, for files closed while the process ends.
std::mutex& live_mutex = *new std::mutex;
std::map<std::pair<dev_t, ino_t>, int>& live_journals = *new std::map<std::pair<dev_t, ino_t>, int>;

std::pair<dev_t, ino_t> identity(int fd) {
  struct stat st {};
  ::fstat(fd, &st);
  return {st.st_dev, st.st_ino};
}

// True while path names the file open on fd (not removed, renamed or replaced since).
bool path_names(const fs::path& path, int fd) {
  struct stat named {};
  return ::stat(path.c_str(), &named) == 0 &&
         identity(fd) == std::make_pair(named.st_dev, named.st_ino);
}

bool journal_in_use(int fd) {
  std::lock_guard lock(live_mutex);
  return live_journals.count(identity(fd)) > 0;
}

void count_journal_user(int fd, int change) {
  std::lock_guard lock(live_mutex);
  auto& n = live_journals[identity(fd)];
  n += change;
  if (n <= 0) live_journals.erase(identity(fd));
}

// Generations of random files, never the same twice in a process.
std::atomic<std::uint64_t> last_generation{0};

}  // namespace

std::string dos_error_words(const DosError& e) {
  switch (e.error) {
    case ENOENT: return "NO SUCH FILE";
    case ENOTDIR: return "NO SUCH FOLDER";
    case EACCES:
    case EPERM: return "NO PERMISSION";
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return "DISK FULL";
    case EROFS: return "WRITE PROTECTED";
    case EISDIR: return "NOT A FILE";
    case ENODEV: return "DRIVE NOT AVAILABLE";
    case EINVAL:
    case ENAMETOOLONG: return "BAD FILE NAME";
    case EIO: return "DISK ERROR";
    default: break;
  }
  std::string words = e.error != 0 ? std::strerror(e.error) : "DISK ERROR";
  for (char& c : words) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return words;
}

RandomFile::RandomFile(const fs::path& path, int record_length)
    : path_(path), reclen_(record_length), generation_(++last_generation) {
  if (reclen_ < 1) throw DosError("bad record length for " + path.string());
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  created_ = fd_ >= 0;
  if (created_) file_layer::created(path);
  else fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) fail("cannot open", path);
  try {
    if (!journal_in_use(fd_)) replayed_ = Journal::replay(fd_, path_);
  } catch (...) {
    ::close(fd_);
    throw;
  }
}

RandomFile::~RandomFile() {
  if (fd_ < 0) return;
  // What was committed is made lasting and its journal removed; a failure leaves the journal,
  // which the next opening replays. After a failed commit the journal is kept for that opening.
  if (journal_ && !broken_) {
    try {
      journal_->close(fd_, path_);
    } catch (const std::exception&) {
    }
  }
  if (journal_) count_journal_user(fd_, -1);
  journal_.reset();
  file_layer::forget(fd_);
  ::close(fd_);
}

StepNotStored::StepNotStored(const DosError& cause, fs::path f, bool kept)
    : std::runtime_error(cause.what()),
      file(std::move(f)),
      error(cause.error),
      words(dos_error_words(cause)),
      kept_in_journal(kept) {}

void RandomFile::hold_writes(SyncMode mode) {
  if (journal_) return;
  // A data file just created must keep its name once its steps are lasting: its folder is synced
  // before the first of them.
  if (created_ && mode != SyncMode::Off) file_layer::sync_path(file_layer::folder_of(path_));
  journal_ = std::make_unique<Journal>(path_, mode);
  count_journal_user(fd_, 1);
}

void RandomFile::renew_generation() { generation_ = ++last_generation; }

void RandomFile::discard() {
  if (!held_.empty()) renew_generation();
  clear_held();
}

void RandomFile::close_journal() {
  clear_held();
  if (!journal_) return;
  std::unique_ptr<Journal> j = std::move(journal_);
  count_journal_user(fd_, -1);
  if (broken_) return;
  try {
    j->close(fd_, path_);
  } catch (const DosError& e) {
    throw DosError(std::string(e.what()) + "; the journal beside " + path_.filename().string() +
                       " is kept and completes it when it is opened again",
                   e.error);
  }
}

void RandomFile::commit() {
  if (held_.empty()) return;
  // The unit in record order, taken whole from the held writes.
  std::map<int, Text> unit;
  for (auto& [r, rec] : held_) unit.emplace(r, std::move(rec));
  clear_held();
  if (broken_) {
    renew_generation();
    throw StepNotStored(DosError("the file could not be written before: " + path_.string(), EIO),
                        path_, true);
  }
  try {
    journal_->append(fd_, path_, reclen_, unit);
  } catch (const DosError& e) {
    renew_generation();
    throw StepNotStored(e, path_, false);
  }
  try {
    // Runs of consecutive records go out in one write each.
    for (auto i = unit.begin(); i != unit.end();) {
      const int first = i->first;
      std::string run;
      int next = first;
      for (; i != unit.end() && i->first == next; ++i, ++next) run += i->second;
      file_layer::write_at(fd_, path_, run, static_cast<off_t>(first - 1) * reclen_);
    }
    journal_->applied(fd_, path_);
  } catch (const DosError& e) {
    // The unit is whole in the journal: the next opening completes it.
    broken_ = true;
    renew_generation();
    throw StepNotStored(e, path_, true);
  }
}

void RandomFile::sync() { file_layer::sync(fd_, path_); }

bool RandomFile::still_at_its_path() const { return path_names(path_, fd_); }

Text RandomFile::read(int n) const {
  Text buf(static_cast<std::size_t>(reclen_), '\0');
  read_records(n, 1, buf.data());
  return buf;
}

void RandomFile::read_records(int first, int count, char* out) const {
  if (first < 1 || count < 0) throw DosError("bad record number in " + path_.string());
  const std::size_t len = static_cast<std::size_t>(reclen_),
                    size = len * static_cast<std::size_t>(count);
  const off_t at = static_cast<off_t>(first - 1) * reclen_;
  std::size_t got = 0;
  while (got < size) {
    ssize_t r = ::pread(fd_, out + got, size - got, at + static_cast<off_t>(got));
    if (r < 0) {
      if (errno == EINTR) continue;
      fail("cannot read", path_);
    }
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  std::memset(out + got, 0, size - got);  // past the end: NUL bytes
  if (held_.empty()) return;
  // Held writes are read back.
  const int last = first + count - 1;
  auto place = [&](int n, const Text& rec) {
    std::memcpy(out + len * static_cast<std::size_t>(n - first), rec.data(), len);
  };
  if (held_.size() < static_cast<std::size_t>(count)) {
    for (const auto& [n, rec] : held_)
      if (n >= first && n <= last) place(n, rec);
  } else {
    for (int n = first; n <= std::min(last, held_last_); ++n)
      if (auto h = held_.find(n); h != held_.end()) place(n, h->second);
  }
}

void RandomFile::write(int n, std::string_view data) {
  if (n < 1) throw DosError("bad record number in " + path_.string());
  // A whole record goes out as it is; a shorter one is padded with NULs first.
  const std::size_t len = static_cast<std::size_t>(reclen_);
  std::string_view out = data.substr(0, len);
  if (journal_) {
    // A record held already is overwritten in place: no new node, no new buffer.
    Text& held = held_.try_emplace(n).first->second;
    held_last_ = std::max(held_last_, n);
    held.assign(out);
    held.resize(len, '\0');
    return;
  }
  Text padded;
  if (out.size() < len) {
    padded = Text(out);
    padded.resize(len, '\0');
    out = padded;
  }
  file_layer::write_at(fd_, path_, out, static_cast<off_t>(n - 1) * reclen_);
}

void RandomFile::write_records(int first, std::string_view data) {
  const auto len = static_cast<std::size_t>(reclen_);
  if (first < 1 || data.size() % len != 0) throw DosError("bad records for " + path_.string());
  if (journal_) {
    for (std::size_t i = 0; i < data.size(); i += len)
      write(first + static_cast<int>(i / len), data.substr(i, len));
    return;
  }
  if (!data.empty())
    file_layer::write_at(fd_, path_, data, static_cast<off_t>(first - 1) * reclen_);
}

long RandomFile::records() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) fail("cannot stat", path_);
  const long on_disk = static_cast<long>(st.st_size / reclen_);
  return held_.empty() ? on_disk : std::max(on_disk, static_cast<long>(held_last_));
}

std::unique_ptr<FileLock> FileLock::take(const fs::path& path, Kind kind) {
  const int how = kind == Kind::Exclusive ? LOCK_EX : LOCK_SH;
  const int mode = kind == Kind::Exclusive ? O_RDWR | O_CREAT : O_RDONLY;
  // A file put in place by a rename after it was opened here is another file than the one
  // locked: lock what the path names once the lock is held.
  for (int tries = 0; tries < 8; ++tries) {
    const int fd = ::open(path.c_str(), mode | O_CLOEXEC, 0644);
    if (fd < 0) fail("cannot open", path);
    int r;
    do r = ::flock(fd, how | LOCK_NB);
    while (r != 0 && errno == EINTR);
    if (r != 0) {
      const int e = errno;
      ::close(fd);
      if (e == EWOULDBLOCK) return nullptr;
      fail("cannot lock", path, e);
    }
    if (path_names(path, fd)) return std::unique_ptr<FileLock>(new FileLock(path, fd));
    ::close(fd);
  }
  fail("cannot lock", path, EAGAIN);
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);  // closing lets go of the lock
}

TextInput::TextInput(const fs::path& path) {
  f_ = std::fopen(path.c_str(), "rbe");
  if (!f_) fail("cannot open", path);
}

TextInput::~TextInput() {
  if (f_) std::fclose(f_);
}

void TextInput::fill() {
  char buf[1 << 16];
  while (!next_) {
    next_ = lines_.next_ended();
    if (next_ || lines_.ended()) return;
    const std::size_t n = std::fread(buf, 1, sizeof buf, f_);
    if (n > 0) lines_.feed(std::string_view(buf, n));
    if (n < sizeof buf) {
      if (std::ferror(f_)) {
        const int e = errno != 0 ? errno : EIO;
        throw DosError(std::string("cannot read a text file: ") + std::strerror(e), e);
      }
      if (std::feof(f_)) lines_.finish();
    }
  }
}

bool TextInput::eof() {
  fill();
  return !next_;
}

Text TextInput::read_line() { return read_ended_line().text; }

EndedLine TextInput::read_ended_line() {
  fill();
  EndedLine line = next_ ? std::move(*next_) : EndedLine{};
  next_.reset();
  return line;
}

TextOutput::TextOutput(const fs::path& path, bool append) : target_(path) {
  if (append) {
    f_ = std::fopen(path.c_str(), "abe");
    if (!f_) fail("cannot open", path);
    return;
  }
  // Written through a link to the file it names, under a draft name in the same folder.
  std::error_code ec;
  if (fs::is_symlink(path, ec)) {
    fs::path real = fs::canonical(path, ec);
    if (!ec) target_ = real;
  }
  std::string draft =
      (target_.parent_path() / ("." + target_.filename().string() + ".zarn-XXXXXX")).string();
  const int fd = ::mkstemp(draft.data());
  if (fd < 0) fail("cannot create", path);
  draft_ = draft;
  // The file keeps its permissions; a new one gets those any new file would get.
  struct stat st {};
  if (::stat(target_.c_str(), &st) == 0) {
    ::fchmod(fd, st.st_mode & 07777);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }
  f_ = ::fdopen(fd, "wb");
  if (!f_) {
    const int e = errno;
    ::close(fd);
    ::unlink(draft_.c_str());
    fail("cannot open", path, e);
  }
}

TextOutput::~TextOutput() {
  if (f_) std::fclose(f_);
  if (!draft_.empty()) ::unlink(draft_.c_str());
}

void TextOutput::write(std::string_view bytes) {
  if (!f_) throw DosError("file is closed", EBADF);
  if (std::fwrite(bytes.data(), 1, bytes.size(), f_) != bytes.size()) fail("cannot write", target_);
}

void TextOutput::write_line(std::string_view line) {
  write(line);
  write(kLineEnd);
}

void TextOutput::close() {
  if (!f_) return;
  std::FILE* f = std::exchange(f_, nullptr);
  int e = 0;
  if (std::fflush(f) != 0) e = errno;
  // The draft's sync and its rename go through the file layer, where tests can make them fail.
  auto through_layer = [&](auto op) {
    if (e != 0 || draft_.empty()) return;
    try {
      op();
    } catch (const DosError& d) {
      e = d.error ? d.error : EIO;
    }
  };
  through_layer([&] { file_layer::sync(::fileno(f), draft_); });
  if (std::fclose(f) != 0 && e == 0) e = errno;
  through_layer([&] { file_layer::rename(draft_, target_); });
  if (e != 0) fail("cannot write", target_, e);  // the destructor removes the draft
  // The new name lasts once its folder is synced; a failure here leaves the file in place, and is
  // not the writer's to report.
  try {
    file_layer::sync_path(file_layer::folder_of(target_));
  } catch (const DosError&) {
  }
  draft_.clear();
}

std::string shell_word(const fs::path& p) {
  std::string s = p.string(), prefix;
  if (const char* home = std::getenv("HOME"); home && *home) {
    const std::string h = std::string(home) + "/";
    if (s.rfind(h, 0) == 0 && s.size() > h.size()) {
      prefix = "~/";
      s = s.substr(h.size());
    }
  }
  bool plain = !s.empty();
  for (unsigned char c : s)
    plain = plain && (std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == '+');
  if (plain) return prefix + s;
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return prefix + q + "'";
}

Dos::Dos(fs::path home, std::map<char, fs::path> drives) : home_(std::move(home)) {
  for (auto& [d, p] : drives)
    drives_[static_cast<char>(std::toupper(static_cast<unsigned char>(d)))] = p;
}

std::optional<fs::path> Dos::drive_folder(char d) const {
  char up = static_cast<char>(std::toupper(static_cast<unsigned char>(d)));
  if (up < 'A' || up > 'Z') return std::nullopt;
  if (auto it = drives_.find(up); it != drives_.end()) return it->second;
  fs::path p = home_ / std::string(1, up);
  std::error_code ec;
  if (fs::is_directory(p, ec)) return p;
  return std::nullopt;
}

fs::path Dos::resolve(std::string_view name) const {
  fs::path base = home_;
  if (name.size() >= 2 && name[1] == ':') {
    auto folder = drive_folder(name[0]);
    if (!folder) throw DosError("drive " + std::string(1, name[0]) + ": is not available", ENODEV);
    base = *folder;
    name.remove_prefix(2);
  }
  if (name.empty()) throw DosError("empty file name", EINVAL);
  fs::path rel;
  std::string part;
  auto flush = [&] {
    if (part == "..") throw DosError("bad file name", EINVAL);
    if (!part.empty() && part != ".") rel /= part;
    part.clear();
  };
  for (char c : name) {
    if (c == '\0' || c == '/') throw DosError("bad file name", EINVAL);
    if (c == '\\') flush();
    else part += c;
  }
  flush();
  if (rel.empty()) throw DosError("bad file name", EINVAL);
  return base / rel;
}

std::unique_ptr<RandomFile> Dos::open_random(std::string_view name, int record_length) const {
  return std::make_unique<RandomFile>(resolve(name), record_length);
}

std::unique_ptr<TextInput> Dos::open_input(std::string_view name) const {
  return std::make_unique<TextInput>(resolve(name));
}

std::unique_ptr<FileLock> Dos::lock(std::string_view name, FileLock::Kind kind) const {
  return FileLock::take(resolve(name), kind);
}

std::unique_ptr<TextOutput> Dos::open_output(std::string_view name, bool append) const {
  return std::make_unique<TextOutput>(resolve(name), append);
}

bool Dos::exists(std::string_view name) const {
  std::error_code ec;
  return fs::exists(resolve(name), ec);
}

void Dos::remove(std::string_view name) const {
  fs::path p = resolve(name);
  if (::unlink(p.c_str()) != 0) fail("cannot delete", p);
  // A journal left beside it belongs to the file deleted, never to a new one of its name.
  ::unlink(journal_path(p).c_str());
}

std::optional<std::uintmax_t> Dos::free_space(int drive) const {
  fs::path p = home_;
  if (drive > 0) {
    auto folder = drive_folder(static_cast<char>('A' + drive - 1));
    if (!folder) return std::nullopt;
    p = *folder;
  }
  return space_probe_(p);
}

std::optional<std::uintmax_t> Dos::host_free_space(const fs::path& folder) {
  std::error_code ec;
  auto info = fs::space(folder, ec);
  if (ec) return std::nullopt;
  return info.available;
}

}  // namespace zarn::platform
