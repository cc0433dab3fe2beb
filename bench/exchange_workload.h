// The exchange workloads: import of a generated exchange file of 10,000 thoughts (three
// categorizations each, three to ten lines) into a new application, and export of all of them
// (the collection, default options). SQLite stores the same thoughts and categorizations in the
// same run, committed in the groups the import commits as its steps, as the peer of the import.
//
// Benchmark names are "engine/import-10000", "sqlite/import-10000" and "export/10000"; then for
// each format other tools read "export/FORMAT-10000" and (json, jsonl, csv) the import of that
// export, "engine/import-FORMAT-10000", which runs after it.
#pragma once

#include <filesystem>

namespace zarn::bench {

inline constexpr const char* kImportName = "engine/import-10000";
inline constexpr const char* kExportName = "export/10000";

void register_exchange_workloads(const std::filesystem::path& folder);

}  // namespace zarn::bench
