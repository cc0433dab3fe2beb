// The workloads: inserting keys in ascending and in random order, exact finds of every key, a
// next-key scan of the whole index, for the alpha value index and the date index, on our engine
// and on SQLite; writing and reading multi-record texts on our engine; and the application's
// first pages of the thought list and its delete, on our engine and on SQLite (bench/application.h).
//
// Benchmark names are "<store>/<index>/<workload>[/<sqlite mode>]"; pairs differ only in the
// store and the SQLite mode.
#pragma once

#include <filesystem>

namespace zarn::bench {

void register_workloads(const std::filesystem::path& folder);

}  // namespace zarn::bench
