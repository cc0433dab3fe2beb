// Fuzz target: an exchange file as a user may hand it to `zarn import`. Each input is imported into
// an application that holds nothing yet, header errors going on as "Continue" does, and the data
// file it leaves must be sound. ZARN_FUZZ_SHOW=1 shows what each import said.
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

}  // namespace
}  // namespace zarn

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zarn;
  fuzz::install_once(kApp);
  const fs::path file = fuzz::home() / "input.txt";
  const fs::path app = fuzz::home() / (std::string(kApp) + ".T22");
  std::error_code ec;
  fs::remove(app, ec);
  fuzz::write_file(file, fuzz::bytes_of(data, size));
  std::ostringstream out, err;
  try {
    (void)app::run_import_command({file.string()}, out, err);
    if (std::getenv("ZARN_FUZZ_SHOW"))
      std::fprintf(stderr, "%s%s", out.str().c_str(), err.str().c_str());
  } catch (const app::CommandError& e) {
    if (std::getenv("ZARN_FUZZ_SHOW")) std::fprintf(stderr, "refused: %s\n", e.what());
    return 0;  // refused with a message: nothing was imported
  }
  if (fs::exists(app) && !engine::check_data_file(app, engine::standard_description_set()).sound())
    std::abort();
  return 0;
}
