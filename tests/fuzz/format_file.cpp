// Fuzz target: a JSON, JSON-lines or CSV file as a user may hand it to `zarn import --format`. The
// first byte of an input picks the format, the rest is the file. Each input is imported into an
// application that holds nothing yet; a thought it cannot read whole is refused, and the data file
// it leaves must be sound. ZARN_FUZZ_SHOW=1 shows what each import said.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <system_error>

#include "apps/import_command.h"
#include "apps/shell_session.h"
#include "engine/checker.h"
#include "tests/fuzz/fuzz_support.h"

namespace zarn {
namespace {

namespace fs = std::filesystem;

constexpr const char* kApp = "FUZZ";
constexpr const char* kFormats[] = {"json", "jsonl", "csv"};

}  // namespace
}  // namespace zarn

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zarn;
  if (size == 0) return 0;
  fuzz::install_once(kApp);
  const char* format = kFormats[data[0] % 3];
  const fs::path file = fuzz::home() / "input.txt";
  const fs::path app = fuzz::home() / (std::string(kApp) + ".T22");
  std::error_code ec;
  fs::remove(app, ec);
  fuzz::write_file(file, fuzz::bytes_of(data + 1, size - 1));
  std::ostringstream out, err;
  try {
    (void)app::run_import_command({"--format", format, file.string()}, out, err);
    if (std::getenv("ZARN_FUZZ_SHOW"))
      std::fprintf(stderr, "%s: %s%s", format, out.str().c_str(), err.str().c_str());
  } catch (const app::CommandError& e) {
    if (std::getenv("ZARN_FUZZ_SHOW")) std::fprintf(stderr, "refused: %s\n", e.what());
    return 0;  // refused with a message: nothing was imported
  }
  if (!fs::exists(app)) return 0;
  const engine::CheckReport report =
      engine::check_data_file(app, engine::standard_description_set());
  if (!report.sound()) {
    for (const std::string& f : report.faults) std::fprintf(stderr, "fault: %s\n", f.c_str());
    std::abort();
  }
  return 0;
}
