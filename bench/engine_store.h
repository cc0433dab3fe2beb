// Our engine behind the benchmarks' interface: a session on a temporary home with the standard
// dictionary, the record manager working on one index of an application's main data file; and
// the text workloads (write-text-lines and read-text-lines of thoughts several records long).
#pragma once

#include "bench/index_store.h"
#include "platform/journal.h"

namespace zarn::bench {

bool engine_available();
// How the engine's inserts are grouped into steps: one step per insert, or every insert of a run
// in one step (committed by finish_inserts).
enum class Steps { PerInsert, OneStep };
// trust: engine_options.trusts_caches (the application's mode); otherwise updates re-read their path.
std::unique_ptr<IndexStore> make_engine_store(const IndexShape& shape, bool trust = true,
                                              Steps steps = Steps::OneStep,
                                              platform::SyncMode sync = platform::SyncMode::Off);
void register_text_workloads(const std::filesystem::path& folder);

}  // namespace zarn::bench
