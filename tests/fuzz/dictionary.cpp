// Fuzz target: the dictionary ZRN20.DB as a user may hand it to ZARN. Its faults are listed and
// the checker walks it; one that ZARN would take is opened as a run opens it, and its current
// application is found as the launcher and the reorganizer find it, the application opened (its
// data file created and then declined).
#include <cstdint>
#include <system_error>

#include "apps/launcher.h"
#include "engine/checker.h"
#include "engine/dictionary.h"
#include "engine/layouts.h"
#include "main/zarnm.h"
#include "reorg/work_files.h"
#include "tests/fuzz/fuzz_support.h"
#include "utility/open_application.h"

namespace zarn {
namespace {

using namespace engine::layout;
namespace fs = std::filesystem;

void open_current_application(fuzz::Services& pf, Session& s) {
  app::fill_handover_block(s);
  engine::open_dictionary(s);
  for (int r = kFirstAppSlot; r <= kLastAppSlot; ++r)
    (void)utility::slot_app_name(engine::read_dictionary(s, r));
  (void)reorg::find_target([&](int n) { return engine::read_dictionary(s, n); }, s.dos());
  main::Zarnm m(s);
  pf.keys.type("\r");  // the diskette is in its drive
  pf.keys.type("n");   // a new application is not created
  utility::open_application(m.scr);
}

// Everything but the dictionary goes after each input: the applications it named.
void tidy_home() {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(fuzz::home(), ec))
    if (e.path().filename() != "ZRN20.DB" && e.path().filename() != "C")
      fs::remove_all(e.path(), ec);
  for (const auto& e : fs::directory_iterator(fuzz::home() / "C", ec)) fs::remove_all(e.path(), ec);
}

}  // namespace
}  // namespace zarn

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zarn;
  const std::string_view bytes = fuzz::bytes_of(data, size);
  const bool refused = !engine::dictionary_faults(bytes).empty();
  const auto file = fuzz::home() / "ZRN20.DB";
  fuzz::write_file(file, bytes);
  (void)engine::check_dictionary(file);
  if (refused) return 0;  // ZARN refuses it before anything reads it
  {
    fuzz::Services pf;
    Session s(pf.platform());
    fuzz::run_to_an_end([&] { open_current_application(pf, s); });
  }
  tidy_home();
  return 0;
}
