// Fuzz target: an application's data file as a user may hand it to ZARN. The checker walks it;
// when the quick check at opening lets it through (as ZARN would), the application is opened as
// the launcher opens it (the new-application check, the category table, the saved state) and read
// the ways the main module reads it: every index scanned from its first entry, each thought of the
// date index shown with its title and its text chain followed, and next match run with the
// selection conditions the file itself holds.
#include <cstdint>

#include "apps/launcher.h"
#include "base/coded_text.h"
#include "engine/checker.h"
#include "engine/dictionary.h"
#include "engine/layouts.h"
#include "main/categorize.h"
#include "main/review.h"
#include "main/zarnm.h"
#include "tests/fuzz/fuzz_support.h"
#include "thoughts/next_match.h"
#include "thoughts/thought_text.h"
#include "thoughts/thought_title.h"
#include "utility/app_state.h"
#include "utility/open_application.h"

namespace zarn {
namespace {

using namespace engine::layout;

// Bounds that keep one input's work small; a damaged file may hold far more.
constexpr int kMostEntries = 2000, kMostThoughts = 40, kMostMatches = 100;

// Scans an index from its first entry; the thoughts named by the date index's entries.
std::vector<int> scan(engine::RecordManager& rm, int index) {
  std::vector<int> thoughts;
  rm.select_file(index);
  rm.key_text.clear();
  rm.match_len = -1;
  rm.find_key();
  for (int n = 0; rm.rec_no == 1 && n < kMostEntries; ++n) {
    if (index == kDateIndex && thoughts.size() < kMostThoughts)
      thoughts.push_back(DateEntry::parse(rm.key_text).thought);
    rm.next_key();
  }
  return thoughts;
}

void read_application(fuzz::Services& pf, Session& s) {
  app::fill_handover_block(s);
  engine::open_dictionary(s);
  main::Zarnm m(s);
  HandoverBlock& b = s.block;
  b.app_name = "BOOKS";
  pf.keys.type("Y");  // a file that never had a record is created, as the user confirms
  utility::new_application_check(m.scr);
  utility::load_application_state(m.scr);
  std::vector<int> thoughts;
  for (int index :
       {kCategoryIndex, kDateValueIndex, kNumericValueIndex, kAlphaValueIndex, kDateIndex})
    fuzz::run_to_an_end([&] { thoughts = scan(m.rm, index); });
  for (int r : thoughts) {
    fuzz::run_to_an_end([&] {
      b.function_code = 2;  // shown with its categorization area, not categorized
      main::show_thought_record(m, r);
      (void)thoughts::thought_title(b, m.rm, b.current_thought);
      thoughts::for_each_line(m.rm, b.current_thought, [](std::string_view line) {
        (void)coded_line_characters(line);
        return true;
      });
    });
  }
  for (int n = 0; n < kMostMatches && thoughts::next_match(s, m.rm) == thoughts::kMatchFound; ++n) {
  }
}

}  // namespace
}  // namespace zarn

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zarn;
  const auto file = fuzz::home() / "BOOKS.T22";
  fuzz::write_file(file, fuzz::bytes_of(data, size));
  static const engine::Descriptions descriptions = engine::standard_description_set();
  (void)engine::check_data_file(file, descriptions);
  {
    platform::RandomFile f(file, 256);
    if (!engine::opening_fault(f, kMainDataFile).empty()) return 0;  // refused unread, as ZARN does
  }
  fuzz::Services pf;
  Session s(pf.platform());
  fuzz::run_to_an_end([&] { read_application(pf, s); });
  return 0;
}
