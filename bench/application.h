// The application workloads: an application of 10,000 thoughts with three categorizations each
// (COLOR with 50 values, SIZE with negative numbers among its values, BORN with dates on both
// sides of 1950), built through the engine as the main module stores thoughts; the time to the
// first page (ten lines) of the thought list for a search with no conditions, COLOR = one value,
// a match text found in one thought in a hundred and SIZE < 10; and the time to delete a thought.
// SQLite holds the same rows in the same run (thoughts, categorizations with an index on the
// category/value pair, categories) and answers the same questions with LIMIT 10.
//
// Benchmark names are "engine/first-page/<search>", "sqlite/first-page/<search>" and
// "engine/delete/thought", "sqlite/delete/thought".
#pragma once

#include <filesystem>

struct sqlite3;

namespace zarn::bench {

// Opens a new SQLite file (one left there is removed) with synchronous=OFF and the application's
// tables: thoughts, categorizations with an index on the category/value pair, categories.
sqlite3* open_application_database(const std::filesystem::path& file);

void register_application_workloads(const std::filesystem::path& folder);

}  // namespace zarn::bench
