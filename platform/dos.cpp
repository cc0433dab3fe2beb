#include "platform/dos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace zarn::platform {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(const std::string& what, const fs::path& p) {
  throw DosError(what + " " + p.string() + ": " + std::strerror(errno));
}

}  // namespace

RandomFile::RandomFile(const fs::path& path, int record_length) : path_(path), reclen_(record_length) {
  if (reclen_ < 1) throw DosError("bad record length for " + path.string());
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) fail("cannot open", path);
}

RandomFile::~RandomFile() {
  if (fd_ >= 0) ::close(fd_);
}

Text RandomFile::read(int n) const {
  Text buf(static_cast<std::size_t>(reclen_), '\0');
  if (n < 1) throw DosError("bad record number in " + path_.string());
  off_t at = static_cast<off_t>(n - 1) * reclen_;
  std::size_t got = 0;
  while (got < buf.size()) {
    ssize_t r = ::pread(fd_, buf.data() + got, buf.size() - got, at + static_cast<off_t>(got));
    if (r < 0) {
      if (errno == EINTR) continue;
      fail("cannot read", path_);
    }
    if (r == 0) break;  // past the end: the rest stays NUL
    got += static_cast<std::size_t>(r);
  }
  return buf;
}

void RandomFile::write(int n, std::string_view data) {
  if (n < 1) throw DosError("bad record number in " + path_.string());
  // A whole record goes out as it is; a shorter one is padded with NULs first.
  const std::size_t len = static_cast<std::size_t>(reclen_);
  Text padded;
  std::string_view out = data.substr(0, len);
  if (out.size() < len) {
    padded = Text(out);
    padded.resize(len, '\0');
    out = padded;
  }
  off_t at = static_cast<off_t>(n - 1) * reclen_;
  std::size_t done = 0;
  while (done < out.size()) {
    ssize_t w = ::pwrite(fd_, out.data() + done, out.size() - done, at + static_cast<off_t>(done));
    if (w < 0) {
      if (errno == EINTR) continue;
      fail("cannot write", path_);
    }
    done += static_cast<std::size_t>(w);
  }
}

long RandomFile::records() const {
  struct stat st{};
  if (::fstat(fd_, &st) != 0) fail("cannot stat", path_);
  return static_cast<long>(st.st_size / reclen_);
}

TextInput::TextInput(const fs::path& path) {
  f_ = std::fopen(path.c_str(), "rbe");
  if (!f_) fail("cannot open", path);
}

TextInput::~TextInput() {
  if (f_) std::fclose(f_);
}

int TextInput::fill() {
  int c = std::fgetc(f_);
  if (c != EOF) std::ungetc(c, f_);
  return c;
}

bool TextInput::eof() {
  int c = fill();
  // A DOS end-of-file mark (Ctrl-Z) ends the text as well.
  return c == EOF || c == 26;
}

Text TextInput::read_line() {
  Text line;
  for (;;) {
    int c = std::fgetc(f_);
    if (c == EOF || c == '\n') break;
    if (c == 26) {
      std::ungetc(c, f_);
      break;
    }
    if (c == '\r') {
      int d = std::fgetc(f_);
      if (d != '\n' && d != EOF) std::ungetc(d, f_);
      break;
    }
    line += static_cast<char>(c);
  }
  return line;
}

TextOutput::TextOutput(const fs::path& path, bool append) {
  f_ = std::fopen(path.c_str(), append ? "abe" : "wbe");
  if (!f_) fail("cannot open", path);
}

TextOutput::~TextOutput() {
  if (f_) std::fclose(f_);
}

void TextOutput::write(std::string_view bytes) {
  if (!f_) throw DosError("file is closed");
  if (std::fwrite(bytes.data(), 1, bytes.size(), f_) != bytes.size()) throw DosError("cannot write");
}

void TextOutput::write_line(std::string_view line) {
  write(line);
  write("\r\n");
}

void TextOutput::close() {
  if (f_ && std::fclose(f_) != 0) {
    f_ = nullptr;
    throw DosError("cannot close");
  }
  f_ = nullptr;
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
  for (unsigned char c : s) plain = plain && (std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == '+');
  if (plain) return prefix + s;
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return prefix + q + "'";
}

Dos::Dos(fs::path home, std::map<char, fs::path> drives) : home_(std::move(home)) {
  for (auto& [d, p] : drives) drives_[static_cast<char>(std::toupper(static_cast<unsigned char>(d)))] = p;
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
    if (!folder) throw DosError("drive " + std::string(1, name[0]) + ": is not available");
    base = *folder;
    name.remove_prefix(2);
  }
  if (name.empty()) throw DosError("empty file name");
  fs::path rel;
  std::string part;
  auto flush = [&] {
    if (part == "..") throw DosError("bad file name");
    if (!part.empty() && part != ".") rel /= part;
    part.clear();
  };
  for (char c : name) {
    if (c == '\0' || c == '/') throw DosError("bad file name");
    if (c == '\\') flush();
    else part += c;
  }
  flush();
  if (rel.empty()) throw DosError("bad file name");
  return base / rel;
}

std::unique_ptr<RandomFile> Dos::open_random(std::string_view name, int record_length) const {
  return std::make_unique<RandomFile>(resolve(name), record_length);
}

std::unique_ptr<TextInput> Dos::open_input(std::string_view name) const {
  return std::make_unique<TextInput>(resolve(name));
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
}

std::optional<std::uintmax_t> Dos::free_space(int drive) const {
  fs::path p = home_;
  if (drive > 0) {
    auto folder = drive_folder(static_cast<char>('A' + drive - 1));
    if (!folder) return std::nullopt;
    p = *folder;
  }
  std::error_code ec;
  auto info = fs::space(p, ec);
  if (ec) return std::nullopt;
  return info.available;
}

}  // namespace zarn::platform
