// The find command as a script meets it: the whole `zarn find` process, from start to exit, with
// one criterion (AUTHOR = one of 100 values) over an application of 10,000 thoughts, against the
// sqlite3 command answering the same question on the same rows (thoughts, and categorizations
// with an index on the category/value pair). Both print their lines to /dev/null.
//
// Benchmark names are "engine/find-cli" and "sqlite/find-cli".
#pragma once

#include <filesystem>

namespace zarn::bench {

void register_find_cli_workload(const std::filesystem::path& folder);

}  // namespace zarn::bench
