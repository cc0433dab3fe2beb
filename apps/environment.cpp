/*
 * Turns the ZARN_ environment variables into checked settings and prepares the folders a run works
 * in. The setting functions each read their own variable when called; read_environment gathers the
 * home folder, drive folders and command strings into an Environment, which printer_setting,
 * check_home and prepare_home then take. An empty variable counts as unset, and a value that is
 * refused ends in a std::runtime_error quoting it. Only prepare_home changes the disk.
 */
#include "apps/environment.h"

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace zarn::app {

namespace fs = std::filesystem;

// XDG_DATA_HOME wins over HOME: /data gives /data/zarn, while HOME alone, /home/u, gives
// /home/u/.local/share/zarn. Null and empty are treated alike.
fs::path default_home(const char* xdg_data_home, const char* home) {
  if (xdg_data_home && *xdg_data_home) return fs::path(xdg_data_home) / "zarn";
  if (home && *home) return fs::path(home) / ".local" / "share" / "zarn";
  return {};
}

platform::TextEncoding text_encoding_setting() {
  const char* v = std::getenv("ZARN_TEXT_ENCODING");
  if (!v || !*v) return platform::TextEncoding::Cp437;
  auto enc = platform::text_encoding_named(v);
  if (!enc)
    throw std::runtime_error(std::string("ZARN_TEXT_ENCODING must be cp437 or utf-8, not ") + v);
  return *enc;
}

// ZARN_SYNC, checked before anything is touched.
platform::SyncMode sync_setting() {
  const char* v = std::getenv("ZARN_SYNC");
  // Stays Normal when the variable is unset or empty, because the parser is then not called.
  platform::SyncMode mode = platform::SyncMode::Normal;
  if (v && *v && !platform::parse_sync_mode(v, mode))
    throw std::runtime_error(std::string("ZARN_SYNC must be off, normal or full, not ") + v);
  return mode;
}

platform::PdfSettings pdf_setting() {
  platform::PdfSettings pdf;
  if (const char* v = std::getenv("ZARN_PAPER"); v && *v) {
    auto paper = platform::paper_named(v);
    if (!paper) throw std::runtime_error(std::string("ZARN_PAPER must be A4 or Letter, not ") + v);
    pdf.paper = *paper;
  }
  if (const char* v = std::getenv("ZARN_PDF_PITCH"); v && *v) {
    auto pitches = platform::pitches_named(v);
    if (!pitches)
      throw std::runtime_error(
          std::string("ZARN_PDF_PITCH must be printer commands and their characters per inch, as "
                      "in CONDENSED=17 NORMAL=10 (1 to 40), not ") +
          v);
    pdf.pitches = *pitches;
  }
  return pdf;
}

std::string printer_setting(const Environment& env) {
  if (env.printer_target.empty()) return (env.home / "LPT1.PRN").string();
  // Only these two exact forms are refused here; any other target is passed on as written.
  if (env.printer_target == "pdf:" || env.printer_target == "pdf:|")
    throw std::runtime_error("ZARN_PRINTER=" + env.printer_target +
                             " names nothing to print to: write pdf:FILE or pdf:|COMMAND");
  return env.printer_target;
}

bool latin1_alt_setting() {
  const char* v = std::getenv("ZARN_LATIN1_ALT");
  // The words are compared exactly, so "ON" is refused rather than taken as on.
  if (!v || !*v || std::string_view(v) == "off") return false;
  if (std::string_view(v) == "on") return true;
  throw std::runtime_error(std::string("ZARN_LATIN1_ALT must be on or off, not ") + v);
}

Environment read_environment() {
  Environment env;
  const char* zh = std::getenv("ZARN_HOME");
  env.home =
      (zh && *zh) ? fs::path(zh) : default_home(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  if (env.home.empty())
    throw std::runtime_error("cannot tell where to keep the data: set ZARN_HOME (or HOME)");
  for (char d = 'A'; d <= 'Z'; ++d) {
    std::string var = std::string("ZARN_DRIVE_") + d;
    if (const char* v = std::getenv(var.c_str()); v && *v) env.drives[d] = v;
  }
  // An empty value is kept, but reads the same as an unset one, since both leave the string empty.
  if (const char* v = std::getenv("ZARN_ZARNG")) env.zarng_command = v;
  if (const char* v = std::getenv("ZARN_PRINTER")) env.printer_target = v;
  return env;
}

void check_home(const Environment& env) {
  std::error_code ec;
  // Looks without throwing: when the path cannot be examined, exists gives false and the check
  // passes, leaving prepare_home to report the trouble.
  if (fs::exists(env.home, ec) && !fs::is_directory(env.home, ec))
    throw std::runtime_error("cannot create ZARN_HOME " + env.home.string() +
                             ": a file of that name is in the way");
}

void prepare_home(const Environment& env) {
  std::error_code ec;
  fs::create_directories(env.home, ec);
  if (ec)
    throw std::runtime_error("cannot create ZARN_HOME " + env.home.string() + ": " + ec.message());
  if (!fs::is_directory(env.home))
    throw std::runtime_error("ZARN_HOME " + env.home.string() + " is not a folder");
  // Creating a folder that already exists succeeds even if it is read-only, so the rights to write
  // and enter it are asked for separately.
  if (::access(env.home.c_str(), W_OK | X_OK) != 0)
    throw std::runtime_error("ZARN_HOME " + env.home.string() + " cannot be written");
  for (const char* d : {"A", "B", "C"}) {
    // A drive with a folder of its own in ZARN_DRIVE_X gets none under the home folder, and that
    // folder is not created here.
    if (env.drives.count(d[0])) continue;
    fs::create_directories(env.home / d, ec);
    if (ec)
      throw std::runtime_error("cannot create drive folder " + (env.home / d).string() + ": " +
                               ec.message());
  }
}

}  // namespace zarn::app
