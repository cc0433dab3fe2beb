// The SQLite calls of the benchmarks' peers, each throwing with SQLite's own message when it fails,
// so that a peer never times work that did not happen.
#pragma once

#include <filesystem>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace zarn::bench {

sqlite3* sql_open(const std::filesystem::path& file);
void sql_exec(sqlite3* db, const std::string& sql);
sqlite3_stmt* sql_prepare(sqlite3* db, const std::string& sql);
// Runs a statement that returns no rows and resets it for the next binding.
void sql_step_done(sqlite3* db, sqlite3_stmt* st);

}  // namespace zarn::bench
