#include "tests/fuzz/fuzz_support.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include "kernel/transfer.h"

namespace zarn::fuzz {

namespace fs = std::filesystem;

namespace {

fs::path made_home;

void remove_home() {
  std::error_code ec;
  if (!made_home.empty()) fs::remove_all(made_home, ec);
}

}  // namespace

const fs::path& home() {
  if (made_home.empty()) {
    std::string pattern = (fs::temp_directory_path() / "zarn-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder for the fuzz run");
    made_home = pattern;
    fs::create_directory(made_home / "C");
    std::atexit(remove_home);
  }
  return made_home;
}

void write_file(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

void run_to_an_end(const std::function<void()>& f) {
  try {
    f();
  } catch (const Transfer&) {
  } catch (const platform::DosError&) {
  } catch (const platform::ScriptExhausted&) {
  }
}

}  // namespace zarn::fuzz
