// The reorganizer's workload: ZARNR run on an application of 30,000 records (thoughts with texts
// and categorizations, a third of them deleted), from its start-up to the new file in place.
// Its result is printed as "reorganize 30000: T ms".
#pragma once

#include <filesystem>

namespace zarn::bench {

inline constexpr char kReorganizeName[] = "reorganize/30000";

void register_reorganize_workload(const std::filesystem::path& folder);

}  // namespace zarn::bench
