// How the costs grow with the data: the same application at 1,000, 10,000 and 24,000 thoughts
// (one to twenty short lines each, two to five categorizations: AUTHOR and SIZE always, READ,
// TOPIC and PLACE for some; a rare word in one thought in a hundred), and the same rows in SQLite
// (thoughts with a date index, categorizations with an index on category, value and thought).
// Each query runs as a whole process, as a script meets it, against the sqlite3 command:
//   find-category  zarn find --where AUTHOR (a category, any value: every thought)
//   find-text      zarn find --text ZEBRA (one thought in a hundred)
//   find-range     zarn find --where 'SIZE >= 100' --where 'SIZE <= 199'
//   find-all       zarn find (no criteria)
//   export         zarn export (every thought) against sqlite3 .dump
//   reorganize     zarn reorganize --yes against VACUUM, with the most memory each held
// Before timing, each pair is run once and must print the same number of lines.
//
// Benchmark names are "engine/scale/<query>/<n>" and "sqlite/scale/<query>/<n>";
// print_scale_table prints every query's times at each size, the ratio at each size, and the
// growth (the time at 24,000 over the time at 1,000) on both sides.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace zarn::bench {

void register_scale_workloads(const std::filesystem::path& folder);

// seconds: real time per iteration by benchmark name; counters: the counters of each run.
void print_scale_table(const std::map<std::string, double>& seconds,
                       const std::map<std::string, std::map<std::string, double>>& counters);

}  // namespace zarn::bench
