/*
 * Keeps one temporary home per process, built on first use, in which the installation is made
 * once, and turns the exceptions a damaged input may cause into a plain return.
 */
#include "tests/fuzz/fuzz_support.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include "kernel/session.h"
#include "kernel/transfer.h"
#include "tests/support/app_builder.h"
#include "tests/support/temp_dir.h"

namespace zarn::fuzz {

namespace fs = std::filesystem;

namespace {

// The process's home folder with its drive folder C.
struct Home : test::TempDir {
  // The base is constructed first, so path() already names the new folder here.
  Home() : TempDir("zarn-fuzz") { fs::create_directory(path() / "C"); }
};

}  // namespace

const fs::path& home() {
  static const Home made;  // removed when the process ends
  return made.path();
}

void write_file(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // One test covers a failed open too, since writing to an unopened stream leaves it failed.
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

void install_once(const char* app) {
  static bool done = false;
  if (done) return;
  // Set before the work, so an installation that throws is not tried again; later calls return
  // whatever app they name.
  done = true;
  ::setenv("ZARN_HOME", home().c_str(), 1);
  Services pf;
  Session s(pf.platform());
  test::open_installation(s, app);
  s.close_all_files();
}

// A caught exception skips the rest of f, so callers wrap separately the steps that must run
// regardless.
void run_to_an_end(const std::function<void()>& f) {
  try {
    f();
  } catch (const Transfer&) {
  } catch (const platform::DosError&) {
  } catch (const platform::ScriptExhausted&) {
  }
}

}  // namespace zarn::fuzz
