// Fuzz target: an application's data file as a user may hand it to the shell commands that read
// it. Each input is the data file of the current application BOOKS of an installation made once,
// and every read path of the commands runs on it, as main runs them: find with each kind of
// criterion (none, an alpha-numeric, numeric and date category with an operator, a category alone,
// texts, a date range) in lines and in JSON, export of every thought, of the collection and of the
// current thought, and the apps list. Each must end as the commands' rule says: a status of 0 to
// 3, a message on the error stream with every status but 0, and output bounded by what the file
// holds; anything else aborts, for the fuzzer to keep.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "apps/cli.h"
#include "tests/fuzz/fuzz_support.h"

namespace zarn {
namespace {

// The seeds' categories are AUTHOR (alpha-numeric), PAGES (numeric) and READ (a date); on a file
// that lost one, its criterion is a usage error, which is an end like any other.
const std::vector<std::vector<std::string>>& runs() {
  static const std::vector<std::vector<std::string>> all = {
      {"find"},
      {"find", "--json"},
      {"find", "--where", "AUTHOR = AUTHOR 3", "--json"},
      {"find", "--where", "AUTHOR ^ AUTH", "--where", "PAGES"},
      {"find", "--where", "PAGES < 130"},
      {"find", "--where", "PAGES >= 110", "--text", "line 3"},
      {"find", "--where", "READ <= 1989-06-01", "--json"},
      {"find", "--where", "READ"},
      {"find", "--where", "AUTHOR <> X", "--from", "1990-03-01", "--to", "1990-09-30"},
      {"find", "--text", "line 3", "--text", "Thought 2", "--json"},
      {"export", "--backslash-lines"},
      {"export", "--collection", "--include"},
      {"export", "--current", "--lines", "2-5"},
      {"export", "--where", "PAGES > 120", "--plain"},
      {"apps"},
  };
  return all;
}

}  // namespace
}  // namespace zarn

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zarn;
  fuzz::install_once("BOOKS");
  fuzz::write_file(fuzz::home() / "BOOKS.T22", fuzz::bytes_of(data, size));
  // Every text a file holds is at most a line per record byte, each character at most six bytes of
  // JSON; a listing that runs past this repeats itself.
  const std::size_t bound = 64 * size + 65536;
  for (const auto& args : runs()) {
    std::istringstream in;
    std::ostringstream out, err;
    const std::optional<int> status = app::run_shell_command(
        args.front(), std::vector<std::string>(args.begin() + 1, args.end()), in, out, err);
    if (!status || *status < 0 || *status > 3) std::abort();
    if (*status != 0 && err.str().empty()) std::abort();
    if (out.str().size() > bound) std::abort();
  }
  return 0;
}
